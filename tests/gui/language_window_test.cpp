// The windows in the user's language (run under de_DE and fr_FR, at scale 1,
// 1.5 and 2): every text is the catalogue's translation of its English text,
// read here from the .po file itself; no text is cut, leaves its window or
// overlaps another; tab order and the first focus are those of the English
// window.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QSet>
#include <QTextStream>
#include <memory>

#include "app/Mainsource.h"
#include "core/i18n.h"
#include "frame/startup.h"
#include "tests/printing/screens.h"

using namespace qm::test;

namespace {

// msgid -> msgstr of a .po file, escapes undone; entries without a
// translation are left out.
QHash<QString, QString> readCatalogue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QHash<QString, QString> entries;
    QString context, id, str, *into = nullptr;
    auto unescape = [](QString s) {
        s = s.mid(1, s.size() - 2);
        QString out;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
                const QChar c = s[++i];
                out += c == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : c;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    auto close = [&] {
        if (!id.isEmpty() && !str.isEmpty())
            entries.insert(context.isEmpty() ? id : context + QChar(4) + id, str);
        context.clear();
        id.clear();
        str.clear();
        into = nullptr;
    };
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1String("msgctxt "))) {
            close();
            context = unescape(line.mid(8));
            into = &context;
        } else if (line.startsWith(QLatin1String("msgid "))) {
            if (into != &context)
                close();
            id = unescape(line.mid(6));
            into = &id;
        } else if (line.startsWith(QLatin1String("msgstr "))) {
            str = unescape(line.mid(7));
            into = &str;
        } else if (line.startsWith(QLatin1Char('"')) && into) {
            *into += unescape(line);
        } else if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            if (line.isEmpty())
                close();
        }
    }
    close();
    return entries;
}

struct Shown {
    QString name;   // object name
    QString text;
    QRect box;      // in window coordinates
    QWidget* widget;
};

QRect inWindow(QWidget* w, const QRect& r)
{
    return QRect(w->mapTo(w->window(), r.topLeft()), r.size());
}

// Every text a window shows, with the box it is drawn in.
QList<Shown> textsOf(QWidget* window)
{
    QList<Shown> shown;
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window) || l->text().trimmed().isEmpty())
            continue;
        shown.append({l->objectName(), l->text(), inWindow(l, l->rect()), l});
    }
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisibleTo(window))
            shown.append({b->objectName(), b->text(), inWindow(b, b->rect()), b});
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (e->isVisibleTo(window))
            shown.append({e->objectName(), e->text(), inWindow(e, e->rect()), e});
    return shown;
}

// Why a text does not fit its own widget, or nothing.
QString cut(const Shown& s)
{
    if (auto* l = qobject_cast<QLabel*>(s.widget)) {
        const QFontMetrics fm(l->font());
        const QRect room = l->contentsRect();
        if (l->wordWrap()) {
            if (l->heightForWidth(room.width()) > room.height())
                return QStringLiteral("needs %1 px high, has %2").arg(l->heightForWidth(room.width())).arg(room.height());
            return {};
        }
        const int needed = fm.horizontalAdvance(l->text());
        if (needed > room.width())
            return QStringLiteral("needs %1 px wide, has %2").arg(needed).arg(room.width());
        if (fm.height() > room.height())
            return QStringLiteral("needs %1 px high, has %2").arg(fm.height()).arg(room.height());
        return {};
    }
    if (auto* b = qobject_cast<QPushButton*>(s.widget)) {
        QStyleOptionButton option;
        option.initFrom(b);
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, b);
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        const int needed = QFontMetrics(b->font()).horizontalAdvance(text) + margin;
        if (needed > b->width())
            return QStringLiteral("needs %1 px wide, has %2").arg(needed).arg(b->width());
    }
    return {};
}

QStringList tabChain(QWidget* window)
{
    QStringList chain;
    QWidget* w = window->nextInFocusChain();
    for (int guard = 0; w && w != window && guard < 200; ++guard, w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(window))
            chain << w->objectName();
    return chain;
}

// The window opened in English and in the language under test, each with
// its results written from the same field texts.
using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

struct Case {
    const char* name;
    WindowMaker make;
    std::vector<std::pair<const char*, const char*>> fields;  // overrides before Calculate
};

std::unique_ptr<QWidget> screen(const char* name) { return openScreen(QString::fromLatin1(name)); }

void calculate(QWidget* w, const std::vector<std::pair<const char*, const char*>>& fields)
{
    auto* form = qobject_cast<qm::TCalcForm*>(w);
    if (!form)
        return;
    for (const auto& [field, text] : fields)
        form->field(field)->setText(QString::fromLatin1(text));
    const qm::Outcome outcome = form->layout().screen.calculate(form->fieldTexts(), qm::appRegionalSettings());
    QVERIFY2(!outcome.message, "the case is meant to end without a message");
    form->applyOutcome(outcome);
}

}  // namespace

class LanguageWindowTest : public QObject {
    Q_OBJECT

    QHash<QString, QString> catalogue_;

private slots:
    void initTestCase()
    {
        qm::prepareApplication(*qApp);
        QVERIFY2(qm::useSystemLanguage(), "the test locale is not installed");
        const QString language = QString::fromLatin1(qgetenv("QM_TEST_LANGUAGE"));
        QVERIFY(!language.isEmpty());
        catalogue_ = readCatalogue(QStringLiteral(QM_SOURCE_DIR "/po/") + language + QStringLiteral(".po"));
        QVERIFY(catalogue_.size() > 100);
    }

    void window_data()
    {
        QTest::addColumn<int>("which");
        for (int i = 0; i < static_cast<int>(cases().size()); ++i)
            QTest::newRow(cases()[static_cast<std::size_t>(i)].name) << i;
    }

    // The English window first (its texts are the sources), then the
    // translated one with the same results.
    void window()
    {
        QFETCH(int, which);
        const Case& c = cases()[static_cast<std::size_t>(which)];

        qm::useEnglishTexts();
        std::unique_ptr<QWidget> english = c.make();
        calculate(english.get(), c.fields);
        english->show();
        QVERIFY(QTest::qWaitForWindowExposed(english.get()));
        const QStringList englishChain = tabChain(english.get());
        const QString englishFocus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QHash<QString, QString> sources;
        const QList<Shown> englishTexts = textsOf(english.get());
        for (const Shown& s : englishTexts)
            sources.insert(s.name, s.text);
        // Pieces the English window draws over one another on purpose (the
        // trademark mark on the product name's block).
        QSet<QString> drawnOver;
        for (const Shown& a : englishTexts)
            for (const Shown& b : englishTexts)
                if (a.widget != b.widget && a.box.intersects(b.box))
                    drawnOver.insert(a.name + QLatin1Char('|') + b.name);
        english.reset();

        QVERIFY(qm::useSystemLanguage());
        std::unique_ptr<QWidget> translated = c.make();
        calculate(translated.get(), c.fields);
        translated->show();
        QVERIFY(QTest::qWaitForWindowExposed(translated.get()));

        // Screenshots to look at, where asked for.
        if (const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR"); !dir.isEmpty())
            translated->grab().save(dir + QLatin1Char('/') + qEnvironmentVariable("QM_TEST_LANGUAGE") + QLatin1Char('-') +
                                    QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(',')) +
                                    QStringLiteral(".png"));

        QCOMPARE(tabChain(translated.get()), englishChain);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), englishFocus);

        const QList<Shown> shown = textsOf(translated.get());
        const QRect window = translated->rect();
        int translatedTexts = 0;
        QStringList problems;
        for (const Shown& s : shown) {
            const QString what = s.name + QStringLiteral(" \"") + s.text + QStringLiteral("\"");
            // The translation of the English text, where the catalogue has one.
            const QString source = sources.value(s.name);
            // A narrow main menu button may have a translation of its own.
            const QString button = QStringLiteral("main menu button") + QChar(4) + source;
            if (catalogue_.contains(source)) {
                if (s.text != catalogue_.value(source) && s.text != catalogue_.value(button))
                    problems << what + QStringLiteral(" is not the translation \"") + catalogue_.value(source) + QLatin1Char('"');
                ++translatedTexts;
            }
            if (!window.contains(s.box))
                problems << what + QStringLiteral(" leaves the window");
            if (const QString why = cut(s); !why.isEmpty())
                problems << what + QStringLiteral(" is cut: ") + why;
            QWidget* parent = s.widget->parentWidget();
            if (parent && parent != translated.get() && !QRect(QPoint(), parent->size()).contains(s.widget->geometry()))
                problems << what + QStringLiteral(" leaves its panel ") + parent->objectName();
        }
        // The screen's name stands on the product name's blue block.
        const auto* block = translated->findChild<QLabel*>(QStringLiteral("ProductLabel"));
        const auto* name = translated->findChild<QLabel*>(QStringLiteral("ScreenNameLabel"));
        if (block && name && inWindow(const_cast<QLabel*>(name), name->rect()).right() > inWindow(const_cast<QLabel*>(block), block->rect()).right())
            problems << QStringLiteral("the screen name \"%1\" runs past the product block").arg(name->text());
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                const Shown& a = shown[i];
                const Shown& b = shown[j];
                if (a.box.intersects(b.box) && !drawnOver.contains(a.name + QLatin1Char('|') + b.name))
                    problems << QStringLiteral("\"%1\" (%2) overlaps \"%3\" (%4) by %5 x %6 px")
                                    .arg(a.text, a.name, b.text, b.name)
                                    .arg(a.box.intersected(b.box).width())
                                    .arg(a.box.intersected(b.box).height());
            }
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
        QVERIFY(translatedTexts > 3);
    }

private:
    static const std::vector<Case>& cases()
    {
        static const std::vector<Case> kCases = {
            {"main menu", [] { return std::unique_ptr<QWidget>(std::make_unique<qm::TMainForm>()); }, {}},
            {"qualify", [] { return screen("Qualify"); }, {}},
            {"qualify, above the mortgage debt limit", [] { return screen("Qualify"); }, {{"MID", "0"}, {"DP", "0"}}},
            {"qualify, costs in the loan", [] { return screen("Qualify"); }, {{"CCI", "y"}}},
            {"refinance", [] { return screen("Refinance"); }, {}},
            {"refinance, costs due at closing", [] { return screen("Refinance"); }, {{"lar", "100000"}, {"ccind", "n"}}},
            {"refinance, nothing saved", [] { return screen("Refinance"); }, {{"nrt", "12"}}},
            {"selling", [] { return screen("Selling"); }, {}},
            {"prepayment summary", [] { return screen("Prepay Summary"); }, {}},
            {"prepayment summary, September", [] { return screen("Prepay Summary"); }, {{"PreAmt", "100"}}},
            {"prepayment target", [] { return screen("Prepay Target"); }, {}},
        };
        return kCases;
    }
};

QTEST_MAIN(LanguageWindowTest)
#include "language_window_test.moc"
