// Checks shared by the screen window tests.
#pragma once

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>
#include <vector>

#include "core/calculation.h"
#include "frame/frame.h"
#include "frame/startup.h"
#include "tests/gui/modal.h"

namespace qm::test {

inline void typeInto(TCalcForm& form, const char* field, const QString& text)
{
    QLineEdit* edit = form.field(field);
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
}

using Edits = QList<QPair<QString, QString>>;

// A screen window opened afresh for every test function, with US settings.
// A test class derives from QObject first, then from this, and has the slot
// `void init() { QVERIFY(open()); }`; the window of the last test closes with
// the test object.
template <class Form>
class ScreenFixture {
protected:
    std::unique_ptr<Form> form;

    bool open()
    {
        static const bool prepared = [] {
            prepareApplication(*qApp);
            setAppRegionalSettings(RegionalSettings::unitedStates());
            return true;
        }();
        (void)prepared;
        form.reset();
        form = std::make_unique<Form>();
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    // Calculate with no box expected; returns the boxes that came anyway.
    std::vector<SeenBox> calculate() { return boxesDuring([&] { form->CalculateButton->click(); }); }

    void type(const Edits& edits)
    {
        for (const auto& [field, text] : edits)
            typeInto(*form, field.toLatin1().constData(), text);
    }
};

// What tells the screen windows apart on the shared frame.
struct WindowFacts {
    const char* objectName;
    const char* title;
    const char* banner;  // the screen's name in the banner
    int width = 632;
    const char* bannerPanel = "Panel1";
    const char* barPanel = "bottompanel";
    const char* picturePanel = "Panel2";  // nullptr where the test does not place it
};

// A freshly opened screen: fixed size, the bands, every field with its
// default text and MaxLength (none: the edit's own), every result empty.
inline void checkWindowAndDefaults(const TCalcForm& form, const WindowFacts& facts)
{
    QCOMPARE(form.objectName(), QString::fromLatin1(facts.objectName));
    QCOMPARE(form.windowTitle(), QString::fromLatin1(facts.title));
    QCOMPARE(form.size(), QSize(facts.width, 413));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.findChild<QLabel*>("ScreenNameLabel")->text(), QString::fromLatin1(facts.banner));
    QCOMPARE(form.panel(facts.bannerPanel)->geometry(), QRect(0, 0, facts.width, 51));
    if (facts.picturePanel)
        QCOMPARE(form.panel(facts.picturePanel)->geometry(), QRect(503, 56, 124, 127));
    QCOMPARE(form.panel(facts.barPanel)->geometry(), QRect(0, 372, facts.width, 41));
    for (const FieldSpec& fieldSpec : form.layout().screen.fields) {
        const QLineEdit* edit = form.field(fieldSpec.name);
        QCOMPARE(edit->text(), QString::fromLatin1(fieldSpec.defaultText));
        QCOMPARE(edit->maxLength(), fieldSpec.maxLength > 0 ? fieldSpec.maxLength : QLineEdit().maxLength());
        QVERIFY2(edit->isEnabled(), fieldSpec.name);
    }
    for (const char* result : form.layout().screen.resultLabels)
        QVERIFY2(form.label(result)->text().isEmpty(), result);
}

// What the window's calculation gives for the texts in its fields, US settings.
inline Outcome calculationFor(const TCalcForm& form)
{
    return form.layout().screen.calculate(form.fieldTexts(), RegionalSettings::unitedStates());
}

// Label texts after applying `outcome`'s writes in order to `before`.
inline QHash<QString, QString> afterWrites(QHash<QString, QString> before, const Outcome& outcome)
{
    for (const Write& w : outcome.writes)
        before[QString::fromStdString(w.label)] = QString::fromStdString(w.text);
    return before;
}

inline QHash<QString, QString> resultTexts(const TCalcForm& form)
{
    QHash<QString, QString> texts;
    for (const char* name : form.layout().screen.resultLabels)
        texts[QString::fromLatin1(name)] = form.label(name)->text();
    return texts;
}

// Where a widget stands in the client area.
inline QRect inClient(const QWidget* w, const QWidget* form) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); }

// Labels and fields of the body that overlap one another, cross a band or
// the picture panel, or stick out of the window or their panel.
inline QStringList overlaps(const TCalcForm& form)
{
    const ScreenLayout& layout = form.layout();
    QList<QWidget*> body;
    for (const FieldDecl& f : layout.fields)
        body << form.field(f.name);
    for (const LabelDecl& l : layout.labels)
        if (!form.label(l.name)->text().isEmpty())
            body << form.label(l.name);
    const QRect client(0, 0, layout.clientWidth, layout.clientHeight);
    const QRect banner = inClient(form.panel(layout.bands.banner), &form);
    const QRect picture = inClient(form.panel(layout.bands.picture), &form);
    const QRect bar = inClient(form.panel(layout.bands.buttonBar), &form);
    QStringList found;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QRect a = inClient(body[i], &form);
        const QString name = body[i]->objectName();
        if (!client.contains(a) || !QRect(QPoint(0, 0), body[i]->parentWidget()->size()).contains(body[i]->geometry()))
            found << name + " sticks out";
        if (a.intersects(banner) || a.intersects(picture) || a.intersects(bar))
            found << name + " crosses a band";
        for (qsizetype j = i + 1; j < body.size(); ++j)
            if (a.intersects(inClient(body[j], &form)))
                found << name + "/" + body[j]->objectName();
    }
    return found;
}

// The objects focus visits with Tab, starting after the current one.
inline QStringList tabSequence(int steps)
{
    QStringList visited;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    return visited;
}

}  // namespace qm::test
