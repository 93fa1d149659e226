#pragma once

// Driving the paddock activities diary and its wizard as a person does: a job's first wizard page, a
// diary row of a record kind clicked, and the saved-job editor opened on it with Edit.

#include "Cropping/Entry/AreaPanel.h"
#include "Cropping/Entry/PadView.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PadGlobalsGrids.h"
#include "Cropping/JobEditor/PadEditRecs.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/RoadDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <functional>

namespace DiaryDriving {

// The paddock activities diary opened from the main window's entry (F7), which the user must be able
// to reach.
inline TPadViewForm* OpenDiary(TScafoldForm* main)
{
    EXPECT_NE(dynamic_cast<TMenuItem*>(main->FindComponent(QStringLiteral("PaddockActivitiesDiary1"))), nullptr);
    RoadDriving::RunEntry(main, "PaddockActivitiesDiary1");
    return PadViewForm();
}

// The wizard's first page for a job: the operation chosen in its list, exactly its pages ticked, the
// date (none: the day the wizard offers), actual (or the mode of the radio button named); then Next.
inline void StartJob(TForm& wizard, const QString& operation, const QStringList& pages, TDateTime date = 0, const char* mode = "rbActual")
{
    auto* operations = FindControl<TListBox>(&wizard, QStringLiteral("lbOperations"));
    ASSERT_NE(operations, nullptr);
    const int at = operations->Items().IndexOf(operation);
    ASSERT_GE(at, 0) << "no operation " << operation.toStdString();
    operations->SetItemIndex(at);
    operations->Click();
    auto* list = FindControl<TCheckListBox>(&wizard, QStringLiteral("ActivitiesList"));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Checked(i) != pages.contains(list->Items()[i]))
            list->ToggleCheck(i);
    if (date > 0)
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(date);
    if (auto* button = FindControl<TRadioButton>(&wizard, QString::fromLatin1(mode)); button && button->isVisibleTo(&wizard))
        button->click();
    GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
}

// The area page: the paddocks North and South of the outline (bare or cropped) clicked; then Next.
inline void ChooseBothPaddocks(TForm& wizard, bool cropped)
{
    auto* areas = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
    ASSERT_NE(areas, nullptr) << "the area page follows the first page";
    TCustomMultiOutline* outline = cropped ? static_cast<TCustomMultiOutline*>(areas->moCroppedAreas) : areas->moUnCroppedAreas;
    for (const char* paddock : {"North", "South"})
        RoadDriving::MarkArea(outline, QString::fromLatin1(paddock));
    GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
}

// The diary's first row of a record kind, chosen as a person clicks it.
inline bool ChooseRow(TPadViewForm* view, int recsID)
{
    for (int r = 1; r < view->RecList->RowCount(); ++r)
        if (auto* info = dynamic_cast<TDiaryGridRowInfo*>(view->RecList->Objects(3, r)); info && info->RecsID == recsID) {
            view->RecList->SetRow(r);
            view->UpdateDiaryCommands();
            return true;
        }
    ADD_FAILURE() << "the diary lists no record of kind " << recsID;
    return false;
}

// The job of the diary's row of the kind opened with Edit; the step drives the editor and ends with
// the click that closes it.
inline void EditFromTheDiary(TPadViewForm* view, int recsID, const std::function<void(TPadEditRecsForm&)>& step)
{
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseRow(view, recsID));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&](TForm& form) { step(static_cast<TPadEditRecsForm&>(form)); });
    GridDriving::Click(view->EditRec);
    script.Verify();
}

// The diary's Add: the jobs the walk enters in the wizard (each ended by its Commit), then Cancel;
// the wizard's questions are answered Yes.
inline void PostJobs(TPadViewForm* view, const std::function<void(TForm&)>& walk)
{
    ASSERT_NE(view, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        walk(wizard);
        GridDriving::Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
    });
    script.ExpectMessage(QString()).Answer(mrYes).Always();
    GridDriving::Click(view->Add);
    script.Verify();
}

} // namespace DiaryDriving
