#include "Livestock/Wizard/AgistmentLines.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/AgistArrivalFrm.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"

namespace AgistmentLines {

namespace {

int LnInt(TDataSet* line, const char* field)
{
    TField* f = line->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

double LnNum(TDataSet* line, const char* field)
{
    TField* f = line->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

QString LnText(TDataSet* line, const char* field)
{
    TField* f = line->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

} // namespace

bool IsAgistmentLineKind(int kind)
{
    return kind == KindAgistmentOut || kind == KindAgistmentAway;
}

double LineTotal(int kind, int tally, double costPerHead, int totalDays)
{
    if (kind == KindAgistmentOut)
        return tally * (costPerHead / 7) * totalDays;
    return tally * costPerHead;
}

bool PickArrival(TDataSet* line, TDateTime activityDate)
{
    double income = 0;
    int days = 0;
    if (!GetArrivalData(income, days, LnInt(line, "MobID"), activityDate))
        return false;
    if (line->State() == dsBrowse)
        line->Edit();
    line->FieldByName(QStringLiteral("IncomePerHead"))->SetAsFloat(income);
    line->FieldByName(QStringLiteral("CostPerHead"))->SetAsFloat(income);
    line->FieldByName(QStringLiteral("TotalDays"))->SetAsInteger(days);
    return true;
}

void PostLine(int kind, TDataSet* line, double miscShare, int sanID, bool firstLine)
{
    if (!IsAgistmentLineKind(kind))
        throw Exception(QStringLiteral("Unknown Livestock Activity for %1").arg(ProgramFlags.LSShortSAN));
    const int mobID = LnInt(line, "MobID");
    const int tally = LnInt(line, "Tally");
    if (mobID <= 0 || tally <= 0)
        return;
    const bool out = kind == KindAgistmentOut;
    const TDateTime date = glsWizardData.GetTheDate();
    const TDateTime time = glsWizardData.GetTheTime();
    const int pdkID = LnInt(line, "PdkID");
    const int station = LnInt(line, "SupplierID");
    const int newMob = out ? 0 : LnInt(line, "NewMobID");
    // Agistment out earns its income, shared costs included, as income; agistment away costs.
    const double totVal = LineTotal(kind, tally, LnNum(line, "CostPerHead"), LnInt(line, "TotalDays")) + miscShare;
    ExecuteSQL(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], TheDate, ActivityID, MobID, PdkID, [Group], CurrentMobTally, "
                              "Comments, SANID, AvgWeight, MinWeight, MaxWeight, BreedID, MarketCategoryID, SelectByIAR, SupplierID, "
                              "NationalLivestockNumber, CostPerHead, MiscCosts, MiscIncome, TotVal, PriceDetails, AWOSB, SaleGroup, DressedOrLiveWeight, "
                              "NewMobID, Agistments, SkinsPerHead, PriceKg, Sales, Births, Rations, Deaths, Losses, Strays, Purchases, Transfers, "
                              "Corrections) VALUES (:ClientID, :JobNo, :Sequence, :TheDate, :ActivityID, :MobID, :PdkID, :Group, :CurrentMobTally, "
                              ":Comments, :SANID, :AvgWeight, :MinWeight, :MaxWeight, :BreedID, :MarketCategoryID, :SelectByIAR, :SupplierID, "
                              ":NationalLivestockNumber, :CostPerHead, :MiscCosts, :MiscIncome, :TotVal, :PriceDetails, :AWOSB, :SaleGroup, :Dressed, "
                              ":NewMobID, :Agistments, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
               {{"ClientID", CurrentClientID()},
                {"JobNo", glsWizardData.JobNo},
                {"Sequence", glsWizardData.Sequence},
                {"TheDate", date, ftDateTime},
                {"ActivityID", glsWizardData.ActivityID},
                {"MobID", mobID},
                {"PdkID", pdkID},
                {"Group", LnText(line, "Group")},
                {"CurrentMobTally", LnInt(line, "CurrentMobTally")},
                {"Comments", LnText(line, "Comments")},
                {"SANID", out ? Variant() : Variant(ProgramFlags.CattleStation && sanID > 0 ? sanID : LnInt(line, "SANID")), ftInteger},
                {"AvgWeight", LnNum(line, "AvgWeight")},
                {"MinWeight", LnNum(line, "MinWeight")},
                {"MaxWeight", LnNum(line, "MaxWeight")},
                {"BreedID", LnInt(line, "BreedID")},
                {"MarketCategoryID", LnInt(line, "MarketCategoryID")},
                {"SelectByIAR", glsWizardData.SelectByIAR, ftBoolean},
                {"SupplierID", station},
                {"NationalLivestockNumber", LnText(line, "NationalLivestockNumber")},
                {"CostPerHead", totVal / tally},
                {"MiscCosts", out ? 0.0 : miscShare},
                {"MiscIncome", out ? miscShare : 0.0},
                {"TotVal", totVal},
                {"PriceDetails", LnText(line, "PriceDetails")},
                {"AWOSB", LnNum(line, "AWOSB")},
                {"SaleGroup", out ? QStringLiteral("I") : QStringLiteral("E")},
                {"Dressed", line->FieldByName(QStringLiteral("DressedOrLiveWeight"))->AsBoolean(), ftBoolean},
                {"NewMobID", newMob},
                {"Agistments", -tally}});
    if (ProgramFlags.CattleStation && firstLine) {
        const QString catID = GetMobListField(mobID, QStringLiteral("CatID"));
        SetSANFieldViaField(QStringLiteral("JobNo"), glsWizardData.JobNo, QStringLiteral("HerdIDFrom"), catID);
        if (glsWizardData.SANID != -1)
            SetSANFieldViaField(QStringLiteral("SANID"), glsWizardData.SANID, QStringLiteral("HerdIDFrom"), catID);
    }
    if (newMob <= 0) {
        // The head leave the farm.
        MoveTheseOut(pdkID, 0, mobID, date, time, QStringLiteral(" "), tally, -1, false, false, glsWizardData.JobNo, glsWizardData.Sequence,
                     glsWizardData.SelectByIAR, 0);
        return;
    }
    // Sent away as a new mob: the new mob stands at the station.
    const QString nickname = GetMobNickName(newMob);
    if (ProgramFlags.CattleStation && firstLine) {
        const QString catID = GetMobListField(newMob, QStringLiteral("CatID"));
        SetSANFieldViaField(QStringLiteral("JobNo"), glsWizardData.JobNo, QStringLiteral("HerdIDTo"), catID);
        if (glsWizardData.SANID != -1) {
            SetSANFieldViaField(QStringLiteral("SANID"), glsWizardData.SANID, QStringLiteral("HerdIDTo"), catID);
            SetSANFieldViaField(QStringLiteral("SANID"), glsWizardData.SANID, QStringLiteral("ConsignedToID"), catID);
        }
    }
    ExecuteSQL(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], TheDate, ActivityID, MobID, NewMobID, PdkID, SupplierID, [Group], "
                              "CurrentMobTally, Comments, AvgWeight, BreedID, MarketCategoryID, SelectByIAR, SaleGroup, Agistments, CostPerHead, MiscCosts, "
                              "MiscIncome, TotVal, SkinsPerHead, PriceKg) VALUES (:ClientID, :JobNo, :Sequence, :TheDate, :ActivityID, :MobID, :NewMobID, "
                              ":PdkID, :SupplierID, :Group, :CurrentMobTally, :Comments, :AvgWeight, :BreedID, :MarketCategoryID, :SelectByIAR, :SaleGroup, "
                              ":Agistments, 0, 0, 0, 0, 0, 0)"),
               {{"ClientID", CurrentClientID()},
                {"JobNo", glsWizardData.JobNo},
                {"Sequence", glsWizardData.Sequence},
                {"TheDate", date, ftDateTime},
                {"ActivityID", glsWizardData.ActivityID},
                {"MobID", newMob},
                {"NewMobID", mobID},
                {"PdkID", station},
                {"SupplierID", pdkID},
                {"Group", nickname},
                {"CurrentMobTally", LnInt(line, "CurrentMobTally")},
                {"Comments", LnText(line, "Comments")},
                {"AvgWeight", LnNum(line, "AvgWeight")},
                {"BreedID", LnInt(line, "BreedID")},
                {"MarketCategoryID", LnInt(line, "MarketCategoryID")},
                {"SelectByIAR", glsWizardData.SelectByIAR, ftBoolean},
                {"SaleGroup", QStringLiteral("I")},
                {"Agistments", tally}});
    MoveTheseOutCurrentJob(pdkID, station, mobID, date, time, nickname, tally, 0, false, false, glsWizardData.SelectByIAR);
    MoveTheseIn(pdkID, station, newMob, date, time, tally, nickname, 0, LnNum(line, "AvgWeight"), 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, true, 0);
}

} // namespace AgistmentLines
