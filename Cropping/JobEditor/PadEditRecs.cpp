/*
 * Edits a job that already exists. ShowPadEdit turns a diary row or a dataset's current record
 * into RowInfo, sets the shared WizardData and PABRState for editing, has the pages created and
 * loaded, and runs the form modally. Pages wait in PendingPages or stand ready in Pages; their
 * Slot numbers give the order Back and Next follow, and ShowPanel brings one at a time into
 * Container. A single dates panel travels with the shown page and borrows the operation chooser of
 * a machinery page. While WizardData.EditorRowsLoaded is false, the date handlers don't treat
 * values being loaded as edits. The destructor puts the shared state back, so the form has to be
 * gone before the calling screen is refreshed.
 */
#include "Cropping/JobEditor/PadEditRecs.h"

#include "Cropping/Entry/MachPanel.h"
#include "Cropping/Entry/PadWizard.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/JobNotes.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobalsLookups.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/RowSelection.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

// Set by the constructor and cleared by the destructor of the form it points to, so it is null
// while no editor exists.
TPadEditRecsForm* PadEditRecsForm = nullptr;

namespace {

// The help topic of a page's activity; 0 keeps the one shown.
int PadEditHelpContext(int ActivityID)
{
    // Activity 6 gives 9841. Activity 2 isn't in the table and gives 0, which the callers test
    // before they call SetHelpContext.
    static const std::map<int, int> topics{{1, 9931}, {3, 9831}, {6, 9841}, {7, 9851}, {8, 9861}, {9, 9911}, {10, 9881},
                                           {11, 9891}, {12, 9901}, {14, 9871}, {15, 9921}, {16, 9941}, {17, 9951}, {18, 9961}};
    const auto it = topics.find(ActivityID);
    return it == topics.end() ? 0 : it->second;
}

// Page events are optional, so an unset one is skipped. The sender handed over is the page's form,
// not the panel that carries the event.
void PadEditFire(const TNotifyEvent& event, TForm* form)
{
    if (event)
        event(form);
}

} // namespace

// --- the form -------------------------------------------------------------------------------------------

TPadEditRecsForm::TPadEditRecsForm(TComponent* owner)
    : T_KeyForm(owner, QStringLiteral("PadEditRecsForm"))
{
    SetCaption(QStringLiteral("Editing Existing Activity..."));
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Size = 8;
    SetFont(font);
    SetClientWidth(780);
    SetClientHeight(570);
    SetPosition(poOwnerFormCenter);
    SetKeyPreview(true);
    SetBorderIcons(biSystemMenu | biMaximize);

    Panel1 = new TkxPanel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(alBottom);
    Panel1->SetHeight(38);
    Panel1->SetBevelOuter(bvNone);
    Container = new TkxPanel(this, QStringLiteral("Container"));
    Container->SetAlign(alClient);
    Container->SetBevelOuter(bvNone);

    // The bottom row's buttons share a top of 6 and a height of 27, which leaves 5 below them in
    // the 38 high panel.
    auto place = [](TControl* c, int left, int width, TAnchors anchors) {
        c->SetBounds(left, 6, width, 27);
        c->SetAnchors(anchors);
    };
    btnHelp = new TButton(Panel1, QStringLiteral("btnHelp"), QStringLiteral("help"));
    place(btnHelp, 7, 40, akLeft | akBottom);
    btnHelp->SetHint(QStringLiteral("Help and Information..."));
    EditJobNotes = new TBitBtn(Panel1, QStringLiteral("EditJobNotes"), QStringLiteral("&Notes"));
    place(EditJobNotes, 52, 60, akLeft | akBottom);
    EditJobNotes->SetHint(QStringLiteral("Enter / Edit Job Notes"));
    ShowAreas = new TBitBtn(Panel1, QStringLiteral("ShowAreas"), QStringLiteral("&Areas..."));
    place(ShowAreas, 117, 80, akLeft | akBottom);
    ShowAreas->SetHint(QStringLiteral("Show areas for this job..."));
    cbApply = new TCheckBox(Panel1, QStringLiteral("cbApply"), QStringLiteral("Apply changes"));
    cbApply->SetBounds(203, 11, 150, 17);
    cbApply->SetAnchors(akLeft | akBottom);
    cbApply->SetChecked(true);
    cbApply->setStyleSheet(QStringLiteral("QCheckBox { background-color: red; color: white; }"));
    Label1 = new TLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("to all x Areas"));
    Label1->SetBounds(203, 30, 10, 4);
    Label1->SetVisible(false);
    // Back, Next, Save and Cancel keep to the right, each as wide as its caption and glyph need,
    // leaving the apply box room for "Apply changes to all 100 Areas" beside the Areas button.
    btnPrevious = new TBitBtn(Panel1, QStringLiteral("btnPrevious"), QStringLiteral("Back (F5)"));
    place(btnPrevious, 396, 90, akRight | akBottom);
    btnPrevious->SetHint(QStringLiteral("Move to previous screen..."));
    // Back and Next stay disabled until UpdateNavButtons finds a page before or after the current
    // slot.
    btnPrevious->SetEnabled(false);
    btnNext = new TBitBtn(Panel1, QStringLiteral("btnNext"), QStringLiteral("Next (F8)"));
    place(btnNext, 490, 90, akRight | akBottom);
    btnNext->SetHint(QStringLiteral("Move to next screen..."));
    btnNext->SetEnabled(false);
    Save = new TBitBtn(Panel1, QStringLiteral("Save"), QStringLiteral("Save (F10)"));
    place(Save, 590, 90, akRight | akBottom);
    Save->SetHint(QStringLiteral("Save changes to job"));
    Cancel = new TButton(Panel1, QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    place(Cancel, 684, 90, akRight | akBottom);
    Cancel->SetHint(QStringLiteral("Cancel editing of job"));

    // The dates panel: placed under the shown page's title.
    pnlDates = new TkxPanel(this, QStringLiteral("pnlDates"));
    pnlDates->SetBounds(0, 0, 632, 30);
    pnlDates->SetBevelOuter(bvNone);
    pnlDates->SetVisible(false);
    // The chooser's combo takes its width from what is left of this panel, so it is laid out again
    // whenever the panel's size changes.
    pnlDates->OnResize = [this](TObject*) { LayoutOperationChooser(); };
    lblSeasonEd = new TLabel(pnlDates, QStringLiteral("lblSeasonEd"), QStringLiteral("Season :"));
    lblSeasonEd->SetBounds(5, 8, 46, 16);
    lblSeasonEd2 = new TLabel(pnlDates, QStringLiteral("lblSeasonEd2"), QString());
    lblSeasonEd2->SetBounds(54, 6, 40, 18);
    TFont bold = lblSeasonEd2->Font();
    bold.Size = 10;
    bold.Style = {fsBold};
    lblSeasonEd2->SetFont(bold);
    lblJobDateEd = new TLabel(pnlDates, QStringLiteral("lblJobDateEd"), QStringLiteral("Job &Date :"));
    lblJobDateEd->SetBounds(100, 8, 60, 16);
    edJobDate = new TkxDBDateEdit(pnlDates, QStringLiteral("edJobDate"));
    edJobDate->SetBounds(163, 4, 100, 22);
    edJobDate->DateBeeponInvalidDate = true;
    // A budget's period dates: the combo's editing line is made when a budget shows it.
    edBudgetDates = new TComboBox(pnlDates, QStringLiteral("edBudgetDates"), csDropDownList);
    edBudgetDates->SetBounds(163, 4, 150, 22);
    edBudgetDates->SetVisible(false);
    lblWithinEd = new TLabel(pnlDates, QStringLiteral("lblWithinEd"), QStringLiteral("&within :"));
    lblWithinEd->SetBounds(273, 8, 44, 16);
    edRecDays = new TSpinEdit(pnlDates, QStringLiteral("edRecDays"));
    edRecDays->SetBounds(320, 4, 50, 22);
    edRecDays->setRange(0, 99);
    lbldaysEd = new TLabel(pnlDates, QStringLiteral("lbldaysEd"), QStringLiteral("days"));
    lbldaysEd->SetBounds(375, 8, 28, 16);
    cbxRecheck = new TCheckBox(pnlDates, QStringLiteral("cbxRecheck"), QStringLiteral("Set a re-check date"));
    cbxRecheck->SetBounds(410, 6, 130, 18);
    edRecheckDate = new TkxDBDateEdit(pnlDates, QStringLiteral("edRecheckDate"));
    edRecheckDate->SetBounds(545, 4, 100, 22);
    edRecheckDate->SetVisible(false);
    edRecheckDate->DateBeeponInvalidDate = true;
    // These four belong to recommendations; LayoutDatesPanel shows them when the job is one and
    // isn't being converted.
    for (TControl* c : QList<TControl*>{lblWithinEd, edRecDays, lbldaysEd, cbxRecheck})
        c->SetVisible(false);

    // Kept hidden as a store for the linked documents that go with Notes through LoadJobNotes,
    // ShowNotesEditor and SetNotesButtonGlyph. The form is its parent and frees it.
    LinkedDocuments = new QTextEdit(this);
    LinkedDocuments->setObjectName(QStringLiteral("LinkedDocuments"));
    LinkedDocuments->hide();

    kxGlobalForm1 = new TkxGlobalForm(this);
    kxGlobalForm1->SetFormOptions(TkxFormOptions{foUseGradientCaption, foUseShadows, foUseDBGridStyle, foUseStringGridStyle, foUseOutlineStyle,
                                                 foUseDialogStyle, foEnterToTab, foUsePanelShadows, foSaveFormDimensions, foLoadFormDimensions});

    // These handlers are attached after the starting values above, so that setting those, such as
    // the ticked apply box, doesn't run them.
    btnPrevious->OnClick = [this](TObject*) { btnPreviousClick(); };
    btnNext->OnClick = [this](TObject*) { btnNextClick(); };
    Save->OnClick = [this](TObject*) { SaveClick(); };
    Cancel->OnClick = [this](TObject*) { CancelClick(); };
    ShowAreas->OnClick = [this](TObject*) { ShowAreasClick(); };
    cbApply->OnClick = [this](TObject*) { cbApplyClick(); };
    EditJobNotes->OnClick = [this](TObject*) { EditJobNotesClick(); };
    btnHelp->OnClick = [this](TObject*) {
        Application->HelpContext(HelpContext());
    };
    edJobDate->OnChange = [this](TObject*) { edJobDateChange(); };
    edRecDays->OnChange = [this](TObject*) { edRecDaysChange(); };
    cbxRecheck->OnClick = [this](TObject*) { cbxRecheckClick(); };
    edBudgetDates->OnChange = [this](TObject*) { edBudgetDatesChange(); };
    OnKeyUp = [this](TObject*, Word& key, TShiftState) { FormKeyUp(key); };
    OnActivate = [this](TObject*) { FormActivate(); };
    // ShowPadEdit places the first page before the form is visible. ShowPanel fires that page's
    // OnEntry, and its OnActivate follows here once the form is shown.
    OnShow = [this](TObject*) {
        if (CurrentPage >= 0 && CurrentPage < int(Pages.size())) {
            PadEditFire(Pages[size_t(CurrentPage)].Panel->OnActivate, Pages[size_t(CurrentPage)].Form);
            if (const int topic = PadEditHelpContext(Pages[size_t(CurrentPage)].ActivityID))
                SetHelpContext(topic);
        }
    };
    OnResize = [this](TObject*) { FormResize(); };

    // What the form's creation does.
    RefreshMainPanelEnabled = false;
    // The form owns both lists below; the destructor frees the areas inside LoadedAreas before the
    // list itself.
    LoadedAreas = new TAreaList();
    Notes = new TStringList();
    WizardData.NewRecCount = 0;
    // A list already present is kept with its areas, but the destructor frees the shared list and
    // its items either way. Whoever fills it before opening the editor therefore hands it over.
    if (!WizardData.AreaList)
        WizardData.AreaList = new TAreaList();
    if (ProgramOptions.RowSelection) {
        WizardData.SelectedRowCount = 0;
        WizardData.SelectedPlantCount = 0;
    }
    PadEditRecsForm = this;
    // Lets other code ask the open editor about its activities. An activity counts as present
    // while its page is still pending. Both hooks capture this form, so they must not outlive it;
    // the destructor clears them.
    ActivityEditorHooks.HasActivity = [this](int activity) {
        return FindPanelForm(activity) != nullptr
               || std::any_of(PendingPages.begin(), PendingPages.end(), [activity](const TPanelForm& p) { return p.ActivityID == activity; });
    };
    ActivityEditorHooks.ActivityForm = [this](int activity) { return PageFormForActivity(activity); };
    // Comes last, so that the fields, handlers and hooks are in place when creation completes.
    DoCreate();
}

TPadEditRecsForm::~TPadEditRecsForm()
{
    // Switched back on here as well as after a normal close, so that an exception out of
    // ShowPadEdit can't leave refreshing disabled.
    RefreshMainPanelEnabled = true;
    // Back to an actual job with no conversion; otherwise the next activity opened would inherit
    // the mode of this one.
    PABRState.PABRMode = amActual;
    PABRState.PABRID = 0;
    PABRState.ConversionKind = 0;
    // The pages go first, while the notes and area lists freed below still exist.
    DestroyFormPanels();
    delete Notes;
    Notes = nullptr;
    if (LoadedAreas) {
        FreeAreaListItems(LoadedAreas);
        delete LoadedAreas;
        LoadedAreas = nullptr;
    }
    if (WizardData.AreaList) {
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
    }
    // An exception that leaves a destructor ends the program, so a failure in clearing the row
    // selection is dropped and the teardown goes on. The job ID is zeroed only after its work has
    // been cleared.
    try {
        if (ProgramOptions.RowSelection && WizardData.RowSelectionJobID > 0) {
            ClearRowSelectionWork(WizardData.RowSelectionJobID, true, true);
            WizardData.RowSelectionJobID = 0;
            WizardData.SelectedRowCount = 0;
            WizardData.SelectedPlantCount = 0;
            ClearAreaFilter(0, CurrentClientID(), false);
        }
    } catch (const std::exception&) {
    }
    delete RowInfo;
    RowInfo = nullptr;
    // CurrentArea points into WizardData.AreaList, whose items are freed above, so it is cleared
    // and not deleted.
    CurrentArea = nullptr;
    // If another editor has taken over the global pointer, the hooks are its own and must be left
    // alone.
    if (PadEditRecsForm == this) {
        PadEditRecsForm = nullptr;
        ActivityEditorHooks = TActivityEditorHooks();
    }
}

void TPadEditRecsForm::FormActivate()
{
    if (Activated)
        return;
    // From here on ShowPanel lays out the dates panel without loading values, so changing pages
    // keeps the dates the user has entered.
    Activated = true;
    btnHelp->SetCaption(QStringLiteral("?"));
    LayoutDatesPanel(false);
}

// Cancel takes its place from Save: with Save at 590 and 90 wide, Cancel goes to 687.
void TPadEditRecsForm::FormResize()
{
    Cancel->SetLeft(Save->Left() + Save->Width() + 7);
}

// F10, F8 and F5 do what their buttons do, and only while the button could be clicked. The key is
// zeroed even when the button is disabled, so it goes no further; other keys pass through
// unchanged.
void TPadEditRecsForm::FormKeyUp(Word& Key)
{
    if (Key == VK_F10) {
        if (Save->Enabled())
            SaveClick();
    } else if (Key == VK_F8) {
        if (btnNext->Enabled() && btnNext->Visible())
            btnNextClick();
    } else if (Key == VK_F5) {
        if (btnPrevious->Enabled() && btnPrevious->Visible())
            btnPreviousClick();
    } else {
        return;
    }
    Key = 0;
}

void TPadEditRecsForm::btnPreviousClick()
{
    if (!btnPrevious->Enabled())
        return;
    // Slots may have gaps, so the search goes down until one yields a page. With pages in slots 0
    // and 3, Back from 3 passes over 2 and 1 and shows slot 0.
    for (int slot = CurrentSlot() - 1; slot >= 0; --slot)
        if (const int index = PageIndexForSlot(slot); index >= 0) {
            ShowPanel(index);
            return;
        }
}

void TPadEditRecsForm::btnNextClick()
{
    if (!btnNext->Enabled())
        return;
    // The highest slot is taken over pending pages too; with the pages in Pages alone, the search
    // could end before one that is still to come. The search itself goes by slot, since an index
    // in Pages needn't follow the slot order.
    int last = -1;
    for (const std::vector<TPanelForm>* list : {&Pages, &PendingPages})
        for (const TPanelForm& p : *list)
            last = std::max(last, p.Slot);
    for (int slot = CurrentSlot() + 1; slot <= last; ++slot)
        if (const int index = PageIndexForSlot(slot); index >= 0) {
            ShowPanel(index);
            return;
        }
}

void TPadEditRecsForm::EditJobNotesClick()
{
    ShowNotesEditor(Notes, neClear | neTemplates | neWordWrap, LinkedDocuments);
    // The edit may have filled or emptied the notes, and the button's glyph reflects that.
    SetNotesButtonGlyph(EditJobNotes, nullptr, Notes, LinkedDocuments);
}

void TPadEditRecsForm::edJobDateChange()
{
    // A date put into the control during loading isn't copied back. Later the time of day is cut
    // off, since a TDateTime counts days with the time as a fraction: 45000.75 becomes 45000.
    if (WizardData.EditorRowsLoaded)
        WizardData.TheDate = std::floor(edJobDate->Value());
    Save->SetEnabled(true);
}

void TPadEditRecsForm::edRecDaysChange()
{
    // The re-check date follows a week after the last day allowed: job date 45000 within 5 days
    // gives 45012. This replaces a date chosen by hand, so it must not run while the stored one is
    // being loaded.
    if (WizardData.EditorRowsLoaded)
        edRecheckDate->SetValue(std::floor(WizardData.TheDate) + edRecDays->value() + 7);
}

void TPadEditRecsForm::cbxRecheckClick()
{
    // Read before the visibility changes. Only a date that was hidden gets the default of 14 days
    // after the job; one already showing keeps its value.
    const bool wasHidden = !edRecheckDate->Visible();
    edRecheckDate->SetVisible(cbxRecheck->Checked());
    if (cbxRecheck->Checked() && wasHidden)
        edRecheckDate->SetValue(std::floor(WizardData.TheDate) + 14);
    LayoutDatesPanel(false);
}

void TPadEditRecsForm::edBudgetDatesChange()
{
    // Each entry carries its day number in its object pointer. An entry whose object is null
    // leaves the job date as it was.
    if (WizardData.EditorRowsLoaded && edBudgetDates->ItemIndex() >= 0)
        WizardData.TheDate = edBudgetDates->Items().Objects(edBudgetDates->ItemIndex()) ? double(ObjToInt(edBudgetDates->Items().Objects(edBudgetDates->ItemIndex())))
                                                                                          : WizardData.TheDate;
}

// --- pages ----------------------------------------------------------------------------------------------

void TPadEditRecsForm::ShowPanel(int Index)
{
    // Runs on each way out, also for an index out of range or when opening the records throws. The
    // movement flags therefore hold only during the move, while the OnExit and OnEntry events run,
    // and the buttons end up matching CurrentPage.
    const auto done = qScopeGuard([this] {
        MovingForward = MovingBack = false;
        Saving = false;
        UpdateNavButtons();
    });
    if (Index < 0 || Index >= int(Pages.size()))
        return;
    MovingForward = Index > CurrentPage;
    MovingBack = Index < CurrentPage;
    if (CurrentPage >= 0 && CurrentPage < int(Pages.size())) {
        TPanelForm& old = Pages[size_t(CurrentPage)];
        // Before the form is visible nobody has worked on the page, so placing the first one fires
        // no OnExit.
        if (isVisible())
            PadEditFire(old.Panel->OnExit, old.Form);
        // The dates panel may sit inside the old page. It has to come out first, or it would be
        // hidden and disabled along with that page.
        if (pnlDates->ParentWidget() != this) {
            pnlDates->SetParent(this);
            pnlDates->SetVisible(false);
        }
        // The page shown again (its first showing, from its own form) stays enabled: disabling and
        // enabling it would send each of its controls two changes that leave it as it was.
        if (Index != CurrentPage) {
            old.Panel->SetVisible(false);
            old.Panel->SetEnabled(false);
        } else if (old.Panel->ParentWidget() != Container) {
            old.Panel->SetVisible(false);
        }
    }
    CurrentPage = Index;
    TPanelForm& page = Pages[size_t(Index)];
    RefreshActiveForm(false);
    // Refresh needs an open dataset, so the page's records are opened first. A failure to open is
    // passed on as an exception and ends the move.
    OpenDataset(page.NewRecs, ooReRaise);
    page.NewRecs->Refresh();
    WizardData.EditActivityID = page.ActivityID;
    if (const int topic = PadEditHelpContext(page.ActivityID))
        SetHelpContext(topic);
    page.Panel->SetEnabled(true);
    page.Panel->SetVisible(true);
    page.Panel->SetAlign(alClient);
    if (page.Panel->ParentWidget() != Container) {
        // The move keeps what the page's lists show.
        GetControlStates(page.Panel);
        page.Panel->SetParent(Container);
        SetControlStates();
    }
    page.Panel->SetBevelOuter(bvNone);
    page.Panel->SetBevelInner(bvNone);
    // Fired once the page is visible in Container, with its records open and EditActivityID set,
    // so the handler works on the page as the user will see it.
    PadEditFire(page.Panel->OnEntry, page.Form);
    // Values are loaded from the job until the form is first activated; after that the call only
    // rearranges the controls.
    LayoutDatesPanel(!Activated);
    pnlDates->SetVisible(true);
    // A row with a positive PABRID is titled with its PABRName, any other with its plan number
    // text; without RowInfo the title is empty.
    const QString title = RowInfo && RowInfo->PABRID > 0 ? RowInfo->PABRName : (RowInfo ? RowInfo->PlanNoText : QString());
    DecoratePageTitles(page.Form, pnlDates, page.ActivityID, title);
    // Under the page's title the panel has the page's width.
    LayoutOperationChooser();
    kxGlobalForm1->UpdateViaControl(page.Panel);
}

void TPadEditRecsForm::UpdateNavButtons()
{
    // Pending pages count as well, so Next is enabled for a page that hasn't been made yet. With
    // pages in slots 0 and 2 and one pending in 5, slot 2 enables both buttons, slot 0 only Next.
    const int slot = CurrentSlot();
    bool before = false, after = false;
    for (const std::vector<TPanelForm>* list : {&Pages, &PendingPages})
        for (const TPanelForm& p : *list) {
            before = before || p.Slot < slot;
            after = after || p.Slot > slot;
        }
    btnPrevious->SetEnabled(before);
    btnNext->SetEnabled(after);
}

// With a single page there is nowhere to go, so the two buttons are hidden and the Areas button
// may grow to at least 90 scaled units. The apply box and Label1 take their positions from it and
// have to move after it.
void TPadEditRecsForm::LayoutSinglePanel()
{
    if (PageCount() != 1)
        return;
    btnPrevious->SetVisible(false);
    btnNext->SetVisible(false);
    ShowAreas->SetWidth(std::max(ScaleX(this, 90), CaptionWidthNeeded(ShowAreas)));
    cbApply->SetLeft(ShowAreas->Left() + ShowAreas->Width() + ScaleX(this, 6));
    Label1->SetLeft(cbApply->Left() + ScaleX(this, 19));
}

// With LoadValues the controls are filled from WizardData and RowInfo; without it they are only
// shown, hidden and placed, and keep what was entered. The placing runs from left to right, each
// control starting where the one before it ends.
void TPadEditRecsForm::LayoutDatesPanel(bool LoadValues)
{
    const bool recommendation = PABRState.PABRMode == amRecommendation;
    const bool budget = PABRState.PABRMode == amBudget;
    const bool converting = PABRState.ConversionKind != 0;
    if (LoadValues) {
        edJobDate->SetValue(std::floor(WizardData.TheDate));
        lblSeasonEd2->SetCaption(WizardData.Year);
        if (recommendation && RowInfo) {
            if (cbxRecheck->Checked())
                edRecheckDate->SetValue(std::floor(RowInfo->RecheckDate));
            // The whole days from the job date to the due date: 45000 to 45005 shows 5, and 0
            // means due on the job date. The change handler would work out a new re-check date
            // from this, but EditorRowsLoaded is still false while the job loads, so the stored
            // date set above stays.
            edRecDays->setValue(int(std::floor(RowInfo->EndDate) - std::floor(WizardData.TheDate)));
        }
    }
    // Three cases follow. A budget being edited picks its date from a list of periods, a budget
    // being converted gets the free date field with the season before it, and anything else gets
    // the date field alone.
    lblSeasonEd2->SetVisible(false);
    edJobDate->SetVisible(true);
    edBudgetDates->SetVisible(false);
    if (budget && converting)
        lblSeasonEd2->SetVisible(true);
    if (budget && !converting) {
        edJobDate->SetVisible(false);
        edBudgetDates->SetStyle(csDropDown);
        edBudgetDates->SetVisible(true);
        if (LoadValues) {
            const QString condition = QStringLiteral("PABRID = ") + QString::number(PABRState.PABRID);
            const bool monthly = GetPABRFieldValue(QStringLiteral("BudgetType"), condition, 0).toInt() == 0;
            TDateTime start = 0, end = 0;
            // Has to come before the list is filled: it brings the job date to a budget period and
            // supplies the start and end that the entries are made from.
            WizardData.TheDate = GetBudgetPeriodDate(true, monthly, start, WizardData.TheDate, end);
            edBudgetDates->Clear();
            FillObjectWithBudgetDates(edBudgetDates, monthly, start, end);
            // An entry for the exact day is preferred. Failing that, FindComboIndexByValue picks
            // one and the job date moves to it, so that list and data agree. If that finds nothing
            // either, the index stays -1, nothing is selected and the date is kept.
            int index = -1;
            for (int i = 0; i < edBudgetDates->Items().Count(); ++i)
                if (double(ObjToInt(edBudgetDates->Items().Objects(i))) == std::floor(WizardData.TheDate))
                    index = i;
            if (index < 0) {
                index = FindComboIndexByValue(edBudgetDates, WizardData.TheDate);
                if (index >= 0)
                    WizardData.TheDate = double(ObjToInt(edBudgetDates->Items().Objects(index)));
            }
            edBudgetDates->SetItemIndex(index);
        }
    }
    lblSeasonEd->SetVisible(lblSeasonEd2->Visible());
    // With the season showing, and label widths of 46 and 40, its value starts at 56 and the date
    // label at 106. Without it the date label starts at 5.
    int x = 5;
    if (lblSeasonEd2->Visible()) {
        lblSeasonEd->SetLeft(x);
        lblSeasonEd2->SetLeft(lblSeasonEd->Left() + lblSeasonEd->Width() + 5);
        x = lblSeasonEd2->Left() + lblSeasonEd2->Width() + 10;
    }
    lblJobDateEd->SetLeft(x);
    TControl* dateControl = edJobDate->Visible() ? static_cast<TControl*>(edJobDate) : static_cast<TControl*>(edBudgetDates);
    dateControl->SetLeft(lblJobDateEd->Left() + lblJobDateEd->Width() + 5);
    const bool recheckRow = recommendation && !converting;
    for (TControl* c : QList<TControl*>{lblWithinEd, edRecDays, lbldaysEd, cbxRecheck})
        c->SetVisible(recheckRow);
    edRecheckDate->SetVisible(recheckRow && cbxRecheck->Checked());
    if (recheckRow) {
        lblWithinEd->SetLeft(dateControl->Left() + dateControl->Width() + 10);
        edRecDays->SetLeft(lblWithinEd->Left() + lblWithinEd->Width() + 5);
        lbldaysEd->SetLeft(edRecDays->Left() + edRecDays->Width() + 5);
        cbxRecheck->SetLeft(lbldaysEd->Left() + lbldaysEd->Width() + 10);
        edRecheckDate->SetLeft(cbxRecheck->Left() + cbxRecheck->Width() + 5);
    }
    // Comes last because the chooser goes to the right of the controls placed above.
    LayoutOperationChooser();
}

// Moves the operation label and combo of a machinery page into the dates panel, so that they stand
// in one row with the date. It is called on each resize and page change, so it has to give the
// same result when they are already there.
void TPadEditRecsForm::LayoutOperationChooser()
{
    const TPanelForm* page = CurrentPage >= 0 && CurrentPage < int(Pages.size()) ? &Pages[size_t(CurrentPage)] : nullptr;
    auto* machinery = page && page->RecsID == 10 ? dynamic_cast<TMachPanelForm*>(page->Form) : nullptr;
    if (!machinery) {
        if (page && page->RecsID == 21)
            return;
        // On other pages a borrowed label and combo stay in the panel but are hidden. They are
        // found by name and type together, so that no other child is touched.
        for (QObject* child : pnlDates->ClientWidget()->children())
            if ((child->objectName() == QLatin1String("cbOperation") && dynamic_cast<TComboBox*>(child))
                || (child->objectName() == QLatin1String("lblOp") && dynamic_cast<TLabel*>(child)))
                static_cast<QWidget*>(child)->setVisible(false);
        return;
    }
    if (!machinery->lblOp || !machinery->cbOperation)
        return;
    // The pair of another machinery page goes home first, otherwise the panel would hold two
    // choosers.
    if (FChooserPage && FChooserPage != machinery)
        ReturnOperationChooser();
    FChooserPage = machinery;
    if (machinery->pnlOperation)
        machinery->pnlOperation->SetVisible(false);
    TLabel* label = machinery->lblOp;
    TComboBox* combo = machinery->cbOperation;
    if (label->ParentWidget() != pnlDates->ClientWidget())
        label->SetParent(pnlDates);
    if (combo->ParentWidget() != pnlDates->ClientWidget())
        combo->SetParent(pnlDates);
    // Finds the right edge of the other controls in use. isVisibleTo asks whether a control would
    // show if the panel did, so the result also holds while the form is still hidden.
    int right = 0;
    for (QObject* child : pnlDates->ClientWidget()->children()) {
        auto* control = dynamic_cast<TControl*>(child);
        if (!control || control == label || control == combo || !control->Widget()->isVisibleTo(pnlDates))
            continue;
        right = std::max(right, control->Left() + control->Width());
    }
    label->SetLeft(right + 10);
    label->SetTop((pnlDates->ClientHeight() - label->Height()) / 2);
    label->SetVisible(true);
    combo->SetLeft(label->Left() + label->Width() + 5);
    combo->SetTop((pnlDates->ClientHeight() - combo->Height()) / 2);
    // Takes the rest of the panel within limits: with a panel 632 wide, a combo at 500 gets 127,
    // one at 300 gets 250 instead of 327, and one at 600 gets 40 instead of 27.
    combo->SetWidth(std::clamp(pnlDates->ClientWidth() - combo->Left() - 5, 40, 250));
    combo->SetVisible(true);
}

void TPadEditRecsForm::ReturnOperationChooser()
{
    // The pointer is cleared before anything moves, so a second call finds nothing to return. The
    // page's own operation panel, hidden while its controls were lent out, is shown again at the
    // end.
    TMachPanelForm* page = std::exchange(FChooserPage, nullptr);
    if (!page || !page->pnlOperation)
        return;
    for (TControl* c : {static_cast<TControl*>(page->lblOp), static_cast<TControl*>(page->cbOperation)})
        if (c && c->ParentWidget() != page->pnlOperation->ClientWidget())
            c->SetParent(page->pnlOperation);
    page->pnlOperation->SetVisible(true);
}

// Finds the area the job was opened from and copies its size, paddock and crop to WizardData. With
// no areas the form's fields are emptied and the edited values in WizardData stay as they were.
void TPadEditRecsForm::UpdateCurrentArea()
{
    CurrentArea = nullptr;
    CurrentAreaArea = 0;
    CurrentAreaCaption.clear();
    TAreaList* list = WizardData.AreaList;
    if (!list || list->Count() == 0)
        return;
    for (int i = 0; i < list->Count(); ++i) {
        TAreaInfo* a = list->Items(i);
        // Paddock and crop must both match, since the same paddock can be listed with another
        // crop. If none matches, or there is no RowInfo, the first area stands in.
        if (RowInfo && a->PdkID == RowInfo->PdkID && a->CropCode == RowInfo->CropCode) {
            CurrentArea = a;
            break;
        }
    }
    if (!CurrentArea)
        CurrentArea = list->Items(0);
    CurrentAreaArea = CurrentArea->WorkedArea;
    const QString crop = FormatAreaCropVariety(CurrentArea).trimmed();
    // Paddock "North" with crop "Wheat" reads "North / Wheat"; without a crop it is just "North".
    CurrentAreaCaption = crop.isEmpty() ? CurrentArea->Pdk : QStringLiteral("%1 / %2").arg(CurrentArea->Pdk, crop);
    WizardData.EditedRecordArea = CurrentAreaArea;
    WizardData.EditedPdkID = CurrentArea->PdkID;
    WizardData.EditedCropCode = CurrentArea->CropCode;
}

// --- the entry ------------------------------------------------------------------------------------------

namespace {

// The diary row of the current record of a record table's dataset.
TDiaryGridRowInfo* PadEditRowFromRecord(TDataSet* Record)
{
    // Held by a unique_ptr so that a failed read frees it; on success release() hands it to the
    // caller, who must delete it.
    auto row = std::make_unique<TDiaryGridRowInfo>();
    try {
        // For columns that not every record table has: FindField returns null for a missing one
        // and the row keeps its default. Columns read with FieldByName are required and raise an
        // error when absent.
        auto field = [Record](const char* name) { return Record->FindField(QString::fromLatin1(name)); };
        row->JobNo = Record->FieldByName("JobNo")->AsInteger();
        row->TheDate = Record->FieldByName("TheDate")->AsDateTime();
        if (TField* t = field("TheTime"))
            row->TheTime = t->AsDateTime();
        row->RecsID = GetRecsIDForTableName(Record->Name());
        if (row->RecsID == UnknownRecsID && !Record->FindField(QStringLiteral("JobNo")))
            throw Exception(QStringLiteral("no record kind"));
        row->Year = Record->FieldByName("Year")->AsString();
        row->PABRID = field("PABRID") ? field("PABRID")->AsInteger() : 0;
        // PABRID 0 gives mode 0, -1 gives 2 and -2 gives 4; for other values the mode is looked up
        // with GetPABRType.
        row->Mode = row->PABRID == 0 ? 0 : row->PABRID == -1 ? 2 : row->PABRID == -2 ? 4 : GetPABRType(row->PABRID);
        row->PdkID = Record->FieldByName("PdkID")->AsInteger();
        row->CropCode = Record->FieldByName("CropCode")->AsString();
        if (TField* f = field("StartOrRecheckedDate"))
            row->RecheckDate = f->AsDateTime();
        if (TField* f = field("EndDate"))
            row->EndDate = f->AsDateTime();
        if (row->Mode == amRecommendation)
            row->HasRecheckDate = GetPABRFieldValue(QStringLiteral("HasRecheckDate"), QStringLiteral("PABRID = ") + QString::number(row->PABRID), false)
                                      .toBool();
        if (TField* f = field("ValveID"))
            row->ValveID = f->AsInteger();
    } catch (const std::exception&) {
        // Whichever field failed, the caller gets the same message.
        throw Exception(QStringLiteral("ShowPadEdit() - Unable to edit activity - cannot extract record info"));
    }
    return row.release();
}

} // namespace

// Returns true only when the dialog closed with mrOk; cancelling, or pages that can't be created
// or prepared, gives false. A row without usable details, job number or season throws. Record
// takes precedence over RowInfo, which is copied because the form deletes the row it holds.
bool ShowPadEdit(TDiaryGridRowInfo* RowInfo, TDataSet* Record)
{
    PushBusyCursor();
    // Covers the ways out by exception; on the normal path the cursor is already reset before the
    // dialog opens.
    const auto popped = qScopeGuard([] { ResetBusyCursor(); });
    // The pages' grids, hidden while the form is built and the job loaded, make their views once.
    std::optional<TDBGridResetBatch> gridResets(std::in_place);
    auto form = std::make_unique<TPadEditRecsForm>(nullptr);
    form->RowInfo = Record ? PadEditRowFromRecord(Record) : CopyDiaryGridRowInfo(RowInfo);
    if (!form->RowInfo)
        throw Exception(QStringLiteral("ShowPadEdit() - Unable to edit activity - cannot extract record info"));
    TDiaryGridRowInfo* row = form->RowInfo;
    // Must be set before the dates panel is first laid out, which loads the stored re-check date
    // only when this box is ticked.
    form->cbxRecheck->SetChecked(row->HasRecheckDate);
    if (row->JobNo <= 0)
        throw Exception(QStringLiteral("Unable to edit activity.\n\nNo job number value found."));
    if (row->Year.trimmed().isEmpty())
        throw Exception(QStringLiteral("Unable to edit activity.\n\nNo Year/Season value found."));

    form->JobCondition = QStringLiteral(" WHERE (JobNo = ") + QString::number(row->JobNo) + QStringLiteral(") ");
    PABRState.PABRID = row->PABRID;
    PABRState.PABRMode = row->Mode;
    // ConversionKind isn't set here: a conversion has to be chosen before the call, and the form's
    // destructor clears it again.
    if (PABRState.ConversionKind != 0) {
        form->SetCaption(QStringLiteral("Convert Activity") + QStringLiteral("..."));
        form->Save->SetCaption(QStringLiteral("Convert"));
    }
    LoadJobNotes(row->JobNo, form->Notes, form->LinkedDocuments);
    SetNotesButtonGlyph(form->EditJobNotes, nullptr, form->Notes, form->LinkedDocuments);

    WizardData.EditingExisting = true;
    // Stays false until the pages are filled, so that loading doesn't pass for editing.
    WizardData.EditorRowsLoaded = false;
    WizardData.RecordByValves = false;
    WizardData.LinkAreasOffered = false;
    WizardData.ApplyChangesToAll = true;
    auto operation = std::make_unique<PadWizard::TOperation>();
    WizardData.Operation = operation.get();
    // Declared after operation, so it runs first when the function is left and clears the shared
    // pointer before the operation is freed.
    const auto reset = qScopeGuard([] {
        WizardData.EditingExisting = false;
        WizardData.EditorRowsLoaded = false;
        WizardData.RecordByValves = false;
        WizardData.ApplyChangesToAll = true;
        WizardData.Operation = nullptr;
    });

    int operationID = -1;
    bool saved = false;
    if (form->CreateFormPanels(operationID)) {
        operation->OperationID = operationID;
        operation->Name = GetOperationName(operationID);
        // The stamps before the pages read the job: their reads then stand for the records (TakeJobAsLoaded).
        form->JobStampsBeforeLoad = form->JobChangeStamps();
        if (form->PrepareFormsForEditing()) {
            // The job as the pages read it (the load completes a chemical job's spray row): a save finds
            // whether another desk saved it since.
            form->TakeJobAsLoaded(row->JobNo);
            form->UpdateCurrentArea();
            form->UpdateApplyCheckBox(true);
            form->LayoutSinglePanel();
            form->ShowPanel(form->CurrentPage);
            // Set after the first page is in place, so that filling its controls wasn't taken for
            // edits. The snapshot on the next line then includes what showing the page put in.
            WizardData.EditorRowsLoaded = true;
            form->LoadedState = form->EditedState();
            // Ends the batch before the dialog opens, so the grids have their views when the user
            // sees them.
            gridResets.reset();
            ResetBusyCursor();
            saved = form->ShowModal() == mrOk;
            // The records of the pages made have changed on disk, so their datasets are marked for
            // reading again. After a cancel there is nothing to reread.
            if (saved)
                for (const TPanelForm& p : form->Pages)
                    MarkDatasetStale(std::uint8_t(p.RecsID));
            RefreshMainPanelEnabled = true;
            CloseDiaryDatasets(CloseDiaryOption(cddo_PADEdit) | CloseDiaryOption(cddo_IgnorePADDatasets));
        }
    }
    // Has an effect only when the dialog was never reached; resetting an empty optional does
    // nothing.
    gridResets.reset();
    // Destroyed before the refresh, because the destructor puts PABRState back to actual jobs and
    // the calling screen should be read in that state.
    form.reset();
    RefreshActiveForm(true);
    return saved;
}
