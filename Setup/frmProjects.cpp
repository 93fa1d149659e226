/*
 * Shows a project in a dialog, allows OK only while the entries make a valid project, then stores
 * the result. The constructor copies the project into the controls and keeps just its ID, so the
 * caller's object stays untouched until OK is pressed. Changes in the controls lead to
 * CheckEntries, which tries the values on a scratch TProject and so leaves the field rules to its
 * setters. After OK, RunProjectDialog has CopyTo put the values through the same setters on the
 * real project and then inserts or updates it.
 */
#include "Setup/frmProjects.h"

#include "Setup/SetupDlg.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

namespace {

const QString NoDate = QStringLiteral("None");

// A date of zero or below means no date and is shown as the word that DateOf reads back as 0.
QString DateText(TDateTime date) { return date <= 0 ? NoDate : DateToStr(date); }

// The reverse of DateText. Text that is no date also gives 0, so callers cannot tell a mistyped
// date from none.
TDateTime DateOf(const TEdit* edit)
{
    TDateTime date = 0;
    const QString text = edit->Text().trimmed();
    if (text.isEmpty() || text.compare(NoDate, Qt::CaseInsensitive) == 0 || !TryStrToDate(text, date))
        return 0;
    return date;
}

TPanel* ProjectPanel(QWidget* parent, const char* name, int height)
{
    auto* panel = new TPanel(parent, QString::fromLatin1(name));
    panel->SetAlign(alTop);
    panel->SetHeight(height);
    panel->SetBevelOuter(bvNone);
    return panel;
}

} // namespace

// Only the ID is kept from the project; the other values live in the controls from here on.
TfrmProjects::TfrmProjects(TComponent* owner, const TProject& project)
    : T_KeyDlgForm(owner, QStringLiteral("frmProjects")), FProjectID(project.ProjectID())
{
    SetClientWidth(430);
    btHelp->SetVisible(false);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(26);
    paData = ProjectPanel(this, "paData", 0);

    paName = ProjectPanel(paData, "paName", 32);
    (new TLabel(paName, QStringLiteral("lbProjectName"), QStringLiteral("Project Name ")))->SetBounds(10, 9, 120, 16);
    edProjectName = new TEdit(paName, QStringLiteral("edProjectName"));
    edProjectName->SetBounds(140, 5, 270, 21);
    edProjectName->SetMaxLength(50);

    // The edition decides which of two panels is seen: paCapital on the server edition, paCurrent
    // otherwise. The hidden panel's controls are still filled and read back, so CheckEntries and
    // CopyTo work the same in both.
    const bool server = EditionFlags.SqlServerEdition;
    paCapital = ProjectPanel(paData, "paCapital", 140);
    cbIsCapex = new TCheckBox(paCapital, QStringLiteral("cbIsCapex"), QStringLiteral("Is Capex Project? "));
    cbIsCapex->SetBounds(10, 6, 200, 18);
    (new TLabel(paCapital, QStringLiteral("lbCode"), QStringLiteral("Project Code")))->SetBounds(10, 34, 120, 16);
    edCode = new TEdit(paCapital, QStringLiteral("edCode"));
    edCode->SetBounds(140, 30, 80, 21);
    // Seven characters just hold the code offered below: day number 45000 gives "P045000".
    edCode->SetMaxLength(7);
    (new TLabel(paCapital, QStringLiteral("lbStartDate"), QStringLiteral("Project Start Date")))->SetBounds(10, 60, 120, 16);
    edStartDate = new TEdit(paCapital, QStringLiteral("edStartDate"));
    edStartDate->SetBounds(140, 56, 100, 21);
    btClearStart = new TButton(paCapital, QStringLiteral("btClearStart"), QStringLiteral("Clear"));
    btClearStart->SetBounds(250, 55, 60, 23);
    (new TLabel(paCapital, QStringLiteral("lbEndDate"), QStringLiteral("Project End Date")))->SetBounds(10, 86, 120, 16);
    edEndDate = new TEdit(paCapital, QStringLiteral("edEndDate"));
    edEndDate->SetBounds(140, 82, 100, 21);
    btClearEnd = new TButton(paCapital, QStringLiteral("btClearEnd"), QStringLiteral("Clear"));
    btClearEnd->SetBounds(250, 81, 60, 23);
    (new TLabel(paCapital, QStringLiteral("lbBusinessUnit"), QStringLiteral("Business Unit")))->SetBounds(10, 112, 120, 16);
    cbBusinessUnit = new TComboBox(paCapital, QStringLiteral("cbBusinessUnit"));
    cbBusinessUnit->SetStyle(csDropDownList);
    cbBusinessUnit->SetBounds(140, 108, 270, 21);
    paCapital->SetVisible(server);

    paCurrent = ProjectPanel(paData, "paCurrent", 28);
    cbIsCurrent = new TCheckBox(paCurrent, QStringLiteral("cbIsCurrent"), QStringLiteral("Include in current Pick Lists?"));
    cbIsCurrent->SetBounds(10, 5, 250, 18);
    paCurrent->SetVisible(!server);

    // Sums the visible panels with one pixel each: 33 + 141 = 174 on the server edition, 33 + 29 =
    // 62 otherwise. It must follow the SetVisible calls above.
    int height = 0;
    for (TPanel* p : {paName, paCapital, paCurrent})
        if (p->Visible())
            height += p->Height() + 1;
    paData->SetHeight(height);
    SetClientHeight(paTitle->Height() + height + 20 + paKeyButtons->Height());

    // The active business units, by name, each carrying its ID.
    {
        const auto units = OpenCBQuery(QStringLiteral("SELECT [ID], ChildName FROM ClientBudget WHERE IsActive = True ORDER BY ChildName"), false,
                                       ooReRaise);
        for (; !units->Eof(); units->Next())
            cbBusinessUnit->Items().AddObject(units->FieldByName(QStringLiteral("ChildName"))->AsString(),
                                              IntToObj(units->FieldByName(QStringLiteral("ID"))->AsInteger()));
    }

    edProjectName->SetText(project.ProjectName());
    cbIsCapex->SetChecked(project.IsCapex());
    edCode->SetText(project.Code());
    cbIsCurrent->SetChecked(project.IsCurrent());
    // A project without a code is offered one: "P" and today's day number.
    if (server && project.Code().isEmpty())
        edCode->SetText(QStringLiteral("P") + QStringLiteral("%1").arg(int(std::floor(Date())), 6, 10, QLatin1Char('0')));
    // A project without a start date begins today; floor drops the time of day, leaving a whole
    // day number.
    const TDateTime start = project.StartDate() <= 0 ? std::floor(Date()) : project.StartDate();
    SetStartDate(start);
    // An end before the start is shown as the start: with start 45010, an end of 45000 becomes
    // 45010. An end of 0 stays "None".
    SetEndDate(project.EndDate() <= 0 || project.EndDate() >= start ? project.EndDate() : start);
    // The list has to be filled by now. If none of its units has the project's ID, nothing is
    // selected here, and SelectedBusinessUnit gives 0 for an empty selection.
    for (int i = 0; i < cbBusinessUnit->Items().Count(); ++i)
        if (ObjToInt(cbBusinessUnit->Items().Objects(i)) == project.BusinessUnit())
            cbBusinessUnit->SetItemIndex(i);
    cbBusinessUnit->SetEnabled(cbIsCapex->Checked());

    // The handlers are attached after the controls are filled, so loading does not run
    // CheckEntries on half-set entries; the call at the end does it once.
    edProjectName->OnKeyPress = [this](TObject*, QChar& key) { CapitaliseTypedKey(edProjectName, key); };
    edProjectName->OnChange = [this](TObject*) { CheckEntries(); };
    edCode->OnChange = [this](TObject*) { CheckEntries(); };
    cbIsCapex->OnClick = [this](TObject*) {
        cbBusinessUnit->SetEnabled(cbIsCapex->Checked());
        CheckEntries();
    };
    cbBusinessUnit->OnChange = [this](TObject*) { CheckEntries(); };
    cbIsCurrent->OnClick = [this](TObject*) { CheckEntries(); };
    // Dates are examined on leaving the box, not at each key, as a half-typed date would read as
    // no date.
    edStartDate->OnExit = [this](TObject*) { StartDateExit(); };
    edEndDate->OnExit = [this](TObject*) { EndDateExit(); };
    btClearStart->OnClick = [this](TObject*) {
        // Clearing the start puts today in, while clearing the end leaves the project open-ended.
        SetStartDate(std::floor(Date()));
        CheckEntries();
    };
    btClearEnd->OnClick = [this](TObject*) {
        SetEndDate(0);
        CheckEntries();
    };
    CheckEntries();
    DoCreate();
}

TDateTime TfrmProjects::StartDate() const { return DateOf(edStartDate); }
TDateTime TfrmProjects::EndDate() const { return DateOf(edEndDate); }
void TfrmProjects::SetStartDate(TDateTime date) { edStartDate->SetText(DateText(date)); }
void TfrmProjects::SetEndDate(TDateTime date) { edEndDate->SetText(DateText(date)); }

int TfrmProjects::SelectedBusinessUnit() const
{
    const int i = cbBusinessUnit->ItemIndex();
    return i < 0 ? 0 : int(ObjToInt(cbBusinessUnit->Items().Objects(i)));
}

void TfrmProjects::CheckEntries()
{
    bool valid = true;
    TProject scratch;
    // The scratch project takes the ID of the one in the dialog, so CodeInUse is asked on that
    // project's behalf.
    scratch.SetProjectID(FProjectID);
    // A setter refuses a value by throwing EValidationError; the first refusal skips the remaining
    // setters and disables OK. Other exceptions are not caught here.
    try {
        scratch.SetProjectName(edProjectName->Text());
        scratch.SetIsCapex(cbIsCapex->Checked());
        scratch.SetCode(edCode->Text());
        scratch.SetIsCurrent(cbIsCurrent->Checked());
        scratch.SetStartDate(StartDate());
        scratch.SetEndDate(EndDate());
        scratch.SetBusinessUnit(SelectedBusinessUnit());
    } catch (const EValidationError&) {
        valid = false;
    }
    // These two tests concern the project as a whole and run only if each setter took its value.
    // With capex ticked and no unit chosen the unit is 0 and OK stays disabled; with capex
    // unticked, 0 is accepted.
    if (valid)
        valid = !scratch.CodeInUse() && (!scratch.IsCapex() || scratch.BusinessUnit() > 0);
    btOK->SetEnabled(valid);
}

void TfrmProjects::StartDateExit()
{
    // A start moved past the end drops the end: start 45010 with end 45000 leaves "None". The
    // first test spares a project that has no end.
    if (EndDate() > 0 && EndDate() < StartDate())
        SetEndDate(0);
    CheckEntries();
}

void TfrmProjects::EndDateExit()
{
    // An end date later than the start unticks the pick-list box. Without an end, EndDate is 0,
    // the start is not below it, and the tick stays.
    if (cbIsCurrent->Checked() && !(StartDate() >= EndDate()))
        cbIsCurrent->SetChecked(false);
    CheckEntries();
}

void TfrmProjects::CopyTo(TProject& project) const
{
    try {
        project.SetProjectName(edProjectName->Text());
        project.SetIsCapex(cbIsCapex->Checked());
        project.SetCode(edCode->Text());
        project.SetIsCurrent(cbIsCurrent->Checked());
        // The old period is let go first, so that a start moved past the old end is taken.
        project.SetEndDate(0);
        // Whole days are compared, so a time of day cannot make an end on the start day look
        // later. An end equal to the start is stored as none: 45000 and 45000 give 0, 45000 and
        // 45001 keep 45001.
        const TDateTime start = std::floor(StartDate()), end = std::floor(EndDate());
        project.SetStartDate(start);
        project.SetEndDate(end > start ? end : 0);
        project.SetBusinessUnit(SelectedBusinessUnit());
    } catch (const EValidationError&) {
    }
}

namespace {

bool RunProjectDialog(TProject& project, const QString& title, const QString& context, bool adding)
{
    // Declared outside the block so that the dialog outlives the busy cursor, which covers only
    // the building, where the units are queried, and is gone before ShowModal waits for the user.
    std::unique_ptr<TfrmProjects> dialog;
    {
        TCursorGuard busy;
        dialog = std::make_unique<TfrmProjects>(nullptr, project);
        dialog->SetCaption(title);
        dialog->paTitle->SetCaption(title);
    }
    if (dialog->ShowModal() != mrOk)
        return false;
    try {
        // The caller's object is changed before it is stored, so after a failed insert or update
        // the result is false while the project already holds the new values.
        dialog->CopyTo(project);
        adding ? project.Insert() : project.Update();
        return true;
    } catch (const EAbort&) {
        // A silent abort is passed to the caller; other standard exceptions are shown under the
        // context text and reported as not saved.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, context);
        return false;
    }
}

} // namespace

bool AddProject(TProject& project) { return RunProjectDialog(project, QStringLiteral("Add a Project"), QStringLiteral("Saving Project"), true); }

bool EditProject(TProject& project) { return RunProjectDialog(project, QStringLiteral("Edit a Project"), QStringLiteral("Modify Project"), false); }
