// The main menu: five calculator descriptions and the buttons that open them.
#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <map>
#include <memory>
#include <string>

#include "frame/frame.h"
#include "frame/messages.h"

class QAction;
class QMenu;
class QPushButton;

namespace qm {

class TCalcForm;
class TPreSummForm;
class TPreTargForm;
class TQualifyForm;
class TRefForm;
class TSellingForm;
class TScheduleForm;
class TCompareForm;

class TMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    QPushButton* Qualifybutton;
    QPushButton* Presummbutton;
    QPushButton* PreTargbutton;
    QPushButton* Refbutton;
    QPushButton* Sellingbutton;
    QPushButton* ExitQMbutton;
    // Plans: New Plan (Ctrl+N), Open Plan (Ctrl+O), the recent plans.
    QPushButton* Plansbutton;
    QMenu* PlansMenu;
    QAction* NewPlanAction;
    QAction* OpenPlanAction;

    // Set only while that screen is open.
    TQualifyForm* QualifyForm = nullptr;
    TPreSummForm* PreSummForm = nullptr;
    TPreTargForm* PreTargForm = nullptr;
    TRefForm* RefForm = nullptr;
    TSellingForm* SellingForm = nullptr;
    TCompareForm* CompareWindow = nullptr;
    // The plan windows open now, in the order they were opened.
    QList<TScheduleForm*> planWindows() const;

    void QualifybuttonClick();
    void PresummbuttonClick();
    void PreTargbuttonClick();
    void RefbuttonClick();
    void SellingbuttonClick();
    void ExitQMbuttonClick();
    void NewPlanClick();
    void OpenPlanClick();
    // Opens the plan in `path` in a window of its own beside the menu, or
    // says in a box why the file is refused (the menu stays as it was). A
    // plan already open is brought to the front instead. A recent plan whose
    // file is gone is dropped from the list, with a note.
    void openPlan(const QString& path);
    // Two to four plan files side by side in the Compare window; a refused
    // file is reported in a box and nothing opens.
    void comparePlans(const QStringList& paths);

    // Creates a screen with `create`, shows it modal over the menu (the plan
    // windows stay usable beside it) and destroys it however
    // it closes; `reference` holds it meanwhile. A screen that cannot be made
    // is reported in the application error box and the menu goes on.
    // A screen opened again in the same run shows the texts its fields had
    // when it closed (its results empty); a new run starts from the defaults.
    template <class Form, class Factory>
    void openScreen(Form*& reference, Factory create);

protected:
    // Asks about every plan with unsaved changes (Save / Discard / Cancel
    // each); Cancel keeps the menu and every plan open.
    void closeEvent(QCloseEvent* event) override;

private:
    void applyColours();

    // The field texts each screen closed with, by screen id: kept for the run only.
    std::map<std::string, FieldTexts> keptTexts_;
    // The prepayment screen opened last in this run, whose loan New Plan starts from.
    const ScreenDef* loanScreen_ = nullptr;
    void showPlanWindow(std::unique_ptr<TScheduleForm> window);
    void fillPlansMenu();
    // Owned here: each is deleted when it closes, the rest with the menu.
    QList<QPointer<TScheduleForm>> planWindows_;

    template <class Form>
    void openScreen(Form*& reference)
    {
        openScreen(reference, [this] { return std::make_unique<Form>(this); });
    }
};

template <class Form, class Factory>
void TMainForm::openScreen(Form*& reference, Factory create)
{
    std::unique_ptr<Form> form;
    try {
        form = create();
    } catch (const std::exception& e) {
        showApplicationError(this, QString::fromUtf8(e.what()));
        return;
    }
    const std::string id = form->layout().screen.id;
    if (const auto kept = keptTexts_.find(id); kept != keptTexts_.end())
        form->setFieldTexts(kept->second);
    reference = form.get();
    form->setWindowModality(Qt::WindowModal);
    form->exec();
    reference = nullptr;
    keptTexts_[id] = form->fieldTexts();
}

}  // namespace qm
