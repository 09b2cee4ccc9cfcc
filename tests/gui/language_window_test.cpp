// The windows in the user's language (run under de_DE and fr_FR, at scale 1,
// 1.5 and 2): every text is the catalogue's translation of its English text,
// read here from the .po file itself; no text is cut, leaves its window or
// overlaps another; tab order and the first focus are those of the English
// window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QLineEdit>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QProcess>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <clocale>
#include <cstdio>
#include <memory>

#include "app/Mainsource.h"
#include "core/i18n.h"
#include "frame/startup.h"
#include "screens/presumm/presumm.h"
#include "screens/schedule/CompareSource.h"
#include "screens/schedule/ScheduleSource.h"
#include "screens/schedule/plan_editing.h"
#include "screens/schedule/schedule.h"
#include "tests/gui/modal.h"
#include "tests/printing/screens.h"

using namespace qm::test;

namespace {

// msgid -> msgstr of a .po file, escapes undone; entries without a
// translation are left out.
QHash<QString, QString> readCatalogue(const QString& path)
{
    // A file that cannot be opened gives an empty catalogue, which initTestCase then rejects.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QHash<QString, QString> entries;
    // `into` points at the string that a following quoted continuation line is appended to.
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
    // Stores the entry only if both msgid and msgstr are non-empty, so the header (empty msgid)
    // and untranslated entries are left out; a context is joined to the id by U+0004, gettext's
    // separator.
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
        // Trimmed, so indented lines match the same way.
        const QString line = in.readLine().trimmed();
        // A context always starts a new entry, so the previous one is stored first.
        if (line.startsWith(QLatin1String("msgctxt "))) {
            close();
            context = unescape(line.mid(8));
            into = &context;
        } else if (line.startsWith(QLatin1String("msgid "))) {
            // A msgid right after its own msgctxt belongs to the same entry and must not close it;
            // any other msgid starts a new one.
            if (into != &context)
                close();
            id = unescape(line.mid(6));
            into = &id;
        } else if (line.startsWith(QLatin1String("msgstr "))) {
            // msgstr does not close: its entry ends at the next blank line, msgctxt or msgid. A
            // plural entry's "msgstr[0]" lines do not match here, so its msgstr stays empty and it
            // is dropped.
            str = unescape(line.mid(7));
            into = &str;
        } else if (line.startsWith(QLatin1Char('"')) && into) {
            *into += unescape(line);
        } else if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            // A blank line ends the entry; comment lines are skipped without ending it.
            if (line.isEmpty())
                close();
        }
    }
    // Stores the last entry, which has no blank line after it at the end of the file.
    close();
    return entries;
}

// One text a window shows, with the widget that draws it, so a problem can be named and measured.
struct Shown {
    QString name;   // object name, numbered where several widgets share one (a form's captions)
    // The text as the widget holds it, mnemonic ampersands included.
    QString text;
    QRect box;      // in window coordinates
    // Used to find the text's own widget and parent when measuring room and panels.
    QWidget* widget;
};

// Only the corner is mapped; the size stays, so the box lies in the coordinates of the widget's
// top-level window.
QRect inWindow(QWidget* w, const QRect& r)
{
    return QRect(w->mapTo(w->window(), r.topLeft()), r.size());
}

// What of a widget is in sight: a part scrolled out of a scroll area's
// view is not drawn over what lies beside the view (it is one scroll away).
QRect inSight(QWidget* w)
{
    // Begins with the whole widget and narrows it at each scroll area met on the way up.
    QRect box = inWindow(w, w->rect());
    // Stops below the window; where an ancestor is a scroll area's viewport the box is cut to that
    // viewport, so a part scrolled out of view is not counted as overlapping what lies beside the
    // area.
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p->parentWidget()); area && area->viewport() == p)
            box &= inWindow(p, p->rect());
    return box;
}

// Every text a window shows, with the box it is drawn in.
QList<Shown> textsOf(QWidget* window)
{
    // Gives each text the same name in the English and the translated window, so the two can be
    // matched.
    QList<Shown> shown;
    // Counts how many widgets of each object name have been met.
    QHash<QString, int> seen;
    auto add = [&](QWidget* w, const QString& text) {
        const QRect box = inSight(w);
        // A widget scrolled wholly out of sight has an empty box and is not listed.
        if (box.isEmpty())
            return;
        // Three widgets named "Caption" become "Caption", "Caption#1" and "Caption#2", in the
        // order findChildren returns them.
        const int n = seen[w->objectName()]++;
        shown.append({n ? w->objectName() + QLatin1Char('#') + QString::number(n) : w->objectName(), text, box, w});
    };
    // Labels with blank text are skipped, as in every_window_test.
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window) || l->text().trimmed().isEmpty())
            continue;
        add(l, l->text());
    }
    // Only push, radio and check buttons count; other button kinds are not measured.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(window) && (qobject_cast<QPushButton*>(b) || qobject_cast<QRadioButton*>(b) ||
                                        qobject_cast<QCheckBox*>(b)))
            add(b, b->text());
    // A combo box's own line edit is left out: framesOf measures the combo box as a whole.
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (e->isVisibleTo(window) && !qobject_cast<QComboBox*>(e->parentWidget()))
            add(e, e->text());
    return shown;
}

// Group boxes' titles and the lists to choose from, which frame other texts
// rather than standing beside them: checked for room, not for overlaps.
QList<Shown> framesOf(QWidget* window)
{
    // Titles and current choices are listed with their whole widget's box, which encloses the
    // texts inside; that is why they are not tested for overlaps.
    QList<Shown> shown;
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        if (g->isVisibleTo(window) && !inSight(g).isEmpty())
            shown.append({g->objectName(), g->title(), inSight(g), g});
    for (QComboBox* c : window->findChildren<QComboBox*>())
        if (c->isVisibleTo(window) && !inSight(c).isEmpty())
            shown.append({c->objectName(), c->currentText(), inSight(c), c});
    return shown;
}

// Why a text does not fit its own widget, or nothing.
QString cut(const Shown& s)
{
    // A label is measured against its contents rectangle, which leaves out frame and margins.
    if (auto* l = qobject_cast<QLabel*>(s.widget)) {
        const QFontMetrics fm(l->font());
        const QRect room = l->contentsRect();
        // A wrapping label may use several lines: it is cut only when the height it needs at its
        // width is more than it has.
        if (l->wordWrap()) {
            if (l->heightForWidth(room.width()) > room.height())
                return QStringLiteral("needs %1 px high, has %2").arg(l->heightForWidth(room.width())).arg(room.height());
            return {};
        }
        // A caption's mnemonic marker is not drawn ("&&" is one ampersand).
        QString text = l->text();
        // A label with a buddy draws its "&" markers as underlines; "Save && &Exit" is measured as
        // "Save & Exit". A label without a buddy is measured with its text as it stands.
        if (l->buddy())
            text.replace(QStringLiteral("&&"), QStringLiteral("\x1")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
        // A single-line label must have room for its whole advance and for one line of its font.
        const int needed = fm.horizontalAdvance(text);
        if (needed > room.width())
            return QStringLiteral("needs %1 px wide, has %2").arg(needed).arg(room.width());
        if (fm.height() > room.height())
            return QStringLiteral("needs %1 px high, has %2").arg(fm.height()).arg(room.height());
        return {};
    }
    // For these the style's size hint includes the indicator or arrow, so the hint's width is
    // compared with the widget's width.
    if (qobject_cast<QRadioButton*>(s.widget) || qobject_cast<QCheckBox*>(s.widget) ||
        qobject_cast<QComboBox*>(s.widget)) {
        const QSize hint = s.widget->sizeHint();
        if (hint.width() > s.widget->width())
            return QStringLiteral("needs %1 px wide, has %2").arg(hint.width()).arg(s.widget->width());
        return {};
    }
    // Every ampersand is removed from a group box title before measuring.
    if (auto* g = qobject_cast<QGroupBox*>(s.widget)) {
        QString title = g->title();
        title.remove(QLatin1Char('&'));
        // the title, and the check box before it where there is one
        const int needed = QFontMetrics(g->font()).horizontalAdvance(title) + (g->isCheckable() ? 2 * g->fontMetrics().height() : 0);
        if (needed > g->width())
            return QStringLiteral("needs %1 px wide, has %2").arg(needed).arg(g->width());
        return {};
    }
    // The button's text width plus the style's button margin must fit the button's width; height
    // is not measured.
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
    // Line edits, and anything not caught above, are never reported as cut.
    return {};
}

// Lists the object names in the order Tab visits them.
QStringList tabChain(QWidget* window)
{
    QStringList chain;
    // Starts at the widget after the window and follows the chain until it comes back to the
    // window; the guard of 200 steps ends a chain that never does.
    QWidget* w = window->nextInFocusChain();
    // Only visible widgets that take focus by Tab are listed, since the others are passed over
    // when tabbing.
    for (int guard = 0; w && w != window && guard < 200; ++guard, w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(window))
            chain << w->objectName();
    return chain;
}

// The window opened in English and in the language under test, each with
// its results written from the same field texts.
using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

// One window to test: its row name, a factory called once per language, and field texts set before
// calculating.
struct Case {
    const char* name;
    WindowMaker make;
    std::vector<std::pair<const char*, const char*>> fields;  // overrides before Calculate
};

// Opens a calculation screen by its display name.
std::unique_ptr<QWidget> screen(const char* name) { return openScreen(QString::fromLatin1(name)); }

// The schedule of the Prepayment Summary's defaults, with its plan panel;
// `prepare` sets the window up before it is measured.
WindowMaker schedule(std::function<void(qm::TScheduleForm&)> prepare = {})
{
    // Each call builds a new schedule from the Prepay Summary screen's default field texts, in the
    // regional settings current at that moment.
    return [prepare] {
        const qm::RegionalSettings settings = qm::appRegionalSettings();
        auto form = std::make_unique<qm::TScheduleForm>(
            qm::schedule::BuildSchedule(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields, settings), settings),
            settings);
        // `prepare` runs before the factory returns, so the window is measured as it stands after
        // it.
        if (prepare)
            prepare(*form);
        return std::unique_ptr<QWidget>(std::move(form));
    };
}

// What a window manager's title bar and frame take of a screen's height.
constexpr int kTitleBar = 40;

// `base` with every kind of extra, mortgage insurance, and a rate change or
// an adjustable rate (a plan has one or the other).
qm::plan::Plan everyKindOfEvent(qm::plan::Plan base, bool adjustable)
{
    using namespace qm::plan;
    // One extra of each kind, so the plan panel shows every kind at once.
    base.extras = {Extra{ExtraKind::Monthly, {"100"}, 1, 120, 1, 1, false},
                   Extra{ExtraKind::Yearly, {"1000"}, 2020, std::nullopt, 6, 1, false},
                   Extra{ExtraKind::Once, {"5000"}, 1, std::nullopt, 1, 24, true},
                   Extra{ExtraKind::TwoWeeks, {}, 1, std::nullopt, 1, 1, false}};
    base.insurance = Insurance{{"150000"}, {"75"}};
    // Adjustable fills the adjustable-rate part, otherwise one rate change is added; never both.
    if (adjustable)
        base.adjustable = Adjustable{61, 12, {{"4.5"}, {"5"}, {"5.25"}}, {"2.75"}, Decimal{"2"}, Decimal{"1"},
                                     Decimal{"5"}, Decimal{"3"}, {"0.125"}};
    else
        base.rateChanges = {RateChange{61, {"6.5"}}};
    return base;
}

// An event's dialog, as Add opens it.
WindowMaker eventDialog(qm::PlanEvent::Kind kind, qm::plan::ExtraKind extra = qm::plan::ExtraKind::Monthly)
{
    // Fills in the extra, rate change and adjustable parts alike, so the dialog for any kind opens
    // with values in it; only a yearly extra starts from 2020, the others from 1.
    return [kind, extra] {
        qm::PlanEvent e;
        e.kind = kind;
        e.extra.kind = extra;
        e.extra.amount = {"100"};
        e.extra.from = extra == qm::plan::ExtraKind::Yearly ? 2020 : 1;
        e.extra.month = 6;
        e.rateChange.payment = 61;
        e.rateChange.rate = {"6.5"};
        e.adjustable.firstChange = 61;
        e.adjustable.every = 12;
        e.adjustable.index = {{"4.5"}};
        e.adjustable.margin = {"2.75"};
        e.adjustable.roundTo = {"0.125"};
        // The check given accepts every event, so the dialog never refuses here.
        return std::unique_ptr<QWidget>(std::make_unique<qm::EventDialog>(
            e, qm::appRegionalSettings(), 2020 * 12 + 1,
            [](const qm::PlanEvent&) { return std::optional<qm::plan::PlanError>(); }));
    };
}

// Used in factory lambdas to press a button in code.
void click(QAbstractButton* b) { b->click(); }

// The Compare window with `count` plans: the same loan, as it is and with
// more each month.
WindowMaker comparison(int count)
{
    // Plan 1 has no extra and plan k has a monthly extra of 100 x (k - 1): with four plans, none,
    // 100, 200 and 300.
    return [count] {
        auto form = std::make_unique<qm::TCompareForm>(qm::appRegionalSettings());
        for (int k = 0; k < count; ++k) {
            qm::plan::Plan p;
            p.loan = {{"200000"}, {"4.5"}, 360, 2026 * 12 + 1};
            if (k > 0)
                p.extras.push_back(qm::plan::Extra{qm::plan::ExtraKind::Monthly, {std::to_string(100 * k)}, 1,
                                                   std::nullopt, 1, 1, false});
            // Every plan carries the same mortgage insurance, so the window also shows insurance
            // texts.
            p.insurance = qm::plan::Insurance{{"250000"}, {"95"}};
            form->addPlan(p, QStringLiteral("Plan %1").arg(k + 1));
        }
        return std::unique_ptr<QWidget>(std::move(form));
    };
}

// Writes the overrides and shows a computed outcome without clicking Calculate; windows that are
// not calculation screens are left as they are.
void calculate(QWidget* w, const std::vector<std::pair<const char*, const char*>>& fields)
{
    auto* form = qobject_cast<qm::TCalcForm*>(w);
    if (!form)
        return;
    for (const auto& [field, text] : fields)
        form->field(field)->setText(QString::fromLatin1(text));
    // Calculates from the form's field texts in the current regional settings, the same in both
    // languages.
    const qm::Outcome outcome = form->layout().screen.calculate(form->fieldTexts(), qm::appRegionalSettings());
    // A message would mean the case fails to give results; on failure QVERIFY2 leaves this
    // function and the test is marked failed.
    QVERIFY2(!outcome.message, "the case is meant to end without a message");
    form->applyOutcome(outcome);
}

}  // namespace

// `catalogue_` holds the .po file for the language under test, read once in initTestCase.
class LanguageWindowTest : public QObject {
    Q_OBJECT

    QHash<QString, QString> catalogue_;

private slots:
    // Run under a de_DE or fr_FR locale, with QM_TEST_LANGUAGE naming the .po file to read.
    void initTestCase()
    {
        qm::prepareApplication(*qApp);
        // Fails at once if the system language cannot be used, for example when the locale is not
        // installed.
        QVERIFY2(qm::useSystemLanguage(), "the test locale is not installed");
        const QString language = QString::fromLatin1(qgetenv("QM_TEST_LANGUAGE"));
        QVERIFY(!language.isEmpty());
        // QM_TEST_LANGUAGE "de" reads po/de.po from the source tree.
        catalogue_ = readCatalogue(QStringLiteral(QM_SOURCE_DIR "/po/") + language + QStringLiteral(".po"));
        // More than 100 entries shows the right file was found and parsed; an empty catalogue
        // would otherwise let every translation check pass.
        QVERIFY(catalogue_.size() > 100);
    }

    // The toolkit set the user's locale for the whole process at start-up; the
    // C library's numbers, which libraries writing files use, keep '.'
    // decimals, while the regional settings are still the user's.
    void cLibraryNumbersKeepTheirPoint()
    {
        // "%.2f" must give a point even under a comma locale.
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", 2528.27);
        QCOMPARE(QByteArray(text), QByteArray("2528.27"));
        // The regional settings, in contrast, follow the user: a comma for German and French.
        QCOMPARE(QString::fromStdString(qm::appRegionalSettings().decimalSeparator), QStringLiteral(","));
    }

    void window_data()
    {
        // One row per case, keyed by the case's index into cases().
        QTest::addColumn<int>("which");
        for (int i = 0; i < static_cast<int>(cases().size()); ++i)
            QTest::newRow(cases()[static_cast<std::size_t>(i)].name) << i;
    }

    // The English window first (its texts are the sources), then the
    // translated one with the same results.
    void window()
    {
        // Each case's window is made twice, once per language, from the same factory.
        QFETCH(int, which);
        const Case& c = cases()[static_cast<std::size_t>(which)];

        // English first: its texts are the sources that the catalogue is looked up by.
        qm::useEnglishLanguage();
        std::unique_ptr<QWidget> english = c.make();
        // Results are written before the window is shown, so result texts are present when
        // measured.
        calculate(english.get(), c.fields);
        english->show();
        QVERIFY(QTest::qWaitForWindowExposed(english.get()));
        // The focus chain and focus widget are recorded while English is on, to compare with the
        // translated window.
        const QStringList englishChain = tabChain(english.get());
        const QString englishFocus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // Object name to English text; a name also used in the translated window finds its source
        // here.
        QHash<QString, QString> sources;
        const QList<Shown> englishTexts = textsOf(english.get());
        for (const Shown& s : englishTexts)
            sources.insert(s.name, s.text);
        // Pieces the English window draws over one another on purpose (the
        // trademark mark on the product name's block).
        QSet<QString> drawnOver;
        // Both orders of each overlapping pair are stored, so the check below, which visits only i
        // < j, finds either one.
        for (const Shown& a : englishTexts)
            for (const Shown& b : englishTexts)
                if (a.widget != b.widget && a.box.intersects(b.box))
                    drawnOver.insert(a.name + QLatin1Char('|') + b.name);
        const QString englishTitle = english->windowTitle();
        // The least size the window accepts: the larger of its minimum size hint and any minimum
        // size it was given, in each direction.
        const QSize englishLeast = english->minimumSizeHint().expandedTo(english->minimumSize());
        // The English window is destroyed before the language changes, so the two windows never
        // coexist.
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

        // The translated window must keep the English tab order and first focus.
        QCOMPARE(tabChain(translated.get()), englishChain);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), englishFocus);

        const QList<Shown> shown = textsOf(translated.get());
        // The window's own rectangle, from (0, 0), in the same coordinates as the texts' boxes.
        const QRect window = translated->rect();
        int translatedTexts = 0;
        QStringList problems;
        for (const Shown& s : shown) {
            const QString what = s.name + QStringLiteral(" \"") + s.text + QStringLiteral("\"");
            // The translation of the English text, where the catalogue has one.
            const QString source = sources.value(s.name);
            // A narrow main menu button may have a translation of its own.
            const QString button = QStringLiteral("main menu button") + QChar(4) + source;
            // Only texts whose English source has a translation are compared and counted; either
            // the plain translation or the main-menu-button one is accepted.
            if (catalogue_.contains(source)) {
                if (s.text != catalogue_.value(source) && s.text != catalogue_.value(button))
                    problems << what + QStringLiteral(" is not the translation \"") + catalogue_.value(source) + QLatin1Char('"');
                ++translatedTexts;
            }
            // The text's box, already cut to what is in sight, must lie wholly inside the window.
            if (!window.contains(s.box))
                problems << what + QStringLiteral(" leaves the window");
            if (const QString why = cut(s); !why.isEmpty())
                problems << what + QStringLiteral(" is cut: ") + why;
            // A text must also lie inside its parent panel; the window's own children are covered
            // by the check above.
            QWidget* parent = s.widget->parentWidget();
            if (parent && parent != translated.get() && !QRect(QPoint(), parent->size()).contains(s.widget->geometry()))
                problems << what + QStringLiteral(" leaves its panel ") + parent->objectName();
        }
        // The screen's name stands on the product name's blue block.
        const auto* block = translated->findChild<QLabel*>(QStringLiteral("ProductLabel"));
        const auto* name = translated->findChild<QLabel*>(QStringLiteral("ScreenNameLabel"));
        // The screen name's right edge may not pass the product block's right edge.
        if (block && name && inWindow(const_cast<QLabel*>(name), name->rect()).right() > inWindow(const_cast<QLabel*>(block), block->rect()).right())
            problems << QStringLiteral("the screen name \"%1\" runs past the product block").arg(name->text());
        // Every unordered pair is compared once; an overlap is a problem unless the English window
        // had the same pair overlapping.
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
        // Group titles and combo boxes are checked for window bounds and room only.
        for (const Shown& s : framesOf(translated.get())) {
            const QString what = s.name + QStringLiteral(" \"") + s.text + QStringLiteral("\"");
            if (!window.contains(s.box))
                problems << what + QStringLiteral(" leaves the window");
            if (const QString why = cut(s); !why.isEmpty())
                problems << what + QStringLiteral(" is cut: ") + why;
        }
        // The window title must be translated wherever the catalogue has its English title.
        if (catalogue_.contains(englishTitle) && translated->windowTitle() != catalogue_.value(englishTitle))
            problems << QStringLiteral("the title \"%1\" is not the translation of \"%2\"")
                            .arg(translated->windowTitle(), englishTitle);
        // Every window, in every language, fits the smallest screen we ask
        // for, 1280 x 1024, at scale 1.
        const QSize least = translated->minimumSizeHint().expandedTo(translated->minimumSize());
        // An unset QT_SCALE_FACTOR counts as scale 1; both languages' least sizes are held to the
        // limit.
        if (qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")) == QLatin1String("1") &&
            (least.width() > 1280 || least.height() > 1024 || englishLeast.width() > 1280 || englishLeast.height() > 1024))
            problems << QStringLiteral("the window needs at least %1 x %2 px (English %3 x %4)")
                            .arg(least.width()).arg(least.height()).arg(englishLeast.width()).arg(englishLeast.height());
        // The plan window fits 1280 x 800 below a title bar at every scale.
        if (qobject_cast<qm::TScheduleForm*>(translated.get()) && (least.width() > 1280 || least.height() > 800 - kTitleBar))
            problems << QStringLiteral("the plan window needs at least %1 x %2 px").arg(least.width()).arg(least.height());
        // With QM_PRINT_SIZES set the least sizes are printed even when they fit.
        if (qEnvironmentVariableIsSet("QM_PRINT_SIZES"))
            qInfo("least size: English %d x %d, translated %d x %d", englishLeast.width(), englishLeast.height(),
                  least.width(), least.height());
        // Every problem found is reported at once, one per line.
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
        // Every English text the catalogue knows was checked: at least four,
        // or all of a small dialog's.
        qsizetype known = 0;
        // Counts English texts that are catalogue keys directly, without context.
        for (const Shown& s : englishTexts)
            known += catalogue_.contains(s.text) ? 1 : 0;
        QVERIFY(known > 0);
        // With 2 known texts both must have been checked; with 10, at least 4.
        QVERIFY(translatedTexts >= std::min<qsizetype>(4, known));
    }

    // With a 12-point desktop font the plan window with every kind of event
    // still fits 1280 x 800 below a title bar, in English and translated.
    void planWindowFitsWithALargerFont()
    {
        // The font is changed for the whole application and set back at the end.
        const QFont before = QApplication::font();
        QFont larger = before;
        larger.setPointSize(12);
        QApplication::setFont(larger);
        // Both languages, each with both plan variants: four windows.
        for (const bool english : {true, false}) {
            if (english)
                qm::useEnglishLanguage();
            else
                QVERIFY(qm::useSystemLanguage());
            for (const bool adjustable : {false, true}) {
                const std::unique_ptr<QWidget> window = schedule([adjustable](qm::TScheduleForm& f) {
                    // Takes the schedule's own plan and adds every kind of event to it.
                    f.Plan->setPlan(everyKindOfEvent(f.Plan->plan(), adjustable));
                })();
                window->show();
                QVERIFY(QTest::qWaitForWindowExposed(window.get()));
                const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
                QVERIFY2(least.width() <= 1280 && least.height() <= 800 - kTitleBar,
                         qPrintable(QStringLiteral("%1, %2: needs %3 x %4")
                                        .arg(english ? QStringLiteral("English") : QStringLiteral("translated"),
                                             adjustable ? QStringLiteral("adjustable") : QStringLiteral("rate change"))
                                        .arg(least.width())
                                        .arg(least.height())));
            }
        }
        QApplication::setFont(before);
    }

    // An event the plan refuses: the warning is the plan's own message in the
    // user's language, the event counted from 1, and keeps no English word.
    void refusedEditSpeaksTheLanguage()
    {
        // A plan with one monthly extra, so the event tried becomes the second.
        qm::plan::Plan plan;
        plan.loan = {{"200000"}, {"4.5"}, 360, 2026 * 12 + 1};
        plan.extras.push_back(qm::plan::Extra{qm::plan::ExtraKind::Monthly, {"100"}, 1, std::nullopt, 1, 1, false});
        // Accepts or refuses an event by checking the plan with its extra added.
        const auto check = [plan](const qm::PlanEvent& e) {
            qm::plan::Plan tried = plan;
            tried.extras.push_back(e.extra);
            return qm::plan::CheckPlan(tried);
        };
        qm::PlanEvent event;
        event.extra.amount = {"100"};
        // The loan has a 360-payment term, so starting at payment 400 is refused.
        event.extra.from = 400;  // past the term
        const std::optional<qm::plan::PlanError> refused = check(event);
        QVERIFY(refused);
        const QString english = QString::fromStdString(refused->message.English());
        // The English message names the event by its place in the plan, 2, and by its kind.
        QVERIFY2(english.startsWith(QStringLiteral("Extra payment 2 (every month): ")), qPrintable(english));

        QVERIFY(qm::useSystemLanguage());
        qm::EventDialog dialog(event, qm::appRegionalSettings(), plan.loan.firstPayment, check);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // OK runs the check, which refuses, so exactly one box must appear.
        const std::vector<qm::test::SeenBox> boxes = qm::test::boxesDuring([&] { dialog.OkButton->click(); });
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QString::fromUtf8(qm::tx("Event not accepted")));
        // The box shows the same message in the current language and regional settings.
        QCOMPARE(boxes[0].text, QString::fromStdString(refused->message.Text(qm::appRegionalSettings())));
        QVERIFY2(boxes[0].text.contains(QStringLiteral(" 2 ")), qPrintable(boxes[0].text));
        // Words the translation may share with English.
        const QSet<QString> same{QStringLiteral("rate"), QStringLiteral("plus")};
        // Three or more letters: word characters without digits or underscores.
        static const QRegularExpression word(QStringLiteral("[^\\W\\d_]{3,}"));
        QSet<QString> shown;
        for (auto m = word.globalMatch(boxes[0].text); m.hasNext();)
            shown.insert(m.next().captured().toLower());
        // Each English word of the message must be missing from the translated box, unless it is
        // one the two languages share.
        for (auto m = word.globalMatch(english); m.hasNext();) {
            const QString w = m.next().captured().toLower();
            QVERIFY2(same.contains(w) || !shown.contains(w),
                     qPrintable(QStringLiteral("\"%1\" in: %2").arg(w, boxes[0].text)));
        }
        // Closes the dialog without accepting.
        dialog.reject();
    }

    // The toolkit's own buttons (the event dialog's, the unsaved-plan
    // prompt's) speak our language, and English again with our texts.
    void toolkitButtons()
    {
        struct Expected {
            const char* cancel;
            const char* save;
        };
        // Expected button texts per language; the empty key stands for English.
        const QHash<QString, Expected> expected = {{QStringLiteral("de"), {"Abbrechen", "Speichern"}},
                                                   {QStringLiteral("fr"), {"Annuler", "Enregistrer"}},
                                                   {QString(), {"Cancel", "Save"}}};
        auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
        for (const bool english : {false, true}) {
            if (english)
                qm::useEnglishLanguage();
            else
                QVERIFY(qm::useSystemLanguage());
            // A language not listed gives an Expected of null pointers, which the next check
            // rejects.
            const Expected want = expected.value(english ? QString() : QString::fromLatin1(qgetenv("QM_TEST_LANGUAGE")));
            QVERIFY(want.cancel);
            const std::unique_ptr<QWidget> dialog = eventDialog(qm::PlanEvent::Kind::Extra)();
            const auto* box = dialog->findChild<QDialogButtonBox*>();
            QVERIFY(box);
            QCOMPARE(plain(box->button(QDialogButtonBox::Cancel)->text()), QString::fromUtf8(want.cancel));
            QMessageBox prompt;
            prompt.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            QCOMPARE(plain(prompt.button(QMessageBox::Save)->text()), QString::fromUtf8(want.save));
            QCOMPARE(plain(prompt.button(QMessageBox::Cancel)->text()), QString::fromUtf8(want.cancel));
            // "Discard" must be English exactly when English is on, and translated otherwise.
            QCOMPARE(plain(prompt.button(QMessageBox::Discard)->text()) == QLatin1String("Discard"), english);
        }
        // Leaves the system language on when the test ends.
        QVERIFY(qm::useSystemLanguage());
    }

    // The export's default name is in the language too, its figures with a
    // point whatever the regional settings.
    void exportFileName()
    {
        QVERIFY(qm::useSystemLanguage());
        // The rate is set to 8.25, a value with a decimal part, then the lender's view is chosen.
        const std::unique_ptr<QWidget> window = schedule([](qm::TScheduleForm& f) {
            qm::plan::Plan p = f.Plan->plan();
            p.loan.rate = {"8.25"};
            f.Plan->setPlan(p);
            click(f.LenderButton);
        })();
        const auto* form = static_cast<qm::TScheduleForm*>(window.get());
        // The name is put together from catalogue templates, so the test follows whatever the
        // translation says.
        const QString base = catalogue_.value(QStringLiteral("schedule-loan-%1-rate-%2-term-%3"));
        QVERIFY(!base.isEmpty());
        // Loan 100000 at 8.25 for 360 payments, a prepayment of 50 and the cents part, then the
        // extension.
        const QString want = base.arg(QStringLiteral("100000"), QStringLiteral("8.25"), QStringLiteral("360")) +
                             catalogue_.value(QStringLiteral("-prepay-%1")).arg(QStringLiteral("50")) +
                             catalogue_.value(QStringLiteral("-cents")) + QStringLiteral(".xlsx");
        QCOMPARE(form->suggestedFileName(qm::ExportFormat::Spreadsheet), want);
        // The rate keeps its point under a comma locale, and the name has no spaces.
        QVERIFY(!want.contains(QLatin1Char(',')) && !want.contains(QLatin1Char(' ')));
    }

    // The spreadsheet in the user's language and locale, as the toolkit sets
    // the whole process's (a decimal comma): translated headers and totals,
    // and numbers a spreadsheet reads as numbers.
    void spreadsheetInTheLanguage()
    {
        QVERIFY(qm::useSystemLanguage());
        const std::unique_ptr<QWidget> window = schedule()();
        auto* form = static_cast<qm::TScheduleForm*>(window.get());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("schedule.xlsx"));
        {
            // Saves the C library's locale and puts it back when the block ends, even if QCOMPARE
            // returns early.
            const std::string before = std::setlocale(LC_ALL, nullptr);
            auto restore = qScopeGuard([&] { std::setlocale(LC_ALL, before.c_str()); });
            // An empty name takes the locale from the environment, here one with a decimal comma.
            QVERIFY(std::setlocale(LC_ALL, ""));
            QCOMPARE(form->exportTo(path, qm::ExportFormat::Spreadsheet), QString());
        }
        QProcess reader;
        // The reader prints JSON: a "rows" array in which each cell is a pair of type and value.
        reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QM_XLSX_READER), path});
        // Up to 60 seconds for the reader; a non-zero exit fails with its standard error.
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).object()[QStringLiteral("rows")].toArray();
        const QStringList headers = form->model()->headerTexts();
        int header = 0;
        // Finds the header row by its first cell, since the sheet may have rows above the table.
        while (header < rows.size() && rows[header].toArray()[0].toArray()[1].toString() != headers.front())
            ++header;
        QVERIFY2(header < rows.size(), qPrintable(headers.front()));
        QStringList read;
        for (const QJsonValue& cell : rows[header].toArray())
            read << cell.toArray()[1].toString();
        // The whole header row must match the model's header texts in order.
        QCOMPARE(read, headers);
        // The totals row comes right after the data: with the header in row 5 and 360 rows, row
        // 366.
        const int totals = header + 1 + form->model()->rowCount();
        QCOMPARE(rows[totals].toArray()[0].toArray()[1].toString(), catalogue_.value(QStringLiteral("Totals")));
        // The third cell of the first data row.
        const QJsonArray payment = rows[header + 1].toArray()[2].toArray();
        // Stored as a number, not as text written with a comma.
        QCOMPARE(payment[0].toString(), QStringLiteral("number"));
        // Its value read with a point, to two places.
        QCOMPARE(QString::number(payment[1].toDouble(), 'f', 2), QStringLiteral("768.91"));
    }

private:
    // Built once, on first use, and shared by window_data and window, so an index means the same
    // case in both.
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
            {"schedule", schedule(), {}},
            {"schedule, lender's yearly without prepayment",
             schedule([](qm::TScheduleForm& f) {
                 // Lender's view, yearly rows, and the schedule without prepayment, in that order.
                 click(f.LenderButton);
                 click(f.YearlyButton);
                 click(f.WithoutButton);
             }),
             {}},
            {"schedule, every kind of event",
             schedule([](qm::TScheduleForm& f) { f.Plan->setPlan(everyKindOfEvent(f.Plan->plan(), false)); }),
             {}},
            {"schedule, every kind of event with an adjustable rate",
             schedule([](qm::TScheduleForm& f) { f.Plan->setPlan(everyKindOfEvent(f.Plan->plan(), true)); }),
             {}},
            {"monthly extra", eventDialog(qm::PlanEvent::Kind::Extra, qm::plan::ExtraKind::Monthly), {}},
            {"yearly extra", eventDialog(qm::PlanEvent::Kind::Extra, qm::plan::ExtraKind::Yearly), {}},
            {"one-time extra", eventDialog(qm::PlanEvent::Kind::Extra, qm::plan::ExtraKind::Once), {}},
            {"every two weeks", eventDialog(qm::PlanEvent::Kind::Extra, qm::plan::ExtraKind::TwoWeeks), {}},
            {"rate change", eventDialog(qm::PlanEvent::Kind::RateChange), {}},
            {"adjustable rate", eventDialog(qm::PlanEvent::Kind::Adjustable), {}},
            {"compare, one plan", comparison(1), {}},
            {"compare, four plans", comparison(4), {}},
        };
        return kCases;
    }
};

QTEST_MAIN(LanguageWindowTest)
#include "language_window_test.moc"
