/*
 * Edits a crop's harvest month, potential yield, rainfall loss and monthly rainfall percentages
 * directly on the caller's dataset. The twelve columns belong to no fixed month: LayoutMonths
 * arranges them so that the season ends with the harvest month, and FPercent, indexed by calendar
 * month, carries the percentages from one arrangement to the next. MonthEdit finds a month's box
 * by its column heading, so a layout must exist before it is used. On OK, only values that differ
 * are written, and the handler itself does not post them.
 */
#include "Setup/frmCropSeason.h"

#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbListsLookups.h"
#include "Setup/SetupDlg.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// The month is padded to two digits: 3 gives "PercRain03".
QString PercRainField(int month)
{
    return QStringLiteral("PercRain%1").arg(month, 2, 10, QLatin1Char('0'));
}

const QStringList MonthNames = {"January", "February", "March", "April", "May", "June",
                                "July", "August", "September", "October", "November", "December"};

// The bale water-use-efficiency unit: bales per area unit per mm (or inch) of water.
QString BaleWUEText()
{
    const bool metric = MetricFlag();
    return (GetUnitName(metric ? 9 : 37, 2) + QStringLiteral(" / ") + AreaUnitShort() + QStringLiteral(" / ") + GetUnitName(metric ? 8 : 24, 1)).trimmed();
}

} // namespace

// Lists the twelve months from the one after harvest to the harvest month itself. For harvest in
// March (3) the first is (3 + 1 - 1) % 12 + 1 = 4, April, and the last is (3 + 12 - 1) % 12 + 1 =
// 3. A month outside 1 to 12 counts as January.
QList<int> GrowingSeasonMonths(int harvestMonth)
{
    if (harvestMonth < 1 || harvestMonth > 12)
        harvestMonth = 1;
    QList<int> months;
    for (int i = 1; i <= 12; ++i)
        months << (harvestMonth + i - 1) % 12 + 1;
    return months;
}

// Judges the text as it would read with the digit at its end: "10" accepts 0 (100) but refuses 1
// (101). The length limit also stops leading zeros, as in "0005".
bool GrowingSeasonDigitAllowed(const QString& text, QChar digit)
{
    if (!digit.isDigit())
        return false;
    bool ok = false;
    const int value = (text + digit).toInt(&ok);
    return ok && value >= 0 && value <= 100 && (text + digit).size() <= 3;
}

TfrmCropSeason::TfrmCropSeason(TComponent* owner, TDataSet* crop) : T_KeyDlgForm(owner, QStringLiteral("frmCropSeason")), FCrop(crop)
{
    SetCaption(QStringLiteral("Growing Season Information"));
    SetHelpContext(15056);
    SetClientWidth(12 * 45 + 30);
    SetClientHeight(260);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    auto* lb = new TLabel(this, QStringLiteral("lbHarvestMonth"), QStringLiteral("Harvest month or month of last effective &rainfall"));
    lb->SetBounds(10, 36, 300, 13);
    cbHarvestMonth = new TComboBox(this, QStringLiteral("cbHarvestMonth"));
    cbHarvestMonth->SetBounds(320, 32, 120, 21);
    cbHarvestMonth->SetStyle(csDropDownList);
    for (const QString& m : MonthNames)
        cbHarvestMonth->Items().Add(m);
    lb = new TLabel(this, QStringLiteral("lbPotentialYield"), QStringLiteral("Potential &Yield"));
    lb->SetBounds(10, 66, 150, 13);
    edPotentialYield = new TEdit(this, QStringLiteral("edPotentialYield"));
    edPotentialYield->SetBounds(170, 62, 70, 21);
    lbYieldUnit = new TLabel(this, QStringLiteral("lbYieldUnit"), QStringLiteral("(Kg/Ha/mm Available Water)"));
    lbYieldUnit->SetBounds(250, 66, 250, 13);
    lb = new TLabel(this, QStringLiteral("lbRunoff"), QStringLiteral("&Total mm. of Rainfall lost to evaporation or runoff"));
    lb->SetBounds(10, 96, 300, 13);
    edRunoff = new TEdit(this, QStringLiteral("edRunoff"));
    edRunoff->SetBounds(320, 92, 70, 21);
    lb = new TLabel(this, QStringLiteral("lbPercentages"), QStringLiteral("&Percentages of rainfall used by the crop for each month"));
    lb->SetBounds(10, 126, 400, 13);
    for (int i = 0; i < 12; ++i) {
        auto* head = new TLabel(this, QStringLiteral("lbMonth%1").arg(i + 1));
        head->SetBounds(10 + i * 45, 146, 45, 16);
        head->SetAlignment(taCenter);
        auto* cell = new TEdit(this, QStringLiteral("edMonth%1").arg(i + 1));
        cell->SetBounds(10 + i * 45, 164, 45, 21);
        cell->SetAlignment(taCenter);
        cell->SetMaxLength(3);
        // Only digits are tested, so that control keys such as Backspace still work.
        cell->OnKeyPress = [cell](TObject*, QChar& key) {
            if (key.isDigit()) {
                QString text = cell->Text();
                // A typed digit replaces the selection, so the selected part is left out of the
                // test. With "100" fully selected, a 5 is judged as "5" and accepted, not as
                // "1005".
                if (cell->hasSelectedText())
                    text.remove(cell->selectionStart(), cell->selectedText().size());
                if (!GrowingSeasonDigitAllowed(text, key))
                    key = QChar();
            }
        };
        lbMonths << head;
        edMonths << cell;
    }
    cbHarvestMonth->OnChange = [this](TObject*) { LayoutMonths(cbHarvestMonth->ItemIndex() + 1); };
    OnShow = [this](TObject*) { FormShow(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

// Compares headings with the short month names that LayoutMonths wrote; before the first layout no
// heading matches and the result is null.
TEdit* TfrmCropSeason::MonthEdit(int month) const
{
    const QString name = FormatSettings.ShortMonthNames.value(month - 1);
    for (int i = 0; i < 12; ++i)
        if (lbMonths[i]->Caption() == name)
            return edMonths[i];
    return nullptr;
}

// Rearranges the columns without losing typed percentages. Asking for the layout already shown
// does nothing.
void TfrmCropSeason::LayoutMonths(int harvestMonth)
{
    if (harvestMonth < 1 || harvestMonth > 12)
        harvestMonth = 1;
    if (harvestMonth == FLaidOut)
        return;
    // The boxes must be read back while the old headings still stand, because MonthEdit depends on
    // them. At -1 nothing is laid out yet, and reading would overwrite the loaded values.
    if (FLaidOut != -1)
        for (int m = 1; m <= 12; ++m)
            FPercent[m - 1] = MonthEdit(m)->Text();
    const QList<int> months = GrowingSeasonMonths(harvestMonth);
    for (int i = 0; i < 12; ++i) {
        lbMonths[i]->SetCaption(FormatSettings.ShortMonthNames.value(months[i] - 1));
        edMonths[i]->SetText(FPercent.value(months[i] - 1));
    }
    FLaidOut = harvestMonth;
}

void TfrmCropSeason::FormShow()
{
    paTitle->SetCaption(FCrop->FieldByName("CropName")->AsString());
    // Other crop types keep the unit text from the constructor.
    if (IsCottonCropName(FCrop->FieldByName("CropType")->AsString()))
        lbYieldUnit->SetCaption(BaleWUEText());
    const double yield = FCrop->FieldByName("PotentialYieldGS")->AsFloat();
    // Zero and null both leave the box blank.
    if (yield > 0)
        edPotentialYield->SetText(QString::number(yield));
    const double runoff = FCrop->FieldByName("LossToRunoff")->AsFloat();
    if (runoff > 0)
        edRunoff->SetText(QString::number(runoff));
    TField* end = FCrop->FieldByName("CropEndMonth");
    const int month = (!end->IsNull() && end->AsInteger() >= 1 && end->AsInteger() <= 12) ? end->AsInteger() : 1;
    FPercent.clear();
    // A null end month marks a crop without season data, so each month starts at 100 instead of
    // the stored value.
    for (int m = 1; m <= 12; ++m)
        FPercent << (end->IsNull() ? QStringLiteral("100") : FCrop->FieldByName(PercRainField(m))->AsString());
    // Forces LayoutMonths to build the columns from FPercent, even when the window was shown
    // before with the same month.
    FLaidOut = -1;
    cbHarvestMonth->SetItemIndex(month - 1);
    // Called directly so that the layout does not depend on the index change raising OnChange; if
    // it did, this call returns at once.
    LayoutMonths(month);
}

// Each field is compared first, and the dataset enters editing only at the first real difference.
// An OK without changes can thus leave the record alone.
void TfrmCropSeason::btOKClick()
{
    auto edit = [this] {
        if (!IsEditing(FCrop))
            FCrop->Edit();
    };
    const int month = cbHarvestMonth->ItemIndex() >= 0 ? cbHarvestMonth->ItemIndex() + 1 : 1;
    TField* end = FCrop->FieldByName("CropEndMonth");
    if (end->IsNull() || end->AsInteger() != month) {
        edit();
        end->SetAsInteger(month);
    }
    // Blank or unreadable text counts as 0, which FormShow displays as a blank box again.
    auto number = [](TEdit* ed) {
        bool ok = false;
        const double v = ed->Text().trimmed().toDouble(&ok);
        return ok ? v : 0.0;
    };
    for (auto [ed, field] : {std::pair{edPotentialYield, "PotentialYieldGS"}, std::pair{edRunoff, "LossToRunoff"}}) {
        TField* f = FCrop->FieldByName(field);
        const double v = number(ed);
        // A null field is written even when the value is 0, so after OK both figures are stored.
        if (f->IsNull() || f->AsFloat() != v) {
            edit();
            f->SetAsFloat(v);
        }
    }
    for (int m = 1; m <= 12; ++m) {
        // Found by month and not by column, since the column depends on the harvest month chosen.
        const QString text = MonthEdit(m)->Text().trimmed();
        TField* f = FCrop->FieldByName(PercRainField(m));
        if (text == f->AsString())
            continue;
        bool ok = false;
        const int v = text.toInt(&ok);
        // An emptied box stores null, not 0, so "no figure" stays distinct from "no rainfall
        // used".
        if (text.isEmpty()) {
            edit();
            f->Clear();
        } else if (ok) {
            edit();
            f->SetAsInteger(v);
        }
    }
}

bool ShowGrowingSeasonInformation(TDataSet* crop)
{
    TfrmCropSeason dlg(nullptr, crop);
    return dlg.ShowModal() == mrOk;
}
