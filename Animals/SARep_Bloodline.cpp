// The bloodline report of an animal's pedigree.

#include "Animals/SARep_Bloodline.h"

#include "Animals/fmBloodline.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Rows.h"
#include "Reports/StdListingForm.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <cmath>
#include <memory>

namespace {

// Where the pedigree chart is drawn in the detail band: four generations from left to right.
constexpr double RepChartLeft = 0, RepChartWidth = 700, RepBoxWidth = 160, RepBoxHeight = 52, RepSlotHeight = 64;

// The report's text of an item for the animal's row.
QString RepItemText(int item, TkxQuery* row)
{
    using namespace SaRows;
    // A birth date stored as 0 counts as missing, just like a null one, so items 5 to 7 never
    // format day zero or an age taken from it.
    const bool born = !row->FieldByName("BirthDate")->IsNull() && row->FieldByName("BirthDate")->AsFloat() > 0;
    switch (item) {
    case 0: return TextOf(row, "VisualID");
    case 1: return TextOf(row, "ElectronicID");
    case 2: return TextOf(row, "OtherID");
    case 3: return TextOf(row, "NLISID");
    case 4: return TextOf(row, "Tattoo");
    case 5: return born ? DateToStr(row->FieldByName("BirthDate")->AsDateTime()) : QString();
    case 6: return born ? QString::asprintf("%.1f", row->FieldByName("Age")->AsFloat()) : QStringLiteral("N/A");
    case 7:
        // Both dates are cut to whole days before the subtraction, so a time of day in the birth
        // date cannot shift the count: born at 45000.75 and printed on day 45010 gives 10.
        return born ? QString::number(qint64(std::floor(double(Date())) - std::floor(row->FieldByName("BirthDate")->AsFloat()))) : QStringLiteral("N/A");
    case 8: return TextOf(row, "MobCode");
    case 9: return TextOf(row, "Pdk");
    case 10: return AnimalStatusText(IntOr(row, "Status", 0));
    case 11: return TextOf(row, "Comments");
    // Item 12 lands here along with any number that has no case of its own. The numbering has to
    // stay the same as in the switch of BloodlineBoxLines.
    default: return TextOf(row, "NickName");
    }
}

QColor RepSexColour(const QString& code)
{
    if (code.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        return Qt::blue;
    if (code.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        return Qt::red;
    // Any other code, an empty one included, gets the third colour.
    return Qt::darkGreen;
}

// The node of a box: 0 the animal, then under each box its sire's (2n+1) and its dam's (2n+2).
const TBloodlineNode* RepNodeOfBox(const TBloodlineNode& root, int box)
{
    if (box == 0)
        return &root;
    // The path is found by climbing to the root and coming back down. Box 12 asks for box 5, that
    // for box 2, that for box 0, so box 12 is the dam of the sire of the animal's dam. One unknown
    // ancestor makes the boxes behind it null too.
    const TBloodlineNode* parent = RepNodeOfBox(root, (box - 1) / 2);
    if (!parent)
        return nullptr;
    // The tree keeps ownership; the pointer is good only as long as the pedigree lives.
    return (box % 2 == 1 ? parent->Sire : parent->Dam).get();
}

} // namespace

QStringList BloodlineBoxLines(const TBloodlineNode* node)
{
    if (!node)
        return {QString(), QStringLiteral("Unknown")};
    QStringList lines;
    const bool born = node->BirthDate > 0;
    for (int item = 0; item < BloodlineItemCount; ++item) {
        // The second argument picks the settings: false for the tree's items here, true for the
        // report's item list in PrintBloodlineReport.
        if (!IsBloodlineItemShown(item, false))
            continue;
        switch (item) {
        case 0: lines << node->VisualID; break;
        case 1: lines << node->ElectronicID; break;
        case 2: lines << node->OtherID; break;
        case 3: lines << node->NLISID; break;
        case 4: lines << node->Tattoo; break;
        // Without a birth date, items 5 to 7 add no line at all, where RepItemText prints an empty
        // text or N/A. The other items add their line even when it is empty.
        case 5:
            if (born)
                lines << DateToStr(node->BirthDate);
            break;
        case 6:
            if (born)
                lines << FormatFloat(QStringLiteral("#.#"), node->Age);
            break;
        case 7:
            if (born)
                lines << QString::number(node->AgeDays);
            break;
        case 8: lines << node->MobCode; break;
        case 9: lines << node->Pdk; break;
        case 10: lines << node->StatusText; break;
        case 11: lines << node->Comments; break;
        case 12: lines << node->Nickname; break;
        }
    }
    return lines;
}

// The details come from a fresh query by the root's AnimalID, while the boxes are filled from the
// tree in memory.
void PrintBloodlineReport(const TBloodlineNode& pedigree)
{
    PushBusyCursor();
    // The guard takes the busy cursor back on an early exit by exception as well.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    auto form = std::make_unique<T_StdListingForm>(nullptr, QStringLiteral("SARep_Bloodline"));
    form->SetCaption(QStringLiteral("Individual Animal Report - Bloodline"));
    form->DoCreate();
    TQuickRep& report = form->QR;
    report.Font.Size = 8;
    // One animal: no column heads, groups or totals of the listing.
    for (TQRBand* band : {form->ColHead, static_cast<TQRBand*>(form->QRGroup2), static_cast<TQRBand*>(form->PdkGroup), form->PdkFooter, form->Footer, form->Summary})
        if (band)
            band->Enabled = false;
    TkxQuery* row = form->Qry;
    row->SetRequestLive(false);
    row->SetDatabaseName(TavLocalDBName);
    row->SetSQLText(QStringLiteral("SELECT * FROM SA_AllAnimalsDetails WHERE (AnimalID = :AnimalID)"));
    row->ParamByName(QStringLiteral("AnimalID"))->SetAsInteger(pedigree.AnimalID);
    row->Open();
    TQRBand* details = form->Details;

    // The items the report shows, a bold caption and its value a row each.
    int shown = 0;
    // This start value still places the chart when the query finds no row; then the items and the
    // sex are skipped, but the pedigree is drawn.
    double bottom = 11;
    if (!row->IsEmpty()) {
        for (int item = 0; item < BloodlineItemCount; ++item) {
            if (!IsBloodlineItemShown(item, true))
                continue;
            // Counting the shown items instead of using the item number closes the gaps of hidden
            // ones: the third shown item sits at 11 + 26 = 37.
            const double top = 11 + 13 * shown;
            TQRLabel* caption = details->AddLabel(QStringLiteral("lblItem%1").arg(item), BloodlineItemCaption(item), 8, top);
            caption->Font().Name = QStringLiteral("Arial");
            caption->Font().Size = 8;
            caption->Font().Bold = true;
            caption->AutoSize = false;
            caption->Width = 86;
            caption->Height = 17;
            TQRLabel* value = details->AddLabel(QStringLiteral("txtItem%1").arg(item), RepItemText(item, row), 99, top);
            value->Font().Name = QStringLiteral("Arial");
            value->Font().Size = 8;
            value->AutoSize = false;
            value->Width = 150;
            value->Height = 17;
            // Only the comments may grow beyond their fixed height.
            value->AutoStretch = item == 11;
            bottom = top + 17;
            ++shown;
        }
        // The animal's sex in its colour.
        const QString sex = SaRows::TextOf(row, "Sex");
        TQRLabel* sexLabel = details->AddLabel(QStringLiteral("lblSex"), SexCodeText(sex), 270, 11);
        sexLabel->Font().Bold = true;
        sexLabel->Font().Size = 10;
        sexLabel->Font().Color = RepSexColour(sex);
    }

    // The pedigree: the animal at the left, each generation to its right, sire above dam.
    const double chartTop = bottom + 24 + 2 * 13;
    // Four columns need three steps: (700 - 160) / 3 = 180, so the last column starts at 540 and
    // ends exactly at 700.
    const double generationStep = (RepChartWidth - RepBoxWidth) / 3;
    for (int box = 0; box < TfmBloodline::BoxCount; ++box) {
        int generation = 0;
        // Generation g holds the boxes from 2^g - 1 to 2^(g+1) - 2. Box 9 passes the limits 1, 3
        // and 7 but not 15, so it is in generation 3, at place 9 - 7 = 2.
        while (box >= (2 << generation) - 1)
            ++generation;
        const int first = (1 << generation) - 1;
        const int place = box - first;
        // The chart's height of 512 is shared out evenly: slots of 512, 256, 128 and 64. Centring
        // a box in its slot puts it midway between its sire's and its dam's box.
        const double slot = RepSlotHeight * 8 / (1 << generation);
        const double left = RepChartLeft + generation * generationStep;
        const double top = chartTop + place * slot + (slot - RepBoxHeight) / 2;
        if (generation > 0) {
            // Even places are sires because a generation starts at an odd box number. The caption
            // stands 13 above its box, so the topmost one reaches 7 above chartTop, into the space
            // left there.
            TQRLabel* caption = details->AddLabel(QStringLiteral("lblBox%1").arg(box), place % 2 == 0 ? QStringLiteral("Sire") : QStringLiteral("Dam"), left,
                                                  top - 13);
            caption->Font().Italic = true;
        }
        auto* frame = details->Add<TQRShape>(QStringLiteral("shpBox%1").arg(box));
        frame->Left = left;
        frame->Top = top;
        frame->Width = RepBoxWidth;
        frame->Height = RepBoxHeight;
        auto* memo = details->Add<TQRMemo>(QStringLiteral("memBox%1").arg(box));
        memo->Left = left + 4;
        memo->Top = top + 3;
        memo->Width = RepBoxWidth - 8;
        memo->Height = RepBoxHeight - 6;
        memo->AutoSize = false;
        memo->WordWrap = true;
        const TBloodlineNode* node = RepNodeOfBox(pedigree, box);
        memo->Lines = BloodlineBoxLines(box == 0 ? &pedigree : node);
    }
    // The band must hold the full chart, eight slots of the last generation, before the preview
    // lays it out.
    details->Height = chartTop + RepSlotHeight * 8 + 4;
    report.Preview();
}
