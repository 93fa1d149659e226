/*
 * Shows the calibration records of the current client's sprayers: an outline on the left with
 * sprayers at level 1 and their dated calibrations at level 2, and read-only details of the
 * selected calibration on the right. A selection change runs NodeSelected, which either loads the
 * record through ShowRecord or empties the panel through SetDetailsBlank; both end in
 * UpdateButtons. Add, edit and delete share one pattern: change the database, rebuild the outline
 * with FLoading set, restore a selection, then call NodeSelected once. FJobNo is the key the
 * button handlers work from, and a value of 0 or less means no record is shown. The form is opened
 * through a hook that is registered at program start.
 */
#include "LabTests/fmSprayerCalibrationRecs.h"

#include "Shared/Browse/BrowseView.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "LabTests/SprayerOutput/SprayerOutput.h"
#include "LabTests/TestRecsForm.h"
#include "LabTests/fmCalibrationMaint.h"
#include "LabTests/rep_SprayCalibration.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopedValueRollback>

namespace {

// The calibrations of the current client's sprayers, by sprayer and date.
const QString OutlineSQL = QStringLiteral(
    "SELECT WorkList.Method, WorkList.MethodID, SprayerTypeID, MachineryQARecs.TheDate, MachineryQARecs.JobNo FROM (MachineryQARecs INNER JOIN "
    "WorkList ON WorkList.MethodID = MachineryQARecs.MethodID) WHERE (WorkList.MachOpID = 8) AND (MachineryQARecs.[Action] = 1) AND "
    "(MachineryQARecs.ClientID = :ClientID) ORDER BY WorkList.Method, MachineryQARecs.TheDate, MachineryQARecs.JobNo");

// Keeps a figure that was not recorded apart from a recorded zero: null gives a blank caption,
// while a stored 0 is shown as 0.
QString Figure(TField* f)
{
    return f->IsNull() ? QString() : f->AsString();
}

} // namespace

// Builds the controls in code, wires the events, then fills the outline. A positive methodID opens
// the form at that sprayer's first calibration; any other value starts at the first sprayer.
TfrmSprayerCalibrationRecs::TfrmSprayerCalibrationRecs(int methodID, TComponent* owner)
    : T_KeyForm(owner, QStringLiteral("frmSprayerCalibrationRecs"))
{
    SetCaption(QStringLiteral("Sprayer Calibration Records"));
    SetHelpContext(8001);
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    SetClientWidth(760);
    SetClientHeight(520);

    // The query takes JobNo and ClientID as parameters and stays closed until ShowRecord binds
    // them. NotesClick also writes the notes through it.
    qryRec = NewCalibrationRecordQuery(this);
    qryNozzles = std::make_unique<TkxQuery>(this);
    qryNozzles->SetName(QStringLiteral("qryNozzles"));
    qryNozzles->SetDatabaseName(CurrentDatabaseName());
    qryNozzles->SetSQLText(QStringLiteral(
        "SELECT SprayNozzleOutput.NozzleNumber, SprayNozzles.Nozzle, SprayNozzles.DefaultOutput, SprayNozzleOutput.NozzleType, "
        "SprayNozzleOutput.Output FROM SprayNozzleOutput LEFT JOIN SprayNozzles ON SprayNozzleOutput.NozzleID = SprayNozzles.NozzleID "
        "WHERE SprayNozzleOutput.JobNo = :JobNo ORDER BY SprayNozzleOutput.NozzleNumber"));
    dsNozzles = new TDataSource(this);
    dsNozzles->SetName(QStringLiteral("dsNozzles"));
    dsNozzles->SetDataSet(qryNozzles.get());

    auto* buttons = new TkxPanel(this, QStringLiteral("pnlButtons"));
    buttons->SetAlign(alBottom);
    buttons->SetHeight(38);
    buttons->SetBevelOuter(bvNone);
    const auto button = [&](const char* name, const QString& caption, const QString& hint, int left) {
        auto* b = new TButton(buttons, QString::fromLatin1(name), caption);
        b->SetBounds(left, 7, 90, 25);
        b->SetHint(hint);
        return b;
    };
    btBrowse = button("btBrowse", QStringLiteral("&Browse"), QStringLiteral("Browse Calibration records"), 8);
    btnAdd = button("btnAdd", QStringLiteral("&Add"), QStringLiteral("Add a Calibration record"), 104);
    btnDelete = button("btnDelete", QStringLiteral("&Delete"), QStringLiteral("Delete the current record"), 200);
    btNotes = new TBitBtn(buttons, QStringLiteral("btNotes"), QStringLiteral("&Notes"));
    btNotes->SetBounds(296, 7, 90, 25);
    btNotes->SetHint(QStringLiteral("Machinery Notes..."));
    btReport = button("btReport", QStringLiteral("&Report"), QStringLiteral("Calibration Report..."), 392);
    btClose = button("btClose", QStringLiteral("&Close"), QString(), 662);
    // The modal result closes the form when the button is pressed, and Cancel lets the Esc key
    // press it.
    btClose->SetModalResult(mrOk);
    btClose->SetCancel(true);

    mol = new TMultiOutline(this, QStringLiteral("mol"));
    mol->SetBounds(8, 8, 250, 470);
    mol->SetHint(QStringLiteral("Double Click to Edit Item..."));
    pnlTitle = new TkxPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetBounds(266, 8, 486, 28);
    pnlTitle->SetColor(clInfoBk);
    pnlDetails = new TkxPanel(this, QStringLiteral("pnlDetails"));
    pnlDetails->SetBounds(266, 40, 486, 250);
    pnlDetails->SetBevelOuter(bvNone);
    int row = 0;
    // Lays out a caption and its value label in a two-column grid. The row moves on only after a
    // right-hand field, so calls must alternate between column 0 and column 1, or fields land on
    // top of each other. Sprayer ID and Date share top 4, and Gear then starts the next row at top
    // 26.
    const auto field = [&](const char* name, const QString& caption, int column, TLabel** captionLabel = nullptr) {
        const int left = column == 0 ? 4 : 250;
        // The caption label takes the value label's name with the first three letters swapped, so
        // lblGear gets capGear. Value names therefore need a three-letter prefix.
        auto* c = new TLabel(pnlDetails, QStringLiteral("cap") + QString::fromLatin1(name).mid(3), caption);
        c->SetBounds(left, 4 + row * 22, 120, 16);
        if (captionLabel)
            *captionLabel = c;
        auto* v = new TLabel(pnlDetails, QString::fromLatin1(name), QString());
        v->SetBounds(left + 124, 4 + row * 22, 110, 16);
        if (column == 1)
            ++row;
        return v;
    };
    // The captions of Row Width and Total Output are kept in members because ShowRecord rewords
    // them for the sprayer type.
    lblSprayerID = field("lblSprayerID", QStringLiteral("Sprayer ID"), 0);
    lblDate = field("lblDate", QStringLiteral("Date"), 1);
    lblGear = field("lblGear", QStringLiteral("Gear"), 0);
    lblSpeed = field("lblSpeed", QStringLiteral("Speed"), 1);
    lblRPM = field("lblRPM", QStringLiteral("RPM"), 0);
    lblWidth = field("lblWidth", QStringLiteral("Row Width"), 1, &lblWidthCaption);
    lblPressure = field("lblPressure", QStringLiteral("Pressure"), 0);
    lblTotal = field("lblTotal", QStringLiteral("Total Output (per Minute)"), 1, &lblTotalCaption);
    lblFlow = field("lblFlow", QStringLiteral("Flow Rate"), 0);
    lblTankVolume = field("lblTankVolume", QStringLiteral("Tank Volume"), 1);
    lblAdjustments = field("lblAdjustments", QStringLiteral("Adjustments"), 0);
    lblSignedBy = field("lblSignedBy", QStringLiteral("Signed By"), 1);
    lblVehicle = field("lblVehicle", QStringLiteral("Vehicle / Tractor"), 0);
    lblScales = field("lblScales", QStringLiteral("Scales Correct?"), 1);
    lblOutput = new TLabel(pnlDetails, QStringLiteral("lblOutput"), QString());
    // The fourteen fields above leave row at 7, so this line sits at 8 + 7 * 22 = 162, just below
    // the last pair.
    lblOutput->SetBounds(4, 8 + row * 22, 470, 16);
    grdNozzles = new TDBGrid(this, QStringLiteral("grdNozzles"));
    grdNozzles->SetBounds(266, 296, 486, 182);
    grdNozzles->SetDataSource(dsNozzles);
    grdNozzles->SetReadOnly(true);
    const auto column = [&](const char* fieldName, const QString& title) {
        TColumn* c = grdNozzles->Columns().Add(QString::fromLatin1(fieldName));
        c->SetTitle(title);
        return c;
    };
    column("NozzleNumber", QStringLiteral("Nozzle~Number"));
    column("Nozzle", QStringLiteral("Nozzle~Name"))->SetWidth(150);
    column("DefaultOutput", QStringLiteral("Default~Output"));
    TColumn* type = column("NozzleType", QStringLiteral("Nozzle~Type"));
    // Each line pairs a shown text with its stored value, so with the map list on, a NozzleType of
    // 2 reads as Fan.
    type->PickList().SetText(QStringLiteral("Cone\t1\nFan\t2"));
    type->SetMapList(true);
    type->SetCombo();
    column("Output", QStringLiteral("Measured~Output"));

    mol->OnChange = [this](TObject*, TOutlineNode*) { NodeSelected(); };
    mol->OnDblClick = [this](TObject*) { EditClick(); };
    btnAdd->OnClick = [this](TObject*) { AddClick(); };
    btnDelete->OnClick = [this](TObject*) { DeleteClick(); };
    btNotes->OnClick = [this](TObject*) { NotesClick(); };
    btBrowse->OnClick = [this](TObject*) { BrowseClick(); };
    btReport->OnClick = [this](TObject*) { ReportClick(); };
    DoCreate();

    TTavPermission* rights = TavPermission();
    // Administrators may always write. For others a missing permission object or a missing
    // Cropping section counts as no right to write, which leaves the form view-only.
    FWrite = IsAdminUser() || (rights && rights->Cropping && rights->Cropping->GetWrite());
    {
        // While FLoading is set, NodeSelected returns at once, so filling and selecting do not
        // load a record for each change on the way. The flag is restored at the end of the block,
        // even on an exception, and the call after it loads the final selection once.
        QScopedValueRollback loading(FLoading, true);
        FillCalibrationOutline();
        SelectFirst(methodID);
    }
    NodeSelected();
}

// The outline's change handler captures this form. Clearing it and the query's edit hooks first
// keeps events raised during teardown from reaching a form that is already partly destroyed.
TfrmSprayerCalibrationRecs::~TfrmSprayerCalibrationRecs()
{
    mol->OnChange = nullptr;
    qryRec->BeforeEdit = nullptr;
    qryRec->BeforePost = nullptr;
}

// Rebuilds the outline from the database. Level 1 nodes carry a MethodID and level 2 nodes a JobNo
// in their Data, so a number has meaning only together with its node's level. Callers set FLoading
// around this and must select a node again afterwards, since the old nodes are gone.
void TfrmSprayerCalibrationRecs::FillCalibrationOutline()
{
    mol->BeginUpdate();
    mol->Clear();
    const auto q = OpenQuery(OutlineSQL, {{"ClientID", CurrentClientID()}}, ooReRaise);
    QString last;
    int parent = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString caption = q->FieldByName(QStringLiteral("Method"))->AsString() + QStringLiteral(" (") +
                                SprayerTypeName(q->FieldByName(QStringLiteral("SprayerTypeID"))->AsInteger()) + QLatin1Char(')');
        // A new sprayer node starts when the caption differs from the previous row's, which relies
        // on the query's order by Method. Rows X 1 May, X 8 May and Y 2 May give X with two dates,
        // then Y with one.
        if (caption != last || parent == 0) {
            parent = mol->AddObject(0, caption, IntToObj(q->FieldByName(QStringLiteral("MethodID"))->AsInteger()));
            last = caption;
        }
        mol->AddChildObject(parent, DateToStr(q->FieldByName(QStringLiteral("TheDate"))->AsDateTime()),
                            IntToObj(q->FieldByName(QStringLiteral("JobNo"))->AsInteger()));
    }
    mol->EndUpdate();
}

// Selects the first calibration of the given sprayer, or of the first sprayer when methodID is not
// positive or is not found. Callers pass -999 to ask for the plain first entry. An empty outline
// is left without a selection.
void TfrmSprayerCalibrationRecs::SelectFirst(int methodID)
{
    if (mol->ItemCount() == 0)
        return;
    // Outline items count from 1, so index 1 is the first sprayer node and serves as the fallback.
    int index = 1;
    if (methodID > 0)
        for (int i = 1; i <= mol->ItemCount(); ++i)
            if (mol->Items(i)->GetLevel() == 1 && ObjToInt(mol->Items(i)->Data) == methodID) {
                index = i;
                break;
            }
    TOutlineNode* node = mol->Items(index);
    // A sprayer node with children is expanded and the selection moves to its first date, so the
    // form opens on a record rather than on a heading.
    if (node->ChildCount() > 0) {
        node->Expand();
        index = node->GetFirstChild();
    }
    mol->SetSelectedItem(index);
}

// Finds a calibration by its job number after a rebuild, as node positions may have shifted. It
// works with FLoading set, so the details do not follow by themselves; the caller has to run
// NodeSelected.
void TfrmSprayerCalibrationRecs::SelectJobNo(int jobNo)
{
    QScopedValueRollback loading(FLoading, true);
    for (int i = 1; i <= mol->ItemCount(); ++i) {
        TOutlineNode* node = mol->Items(i);
        // The level test matters because a sprayer with MethodID 12 would otherwise match job 12.
        if (node->GetLevel() == 2 && ObjToInt(node->Data) == jobNo) {
            node->Parent()->Expand();
            mol->SetSelectedItem(i);
            return;
        }
    }
    // The job is not in the outline, for example because it was removed meanwhile, so the first
    // entry is taken instead.
    SelectFirst(-999);
}

// Brings the details in line with the outline. Only a level 2 node stands for a record; a sprayer
// node or an empty outline blanks the panel.
void TfrmSprayerCalibrationRecs::NodeSelected()
{
    if (FLoading)
        return;
    TOutlineNode* node = mol->ItemCount() > 0 ? mol->SelectedNode() : nullptr;
    if (!node || node->GetLevel() != 2) {
        SetDetailsBlank();
        return;
    }
    ShowRecord(ObjToInt(node->Data));
}

// Puts the form in its no-record state. Resetting FJobNo and closing both queries go together: the
// handlers test FJobNo before they read qryRec, so a stale number would send them to a closed
// query.
void TfrmSprayerCalibrationRecs::SetDetailsBlank()
{
    FJobNo = -1;
    FSprayerType = 0;
    qryRec->Close();
    qryNozzles->Close();
    pnlDetails->SetEnabled(false);
    pnlTitle->SetCaption(QString());
    for (TLabel* l : {lblSprayerID, lblDate, lblGear, lblSpeed, lblRPM, lblWidth, lblPressure, lblTotal, lblFlow, lblTankVolume, lblAdjustments,
                      lblSignedBy, lblVehicle, lblScales, lblOutput})
        l->SetCaption(QString());
    UpdateButtons();
}

// Loads one calibration with its sprayer and fills the panel. The queries are closed first so that
// they reopen with the new parameters.
void TfrmSprayerCalibrationRecs::ShowRecord(int jobNo)
{
    qryRec->Close();
    qryRec->ParamByName(QStringLiteral("JobNo"))->SetAsInteger(jobNo);
    qryRec->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    qryRec->Open();
    // With no record found, methodID is 0 and the sprayer lookup still runs, so both missing cases
    // are handled by the single test below.
    const int methodID = qryRec->IsEmpty() ? 0 : qryRec->FieldByName(QStringLiteral("MethodID"))->AsInteger();
    const auto sprayer = OpenQuery(QStringLiteral("SELECT Method, SprayerTypeID, TankVolume, SprayerID FROM WorkList WHERE MethodID = :MethodID"),
                                   {{"MethodID", methodID}}, ooReRaise);
    if (qryRec->IsEmpty() || sprayer->IsEmpty()) {
        SetDetailsBlank();
        return;
    }
    // Set only after both the record and its sprayer were found, because a positive FJobNo tells
    // the other handlers that qryRec can be read.
    FJobNo = jobNo;
    FSprayerType = sprayer->FieldByName(QStringLiteral("SprayerTypeID"))->AsInteger();
    pnlDetails->SetEnabled(true);
    pnlTitle->SetCaption(sprayer->FieldByName(QStringLiteral("Method"))->AsString());
    lblSprayerID->SetCaption(sprayer->FieldByName(QStringLiteral("SprayerID"))->AsString());
    lblTankVolume->SetCaption(Figure(sprayer->FieldByName(QStringLiteral("TankVolume"))));
    lblDate->SetCaption(DateToStr(qryRec->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
    lblGear->SetCaption(qryRec->FieldByName(QStringLiteral("Gear"))->AsString());
    lblSpeed->SetCaption(Figure(qryRec->FieldByName(QStringLiteral("Speed"))));
    lblRPM->SetCaption(Figure(qryRec->FieldByName(QStringLiteral("RPM"))));
    lblWidth->SetCaption(Figure(qryRec->FieldByName(QStringLiteral("StripWidth"))));
    lblPressure->SetCaption(Figure(qryRec->FieldByName(QStringLiteral("Pressure"))));
    lblTotal->SetCaption(Figure(qryRec->FieldByName(QStringLiteral("TotalOutput"))));
    TField* flow = qryRec->FieldByName(QStringLiteral("FlowMeter"));
    // The format shows at most two decimals and pads no zeros, so 12.5 stays 12.5 rather than
    // becoming 12.50.
    lblFlow->SetCaption(flow->IsNull() ? QString() : FormatFloat(QStringLiteral("#.##"), flow->AsFloat()));
    lblAdjustments->SetCaption(qryRec->FieldByName(QStringLiteral("Adjustments"))->AsString());
    lblAdjustments->SetEnabled(FSprayerType == 1);
    // The second argument is the fallback text, so a calibration without a matching person shows a
    // blank.
    lblSignedBy->SetCaption(GetStringFromSQL(QStringLiteral("SELECT LabrName FROM LabrList WHERE LabrID = %1")
                                                 .arg(qryRec->FieldByName(QStringLiteral("LabourID"))->AsInteger()),
                                             QString()));
    const int vehicle = qryRec->FieldByName(QStringLiteral("VehicleID"))->AsInteger();
    const QString vehicleName =
        vehicle > 0 ? GetStringFromSQL(QStringLiteral("SELECT Method FROM WorkList WHERE MethodID = %1").arg(vehicle), QString()) : QString();
    // The name of a listed vehicle wins; the typed description is used when no vehicle is linked
    // or the lookup gives no name.
    lblVehicle->SetCaption(!vehicleName.isEmpty() ? vehicleName : qryRec->FieldByName(QStringLiteral("VehicleDescription"))->AsString());
    lblScales->SetVisible(FSprayerType == 1);
    lblScales->SetCaption(qryRec->FieldByName(QStringLiteral("ScalesCorrect"))->AsBoolean() ? QStringLiteral("Yes") : QStringLiteral("No"));
    // The outputs by sprayer type.
    lblWidthCaption->SetCaption(FSprayerType == 1   ? QStringLiteral("Row Width")
                                : FSprayerType == 2 ? QStringLiteral("Strip Width")
                                                    : QStringLiteral("Total Spray Width"));
    lblTotalCaption->SetCaption(FSprayerType == 3 ? QStringLiteral("Total Output (per Hour)") : QStringLiteral("Total Output (per Minute)"));
    double rate = 0;
    QString text;
    // Fills both a rate and a text. Only the text is shown here, while BrowseClick uses the rate
    // from the same calculation.
    CalcSprayerOutput(FSprayerType, qryRec.get(), rate, text);
    lblOutput->SetCaption(text);
    // Type 3 has no nozzle list, so the grid is hidden and its query stays closed.
    grdNozzles->SetVisible(FSprayerType != 3);
    qryNozzles->Close();
    if (FSprayerType != 3) {
        qryNozzles->ParamByName(QStringLiteral("JobNo"))->SetAsInteger(jobNo);
        qryNozzles->Open();
        // The cone or fan column applies to type 1 only. It is looked up by field name, so the
        // order of the grid's columns can change without touching this.
        for (int i = 0; i < grdNozzles->Columns().Count(); ++i)
            if (grdNozzles->Columns().Items(i)->FieldName() == QLatin1String("NozzleType"))
                grdNozzles->Columns().Items(i)->SetVisible(FSprayerType == 1);
    }
    SetNotesButtonGlyph(btNotes, qryRec.get(), nullptr, nullptr);
    UpdateButtons();
}

// Sets the buttons from the state of qryRec, FJobNo and the write right. It runs at the end of
// both ShowRecord and SetDetailsBlank, after those values are settled.
void TfrmSprayerCalibrationRecs::UpdateButtons()
{
    const bool editing = qryRec->Active() && (qryRec->State() == dsEdit || qryRec->State() == dsInsert);
    // The records are counted afresh on each call, so Browse switches off once the last
    // calibration is deleted. While a record is being edited the count is skipped.
    btBrowse->SetEnabled(!editing && GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM MachineryQARecs WHERE (MachineryQARecs.Action=1) AND "
                                                                      "(MachineryQARecs.ClientID = :ClientID)"),
                                                       {{"ClientID", CurrentClientID()}}, 0)
                                              > 0);
    btnAdd->SetEnabled(!editing && FWrite);
    const bool shown = FJobNo > 0 && FWrite && qryRec->Active() && !qryRec->IsEmpty();
    btnDelete->SetEnabled(shown);
    btNotes->SetEnabled(shown);
}

// Offers sensible presets to the entry dialog. With a record shown, its sprayer and date are taken
// over, which suits entering a series; on a sprayer node it is that sprayer with today's date;
// otherwise the defaults of info stand.
void TfrmSprayerCalibrationRecs::AddClick()
{
    TIF_CalibrationRec info;
    TOutlineNode* node = mol->ItemCount() > 0 ? mol->SelectedNode() : nullptr;
    if (FJobNo > 0) {
        const int methodID = qryRec->FieldByName(QStringLiteral("MethodID"))->AsInteger();
        if (methodID > 0)
            info.MethodID = methodID;
        TField* date = qryRec->FieldByName(QStringLiteral("TheDate"));
        info.SetTheDate(date->IsNull() ? Date() : date->AsDateTime());
    } else if (node && node->GetLevel() == 1) {
        info.MethodID = ObjToInt(node->Data);
        info.SetTheDate(Date());
    }
    if (!AddCalibrationRec(&info))
        return;
    {
        QScopedValueRollback loading(FLoading, true);
        FillCalibrationOutline();
        mol->FullExpand();
    }
    // The dialog returns the new job number in info, which is how the added record is found in the
    // rebuilt outline.
    SelectJobNo(info.JobNo);
    NodeSelected();
}

// Runs on a double click anywhere in the outline, so it checks for itself that a calibration is
// selected and that the user may write.
void TfrmSprayerCalibrationRecs::EditClick()
{
    TOutlineNode* node = mol->ItemCount() > 0 ? mol->SelectedNode() : nullptr;
    if (!node || node->GetLevel() != 2 || FJobNo <= 0 || !FWrite)
        return;
    const int jobNo = FJobNo;
    TIF_CalibrationRec info;
    if (!EditCalibrationRec(jobNo, &info))
        return;
    {
        QScopedValueRollback loading(FLoading, true);
        // An edit may change the sprayer or the date, and with them the node's place and caption,
        // so the outline is rebuilt and the record found again by job number.
        FillCalibrationOutline();
    }
    SelectJobNo(jobNo);
    NodeSelected();
}

// Removes the shown calibration with its nozzle rows in one transaction. The caller handles
// exceptions and refreshes the form.
void TfrmSprayerCalibrationRecs::DeleteCalibrationRec()
{
    const int jobNo = FJobNo;
    if (jobNo <= 0)
        return;
    // Closed first so that the grid holds no open query on rows that are about to go.
    qryNozzles->Close();
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ExecuteSQL(QStringLiteral("DELETE FROM SprayNozzleOutput WHERE JobNo = :JobNo"), {{"JobNo", jobNo}});
    transaction.CheckOpen();
    // The deletion is logged from the open record, so this comes before the record's own row is
    // deleted, and inside the transaction so that log and deletion belong together.
    GetEditOrDelete()->LogDelete(qryRec.get(), QStringLiteral("MachineryQARecs"));
    ExecuteSQL(QStringLiteral("DELETE FROM MachineryQARecs WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"),
               {{"JobNo", jobNo}, {"ClientID", CurrentClientID()}});
    // Commit comes last, so an exception in any step above skips it.
    transaction.Commit();
}

void TfrmSprayerCalibrationRecs::DeleteClick()
{
    if (FJobNo <= 0 || !FWrite)
        return;
    // Both No and Cancel leave the record alone.
    if (AskYesNoCancel(Caption(), QStringLiteral("Confirmation"), QStringLiteral("\nAre you sure you want to Delete this record?")) != mrYes)
        return;
    try {
        DeleteCalibrationRec();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowDatasetError(e, qryRec.get(), QStringLiteral("DeleteCalibrationRec"));
    }
    {
        // The refresh also runs after a reported error. The delete has closed the nozzle query by
        // then, and NodeSelected opens it again for whichever record is selected.
        QScopedValueRollback loading(FLoading, true);
        FillCalibrationOutline();
        SelectFirst(-999);
    }
    NodeSelected();
}

void TfrmSprayerCalibrationRecs::NotesClick()
{
    if (FJobNo <= 0 || !FWrite)
        return;
    TStringList notes;
    notes.SetText(qryRec->FieldByName(QStringLiteral("Notes"))->AsString());
    if (!ShowNotesEditor(&notes, 44))
        return;
    QString text = notes.ToQStringList().join(QLatin1Char('\n'));
    // Trailing line breaks are dropped, so a note followed by two empty lines is stored as the
    // note alone, and one made only of line breaks becomes empty.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    qryRec->Edit();
    // Empty notes are stored as null rather than as an empty text.
    if (text.isEmpty())
        qryRec->FieldByName(QStringLiteral("Notes"))->Clear();
    else
        qryRec->FieldByName(QStringLiteral("Notes"))->SetAsString(text);
    PostIfEditing(qryRec.get());
    // The glyph depends on the record, so it is set again after the notes have changed.
    SetNotesButtonGlyph(btNotes, qryRec.get(), nullptr, nullptr);
}

// Shows all calibrations of the client in a browse grid with a calculated output column. WorkList
// is joined twice, once for the sprayer and once for the vehicle, and the vehicle falls back to
// the typed description. Dates run newest first within a sprayer, unlike in the outline.
void TfrmSprayerCalibrationRecs::BrowseClick()
{
    auto q = std::make_unique<TkxQuery>(nullptr);
    q->SetDatabaseName(CurrentDatabaseName());
    q->SetSQLText(QStringLiteral(
        "SELECT WorkList.SprayerTypeID, WorkList.Method AS Sprayer, IIf(WorkList_1.Method IS NOT NULL, WorkList_1.Method, "
        "IIf(MachineryQARecs.VehicleDescription IS NOT NULL, MachineryQARecs.VehicleDescription, '')) AS Vehicle, MachineryQARecs.TheDate AS [Date], "
        "MachineryQARecs.Gear, MachineryQARecs.RPM, MachineryQARecs.Speed, MachineryQARecs.Pressure, MachineryQARecs.FlowMeter AS Flow, "
        "MachineryQARecs.StripWidth, MachineryQARecs.TotalOutput, MachineryQARecs.Adjustments, MachineryQARecs.ScalesCorrect AS [Scales OK], "
        "LabrList.LabrName AS [Signed By] FROM ((MachineryQARecs INNER JOIN WorkList ON MachineryQARecs.MethodID = WorkList.MethodId) LEFT JOIN "
        "LabrList ON MachineryQARecs.LabourID = LabrList.LabrId) LEFT JOIN WorkList AS WorkList_1 ON MachineryQARecs.VehicleID = WorkList_1.MethodId "
        "WHERE (MachineryQARecs.Action=1) AND (MachineryQARecs.ClientID = :ClientID) ORDER BY WorkList.Method, MachineryQARecs.TheDate DESC"));
    q->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    MakeFieldsWithCalculated(q.get(), {{QStringLiteral("Calculated Output (L/Ha)"), ftFloat}});
    // Assigned before Open so that the calculated column is filled for the rows as they are read.
    // The rate starts at 0 for each row, so nothing carries over from the row before.
    q->OnCalcFields = [](TDataSet* ds) {
        double rate = 0;
        QString text;
        CalcSprayerOutput(ds->FieldByName(QStringLiteral("SprayerTypeID"))->AsInteger(), ds, rate, text);
        ds->FieldByName(QStringLiteral("Calculated Output (L/Ha)"))->SetAsFloat(rate);
    };
    q->Open();
    // The type is selected only because the calculation needs it, so its column is hidden.
    q->FieldByName(QStringLiteral("SprayerTypeID"))->SetVisible(false);
    if (auto* f = dynamic_cast<TFloatField*>(q->FieldByName(QStringLiteral("Calculated Output (L/Ha)"))))
        f->SetDisplayFormat(QStringLiteral("0.0"));
    BrowseDataset(Caption(), q.get(), 50);
}

void TfrmSprayerCalibrationRecs::ReportClick()
{
    ShowSprayCalibrationReport();
}

namespace {

// The constant exists for its initialiser, which registers the hook before the program's main code
// runs. Callers can then open the form without including its header; each call creates a fresh
// form, shows it modally and destroys it on return.
const bool SprayerCalibrationRecordsInstalled = [] {
    SetSprayerCalibrationRecordsHook([](int methodID) {
        TfrmSprayerCalibrationRecs form(methodID);
        form.ShowModal();
    });
    return true;
}();

} // namespace
