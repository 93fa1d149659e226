#include "LabTests/fmCalibrationMaint.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

const QString RecordName = QStringLiteral("Machinery Calibration Record");

QString SpecifyMessage(const QString& what)
{
    return QStringLiteral("Please specify the %1 before proceeding.").arg(what);
}

} // namespace

void TIF_CalibrationRec::SetTheDate(TDateTime date)
{
    if (date != FTheDate)
        FTheDate = date;
}

void NextNozzle(int count, const QVariant& maxNumber, const QString& maxType, int& number, QString& type)
{
    number = count + 1;
    if (!maxNumber.isNull() && maxNumber.toInt() >= number)
        number = maxNumber.toInt() + 1;
    type = number < 2 ? QStringLiteral("1") : maxType;
}

void NextNozzleOfRows(TDataSet* rows, int& number, QString& type)
{
    int count = 0;
    QVariant maxNumber;
    QString maxType;
    const TBookmark mark = rows->GetBookmark();
    rows->DisableControls();
    const auto restore = qScopeGuard([&] {
        if (rows->BookmarkValid(mark))
            rows->GotoBookmark(mark);
        rows->EnableControls();
    });
    for (rows->First(); !rows->Eof(); rows->Next()) {
        ++count;
        TField* n = rows->FieldByName(QStringLiteral("NozzleNumber"));
        if (!n->IsNull() && (maxNumber.isNull() || n->AsInteger() > maxNumber.toInt()))
            maxNumber = n->AsInteger();
        const QString t = rows->FieldByName(QStringLiteral("NozzleType"))->AsString();
        if (t > maxType)
            maxType = t;
    }
    NextNozzle(count, maxNumber, maxType, number, type);
}

QString SprayerTypeName(int sprayerTypeID)
{
    switch (sprayerTypeID) {
    case 1:
        return QStringLiteral("Canopy");
    case 2:
        return QStringLiteral("Ground");
    case 3:
        return QStringLiteral("CDA");
    default:
        return QString();
    }
}

QString CalibrationSprayersSQL()
{
    if (EditionFlags.SqlServerEdition)
        return QStringLiteral("SELECT WorkList.[Method], WorkList.MethodID FROM WorkList INNER JOIN WorkListPrices ON WorkList.MethodID = "
                              "WorkListPrices.MethodID WHERE (WorkListPrices.ClientID = %1) AND (WorkList.MachopID = 8) AND "
                              "(WorkList.SprayerTypeID <> 4) ORDER BY WorkList.[Method] ")
            .arg(CurrentClientID());
    return QStringLiteral("SELECT Method, MethodID FROM Worklist WHERE (MachopID = 8) AND (SprayerTypeID <> 4) ORDER BY Method");
}

std::unique_ptr<TkxQuery> NewCalibrationRecordQuery(TComponent* owner)
{
    auto q = std::make_unique<TkxQuery>(owner);
    q->SetName(QStringLiteral("qryRec"));
    q->SetDatabaseName(CurrentDatabaseName());
    q->SetRequestLive(true);
    q->SetSQLText(QStringLiteral("SELECT * FROM MachineryQARecs WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"));
    q->BeforeEdit = [](TDataSet* ds) { GetEditOrDelete()->BeforeEdit(ds, QStringLiteral("MachineryQARecs")); };
    q->BeforePost = [](TDataSet* ds) {
        SetURIField(ds, true);
        GetEditOrDelete()->BeforePost(ds, QStringLiteral("MachineryQARecs"));
    };
    return q;
}

TfrmCalibrationRecsMaint::TfrmCalibrationRecsMaint(bool adding, TComponent* owner)
    : T_KeyDlgForm(owner, QStringLiteral("frmCalibrationRecsMaint")), FAdding(adding)
{
    SetCaption((adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(RecordName));
    SetHelpContext(8050);
    SetClientWidth(470);
    SetClientHeight(372);

    qryRec = NewCalibrationRecordQuery(this);
    dsRec = new TDataSource(this);
    dsRec->SetName(QStringLiteral("dsRec"));
    dsRec->SetDataSet(qryRec.get());
    mtNozzles = std::make_unique<TMemTable>(this);
    mtNozzles->SetName(QStringLiteral("mtNozzles"));
    dsNozzles = new TDataSource(this);
    dsNozzles->SetName(QStringLiteral("dsNozzles"));
    dsNozzles->SetDataSet(mtNozzles.get());

    pnlTitle = new TkxPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(30);
    pnlTitle->SetCaption(QStringLiteral("Sprayer Calibration Record"));
    pnlTitle->SetColor(clInfoBk);
    auto* body = new TkxPanel(this, QStringLiteral("pnlBody"));
    body->SetAlign(alClient);
    body->SetBevelOuter(bvNone);

    int top = 8;
    const auto label = [&](const char* name, const QString& caption, int left, int y) {
        auto* l = new TLabel(body, QString::fromLatin1(name), caption);
        l->SetBounds(left, y + 3, 110, 16);
        return l;
    };
    const auto edit = [&](const char* name, const char* field, int left, int y, int width) {
        auto* e = new TDBEdit(body, QString::fromLatin1(name));
        e->SetDataSource(dsRec);
        e->SetDataField(QString::fromLatin1(field));
        e->SetBounds(left, y, width, 21);
        return e;
    };
    // A list of names that stores the chosen name's key.
    const auto keyCombo = [&](const char* name, const char* field, int y) {
        auto* c = new TwwDBComboBox(body, QString::fromLatin1(name));
        c->SetStyle(csDropDownList);
        c->SetMapList(true);
        c->SetDataSource(dsRec);
        c->SetDataField(QString::fromLatin1(field));
        c->SetBounds(120, y, 200, 21);
        return c;
    };
    label("lblSprayer", QStringLiteral("&Sprayer"), 8, top);
    cbxMethodId = keyCombo("cbxMethodId", "MethodID", top);
    cbxMethodId->OnCloseUp = [this](TObject*) {
        SetNozzleOutputDisplay(false);
        ChangeLayout(true);
    };
    top += 28;
    label("lblDate", QStringLiteral("&Date"), 8, top);
    cbxTheDate = new TkxDBDateEdit(body, QStringLiteral("cbxTheDate"));
    cbxTheDate->SetDataSource(dsRec);
    cbxTheDate->SetDataField(QStringLiteral("TheDate"));
    cbxTheDate->SetBounds(120, top, 110, 21);
    top += 28;
    label("lblVehicle", QStringLiteral("Vehicle / Tractor"), 8, top);
    cbVehicle = new TComboBox(body, QStringLiteral("cbVehicle"));
    cbVehicle->SetStyle(csDropDown);
    cbVehicle->SetHint(QStringLiteral("Select from list or type custom"));
    cbVehicle->SetBounds(120, top, 200, 21);
    top += 28;
    label("lblLabour", QStringLiteral("Signed By"), 8, top);
    cbLabour = keyCombo("cbLabour", "LabourID", top);
    cbLabour->OnCloseUp = [this](TObject*) { ChangeLayout(true); };
    top += 32;
    label("lblGear", QStringLiteral("Gear"), 8, top);
    edGear = edit("edGear", "Gear", 120, top, 80);
    edGear->SetMaxLength(10);
    label("lblRPM", QStringLiteral("RPM"), 240, top);
    edRPM = edit("edRPM", "RPM", 350, top, 80);
    top += 28;
    label("lblSpeed", QStringLiteral("Speed (km/h)"), 8, top);
    edSpeed = edit("edSpeed", "Speed", 120, top, 80);
    label("lblPressure", QStringLiteral("Pressure"), 240, top);
    edPressure = edit("edPressure", "Pressure", 350, top, 80);
    top += 28;
    lblFlow = label("lblFlow", QStringLiteral("Flow Rate"), 8, top);
    edFlowMeter = edit("edFlowMeter", "FlowMeter", 120, top, 80);
    label("lblStripWidth", QStringLiteral("Width (m)"), 240, top);
    edStripWidth = edit("edStripWidth", "StripWidth", 350, top, 80);
    top += 28;
    lblTotalOutput = label("lblTotalOutput", QStringLiteral("Total Output (L/Hour)"), 8, top);
    lblTotalOutput->SetWidth(130);
    edTotalOutput = edit("edTotalOutput", "TotalOutput", 140, top, 60);
    edTotalOutput->OnChange = [this](TObject*) { btOK->SetEnabled(true); };
    cbScalesCorrect = new TDBCheckBox(body, QStringLiteral("cbScalesCorrect"), QStringLiteral("Scales Correct?"));
    cbScalesCorrect->SetDataSource(dsRec);
    cbScalesCorrect->SetDataField(QStringLiteral("ScalesCorrect"));
    cbScalesCorrect->SetBounds(240, top + 2, 150, 17);
    top += 28;
    label("lblAdjustments", QStringLiteral("Adjustments"), 8, top);
    edAdjustments = edit("edAdjustments", "Adjustments", 120, top, 310);
    top += 30;
    btnNozzles = new TButton(body, QStringLiteral("btnNozzles"), QStringLiteral("Show Nozzle Outputs"));
    btnNozzles->SetBounds(8, top, 180, 24);
    btnNozzles->OnClick = [this](TObject*) { SetNozzleOutputDisplay(!FShowNozzles); };
    navNozzles = new TDBNavigator(body, QStringLiteral("navNozzles"));
    navNozzles->SetVisibleButtons((1u << nbInsert) | (1u << nbDelete) | (1u << nbPost) | (1u << nbCancel));
    navNozzles->SetDataSource(dsNozzles);
    navNozzles->SetConfirmDelete(false);
    navNozzles->SetBounds(250, top, 120, 24);
    navNozzles->BeforeAction = [this](TObject*, TNavigateBtn button) {
        if (button == nbInsert) {
            // A new nozzle goes to the end of the list.
            mtNozzles->Append();
            Abort();
        }
        if (button == nbDelete && mtNozzles->IsEmpty())
            Abort();
    };
    top += 30;
    grdNozzles = new TDBGrid(body, QStringLiteral("grdNozzles"));
    grdNozzles->SetBounds(8, top, 440, 140);
    grdNozzles->SetDataSource(dsNozzles);
    grdNozzles->SetKeyOptions(dgAllowInsert);

    btOK->OnClick = [this](TObject*) { btOKClick(); };
    OnShow = [this](TObject*) {
        SetNozzleOutputDisplay(false);
        ChangeLayout(false);
    };
    DoCreate();
}

TfrmCalibrationRecsMaint::~TfrmCalibrationRecsMaint()
{
    qryRec->BeforeEdit = nullptr;
    qryRec->BeforePost = nullptr;
    mtNozzles->OnNewRecord = nullptr;
    mtNozzles->AfterPost = nullptr;
    mtNozzles->AfterDelete = nullptr;
    mtNozzles->AfterCancel = nullptr;
}

void TfrmCalibrationRecsMaint::FillVehicles()
{
    QString sql = QStringLiteral("SELECT Method, MethodID FROM WorkList WHERE (Manual = 0) AND (MachOpID = 0) ORDER BY Method");
    if (FAdding)
        InsertSQLWhere(sql, QStringLiteral("IsCurrent <> 0"));
    const auto q = OpenQuery(sql, ooReRaise);
    cbVehicle->Items().Clear();
    FVehicles.clear();
    for (q->First(); !q->Eof(); q->Next()) {
        const QString name = q->FieldByName(QStringLiteral("Method"))->AsString();
        cbVehicle->Items().Add(name);
        FVehicles.insert(name, q->FieldByName(QStringLiteral("MethodID"))->AsInteger());
    }
}

void TfrmCalibrationRecsMaint::OpenRecord(int jobNo)
{
    FillObjectFromSQL(cbxMethodId, CalibrationSprayersSQL(), QStringLiteral("Method"), QStringLiteral("MethodID"), foMapped);
    FillLabourList(cbLabour, FAdding ? 1 : 0);
    FillVehicles();
    qryRec->Close();
    qryRec->ParamByName(QStringLiteral("JobNo"))->SetAsInteger(FAdding ? -1 : jobNo);
    qryRec->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    qryRec->Open();
    if (FAdding) {
        qryRec->Append();
        qryRec->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
        qryRec->FieldByName(QStringLiteral("TheDate"))->SetAsDateTime(Date());
        qryRec->FieldByName(QStringLiteral("JobNo"))->SetAsInteger(GetNextPrimaryID());
        qryRec->FieldByName(QStringLiteral("Action"))->SetAsInteger(1);
    } else {
        if (qryRec->IsEmpty())
            throw Exception(QStringLiteral("Unable to locate MachineryQA Record for JobNo : ") + QString::number(jobNo));
        qryRec->Edit();
        const int vehicle = qryRec->FieldByName(QStringLiteral("VehicleID"))->AsInteger();
        const QString typed = qryRec->FieldByName(QStringLiteral("VehicleDescription"))->AsString();
        if (vehicle > 0)
            cbVehicle->SetItemIndex(cbVehicle->Items().IndexOf(FVehicles.key(vehicle)));
        else if (!typed.isEmpty())
            cbVehicle->SetText(typed);
    }
    // The nozzle rows of the record, edited here and written with it.
    const auto rows = OpenQuery(QStringLiteral("SELECT * FROM SprayNozzleOutput WHERE JobNo = :JobNo ORDER BY NozzleNumber"),
                                {{"JobNo", qryRec->FieldByName(QStringLiteral("JobNo"))->AsInteger()}}, ooReRaise);
    mtNozzles->LoadFromDataSet(rows.get(), mtcpoStructure);
    for (int i = 0; i < mtNozzles->FieldCount(); ++i)
        mtNozzles->Fields().Fields(i)->SetRequired(false);
    mtNozzles->OnNewRecord = [this](TDataSet* ds) { NozzleNewRecord(ds); };
    mtNozzles->AfterPost = [this](TDataSet* ds) {
        FLastNozzleID = ds->FieldByName(QStringLiteral("NozzleID"))->AsInteger();
        CountNozzles();
        TotalNozzleOutputs();
    };
    mtNozzles->AfterDelete = [this](TDataSet*) {
        CountNozzles();
        TotalNozzleOutputs();
    };
    mtNozzles->AfterCancel = [this](TDataSet*) { CountNozzles(); };
    mtNozzles->First();
    CountNozzles();
}

void TfrmCalibrationRecsMaint::CountNozzles()
{
    if (mtNozzles->State() != dsBrowse)
        return;
    int number = 0;
    NextNozzleOfRows(mtNozzles.get(), number, FNextNozzleType);
    FNextNozzleNumber = number;
}

void TfrmCalibrationRecsMaint::NozzleNewRecord(TDataSet* ds)
{
    const int number = FNextNozzleNumber;
    const QString type = FNextNozzleType;
    ds->FieldByName(QStringLiteral("JobNo"))->SetAsInteger(qryRec->FieldByName(QStringLiteral("JobNo"))->AsInteger());
    ds->FieldByName(QStringLiteral("NozzleNumber"))->SetAsInteger(number);
    ds->FieldByName(QStringLiteral("NozzleType"))->SetAsString(type);
    // The nozzle of the last row, not a pick: the output stays for the person to measure.
    QScopedValueRollback presetting(FPresetting, true);
    ds->FieldByName(QStringLiteral("NozzleID"))->SetAsInteger(FLastNozzleID);
}

void TfrmCalibrationRecsMaint::TotalNozzleOutputs()
{
    double total = 0;
    bool any = false;
    const TBookmark mark = mtNozzles->GetBookmark();
    mtNozzles->DisableControls();
    for (mtNozzles->First(); !mtNozzles->Eof(); mtNozzles->Next()) {
        total += mtNozzles->FieldByName(QStringLiteral("Output"))->AsFloat();
        any = true;
    }
    if (mtNozzles->BookmarkValid(mark))
        mtNozzles->GotoBookmark(mark);
    mtNozzles->EnableControls();
    // A record whose last nozzle went takes no total from the nozzles.
    if (!any && qryRec->FieldByName(QStringLiteral("TotalOutput"))->IsNull())
        return;
    if (qryRec->State() != dsEdit && qryRec->State() != dsInsert)
        qryRec->Edit();
    qryRec->FieldByName(QStringLiteral("TotalOutput"))->SetAsFloat(total);
}

bool TfrmCalibrationRecsMaint::ChangeLayout(bool fromDropDown)
{
    const QString value = cbxMethodId->Value();
    if (value.isEmpty())
        return true;
    const int type = GetIntegerFromSQL(QStringLiteral("SELECT SprayerTypeID FROM Worklist WHERE MethodID = :MethodID"), {{"MethodID", value.toInt()}}, 0);
    if (type == 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("You have not assigned Sprayer Types to your selected \"Chemical Application\" machine. This information is "
                                       "essential for the calibration system to work."));
        if (fromDropDown)
            SetModalResult(mrCancel);
        return false;
    }
    FSprayerType = type;
    btnNozzles->SetEnabled(type != 3);
    cbScalesCorrect->SetEnabled(type == 1);
    edAdjustments->SetEnabled(type == 1);
    lblFlow->SetCaption(type == 1 ? QStringLiteral("Flow Meter Reading") : QStringLiteral("Flow Rate"));
    lblTotalOutput->SetEnabled(type == 3);
    edTotalOutput->SetEnabled(type == 3);
    return true;
}

void TfrmCalibrationRecsMaint::SetNozzleOutputDisplay(bool show)
{
    if (!show && mtNozzles->Active())
        PostIfEditing(mtNozzles.get());
    FShowNozzles = show;
    SetClientHeight(ScaleY(this, show ? 512 : 372));
    btnNozzles->SetCaption(show ? QStringLiteral("Hide Nozzle Outputs") : QStringLiteral("Show Nozzle Outputs"));
    grdNozzles->SetVisible(show);
    navNozzles->SetVisible(show);
    if (!show)
        return;
    QStringList nozzles;
    const auto list = OpenQuery(QStringLiteral("SELECT * FROM SprayNozzles ORDER BY Nozzle"), ooReRaise);
    for (list->First(); !list->Eof(); list->Next())
        nozzles << list->FieldByName(QStringLiteral("Nozzle"))->AsString() + QLatin1Char('\t') + list->FieldByName(QStringLiteral("NozzleID"))->AsString();
    grdNozzles->Columns().Clear();
    TColumn* number = grdNozzles->Columns().Add(QStringLiteral("NozzleNumber"));
    number->SetTitle(QStringLiteral("Nozzle~Number"));
    number->SetReadOnly(true);
    TColumn* make = grdNozzles->Columns().Add(QStringLiteral("NozzleID"));
    make->SetTitle(QStringLiteral("Nozzle~Make"));
    make->PickList().SetText(nozzles.join(QLatin1Char('\n')));
    make->SetMapList(true);
    make->SetCombo();
    make->SetWidth(140);
    TColumn* type = grdNozzles->Columns().Add(QStringLiteral("NozzleType"));
    type->SetTitle(QStringLiteral("Nozzle~Type"));
    type->PickList().SetText(QStringLiteral("Cone\t1\nFan\t2"));
    type->SetMapList(true);
    type->SetCombo();
    type->SetVisible(FSprayerType == 1);
    TColumn* output = grdNozzles->Columns().Add(QStringLiteral("Output"));
    output->SetTitle(QStringLiteral("Nozzle~Output"));
    // A nozzle picked for a row without an output takes the nozzle's specified output.
    mtNozzles->FieldByName(QStringLiteral("NozzleID"))->OnChange = [this](TField* f) {
        TField* out = mtNozzles->FieldByName(QStringLiteral("Output"));
        if (FPresetting || !out->IsNull() || f->IsNull())
            return;
        const double def = GetFloatFromSQL(QStringLiteral("SELECT DefaultOutput FROM SprayNozzles WHERE NozzleID = %1").arg(f->AsInteger()), 0.0);
        if (def != 0)
            out->SetAsFloat(def);
    };
}

void TfrmCalibrationRecsMaint::btOKClick()
{
    try {
        if (cbxMethodId->Value().isEmpty()) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"), SpecifyMessage(QStringLiteral("Sprayer")));
            cbxMethodId->SetFocus();
            SetModalResult(mrNone);
            return;
        }
        cbxTheDate->UpdateRecord();
        if (qryRec->FieldByName(QStringLiteral("TheDate"))->IsNull() || qryRec->FieldByName(QStringLiteral("TheDate"))->AsFloat() <= 0) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"), SpecifyMessage(QStringLiteral("Date")));
            cbxTheDate->SetFocus();
            SetModalResult(mrNone);
            return;
        }
        if (qryRec->State() != dsEdit && qryRec->State() != dsInsert)
            qryRec->Edit();
        const QString typed = cbVehicle->Text().trimmed();
        TField* vehicleID = qryRec->FieldByName(QStringLiteral("VehicleID"));
        TField* description = qryRec->FieldByName(QStringLiteral("VehicleDescription"));
        if (typed.isEmpty()) {
            vehicleID->Clear();
            description->Clear();
        } else if (FVehicles.contains(typed)) {
            vehicleID->SetAsInteger(FVehicles.value(typed));
            description->Clear();
        } else {
            description->SetAsString(typed.left(50));
            vehicleID->Clear();
        }
        if (mtNozzles->Active())
            PostIfEditing(mtNozzles.get());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfrmCalibrationRecsMaint.btOKClick"));
        SetModalResult(mrNone);
    }
}

void TfrmCalibrationRecsMaint::Store()
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const int jobNo = qryRec->FieldByName(QStringLiteral("JobNo"))->AsInteger();
    qryRec->Post();
    ExecuteSQL(QStringLiteral("DELETE FROM SprayNozzleOutput WHERE JobNo = :JobNo"), {{"JobNo", jobNo}});
    mtNozzles->DisableControls();
    const auto enable = qScopeGuard([this] { mtNozzles->EnableControls(); });
    for (mtNozzles->First(); !mtNozzles->Eof(); mtNozzles->Next()) {
        transaction.CheckOpen();
        const auto value = [this](const char* name) {
            TField* f = mtNozzles->FieldByName(QString::fromLatin1(name));
            return f->IsNull() ? Variant() : Variant(f->AsVariant());
        };
        QString uri = mtNozzles->FieldByName(QStringLiteral("URI"))->AsString();
        if (uri.isEmpty())
            uri = NewURI();
        ExecuteSQL(QStringLiteral("INSERT INTO SprayNozzleOutput (ClientID, JobNo, NozzleNumber, NozzleID, NozzleType, Output, URI) "
                                  "VALUES (:ClientID, :JobNo, :NozzleNumber, :NozzleID, :NozzleType, :Output, :URI)"),
                   {{"ClientID", CurrentClientID()},
                    {"JobNo", jobNo},
                    {"NozzleNumber", value("NozzleNumber"), ftInteger},
                    {"NozzleID", value("NozzleID"), ftInteger},
                    {"NozzleType", value("NozzleType"), ftString},
                    {"Output", value("Output"), ftFloat},
                    {"URI", uri}});
    }
    transaction.Commit();
}

namespace {

bool RunCalibrationDialog(bool adding, int jobNo, TIF_CalibrationRec* info)
{
    const QString context = adding ? QStringLiteral("AddCalibrationRec") : QStringLiteral("EditCalibrationRec");
    if (OpenQuery(CalibrationSprayersSQL(), ooReRaise)->IsEmpty()) {
        ShowInfoMessage(QStringLiteral("Sprayer Calibration"), QStringLiteral("Please Note"),
                        QStringLiteral("You have no machines configured with an Operation Type \"Chemical Application\" and a \"Sprayer Type\" of "
                                       "\"Ground\", \"Canopy\" or \"CDA\". This is required for the calibration system to work."));
        return false;
    }
    TfrmCalibrationRecsMaint dlg(adding);
    try {
        dlg.OpenRecord(jobNo);
        if (adding && info) {
            if (info->MethodID > 0)
                dlg.qryRec->FieldByName(QStringLiteral("MethodID"))->SetAsInteger(info->MethodID);
            if (info->TheDate() > 0)
                dlg.qryRec->FieldByName(QStringLiteral("TheDate"))->SetAsDateTime(info->TheDate());
        }
        if (dlg.ShowModal() != mrOk) {
            dlg.qryRec->Cancel();
            return false;
        }
        dlg.Store();
    } catch (const EAbort&) {
        dlg.qryRec->Cancel();
        throw;
    } catch (const EDatabaseError& e) {
        dlg.qryRec->Cancel();
        ShowDatasetError(e, dlg.qryRec.get(), context);
        return false;
    } catch (const std::exception& e) {
        dlg.qryRec->Cancel();
        ShowError(e, context);
        return false;
    }
    if (info) {
        info->JobNo = dlg.qryRec->FieldByName(QStringLiteral("JobNo"))->AsInteger();
        info->MethodID = dlg.qryRec->FieldByName(QStringLiteral("MethodID"))->AsInteger();
        info->SetTheDate(dlg.qryRec->FieldByName(QStringLiteral("TheDate"))->AsDateTime());
        info->JustAdded = adding;
    }
    return true;
}

} // namespace

bool AddCalibrationRec(TIF_CalibrationRec* info)
{
    return RunCalibrationDialog(true, 0, info);
}

bool EditCalibrationRec(int jobNo, TIF_CalibrationRec* info)
{
    if (jobNo <= 0)
        return false;
    return RunCalibrationDialog(false, jobNo, info);
}
