// The pages of the machinery and resources lists beside the machines and manual tasks: staff and
// contractors, projects, other cost and income items, payment types and base payments.

#include "Setup/Lists2Form.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/CropAreas/PABR.h"
#include "Setup/Project.h"
#include "Setup/frmBackDater.h"
#include "Setup/frmLabourMaint.h"
#include "Setup/frmProjects.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

const QString OtherCostWord = QStringLiteral("Other Cost and Income Item");
const QString IncomeCaption = QStringLiteral("Is this Item an &Income Type?");

// The name is another item's already.
void RefuseTakenName(const QString& caption, const QString& name)
{
    ShowInfoMessage(caption, QStringLiteral("Please Note"),
                    QStringLiteral("%1 \"%2\" already exists\n\nPlease specify another %1 before proceeding.").arg(OtherCostWord, name));
}

// A detail row: its label and the bound control placed beside it.
template <class T>
T* Bound(TLists2Form::TListPage& p, QWidget* parent, const QString& name, const QString& caption, const char* field, int& top, int width = 120)
{
    if (!caption.isEmpty()) {
        auto* l = new TLabel(parent, QStringLiteral("lb") + name, caption);
        l->SetBounds(8, top + 3, 178, 18);
    }
    auto* c = new T(parent, (std::is_same_v<T, TDBText> ? QStringLiteral("tx") : QStringLiteral("ed")) + name);
    c->SetDataSource(p.Source);
    c->SetDataField(QLatin1String(field));
    c->SetBounds(190, top, width, 21);
    top += 25;
    return c;
}

TDBCheckBox* BoundCheck(TLists2Form::TListPage& p, QWidget* parent, const QString& name, const QString& caption, const char* field, int& top)
{
    auto* c = new TDBCheckBox(parent, QStringLiteral("cb") + name, caption);
    c->SetDataSource(p.Source);
    c->SetDataField(QLatin1String(field));
    c->SetValueChecked(QStringLiteral("True"));
    c->SetBounds(8, top, 360, 20);
    top += 25;
    return c;
}

} // namespace

// --- Building the pages ----------------------------------------------------------------------------

void TLists2Form::BuildStaffPage()
{
    TListPage& p = NewListPage(lpStaff, QStringLiteral("molStaff"));
    molStaff = p.Outline;
    tblStaff = new TkxQuery(this);
    tblStaff->SetName(QStringLiteral("tblStaff"));
    tblStaff->SetDatabaseName(TavLocalDBName);
    tblStaff->SetRequestLive(true);
    tblStaff->SetFilterByID(true);
    tblStaff->SQL().SetText(QStringLiteral("SELECT * FROM LabrList ORDER BY LabrName"));
    p.Data = tblStaff;
    p.Source->SetDataSet(tblStaff);
    AttachDataEvents(tblStaff, lpStaff);
    p.Delete = AddToolsItem(p.ToolsMenu, QStringLiteral("miDeleteStaff"), QStringLiteral("&Delete Staff/Contractor"), [this] { DeleteClick(lpStaff); });
    p.Edit = AddToolsItem(p.ToolsMenu, QStringLiteral("miEditStaff"), QStringLiteral("&Edit Staff/Contractor..."), [this] { EditClick(lpStaff); });
    p.Backdate = AddToolsItem(p.ToolsMenu, QStringLiteral("miBackdateStaff"), QStringLiteral("&Backdate Costs..."), [] { ShowBackDater(6, -1); });
    int top = 40;
    Bound<TDBEdit>(p, p.Controls, QStringLiteral("HourlyRate"), QStringLiteral("Hourly &Rate"), "HourlyRate", top, 90);
    BoundCheck(p, p.Controls, QStringLiteral("Staff"), QStringLiteral("&Staff"), "Staff", top);
    Bound<TDBEdit>(p, p.Controls, QStringLiteral("StaffACCode"), QStringLiteral("Account Code"), "ACCode", top);
    Bound<TDBEdit>(p, p.Controls, QStringLiteral("EmployeeID"), QStringLiteral("Employee ID"), "EmployeeID", top, 160);
    cbChemicalUseCertified = BoundCheck(p, p.Controls, QStringLiteral("ChemicalUseCertified"), QStringLiteral("Certified to &Use Chemicals"),
                                        "ChemicalUseCertified", top);
    Bound<TDBEdit>(p, p.Controls, QStringLiteral("CertificationExpiryDate"), QStringLiteral("Certification &Expiry Date"), "CertificationExpiryDate",
                   top, 100);
    Bound<TDBText>(p, p.Controls, QStringLiteral("StaffTheDate"), QStringLiteral("Last Updated"), "TheDate", top, 160);
    BoundCheck(p, p.Controls, QStringLiteral("StaffIsCurrent"), QStringLiteral("&Include in current data entry picklist?"), "IsCurrent", top);
}

void TLists2Form::BuildProjectsPage()
{
    TListPage& p = NewListPage(lpProjects, QStringLiteral("molProjects"));
    molProjects = p.Outline;
    tblProjects = new TkxTable(this);
    tblProjects->SetName(QStringLiteral("tblProjects"));
    tblProjects->SetDatabaseName(TavLocalDBName);
    tblProjects->SetTableName(QStringLiteral("Projects"));
    tblProjects->SetIndexName(QStringLiteral("ix1_Projects"));
    tblProjects->SetFilterByID(true);
    p.Data = tblProjects;
    p.Source->SetDataSet(tblProjects);
    AttachDataEvents(tblProjects, lpProjects);
    p.Delete = AddToolsItem(p.ToolsMenu, QStringLiteral("miDeleteProject"), QStringLiteral("&Delete Project"), [this] { DeleteClick(lpProjects); });
    p.Edit = AddToolsItem(p.ToolsMenu, QStringLiteral("miEditProject"), QStringLiteral("&Edit Project"), [this] { EditClick(lpProjects); });
    int top = 40;
    paCapital = new TPanel(p.Controls, QStringLiteral("paCapital"));
    paCapital->SetBevelOuter(bvNone);
    paCapital->SetBounds(0, top, 520, 5 * 25);
    {
        int inner = 0;
        auto* capex = BoundCheck(p, paCapital, QStringLiteral("IsCapex"), QStringLiteral("Is Capex Project? "), "IsCapex", inner);
        capex->SetReadOnly(true);
        Bound<TDBText>(p, paCapital, QStringLiteral("Code"), QStringLiteral("Project Code"), "Code", inner, 160);
        Bound<TDBText>(p, paCapital, QStringLiteral("StartDate"), QStringLiteral("Project Start Date"), "StartDate", inner, 160);
        Bound<TDBText>(p, paCapital, QStringLiteral("EndDate"), QStringLiteral("Project End Date"), "EndDate", inner, 160);
        auto* unit = new TLabel(paCapital, QStringLiteral("lbBusinessUnit"), QStringLiteral("Business Unit"));
        unit->SetBounds(8, inner + 3, 178, 18);
        txBusinessUnit = new TLabel(paCapital, QStringLiteral("txBusinessUnit"));
        txBusinessUnit->SetBounds(190, inner + 3, 320, 18);
    }
    paProjectUpdated = new TPanel(p.Controls, QStringLiteral("paProjectUpdated"));
    paProjectUpdated->SetBevelOuter(bvNone);
    paProjectUpdated->SetBounds(0, top + 5 * 25, 520, 25);
    {
        int inner = 0;
        Bound<TDBText>(p, paProjectUpdated, QStringLiteral("ProjectTheDate"), QStringLiteral("Last Updated"), "TheDate", inner, 160);
    }
    top += 6 * 25;
    BoundCheck(p, p.Controls, QStringLiteral("ProjectIsCurrent"), QStringLiteral("&Include in current data entry picklist?"), "IsCurrent", top);
}

void TLists2Form::BuildOtherCostsPage()
{
    TListPage& p = NewListPage(lpOtherCosts, QStringLiteral("molOtherCosts"));
    molOtherCosts = p.Outline;
    p.Notes->SetVisible(false);
    tblOtherCosts = new TkxTable(this);
    tblOtherCosts->SetName(QStringLiteral("tblOtherCosts"));
    tblOtherCosts->SetDatabaseName(TavLocalDBName);
    tblOtherCosts->SetTableName(QStringLiteral("OtherCostItems"));
    tblOtherCosts->SetIndexName(QStringLiteral("ix1_OtherCostItems"));
    tblOtherCosts->SetFilterByID(true);
    p.Data = tblOtherCosts;
    p.Source->SetDataSet(tblOtherCosts);
    AttachDataEvents(tblOtherCosts, lpOtherCosts);
    p.Delete = AddToolsItem(p.ToolsMenu, QStringLiteral("miDeleteOtherCost"), QStringLiteral("&Delete Cost/Income Item"),
                           [this] { DeleteClick(lpOtherCosts); });
    p.Edit = AddToolsItem(p.ToolsMenu, QStringLiteral("miEditOtherCost"), QStringLiteral("&Edit Cost/Income Item"),
                         [this] { EditClick(lpOtherCosts); });
    int top = 40;
    BoundCheck(p, p.Controls, QStringLiteral("OtherCostType"), IncomeCaption, "OtherCostType", top);
    Bound<TDBEdit>(p, p.Controls, QStringLiteral("DefaultAmount"), QStringLiteral("&Default Amount"), "DefaultAmount", top, 90);
}

void TLists2Form::BuildPaymentPage(int page)
{
    const bool base = page == lpBasePayments;
    TListPage& p = NewListPage(page, base ? QStringLiteral("molBasePayments") : QStringLiteral("molPaymentTypes"));
    (base ? molBasePayments : molPaymentTypes) = p.Outline;
    p.Notes->SetVisible(false);
    p.Browse->SetVisible(false);
    auto* query = new TkxQuery(this);
    query->SetName(base ? QStringLiteral("qryBasePayments") : QStringLiteral("qryPaymentTypes"));
    query->SetDatabaseName(TavLocalDBName);
    query->SetRequestLive(true);
    query->SQL().SetText(base ? QStringLiteral("SELECT * FROM CropBasePaymentTypes\nORDER BY BasePaymentType")
                              : QStringLiteral("SELECT * FROM PaymentTypes\nORDER BY PaymentType"));
    (base ? qryBasePayments : qryPaymentTypes) = query;
    p.Data = query;
    p.Source->SetDataSet(query);
    AttachDataEvents(query, page);
    // These pages show their fields only: their list, buttons and menu have no work.
    p.Delete = AddToolsItem(p.ToolsMenu, base ? QStringLiteral("miDeleteBasePayment") : QStringLiteral("miDeletePaymentType"),
                           QStringLiteral("&Delete Payment Type"), [] {});
    p.Edit = AddToolsItem(p.ToolsMenu, base ? QStringLiteral("miEditBasePayment") : QStringLiteral("miEditPaymentType"),
                         QStringLiteral("&Edit Payment Type"), [] {});
    p.Add->OnClick = nullptr;
    p.Notes->OnClick = nullptr;
    p.Browse->OnClick = nullptr;
    p.Outline->OnChange = nullptr;
    p.Outline->OnClick = nullptr;
    p.Outline->OnDblClick = nullptr;
    const QString suffix = base ? QStringLiteral("Base") : QStringLiteral("Payment");
    int top = 40;
    Bound<TDBText>(p, p.Controls, QStringLiteral("TheDate") + suffix, QStringLiteral("Last Updated"), "TheDate", top, 160);
    BoundCheck(p, p.Controls, QStringLiteral("IsCurrent") + suffix, QStringLiteral("&Include in current data entry picklist?"), "IsCurrent", top);
}

// --- Lists -----------------------------------------------------------------------------------------

void TLists2Form::LoadTablePage(int page, const QString& selectName)
{
    TListPage& p = Pages[page];
    const char* field = page == lpProjects ? "ProjectName" : page == lpOtherCosts ? "OtherCostName" : "LabrName";
    {
        QScopedValueRollback<bool> loading(FLoading, true);
        p.Source->SetEnabled(false);
        const auto restore = qScopeGuard([&] { p.Source->SetEnabled(true); });
        p.Data->Close();
        p.Data->Open();
        FillOutlineFromTable(p.Outline, p.Data, QLatin1String(field));
        if (!selectName.isEmpty())
            if (const int found = p.Outline->GetTextItem(selectName); found > 0)
                p.Outline->SetSelectedItem(found);
        const bool any = p.Outline->GetItemCount() > 0;
        if (any)
            p.Data->First();
        SetPageEnabled(page, any);
    }
    ItemSelected(page);
}

namespace {

QString SelectedText(TMultiOutline* outline)
{
    const int index = outline->GetSelectedItem();
    return index > 0 ? outline->Get(index)->Text() : QString();
}

} // namespace

// The business unit a capital project belongs to, by name; blank for other projects and without the
// capital-projects feature.
void TLists2Form::ShowProjectBusinessUnit()
{
    QString name;
    if (ProgramOptions.CapitalProjectsInUse && tblProjects->Active() && !tblProjects->IsEmpty() && tblProjects->FieldByName("IsCapex")->AsBoolean())
        name = BusinessUnitName(ProjectBusinessUnit(tblProjects->FieldByName("ProjectID")->AsInteger()));
    txBusinessUnit->SetCaption(name);
}

// --- Staff and contractors -------------------------------------------------------------------------

void TLists2Form::AddStaffClick()
{
    const QString keep = SelectedText(molStaff);
    if (AddStaff(tblStaff)) {
        LoadTablePage(lpStaff, tblStaff->FieldByName("LabrName")->AsString());
        TrySetFocus(molStaff);
    } else {
        LoadTablePage(lpStaff, keep);
    }
}

void TLists2Form::EditStaffClick()
{
    if (molStaff->GetSelectedItem() <= 0 || !tblStaff->Active() || !tblStaff->CanModify())
        return;
    if (tblStaff->IsEmpty() || tblStaff->FieldByName("LabrID")->IsNull()) {
        PleaseSelect(lpStaff, QStringLiteral("Staff/Contractor"));
        return;
    }
    const QString before = tblStaff->FieldByName("LabrName")->AsString();
    if (EditStaff(tblStaff) && tblStaff->FieldByName("LabrName")->AsString() != before)
        LoadTablePage(lpStaff, tblStaff->FieldByName("LabrName")->AsString());
}

void TLists2Form::DeleteStaffClick()
{
    if (!tblStaff->Active() || tblStaff->IsEmpty())
        return;
    if (DelStaff(tblStaff))
        LoadTablePage(lpStaff, QString());
}

// --- Projects --------------------------------------------------------------------------------------

void TLists2Form::AddProjectClick()
{
    TProject project;
    if (!AddProject(project))
        return;
    LoadTablePage(lpProjects, project.ProjectName());
    TrySetFocus(molProjects);
}

void TLists2Form::EditProjectClick()
{
    if (molProjects->GetSelectedItem() <= 0 || !tblProjects->Active() || !tblProjects->CanModify())
        return;
    if (tblProjects->IsEmpty() || tblProjects->FieldByName("ProjectID")->IsNull()) {
        PleaseSelect(lpProjects, QStringLiteral("Project"));
        return;
    }
    auto value = [this](const char* field) { return tblProjects->FieldByName(QLatin1String(field)); };
    try {
        TProject project(value("ProjectID")->AsInteger(), value("ProjectName")->AsString(), value("Code")->AsString(), value("IsCapex")->AsBoolean(),
                         value("IsCurrent")->AsBoolean(), value("TheDate")->AsDateTime(), value("StartDate")->AsDateTime(),
                         value("EndDate")->AsDateTime(), value("Notes")->AsString(), value("LinkedDocuments")->AsString(),
                         ProgramOptions.CapitalProjectsInUse ? ProjectBusinessUnit(value("ProjectID")->AsInteger()) : 0);
        if (EditProject(project))
            LoadTablePage(lpProjects, project.ProjectName());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowDatasetError(e, tblProjects, QStringLiteral("Edit Project"));
    }
}

void TLists2Form::DeleteProjectClick()
{
    if (!tblProjects->Active() || tblProjects->IsEmpty() || tblProjects->FieldByName("ProjectName")->AsString().isEmpty()) {
        PleaseSelect(lpProjects, QStringLiteral("Project"));
        return;
    }
    const int id = tblProjects->FieldByName("ProjectID")->AsInteger();
    const QString name = tblProjects->FieldByName("ProjectName")->AsString();
    // A project takes its job links and every other row that carries its key: the user is asked first,
    // as for every other item of the form.
    if (!DeleteWithAssociatedData(tblProjects, QStringLiteral("Remove a %1").arg(QStringLiteral("Project")), QStringLiteral("Project"), name,
                                  QStringLiteral("ProjectID"), QString::number(id), false, true))
        return;
    try {
        ExecuteSQL(QStringLiteral("DELETE FROM Projects WHERE ProjectID = :ProjectID"), {{"ProjectID", id}});
        ExecuteSQL(QStringLiteral("DELETE FROM ClientProjects WHERE ProjectID = :ProjectID"), {{"ProjectID", id}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Lists2Form.DeleteProjectClick()"));
    }
    LoadTablePage(lpProjects, QString());
}

// --- Other cost and income items -------------------------------------------------------------------

void TLists2Form::AddOtherCostClick()
{
    const QString keep = SelectedText(molOtherCosts);
    QString name;
    bool income = false;
    if (!InputItemNameWithOption(false, OtherCostWord, name, 50, IncomeCaption, true, true, false, income) || name.trimmed().isEmpty()) {
        LoadTablePage(lpOtherCosts, keep);
        return;
    }
    name = name.trimmed();
    if (!Unique(tblOtherCosts, QStringLiteral("OtherCostName"), name)) {
        RefuseTakenName(Caption(), name);
        return;
    }
    tblOtherCosts->Append();
    tblOtherCosts->FieldByName("OtherCostName")->SetAsString(name);
    tblOtherCosts->FieldByName("OtherCostID")->SetAsInteger(GetNextPrimaryID());
    tblOtherCosts->FieldByName("OtherCostType")->SetAsBoolean(income);
    if (TField* client = tblOtherCosts->FindField(QStringLiteral("ClientID")); client && client->IsNull())
        client->SetAsInteger(CurrentClientID());
    if (!PostIfEditing(tblOtherCosts))
        return;
    LoadTablePage(lpOtherCosts, name);
    TrySetFocus(molOtherCosts);
}

void TLists2Form::EditOtherCostClick()
{
    if (molOtherCosts->GetSelectedItem() <= 0 || !tblOtherCosts->Active() || !tblOtherCosts->CanModify())
        return;
    if (tblOtherCosts->IsEmpty() || tblOtherCosts->FieldByName("OtherCostID")->IsNull()) {
        PleaseSelect(lpOtherCosts, OtherCostWord);
        return;
    }
    const QString stored = tblOtherCosts->FieldByName("OtherCostName")->AsString();
    QString name = stored;
    bool income = tblOtherCosts->FieldByName("OtherCostType")->AsBoolean();
    if (!InputItemNameWithOption(true, OtherCostWord, name, 50, IncomeCaption, true, true, income, income))
        return;
    name = name.trimmed();
    // The same name in another letter case is no change; the income box alone is saved by the page's own.
    if (name.isEmpty() || name.compare(stored, Qt::CaseInsensitive) == 0)
        return;
    if (!Unique(tblOtherCosts, QStringLiteral("OtherCostName"), name)) {
        RefuseTakenName(Caption(), name);
        return;
    }
    tblOtherCosts->Edit();
    tblOtherCosts->FieldByName("OtherCostName")->SetAsString(name);
    tblOtherCosts->FieldByName("OtherCostType")->SetAsBoolean(income);
    if (PostIfEditing(tblOtherCosts))
        LoadTablePage(lpOtherCosts, name);
}

namespace {

struct TPaddockSeasonLink {
    QString PdkID;
    QString Year;
    int PABRID = 0;
};

} // namespace

void TLists2Form::DeleteOtherCostClick()
{
    if (!tblOtherCosts->Active() || tblOtherCosts->IsEmpty() || tblOtherCosts->FieldByName("OtherCostName")->AsString().isEmpty()) {
        PleaseSelect(lpOtherCosts, OtherCostWord);
        return;
    }
    TCursorGuard busy;
    const int id = tblOtherCosts->FieldByName("OtherCostID")->AsInteger();
    const QString name = tblOtherCosts->FieldByName("OtherCostName")->AsString();
    // The paddock-seasons (actual and budget) whose totals hold the item.
    QList<TPaddockSeasonLink> links;
    {
        const auto used = OpenQuery(QStringLiteral("Select PdkID,Year,PABRID from OtherCostRecsBrowse where OtherCostID = :OtherCostID "
                                                   "Group By PdkID,Year,PABRID"),
                                    {{"OtherCostID", id}}, ooReRaise);
        for (used->First(); !used->Eof(); used->Next())
            links.append({used->FieldByName("PdkID")->AsString(), used->FieldByName("Year")->AsString(), used->FieldByName("PABRID")->AsInteger()});
    }
    const bool wasBudget = InBudgetMode();
    const int savedKey = PABRState.PABRID;
    const auto restore = qScopeGuard([&] { SetBudgetViewMode(wasBudget, savedKey); });
    if (DeleteWithAssociatedData(tblOtherCosts, QStringLiteral("Remove a %1").arg(OtherCostWord), OtherCostWord, name, QStringLiteral("OtherCostID"),
                                 QString::number(id), false, true))
        LoadTablePage(lpOtherCosts, QString());
    SetBudgetViewMode(false, -999);
    for (const TPaddockSeasonLink& link : links) {
        bool number = false;
        const int pdkID = link.PdkID.toInt(&number);
        if (!number || link.Year.isEmpty())
            continue;
        SetBudgetViewMode(link.PABRID != 0, link.PABRID != 0 ? link.PABRID : -999);
        UpdateFPYCosts(pdkID, link.Year, TRecsIDSet(), false);
    }
}
