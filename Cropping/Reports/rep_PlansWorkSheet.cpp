/*
 * Shows the options dialog for printing one planned job and starts the report that fits what the
 * job holds. ShowPlansWorkSheetOptions builds the form, calls Prepare to load the saved options
 * and the job's note templates, then runs it modally. The click handlers write each change to the
 * user's configuration at once, so closing the dialog saves nothing further. btDoItClick reads the
 * controls afresh and picks the report from the record counts in the TavLocal database. Prepare
 * has to run before the form is shown, because it sets JobNo, JobDate and HasChemicals, on which
 * the handlers and the report choice depend.
 */
#include "Cropping/Reports/rep_PlansWorkSheet.h"

#include "Cropping/Reports/qrep_ChemSprayWorkSheet.h"
#include "Cropping/Reports/qrep_ChemSprayWorkSheetHort.h"
#include "Cropping/Reports/qrep_JobPlans.h"
#include "Cropping/Reports/qrep_PlannedEventWorkSheet.h"
#include "Shared/CropAreas/ActivityFilter.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobalsDisplay.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Params.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

// Table is put into the SQL as plain text, so it has to be a table name from the program itself.
int JobRecordCount(const QString& Table, int JobNo)
{
    return GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE JobNo = %2").arg(Table).arg(JobNo), 0, QStringLiteral("TavLocal"));
}

Trep_PlansWorkSheetForm::Trep_PlansWorkSheetForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("rep_PlansWorkSheetForm"))
{
    SetCaption(QStringLiteral("Report Options..."));
    SetClientWidth(420);
    SetClientHeight(226);
    btOK->SetVisible(false);
    btHelp->SetVisible(false);
    btCancel->SetCaption(QStringLiteral("&Close"));
    btCancel->SetModalResult(mrCancel);
    // The button gets no modal result, unlike btCancel, so a click runs the report without ending
    // ShowModal.
    btDoIt = new TButton(paKeyButtons, QStringLiteral("btDoIt"), QStringLiteral("&Generate Report"));
    btDoIt->SetBounds(0, 6, 120, 24);
    btDoIt->SetHint(QStringLiteral("Generate the selected report"));
    btDoIt->SetDefault(true);
    btDoIt->OnClick = [this](TObject*) { btDoItClick(); };

    cbxPagePerArea = new TCheckBox(this, QStringLiteral("cbxPagePerArea"), QStringLiteral("Single &Page per Area?"));
    cbxPagePerArea->SetBounds(12, 12, 396, 20);
    cbxHideCropNames = new TCheckBox(this, QStringLiteral("cbxHideCropNames"), QStringLiteral("&Hide Crop names? (Only display Paddock names)"));
    cbxHideCropNames->SetBounds(12, 38, 396, 20);
    cbxManagementGroups = new TCheckBox(this, QStringLiteral("cbxManagementGroups"), QStringLiteral("Display &Management Groups if available?"));
    cbxManagementGroups->SetBounds(12, 64, 396, 20);

    pnlTemplates = new TkxPanel(this, QStringLiteral("pnlTemplates"));
    pnlTemplates->SetBounds(4, 94, 412, 92);
    pnlTemplates->SetBevelOuter(bvNone);
    cbxUseTemplateNotes = new TCheckBox(pnlTemplates, QStringLiteral("cbxUseTemplateNotes"), QStringLiteral("Append Selected Notes Template"));
    cbxUseTemplateNotes->SetBounds(8, 6, 396, 20);
    lblTemplates = new TLabel(pnlTemplates, QStringLiteral("lblTemplates"), QStringLiteral("T&emplates :"));
    lblTemplates->SetBounds(26, 38, 80, 16);
    cbTemplates1 = new TComboBox(pnlTemplates, QStringLiteral("cbTemplates1"));
    cbTemplates1->SetStyle(csDropDownList);
    cbTemplates1->SetBounds(110, 34, 290, 21);
    lblTemplates->SetFocusControl(cbTemplates1);

    // AClientID stays open here and is bound in Prepare. For client 12 the query gives the
    // templates with ClientID 12 and also the shared ones, whose ClientID is 0 or null.
    qryTemplates = new TkxQuery(this);
    qryTemplates->SetName(QStringLiteral("qryTemplates"));
    qryTemplates->SetDatabaseName(QStringLiteral("TavLocal"));
    qryTemplates->SetSQLText(QStringLiteral("SELECT * FROM RecommendationNotesTemplates WHERE ((ClientID = 0) OR (ClientID IS NULL) OR (ClientID = :AClientID)) "
                                            "ORDER BY TemplateName"));

    // Handlers are attached once every control exists, since they reach into each other's
    // controls: cbxPagePerAreaClick, for example, changes cbxManagementGroups.
    cbxPagePerArea->OnClick = [this](TObject*) { cbxPagePerAreaClick(); };
    cbxHideCropNames->OnClick = [this](TObject*) { cbxHideCropNamesClick(); };
    cbxManagementGroups->OnClick = [this](TObject*) { cbxManagementGroupsClick(); };
    cbxUseTemplateNotes->OnClick = [this](TObject*) { cbxUseTemplateNotesClick(); };
    cbTemplates1->OnChange = [this](TObject*) { cbTemplates1Change(); };
    DoCreate();
    PlaceButtons();
}

void Trep_PlansWorkSheetForm::PlaceButtons()
{
    // A resize can arrive while the constructor is still setting the client size, before btDoIt
    // has been created.
    if (!btDoIt)
        return;
    btCancel->SetLeft(Width() - SizingFrameWidth - 91);
    // Placed from btCancel, so btCancel has to be moved first. With btCancel at 300 and a width of
    // 120, btDoIt starts at 173.
    btDoIt->SetLeft(btCancel->Left() - btDoIt->Width() - 7);
}

void Trep_PlansWorkSheetForm::resizeEvent(QResizeEvent* event)
{
    T_KeyDlgForm::resizeEvent(event);
    PlaceButtons();
}

void Trep_PlansWorkSheetForm::Prepare(int JobNo_, TDateTime JobDate_)
{
    JobNo = JobNo_;
    JobDate = JobDate_;
    cbxPagePerArea->SetChecked(GetConfigBoolean(clUser, QStringLiteral("RepChemWorkSheetPerArea"), false));
    cbxHideCropNames->SetChecked(GetConfigBoolean(clUser, QStringLiteral("RepChemWorkSheetHideCropNames"), false));
    HasChemicals = JobRecordCount(QStringLiteral("ChemRecs"), JobNo) > 0;
    // The panel's visibility is set before the template handlers run, as they return early when it
    // is hidden. isVisibleTo(this) already answers correctly before the form itself is on screen.
    pnlTemplates->SetVisible(HasChemicals);
    TemplateID = -999;
    if (HasChemicals) {
        // With OnChange detached, cbxUseTemplateNotesClick skips cbTemplates1Change. Otherwise the
        // still unselected combo would save -999 over the stored template ID before it is read
        // below.
        cbTemplates1->OnChange = nullptr;
        cbxUseTemplateNotes->SetChecked(GetConfigBoolean(clUser, QStringLiteral("RepEventWorkSheetAddTemplate"), false));
        cbxUseTemplateNotesClick();
        qryTemplates->Close();
        qryTemplates->ParamByName(QStringLiteral("AClientID"))->SetAsInteger(CurrentClientID());
        FillObject(cbTemplates1, qryTemplates, QStringLiteral("TemplateName"), QStringLiteral("TemplateID"));
        if (cbxUseTemplateNotes->Checked()) {
            // The stored ID counts only while the notes option is ticked, and only if a template
            // with that ID is still in the filled list.
            TemplateID = GetConfigInteger(clUser, QStringLiteral("RepEventWorkSheetTemplateID"), -999);
            if (TemplateID > 0) {
                const int at = FindID(cbTemplates1, TemplateID);
                if (at >= 0)
                    cbTemplates1->SetItemIndex(at);
            }
        }
        cbTemplates1->OnChange = [this](TObject*) { cbTemplates1Change(); };
        // Brings TemplateID and the stored setting in line with the entry now selected, so a
        // stored ID that could not be selected is replaced.
        cbTemplates1Change();
    }
    const bool groups = GetConfigBoolean(clUser, QStringLiteral("RepChemWorkSheetMgntGroups"), false);
    // A page per area and management groups exclude each other: with both saved as true, the
    // groups box comes up unticked.
    cbxManagementGroups->SetChecked(!cbxPagePerArea->Checked() && cbxManagementGroups->isVisibleTo(this) && cbxManagementGroups->Enabled() && groups);
}

void Trep_PlansWorkSheetForm::cbxPagePerAreaClick()
{
    SetConfigBoolean(clUser, QStringLiteral("RepChemWorkSheetPerArea"), cbxPagePerArea->Checked());
    cbxManagementGroups->SetEnabled(!cbxPagePerArea->Checked());
    // Ticking a page per area clears the groups option as well as disabling it. Unticking enables
    // the box again but does not bring the earlier tick back.
    if (!cbxManagementGroups->Enabled())
        cbxManagementGroups->SetChecked(false);
}

void Trep_PlansWorkSheetForm::cbxHideCropNamesClick()
{
    SetConfigBoolean(clUser, QStringLiteral("RepChemWorkSheetHideCropNames"), cbxHideCropNames->Checked());
}

void Trep_PlansWorkSheetForm::cbxManagementGroupsClick()
{
    SetConfigBoolean(clUser, QStringLiteral("RepChemWorkSheetMgntGroups"), cbxManagementGroups->Checked());
}

void Trep_PlansWorkSheetForm::cbxUseTemplateNotesClick()
{
    if (!pnlTemplates->isVisibleTo(this))
        return;
    SetConfigBoolean(clUser, QStringLiteral("RepEventWorkSheetAddTemplate"), cbxUseTemplateNotes->Checked());
    // Unticking drops the selection, so the call to cbTemplates1Change below stores -999 and the
    // earlier template is not remembered.
    if (!cbxUseTemplateNotes->Checked())
        cbTemplates1->SetItemIndex(-1);
    cbTemplates1->SetEnabled(cbxUseTemplateNotes->Checked());
    lblTemplates->SetEnabled(cbxUseTemplateNotes->Checked());
    if (cbTemplates1->OnChange)
        cbTemplates1Change();
}

void Trep_PlansWorkSheetForm::cbTemplates1Change()
{
    if (!pnlTemplates->isVisibleTo(this))
        return;
    const int at = cbTemplates1->ItemIndex();
    // The template ID travels as an integer in the entry's object slot. An entry carrying 15 gives
    // 15; no selection or an empty list gives -999, which stands for no template.
    TemplateID = at < 0 || cbTemplates1->Items().Count() == 0 ? -999 : int(ObjToInt(cbTemplates1->Items().Objects(at)));
    SetConfigInteger(clUser, QStringLiteral("RepEventWorkSheetTemplateID"), TemplateID);
}

void Trep_PlansWorkSheetForm::btDoItClick()
{
    // These counts are taken at each click, while HasChemicals dates from Prepare.
    const bool fertiliser = JobRecordCount(QStringLiteral("FertRecs"), JobNo) > 0;
    const bool sowing = JobRecordCount(QStringLiteral("CropRecs"), JobNo) > 0;
    int templateID = -999;
    if (pnlTemplates->isVisibleTo(this) && cbxUseTemplateNotes->Checked() && cbTemplates1->ItemIndex() >= 0)
        templateID = int(ObjToInt(cbTemplates1->Items().Objects(cbTemplates1->ItemIndex())));
    const bool perArea = cbxPagePerArea->Checked();
    const bool hideCrops = cbxHideCropNames->Checked();
    const bool groups = cbxManagementGroups->Checked();
    // Chemicals take precedence: a job with both chemical and fertiliser records gets the spraying
    // worksheet. The notes template goes to the spraying worksheets only.
    if (HasChemicals) {
        if (ProgramFlags.HorticultureFlag)
            ShowChemSprayWorkSheetHort(JobNo, perArea, hideCrops, groups, templateID);
        else
            ShowChemSprayWorkSheet(JobNo, perArea, hideCrops, groups, templateID);
    } else if (fertiliser || sowing) {
        ShowPlannedEventWorkSheet(JobNo, perArea, hideCrops, groups);
    } else {
        {
            PushBusyCursor();
            // The guard restores the cursor even if filling the table throws, and the inner block
            // ends before the report opens, so the busy cursor does not stay on over it.
            const auto pop = qScopeGuard([] { PopBusyCursor(); });
            // The rows are chosen by the job's date here; the job number is passed only to the
            // report call below. None of the dialog's options reach this report.
            FillPADiaryReportTable(QStringLiteral("%s.TheDate = ") + DateToSQLStr(false, JobDate), HiddenRecsIDs(), true, false, msPlan, true);
        }
        ShowPaddockPlansReport(DateToStr(JobDate), QString(), QString(), JobNo);
    }
}

void ShowPlansWorkSheetOptions(int JobNo, TDateTime JobDate)
{
    // The form has no owner, so the unique_ptr alone destroys it, on the early return as well as
    // after the dialog closes.
    auto form = std::make_unique<Trep_PlansWorkSheetForm>(nullptr);
    if (JobNo < 1)
        return;
    form->Prepare(JobNo, JobDate);
    form->ShowModal();
}
