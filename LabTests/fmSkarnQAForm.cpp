// "Quality Assurance Records" (TQA): one register at a time as an editable grid.

#include "Cropping/Entry/PickChemicals.h"
#include "Cropping/Entry/PickLabour.h"
#include "Setup/Lists2Form.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/ReadOnlyForms.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "LabTests/SkarnQASettings.h"
#include "LabTests/TestRecsForm.h"
#include "LabTests/fmSkarnQA.h"
#include "LabTests/rep_QAReports.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/RichText/RichText.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopedValueRollback>
#include <QTextEdit>
#include <cmath>

namespace {

// How a register's column is shown and edited.
enum TQAColumnKind { ckPlain, ckNotes, ckStaff, ckVendor, ckService, ckPump, ckSilo, ckSeason, ckMachine, ckAction, ckDocType, ckStage, ckPicker, ckCalc };

// One grid column of one register. Register and Field together identify the entry, as names such
// as TheDate and Notes occur in several registers. Kind decides both the cell editor that
// BuildColumns sets up and what ColumnAction opens.
struct TQAColumn {
    int Register;
    const char* Field;
    const char* Title;
    TQAColumnKind Kind;
};

// Within a register, the order here is the order of the columns in the grid. Field must match a
// column of that register's query or, for the two schedule columns, a calculated field made in
// SetFormVariables. A new ckPicker entry opens the chemical picker unless its field is LabourCst.
const TQAColumn Columns[] = {
    {qaDocumentRegister, "DocType", "Document~Type", ckDocType},
    {qaDocumentRegister, "DocName", "Document~Name", ckPlain},
    {qaDocumentRegister, "Code", "Code", ckPlain},
    {qaDocumentRegister, "TheDate", "Date of~Certification", ckPlain},
    {qaDocumentRegister, "AmendedDate1", "Date~Amended #1", ckPlain},
    {qaDocumentRegister, "AmendedDate2", "Date~Amended #2", ckPlain},
    {qaDocumentRegister, "AmendedDate3", "Date~Amended #3", ckPlain},
    {qaDocumentRegister, "AmendedDate4", "Date~Amended #4", ckPlain},
    {qaCorrectiveActions, "TheDate", "Date", ckPlain},
    {qaCorrectiveActions, "Cause", "Incident Cause~and Details", ckNotes},
    {qaCorrectiveActions, "Action", "Corrective~Action Taken", ckNotes},
    {qaCorrectiveActions, "IsQSChanged", "Quality~system~changed", ckPlain},
    {qaCorrectiveActions, "SignedByID", "Signed~By", ckStaff},
    {qaApprovedVendors, "ServiceProdID", "Service / Product", ckService},
    {qaApprovedVendors, "SupplierID", "Vendor", ckVendor},
    {qaApprovedVendors, "Justification", "Justification", ckNotes},
    {qaTraining, "TheDate", "Date", ckPlain},
    {qaTraining, "TraineeID", "Trainee~(Staff)", ckStaff},
    {qaTraining, "Activity", "Activity", ckPlain},
    {qaTraining, "ConductedByID", "Conducted~By", ckVendor},
    {qaTraining, "SignedByID", "Signed~By", ckStaff},
    {qaGrainStorage, "Year", "Season", ckSeason},
    {qaGrainStorage, "HarvDestID", "Storage Silo", ckSilo},
    {qaGrainStorage, "TheDate", "Treatment~Date", ckPlain},
    {qaGrainStorage, "PcWater", "Moisture~Content %", ckPlain},
    {qaGrainStorage, "Chems", "Chemical~Applications", ckPicker},
    {qaGrainStorage, "LabrID", "Signed~By", ckStaff},
    // Shown so that the treatment's labour can be picked; the total follows chemicals and labour.
    {qaGrainStorage, "LabourCst", "Labour", ckPicker},
    {qaGrainStorage, "TotCst", "Total ~Cost", ckCalc},
    {qaSealedStorage, "TheDate", "Date", ckPlain},
    {qaSealedStorage, "HarvDestID", "Storage Silo", ckSilo},
    {qaSealedStorage, "PressureTest", "Pressure~Test", ckPlain},
    {qaSealedStorage, "RubberSeals", "Rubber~Seals", ckPlain},
    {qaSealedStorage, "CracksInWall", "Cracks~In Wall", ckPlain},
    {qaSealedStorage, "CracksInSealant", "Cracks~In Sealant", ckPlain},
    {qaSealedStorage, "SignedByID", "Signed~By", ckStaff},
    {qaUnsealedStorage, "TheDate", "Date", ckPlain},
    {qaUnsealedStorage, "HarvDestID", "Silo", ckSilo},
    {qaUnsealedStorage, "Notes", "Notes", ckNotes},
    {qaUnsealedStorage, "Checked", "Hygiene Checked~(eg Mould)", ckPlain},
    {qaUnsealedStorage, "ClearChem", "Site Cleaned (eg Clear of Chemicals,~Seed and Other Contaminates)", ckPlain},
    {qaUnsealedStorage, "CoverChecked", "Cover Quality~Checked", ckPlain},
    {qaUnsealedStorage, "CoverChems", "Cover treated~with Chemicals", ckPicker},
    {qaUnsealedStorage, "CheckStage", "Check~Stage", ckStage},
    {qaUnsealedStorage, "LabrID", "Signed~By", ckStaff},
    {qaMachinery, "TheDate", "Date", ckPlain},
    {qaMachinery, "MethodID", "Machine", ckMachine},
    {qaMachinery, "Action", "Action", ckAction},
    {qaMachinery, "Notes", "Details~Of Action", ckNotes},
    {qaMachinery, "OdometerStart", "Current~Odometer", ckPlain},
    {qaMachinery, "NextServiceBasis", "Repair~Interval Basis", ckCalc},
    {qaMachinery, "NextServiceDue", "Next Service~Due", ckCalc},
    {qaMachinery, "Cost", "Cost", ckPlain},
    {qaMachinery, "LabourID", "Who~By?", ckStaff},
    {qaWaterSource, "TheDate", "Date", ckPlain},
    {qaWaterSource, "PumpID", "Water Source", ckPump},
    {qaWaterSource, "Reading", "Reading", ckPlain},
    {qaWaterSource, "Notes", "Details~Of Action", ckNotes},
};

// "name<TAB>id" lines of a list query's two columns.
QStringList PickLines(const QString& sql)
{
    // The ClientID parameter is bound for each list, so the SQL passed in has to contain
    // :ClientID. Columns are read by position, the name first and the id second. Entries with a
    // blank name are left out, as they could not be told apart in a drop-down.
    QStringList lines;
    const auto q = OpenQuery(sql, {{"ClientID", CurrentClientID()}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString name = q->Fields().Fields(0)->AsString();
        if (!name.trimmed().isEmpty())
            lines << name + QLatin1Char('\t') + q->Fields().Fields(1)->AsString();
    }
    return lines;
}

QString ActionLines()
{
    // The numbers are what the Action column stores, and other code tests them: 1 moves the
    // calibration date, 3 counts as a service, and 4 is checked against the next due reading.
    // Changing one would alter the meaning of stored rows. Code 4 is offered only with scheduling
    // on, between 3 and 5.
    QStringList lines{QStringLiteral("Calibration\t1"), QStringLiteral("Cleaning\t2"), QStringLiteral("Maintenance - Service\t3")};
    if (ProgramOptions.MachMaintenaceAndScheduling)
        lines << QStringLiteral("Update Odometer Reading\t4");
    lines << QStringLiteral("Repairs\t5");
    return lines.join(QLatin1Char('\n'));
}

// Looks an id up in the lines made by PickLines; an id that is not listed gives an empty string.
QString NameOf(const QStringList& lines, int id)
{
    // The tab is part of the suffix, so id 2 does not match a line ending in 12: "Silo A", tab,
    // "12" is found for 12 alone.
    const QString suffix = QLatin1Char('\t') + QString::number(id);
    for (const QString& line : lines)
        if (line.endsWith(suffix))
            return line.left(line.size() - suffix.size());
    return QString();
}

// Shows the message and then leaves by Abort, whose silent EAbort stops the post under way.
// PostRegister turns that exception into false, so the user sees just this one message and the
// record stays in editing.
void RefuseUnless(bool ok, const QString& caption, const QString& what)
{
    if (ok)
        return;
    ShowInfoMessage(caption, QStringLiteral("Please Note"), Format(QStringLiteral("Please specify the %s before proceeding."), {what}));
    Abort();
}

// Covers changed stored records and new ones alike; in both states there is something to post or
// cancel.
bool IsEditing(TDataSet* ds)
{
    return ds->State() == dsEdit || ds->State() == dsInsert;
}

} // namespace

TQA::TQA(int registerIndex, int toolsItems, TComponent* owner) : TForm(owner, QStringLiteral("QA"))
{
    // The index is mapped once, here. The rest of the form works from FIndex, so a request for
    // grain storage under horticulture behaves as the document register throughout.
    FIndex = QARegisterShown(registerIndex);
    FToolsItems = toolsItems == 0 ? (qtMachinery | qtStaff | qtSilos | qtVendors | qtServices) : toolsItems;
    const TQARegister& r = QARegister(FIndex);
    QString caption = r.Title;
    // A label shows "&&" as one ampersand, but a window caption shows it as written, so the pair
    // is reduced here. The replacement changes its string in place, which is why it works on a
    // copy of the title.
    SetCaption(caption.replace(QStringLiteral("&&"), QStringLiteral("&")));
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(FIndex == qaMachinery || FIndex == qaUnsealedStorage ? 900 : 760);
    SetClientHeight(FIndex == qaGrainStorage ? 560 : 460);

    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(30);
    pnlTitle->SetBevelOuter(bvNone);
    lblTitle = new TLabel(pnlTitle, QStringLiteral("lblTitle"), r.Title);
    lblTitle->SetBounds(8, 7, 600, 16);

    pnlButtons = new TPanel(this, QStringLiteral("pnlButtons"));
    pnlButtons->SetAlign(alBottom);
    pnlButtons->SetHeight(38);
    pnlButtons->SetBevelOuter(bvNone);
    navRegister = new TDBNavigator(pnlButtons, QStringLiteral("navRegister"));
    // Each button is one bit in the mask, and buttons not listed stay hidden.
    navRegister->SetVisibleButtons((1u << nbFirst) | (1u << nbPrior) | (1u << nbNext) | (1u << nbLast) | (1u << nbInsert) | (1u << nbDelete)
                                   | (1u << nbPost) | (1u << nbCancel));
    // DeleteRecord puts its own question, so the navigator's confirmation would ask a second time.
    navRegister->SetConfirmDelete(false);
    navRegister->SetBounds(8, 7, 240, 25);
    btTools = new TButton(pnlButtons, QStringLiteral("btTools"), QStringLiteral("&Tools"));
    btTools->SetBounds(ClientWidth() - 300, 7, 90, 25);
    btReports = new TButton(pnlButtons, QStringLiteral("btReports"), QStringLiteral("&Reports"));
    btReports->SetBounds(ClientWidth() - 200, 7, 90, 25);
    btReports->SetHint(QStringLiteral("Quality Assurance Reports..."));
    btClose = new TButton(pnlButtons, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(ClientWidth() - 100, 7, 90, 25);
    btClose->SetHint(QStringLiteral("Close Data Entry Form..."));
    btClose->SetCancel(true);
    for (TButton* b : {btTools, btReports, btClose})
        b->SetAnchors(akRight | akTop);

    mnuTools = new TPopupMenu(this, QStringLiteral("mnuTools"));
    // The click handler outlives this lambda, so it holds its own copy of the item bit and reaches
    // the form through this.
    const auto tool = [this](const char* name, const QString& text, int item) {
        auto* m = new TMenuItem(this, QString::fromLatin1(name), text);
        m->OnClick = [this, item](TObject*) { ToolsClick(item); };
        mnuTools->Items()->Add(m);
        return m;
    };
    mniSilos = tool("mniSilos", QStringLiteral("Maintain Storage Silos..."), qtSilos);
    mniVendors = tool("mniVendors", QStringLiteral("Maintain Vendors..."), qtVendors);
    mniStaff = tool("mniStaff", QStringLiteral("Maintain Staff and Contractors..."), qtStaff);
    mniServices = tool("mniServices", QStringLiteral("Maintain Service / Product Type..."), qtServices);
    mniMachinery = tool("mniMachinery", QStringLiteral("Maintain Machinery List..."), qtMachinery);

    kxBackPanel = new TPanel(this, QStringLiteral("kxBackPanel"));
    kxBackPanel->SetAlign(alClient);
    kxBackPanel->SetBevelOuter(bvNone);
    // Only the grain register gets the lower panel. In the others its pointers and qryDetails stay
    // null, which RefreshHarvestAndInventory relies on when it returns early.
    if (FIndex == qaGrainStorage) {
        pnlDetails = new TPanel(kxBackPanel, QStringLiteral("pnlDetails"));
        pnlDetails->SetAlign(alBottom);
        pnlDetails->SetHeight(130);
        pnlDetails->SetBevelOuter(bvNone);
        lblDetails = new TLabel(pnlDetails, QStringLiteral("lblDetails"), QString());
        lblDetails->SetBounds(8, 4, 600, 16);
        grdDetails = new TDBGrid(pnlDetails, QStringLiteral("grdDetails"));
        grdDetails->SetBounds(0, 24, pnlDetails->Width(), 106);
        grdDetails->SetAnchors(akLeft | akTop | akRight | akBottom);
        grdDetails->SetReadOnly(true);
        qryDetails = std::make_unique<TkxQuery>(this);
        qryDetails->SetName(QStringLiteral("qryDetails"));
        qryDetails->SetDatabaseName(CurrentDatabaseName());
        qryDetails->SetSQLText(HarvestAndInventorySQL());
        dsDetails = new TDataSource(this);
        dsDetails->SetDataSet(qryDetails.get());
        grdDetails->SetDataSource(dsDetails);
        // The details take a quarter of the panel's height but at least 60: a height of 400 gives
        // 100, and 200 gives 60 instead of 50.
        kxBackPanel->OnResize = [this](TObject*) { pnlDetails->SetHeight(std::max(60, kxBackPanel->Height() / 4)); };
    }
    grdRegister = new TDBGrid(kxBackPanel, QStringLiteral("grdRegister"));
    grdRegister->SetAlign(alClient);
    grdRegister->SetTitleLines(3);
    grdRegister->SetKeyOptions(dgAllowInsert);

    // The query is only prepared here. SetFormVariables attaches the handlers, binds the client
    // and opens it, so it has to run before anything reads a field.
    qryRegister = std::make_unique<TkxQuery>(this);
    qryRegister->SetName(QStringLiteral("qryRegister"));
    qryRegister->SetDatabaseName(CurrentDatabaseName());
    qryRegister->SetRequestLive(true);
    qryRegister->SetSQLText(r.SQL);
    dsRegister = new TDataSource(this);
    dsRegister->SetName(QStringLiteral("dsRegister"));
    navRegister->SetDataSource(dsRegister);

    // Insert and delete are handled by the form, and Abort then keeps the navigator from also
    // carrying out its built-in action. The other buttons pass through unchanged.
    navRegister->BeforeAction = [this](TObject*, TNavigateBtn button) {
        if (button == nbInsert) {
            // A new record goes to the end.
            qryRegister->Append();
            Abort();
        }
        if (button == nbDelete) {
            DeleteRecord();
            Abort();
        }
    };
    grdRegister->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        // Setting the key to 0 marks it as handled, so the grid does not act on it as well.
        if (key == VK_DELETE && (shift & ssCtrl)) {
            key = 0;
            if (!qryRegister->IsEmpty())
                DeleteRecord();
        } else if (key == VK_SPACE && !grdRegister->Editing()) {
            key = 0;
            ColumnAction();
        }
    };
    grdRegister->OnDblClick = [this](TObject*) { ColumnAction(); };
    grdRegister->OnCalcCellColors = [this](TObject*, TField* field, bool, TColor& color, TFont&) {
        if (!field)
            return;
        const QString name = field->FieldName();
        // Marks cells whose value is worked out or does not apply. The field name is tested before
        // the machine, so the schedule lookup, which costs a query, runs for odometer cells alone
        // and MethodID is not asked for in registers without it.
        const bool distinct = name == QLatin1String("TotCst") || name == QLatin1String("NextServiceBasis") || name == QLatin1String("NextServiceDue")
                              || (name == QLatin1String("OdometerStart") && !IsOdometerBased(qryRegister->FieldByName(QStringLiteral("MethodID"))->AsInteger()));
        if (distinct)
            color = clInfoBk;
    };
    btTools->OnClick = [this](TObject*) {
        const QPoint p = btTools->ClientToScreen(QPoint(0, btTools->Height()));
        mnuTools->Popup(p.x(), p.y());
    };
    // A refused post keeps the form open, so the user can complete the record or cancel it.
    btClose->OnClick = [this](TObject*) {
        if (PostRegister())
            Close();
    };
    btReports->OnClick = [this](TObject*) {
        if (PostRegister())
            ShowQAReports(FIndex);
    };
    // Covers closing by other ways than the button. A record in editing must be posted first, and
    // a refused post keeps the window open.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !IsEditing(qryRegister.get()) || PostRegister(); };
    DoCreate();

    TTavPermission* rights = TavPermission();
    // Writing is withheld from a user who is not an administrator when a Cropping permission
    // exists and denies it. The tests run from left to right, so neither pointer is followed while
    // null.
    FWrite = IsAdminUser() || !rights || !rights->Cropping || rights->Cropping->GetWrite();
}

TQA::~TQA()
{
    // The handlers call methods of this form. They are detached before Close, so that closing the
    // dataset cannot run them while the form is being taken down.
    if (qryRegister) {
        qryRegister->OnNewRecord = nullptr;
        qryRegister->BeforePost = nullptr;
        qryRegister->AfterPost = nullptr;
        qryRegister->OnPostError = nullptr;
        qryRegister->BeforeCancel = nullptr;
        qryRegister->AfterCancel = nullptr;
        qryRegister->AfterScroll = nullptr;
        qryRegister->OnCalcFields = nullptr;
        qryRegister->Close();
    }
}

void TQA::SetFormVariables()
{
    try {
        qryRegister->Close();
        // The constructor left the data source without a dataset, so grid and navigator get their
        // data from this point on.
        dsRegister->SetDataSet(qryRegister.get());
        grdRegister->SetDataSource(dsRegister);
        // The dataset runs this for each new record, whether it comes from the navigator or from a
        // picker opened on an empty register. URI is filled only where the register's table has
        // that column.
        qryRegister->OnNewRecord = [this](TDataSet* ds) {
            SetNewRegisterRecord(FIndex, ds);
            if (ds->FindField(QStringLiteral("URI")))
                ds->FieldByName(QStringLiteral("URI"))->SetAsString(NewURI());
        };
        qryRegister->BeforePost = [this](TDataSet*) { BeforePost(); };
        qryRegister->AfterPost = [this](TDataSet*) { AfterPost(); };
        // When the database refuses the row, the transaction opened in BeforePost is dropped
        // without a commit, so the labour rows are not stored without their treatment.
        qryRegister->OnPostError = [this](TDataSet*, EDatabaseError&, TDataAction&) { FPostTransaction.reset(); };
        qryRegister->BeforeCancel = [this](TDataSet*) { BeforeCancel(); };
        qryRegister->AfterCancel = [this](TDataSet*) { AfterCancel(); };
        qryRegister->AfterScroll = [this](TDataSet*) { AfterScroll(); };
        // The other registers have no calculated fields, so they get no handler.
        if (FIndex == qaMachinery)
            qryRegister->OnCalcFields = [this](TDataSet*) { CalcFields(); };
        qryRegister->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
        // The machinery register's schedule columns are worked out for each row.
        if (FIndex == qaMachinery && !qryRegister->FindField(QStringLiteral("NextServiceDue")))
            MakeFieldsWithCalculated(qryRegister.get(), {{QStringLiteral("NextServiceBasis"), ftString}, {QStringLiteral("NextServiceDue"), ftString}});
        qryRegister->Open();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The error is shown here and passed on as a silent EAbort, so ShowQARecordsForm can
        // simply give up without a second message.
        ShowError(e, QStringLiteral("TQA.SetFormVariables()"));
        throw EAbort(QString());
    }
}

// Reads the lists again on each call, apart from the seasons, so that changes made through the
// Tools menu appear. BuildColumns copies the lists into the columns, so it must run afterwards for
// the grid to show them.
void TQA::FillPickLists()
{
    FStaff = PickLines(QStringLiteral("SELECT DISTINCT LabrName, LabrID FROM LabrListBrowse WHERE ClientID = :ClientID ORDER BY LabrName"));
    FVendors = PickLines(QStringLiteral("SELECT DISTINCT Supplier, SupplierID FROM InvSuppliers WHERE (Is_Vendor <> 0) AND (ClientID = :ClientID) ORDER BY Supplier"));
    FServices = PickLines(QStringLiteral("SELECT ServiceProd, ServiceProdID FROM ServiceProdList WHERE ClientID = :ClientID ORDER BY ServiceProd"));
    FPumps = PickLines(QStringLiteral("SELECT Pump, PumpID FROM PumpList WHERE ClientID = :ClientID ORDER BY Pump"));
    // Silos are limited to destinations that are both on the farm and used as an inventory store.
    // A row pointing to any other destination has no name in this list.
    FSilos = PickLines(QStringLiteral("SELECT Destination, HarvDestID FROM HarDsLst WHERE (OnFarm <> 0) AND (InventoryStore <> 0) AND (ClientID = :ClientID) "
                                      "ORDER BY Destination"));
    FMachines = PickLines(QStringLiteral("SELECT [Method], MethodID FROM WorkList WHERE (IsCurrent <> 0) AND (Manual = 0) AND (ClientID = :ClientID) ORDER BY [Method]"));
    if (FSeasons.isEmpty()) {
        // FillYears fills a combo box, so a hidden one is made for the call. It is destroyed at
        // the end of this block, and just its lines are kept.
        TComboBox years(this, QStringLiteral("cbxSeasons"));
        years.SetVisible(false);
        FillYears(&years);
        for (int i = 0; i < years.Items().Count(); ++i)
            FSeasons << years.Items()[i];
    }
}

// Rebuilds the grid from the Columns table and may be called repeatedly, since it clears the grid
// first. It needs the query open, because it sets handlers on its fields, and the pick lists
// filled.
void TQA::BuildColumns()
{
    grdRegister->Columns().Clear();
    for (const TQAColumn& c : Columns) {
        if (c.Register != FIndex)
            continue;
        const QString field = QString::fromLatin1(c.Field);
        // Without scheduling, the machinery register drops the odometer and the two schedule
        // columns, which takes it from nine columns to six.
        if (!ProgramOptions.MachMaintenaceAndScheduling && FIndex == qaMachinery && (field == QLatin1String("OdometerStart") || c.Kind == ckCalc))
            continue;
        TColumn* column = grdRegister->Columns().Add(field);
        column->SetTitle(QString::fromLatin1(c.Title));
        // For lines of the form "name, tab, id": with the map list on, the cell shows the name
        // while the field holds the id.
        const auto mapped = [column](const QStringList& lines) {
            column->PickList().SetText(lines.join(QLatin1Char('\n')));
            column->SetMapList(true);
            column->SetCombo();
        };
        switch (c.Kind) {
        case ckStaff: mapped(FStaff); break;
        case ckVendor: mapped(FVendors); break;
        case ckService: mapped(FServices); break;
        case ckPump: mapped(FPumps); break;
        case ckSilo: mapped(FSilos); break;
        case ckMachine: mapped(FMachines); break;
        case ckAction:
            column->PickList().SetText(ActionLines());
            column->SetMapList(true);
            column->SetCombo();
            break;
        case ckStage:
            column->PickList().SetText(QStringLiteral("Pre-Filling\t0\nPost-Filling\t1"));
            column->SetMapList(true);
            column->SetCombo();
            break;
        // Seasons and document types have no id, so the chosen text itself is stored and no map
        // list is set.
        case ckSeason:
            column->PickList().SetText(FSeasons.join(QLatin1Char('\n')));
            column->SetCombo();
            break;
        case ckDocType:
            column->PickList().SetText(QStringLiteral("Records\nSystem\nWork Procedures"));
            column->SetCombo();
            break;
        case ckNotes:
        case ckPicker:
        case ckCalc:
            // Edited by the notes editor or a picker (a double click or Space), or worked out.
            column->SetReadOnly(true);
            column->SetWidth(c.Kind == ckNotes ? 180 : 90);
            break;
        case ckPlain:
            break;
        }
    }
    // Display only: the stored reading is not changed. A machine serviced by another basis shows
    // "N/A", while an odometer machine without a reading shows an empty cell.
    if (TField* odometer = qryRegister->FindField(QStringLiteral("OdometerStart")))
        odometer->OnGetText = [this](TField* f, QString& text, bool) {
            text = IsOdometerBased(qryRegister->FieldByName(QStringLiteral("MethodID"))->AsInteger()) ? (f->IsNull() ? QString() : f->AsString())
                                                                                                      : QStringLiteral("N/A");
        };
    if (FIndex == qaMachinery)
        qryRegister->FieldByName(QStringLiteral("MethodID"))->OnChange = [this](TField* machine) {
            // A machine chosen: its highest odometer reading and, without an action, a service.
            TDataSet* ds = qryRegister.get();
            // The field can also change while no one is entering data or when the machine is
            // cleared; then nothing is filled in.
            if (!ProgramOptions.MachMaintenaceAndScheduling || !IsEditing(ds) || machine->IsNull())
                return;
            if (IsOdometerBased(machine->AsInteger())) {
                // This takes the highest reading of the machine over all its rows, whatever their
                // action. NextOdometerService, by contrast, looks just at earlier services.
                const double highest = GetValueFromSQL(QStringLiteral("SELECT MAX(OdometerStart) FROM MachineryQARecs WHERE (MethodID = :MethodID)"),
                                                       {{"MethodID", machine->AsInteger()}}, Variant(0))
                                           .toDouble();
                // A highest value below 1 is cut to 0 and counts as no reading, so the field keeps
                // what it has. A reading of 12500.8 is entered as 12500.
                if (std::trunc(highest) != 0)
                    ds->FieldByName(QStringLiteral("OdometerStart"))->SetAsFloat(std::trunc(highest));
            }
            // An action already chosen is kept; only an empty one becomes 3, a service.
            if (ds->FieldByName(QStringLiteral("Action"))->IsNull())
                ds->FieldByName(QStringLiteral("Action"))->SetAsInteger(3);
        };
    if (FIndex == qaGrainStorage)
        for (const char* name : {"Year", "HarvDestID"})
            qryRegister->FieldByName(QString::fromLatin1(name))->OnChange = [this](TField*) {
                // The silo's deliveries and movements follow the season and silo being entered.
                if (IsEditing(qryRegister.get()))
                    RefreshHarvestAndInventory(qryRegister->FieldByName(QStringLiteral("Year"))->AsString(),
                                               qryRegister->FieldByName(QStringLiteral("HarvDestID"))->AsInteger());
            };
    // The cast is tested, so a moisture column of another field type is simply left with its
    // default format. The format shows at most three decimals.
    if (TField* pcWater = qryRegister->FindField(QStringLiteral("PcWater")))
        if (auto* numeric = dynamic_cast<TNumericField*>(pcWater))
            numeric->SetDisplayFormat(QStringLiteral("#########.###"));
}

// Runs once, after SetFormVariables has opened the query. The order matters: the work rows are
// cleared, the lists read, the columns built from them, and then the current grain record is
// loaded.
void TQA::ShowRegister()
{
    btTools->SetVisible(FIndex != qaDocumentRegister && FIndex != qaWaterSource);
    const auto item = [this](TMenuItem* m, bool visible, int bit) {
        m->SetVisible(visible);
        // The register decides whether an item is visible, and the caller's bits decide whether it
        // can be used. An item may therefore show greyed.
        m->SetEnabled((FToolsItems & bit) != 0);
    };
    item(mniSilos, FIndex >= qaGrainStorage && FIndex <= qaUnsealedStorage, qtSilos);
    item(mniVendors, FIndex == qaApprovedVendors || FIndex == qaTraining, qtVendors);
    item(mniStaff, FIndex == qaDocumentRegister || FIndex == qaCorrectiveActions || (FIndex >= qaTraining && FIndex <= qaMachinery), qtStaff);
    item(mniServices, FIndex == qaApprovedVendors, qtServices);
    item(mniMachinery, FIndex == qaMachinery, qtMachinery);
    if (FIndex == qaGrainStorage) {
        // The user's work rows of earlier treatments are not kept.
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork"));
        lblDetails->SetCaption(Format(QStringLiteral("Crop Varieties delivered into Inventory Storage : %s"), {QString()}));
    }
    FillPickLists();
    BuildColumns();
    // Opening the query already moved to a record, but before the silo names were read and before
    // the work rows were cleared. This second call fills the caption and copies the record's
    // labour again, without which the next post would store it with no labour.
    if (FIndex == qaGrainStorage)
        AfterScroll();
    // Comes after the controls and columns exist, so that they are there to be made read-only.
    if (!FWrite)
        SetFormReadOnly(this);
    SetActiveControl(grdRegister);
}

void TQA::Reopen()
{
    // While the flag is set, AfterScroll returns at once, so closing, opening and searching do not
    // reload the details for each record passed. The guard restores the old value even when an
    // exception leaves the method.
    QScopedValueRollback<bool> reopening(FReopening, true);
    // The position is remembered by key, since row numbers shift after a delete. If the record is
    // gone, Locate finds nothing; 0 stands for an empty register and skips the search.
    const int jobNo = qryRegister->IsEmpty() ? 0 : qryRegister->FieldByName(QStringLiteral("JobNo"))->AsInteger();
    qryRegister->Close();
    qryRegister->Open();
    if (jobNo > 0)
        qryRegister->Locate(QStringLiteral("JobNo"), jobNo, {});
    // The columns and the handlers on the fields are set up anew after each reopening.
    BuildColumns();
}

// Takes season and silo as arguments, not from a stored row, so it serves both a record moved to
// and one still being typed.
void TQA::RefreshHarvestAndInventory(const QString& season, int harvDestID)
{
    if (FIndex != qaGrainStorage || !qryDetails)
        return;
    qryDetails->Close();
    qryDetails->ParamByName(QStringLiteral("AYear"))->SetAsString(season);
    // The harvest half of the query compares the season as text and the inventory half as a
    // number. Text that is no number becomes 0, which leaves the inventory half empty.
    qryDetails->ParamByName(QStringLiteral("AYearNumber"))->SetAsInteger(season.trimmed().toInt());
    qryDetails->ParamByName(QStringLiteral("AHarvDestID"))->SetAsInteger(harvDestID);
    qryDetails->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    qryDetails->SetFiltered(false);
    qryDetails->Open();
    const struct {
        const char* Field;
        const char* Title;
    } shown[] = {{"RecType", "Transactions"}, {"Farm", "Farm"}, {"Pdk", "Paddock"}, {"CropName", "Crop"}, {"Variety", "Crop Variety"}};
    grdDetails->Columns().Clear();
    for (const auto& s : shown)
        grdDetails->Columns().Add(QString::fromLatin1(s.Field))->SetTitle(QString::fromLatin1(s.Title));
    QString silo = NameOf(FSilos, harvDestID);
    // An ampersand in a silo's name is doubled, as a label would otherwise take it for a shortcut
    // mark: "Bin A & B" becomes "Bin A && B". With no deliveries or movements the name is left
    // out.
    lblDetails->SetCaption(Format(QStringLiteral("Crop Varieties delivered into Inventory Storage : %s"),
                                  {qryDetails->IsEmpty() ? QString() : silo.replace(QStringLiteral("&"), QStringLiteral("&&"))}));
}

void TQA::AfterScroll()
{
    // Moving is ignored during a reopen and while a record is in editing. Copying stored labour at
    // that moment would overwrite labour picked but not yet saved.
    if (FReopening || IsEditing(qryRegister.get()))
        return;
    // The remembered keys belong to a cancelled record; on another record they no longer apply.
    FCancelJobNo = 0;
    FCancelWorkKey = 0;
    if (FIndex != qaGrainStorage || qryRegister->IsEmpty())
        return;
    RefreshHarvestAndInventory(qryRegister->FieldByName(QStringLiteral("Year"))->AsString(),
                               qryRegister->FieldByName(QStringLiteral("HarvDestID"))->AsInteger());
    const int key = qryRegister->FieldByName(QStringLiteral("WorkRecsKey"))->AsInteger();
    // A record without a positive WorkRecsKey has had no labour picked, so there is nothing to
    // copy. Otherwise the work rows are filled now, because BeforePost replaces the stored labour
    // with them even if the picker was not opened.
    if (key > 0)
        CopyLabourToWork(key);
}

// Runs for each row the dataset works out and may query the database several times per row, so
// added work here slows scrolling. The values come from the row's own fields and are not stored.
void TQA::CalcFields()
{
    TDataSet* ds = qryRegister.get();
    const TServiceSchedule s = ServiceScheduleOf(ds->FieldByName(QStringLiteral("MethodID"))->AsInteger(), ds->FieldByName(QStringLiteral("Action"))->AsInteger(),
                                                 ds->FieldByName(QStringLiteral("OdometerStart"))->AsFloat(),
                                                 ds->FieldByName(QStringLiteral("TheDate"))->AsDateTime(),
                                                 ds->FieldByName(QStringLiteral("JobNo"))->AsInteger());
    ds->FieldByName(QStringLiteral("NextServiceBasis"))->SetAsString(s.Basis);
    ds->FieldByName(QStringLiteral("NextServiceDue"))->SetAsString(s.Due);
}

void TQA::ColumnAction()
{
    // Guards the double click and the Space key for users without write permission, whose pickers
    // and notes editor must stay closed.
    if (!FWrite || !grdRegister->SelectedField())
        return;
    const QString field = grdRegister->SelectedField()->FieldName();
    for (const TQAColumn& c : Columns) {
        // The column's entry is found by register and field name without regard to case. Other
        // kinds than notes and pickers end at the return with no action.
        if (c.Register != FIndex || field.compare(QString::fromLatin1(c.Field), Qt::CaseInsensitive) != 0)
            continue;
        if (c.Kind == ckNotes)
            EditNotes(field);
        else if (c.Kind == ckPicker && field == QLatin1String("LabourCst"))
            PickLabour();
        else if (c.Kind == ckPicker)
            PickChemicals();
        return;
    }
}

bool TQA::EditNotes(const QString& fieldName)
{
    TDataSet* ds = qryRegister.get();
    // An empty register has no row to hold the text, so a new record is started; OnNewRecord gives
    // it its key.
    if (ds->IsEmpty() && !IsEditing(ds))
        ds->Append();
    TField* notes = ds->FieldByName(fieldName);
    // Some memo columns may have a companion holding formatted text, named by prefix, such as
    // LinkedDocuments_Cause for Cause. Without one, the editor gets a null pointer and works on
    // plain text.
    TField* linked = ds->FindField(QStringLiteral("LinkedDocuments_") + fieldName);
    QTextEdit rich;
    if (linked) {
        TCursorGuard busy;
        RtfToDocument(linked->AsString(), *rich.document());
    }
    TStringList lines(notes->AsString().split(QLatin1Char('\n')));
    // Clear and word wrap; the note templates for an administrator.
    if (!ShowNotesEditor(&lines, neClear | neWordWrap | (IsAdminUser() ? neTemplates : 0), linked ? &rich : nullptr))
        return false;
    if (!IsEditing(ds))
        ds->Edit();
    const QString text = lines.Text().trimmed();
    // Text of nothing but blanks is stored as null, not as an empty string.
    if (text.isEmpty())
        notes->Clear();
    else
        notes->SetAsString(text);
    if (linked) {
        TCursorGuard busy;
        linked->Clear();
        // The test uses the plain text, because the RTF of an empty document is itself not empty
        // and would be stored as if there were content.
        if (!rich.toPlainText().trimmed().isEmpty())
            linked->SetAsString(DocumentToRtf(*rich.document()));
    }
    // Accepted notes are posted at once, so the register's checks apply here too: a new machinery
    // record without a machine is refused and stays in editing.
    return PostRegister();
}

// Serves the chemicals of the grain register and the cover treatment of unsealed storage. The
// picker files its rows under the record's JobNo, ahead of the post, which is why AfterCancel has
// to clear up after a record that is given up.
void TQA::PickChemicals()
{
    TDataSet* ds = qryRegister.get();
    if (ds->IsEmpty() && !IsEditing(ds))
        ds->Append();
    const bool grain = FIndex == qaGrainStorage;
    int count = 0;
    double cost = 0;
    const bool ok = PickChemApplicationsAndTargets(pcmQualityAssurance, grain ? QStringLiteral("InvChemRecsDet") : QStringLiteral("UnsealedStorageDet"),
                                                   ds->FieldByName(QStringLiteral("JobNo"))->AsInteger(), 0, count, cost,
                                                   ds->FieldByName(QStringLiteral("TheDate"))->AsDateTime());
    // The record goes into editing even when the picker was cancelled, because the total below is
    // set in either case.
    if (!IsEditing(ds))
        ds->Edit();
    if (ok) {
        ds->FieldByName(QStringLiteral("ChemCst"))->SetAsFloat(cost);
        // The column holds a summary, not the chemicals: three give "(3 Selected)", and none gives
        // the literal "(space)".
        ds->FieldByName(grain ? QStringLiteral("Chems") : QStringLiteral("CoverChems"))
            ->SetAsString(count > 0 ? QStringLiteral("(") + Format(QStringLiteral("%s Selected"), {QString::number(count)}) + QLatin1Char(')')
                                    : QStringLiteral("(space)"));
    }
    const double chem = ds->FieldByName(QStringLiteral("ChemCst"))->AsFloat();
    // For grain, chemicals of 120 and labour of 80 give 200; unsealed storage has no labour part,
    // so its total equals the chemical cost. This must follow the update of ChemCst above.
    ds->FieldByName(QStringLiteral("TotCst"))->SetAsFloat(grain ? chem + ds->FieldByName(QStringLiteral("LabourCst"))->AsFloat() : chem);
}

void TQA::PickLabour()
{
    if (FIndex != qaGrainStorage)
        return;
    TDataSet* ds = qryRegister.get();
    if (ds->IsEmpty() && !IsEditing(ds))
        ds->Append();
    if (!IsEditing(ds))
        ds->Edit();
    TField* key = ds->FieldByName(QStringLiteral("WorkRecsKey"));
    // The work rows are tied to the record by this key, so it must exist before the picker opens.
    // An existing key is kept, since a new one would cut the record off from its stored labour.
    if (key->AsInteger() < 1)
        key->SetAsInteger(GetNextPrimaryID());
    // Starts as the stored cost and is written back only when the picker reports success. The
    // picked rows themselves wait in the work table until BeforePost saves them.
    double cost = ds->FieldByName(QStringLiteral("LabourCst"))->AsFloat();
    if (PickLabourForWorkRec(QStringLiteral("H"), key->AsInteger(), cost, plLabour, 0, 0))
        ds->FieldByName(QStringLiteral("LabourCst"))->SetAsFloat(cost);
    ds->FieldByName(QStringLiteral("TotCst"))->SetAsFloat(ds->FieldByName(QStringLiteral("ChemCst"))->AsFloat() + ds->FieldByName(QStringLiteral("LabourCst"))->AsFloat());
}

// Checks the record first and opens the grain transaction last, so a refusal by RefuseUnless
// leaves none open. Any exception from here stops the post.
void TQA::BeforePost()
{
    // A post that failed before it reached AfterPost leaves no transaction open.
    FPostTransaction.reset();
    TDataSet* ds = qryRegister.get();
    const QString caption = Caption();
    switch (FIndex) {
    case qaGrainStorage:
        // The season is stored as text and has to read as a number of at least 1; an empty or
        // non-numeric one gives 0 and is refused.
        RefuseUnless(ds->FieldByName(QStringLiteral("Year"))->AsString().trimmed().toInt() >= 1, caption, QStringLiteral("Season"));
        RefuseUnless(ds->FieldByName(QStringLiteral("HarvDestID"))->AsInteger() >= 1, caption, QStringLiteral("Storage Silo"));
        break;
    case qaUnsealedStorage: {
        TField* date = ds->FieldByName(QStringLiteral("TheDate"));
        RefuseUnless(!date->IsNull() && date->AsFloat() > 0, caption, QStringLiteral("Date"));
        // This register shows no season column, so the year is taken from the date, 14 March 2024
        // giving "2024". The date check must come before it.
        ds->FieldByName(QStringLiteral("Year"))->SetAsString(FormatDateTime(QStringLiteral("yyyy"), date->AsDateTime()));
        RefuseUnless(ds->FieldByName(QStringLiteral("HarvDestID"))->AsInteger() >= 1, caption, QStringLiteral("Storage Silo"));
        break;
    }
    case qaMachinery: {
        const int machine = ds->FieldByName(QStringLiteral("MethodID"))->AsInteger();
        RefuseUnless(machine > 0, caption, QStringLiteral("Machine"));
        RefuseUnless(!ds->FieldByName(QStringLiteral("Action"))->IsNull(), caption, QStringLiteral("Action"));
        const int action = ds->FieldByName(QStringLiteral("Action"))->AsInteger();
        int interval = 0;
        // Without scheduling the basis becomes -999, so neither branch below applies and no query
        // is run.
        const int basis = ProgramOptions.MachMaintenaceAndScheduling ? ServiceIntervalTypeOf(machine, interval) : -999;
        // With the last service at 12500 and an interval of 10000, the next is due at 22500. An
        // odometer update of 23000 shows the warning, and one of 22500 does not.
        if (basis == 1 && action == 4) {
            const double reading = ds->FieldByName(QStringLiteral("OdometerStart"))->AsFloat();
            const double next = NextOdometerService(machine, ds->FieldByName(QStringLiteral("JobNo"))->AsInteger(), interval);
            // The reading is stored all the same.
            if (OdometerExceedsService(reading, next))
                ShowInfoMessage(caption, QStringLiteral("Please Note"), OdometerWarning(reading, NameOf(FMachines, machine), next));
        } else if (basis == 0) {
            // On the hours basis, the machine's total of actual hours at this moment is stored
            // with the record.
            ds->FieldByName(QStringLiteral("Hours"))->SetAsFloat(MachineActualHours(machine));
        }
        break;
    }
    default:
        break;
    }
    if (FIndex == qaGrainStorage) {
        // The treatment and its labour rows are one write.
        TDatabase* db = CurrentDatabase();
        // The transaction must outlive this method, because the dataset writes the treatment row
        // after it returns. It is therefore held in a member until AfterPost commits it or a
        // failure drops it.
        FPostTransaction = std::make_unique<TTransactionScope>(db, StartWriteTransaction(db));
        try {
            SaveLabourRows(ds->FieldByName(QStringLiteral("WorkRecsKey"))->AsInteger());
        } catch (const EAbort&) {
            FPostTransaction.reset();
            throw;
        } catch (const std::exception& e) {
            // The transaction is dropped before the message appears, so it is not held open while
            // the user reads. Abort then keeps the dataset from posting the treatment.
            FPostTransaction.reset();
            ShowError(e, QStringLiteral("TQA.BeforePost()"));
            Abort();
        }
    }
}

void TQA::AfterPost()
{
    if (FPostTransaction) {
        // Ownership moves to a local first, so the member is already empty if Commit throws, and
        // the transaction object is gone at the end of this block.
        std::unique_ptr<TTransactionScope> transaction = std::move(FPostTransaction);
        transaction->Commit();
    }
    TDataSet* ds = qryRegister.get();
    // Action 1 is a calibration. The machine's date is moved here and not in BeforePost, so that a
    // refused post leaves it as it was.
    if (FIndex == qaMachinery && ds->FieldByName(QStringLiteral("Action"))->AsInteger() == 1)
        UpdateLastCalibrationDate(ds->FieldByName(QStringLiteral("MethodID"))->AsInteger(), ds->FieldByName(QStringLiteral("TheDate"))->AsDateTime());
    FCancelJobNo = 0;
    FCancelWorkKey = 0;
}

// Cancelling discards the new row's values or moves off it, so the keys that AfterCancel needs are
// noted beforehand. WorkRecsKey is looked up with FindField because some registers lack it; 0 then
// stands for none.
void TQA::BeforeCancel()
{
    TDataSet* ds = qryRegister.get();
    FCancelJobNo = ds->FieldByName(QStringLiteral("JobNo"))->AsInteger();
    TField* key = ds->FindField(QStringLiteral("WorkRecsKey"));
    FCancelWorkKey = key ? key->AsInteger() : 0;
}

void TQA::AfterCancel()
{
    FPostTransaction.reset();
    const int jobNo = FCancelJobNo, key = FCancelWorkKey;
    // Only these two registers have pickers that write rows of their own. A cancelled edit of a
    // stored record takes this path too, and RemoveRowsOfUnstoredRecord leaves its rows alone.
    if (FIndex == qaGrainStorage || FIndex == qaUnsealedStorage) {
        // A record never stored leaves none of the rows its pickers wrote.
        try {
            RemoveRowsOfUnstoredRecord(FIndex, jobNo, key);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("TQA.AfterCancel()"));
        }
    }
    FCancelJobNo = 0;
    FCancelWorkKey = 0;
    // Back on a stored record, this reloads the lower grid and copies its stored labour over the
    // work rows, which undoes labour picked during the cancelled edit.
    AfterScroll();
}

bool TQA::PostRegister()
{
    // Text still in an open cell editor must reach the field first, or it would be missing from
    // the posted record.
    grdRegister->EndCellEdit();
    try {
        // True means that nothing is left in editing, so callers may close, print or reopen. A
        // refused post arrives as EAbort and becomes false; other exceptions pass through to the
        // caller.
        return PostIfEditing(qryRegister.get()) && !IsEditing(qryRegister.get());
    } catch (const EAbort&) {
        return false;
    }
}

void TQA::DeleteRecord()
{
    TDataSet* ds = qryRegister.get();
    // A new record has no stored row to delete, so it is cancelled without a question, and
    // AfterCancel removes what its pickers wrote.
    if (ds->State() == dsInsert) {
        ds->Cancel();
        return;
    }
    if (ds->IsEmpty())
        return;
    if (AskYesNo(Caption(), QStringLiteral("Confirmation"), QStringLiteral("Delete record?")) != TavMsgYes)
        return;
    // Pending edits are dropped only after the user has agreed, and the dataset is out of editing
    // before its row is deleted by SQL.
    if (ds->State() == dsEdit)
        ds->Cancel();
    try {
        DeleteRegisterRecord(FIndex, ds->FieldByName(QStringLiteral("JobNo"))->AsInteger());
    } catch (const EAbort&) {
        // The row is removed by SQL and not through the dataset, so the query must be read again
        // to show the result. This happens on each way out, as a failed delete may also leave the
        // grid out of step.
        Reopen();
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TQA.DeleteRecord()"));
    }
    Reopen();
}

void TQA::ToolsClick(int item)
{
    // The record is posted first because Reopen closes the query below; if the post is refused,
    // the list is not opened and the entry stays as it is.
    if (!PostRegister())
        return;
    switch (item) {
    case qtSilos: ShowStorageLocations(); break;
    case qtStaff: ShowContacts(4, false); break;
    case qtVendors: ShowContacts(1, false); break;
    case qtServices: ShowQAServicesAndProducts(0); break;
    case qtMachinery: ShowOperationsLists(lpMachinery, 0); break;
    default: break;
    }
    // The lists are read before Reopen, as that calls BuildColumns, which copies them into the
    // drop-downs. A name just added can then be chosen at once.
    FillPickLists();
    Reopen();
}

void ShowQARecordsForm(int registerIndex, int toolsItems)
{
    RefreshActiveForm(false);
    std::unique_ptr<TQA> form;
    {
        TCursorGuard busy;
        form = std::make_unique<TQA>(registerIndex, toolsItems);
        try {
            form->SetFormVariables();
        } catch (const EAbort&) {
            // The error has already been shown by SetFormVariables, so the method just leaves, and
            // the unique_ptr destroys the form.
            return;
        }
        form->ShowRegister();
    }
    form->ShowModal();
    // The form is destroyed here and not at the end of the function, so it no longer exists when
    // RefreshActiveForm runs.
    form.reset();
    RefreshActiveForm(false);
}
