// The posting of the sowing page: a sowing record per row and area, the main crop's crop statistics row
// (a new crop area when its code is new), perennial plantings, seed details and seed dressings.

#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/CropClashForm.h"
#include "Cropping/Entry/CropPanelForm.h"
#include "Cropping/Entry/fmCropSeedInfo.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/CropStatsCosts.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Cropping/View/CropFixRecs.h"
#include "Inventory/Inv_Globals.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"

#include <QScopeGuard>

using namespace ItemPage;

bool TCropPanelForm::UpdateSeedDressingsWorkRecs(int DressingsKey, int RecordKey, int PlantUnit, double SowRateArea, double TotalArea)
{
    try {
        const auto rows = OpenWorkQueryEx(QStringLiteral("SELECT CropRecsSeedDressings.* FROM CropRecsSeedDressings WHERE CropRecsSeedDressings.JobNo = %1")
                                              .arg(DressingsKey),
                                          ooLive | ooReRaise);
        const double seed = SeedQuantity(PlantUnit, TotalArea, SowRateArea);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            rows->Edit();
            rows->FieldByName("SeedDressingsKey")->SetAsInteger(RecordKey);
            rows->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
            rows->FieldByName("SprayID")->Clear();
            rows->FieldByName("PCWater")->SetAsFloat(100);
            rows->FieldByName("ConcentrationFactor")->SetAsFloat(1);
            rows->FieldByName("PABRID")->SetAsInteger(PABRState.PABRID);
            if (rows->FieldByName("RateConverted")->IsNull()) {
                // A rate per unit of seed becomes a rate per area unit.
                const double rate = TotalArea == 0 ? 0.0 : Num(rows.get(), "Rate") * seed / TotalArea;
                rows->FieldByName("RateConverted")->SetAsFloat(rate);
                rows->FieldByName("Rate")->SetAsFloat(rate);
            }
            const int conID = Int(rows.get(), "ConID");
            if (!qryChemList->Locate(QStringLiteral("ConID"), conID))
                throw Exception(QStringLiteral("Consumable Information not found for ConID : %1!?").arg(conID));
            const double total = TotalArea * UnitConvert(Int(qryChemList, "ApplUnits"), Int(qryChemList, "PurchUnits"), Num(rows.get(), "RateConverted"));
            rows->FieldByName("TotUnits")->SetAsFloat(total);
            rows->FieldByName("AmountToDeductFromInventory")->SetAsFloat(total);
            rows->Post();
        }
        return true;
    } catch (const EDatabaseError& e) {
        ResetBusyCursor();
        ShowDatasetError(e, nullptr, QStringLiteral("CropPanel.Post.UpdateSeedDressingsWorkRecs()"));
        return false;
    }
}

void TCropPanelForm::kxWizardPanel1Post()
{
    // The records are appended through a query of the table that holds no rows (opening the table
    // itself read every record of the kind in the dataset).
    std::unique_ptr<TkxQuery> appendQuery;
    TDataSet* recs = nullptr;
    NewRecs->DisableControls();
    const auto done = qScopeGuard([this] {
        Repaint();
        NewRecs->EnableControls();
        qryChemList->Close();
    });
    bool abandon = false;
    try {
        appendQuery = OpenDirectRows(QStringLiteral("CropRecs"));
        recs = appendQuery.get();
        qryChemList->Close();
        qryChemList->Open();
        const bool dressings = UseSowingSoilMoisture();
        if (dressings)
            ExecuteWorkSQL(QStringLiteral("UPDATE CropRecsSeedDressings SET RateConverted = NULL"));
        const bool batchesRequired = IsBatchOrLocationRequired(itaCropSeed, QString());
        const bool conversion = PABRState.ConversionKind != 0;
        const bool budget = PABRState.PABRMode == amBudget;
        const bool actualOrBudget = PABRState.PABRID == 0 || budget;
        bool seedRecsCopied = false;
        for (int a = 0; a < WizardData.AreaList->Count() && !abandon; ++a) {
            TAreaInfo* area = WizardData.AreaList->Items(a);
            // A planting this sowing replaces ends inside the job's transaction, before the current
            // planting is looked up, so that a cancelled or failed job retires nothing.
            WritePlantingRetirements(area->PdkID);
            for (NewRecs->First(); !NewRecs->Eof() && !abandon; NewRecs->Next()) {
                const int crop = Int(NewRecs, "CropID"), variety = Int(NewRecs, "VarietyID");
                const bool main = NewRecs->FieldByName("MainCrop")->AsBoolean();
                // A change of the edited main crop follows into the crop's other records.
                if (WizardData.EditingExisting && main && !conversion && actualOrBudget && (crop != OrigMainCropID || variety != OrigMainVarietyID)) {
                    const QString set = QStringLiteral(" SET CropID = %1, VarietyID = %2 ").arg(crop).arg(variety);
                    const QString former = QStringLiteral(" AND (CropID = %1) AND (VarietyID = %2) ").arg(OrigMainCropID).arg(OrigMainVarietyID);
                    QString sql = QStringLiteral("UPDATE CropStats ") + set + PdkYearCropWhere(area->PdkID, WizardData.Year, area->CropCode, true) + former;
                    if (budget) {
                        ReplaceTableInSQL(sql, QStringLiteral("CropStats"), QStringLiteral("CropStats_Budget"));
                        InsertSQLWhere(sql, MakeBudgetIDWhere(PABRState.PABRID, false));
                    }
                    ExecuteSQL(sql);
                    if (OldCropRecordsExist) {
                        try {
                            const QString where = (budget ? MakePABRIDPdkYearCropWhere(PABRState.PABRID, area->PdkID, WizardData.Year, area->CropCode, true)
                                                          : PdkYearCropWhere(area->PdkID, WizardData.Year, area->CropCode, true))
                                                  + former;
                            for (const char* table : {"HarvRecs", "HarvRecsOther", "CMonRecs"})
                                ExecuteSQL(QStringLiteral("UPDATE %1 ").arg(QString::fromLatin1(table)) + set + where);
                        } catch (const EAbort&) {
                            throw;
                        } catch (const std::exception& e) {
                            ShowError(e, QStringLiteral("TCropPanelForm.kxWizardPanel1Post() : Unable to update change of Crop Variety"));
                        }
                    }
                }
                const int yearPCID = NewYearAllocID(CostAllocation);
                const int batchKey = batchesRequired ? GetNextPrimaryID() : -999;
                const int dressingsKey = dressings ? GetNextPrimaryID() : -999;
                const TSowingPrice price = PriceSowing(RowSeed(), Num(NewRecs, "SowRate"), area->WorkedArea, CostAllocation[0]);
                const double rowTotal = price.Total;
                if (IsPerennialCropType(crop)) {
                    const int planting = GetIntegerFromSQL(QStringLiteral("SELECT AutoRecID FROM PerennialCrops WHERE (PdkID = :PdkID) AND (CropID = :CropID) AND "
                                                                          "(VarietyID = :VarietyID) AND (RetiredYear IS NULL)"),
                                                           {{"PdkID", area->PdkID}, {"CropID", crop}, {"VarietyID", variety}}, -1);
                    if (planting > 0) {
                        area->PerennialID = planting;
                    } else {
                        area->PerennialID = GetNextPrimaryID();
                        // A planting the wizard makes is current, as one saved through its dialog is.
                        ExecuteSQL(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, CropYear, Current) VALUES "
                                                  "(:ClientID, :AutoRecID, :PdkID, :CropID, :VarietyID, :Area, :CropYear, :Current)"),
                                   {{"ClientID", CurrentClientID()}, {"AutoRecID", area->PerennialID}, {"PdkID", area->PdkID}, {"CropID", crop},
                                    {"VarietyID", variety}, {"Area", area->AArea}, {"CropYear", WizardData.Year}, {"Current", true, ftBoolean}});
                        UseExistingCropStats = SetCropStatsPerennial = true;
                    }
                }
                const QString batchText = NewRecs->FieldByName("BatchNo")->AsString();
                const bool batchGiven = BatchTextGiven(batchText);
                recs->Append();
                CopyRecordValues(NewRecs, recs, QStringLiteral("SeedDressings,CostHa,CropName,Variety"));
                WriteAreaToRecord(area, recs);
                recs->FieldByName("Year")->SetAsString(WizardData.Year);
                recs->FieldByName("JobNo")->SetAsInteger(WizardData.JobNo);
                recs->FieldByName("TheDate")->SetAsDateTime(WizardData.TheDate);
                recs->FieldByName("CropID")->SetAsInteger(crop);
                recs->FieldByName("VarietyID")->SetAsInteger(variety);
                recs->FieldByName("Area")->SetAsFloat(area->CroppedArea);
                recs->FieldByName("WorkedArea")->SetAsFloat(area->WorkedArea);
                recs->FieldByName("Cost")->SetAsFloat(Num(NewRecs, "Cost"));
                // The work row's total is the whole job's seed; each paddock's row holds its own share.
                recs->FieldByName("TotUnits")->SetAsFloat(Num(NewRecs, "TotUnits") * GetAreaShareFactor(area->WorkedArea, WizardData.TotalWorkedArea));
                recs->FieldByName("TotCst")->SetAsFloat(price.TotCst);
                recs->FieldByName("YrPercent")->SetAsFloat(CostAllocation[0]);
                recs->FieldByName("YearPCID")->SetAsInteger(yearPCID);
                recs->FieldByName("Comments")->SetAsString(NewRecs->FieldByName("Comments")->AsString());
                recs->FieldByName("Applied")->SetAsBoolean(NewRecs->FieldByName("Applied")->AsBoolean());
                WriteSeedDetails(recs);
                recs->FieldByName("BatchNo")->SetAsString(batchText);
                if (!batchGiven) {
                    recs->FieldByName("BatchID")->Clear();
                    DeleteBatchRecs(Int(NewRecs, "BatchID"));
                } else if (batchesRequired) {
                    recs->FieldByName("BatchID")->SetAsInteger(batchKey);
                } else {
                    recs->FieldByName("BatchID")->Clear();
                }
                if (dressings)
                    recs->FieldByName("SeedDressingsKey")->SetAsInteger(dressingsKey);
                else
                    recs->FieldByName("SeedDressingsKey")->Clear();
                SetURIField(recs, true);
                SetPABRIDField(recs, -999);
                recs->Post();
                const bool thisArea = WizardData.EditedPdkID == area->PdkID && WizardData.EditedCropCode == area->CropCode;
                if (batchesRequired
                    && ((!WizardData.EditingExisting && batchGiven) || (WizardData.EditingExisting && WizardData.ApplyChangesToAll)
                        || (WizardData.EditingExisting && !WizardData.ApplyChangesToAll && thisArea)))
                    InsertBatchRecs(Int(NewRecs, "BatchID"), batchKey);

                if (main && actualOrBudget && (PABRState.ConversionKind == 0 || PABRState.ConversionKind == 5)) {
                    TkxQuery* stats = SharedCropStatsQuery();
                    const QString savedSQL = stats->Text();
                    const auto restore = qScopeGuard([&] {
                        stats->Close();
                        stats->SetSQLText(savedSQL);
                    });
                    if (!MakeCropStatsRec(area->PdkID, WizardData.Year, area->CropCode, crop, variety, area->CroppedArea, -1, false))
                        throw Exception(QStringLiteral("TCropPanelForm.kxWizardPanel1Post() - Unable to make CropStats record!"));
                    const QString table = budget ? QStringLiteral("CropStats_Budget") : QStringLiteral("CropStats");
                    QString sql = QStringLiteral("SELECT * FROM ") + table + PdkYearCropWhere(area->PdkID, WizardData.Year, area->CropCode, true, table);
                    if (budget)
                        sql += QStringLiteral(" AND ") + MakeBudgetIDWhere(PABRState.PABRID, false, table);
                    const auto row = OpenQuery(sql, ooLive | ooReRaise);
                    if (row->IsEmpty())
                        throw Exception(QStringLiteral("TCropPanelForm.kxWizardPanel1Post() - Unable to read CropStats record!"));
                    row->Edit();
                    if (UseExistingCropStats) {
                        row->FieldByName("CropID")->SetAsInteger(crop);
                        row->FieldByName("VarietyID")->SetAsInteger(variety);
                        if (SetCropStatsPerennial) {
                            if (area->PerennialID == -1)
                                row->FieldByName("PerennialID")->Clear();
                            else
                                row->FieldByName("PerennialID")->SetAsInteger(area->PerennialID);
                        }
                    }
                    WriteSeedDetails(row.get());
                    row->Post();
                    if (ProgramFlags.TarsenGrainsCompanyFlag && !seedRecsCopied) {
                        seedRecsCopied = true;
                        const int job = recs->FieldByName("JobNo")->AsInteger();
                        ExecuteWorkSQL(QStringLiteral("UPDATE SeedRecsWork SET ClientID = :ClientID, JobNo = :JobNo, Area = :Area"),
                                       {{"ClientID", CurrentClientID()}, {"JobNo", job}, {"Area", area->CroppedArea}});
                        if (WizardData.EditingExisting)
                            ExecuteSQL(QStringLiteral("DELETE FROM SeedRecs WHERE SeedRecs.JobNo = :JobNo"), {{"JobNo", job}});
                        CopySeedRecs(TavWorkDBName, QString(), job, job, area->PdkID);
                    }
                    if (WizardData.EditingExisting && !conversion && PABRState.PABRID == 0)
                        ExecuteSQL(QStringLiteral("UPDATE PdkGroups SET Area = ") + FloatToSQLStr(area->CroppedArea)
                                   + PdkYearCropWhere(area->PdkID, WizardData.Year, area->CropCode, true));
                }
                UpdateTotalsAfterPost(15, area->PdkID, WizardData.Year, WizardData.TheDate, area->CropCode, area->WorkedArea, TRecsIDSet{9}, false);
                SaveYearAllocPercents(CostAllocation, yearPCID, rowTotal, QStringLiteral("S"));

                if (dressings) {
                    if (!UpdateSeedDressingsWorkRecs(Int(NewRecs, "SeedDressingsKey"), dressingsKey, Int(NewRecs, "PlantUnits"), RowSowRateInAreaUnit(),
                                                     GetWizardTotalArea())) {
                        abandon = true;
                        break;
                    }
                    const auto rows = OpenWorkQueryEx(QStringLiteral("SELECT CropRecsSeedDressings.* FROM CropRecsSeedDressings WHERE JobNo = %1")
                                                          .arg(Int(NewRecs, "SeedDressingsKey")),
                                                      ooReRaise);
                    if (!rows->IsEmpty()
                        && !PostChemRecsData(rows.get(), CostAllocation, WizardData.JobNo, area, pcoBatches | pcoGivenJob | pcoGivenArea)) {
                        abandon = true;
                        break;
                    }
                }
            }
            if (!abandon)
                ItemPage::NextJobForUnlinkedArea();
        }
        if (!abandon && NewCropsCreated)
            AssociateCropCosts(WizardData.AreaList, WizardData.Year, WizardData.TheDate);
    } catch (const EDatabaseError& e) {
        ResetBusyCursor();
        if (recs && (recs->State() == dsInsert || recs->State() == dsEdit))
            recs->Cancel();
        ShowDatasetError(e, recs, QStringLiteral("TCropPanelForm.kxWizardPanel1Post()"));
        abandon = true;
    }
    if (abandon)
        Abort();
}
