#include "Rainfall/frmGaugeYearMaint.h"

#include "Rainfall/frmEnvironConfigLists.h"
#include "Rainfall/frmRainGaugeMaint.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDate>
#include <QIntValidator>

namespace {

const char* const ModeCaptions[] = {"Add Daily Totals", "Add Monthly Totals", "Delete Daily Totals", "Delete Monthly Totals"};

bool IsNumberField(const TField* f)
{
    switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftLargeint:
    case ftBCD:
        return true;
    default:
        return false;
    }
}

// A new row of the table for the station-year: every number column 0, then the key, the current client
// and a record ID of its own.
void InsertZeroRow(const QString& table, int gaugeID, const QString& year, int month)
{
    const std::unique_ptr<TkxQuery> shape = OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), ooReRaise);
    QStringList columns, values;
    TSQLParams params;
    const TFields& fields = shape->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const TField* f = fields.Fields(i);
        const QString name = f->FieldName();
        const QString key = name.toUpper();
        if (key == QLatin1String("GAUGEID") || key == QLatin1String("YEAR") || key == QLatin1String("MONTH") || key == QLatin1String("MERGEJOBNO")
            || key == QLatin1String("CLIENTID") || !IsNumberField(f))
            continue;
        columns << QLatin1Char('[') + name + QLatin1Char(']');
        values << QStringLiteral("0");
    }
    columns << QStringLiteral("GaugeID") << QStringLiteral("[Year]") << QStringLiteral("MergeJobNo") << QStringLiteral("ClientID");
    values << QStringLiteral(":GaugeID") << QStringLiteral(":Year") << QStringLiteral(":MergeJobNo") << QStringLiteral(":ClientID");
    params.emplace_back("GaugeID", gaugeID);
    params.emplace_back("Year", year, ftString);
    params.emplace_back("MergeJobNo", GetNextPrimaryID());
    params.emplace_back("ClientID", CurrentClientID());
    if (month > 0) {
        columns << QStringLiteral("[Month]");
        values << QStringLiteral(":Month");
        params.emplace_back("Month", month);
    }
    ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))), params);
}

bool StationYearExists(int id, const QString& year)
{
    return RecordExists(QStringLiteral("MonthTot"), {QStringLiteral("GaugeID"), QStringLiteral("Year")}, {id, year});
}

} // namespace

TfrmGaugeYearMaint::TfrmGaugeYearMaint(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("frmGaugeYearMaint"))
{
    SetHelpContext(6010);
    SetDialogLook(*this, 340, 170);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    paTitle->SetCaption(QStringLiteral("Add a new rainfall year record..."));
    lbStation = new TLabel(this, QStringLiteral("lbStation"), QStringLiteral("&Station"));
    lbStation->SetBounds(12, 48, 60, 16);
    cbStation = new TComboBox(this, QStringLiteral("cbStation"));
    cbStation->SetStyle(csDropDownList);
    cbStation->SetBounds(76, 44, 170, 21);
    cbStation->SetDropDownCount(16);
    lbStation->SetFocusControl(cbStation);
    btNew = new TButton(this, QStringLiteral("btNew"), QStringLiteral("New..."));
    btNew->SetBounds(254, 43, 75, 23);
    btNew->SetHint(QStringLiteral("Add a new rainfall station"));
    btNew->OnClick = [this](TObject*) { btNewClick(); };
    lbYear = new TLabel(this, QStringLiteral("lbYear"), QStringLiteral("&Year"));
    lbYear->SetBounds(12, 84, 60, 16);
    edYear = new TEdit(this, QStringLiteral("edYear"));
    edYear->SetBounds(76, 80, 60, 21);
    edYear->SetMaxLength(4);
    edYear->setValidator(new QIntValidator(0, 9999, edYear));
    lbYear->SetFocusControl(edYear);
    btOK->SetModalResult(mrNone);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    new TkxGlobalForm(this);
    DoCreate();
}

void TfrmGaugeYearMaint::FillStations()
{
    cbStation->Clear();
    FillRainGauges(cbStation);
    if (cbStation->Items().Count() > 0)
        cbStation->SetItemIndex(0);
    for (int i = 0; i < cbStation->Items().Count(); ++i)
        if (int(ObjToInt(cbStation->Items().Objects(i))) == StationID) {
            cbStation->SetItemIndex(i);
            break;
        }
}

int TfrmGaugeYearMaint::ChosenStationID() const
{
    const int i = cbStation->ItemIndex();
    return i >= 0 ? int(ObjToInt(cbStation->Items().Objects(i))) : 0;
}

void TfrmGaugeYearMaint::btOKClick()
{
    SetModalResult(mrNone);
    const QString caption = QStringLiteral("Station records");
    if (cbStation->ItemIndex() < 0 || cbStation->Text().isEmpty()) {
        ShowInfoMessage(caption, QStringLiteral("Please Note"), QStringLiteral("Please select a Station before continuing."));
        if (cbStation->CanFocus())
            cbStation->SetFocus();
        return;
    }
    if (edYear->Text().trimmed().toInt() < 1850) {
        ShowInfoMessage(caption, QStringLiteral("Please Note"), QStringLiteral("Please enter a Year after 1850 before continuing."));
        if (edYear->CanFocus())
            edYear->SetFocus();
        return;
    }
    const int id = ChosenStationID();
    const QString year = edYear->Text().trimmed();
    const bool done = Mode == gymAddDaily || Mode == gymAddMonthly ? AddStationYear(id, year) : DeleteStationYear(id, year);
    if (done)
        SetModalResult(mrOk);
}

bool TfrmGaugeYearMaint::AddStationYear(int id, const QString& year)
{
    if (StationYearExists(id, year)) {
        ShowInfoMessage(QStringLiteral("Add Station records"), QStringLiteral("Please Note"), QStringLiteral("Station / Year already exists"));
        if (edYear->CanFocus())
            edYear->SetFocus();
        return false;
    }
    QString table = QStringLiteral("MonthTot");
    QString context = QStringLiteral("Function - Populate Monthly Total");
    try {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        InsertZeroRow(table, id, year, 0);
        if (Mode == gymAddDaily) {
            table = QStringLiteral("DayTotal");
            context = QStringLiteral("Function - Populate Daily Total");
            for (int month = 1; month <= 12; ++month) {
                transaction.CheckOpen();
                InsertZeroRow(table, id, year, month);
            }
        }
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Nothing of the year was kept: the dialog stays open with the error.
        const std::unique_ptr<TkxQuery> named = OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), ooQuiet);
        ShowDatasetError(e, named.get(), context);
        return false;
    }
    StationID = id;
    Year = year;
    return true;
}

bool TfrmGaugeYearMaint::DeleteStationYear(int id, const QString& year)
{
    if (!StationYearExists(id, year)) {
        ShowInfoMessage(QStringLiteral("Delete Station records"), QStringLiteral("Please Note"), QStringLiteral("Station / Year does not exist."));
        return false;
    }
    QString context = QStringLiteral("Function - Delete Daily Total");
    try {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const TSQLParams key{{"GaugeID", id}, {"Year", year, ftString}};
        if (Mode == gymDeleteMonthly) {
            context = QStringLiteral("Function - Delete Monthly Total");
            DeleteRecords(QStringLiteral("MonthTot"), QStringLiteral("(GaugeID = :GaugeID) AND ([Year] = :Year)"), key);
            context = QStringLiteral("Function - Delete Daily Total");
        }
        transaction.CheckOpen();
        DeleteRecords(QStringLiteral("DayTotal"), QStringLiteral("(GaugeID = :GaugeID) AND ([Year] = :Year)"), key);
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowDatasetError(e, nullptr, context);
        return false;
    }
    StationID = id;
    Year.clear();
    return true;
}

void TfrmGaugeYearMaint::btNewClick()
{
    const std::unique_ptr<TkxQuery> gauges = OpenQuery(QStringLiteral("SELECT RainGauges.* FROM RainGauges ORDER BY Gauge"), ooLive | ooReRaise);
    if (ProgramOptions.VitOnly) {
        // The station list of the environment lists, the station chosen before kept.
        const QString before = cbStation->Text();
        ShowEnvironConfigLists(epStations, true);
        FillStations();
        if (before.isEmpty()) {
            if (cbStation->Items().Count() > 0)
                cbStation->SetItemIndex(0);
        } else {
            cbStation->SetText(before);
        }
    } else if (AddRainStation(gauges.get())) {
        const QString added = gauges->FieldByName("Gauge")->AsString();
        FillStations();
        cbStation->SetText(added);
    }
    if (edYear->CanFocus())
        edYear->SetFocus();
}

bool ShowGaugeYearMaint(int& stationID, QString& year, int mode, QString& stationName)
{
    TfrmGaugeYearMaint dlg;
    dlg.Mode = mode;
    dlg.StationID = stationID;
    dlg.Year = year;
    dlg.SetCaption(QLatin1String(ModeCaptions[qBound(0, mode, 3)]));
    if (mode == gymDeleteDaily) {
        dlg.cbStation->SetVisible(false);
        dlg.lbStation->SetVisible(false);
        dlg.btNew->SetVisible(false);
        dlg.edYear->SetVisible(false);
        dlg.lbYear->SetVisible(false);
    }
    dlg.FillStations();
    dlg.edYear->SetText(mode == gymAddDaily || mode == gymAddMonthly ? QString::number(QDate::currentDate().year()) : year);
    if (dlg.ShowModal() != mrOk)
        return false;
    stationID = dlg.StationID;
    stationName = dlg.cbStation->Text();
    year = dlg.Year;
    return true;
}
