/*
 * Splits a harvest load's total over the areas of the job and lets the user correct the split
 * until it adds up. The functions in HarvQtyPerArea do the arithmetic on plain vectors, while
 * RebuildLoadRows and the form carry the results to and from HarvRecsQtyPerAreaWork. Prepare
 * rebuilds the rows before the grid shows them; after that, a posted row or a changed total
 * respreads the rest when automatic mode is on. OK closes the dialog only if
 * ValidateHarvQtyPerArea returns -1. The areas and their total come from the shared WizardData,
 * which has to be filled beforehand.
 */
#include "Cropping/Entry/PickHarvQtyPerArea.h"

#include "Shared/CropAreas/MachCosts.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace HarvQtyPerArea {

// Areas of 10, 30 and 60 with a total of 50 and no rows yet get 5, 15 and 50 - 20 = 30. If the
// second already holds 20, it keeps that and the last gets 50 - 25 = 25. A last area that holds a
// positive quantity keeps it too, so the result need not add up to the total.
std::vector<double> RebuildQuantities(const std::vector<TLoadArea>& Areas, double TotalArea, double Total)
{
    const int n = int(Areas.size());
    std::vector<double> result(Areas.size(), 0.0);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const TLoadArea& a = Areas[size_t(i)];
        // With one area there is nothing to share, so the load's total replaces even a quantity
        // the row already holds.
        if (n == 1) {
            result[0] = Total;
            break;
        }
        if (a.Quantity && *a.Quantity > 0) {
            result[size_t(i)] = *a.Quantity;
            sum += *a.Quantity;
            continue;
        }
        const double share = TotalArea == 0 ? 0.0 : a.WorkedArea / TotalArea;
        // The last area takes the difference rather than a rounded share, which absorbs the
        // rounding of the others. It falls below 0 when the earlier quantities exceed the total.
        const double q = i < n - 1 ? RoundToDecimals(2, Total * share) : Total - sum;
        result[size_t(i)] = q;
        sum += q;
    }
    return result;
}

// Areas runs parallel to Quantities, and Saved must be a valid index or -1. Take 5, 15 and 30 over
// areas of 10, 30 and 60 with a total of 50: after the first row is saved as 10, 40 is left over
// an area of 90. The second row gets 40 * 30 / 90 = 13.33 and the third the remaining 26.67.
// Unlike RebuildQuantities, this overwrites quantities already held by the later rows.
void SpreadRemaining(std::vector<double>& Quantities, const std::vector<double>& Areas, double TotalArea, double Total, int Saved)
{
    double quantity = Total;
    double area = TotalArea;
    int start = 0;
    if (Saved >= 0) {
        for (int i = Saved; i >= 0; --i) {
            quantity -= Quantities[size_t(i)];
            area -= Areas[size_t(i)];
        }
        // When the saved rows already use up more than the total, the rows below get 0 instead of
        // a negative share.
        quantity = std::max(quantity, 0.0);
        area = std::max(area, 0.0);
        start = Saved + 1;
    }
    for (int i = start; i < int(Quantities.size()); ++i) {
        const double share = area == 0 ? 0.0 : Areas[size_t(i)] / area;
        const double q = RoundToDecimals(2, quantity * share);
        Quantities[size_t(i)] = q;
        // Both remainders shrink with each row, so a rounding difference passes on to the next
        // row, and the last one has a share of 1 when TotalArea is the sum of Areas.
        quantity -= q;
        area -= Areas[size_t(i)];
    }
}

bool SplitMatchesTotal(double Sum, double Total)
{
    return std::fabs(Total - RoundToDecimals(2, Sum)) <= 0.000001;
}

double RoundedTotal(double Total)
{
    return SafeStrToFloat(FormatFloat(QStringLiteral("#########0.##"), Total), 0);
}

} // namespace HarvQtyPerArea

using namespace HarvQtyPerArea;

// Work rows are stored and found by this text, so its form must stay the same wherever it is
// built; 12, "2024" and "WH" give "122024WH".
QString HarvQtyAreaKey(int PdkID, const QString& Year, const QString& CropCode)
{
    return QString::number(PdkID) + Year + CropCode;
}

namespace HarvQtyPage {

QString AreaKey(const TAreaInfo* area)
{
    return HarvQtyAreaKey(area->PdkID, area->Year, area->CropCode);
}

QString AreaDisplay(TAreaInfo* area)
{
    return area->Pdk + QStringLiteral(" (") + area->Farm + QStringLiteral(")  ") + FormatAreaCropVariety(area) + QStringLiteral(" - ")
           + FloatToStr(area->WorkedArea) + QLatin1Char(' ') + AreaUnitShort();
}

const QString Caption = QStringLiteral("Validating Harvest Quantities Per Area");
const QString Adjust = QStringLiteral("Please adjust your quantities per area to match the total quantity for this load before proceeding.");

// Works in three passes: delete the rows of areas no longer selected, read the quantities still
// held, then write the computed ones. Without an area list, the first pass deletes all of the
// load's rows and nothing is added.
void RebuildLoadRows(int LoadKey, double Total)
{
    TAreaList* areas = WizardData.AreaList;
    auto rows = OpenWorkQueryEx(QStringLiteral("SELECT * FROM HarvRecsQtyPerAreaWork WHERE HarvQtyPerAreaKey = %1").arg(LoadKey), ooLive | ooReRaise);
    // Rows of areas no longer selected go.
    for (bool again = true; again;) {
        // Each deletion ends the scan and starts it again from the first row, until a full scan
        // finds nothing to delete.
        again = false;
        for (rows->First(); !rows->Eof(); rows->Next())
            if (!areas || !FindSameAreaObject(rows->FieldByName("PdkIDYearCropCode")->AsString(), areas)) {
                rows->Delete();
                again = true;
                break;
            }
    }
    if (!areas)
        return;
    // On success the cursor stays on the row found, and the callers read or edit that current row.
    auto locate = [&](const QString& key) {
        for (rows->First(); !rows->Eof(); rows->Next())
            if (rows->FieldByName("PdkIDYearCropCode")->AsString().compare(key, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    std::vector<TLoadArea> loadAreas;
    for (int i = 0; i < areas->Count(); ++i) {
        // The quantity starts out as none, which tells an area without a row from one whose row
        // holds 0.
        TLoadArea a{areas->Items(i)->WorkedArea, {}};
        if (locate(AreaKey(areas->Items(i))))
            a.Quantity = rows->FieldByName("Qty")->AsFloat();
        loadAreas.push_back(a);
    }
    const std::vector<double> quantities = RebuildQuantities(loadAreas, WizardData.TotalWorkedArea, Total);
    for (int i = 0; i < areas->Count(); ++i) {
        const TLoadArea& a = loadAreas[size_t(i)];
        // Same test as in RebuildQuantities: a row that keeps its quantity isn't written at all,
        // so its AreaDisplay text also stays as stored.
        if (areas->Count() > 1 && a.Quantity && *a.Quantity > 0)
            continue;
        TAreaInfo* area = areas->Items(i);
        try {
            if (locate(AreaKey(area)))
                rows->Edit();
            else
                rows->Append();
            rows->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
            rows->FieldByName("HarvQtyPerAreaKey")->SetAsInteger(LoadKey);
            rows->FieldByName("PdkIDYearCropCode")->SetAsString(AreaKey(area));
            rows->FieldByName("AreaDisplay")->SetAsString(AreaDisplay(area));
            rows->FieldByName("Qty")->SetAsFloat(quantities[size_t(i)]);
            rows->Post();
        } catch (const std::exception& e) {
            // Leaves the edit or insert state, so the loop can go on with the next area after one
            // has failed.
            if (rows->State() == dsEdit || rows->State() == dsInsert)
                rows->Cancel();
            ShowError(e, QStringLiteral("PickHarvQtyPerArea.ValidateHarvQtyPerArea()"));
        }
    }
}

} // namespace HarvQtyPage

// The flags are handled in a fixed order: the rebuild first, so that a sum or check sees the new
// rows, then hqSum, which wins over hqCheck when both are set. The check passes with -1, so
// callers must compare with that value and not test for non-zero.
double ValidateHarvQtyPerArea(int LoadKey, const QString& Units, int Flags, double Total, const QString& LoadID)
{
    if (Flags & hqRebuild)
        HarvQtyPage::RebuildLoadRows(LoadKey, Total);
    // A call that only rebuilds ends here; hqShowMismatch has no effect without hqCheck.
    if (!(Flags & (hqSum | hqCheck)))
        return 0;
    const double sum = GetHarvQtyForArea(LoadKey, QString());
    if (Flags & hqSum)
        return sum;
    const QString head = QStringLiteral("Load ID") + QStringLiteral(" : ") + LoadID + QStringLiteral("\n\n");
    if (SplitMatchesTotal(sum, Total)) {
        // A split can match the total and still be wrong for an area: 60 and -10 add up to 50.
        // This message appears whether or not hqShowMismatch is set.
        const int negatives =
            GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM HarvRecsQtyPerAreaWork WHERE (HarvQtyPerAreaKey = %1) AND (Qty < 0.0)").arg(LoadKey), 0,
                                   TavWorkDBName);
        if (negatives == 0)
            return -1;
        ShowInfoMessage(HarvQtyPage::Caption, QStringLiteral("Please Note"),
                        head + QStringLiteral("You have Negative quantities assigned for an Area.") + QStringLiteral("\n\n") + HarvQtyPage::Adjust, 5, 2);
        return 0;
    }
    if (Flags & hqShowMismatch)
        ShowInfoMessage(HarvQtyPage::Caption, QStringLiteral("Please Note"),
                        head
                            + Format(QStringLiteral("You have specified a total allocation of quantities over your selected areas of...\n\n%s\n\nThe total "
                                                    "quantity for this load is...\n\n%s"),
                                     {FloatToStr(RoundToDecimals(2, sum)) + QLatin1Char(' ') + Units, FloatToStr(Total) + QLatin1Char(' ') + Units})
                            + QStringLiteral("\n\n") + HarvQtyPage::Adjust,
                        5, 2);
    return 0;
}

// --- the dialog ---------------------------------------------------------------------------------------

TPickHarvQtyPerAreaForm::TPickHarvQtyPerAreaForm(TComponent* owner) : T_PickRecsForm(owner, QStringLiteral("PickHarvQtyPerAreaForm"))
{
    SetCaption(QStringLiteral("Assign Harvest Quantities per Area per Load ID"));
    SetClientHeight(ClientHeight() + 60);
    lbTotal = new TLabel(this, QStringLiteral("lbTotal"), QStringLiteral("Total Quantity :"));
    lbTotal->SetBounds(10, 280, 100, 16);
    edTotUnits = new TEdit(this, QStringLiteral("edTotUnits"));
    edTotUnits->SetBounds(112, 277, 100, 21);
    lbUnits = new TLabel(this, QStringLiteral("lbUnits"));
    lbUnits->SetBounds(218, 280, 120, 16);
    lbAllocated = new TLabel(this, QStringLiteral("lbAllocated"));
    lbAllocated->SetBounds(344, 280, 150, 16);
    cbxAutoMode = new TCheckBox(this, QStringLiteral("cbxAutoMode"), QStringLiteral("&Automatically allocate quantities?"));
    cbxAutoMode->SetBounds(10, 308, 260, 20);
    // Set before OnClick is assigned below, so ticking the box here doesn't run edTotUnitsChange
    // on a form that has no load yet.
    cbxAutoMode->SetChecked(true);
    // A row stands for an area of the job: rows are changed, not added or removed.
    DBNavigator1->SetVisibleButtons((1u << nbPost) | (1u << nbCancel));
    tbPickRecs->SetTableName(QStringLiteral("HarvRecsQtyPerAreaWork"));
    // Hides every field and then shows the two that matter, so a column added to the work table
    // stays out of the grid. FUnits goes into the heading at this point and must be set before the
    // table opens.
    tbPickRecs->AfterOpen = [this](TDataSet* ds) {
        for (int i = 0; i < ds->FieldCount(); ++i)
            ds->Fields().Fields(i)->SetVisible(false);
        TField* area = ds->FieldByName("AreaDisplay");
        area->SetVisible(true);
        area->SetReadOnly(true);
        area->SetDisplayLabel(QStringLiteral("Selected Areas"));
        area->SetDisplayWidth(65);
        ds->FieldByName("PdkIDYearCropCode")->SetReadOnly(true);
        TField* qty = ds->FieldByName("Qty");
        qty->SetVisible(true);
        qty->SetDisplayWidth(20);
        qty->SetDisplayLabel(QStringLiteral("Quantity") + QStringLiteral("~") + QStringLiteral("(") + FUnits + QStringLiteral(")"));
        if (auto* f = dynamic_cast<TFloatField*>(qty))
            f->SetDisplayFormat(QStringLiteral("#########.##"));
    };
    tbPickRecs->OnNewRecord = [this](TDataSet*) { NewRecord(); };
    tbPickRecs->AfterPost = [this](TDataSet*) { AfterPost(); };
    edTotUnits->OnChange = [this](TObject*) { edTotUnitsChange(); };
    edTotUnits->OnKeyPress = [](TObject*, QChar& key) {
        // The load's total is never negative.
        if (key == QLatin1Char('-'))
            key = QChar();
    };
    cbxAutoMode->OnClick = [this](TObject*) { edTotUnitsChange(); };
    // The button must not close the dialog by itself; OKClick sets mrOk once the check has passed.
    OK->SetModalResult(mrNone);
    OK->OnClick = [this](TObject*) { OKClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    DoCreate();
}

// ShowHarvQtyPerAreaDialog writes out the same text for its restore; the two must stay alike, or
// Cancel would restore other rows than the snapshot covers.
QString TPickHarvQtyPerAreaForm::Condition() const
{
    return QStringLiteral("HarvQtyPerAreaKey = %1").arg(FLoadKey);
}

// Must run before ShowModal. FSettingUp holds off edTotUnitsChange while the total's text is
// filled in, as that handler would post and respread rows before the load is set up; the guard
// clears it on every way out.
void TPickHarvQtyPerAreaForm::Prepare(int LoadKey, const QString& LoadID, const QString& Units, double Total)
{
    FSettingUp = true;
    const auto done = qScopeGuard([this] { FSettingUp = false; });
    FLoadKey = LoadKey;
    FLoadID = LoadID.isEmpty() ? QStringLiteral("None") : LoadID;
    FUnits = Units;
    FTotal = RoundedTotal(Total);
    edTotUnits->SetText(FormatFloat(QStringLiteral("0.00"), FTotal));
    lbUnits->SetCaption(Units);
    Panel3->SetCaption(QStringLiteral("Load ID") + QStringLiteral(" : ") + FLoadID);
    lbAllocated->SetCaption(QString());
    ValidateHarvQtyPerArea(LoadKey, Units, hqRebuild | hqShowMismatch, FTotal, FLoadID);
    SetDBAlias(PickRecsWorkDatabase);
    // Taken after the rebuild, so Cancel goes back to the rebuilt rows.
    TakeSnapShot(QStringLiteral("HarvRecsQtyPerAreaWork"), Condition(), 0);
    SetRecordFilter(Condition());
    TheGrid->Columns().RebuildColumns();
    tbPickRecs->First();
    ShowAllocated();
}

void TPickHarvQtyPerAreaForm::FormShow()
{
    TheGrid->SetSelectedField(tbPickRecs->FindField("Qty"));
    TrySetFocus(edTotUnits);
}

void TPickHarvQtyPerAreaForm::ShowAllocated()
{
    const double sum = ValidateHarvQtyPerArea(FLoadKey, FUnits, hqSum, FTotal, FLoadID);
    lbAllocated->SetCaption(Format(QStringLiteral("%s allocated"), {FormatFloat(QStringLiteral("#########0.##"), sum) + QLatin1Char(' ') + FUnits}));
}

void TPickHarvQtyPerAreaForm::NewRecord()
{
    tbPickRecs->FieldByName("HarvQtyPerAreaKey")->SetAsInteger(FLoadKey);
    tbPickRecs->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
}

// A key that is already positive stays. Otherwise the row gets the load's key, or a new ID when
// the form has no load key.
void TPickHarvQtyPerAreaForm::PickRecsBeforePost()
{
    TField* key = tbPickRecs->FieldByName("HarvQtyPerAreaKey");
    if (key->IsNull() || key->AsInteger() <= 0)
        key->SetAsInteger(FLoadKey > 0 ? FLoadKey : GetNextPrimaryID());
}

void TPickHarvQtyPerAreaForm::AfterPost()
{
    const auto after = tbPickRecs->AfterPost;
    // Spreading posts rows itself, and each post would call this handler again. The guards enable
    // the grid and put the handler back on every exit, exceptions included.
    tbPickRecs->AfterPost = nullptr;
    const auto restore = qScopeGuard([this, after] { tbPickRecs->AfterPost = after; });
    TheGrid->SetEnabled(false);
    const auto enable = qScopeGuard([this] { TheGrid->SetEnabled(true); });
    ProRateRemainingAreasQtyValues(false);
    ShowAllocated();
}

// Reads all rows into vectors, lets SpreadRemaining compute and writes back what changed. It takes
// the handler off itself because edTotUnitsChange calls it with AfterPost still attached; when
// called from AfterPost, it finds and restores an empty one.
void TPickHarvQtyPerAreaForm::ProRateRemainingAreasQtyValues(bool FromTop)
{
    if (!tbPickRecs->Active() || tbPickRecs->IsEmpty() || !cbxAutoMode->Checked())
        return;
    TCursorGuard busy;
    const auto after = tbPickRecs->AfterPost;
    tbPickRecs->AfterPost = nullptr;
    const auto restore = qScopeGuard([this, after] { tbPickRecs->AfterPost = after; });
    try {
        // RecNo counts from 1 and the vectors from 0, so a save in record 2 gives 1 and spreading
        // starts at index 2. With -1 every row is spread.
        const int current = FromTop ? -1 : tbPickRecs->RecNo() - 1;
        std::vector<double> quantities, areas;
        for (tbPickRecs->First(); !tbPickRecs->Eof(); tbPickRecs->Next()) {
            const TAreaInfo* area = FindSameAreaObject(tbPickRecs->FieldByName("PdkIDYearCropCode")->AsString(), WizardData.AreaList);
            // The size of areas is the index of the row being read, so the first text means a row
            // up to the saved one and the second a row below it. Nothing has been written yet when
            // this is raised.
            if (!area)
                throw Exception(int(areas.size()) <= current ? QStringLiteral("Unable to locate Area object-1")
                                                             : QStringLiteral("Unable to locate Area object-2"));
            quantities.push_back(tbPickRecs->FieldByName("Qty")->AsFloat());
            areas.push_back(area->WorkedArea);
        }
        const std::vector<double> before = quantities;
        SpreadRemaining(quantities, areas, WizardData.TotalWorkedArea, FTotal, current);
        int i = 0;
        for (tbPickRecs->First(); !tbPickRecs->Eof(); tbPickRecs->Next(), ++i)
            if (i > current && quantities[size_t(i)] != before[size_t(i)]) {
                tbPickRecs->Edit();
                tbPickRecs->FieldByName("Qty")->SetAsFloat(quantities[size_t(i)]);
                tbPickRecs->Post();
            }
        tbPickRecs->First();
        // Returns to the row the user saved, or stays on the first one when spreading from the
        // top.
        tbPickRecs->MoveBy(std::max(current, 0));
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PickHarvQtyPerArea.ProRateRemainingAreasQtyValues()"));
    }
}

// Runs for a change of the total's text and for a click on the automatic mode box. With the box
// ticked, all rows are spread again, including quantities typed by hand; otherwise only the
// allocated figure is updated.
void TPickHarvQtyPerAreaForm::edTotUnitsChange()
{
    if (FSettingUp)
        return;
    // Set before the pending row is posted, because that post runs AfterPost, which already
    // spreads with FTotal.
    FTotal = RoundedTotal(SafeStrToFloat(edTotUnits->Text(), 0));
    if (!PostIfEditing(tbPickRecs))
        return;
    if (cbxAutoMode->Checked()) {
        tbPickRecs->First();
        ProRateRemainingAreasQtyValues(true);
    }
    ShowAllocated();
}

void TPickHarvQtyPerAreaForm::OKClick()
{
    // The pending row goes in first, as the check works on stored rows and posting may respread
    // those below. If the post or the check fails, the dialog stays open.
    if (!PostIfEditing(tbPickRecs))
        return;
    if (ValidateHarvQtyPerArea(FLoadKey, FUnits, hqCheck | hqShowMismatch, FTotal, FLoadID) == -1)
        SetModalResult(mrOk);
}

// Total is written only on OK and then carries at most 2 decimals; on Cancel the caller's value is
// untouched.
bool ShowHarvQtyPerAreaDialog(int LoadKey, const QString& LoadID, const QString& Units, double& Total)
{
    TPickHarvQtyPerAreaForm form(nullptr);
    form.Prepare(LoadKey, LoadID, Units, Total);
    if (form.ShowModal() != mrOk) {
        form.RestoreSnapShot(QStringLiteral("HarvRecsQtyPerAreaWork"), QStringLiteral("HarvQtyPerAreaKey = %1").arg(LoadKey), 0);
        return false;
    }
    Total = form.Total();
    return true;
}
