// The station page's steps for the viticulture models (viticulture-only mode): the station's moth
// model date and last model update, its model location with the location's temperatures for it and
// its paddocks, its spring rainfall ("Calculate", whenever the weather option is on), and the offer
// to delete its model folder after the station.

#include "Rainfall/frmEnvironConfigLists.h"

#include "Rainfall/TendroStation.h"
#include "Rainfall/frmPickGauges.h"
#include "Rainfall/frmPickTendroLocation.h"
#include "Shared/Common/StationModelHooks.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/Dates.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <cmath>

void TfrmEnvironConfigLists::StationSelected()
{
    if (!ProgramOptions.VitOnly)
        return;
    TField* lbam = tblGauges->FieldByName("LBAM");
    RememberedLBAM = lbam->IsNull() ? 0 : lbam->AsDateTime();
    const TDateTime end = StationModelHooks::GetStationModelEndTime(SelectedID);
    txLastModelUpdate->SetCaption(end > 0 ? FormatDateTime(QStringLiteral("ddd. d mmm yyyy"), end) : QString());
    const auto value = [this](const char* name) {
        const TField* f = tblGauges->FindField(QLatin1String(name));
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    const TField* location = tblGauges->FindField("TendroLocationID");
    TendroLocationID = location && !location->IsNull() ? location->AsInteger() : -1;
    TendroLatitude = value("Latitude");
    TendroLongitude = value("Longitude");
    ShowStationLocation(SelectedID, TendroLocationID);
}

void TfrmEnvironConfigLists::CheckLBAMBeforePost(TDataSet* data)
{
    if (!ProgramOptions.VitOnly || RememberedLBAM <= 0)
        return;
    const TField* lbam = data->FieldByName("LBAM");
    if (lbam->IsNull() || lbam->AsDateTime() == RememberedLBAM)
        return;
    // Told at every post while the date differs from the one the station was chosen with.
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                    QStringLiteral("The start of the Lightbrown Apple Moth has changed.\n\nIf you change this date, then you should rerun the Weather "
                                   "Station model.\n\nYou can do this via the \"Update\" button in the \"Area Selection\" form when generating "
                                   "Lightbrown Apple Moth recommendations."));
}

void TfrmEnvironConfigLists::ShowStationLocation(int, int locationID)
{
    if (!ProgramOptions.VitOnly)
        return;
    edLocation->SetText(QString());
    if (locationID > 0)
        edLocation->SetText(QLatin1Char(' ')
                            + GetValueFromTableList(TTavAlias::TAVClientsAndBudgets, {QStringLiteral("TendroLocations")}, tlFirst,
                                                    QStringLiteral("FIRST(Location)"), QStringLiteral("WHERE LocationID = :LocationID"), Variant(QString()),
                                                    true, false, {{"LocationID", locationID}})
                                  .toString());
    edLocation->Repaint();
}

void TfrmEnvironConfigLists::LocationClick()
{
    if (!ProgramOptions.VitOnly || SelectedID <= 0)
        return;
    PostPageEdits();
    const int station = SelectedID;
    int locationID = TendroLocationID;
    QString location;
    double latitude = TendroLatitude, longitude = TendroLongitude, timeZone = TendroTimeZone;
    if (!PickTendroLocation(locationID, location, latitude, longitude, timeZone) || locationID <= 0)
        return;
    longitude = std::fabs(longitude);
    // The station's row and its paddocks take the location together.
    TDatabase* db = CurrentDatabase();
    try {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        if (tblGauges->State() != dsEdit && tblGauges->State() != dsInsert)
            tblGauges->Edit();
        tblGauges->FieldByName("TendroLocationID")->SetAsInteger(locationID);
        tblGauges->FieldByName("Latitude")->SetAsFloat(latitude);
        tblGauges->FieldByName("Longitude")->SetAsFloat(longitude);
        tblGauges->Post();
        transaction.CheckOpen();
        ExecuteSQL(QStringLiteral("UPDATE PdkStats SET TendroLocationID = :LocationID WHERE GaugeID = :GaugeID"),
                   {{"LocationID", locationID}, {"GaugeID", station}});
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (tblGauges->State() == dsEdit || tblGauges->State() == dsInsert)
            tblGauges->Cancel();
        tblGauges->Refresh();
        ShowError(e, QStringLiteral("TfrmEnvironConfigLists.btnLocationTempsClick()"));
        return;
    }
    TendroLocationID = locationID;
    TendroLatitude = latitude;
    TendroLongitude = longitude;
    TendroTimeZone = timeZone;
    ShowStationLocation(station, locationID);
    Repaint();
    AddDefaultTemperatureRecordsForWeatherStation(station, QStringLiteral("GaugeID"), location);
    qryTemps->Close();
    qryTemps->ParamByName(QStringLiteral("AWSID"))->SetAsInteger(station);
    qryTemps->Open();
    const int answer = AskYesNoCancel(Caption(), QStringLiteral("Confirmation"),
                                      QStringLiteral("Do you wish to update the Latitude and Longitude settings for all %1 with this Weather / Rainfall Station?")
                                          .arg(PaddockTermCap));
    if (answer != TavMsgYes)
        return;
    Repaint();
    ExecuteSQL(QStringLiteral("UPDATE PdkStats SET Latitude = :Latitude, Longitude = :Longitude WHERE GaugeID = :GaugeID"),
               {{"Latitude", latitude, ftFloat}, {"Longitude", longitude, ftFloat}, {"GaugeID", station}});
}

void TfrmEnvironConfigLists::CalculateClick()
{
    if (SelectedID <= 0 || !tblGauges->Active() || tblGauges->IsEmpty())
        return;
    PostPageEdits();
    int chosen = -999;
    if (!PickRainGauge(chosen, false) || chosen <= 0)
        return;
    const double average = StationAverageSpringRain(chosen, TendroLocationID);
    const double total = StationSpringRainOfYear(chosen, Year(Date()) - 1);
    TDBNavigator* navigator = Pages[epStations].Navigator;
    navigator->SetEnabled(false);
    const auto back = qScopeGuard([navigator] { navigator->SetEnabled(true); });
    if (tblGauges->State() != dsEdit && tblGauges->State() != dsInsert)
        tblGauges->Edit();
    tblGauges->FieldByName("AvgRain")->SetAsFloat(average);
    tblGauges->FieldByName("TotalRain")->SetAsFloat(total);
    PostPageEdits();
}

QString TfrmEnvironConfigLists::StationFolderBeforeDelete(int stationID)
{
    if (!ProgramOptions.VitOnly)
        return QString();
    try {
        return GetWeatherStationPath(stationID);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
        // A name that gives no folder name has no folder to offer.
        return QString();
    }
}

void TfrmEnvironConfigLists::OfferStationFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QString shown = QDir::cleanPath(folder);
    if (shown.compare(QDir::cleanPath(GetTendroDataPath()), Qt::CaseInsensitive) == 0)
        return;
    if (AskYesNo(Caption(), QStringLiteral("Confirmation"),
                 QStringLiteral("Do you wish to also delete the Weather Station folder..\n\n%1\n\nPlease note that this folder may contain files which you "
                                "may not wish removed!")
                     .arg(QDir::toNativeSeparators(shown)))
        != TavMsgYes)
        return;
    if (!DeleteStationFolder(folder))
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Unable to delete the folder\n\n%1").arg(shown));
}

void TfrmEnvironConfigLists::BringInLoggerFileClick()
{
    if (!ProgramOptions.VitOnly || SelectedID <= 0)
        return;
    PostPageEdits();
    const int station = SelectedID;
    TOpenDialog dialog(this, QStringLiteral("OpenLoggerFile"));
    dialog.SetTitle(QStringLiteral("Bring In a Weather Logger File"));
    dialog.SetFilter(QStringLiteral("Weather Logger Exports (*.csv)|*.csv;*.CSV|All Files|*.*"));
    dialog.SetInitialDir(GetConfigString(clUser, QStringLiteral("LoggerFileLastPath"), DefaultDialogFolder()));
    dialog.SetOptions(ofHideReadOnly | ofFileMustExist | ofPathMustExist | ofEnableSizing);
    if (!dialog.Execute())
        return;
    SetConfigString(clUser, QStringLiteral("LoggerFileLastPath"), QFileInfo(dialog.FileName()).absolutePath());
    StationModelHooks::BringInLoggerFile(station, dialog.FileName());
    RefreshActiveForm(false);
}
