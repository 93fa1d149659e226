/*
 * Builds a dialog of four lists, each made of a query, a data source and a read-only grid,
 * together with the SQL behind them. The constructor creates the controls, then the queries and
 * handlers, and fills each list through OpenList. A button or double click leads to UnitAction or
 * PackageAction, which lets a helper change the tables and then reopens the list, on the added or
 * edited record where there is one. Scrolling and page changes only run UpdateButtons. The queries
 * are members of the form while the grids see them through data sources, so the two are parted
 * before a query closes.
 */
#include "Setup/UnitsForm.h"

#include "Setup/fmUnitsMaint.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Common/InventoryHooks.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

// The measurement system only decides which flag column is tested. The brackets around the OR are
// needed because AND binds tighter: without them a user-defined metric unit would pass on its flag
// alone.
QString StandardUnitsSQL(bool metric)
{
    return QStringLiteral("SELECT Units.* FROM Units WHERE (Units.UserDefined = 0) AND (Units.UnitID > 0)") +
           (metric ? QStringLiteral(" AND ((Units.Type = 'O') OR (Units.IsMetric <> 0))")
                   : QStringLiteral(" AND ((Units.Type = 'O') OR (Units.IsImperial <> 0))")) +
           QStringLiteral(" ORDER BY Units.Type, Units.Scale, Units.LongUnit");
}

// The inner join drops a package whose UnitID has no row in Units. UnitID, PackID and Type are
// selected although no grid column shows UnitID or PackID, because UpdateButtons and PackageAction
// read them from the current row.
QString PackagesSQL(bool harvestUnits)
{
    return QStringLiteral("SELECT Packages.PackName, Packages.UnitID, Packages.Multiples, Packages.HarvestUnit, Packages.PackID, Units.Unit, "
                          "Units.LongUnit, Units.Type, Units.Scale, Units.UserDefined, Packages.ShortName \n"
                          "FROM Packages INNER JOIN Units ON Packages.UnitID = Units.UnitID\n") +
           (harvestUnits ? QStringLiteral("WHERE (Packages.HarvestUnit <> 0)\n") : QStringLiteral("WHERE (Packages.HarvestUnit = 0)\n")) +
           QStringLiteral("ORDER BY Packages.PackName");
}

// False means that a question was answered with anything but yes, and by then nothing has been
// written. Both questions come before the transaction opens, so it is not held while the user
// thinks.
bool DeletePackage(int packID, bool harvestUnit, const QString& caption)
{
    if (AskYesNoCancel(caption, caption, QStringLiteral("\nAre you sure you want to Delete this record?"), 4, 2) != TavMsgYes)
        return false;
    const TSQLParams key{{"PackID", packID}};
    const QString where = QStringLiteral(" WHERE PackID = :PackID");
    // The use count decides whether the second question appears. Inventory counts for both kinds,
    // the two harvest tables only for a harvest unit: 3 inventory rows with 2 and 0 harvest rows
    // give 5 and the warning, while 0 goes straight to the delete.
    int used = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Inventory") + where, key);
    if (harvestUnit)
        used += GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM HarvRecs") + where, key) +
                GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM HarvRecsOther") + where, key);
    if (used > 0 &&
        AskYesNoDefaultYes(caption, QStringLiteral("Confirmation"),
                           QStringLiteral("You are about to remove a package which has been used to record Inventory and/or Harvest Delivery "
                                          "records.\n\nIf you proceed then these records will be reset to their respective default units.\n\n"
                                          "You may need to edit these records afterwards and manually adjust any amounts accordingly.\n\n"
                                          "Do you wish to proceed?")) != TavMsgYes)
        return false;
    // The resets and the delete stand or fall together, and follow the package's key, so that another
    // package of the same name keeps its records.
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // Inventory rows hold the package's name as text beside its key, so both are reset together;
    // otherwise a row would go on naming a deleted package. The harvest tables below have just the
    // key reset.
    ExecuteSQL(QStringLiteral("UPDATE Inventory SET Package = '<none>', PackID = NULL") + where, key);
    if (harvestUnit) {
        ExecuteSQL(QStringLiteral("UPDATE HarvRecs SET PackID = NULL") + where, key);
        ExecuteSQL(QStringLiteral("UPDATE HarvRecsOther SET PackID = NULL") + where, key);
    }
    DeleteRecords(QStringLiteral("Packages"), QStringLiteral("PackID = :PackID"), key);
    transaction.Commit();
    return true;
}

// The order of construction matters. Moving in a list fires AfterScroll, and UpdateButtons then
// touches the buttons of three pages and their queries, so the buttons and query objects must
// exist before the first list is opened, even if later lists are still closed.
TUnitsForm::TUnitsForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("UnitsForm"))
{
    SetCaption(QStringLiteral("Units of Measure"));
    SetDialogLook(*this, 620, 420);
    // Read once, so the right to change lasts as long as the form. UpdateButtons and both action
    // methods test it.
    FReadOnly = !IsAdminUser();
    pcUnits = new TPageControl(this, QStringLiteral("pcUnits"));
    pcUnits->SetBounds(8, 8, 604, 370);
    pcUnits->SetAnchors(akLeft | akTop | akRight | akBottom);
    tsStandard = new TTabSheet(pcUnits, QStringLiteral("tsStandard"), QStringLiteral("Standard Units"));
    tsUserUnits = new TTabSheet(pcUnits, QStringLiteral("tsUserUnits"), QStringLiteral("User Defined Units"));
    tsPackages = new TTabSheet(pcUnits, QStringLiteral("tsPackages"), QStringLiteral("Inventory Package Names "));
    tsHarvestUnits = new TTabSheet(pcUnits, QStringLiteral("tsHarvestUnits"), QStringLiteral("Special Harvest Units"));

    // Fills in the form's data source member through the reference and returns the grid. With
    // buttons the grid ends at 6 + 490 = 496, which leaves room for the button column at 504;
    // without them it takes 584.
    auto grid = [](TTabSheet* page, const char* name, TDataSource*& source, int top, int height, bool buttons) {
        source = new TDataSource(page);
        auto* g = new TDBGrid(page, QString::fromLatin1(name));
        g->SetBounds(6, top, buttons ? 490 : 584, height);
        g->SetAnchors(akLeft | akTop | akRight | akBottom);
        g->SetDataSource(source);
        g->SetReadOnly(true);
        g->SetOptions(TDBGridOptions(dgRowSelect | dgTitles | dgColLines | dgRowLines | dgAlwaysShowSelection));
        g->SetKeyOptions(0);
        return g;
    };
    // The prefix completes the control names, so "Unit" gives btAddUnit, btEditUnit and
    // btDeleteUnit. The references store the new buttons in the form's members.
    auto buttons = [](TTabSheet* page, const char* prefix, TButton*& add, TButton*& edit, TButton*& del) {
        auto make = [page](const QString& name, const QString& caption, int top) {
            auto* b = new TButton(page, name, caption);
            b->SetBounds(504, top, 86, 25);
            b->SetAnchors(akRight | akTop);
            return b;
        };
        add = make(QStringLiteral("btAdd%1").arg(QLatin1String(prefix)), QStringLiteral("&Add..."), 8);
        edit = make(QStringLiteral("btEdit%1").arg(QLatin1String(prefix)), QStringLiteral("&Edit..."), 40);
        del = make(QStringLiteral("btDelete%1").arg(QLatin1String(prefix)), QStringLiteral("&Delete..."), 72);
    };
    auto* note = new TLabel(tsStandard, QStringLiteral("lbStandardNote"),
                            QStringLiteral("The type (metric or imperial) of Standard Units of Measure displayed is determined by your Regional "
                                           "Settings and TAV program option."));
    note->SetWordWrap(true);
    note->SetBounds(6, 6, 584, 30);
    grdStandard = grid(tsStandard, "grdStandard", dsStandard, 40, 296, false);
    grdUserUnits = grid(tsUserUnits, "grdUserUnits", dsUserUnits, 8, 328, true);
    buttons(tsUserUnits, "Unit", btAddUnit, btEditUnit, btDeleteUnit);
    grdPackages = grid(tsPackages, "grdPackages", dsPackages, 8, 328, true);
    buttons(tsPackages, "Package", btAddPackage, btEditPackage, btDeletePackage);
    auto* harvestNote = new TLabel(tsHarvestUnits, QStringLiteral("lbHarvestNote"),
                                   QStringLiteral("If you create \"Special Harvest Units\" eg Bales, Bins or Punnets,  then please define them in "
                                                  "multiples (or fractions) of Tonnes. For Cotton, please define in multiples (or fractions) "
                                                  "of Kilograms."));
    harvestNote->SetWordWrap(true);
    harvestNote->SetBounds(6, 6, 490, 44);
    grdHarvestUnits = grid(tsHarvestUnits, "grdHarvestUnits", dsHarvestUnits, 54, 282, true);
    buttons(tsHarvestUnits, "HarvestUnit", btAddHarvestUnit, btEditHarvestUnit, btDeleteHarvestUnit);

    // The queries get no owner because the unique_ptr members own them. AfterScroll keeps the
    // buttons in step with the current row; PackageAction takes this handler off while it deletes.
    for (auto* q : {&qryStandard, &qryUserUnits, &qryPackages, &qryHarvestUnits}) {
        *q = std::make_unique<TkxQuery>(nullptr);
        (*q)->SetDatabaseName(CurrentDatabaseName());
        (*q)->AfterScroll = [this](TDataSet*) { UpdateButtons(); };
    }
    btAddUnit->OnClick = [this](TObject*) { UnitAction(0); };
    btEditUnit->OnClick = [this](TObject*) { UnitAction(1); };
    btDeleteUnit->OnClick = [this](TObject*) { UnitAction(2); };
    // A disabled Edit button does not stop a double click on the grid, so the handler asks for the
    // button's state and follows the same rule.
    grdUserUnits->OnDblClick = [this](TObject*) {
        if (btEditUnit->Enabled())
            UnitAction(1);
    };
    // One pass wires the inventory packages, the other the harvest units. The handlers capture
    // harvest and edit by value, since these loop variables are gone when a click arrives.
    for (bool harvest : {false, true}) {
        TButton* add = harvest ? btAddHarvestUnit : btAddPackage;
        TButton* edit = harvest ? btEditHarvestUnit : btEditPackage;
        TButton* del = harvest ? btDeleteHarvestUnit : btDeletePackage;
        add->OnClick = [this, harvest](TObject*) { PackageAction(harvest, 0); };
        edit->OnClick = [this, harvest](TObject*) { PackageAction(harvest, 1); };
        del->OnClick = [this, harvest](TObject*) { PackageAction(harvest, 2); };
        (harvest ? grdHarvestUnits : grdPackages)->OnDblClick = [this, harvest, edit](TObject*) {
            if (edit->Enabled())
                PackageAction(harvest, 1);
        };
    }
    pcUnits->OnChange = [this](TObject*) { UpdateButtons(); };
    btCancel->SetVisible(true);

    // The lists and their columns.
    OpenList(qryStandard.get(), dsStandard, StandardUnitsSQL(IsMetric()));
    OpenList(qryUserUnits.get(), dsUserUnits, QStringLiteral("Select * from Units Where (UserDefined <> 0) and (UnitID > 0)"));
    OpenList(qryPackages.get(), dsPackages, PackagesSQL(false));
    OpenList(qryHarvestUnits.get(), dsHarvestUnits, PackagesSQL(true));
    // Sets the visible columns and nothing else: fields left out here, such as PackID, can still
    // be read from the query.
    auto columns = [](TDBGrid* g, std::initializer_list<std::tuple<const char*, const char*, int>> list) {
        g->Columns().Clear();
        for (const auto& [field, title, width] : list) {
            TColumn* c = g->Columns().Add(QString::fromLatin1(field));
            c->SetTitle(QString::fromLatin1(title));
            c->SetWidth(width);
        }
    };
    columns(grdStandard, {{"LongUnit", "Long Unit Name", 200}, {"Unit", "Unit", 80}, {"Type", "Type", 120}});
    columns(grdUserUnits, {{"LongUnit", "Long Unit Name", 150}, {"Unit", "Unit", 60}, {"Type", "Type", 80}, {"Scale", "Scale", 160}});
    for (TDBGrid* g : {grdPackages, grdHarvestUnits})
        columns(g, {{"PackName", "Package Name", 170}, {"ShortName", "Short Name", 70}, {"LongUnit", "Unit Type", 120},
                    {"Multiples", "Multiples", 80}});
    // The form starts on the user's own units, the first page with buttons to change its list.
    pcUnits->SetActivePage(tsUserUnits);
    // Called outright so that the buttons are also right when a list is empty or did not open.
    UpdateButtons();
    DoCreate();
}

TUnitsForm::~TUnitsForm()
{
    // The queries are destroyed as members when this body ends, before the base class part of the
    // form. A data source still attached would be left pointing at a destroyed query.
    for (TDataSource* s : {dsStandard, dsUserUnits, dsPackages, dsHarvestUnits})
        s->SetDataSet(nullptr);
    for (auto* q : {&qryStandard, &qryUserUnits, &qryPackages, &qryHarvestUnits})
        if (*q)
            (*q)->Close();
}

// Serves the first opening and the later refreshes alike. The source is detached throughout, so
// the grid follows neither the closing nor the search for a record. If the query does not open,
// the source stays detached and the grid has nothing to show.
void TUnitsForm::OpenList(TkxQuery* query, TDataSource* source, const QString& sql, const QString& locateField, const QVariant& locateValue)
{
    source->SetDataSet(nullptr);
    query->Close();
    query->SetSQLText(sql);
    OpenDataset(query);
    if (!query->Active())
        return;
    // Changes the displayed text only. AsString still returns the stored type code, which this
    // handler and PackageAction rely on.
    if (TField* type = query->FindField(QStringLiteral("Type")))
        type->OnGetText = [](TField* f, QString& text, bool) { text = GetUnitTypeName(f->AsString()); };
    // Prefers the name that GetUnitName knows for the UnitID and falls back to the stored LongUnit
    // when that is empty. The query is captured because the handler needs another field of the
    // same row.
    if (query == qryStandard.get())
        query->FieldByName(QStringLiteral("LongUnit"))->OnGetText = [query](TField* f, QString& text, bool) {
            const QString listed = GetUnitName(query->FieldByName(QStringLiteral("UnitID"))->AsInteger(), unLong);
            text = listed.isEmpty() ? f->AsString() : listed;
        };
    // Shows the scale with up to six decimals followed by the base unit's long name: 0.250 with a
    // base unit called Tonne reads "0.25 Tonne". A type without a base unit shows the number and a
    // trailing blank.
    if (query == qryUserUnits.get())
        query->FieldByName(QStringLiteral("Scale"))->OnGetText = [query](TField* f, QString& text, bool) {
            const TUnitRecord* base = GetBaseUnitForType(query->FieldByName(QStringLiteral("Type"))->AsString());
            text = FormatFloat(QStringLiteral("0.######"), f->AsFloat()) + QLatin1Char(' ') + (base ? base->LongName : QString());
        };
    // The result is not looked at, so a record that cannot be found is no error. The search
    // ignores case, and a package name shared by two packages can land on either of them.
    if (!locateField.isEmpty())
        query->Locate(locateField, locateValue, loCaseInsensitive);
    source->SetDataSet(query);
}

// Sets the buttons of all pages at once, whichever page is active. Adding needs only the right to
// write; editing and deleting also need an open list whose current row has a UnitID.
void TUnitsForm::UpdateButtons()
{
    auto hasUnit = [](TkxQuery* q) {
        return q && q->Active() && !q->IsEmpty() && !q->FieldByName(QStringLiteral("UnitID"))->IsNull();
    };
    const bool writable = !FReadOnly;
    btAddUnit->SetEnabled(writable);
    btAddPackage->SetEnabled(writable);
    btAddHarvestUnit->SetEnabled(writable);
    btEditUnit->SetEnabled(writable && hasUnit(qryUserUnits.get()));
    btDeleteUnit->SetEnabled(writable && hasUnit(qryUserUnits.get()));
    btEditPackage->SetEnabled(writable && hasUnit(qryPackages.get()));
    btDeletePackage->SetEnabled(writable && hasUnit(qryPackages.get()));
    btEditHarvestUnit->SetEnabled(writable && hasUnit(qryHarvestUnits.get()));
    btDeleteHarvestUnit->SetEnabled(writable && hasUnit(qryHarvestUnits.get()));
}

// The action is 0 to add, 1 to edit and 2 to delete. An empty list gives current -1, so editing
// and deleting then do nothing, while adding still works.
void TUnitsForm::UnitAction(int action)
{
    if (FReadOnly)
        return;
    // The statement is taken from the query itself, so a refresh repeats the one the constructor
    // opened the list with.
    const QString sql = qryUserUnits->Text();
    const int current = qryUserUnits->IsEmpty() ? -1 : qryUserUnits->FieldByName(QStringLiteral("UnitID"))->AsInteger();
    if (action == 0) {
        const int unitID = AddUnit();
        if (unitID != -1)
            OpenList(qryUserUnits.get(), dsUserUnits, sql, QStringLiteral("UnitID"), unitID);
    } else if (action == 1 && current > 0) {
        if (EditUnit(current))
            OpenList(qryUserUnits.get(), dsUserUnits, sql, QStringLiteral("UnitID"), current);
    } else if (action == 2 && current > 0) {
        // The list is reopened whatever DelUnit did, and without a record to look for, so the
        // former position is not restored.
        DelUnit(current);
        OpenList(qryUserUnits.get(), dsUserUnits, sql);
    }
    UpdateButtons();
    grdUserUnits->SetFocus();
}

// Uses the action numbers of UnitAction; harvest selects the matching query, source and grid.
// After adding or editing, the record is found again by name, because a name is what the helpers
// hand back; deleting goes by PackID.
void TUnitsForm::PackageAction(bool harvest, int action)
{
    if (FReadOnly)
        return;
    TkxQuery* q = harvest ? qryHarvestUnits.get() : qryPackages.get();
    TDataSource* source = harvest ? dsHarvestUnits : dsPackages;
    TDBGrid* grid = harvest ? grdHarvestUnits : grdPackages;
    if (action == 0) {
        int unit = -1;
        QString name;
        if (AddNewPackage(-1, unit, name, harvest))
            OpenList(q, source, PackagesSQL(harvest), QStringLiteral("PackName"), name);
    } else if (!q->IsEmpty() && action == 1) {
        const QString name = q->FieldByName(QStringLiteral("PackName"))->AsString();
        // EditPackage is told the package by its name, so a row with a blank name is not opened
        // for editing. An empty result leaves the list as it is.
        if (!name.trimmed().isEmpty()) {
            const QString edited = EditPackage(q->FieldByName(QStringLiteral("UnitID"))->AsInteger(), name,
                                               q->FieldByName(QStringLiteral("Type"))->AsString(), harvest);
            if (!edited.isEmpty())
                OpenList(q, source, PackagesSQL(harvest), QStringLiteral("PackName"), edited);
        }
    } else if (!q->IsEmpty() && action == 2) {
        // The list stays still while its package goes.
        grid->SetEnabled(false);
        // The guard puts the handler back and enables the grid at the end of this branch, also
        // when an exception leaves it. That comes before UpdateButtons, which makes up for the
        // scrolls missed meanwhile, and before SetFocus, which needs an enabled grid.
        const TDataSetNotifyEvent scroll = q->AfterScroll;
        q->AfterScroll = nullptr;
        const auto restore = qScopeGuard([&] {
            q->AfterScroll = scroll;
            grid->SetEnabled(true);
        });
        if (DeletePackage(q->FieldByName(QStringLiteral("PackID"))->AsInteger(), harvest, Caption()))
            OpenList(q, source, PackagesSQL(harvest));
    }
    UpdateButtons();
    grid->SetFocus();
}

// The busy cursor covers the constructor, where the four lists are opened, and is gone before the
// modal loop starts. The result tells only how the form was closed, since changes are saved as
// they are made.
bool ShowUnitsOfMeasure()
{
    PushBusyCursor();
    TUnitsForm form;
    PopBusyCursor();
    return form.ShowModal() == mrOk;
}
