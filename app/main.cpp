// The desktop program: the main menu, until it closes; with a plan file
// named, that plan's window over it.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/Mainsource.h"
#include "core/i18n.h"
#include "frame/startup.h"
#include "loan/fault.h"

namespace {

constexpr const char* kHelp = N_(
    "usage: quillmere [--help | --version] [FILE]\n"
    "\n"
    "Quillmere, a calculator for the life of a mortgage: a main menu opens the\n"
    "Qualify, Prepayment Summary, Prepayment Target, Refinance and Selling\n"
    "screens. Amounts and the decimal separator follow the regional settings of\n"
    "the locale (LC_ALL, LC_MONETARY, LC_NUMERIC, LANG). The same calculations\n"
    "run without a window in quillmere-calc(1).\n"
    "\n"
    "  FILE       a plan file (.qmplan): its window opens over the main menu;\n"
    "             a file that cannot be read is reported in a box\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "Qt's own options (-platform, -style, -display, -geometry, -reverse ...)\n"
    "are taken as the toolkit documents them; anything else is refused.\n"
    "\n"
    "It needs a graphical session; on a machine without one, start it inside a\n"
    "virtual display: xvfb-run quillmere\n");

constexpr const char* kNoDisplay =
    N_("quillmere: needs a graphical session (no display could be opened); without one, run it as: xvfb-run quillmere\n");

// While the application connects to the display, Qt's own complaints are held
// back: if it cannot connect, the user gets one line saying what to do
// instead of Qt's abort; if it can, they are passed on.
std::vector<std::string>& heldBack()
{
    static std::vector<std::string> messages;
    return messages;
}

void whileStarting(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(qm::tx(kNoDisplay), stderr);
        std::_Exit(1);
    }
    heldBack().push_back(message.toLocal8Bit().toStdString());
}

constexpr int kExitUsage = 64;

// The toolkit's own options, which its application object reads and removes
// from the arguments: those that take a value (as the next argument or after
// "="), then the switches. Either may be written with one dash or two.
constexpr const char* kToolkitOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "style", "stylesheet", "session", "display", "geometry", "title", "name", "visual",
    "qmljsdebugger",
};
constexpr const char* kToolkitSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// How many arguments the toolkit option at argv[i] takes up (1 or 2); 0
// when argv[i] is none of them, -1 when it lacks its value.
int toolkitOptionLength(int argc, char* argv[], int i)
{
    std::string arg = argv[i];
    if (arg.size() < 2 || arg[0] != '-')
        return 0;
    arg.erase(0, arg.starts_with("--") ? 2 : 1);
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    for (const char* option : kToolkitOptionsWithValue)
        if (name == option)
            return equals != std::string::npos ? 1 : (i + 1 < argc ? 2 : -1);
    for (const char* option : kToolkitSwitches)
        if (arg == option)
            return 1;
    return 0;
}

int refuse(const std::string& reason)
{
    std::fputs(("quillmere: " + qm::txf("%s (see quillmere --help)", {reason}) + '\n' +
                qm::tx("usage: quillmere [--help | --version] [FILE]\n"))
                   .c_str(),
               stderr);
    return kExitUsage;
}

bool platformNeedsDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string name = platform ? platform : "";
    return name.empty() || name.starts_with("xcb") || name.starts_with("wayland");
}

bool displayNamed()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value && *value)
            return true;
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The language before anything is said: the help and usage texts are in it.
    qm::useTranslations(qm::localeDirBeside(qm::runningProgramDir()));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(qm::tx(kHelp), stdout);
            return std::fflush(stdout) == 0 ? 0 : 74;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("quillmere (Quillmere) " QM_VERSION "\n", stdout);
            return std::fflush(stdout) == 0 ? 0 : 74;
        }
    }
    // The program takes one plan file; the toolkit's own options pass.
    bool explicitPlatform = false;
    const char* planFile = nullptr;
    for (int i = 1; i < argc;) {
        const int length = toolkitOptionLength(argc, argv, i);
        if (length < 0)
            return refuse(qm::txf("option '%s' needs a value", {argv[i]}));
        if (length == 0) {
            const bool option = argv[i][0] == '-' && argv[i][1] != '\0';
            if (option)
                return refuse(qm::txf("unknown option '%s'", {argv[i]}));
            if (planFile)
                return refuse(qm::txf("one plan file at a time: unexpected argument '%s'", {argv[i]}));
            planFile = argv[i];
            ++i;
            continue;
        }
        explicitPlatform = explicitPlatform || std::strcmp(argv[i], "-platform") == 0 ||
                           std::strcmp(argv[i], "--platform") == 0;
        i += length;
    }
    if (!explicitPlatform && platformNeedsDisplay() && !displayNamed()) {
        std::fputs(qm::tx(kNoDisplay), stderr);
        return 1;
    }

    qm::initFloatingPoint();
    qm::chooseInputContext(argc, argv);
    const QtMessageHandler previous = qInstallMessageHandler(whileStarting);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    for (const std::string& message : heldBack())
        std::fprintf(stderr, "%s\n", message.c_str());
    heldBack().clear();

    qm::prepareApplication(app);
    qm::useSystemLanguage();
    qm::TMainForm menu;
    menu.show();
    // Once the menu runs: the plan's window opens beside it.
    const QString plan = planFile ? QFile::decodeName(planFile) : QString();
    if (!plan.isEmpty())
        QTimer::singleShot(0, &menu, [&menu, plan] { menu.openPlan(plan); });
    return QApplication::exec();
}
