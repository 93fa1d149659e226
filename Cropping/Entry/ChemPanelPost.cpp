// The posting of the chemical page's rows (and of a sowing row's seed dressings) as chemical records.

#include "Cropping/Entry/ChemPanel.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Inventory/Inv_Globals.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

namespace {

double PostNum(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

int PostInt(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// A target or batch text that names something: not empty and not the "(space)" placeholder.
bool GivenText(const QString& text)
{
    return !text.trimmed().isEmpty() && text.trimmed().compare(QStringLiteral("(space)"), Qt::CaseInsensitive) != 0;
}

// Copies the spray row and the weather rows of the work database into the dataset under the spray
// key. The statements run on the dataset's own connection (inside the job's transaction) and read the
// work tables through IN, so that a rollback of the job takes the copies back with its records.
void CopySprayAndWeather(int SprayID, bool Spray, bool Weather)
{
    const QString work = QStringLiteral(" IN ") + Quote(GetAliasPath(TTavAlias::TAVWork));
    const TSQLParams params{{"ClientID", CurrentClientID()}, {"SprayID", SprayID}, {"MixID", WizardData.ChemMixID}, {"URI", NewURI()}};
    if (Spray) {
        ExecuteSQL(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, Vigour, WaterRate, GroundSpd, GrowthId, BandPc, ConfigPc, TankVolume, NozzleID, "
                                  "Pressure, TotalWater, SprayerMethodID, MixID, URI) SELECT :ClientID, :SprayID, Vigour, WaterRate, GroundSpd, GrowthId, "
                                  "BandPc, ConfigPc, TankVolume, NozzleID, Pressure, TotalWater, SprayerMethodID, :MixID, :URI FROM ChemRecsSprayWork")
                       + work + QStringLiteral(" WHERE (ClientID = :ClientID) OR (ClientID IS NULL)"),
                   params);
        GetEditOrDelete()->LogEditBySQL(QStringLiteral("ChemRecsSpray"), QStringLiteral("SELECT * FROM ChemRecsSpray WHERE SprayID = :SprayID"),
                                        {{"SprayID", SprayID}});
    }
    if (Weather) {
        ExecuteSQL(QStringLiteral("INSERT INTO ChemRecsWeather (ClientID, SprayID, StartTime, StopTime, Temp, CloudCoverPC, Humidity, WindDir, WindStr, DeltaT, "
                                  "URI) SELECT :ClientID, :SprayID, StartTime, StopTime, Temp, CloudCoverPC, Humidity, WindDir, WindStr, DeltaT, :URI FROM "
                                  "ChemRecsWeatherWork")
                       + work + QStringLiteral(" WHERE (ClientID = :ClientID) OR (ClientID IS NULL)"),
                   {{"ClientID", CurrentClientID()}, {"SprayID", SprayID}, {"URI", NewURI()}});
        GetEditOrDelete()->LogEditBySQL(QStringLiteral("ChemRecsWeather"), QStringLiteral("SELECT * FROM ChemRecsWeather WHERE SprayID = :SprayID"),
                                        {{"SprayID", SprayID}});
    }
}

} // namespace

bool PostChemRecsData(TDataSet* Source, const TCostAllocation& Percents, int JobNo, TAreaInfo* Area, unsigned Options)
{
    // The records are appended through a query of the table that holds no rows (opening the table
    // itself read every record of the kind in the dataset).
    std::unique_ptr<TkxQuery> appendQuery;
    TDataSet* recs = nullptr;
    Source->DisableControls();
    const auto enable = qScopeGuard([Source] { Source->EnableControls(); });
    try {
        appendQuery = OpenDirectRows(QStringLiteral("ChemRecs"));
        recs = appendQuery.get();
        const bool sprayOrWeather = Options & (pcoSpray | pcoWeather);
        int sprayID = sprayOrWeather ? GetNextPrimaryID() : -999;
        bool copyArmed = Options & pcoWeather;
        const bool givenJob = Options & pcoGivenJob;
        const bool givenArea = Options & pcoGivenArea;
        if (givenJob && JobNo <= 0)
            throw Exception(QStringLiteral("ChemPanel.PostChemRecsData() - invalid JobNo param!?"));
        if (givenArea && !Area)
            throw Exception(QStringLiteral("ChemPanel.PostChemRecsData() - invalid AreaInfo param!?"));
        int job = givenJob ? JobNo : WizardData.JobNo;
        const double thisSeason = Percents[0];
        const int areaCount = givenArea ? 1 : (WizardData.AreaList ? WizardData.AreaList->Count() : 0);
        for (int a = 0; a < areaCount; ++a) {
            TAreaInfo* area = givenArea ? Area : WizardData.AreaList->Items(a);
            const double share = GetAreaShareFactor(area->WorkedArea, WizardData.TotalWorkedArea);
            for (Source->First(); !Source->Eof(); Source->Next()) {
                const QString chemType = Source->FieldByName("ChemType")->AsString();
                const bool batchesRequired = IsBatchOrLocationRequired(itaChemical, chemType);
                const int targetKey = (Options & pcoTargets) ? GetNextPrimaryID() : -999;
                const int batchKey = (Options & pcoBatches) && batchesRequired ? GetNextPrimaryID() : -999;
                const int yearPCID = NewYearAllocID(Percents);
                recs->Append();
                WriteAreaToRecord(area, recs);
                recs->FieldByName("Year")->SetAsString(WizardData.Year);
                recs->FieldByName("JobNo")->SetAsInteger(job);
                recs->FieldByName("TheDate")->SetAsDateTime(WizardData.TheDate);
                recs->FieldByName("ConID")->SetAsInteger(PostInt(Source, "ConID"));
                recs->FieldByName("Rate")->SetAsFloat(PostNum(Source, "Rate"));
                recs->FieldByName("PcWater")->SetAsFloat(PostNum(Source, "PcWater"));
                recs->FieldByName("Cost")->SetAsFloat(PostNum(Source, "Cost"));
                recs->FieldByName("AmountToDeductFromInventory")->SetAsFloat(PostNum(Source, "AmountToDeductFromInventory") * share);
                recs->FieldByName("ConcentrationFactor")->SetAsFloat(RoundToDecimals(1, PostNum(Source, "ConcentrationFactor")));
                // The area's share of the row's cost, kept unrounded so that the shares add up to the total.
                recs->FieldByName("TotCst")->SetAsFloat(PostNum(Source, "TotCst") * share * thisSeason / 100.0);
                recs->FieldByName("YrPercent")->SetAsFloat(thisSeason);
                recs->FieldByName("YearPCID")->SetAsInteger(yearPCID);
                if (TField* applied = Source->FindField(QStringLiteral("Applied")))
                    recs->FieldByName("Applied")->SetAsBoolean(applied->AsBoolean());
                if (sprayOrWeather)
                    recs->FieldByName("SprayID")->SetAsInteger(sprayID);
                else
                    recs->FieldByName("SprayID")->Clear();
                const QString targetText = Source->FieldByName("Target")->AsString();
                const bool targetGiven = GivenText(targetText);
                if (Options & pcoTargets) {
                    recs->FieldByName("Target")->SetAsString(targetText);
                    if (targetGiven)
                        recs->FieldByName("ChemRecsKey")->SetAsInteger(targetKey);
                    else
                        recs->FieldByName("ChemRecsKey")->Clear();
                } else {
                    recs->FieldByName("Target")->Clear();
                    recs->FieldByName("ChemRecsKey")->Clear();
                }
                const QString batchText = Source->FieldByName("BatchNo")->AsString();
                const bool batchGiven = GivenText(batchText);
                if (Options & pcoBatches) {
                    recs->FieldByName("BatchNo")->SetAsString(batchText);
                    if (!batchGiven) {
                        recs->FieldByName("BatchID")->Clear();
                        DeleteBatchRecs(PostInt(Source, "BatchID"));
                    } else if (batchesRequired) {
                        recs->FieldByName("BatchID")->SetAsInteger(batchKey);
                    } else {
                        recs->FieldByName("BatchID")->Clear();
                    }
                } else {
                    recs->FieldByName("BatchNo")->Clear();
                    recs->FieldByName("BatchID")->Clear();
                }
                SetURIField(recs, true);
                SetPABRIDField(recs, -999);
                if (TField* dressing = Source->FindField(QStringLiteral("SeedDressingsKey")); dressing && !dressing->IsNull())
                    recs->FieldByName("SeedDressingsKey")->SetAsInteger(dressing->AsInteger());
                recs->Post();
                SaveYearAllocPercents(Percents, yearPCID, recs->FieldByName("TotCst")->AsFloat(), QStringLiteral("C"));
                const bool thisArea = WizardData.EditedPdkID == area->PdkID && WizardData.EditedCropCode == area->CropCode;
                const bool copyRows = !WizardData.EditingExisting || WizardData.ApplyChangesToAll || thisArea;
                if ((Options & pcoTargets) && targetGiven && copyRows)
                    InsertChemTargetsRecs(PostInt(Source, "ChemRecsKey"), targetKey);
                if ((Options & pcoBatches) && batchGiven && copyRows && batchesRequired)
                    InsertBatchRecs(PostInt(Source, "BatchID"), batchKey);
                if (sprayOrWeather && copyArmed) {
                    copyArmed = false;
                    CopySprayAndWeather(sprayID, Options & pcoSpray, Options & pcoWeather);
                }
            }
            // Areas not linked as one job: each area a job of its own, with its own spray and weather.
            if (!givenArea && !givenJob && WizardData.LinkAreasOffered && !WizardData.LinkAllAreas) {
                SaveWizardJobNotes(job, WizardData.NewRecCount, false, WizardData.WizardJobNotes, nullptr);
                job = GetNextPrimaryID();
                WizardData.JobNo = job;
                if (sprayOrWeather) {
                    sprayID = GetNextPrimaryID();
                    copyArmed = true;
                }
            }
            UpdateTotalsAfterPost(3, area->PdkID, WizardData.Year, WizardData.TheDate, area->CropCode, area->WorkedArea, TRecsIDSet{3}, false);
        }
        return true;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        if (recs && (recs->State() == dsInsert || recs->State() == dsEdit))
            recs->Cancel();
        // The user's Abort in an error trap below ends the whole job: the job's transaction rolls back.
        if (dynamic_cast<const EAbort*>(&e))
            throw;
        ShowDatasetError(e, recs, QStringLiteral("ChemPanel.PostChemRecsData"));
        return false;
    }
}
