// What every calculator window does alike, tried on all five: the defaults
// in the regional decimal separator, a dollar sign that is no number, Y and
// N as answers, results from an earlier calculation muted and described so,
// the focus on the field a message is about, what screen readers are told,
// message boxes on their window, and the logo on dense screens.
#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <functional>
#include <memory>

#include "frame/accessible.h"
#include "frame/logo.h"
#include "frame/look.h"
#include "frame/startup.h"
#include "screens/presumm/PreSummSource.h"
#include "screens/pretarg/PreTargSource.h"
#include "screens/qualify/QualifySource.h"
#include "screens/refinance/RefSource.h"
#include "screens/selling/SellingSource.h"
#include "screens/selling/selling.h"
#include "tests/gui/modal.h"
#include "tests/gui/screen_checks.h"

using qm::test::boxesDuring;
using qm::test::SeenBox;
using Edits = QList<QPair<QString, QString>>;

Q_DECLARE_METATYPE(Edits)

namespace {

std::unique_ptr<qm::TCalcForm> makeScreen(const QString& id)
{
    if (id == "qualify")
        return std::make_unique<qm::TQualifyForm>();
    if (id == "refinance")
        return std::make_unique<qm::TRefForm>();
    if (id == "selling")
        return std::make_unique<qm::TSellingForm>();
    if (id == "prepay-summary")
        return std::make_unique<qm::TPreSummForm>();
    if (id == "prepay-target")
        return std::make_unique<qm::TPreTargForm>();
    return nullptr;
}

const QStringList kScreenIds = {"qualify", "refinance", "selling", "prepay-summary", "prepay-target"};

qm::RegionalSettings comma(const char* thousands)
{
    qm::RegionalSettings s;
    s.currencySymbol = "\u20AC";
    s.positiveCurrencyFormat = 3;
    s.negativeCurrencyFormat = 8;
    s.thousandsSeparator = thousands;
    s.decimalSeparator = ",";
    return s;
}

QColor ink(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// The result labels that hold a text, by name.
QStringList filledResults(const qm::TCalcForm& form)
{
    QStringList filled;
    for (const char* name : form.layout().screen.resultLabels)
        if (!form.label(name)->text().isEmpty())
            filled << QString::fromLatin1(name);
    return filled;
}

QStringList staleResults(const qm::TCalcForm& form)
{
    QStringList stale;
    for (const char* name : form.layout().screen.resultLabels)
        if (form.isStale(name))
            stale << QString::fromLatin1(name);
    return stale;
}

}  // namespace

class ScreenRulesWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<qm::TCalcForm> form;

    void open(const QString& id)
    {
        form = makeScreen(id);
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void edit(const Edits& edits)
    {
        for (const auto& [field, text] : edits)
            qm::test::typeInto(*form, field.toLatin1().constData(), text);
    }

    std::vector<SeenBox> calculate() { return boxesDuring([&] { form->CalculateButton->click(); }); }

    // Each result label as it stands: muted and described as earlier, or not.
    void checkLooks(const QStringList& expectedStale)
    {
        QCOMPARE(staleResults(*form), expectedStale);
        for (const qm::LabelDecl& decl : form->layout().labels) {
            if (decl.kind != qm::LabelKind::Result)
                continue;
            const bool stale = expectedStale.contains(QString::fromLatin1(decl.name));
            QCOMPARE(ink(form->label(decl.name)), stale ? qm::colour::muted : qm::colour::black);
            // A value read as one with the results completing it is earlier
            // when any part of it is.
            bool partStale = stale;
            for (const qm::LabelDecl& part : form->layout().labels)
                if (part.continues && QByteArray(part.continues) == decl.name)
                    partStale = partStale || expectedStale.contains(QString::fromLatin1(part.name));
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(form->label(decl.name));
            QCOMPARE(read->state().invisible, decl.continues != nullptr);
            if (!decl.continues)
                QCOMPARE(read->text(QAccessible::Description),
                         partStale ? QString::fromLatin1(qm::kEarlierCalculation) : QString());
        }
    }

private slots:
    void initTestCase()
    {
        qm::prepareApplication(*qApp);
        qm::setAppRegionalSettings(qm::RegionalSettings::unitedStates());
    }

    void cleanup()
    {
        form.reset();
        qm::setAppRegionalSettings(qm::RegionalSettings::unitedStates());
    }

    // With a comma as the decimal separator every screen shows its defaults
    // with a comma and computes them as the United States defaults.
    void defaultsInTheRegionalSeparator_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("thousands");
        for (const QString& id : kScreenIds) {
            QTest::addRow("%s, de_DE", qPrintable(id)) << id << ".";
            QTest::addRow("%s, fr_FR", qPrintable(id)) << id << "\u202F";
        }
    }

    void defaultsInTheRegionalSeparator()
    {
        QFETCH(QString, screen);
        QFETCH(QString, thousands);
        const std::string separator = thousands.toStdString();
        const qm::RegionalSettings settings = comma(separator.c_str());
        qm::setAppRegionalSettings(settings);
        open(screen);
        for (const qm::FieldSpec& f : form->layout().screen.fields) {
            const QString shown = form->field(f.name)->text();
            if (f.kind == qm::FieldKind::Real && QByteArray(f.defaultText).contains('.'))
                QCOMPARE(shown, QString::fromLatin1(f.defaultText).replace('.', ','));
            else
                QCOMPARE(shown, QString::fromLatin1(f.defaultText));
        }
        const std::vector<SeenBox> boxes = calculate();
        QVERIFY2(boxes.empty(), boxes.empty() ? "" : qPrintable(boxes[0].text));
        // The same figures as with United States settings, in this format.
        const qm::Outcome us = form->layout().screen.calculate(qm::defaultTexts(form->layout().screen.fields),
                                                                 qm::RegionalSettings::unitedStates());
        QVERIFY(!us.message);
        for (const qm::Write& w : us.writes) {
            QString expected = QString::fromStdString(w.text);
            if (expected.startsWith('$') || expected.startsWith("($"))
                continue;  // currency texts: compared below by their digits
            if (expected.contains(QRegularExpression("\\d")))
                expected.replace('.', ',');
            QCOMPARE(form->label(w.label)->text(), expected);
        }
        for (const qm::Write& w : us.writes) {
            const QString usText = QString::fromStdString(w.text);
            if (!usText.startsWith('$'))
                continue;
            QString digits = form->label(w.label)->text();
            digits.remove(QRegularExpression("[^0-9]"));
            QCOMPARE(digits, QString(usText).remove(QRegularExpression("[^0-9]")));
            QVERIFY(form->label(w.label)->text().endsWith(QStringLiteral(" \u20AC")));
        }
    }

    // "$180000" is dollars typed with their sign, not a hexadecimal number.
    void aDollarSignIsRefused()
    {
        open("selling");
        qm::test::typeInto(*form, "esp", "$180000");
        const std::vector<SeenBox> boxes = calculate();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].text, QString::fromLatin1(qm::selling::kInputError));
        QCOMPARE(filledResults(*form), QStringList{});
    }

    void capitalAnswers_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Edits>("capitals");
        QTest::addColumn<Edits>("smalls");
        QTest::newRow("qualify CCI=Y") << "qualify" << Edits{{"CCI", "Y"}} << Edits{{"CCI", "y"}};
        QTest::newRow("qualify CCI=N") << "qualify" << Edits{{"CCI", "N"}} << Edits{{"CCI", "n"}};
        QTest::newRow("refinance N and Y") << "refinance" << Edits{{"ccind", "N"}, {"coli", "Y"}}
                                           << Edits{{"ccind", "n"}, {"coli", "y"}};
    }

    void capitalAnswers()
    {
        QFETCH(QString, screen);
        QFETCH(Edits, capitals);
        QFETCH(Edits, smalls);
        open(screen);
        edit(smalls);
        QCOMPARE(calculate().size(), 0u);
        const auto withSmalls = qm::test::resultTexts(*form);
        form.reset();
        open(screen);
        edit(capitals);
        QCOMPARE(calculate().size(), 0u);
        QCOMPARE(qm::test::resultTexts(*form), withSmalls);
        QVERIFY(!filledResults(*form).isEmpty());
    }

    // Nothing is cleared, but what the latest Calculate did not write is
    // muted and described as earlier; the next full Calculate shows all.
    void earlierResultsAreMuted()
    {
        open("selling");
        checkLooks({});
        QCOMPARE(calculate().size(), 0u);
        const QStringList all = {"oesp", "comm", "poc", "net"};
        QCOMPARE(filledResults(*form), all);
        checkLooks({});

        // Editing a field: every result is from an earlier calculation now.
        const auto before = qm::test::resultTexts(*form);
        qm::test::typeInto(*form, "esp", "0");
        checkLooks(all);
        QCOMPARE(qm::test::resultTexts(*form), before);

        // A refused Calculate writes nothing: all stay muted.
        QCOMPARE(calculate().size(), 1u);
        checkLooks(all);

        qm::test::typeInto(*form, "esp", "200000");
        QCOMPARE(calculate().size(), 0u);
        checkLooks({});

        // A fault after the first write: only the price is current.
        qm::test::typeInto(*form, "rec", "1e4931");
        QCOMPARE(calculate().size(), 1u);
        checkLooks({"comm", "poc", "net"});
        QCOMPARE(form->label("oesp")->text(), QStringLiteral("$200,000.00"));

        // The print look keeps the distinction on the page.
        form->setPrintLook(true);
        QCOMPARE(ink(form->label("net")), qm::colour::muted);
        QCOMPARE(ink(form->label("oesp")), qm::colour::black);
        QImage page(form->size(), QImage::Format_RGB32);
        page.fill(Qt::white);
        form->render(&page, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        form->setPrintLook(false);
        auto darkest = [&](const QString& name) {
            const QRect r = qm::test::inClient(form->label(name.toStdString()), form.get());
            int least = 255;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    least = qMin(least, qGray(page.pixel(x, y)));
            return least;
        };
        QVERIFY2(darkest("oesp") < 40, "current results print black");
        QVERIFY2(darkest("comm") >= qm::colour::muted.value() - 24, "earlier results print muted");
    }

    // A Calculate that stops part-way leaves the later results earlier ones.
    void partialCalculateMutesTheRest()
    {
        open("qualify");
        QCOMPARE(calculate().size(), 0u);
        checkLooks({});
        qm::test::typeInto(*form, "MID", "2000");
        const std::vector<SeenBox> boxes = calculate();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].text, QStringLiteral("No funds available for mortgage"));
        QStringList expected = filledResults(*form);
        for (const char* written : {"mdl", "tdl", "mda"})
            expected.removeAll(QString::fromLatin1(written));
        QVERIFY(expected.contains("hp"));
        checkLooks(expected);
    }

    // After the box closes, the focus is in the field the message is about,
    // its text selected; a message about several fields leaves it alone.
    void focusGoesToTheField_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<QString>("field");  // empty: the focus stays on Calculate
        QTest::newRow("selling: a letter") << "selling" << Edits{{"lf", "x"}} << "lf";
        QTest::newRow("selling: first failed conversion") << "selling" << Edits{{"rec", "7%"}, {"omhe", "x"}} << "rec";
        QTest::newRow("selling: price check") << "selling" << Edits{{"esp", "0"}} << "esp";
        QTest::newRow("qualify: points limit") << "qualify" << Edits{{"Pts", "21"}} << "Pts";
        QTest::newRow("qualify: y/n answer") << "qualify" << Edits{{"CCI", "x"}} << "CCI";
        QTest::newRow("qualify: millage") << "qualify" << Edits{{"Mills", "0"}} << "Mills";
        QTest::newRow("refinance: new term") << "refinance" << Edits{{"ntrm", "0"}} << "ntrm";
        QTest::newRow("refinance: two remedies") << "refinance" << Edits{{"lar", "200000"}} << "";
        QTest::newRow("prepay-summary: conversion order") << "prepay-summary" << Edits{{"AnnRte", "x"}, {"Trm", "x"}}
                                                          << "Trm";
        QTest::newRow("prepay-summary: prepayment") << "prepay-summary" << Edits{{"PreAmt", "200000"}} << "PreAmt";
        QTest::newRow("prepay-target: target year") << "prepay-target" << Edits{{"Targccyy", "2030"}} << "Targccyy";
    }

    void focusGoesToTheField()
    {
        QFETCH(QString, screen);
        QFETCH(Edits, edits);
        QFETCH(QString, field);
        open(screen);
        edit(edits);
        // Pressed from the keyboard: Space on the focused Calculate button.
        form->CalculateButton->setFocus();
        const std::vector<SeenBox> boxes = boxesDuring([&] { QTest::keyClick(form->CalculateButton, Qt::Key_Space); });
        QCOMPARE(boxes.size(), 1u);
        // The window manager gives the window back its focus once the box is gone.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        if (field.isEmpty()) {
            QCOMPARE(QApplication::focusWidget(), form->CalculateButton);
            return;
        }
        QLineEdit* target = form->field(field.toStdString());
        QCOMPARE(QApplication::focusWidget(), target);
        QVERIFY(!target->text().isEmpty());
        QCOMPARE(target->selectedText(), target->text());
        // Typing replaces the offending text.
        QTest::keyClicks(target, "1");
        QCOMPARE(target->text(), QStringLiteral("1"));
    }

    // What a screen reader is told: caption and value as the name, the value
    // as the text, the hint as a field's description. (The change events
    // need a real accessibility bus: the end-to-end run listens for them.)
    void screenReaderView()
    {
        open("selling");
        QLabel* net = form->label("net");
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(net);
        QCOMPARE(read->role(), QAccessible::StaticText);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Net from sale:"));
        QCOMPARE(calculate().size(), 0u);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Net from sale: $41,300.00"));
        QVERIFY(read->textInterface());
        QCOMPARE(read->textInterface()->text(0, read->textInterface()->characterCount()),
                 QStringLiteral("$41,300.00"));
        QVERIFY(read->state().readOnly);

        QAccessibleInterface* price = QAccessible::queryAccessibleInterface(form->field("esp"));
        QCOMPARE(price->text(QAccessible::Name), QStringLiteral("Estimated selling price"));
        QCOMPARE(price->text(QAccessible::Description),
                 QStringLiteral("Must be numeric and greater than 0. Do not include decimal point"));
    }

    // Every box stands centred on its window, as far as the screen allows,
    // and is wide enough for its title beside a title bar's buttons.
    void messageBoxesOnTheirWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<QString>("title");
        QTest::newRow("warning") << "CalculateButton" << Edits{{"esp", "0"}} << "Warning";
        QTest::newRow("information") << "HelpButton" << Edits{} << "Information";
        QTest::newRow("application error") << "CalculateButton" << Edits{{"rec", "1e4931"}} << "Quillmere 1.0";
    }

    void messageBoxesOnTheirWindow()
    {
        QFETCH(QString, button);
        QFETCH(Edits, edits);
        QFETCH(QString, title);
        open("selling");
        form->move(form->screen()->availableGeometry().topLeft() + QPoint(20, 10));
        edit(edits);
        auto* press = form->findChild<QPushButton*>(button);
        const std::vector<SeenBox> boxes = boxesDuring([&] { press->click(); });
        QCOMPARE(boxes.size(), 1u);
        const SeenBox& box = boxes[0];
        QCOMPARE(box.title, title);
        const QRect centred = qm::test::centredOn(*form, box);
        QVERIFY2((box.frame.topLeft() - centred.topLeft()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box at %1,%2, expected %3,%4")
                                .arg(box.frame.x()).arg(box.frame.y()).arg(centred.x()).arg(centred.y())));
        QFont bold = QApplication::font();
        bold.setBold(true);
        bold.setPixelSize(QFontInfo(QApplication::font()).pixelSize() * 5 / 4);
        QVERIFY2(box.frame.width() >= QFontMetrics(bold).horizontalAdvance(title) + 96,
                 qPrintable(QString::number(box.frame.width())));
    }

    // On a dense screen the logo is drawn from its shapes, not blown up from
    // the 16-colour bitmap.
    void logoOnDenseScreens()
    {
        open("selling");
        auto* image = form->findChild<qm::LogoImage*>("Image1");
        QVERIFY(image);
        const QImage drawn = image->grab().toImage();
        QCOMPARE(drawn.size(), QSize(111, 114) * image->devicePixelRatioF());
        QSet<QRgb> colours;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                colours.insert(drawn.pixel(x, y));
        if (image->devicePixelRatioF() > 1) {
            QVERIFY(image->drawsVector());
            QVERIFY2(colours.size() > 16, "anti-aliased edges drawn at the device's resolution");
        } else {
            QVERIFY(!image->drawsVector());
            QCOMPARE(drawn.convertToFormat(QImage::Format_RGB32),
                     qm::logo().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }
};

QTEST_MAIN(ScreenRulesWindowTest)
#include "screen_rules_window_test.moc"
