/*
 * Lets the user choose a row of TendroLocations by typing or from a multi-column drop-down, and
 * reads the location a station is linked to. The query's current record carries the choice:
 * ShowRow and FindTypedLocation move it, and PickTendroLocation reads the results from it after
 * OK. LoadLocations must come first, because it opens the query and builds the list in the same
 * order, so list row n is record n + 1. GetTendroLocation works without the form, through a query
 * of its own.
 */
#include "Rainfall/frmPickTendroLocation.h"

#include "Setup/PdkSetup.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QCompleter>
#include <QLineEdit>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <cmath>

namespace {

// The order is shared by the header labels, the items appended to each row and the width table in
// LoadLocations; a new column must be added to all of them before lcColumns, which serves as the
// count.
enum TLocationColumn { lcLocation, lcState, lcAvgRain, lcLatitude, lcLongitude, lcColumns };

} // namespace

TfrmPickTendroLocation::TfrmPickTendroLocation(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmPickTendroLocation"))
{
    SetCaption(QStringLiteral("Select Location"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(425);
    SetClientHeight(130);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetBounds(8, 8, 320, 24);
    paTitle->SetCaption(QStringLiteral("Select your Location"));
    lbLocation = new TLabel(this, QStringLiteral("lbLocation"), QStringLiteral("Location :"));
    lbLocation->SetBounds(8, 52, 60, 16);
    cbLocation = new TComboBox(this, QStringLiteral("cbLocation"));
    // The editable style has to be set before the text signal is connected below, since a Qt combo
    // box has a line edit only while it is editable.
    cbLocation->SetStyle(csDropDown);
    cbLocation->SetBounds(72, 48, 256, 21);
    lbLocation->SetFocusControl(cbLocation);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(337, 8, 80, 25);
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(337, 40, 80, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    // Created without an owner, unlike the controls, so the unique_ptr alone frees it.
    qryTendroLocations = std::make_unique<TkxQuery>();
    qryTendroLocations->SetName(QStringLiteral("qryTendroLocations"));
    qryTendroLocations->SetDatabaseName(TavCBDBName);
    // This sort order fixes the row numbers that the list and the query share. ALongitude drops
    // the sign for display and matching, so a stored -122.4 is handled as 122.4.
    qryTendroLocations->SQL().SetText(QStringLiteral("select LocationID,Location,State,AvgRain,Latitude,\nAbs(Longitude) as ALongitude,TimeZone\n from "
                                                     "TendroLocations Order By State,Location"));
    // Every change of the text, typed or completed, looks the location up.
    QObject::connect(cbLocation->lineEdit(), &QLineEdit::textChanged, cbLocation, [this](const QString& text) { FindTypedLocation(text); });
    cbLocation->OnSelect = [this](TObject*) { ShowRow(cbLocation->ItemIndex()); };
    SetActiveControl(cbLocation);
    new TkxGlobalForm(this);
    DoCreate();
}

TfrmPickTendroLocation::~TfrmPickTendroLocation()
{
    if (qryTendroLocations && qryTendroLocations->Active())
        qryTendroLocations->Close();
}

bool TfrmPickTendroLocation::LoadLocations()
{
    qryTendroLocations->Open();
    // Returning here leaves the model unbuilt; PickTendroLocation then ends without showing the
    // form.
    if (qryTendroLocations->IsEmpty())
        return false;
    QStringList names;
    // The combo box is the parent of the model, as it is of the table and completer below, so they
    // are all freed with it.
    FModel = new QStandardItemModel(0, lcColumns, cbLocation);
    FModel->setHorizontalHeaderLabels({QStringLiteral("Location"), QStringLiteral("State"), QStringLiteral("Avg. Rain"), QStringLiteral("Latitude"),
                                       QStringLiteral("Longitude")});
    for (qryTendroLocations->First(); !qryTendroLocations->Eof(); qryTendroLocations->Next()) {
        const QString name = qryTendroLocations->FieldByName("Location")->AsString();
        names << name;
        QList<QStandardItem*> row;
        row << new QStandardItem(name) << new QStandardItem(qryTendroLocations->FieldByName("State")->AsString());
        // The three numeric columns follow name and state in enum order and are right-aligned so
        // that their figures line up.
        for (const char* field : {"AvgRain", "Latitude", "ALongitude"}) {
            auto* item = new QStandardItem(qryTendroLocations->FieldByName(field)->AsString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row << item;
        }
        FModel->appendRow(row);
    }
    cbLocation->Items().SetText(names.join(QLatin1Char('\n')));
    // The drop-down shows every column with titles and grid lines; typing offers the names that begin
    // with the text, and only a whole name chooses a location.
    auto* table = new QTableView(cbLocation);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->setShowGrid(true);
    cbLocation->setModel(FModel);
    cbLocation->setModelColumn(lcLocation);
    // The view gets its columns from the combo's model here, so the column widths can be set only
    // after this call.
    cbLocation->setView(table);
    const int w = cbLocation->fontMetrics().averageCharWidth();
    // Widths are in average characters, plus 12 pixels of padding each. With 6-pixel characters
    // the first column is 18 * 6 + 12 = 120 and the total is 45 * 6 + 60 = 330, which gives a
    // drop-down of 354 with the 24 spare pixels added below.
    const int widths[lcColumns] = {18, 4, 7, 8, 8};
    int total = 0;
    for (int c = 0; c < lcColumns; ++c) {
        table->setColumnWidth(c, widths[c] * w + 12);
        total += widths[c] * w + 12;
    }
    cbLocation->SetDropDownWidth(total + 24);
    // The completer works on the same model as the drop-down, so its suggestions cannot differ
    // from the rows listed there.
    auto* completer = new QCompleter(FModel, cbLocation);
    completer->setCompletionColumn(lcLocation);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    cbLocation->setCompleter(completer);
    return true;
}

void TfrmPickTendroLocation::ShowRow(int row)
{
    // Ignores a row outside the loaded records, such as the -1 of a combo box with no selection;
    // the query and the OK button then stay as they were.
    if (row < 0 || row >= qryTendroLocations->RecordCount())
        return;
    // Records count from 1 and list rows from 0, so row 2 is record 3.
    qryTendroLocations->SetRecNo(row + 1);
    cbLocation->SetItemIndex(row);
    btOK->SetEnabled(true);
}

// Compares the trimmed text with whole names, so "hobart " finds "Hobart" but "Hob" finds nothing.
// The first match in list order ends the search.
int TfrmPickTendroLocation::FindTypedLocation(const QString& text)
{
    int found = -1;
    for (int i = 0; i < cbLocation->Items().Count(); ++i)
        if (cbLocation->Items().Strings(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    if (found >= 0)
        qryTendroLocations->SetRecNo(found + 1);
    // Without a match the query stays on its earlier record, so OK is switched off to keep that
    // record from being taken for the typed text.
    btOK->SetEnabled(found >= 0);
    return found;
}

bool PickTendroLocation(int& locationID, QString& location, double& latitude, double& longitude, double& timeZone)
{
    TfrmPickTendroLocation picker;
    if (!picker.LoadLocations())
        return false;
    TkxQuery* q = picker.qryTendroLocations.get();
    bool found = false;
    // An ID above 0 that is not in the table becomes -1 here and stays so even if the coordinates
    // match below. An ID of 0 or less is left alone when the coordinates match and becomes -1 only
    // when they do not.
    if (locationID > 0) {
        found = q->Locate(QStringLiteral("LocationID"), locationID, {});
        if (!found) {
            locationID = -1;
            q->First();
        }
    }
    if (!found) {
        // The comparison is exact and uses the unsigned longitude, so the caller has to pass the
        // values as this picker returned them, with a positive longitude.
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName("Latitude")->AsFloat() == latitude && q->FieldByName("ALongitude")->AsFloat() == longitude) {
                found = true;
                break;
            }
        if (!found) {
            locationID = -1;
            q->First();
        }
    }
    // RecNo counts from 1 and ShowRow from 0; the third record is passed as row 2.
    picker.ShowRow(q->RecNo() - 1);
    picker.cbLocation->SetText(q->FieldByName("Location")->AsString());
    if (picker.ShowModal() != mrOk)
        return false;
    // The query now stands on the chosen row, so the results are read from it and not from the
    // text in the box.
    locationID = q->FieldByName("LocationID")->AsInteger();
    location = q->FieldByName("Location")->AsString();
    latitude = q->FieldByName("Latitude")->AsFloat();
    longitude = q->FieldByName("ALongitude")->AsFloat();
    timeZone = q->FieldByName("TimeZone")->AsFloat();
    return true;
}

bool GetTendroLocation(int gaugeID, TTendroLocation& location)
{
    const int id = GetRainGaugeValue(gaugeID, QStringLiteral("TendroLocationID")).toInt();
    // An ID of 0 or less means that the station has no link, and TendroLocations is not queried.
    if (id <= 0)
        return false;
    const auto q = OpenClientsQuery(QStringLiteral("Select * from TendroLocations Where LocationID = :LocationID"), false, {{"LocationID", id}});
    if (!q->Active() || q->IsEmpty())
        return false;
    location.LocationID = id;
    location.Location = q->FieldByName("Location")->AsString();
    location.Latitude = q->FieldByName("Latitude")->AsFloat();
    // Keeps the stored sign, unlike the picker: a location stored at -122.4 gives -122.4 here and
    // 122.4 there.
    location.Longitude = q->FieldByName("Longitude")->AsFloat();
    location.TimeZone = q->FieldByName("TimeZone")->AsFloat();
    return true;
}

bool GetRainGaugeLocation(int gaugeID, TTendroLocation& location)
{
    return GetTendroLocation(gaugeID, location);
}
