#include "frame/startup.h"

#include <clocale>
#include <memory>

#include "core/i18n.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

#include "frame/look.h"

namespace qm {

namespace {

RegionalSettings& settingsInUse()
{
    static RegionalSettings settings;
    return settings;
}

// The toolkit's own texts (OK, Cancel, the file and print dialogs) in the
// language our catalogue speaks; none while it speaks English.
void useToolkitLanguage(const std::string& language)
{
    static std::unique_ptr<QTranslator> installed;
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    installed.reset();
    if (language.empty())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        installed = std::move(translator);
}

}  // namespace

void prepareApplication(QApplication& app)
{
    // The window class is (argv[0], application name): "quillmere", "Quillmere 1.0".
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("quillmere"));

    // The layout was drawn in these families. Liberation Sans and Serif share
    // the metrics of Arial and Times New Roman; MS Sans Serif has no alias, and
    // the fallback (DejaVu Sans, about 13% wider) would clip the captions.
    QFont::insertSubstitution(QString::fromLatin1(kSansSerif), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QString::fromLatin1(kArial), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QString::fromLatin1(kTimes), QStringLiteral("Liberation Serif"));

    // Fixed pixel layouts need a style whose buttons and edits fit 25 and 24
    // pixels; desktop styles may ask for more and clip the captions.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setFont(windowFont());
    app.setWindowIcon(QIcon(logo()));

    // The toolkit has set the user's locale for the whole process; the C
    // library's number conversions (and libraries writing files with them)
    // keep '.' decimals. The regional settings are read on their own.
    std::setlocale(LC_NUMERIC, "C");
    setAppRegionalSettings(systemRegionalSettings());
}

bool useSystemLanguage()
{
    // The catalogues lie where the install puts them relative to the program:
    // <prefix>/bin/quillmere and <prefix>/share/locale (the build tree alike).
    const bool translating = useTranslations(localeDirBeside(QCoreApplication::applicationDirPath().toStdString()));
    useToolkitLanguage(catalogueLanguage());
    return translating;
}

void useEnglishLanguage()
{
    useEnglishTexts();
    useToolkitLanguage({});
}

const RegionalSettings& appRegionalSettings() { return settingsInUse(); }

void setAppRegionalSettings(const RegionalSettings& settings) { settingsInUse() = settings; }

}  // namespace qm
