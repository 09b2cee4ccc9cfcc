// A long scripted session with the desktop program: every screen opened from
// the main menu, random and hostile texts typed and pasted into random
// fields, every button pressed, every box closed as it appears. Built with
// the sanitizers it shows the window layer neither corrupts nor leaks memory.
//
// The driver knows no screen: it finds the menu's buttons and, in whatever
// modal window is open, its edit fields and buttons. Boxes with buttons are
// answered by pressing one; file and print dialogs are closed unanswered.
//
// Checks at the end (exit status 1 if one fails): the menu is the only window
// left; the number of top-level widgets is what it was after the first round;
// the memory in use at the menu grew by at most --max-growth-mb from the
// first round to the last.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "app/Mainsource.h"
#include "frame/startup.h"
#include "loan/fault.h"

namespace {

struct Options {
    int rounds = 4;            // each round opens every screen once
    int actionsPerScreen = 100;
    unsigned seed = 1;
    double maxGrowthMb = 3;
};

// Bytes the program holds on the heap.
std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

bool isFileOrPrintDialog(const QWidget* w)
{
    return w->inherits("QFileDialog") || w->inherits("QAbstractPrintDialog") || w->inherits("QPrintPreviewDialog") ||
           w->inherits("QPageSetupDialog");
}

// Characters beyond ASCII that conversions and text layout might trip on:
// Latin-1, Greek and Cyrillic letters, other scripts' digits, spaces and
// separators of every width, direction marks, combining marks, a few CJK.
// A fixed set: the glyphs the fonts cache for them are all cached in the
// first round, so the memory that the soak compares is the program's.
const char16_t kOddCharacters[] = {
    0x80, 0x85, 0xA0, 0xA3, 0xA4, 0xA5, 0xAD, 0xB2, 0xB5, 0xBC, 0xC0, 0xD7, 0xDF, 0xE9, 0xF7, 0xFF,
    0x300, 0x301, 0x308, 0x391, 0x3A3, 0x3B1, 0x3C9, 0x410, 0x42F, 0x430, 0x44F, 0x5D0, 0x5EA,
    0x660, 0x661, 0x669, 0x66B, 0x66C, 0x6F0, 0x6F9, 0x966, 0x96F, 0xE50, 0xE59,
    0x2000, 0x2007, 0x2009, 0x200B, 0x200D, 0x200E, 0x200F, 0x2028, 0x2029, 0x202A, 0x202E, 0x202F, 0x2060,
    0x2212, 0x2030, 0x20AC, 0x2116, 0x3000, 0x4E00, 0x4E07, 0x5341, 0xFEFF, 0xFF0B, 0xFF0D, 0xFF0E, 0xFF10,
    0xFF19, 0xFFFD};
constexpr int kOddCharacterCount = static_cast<int>(std::size(kOddCharacters));

template <class T>
std::vector<T*> usable(QWidget* window)
{
    std::vector<T*> found;
    for (T* w : window->findChildren<T*>())
        if (w->isVisible() && w->isEnabled())
            found.push_back(w);
    return found;
}

class Soak : public QObject {
public:
    Soak(qm::TMainForm& menu, const Options& options) : menu_(menu), options_(options), random_(options.seed)
    {
        for (QAbstractButton* b : menu.findChildren<QAbstractButton*>())
            if (b != menu.ExitQMbutton)
                screens_.push_back(b);
    }

    void start()
    {
        clock_.start();
        QTimer::singleShot(0, this, [this] { tick(); });
    }

    int report() const
    {
        const double baseMb = static_cast<double>(baseline_) / (1 << 20);
        const double endMb = static_cast<double>(final_) / (1 << 20);
        std::printf("soak: %d rounds, %ld actions, %d screens opened, %d boxes answered, %d dialogs closed, "
                    "%.1f s\n",
                    options_.rounds, actions_, opened_, boxes_, dialogs_, clock_.elapsed() / 1000.0);
        std::printf("soak: heap in use at the menu after round 1: %.2f MB, at the end: %.2f MB (%+.2f MB)\n",
                    baseMb, endMb, endMb - baseMb);
        std::printf("soak: top-level widgets after round 1: %d, at the end: %d; visible at the end: %d\n",
                    baseWidgets_, finalWidgets_, finalVisible_);
        int failures = 0;
        if (finalVisible_ != 1) {
            std::printf("soak: FAILED: %d windows visible at the end, not the menu alone\n", finalVisible_);
            ++failures;
        }
        if (finalWidgets_ != baseWidgets_) {
            std::printf("soak: FAILED: top-level widgets went from %d to %d\n", baseWidgets_, finalWidgets_);
            ++failures;
        }
        if (endMb - baseMb > options_.maxGrowthMb) {
            std::printf("soak: FAILED: the heap grew by more than %.1f MB\n", options_.maxGrowthMb);
            ++failures;
        }
        if (!finished_) {
            std::printf("soak: FAILED: the program ended before the soak did\n");
            ++failures;
        }
        return failures == 0 ? 0 : 1;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return pick(100) < percent; }

    // One action per call; the next is queued first, since the action may
    // open a modal window whose own event loop runs the queue meanwhile.
    void tick()
    {
        if (finished_)
            return;
        QTimer::singleShot(0, this, [this] { tick(); });
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            atMenu();
            return;
        }
        if (isFileOrPrintDialog(modal)) {
            ++dialogs_;
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            else
                modal->close();
            return;
        }
        if (qobject_cast<QMessageBox*>(modal)) {
            ++boxes_;
            pressAny(modal);
            return;
        }
        inWindow(modal);
    }

    void atMenu()
    {
        if (next_ == screens_.size()) {
            next_ = 0;
            ++round_;
            if (round_ == 1) {
                baseline_ = heapInUse();
                baseWidgets_ = static_cast<int>(QApplication::topLevelWidgets().size());
            }
            if (round_ == options_.rounds) {
                finish();
                return;
            }
        }
        QAbstractButton* open = screens_[next_++];
        ++opened_;
        windowActions_ = 0;
        open->click();  // returns when the screen has closed
    }

    // A screen, or any other window with controls (a schedule, say).
    void inWindow(QWidget* window)
    {
        ++actions_;
        const std::vector<QLineEdit*> edits = usable<QLineEdit>(window);
        const std::vector<QAbstractButton*> buttons = usable<QAbstractButton>(window);
        if (++windowActions_ > options_.actionsPerScreen) {
            leave(window, buttons);
            return;
        }
        if (!edits.empty() && (buttons.empty() || chance(65))) {
            type(edits[static_cast<std::size_t>(pick(static_cast<int>(edits.size())))]);
            return;
        }
        if (buttons.empty()) {
            window->close();
            return;
        }
        // Buttons that leave the window are pressed rarely, the others evenly.
        QAbstractButton* b = buttons[static_cast<std::size_t>(pick(static_cast<int>(buttons.size())))];
        if (leaves(b) && !chance(10))
            return;
        b->click();
    }

    static bool leaves(const QAbstractButton* b)
    {
        const QString t = b->text();
        return t.contains(QLatin1String("Menu")) || t.contains(QLatin1String("Close")) ||
               t.contains(QLatin1String("Exit"));
    }

    void leave(QWidget* window, const std::vector<QAbstractButton*>& buttons)
    {
        // Now and then by the close box, as a user may.
        if (!chance(20))
            for (QAbstractButton* b : buttons)
                if (leaves(b)) {
                    b->click();
                    return;
                }
        window->close();
    }

    void pressAny(QWidget* box)
    {
        const std::vector<QAbstractButton*> buttons = usable<QAbstractButton>(box);
        if (buttons.empty())
            box->close();
        else
            buttons[static_cast<std::size_t>(pick(static_cast<int>(buttons.size())))]->click();
    }

    QString hostileText()
    {
        static const char* const kTexts[] = {
            "", " ", "0", "-0", "1", "-1", "8.5", "4000", "y", "n", "Y", "N", "yes", "1e4932", "-1e4932",
            "1e99999", "1e-99999", "1e-4951", "9999999999999999999999", "-2147483648", "2147483647",
            "2147483648", "0x1p99", "nan", "inf", "-inf", "1,5", "1.5.5", "--5", "+5", "$5", "5%", ".", ",",
            "e", "1e", "\t", "\n", "\r\n", "\x01\x02\x7f", "\xc3\xa9", "\xe2\x80\xaf", "12 345", "\xef\xbc\x95",
            "١٢٣", "%s%n%s", "\\", "'\"", "<b>x</b>", "&amp;"};
        switch (pick(4)) {
        case 0:
            return QString::fromUtf8(kTexts[pick(static_cast<int>(std::size(kTexts)))]);
        case 1: {  // digits, maybe signed, maybe with a point and an exponent
            std::string s;
            if (chance(20))
                s += '-';
            for (int i = pick(12) + 1; i > 0; --i)
                s += static_cast<char>('0' + pick(10));
            if (chance(30))
                s += "." + std::to_string(pick(1000));
            if (chance(15))
                s += "e" + std::to_string(pick(10000) - 5000);
            return QString::fromStdString(s);
        }
        case 2: {  // random characters, control characters included
            QString s;
            for (int i = pick(20); i > 0; --i)
                s += QChar(static_cast<char16_t>(chance(80) ? pick(128) : kOddCharacters[pick(kOddCharacterCount)]));
            return s;
        }
        default:  // an over-long paste
            return QString(pick(100000) + 100, QChar(QLatin1Char("9e-,.x"[pick(6)])));
        }
    }

    void type(QLineEdit* edit)
    {
        const QString text = hostileText();
        switch (pick(5)) {
        case 0:
            edit->setText(text);
            break;
        case 1:
            edit->insert(text);
            break;
        case 2:
            QApplication::clipboard()->setText(text);
            edit->paste();
            break;
        case 3: {  // keys, as typed; Return may press the default button
            edit->setFocus();
            static const int kKeys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Home, Qt::Key_End, Qt::Key_Return,
                                        Qt::Key_Tab, Qt::Key_Escape};
            const int key = kKeys[pick(static_cast<int>(std::size(kKeys)))];
            if (key == Qt::Key_Escape && !chance(10))
                break;  // Escape closes the screen: not too often
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(edit, &release);
            break;
        }
        default:
            edit->clear();
        }
    }

    void finish()
    {
        finished_ = true;
        final_ = heapInUse();
        finalWidgets_ = static_cast<int>(QApplication::topLevelWidgets().size());
        finalVisible_ = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            finalVisible_ += w->isVisible();
        menu_.close();
    }

    qm::TMainForm& menu_;
    Options options_;
    std::mt19937 random_;
    std::vector<QAbstractButton*> screens_;
    std::size_t next_ = 0;
    int round_ = 0;
    int windowActions_ = 0;
    long actions_ = 0;
    int opened_ = 0, boxes_ = 0, dialogs_ = 0;
    std::size_t baseline_ = 0, final_ = 0;
    int baseWidgets_ = 0, finalWidgets_ = 0, finalVisible_ = 0;
    bool finished_ = false;
    QElapsedTimer clock_;
};

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* name = argv[i];
        const char* value = argv[i + 1];
        if (!std::strcmp(name, "--rounds"))
            o.rounds = std::atoi(value);
        else if (!std::strcmp(name, "--actions-per-screen"))
            o.actionsPerScreen = std::atoi(value);
        else if (!std::strcmp(name, "--seed"))
            o.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        else if (!std::strcmp(name, "--max-growth-mb"))
            o.maxGrowthMb = std::atof(value);
        else {
            std::fprintf(stderr, "usage: quillmere-soak [--rounds N] [--actions-per-screen N] [--seed N] "
                                 "[--max-growth-mb X]\n");
            std::exit(2);
        }
    }
    if (o.rounds < 2)
        o.rounds = 2;  // the first round is the baseline
    return o;
}

}  // namespace

// The offscreen platform's word on every window shown, and the font
// database's on fonts without OpenType tables, would bury a report.
QtMessageHandler standardHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString text = message.trimmed();
    if (text.startsWith(QLatin1String("This plugin does not support")) ||
        text.startsWith(QLatin1String("OpenType support missing")))
        return;
    standardHandler(type, context, message);
}

int main(int argc, char* argv[])
{
    const Options options = parse(argc, argv);
    standardHandler = qInstallMessageHandler(quietHandler);
    qm::initFloatingPoint();
    QApplication app(argc, argv);
    qm::prepareApplication(app);
    // The style keeps rendered buttons and frames in the pixmap cache under
    // keys that name the palette, and every switch to and from the print look
    // makes a new palette. Qt 6.4 keeps the key text of every entry the cache
    // drops, so the cache alone grows by about 1 KB a print once it is full
    // (some 250 prints in). What the soak measures is the program's own
    // memory, so the cache is off.
    QPixmapCache::setCacheLimit(0);
    int status = 1;
    {
        qm::TMainForm menu;
        menu.show();
        Soak soak(menu, options);
        soak.start();
        QApplication::exec();
        status = soak.report();
    }
    return status;
}
