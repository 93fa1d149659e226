/*
 * Builds and previews the spraying order of one job. ShowSprayOrder opens the product rows, the
 * area rows and the client's defaults, fills the captions that stay the same for the whole order,
 * and then starts the preview. The remaining text is filled in by the band handlers set in the
 * constructor, and their order matters: the header handler sums the areas into A, the detail rows
 * use that sum for their totals and gather Comments, and the footer prints Comments last. W and V
 * must be set before the preview starts, as the handlers only read them.
 */
#include "Cropping/Reports/qrep_SprayOrder.h"

#include "Cropping/Reports/WorkSheetShared.h"
#include "Shared/CropAreas/JobNotes.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/Params.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QFontMetrics>
#include <QScopeGuard>

#include <cmath>

namespace {

// A memo of a fixed height (a box to write in, or lines the band is sized to).
TQRMemo* OrderMemo(TQRBand* band, const QString& name, double left, double top, double width, double height)
{
    TQRMemo* m = AddSheetMemo(band, name, left, top, width);
    m->Height = height;
    m->AutoStretch = false;
    return m;
}

const QString OrderBlank = QStringLiteral("____________________________________");

} // namespace

// Only Per100 is divided by the concentration factor, and only Total is scaled by the band and
// configuration percentages. With Rate 2, CF 2, W 100, V 2000, A 50, BandPC 50 and ConfigPC 0,
// Per100 is 2 * 100 / 100 / 2 = 1, PerTank is 2 * 2000 / 100 = 40 and Total is 50 * 2 * 0.5 * 1 =
// 50.
void TSprayOrderForm::OrderQuantities(double Rate, double CF, double W, double V, double A, double BandPC, double ConfigPC, double& Per100,
                                      double& PerTank, double& Total)
{
    // A factor of 0 or less counts as 1, so a product without one keeps its plain quantity per
    // 100.
    const double cf = CF > 0 ? CF : 1;
    const double b = BandPC > 0 ? BandPC / 100 : 1;
    const double c = ConfigPC > 0 ? ConfigPC / 100 : 1;
    // W is the divisor here and for PerTank, and it comes straight from a database field, so both
    // divisions go through SafeDivide.
    Per100 = SafeDivide(SafeDivide(Rate * 100, W), cf);
    PerTank = SafeDivide(Rate * V, W);
    Total = A * Rate * b * c;
}

// Settings that say nothing are left out: an empty water rate, a zero tank volume, a null or
// non-positive ground speed, and percentages that are 0 or less or exactly 100. With water rate
// "80", tank volume 2000, BandPC 100 and ConfigPC 50, the lines are "Water Rate: 80", "Tank
// Volume: 2000" and "Config %: 50", followed by any job notes.
QStringList TSprayOrderForm::SprayComments(const QString& WaterRate, double TankVolume, double GroundSpeed, bool GroundSpeedNull,
                                           double BandPC, double ConfigPC, const QString& JobNotes)
{
    QStringList lines;
    if (!WaterRate.isEmpty())
        lines.append(QStringLiteral("Water Rate: ") + WaterRate);
    if (TankVolume != 0)
        lines.append(QStringLiteral("Tank Volume: ") + FloatToStr(TankVolume));
    if (!GroundSpeedNull && GroundSpeed > 0)
        lines.append(QStringLiteral("Ground Speed: ") + FloatToStr(GroundSpeed));
    if (BandPC > 0 && BandPC != 100)
        lines.append(QStringLiteral("Band %: ") + FloatToStr(BandPC));
    if (ConfigPC > 0 && ConfigPC != 100)
        lines.append(QStringLiteral("Config %: ") + FloatToStr(ConfigPC));
    // The notes go in as one entry, whatever line breaks they hold, so the list can have fewer
    // entries than the footer prints lines.
    if (!JobNotes.isEmpty())
        lines.append(JobNotes);
    return lines;
}

// HasPlanName tells whether the field was non-null, so a plan name that is present but empty still
// wins over the job number.
QString TSprayOrderForm::OrderNumber(const QString& PlanName, bool HasPlanName, int JobNo)
{
    if (HasPlanName)
        return PlanName;
    // Padding in front and then cutting from the right gives a fixed width: job 123 becomes
    // "000123". Of a number longer than six digits only the last six remain, so 1234567 gives
    // "234567".
    return (QStringLiteral("000000") + QString::number(JobNo)).right(6);
}

// Lays out the bands and hooks up the handlers, but opens no query. Captions that depend on the
// job or the client are created empty or with a default text and are set later, by ShowSprayOrder
// or while printing.
TSprayOrderForm::TSprayOrderForm(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("SprayOrderForm"))
{
    SetCaption(QStringLiteral("Spraying Order "));
    QR.ReportTitle = Caption();
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    Qry2 = new TkxQuery(this);
    Qry2->SetName(QStringLiteral("Qry2"));
    Qry2->SetDatabaseName(QStringLiteral("TavLocal"));
    QryDefaults = new TkxQuery(this);
    QryDefaults->SetName(QStringLiteral("QryDefaults"));
    QryDefaults->SetDatabaseName(QStringLiteral("TavLocal"));
    // The order prints the current client's own details, as the defaults dialog keeps them.
    QryDefaults->SetSQLText(QStringLiteral("SELECT * from ChemSprayOrderDefaults WHERE ClientID = :ClientID"));
    const double width = QR.PrintableWidth();

    // The title is printed by lblSeasonTitle inside the job header instead, so the form's own
    // title takes next to no room.
    Title->Height = 1;
    QRTitle->Height = 0;
    for (TQRBand* b : {ColHead, PdkFooter}) {
        b->Enabled = false;
        b->Height = 0;
    }
    QRLabel22->Enabled = false;
    QRLabel23->Enabled = false;
    QRLabel21->Enabled = false;
    Total->Enabled = false;

    // The order header.
    QRGroup2->Expression = QStringLiteral("JobNo");
    // Each job number starts on a page of its own.
    QRGroup2->ForceNewPage = true;
    // Leaves room for the contact frames, which reach down to 160 + 100 = 260. ShowSprayOrder
    // shrinks the band when those frames are not printed.
    QRGroup2->Height = 272;
    QRGroup2->Font().Italic = false;
    QRGroup2->Font().Bold = false;
    lblSeasonTitle = AddSheetLabel(QRGroup2, QStringLiteral("lblSeasonTitle"), QString(), 0, 2);
    lblSeasonTitle->Font().Bold = true;
    lblSeasonTitle->Font().Size = 12;
    lblOrderNo = AddSheetLabel(QRGroup2, QStringLiteral("lblOrderNo"), QString(), width - 240, 2, 240, true);
    lblOrderNo->Font().Bold = true;
    // The right half of the header, holding the recipient, time and confirmation labels, starts 10
    // past the middle.
    const double l2 = width / 2 + 10;
    lblContact = AddSheetLabel(QRGroup2, QStringLiteral("lblContact"), QString(), 0, 26, width / 2);
    lblAddress1 = AddSheetLabel(QRGroup2, QStringLiteral("lblAddress1"), QString(), 0, 42, width / 2);
    lblAddress2 = AddSheetLabel(QRGroup2, QStringLiteral("lblAddress2"), QString(), 0, 58, width / 2);
    lblPhone = AddSheetLabel(QRGroup2, QStringLiteral("lblPhone"), QString(), 0, 74, width / 2);
    lblFacsimile = AddSheetLabel(QRGroup2, QStringLiteral("lblFacsimile"), QString(), 0, 90, width / 2);
    lblMobile = AddSheetLabel(QRGroup2, QStringLiteral("lblMobile"), QString(), 0, 106, width / 2);
    lblEmail = AddSheetLabel(QRGroup2, QStringLiteral("lblEmail"), QString(), 0, 122, width / 2);
    lblTo = AddSheetLabel(QRGroup2, QStringLiteral("lblTo"), QString(), l2, 26, width - l2);
    lblFax = AddSheetLabel(QRGroup2, QStringLiteral("lblFax"), QString(), l2, 42, width - l2);
    lblProposedDate = AddSheetLabel(QRGroup2, QStringLiteral("lblProposedDate"), QString(), l2, 58, width - l2);
    lblTime = AddSheetLabel(QRGroup2, QStringLiteral("lblTime"), QString(), l2, 74, width - l2);
    lblRadio = AddSheetLabel(QRGroup2, QStringLiteral("lblRadio"), QString(), l2, 90, width - l2);
    lblRadio->WordWrap = false; // its blank to write on is cut at the margin rather than drawn over the next line
    lblConfirm = AddSheetLabel(QRGroup2, QStringLiteral("lblConfirm"), QString(), l2, 106, width - l2);
    AddSheetLabel(QRGroup2, QStringLiteral("lblPeopleToContact"), QStringLiteral("People to contact:"), 0, 142);
    // Four boxes share the width with three gaps of 10 between them. At a width of 718 each box is
    // (718 - 30) / 4 = 172 wide, they start at 0, 182, 364 and 546, and the last one ends exactly
    // at the margin.
    const double box = (width - 30) / 4;
    for (int i = 0; i < 4; ++i) {
        TQRMemo* m = OrderMemo(QRGroup2, QStringLiteral("memContact%1").arg(i + 1), i * (box + 10), 160, box, 60);
        ContactBoxes.append(m);
        auto* frame = QRGroup2->Add<TQRShape>(QStringLiteral("shpContact%1").arg(i + 1));
        frame->Shape = qrsRectangle;
        frame->Left = m->Left;
        frame->Top = m->Top;
        frame->Width = m->Width;
        // The frame is taller than the memo inside it, giving space to write names by hand when no
        // defaults fill the boxes.
        frame->Height = 100;
        ContactFrames.append(frame);
    }

    // The areas.
    QRChildBand1 = QRGroup2->ChildBand();
    // Fits one area line: top 20, height 16 and a margin of 4. QRGroup2BeforePrint enlarges it for
    // more areas.
    QRChildBand1->Height = 40;
    lblAreasCaption = AddSheetLabel(QRChildBand1, QStringLiteral("lblAreasToBeSprayed"), QStringLiteral("AREAS TO BE SPRAYED :"), 0, 2);
    lblAreasCaption->Font().Bold = true;
    // Past the bold caption before it.
    AddSheetLabel(QRChildBand1, QStringLiteral("lblFarmPdkHead"), QStringLiteral("Farm / Paddock"), 172, 2);
    AddSheetLabel(QRChildBand1, QStringLiteral("lblCropHead"), QStringLiteral("Crop"), 420, 2);
    AddSheetLabel(QRChildBand1, QStringLiteral("lblAreaHead"), QStringLiteral("Area"), 620, 2, width - 620, true);
    mFarmPdk = OrderMemo(QRChildBand1, QStringLiteral("memFarmPdk"), 172, 20, 244, 16);
    mCrop = OrderMemo(QRChildBand1, QStringLiteral("memCrop"), 420, 20, 196, 16);
    mArea = OrderMemo(QRChildBand1, QStringLiteral("memArea"), 620, 20, width - 620, 16);
    mArea->Alignment = taRightJustify;
    // Without wrapping, each area takes one line in each of the three memos, which keeps farm,
    // crop and area side by side.
    for (TQRMemo* m : {mFarmPdk, mCrop, mArea})
        m->WordWrap = false;

    // The chemicals.
    PdkGroup->Expression = QStringLiteral("JobNo");
    PdkGroup->Height = 20;
    AddSheetLabel(PdkGroup, QStringLiteral("lblChemicalsRequired"), QStringLiteral("CHEMICALS REQUIRED"), 0, 2);
    ColumnHeads = PdkGroup->ChildBand();
    ColumnHeads->Height = 18;
    ColumnHeads->Frame.DrawBottom = true;
    // One entry describes both the heading and the cell of a column, so the two share their left
    // edge and width. The pointers say which members receive the created labels.
    struct Col {
        const char* head;
        const char* name;
        double left, width;
        TQRLabel** headPtr;
        TQRLabel** cellPtr;
    };
    // Takes the headings that nobody changes later. Only the headings of the per-100, CF and cost
    // columns are kept in members, because ShowSprayOrder renames or hides them.
    TQRLabel* unused = nullptr;
    const Col cols[] = {{"", "Item", 0, 160, &unused, &cItem},
                        {"Rate/Ha", "Rate", 160, 90, &unused, &cRate},
                        {"Units / 100L", "Per100", 252, 76, &hdPer100, &cPer100},
                        {"Units / Tank", "PerTank", 330, 76, &unused, &cPerTank},
                        {"CF", "CF", 408, 40, &hdCF, &cCF},
                        {"Area", "Area", 450, 70, &unused, &cArea},
                        {"Total Units", "Total", 522, 110, &unused, &cTotal},
                        {"Cost/Ha", "Cost", 634, width - 634, &hdCost, &cCost}};
    for (const Col& c : cols) {
        *c.headPtr = AddSheetLabel(ColumnHeads, QStringLiteral("hd") + QString::fromLatin1(c.name), QString::fromLatin1(c.head), c.left, 2, c.width,
                                c.left > 0);
        *c.cellPtr = AddSheetLabel(Details, QStringLiteral("c") + QString::fromLatin1(c.name), QString(), c.left, 2, c.width,
                                c.left > 0);
    }
    Details->Height = 17;

    // Comments.
    Footer->Font().Color = Qt::black;
    Footer->Frame.DrawTop = true;
    // This is also the lowest height the footer handler allows, so change both together.
    Footer->Height = 60;
    AddSheetLabel(Footer, QStringLiteral("lblComments"), QStringLiteral("COMMENTS"), 0, 4)->Font().Bold = true;
    mComments = AddSheetMemo(Footer, QStringLiteral("memComments"), 100, 4, width - 100);

    // The declaration.
    Summary->Height = 250;
    Summary->Font().Color = Qt::black;
    Summary->Font().Bold = false;
    AddSheetLabel(Summary, QStringLiteral("lblNotificationIssues"), QStringLiteral("Notification Issues: "), 0, 4)->Font().Bold = true;
    // Pairs the printed question with the column of ChemSprayOrderDefaults that answers it.
    // ShowSprayOrder reads that column by name as a boolean, so the text must match a column of
    // the table.
    struct Question {
        const char* text;
        const char* column;
    };
    const Question notify[] = {{"Neighbours Notified?", "NeighboursNotified"},
                               {"Field Workers Present?", "FieldWorkersPresent"},
                               {"Field Workers Notified?", "FieldWorkersNotified"}};
    int row = 0;
    for (const Question& q : notify) {
        // The position in Marks does not matter, since each label travels with its own column
        // name. The caption is set just below, on the entry added last.
        Marks.append({AddSheetLabel(Summary, QStringLiteral("lblMark%1").arg(QString::fromLatin1(q.column)), QString(), 0, 22 + 17 * row++, 220),
                      QString::fromLatin1(q.column)});
        Marks.last().first->Caption = QString::fromLatin1(q.text);
    }
    AddSheetLabel(Summary, QStringLiteral("lblOtherIssues"), QStringLiteral("Other Issues to Consider: "), 240, 4)->Font().Bold = true;
    const Question issues[] = {{"Spray Drift?", "SprayDriftIssues"},   {"Houses Nearby?", "HousesNearBy"},   {"Dams Nearby?", "DamsNearBy"},
                               {"Rivers Nearby?", "RiversNearBy"},     {"Water Ways Nearby?", "WaterWaysNearBy"},
                               {"Roads Nearby?", "RoadsNearBy"},       {"Livestock Nearby?", "LivestockNearBy"},
                               {"Stock Routes Nearby?", "StockRoutesNearBy"}, {"Pastures Nearby?", "PasturesNearBy"},
                               {"Grazing Areas Nearby?", "GrazingAreasNearBy"}, {"Power Lines?", "PowerLinesIssues"},
                               {"Noise Issues?", "NoiseIssues"},       {"Fences?", "FencesIssues"}};
    row = 0;
    for (const Question& q : issues) {
        // Fills two columns from left to right and then downwards. Question 5, counted from 0,
        // lands at left 240 + 240 = 480 and top 22 + 17 * 2 = 56.
        const double left = 240 + (row % 2) * 240;
        Marks.append({AddSheetLabel(Summary, QStringLiteral("lblMark%1").arg(QString::fromLatin1(q.column)), QString::fromLatin1(q.text), left,
                                 22 + 17 * (row / 2), 230),
                      QString::fromLatin1(q.column)});
        ++row;
    }
    // Stands below the three notification questions, whose tops are 22, 39 and 56.
    Marks.append({AddSheetLabel(Summary, QStringLiteral("lblMarkPPENeeded"), QStringLiteral("Protective Eqpt Needed?"), 0, 80, 220),
                  QStringLiteral("PPENeeded")});
    lblSignedBy = AddSheetLabel(Summary, QStringLiteral("lblSignedBy"), QStringLiteral("Signed By : ") + OrderBlank, 0, 150, width);
    lblOtherInstructions = AddSheetLabel(Summary, QStringLiteral("lblOtherInstructions"), QStringLiteral("Other Instructions: "), 0, 176, width);
    // The instructions can be a longer text from the defaults, so the label wraps and grows
    // downwards.
    lblOtherInstructions->WordWrap = true;
    lblOtherInstructions->AutoStretch = true;
    // Ruled lines for writing by hand, at 200, 216 and 232 within the band's 250. They are
    // switched off when the defaults supply the instructions, as the text would run into them.
    for (int i = 0; i < 3; ++i) {
        auto* line = Summary->Add<TQRShape>(QStringLiteral("shpInstructionLine%1").arg(i + 1));
        line->Shape = qrsHorLine;
        line->Left = 0;
        line->Top = 200 + 16 * i;
        line->Width = width;
        line->Height = 2;
        InstructionLines.append(line);
    }

    // Drops what an earlier run of the same form left behind. W and V stay, because they are set
    // once before the preview and nothing here would restore them.
    QR.BeforePrint = [this](TQuickRep*, bool&) {
        Comments.clear();
        A = 0;
    };
    QRGroup2->BeforePrint = [this](TQRBand*, bool&) { QRGroup2BeforePrint(); };
    // The same handler serves the header and the areas band below it. It can run twice for one job
    // because it rebuilds everything from the start, including the sum in A.
    QRChildBand1->BeforePrint = [this](TQRBand*, bool&) { QRGroup2BeforePrint(); };
    Details->BeforePrint = [this](TQRBand*, bool&) { DetailsBeforePrint(); };
    // The comments exist only once the detail rows have been prepared, so they are handed to the
    // memo here and not when the form is filled. The lines must be set before the height is
    // measured.
    Footer->BeforePrint = [this](TQRBand* band, bool&) {
        mComments->Enabled = true;
        mComments->Lines = Comments;
        band->Height = std::max(60.0, mComments->Top + MemoTextHeight(mComments) + 4);
    };
    DoCreate();
}

// Fills the client's details and the areas, and sums the areas into A. It has to finish before the
// first detail row, whose area and total columns depend on the complete sum.
void TSprayOrderForm::QRGroup2BeforePrint()
{
    lblContact->SetCaption(QStringLiteral("Contact:") + QStringLiteral(" ") + GetClientDetail(11) + QStringLiteral(" ") + GetClientDetail(12));
    lblAddress1->SetCaption(QStringLiteral("Address:") + QStringLiteral(" ") + GetClientDetail(4));
    lblAddress2->SetCaption(GetClientDetail(5).trimmed() + QStringLiteral("    ") + GetClientDetail(6) + QStringLiteral("    ") + GetClientDetail(7));
    lblPhone->SetCaption(QStringLiteral("Telephone:") + QStringLiteral(" ") + GetClientDetail(8));
    lblFacsimile->SetCaption(QStringLiteral("Facsimile:") + QStringLiteral(" ") + GetClientDetail(9));
    lblMobile->SetCaption(QStringLiteral("Mobile:") + QStringLiteral(" ") + GetClientDetail(10));
    lblEmail->SetCaption(QStringLiteral("Email:") + QStringLiteral(" ") + GetClientDetail(3));
    // No row is expected to carry this job number, so the next detail row counts as a new job and
    // rebuilds Comments.
    LastJobNo = -1;
    QStringList farms, crops, areas;
    // Without this reset the second call, for the areas band, would double the sum: two areas of
    // 10 and 15 would give 50 instead of 25.
    A = 0;
    // The font of the farm memo is used to measure the text of all three columns.
    const QFontMetrics metrics(mFarmPdk->EffectiveFont().ToQFont());
    // Shortens a text only when it is wider than its memo, since the memos do not wrap.
    auto fit = [&metrics](TQRMemo* memo, const QString& text, bool fromLeft) {
        QString out = text;
        if (metrics.horizontalAdvance(text) > memo->Width)
            FitTextToWidth(metrics, int(memo->Width), text, out, fromLeft);
        return out;
    };
    TDateTime firstDate = 0;
    for (Qry2->First(); !Qry2->Eof(); Qry2->Next()) {
        // Takes the first date that is not zero in the order the rows arrive, which need not be
        // the earliest.
        if (firstDate == 0)
            firstDate = Qry2->FieldByName(QStringLiteral("TheDate"))->AsDateTime();
        A += Qry2->FieldByName(QStringLiteral("Area"))->AsFloat();
        const QString farm = SheetFieldText(Qry2, "Farm"), pdk = SheetFieldText(Qry2, "Pdk"), crop = SheetFieldText(Qry2, "CropName"), variety = SheetFieldText(Qry2, "Variety");
        // Both names must be filled for the pair to print. Otherwise an empty line is added,
        // because skipping the entry would shift the following farms against their crops and
        // areas.
        farms.append(fit(mFarmPdk, !farm.trimmed().isEmpty() && !pdk.trimmed().isEmpty() ? QStringLiteral("%1 / %2").arg(farm, pdk).trimmed() : QString(), false));
        crops.append(fit(mCrop, !crop.trimmed().isEmpty() && !variety.trimmed().isEmpty() ? QStringLiteral("%1 / %2").arg(crop, variety).trimmed() : QString(),
                         false));
        areas.append(fit(mArea, FormatFloat(QStringLiteral("########0.###"), Qry2->FieldByName(QStringLiteral("Area"))->AsFloat()), true));
    }
    Qry2->First();
    mFarmPdk->Lines = farms;
    mCrop->Lines = crops;
    mArea->Lines = areas;
    // The three lists have one entry per area, so the height of one memo serves for all.
    const double lines = MemoTextHeight(mFarmPdk);
    for (TQRMemo* m : {mFarmPdk, mCrop, mArea})
        m->Height = lines;
    // Grows the band with the list but never below the height set in the constructor.
    QRChildBand1->Height = std::max(40.0, mFarmPdk->Top + lines + 4);
    // When no row has a date, only the words before it are printed.
    lblProposedDate->SetCaption(QStringLiteral("Proposed Date: ") + (firstDate > 0 ? DateToStr(firstDate) : QString()));
}

// Fills one product line. The first row of a job also builds the comments for the footer, so the
// water rate, speed and percentages shown there are those of that row.
void TSprayOrderForm::DetailsBeforePrint()
{
    const int job = Qry->FieldByName(QStringLiteral("JobNo"))->AsInteger();
    if (job != LastJobNo) {
        TField* speed = Qry->FieldByName(QStringLiteral("GroundSpd"));
        TField* water = Qry->FieldByName(QStringLiteral("WaterRate"));
        // A null water rate is passed as an empty string, which SprayComments leaves out.
        Comments = SprayComments(water->IsNull() ? QString() : water->AsString(), V, speed->AsFloat(), speed->IsNull(),
                                 Qry->FieldByName(QStringLiteral("BandPC"))->AsFloat(), Qry->FieldByName(QStringLiteral("ConfigPC"))->AsFloat(),
                                 GetJobNotesText(job));
    }
    LastJobNo = job;
    const double rate = Qry->FieldByName(QStringLiteral("Rate"))->AsFloat();
    const double cf = Qry->FieldByName(QStringLiteral("ConcentrationFactor"))->AsFloat();
    double per100 = 0, perTank = 0, total = 0;
    OrderQuantities(rate, cf, W, V, A, Qry->FieldByName(QStringLiteral("BandPC"))->AsFloat(), Qry->FieldByName(QStringLiteral("ConfigPC"))->AsFloat(),
                    per100, perTank, total);
    // Only the total is converted from the application unit to the purchase unit, and it is
    // printed with the latter's name. The figures per 100 and per tank stay as calculated from the
    // rate.
    total = UnitConvert(Qry->FieldByName(QStringLiteral("ApplUnits"))->AsInteger(), Qry->FieldByName(QStringLiteral("PurchUnits"))->AsInteger(), total);
    cItem->SetCaption(SheetFieldText(Qry, "Item"));
    cRate->SetCaption(FormatFloat(QStringLiteral("#########.###"), rate) + QStringLiteral(" ") + SheetFieldText(Qry, "AppUnit"));
    cPer100->SetCaption(FormatFloat(QStringLiteral("#########0.###"), per100));
    cPerTank->SetCaption(FormatFloat(QStringLiteral("#########0.###"), perTank));
    cCF->SetCaption(SheetFieldText(Qry, "ConcentrationFactor"));
    // Shows the area of the whole job, the same on each product row, not the share of a single
    // paddock.
    cArea->SetCaption(FormatFloat(QStringLiteral("########0.###"), A));
    cTotal->SetCaption(FormatFloat(QStringLiteral("#########0.###"), total) + QStringLiteral(" ") + SheetFieldText(Qry, "Unit"));
    cCost->SetCaption(FormatFloat(QStringLiteral("##########.00"), Qry->FieldByName(QStringLiteral("CostPerHa"))->AsFloat()));
}

// The form belongs to this call and is destroyed when it returns. All captions and the values W
// and V have to be in place before the preview, because the print handlers start from them.
void ShowSprayOrder(int JobNo, int, bool Declaration)
{
    PushBusyCursor();
    // Restores the cursor also when opening a query throws. The explicit resets further down bring
    // it back earlier, before a message or the preview waits for the user.
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    auto form = std::make_unique<TSprayOrderForm>(nullptr);
    form->Summary->Enabled = Declaration;
    // Without the declaration the band also gives up its height, so that it claims no room on the
    // page.
    if (!Declaration)
        form->Summary->Height = 0;
    const QString jobWhere = JobNo < 1 ? QString() : QStringLiteral(" (JobNo = ") + QString::number(JobNo) + QStringLiteral(")");
    // The sorting matters beyond the printed order: the first row, with the highest water rate,
    // supplies W below.
    form->Qry->SetSQLText(QStringLiteral("SELECT ChemRecsPlans2.* FROM ChemRecsPlans2  WHERE ChemRecsPlans2.JobNo = ") + QString::number(JobNo)
                          + QStringLiteral(" ORDER BY WaterRate DESC"));
    form->Qry->SetFiltered(false);
    OpenDataset(form->Qry, ooReRaise);
    form->Qry2->SetSQLText(QStringLiteral("SELECT ChemRecsPlans1.* FROM ChemRecsPlans1 WHERE ") + jobWhere);
    OpenDataset(form->Qry2, ooReRaise);
    // Products and areas are both needed, and this check stands before the first reading of their
    // fields.
    if (form->Qry->IsEmpty() || form->Qry2->IsEmpty()) {
        ResetBusyCursor();
        ShowInfoMessage(QStringLiteral("Spray Order Form"), QStringLiteral("Please Note"), QStringLiteral("No Chemical records were found for this report"), 2, 5);
        return;
    }
    form->QryDefaults->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    OpenDataset(form->QryDefaults, ooReRaise);
    form->HasDefaults = !form->QryDefaults->IsEmpty();
    TDataSet* d = form->QryDefaults;
    // With stored defaults the header and instructions are filled from them. Without them the
    // order prints blanks, contact frames and ruled lines to complete by hand.
    if (form->HasDefaults) {
        // Enough for the contact memos, which end at 160 + 60 = 220, now that their taller frames
        // are switched off.
        form->QRGroup2->Height = 227;
        const double time = d->FieldByName(QStringLiteral("SprayTime"))->AsFloat();
        form->lblRadio->SetCaption(QStringLiteral("Radio Frequency:") + QStringLiteral(" ") + SheetFieldText(d, "RadioFrequency"));
        form->lblTo->SetCaption(QStringLiteral("TO:") + QStringLiteral(" ") + SheetFieldText(d, "FaxTo"));
        form->lblFax->SetCaption(QStringLiteral("FAX: ") + SheetFieldText(d, "FaxNumber"));
        // Only the fraction of the stored value is the time of day: 45000.25 leaves 0.25, printed
        // as 06:00.
        form->lblTime->SetCaption(QStringLiteral("Time: ") + FormatDateTime(QStringLiteral("hh:nn"), time - std::floor(time)));
        for (int i = 0; i < 4; ++i) {
            // The columns are numbered from 1 and the boxes from 0, so box 0 shows NotifyContact1.
            // Each line of the stored text becomes a line of the memo.
            form->ContactBoxes[i]->Lines = SheetFieldText(d, QStringLiteral("NotifyContact%1").arg(i + 1).toLatin1().constData()).split(QLatin1Char('\n'));
            form->ContactFrames[i]->Enabled = false;
        }
        form->lblOtherInstructions->SetCaption(QStringLiteral("Other Instructions: ") + SheetFieldText(d, "OtherInstructions"));
        for (TQRShape* line : form->InstructionLines)
            line->Enabled = false;
        // The cost column is hidden only if the defaults say so. For a client without defaults it
        // stays visible, as it was created.
        const bool costs = d->FieldByName(QStringLiteral("PrintCosts"))->AsBoolean();
        form->hdCost->Enabled = costs;
        form->cCost->Enabled = costs;
    } else {
        form->lblRadio->SetCaption(QStringLiteral("Radio Frequency:") + QStringLiteral(" ") + QStringLiteral("____________________________________"));
        form->lblTo->SetCaption(QStringLiteral("TO:") + QStringLiteral(" ") + QStringLiteral("___________________________________"));
        form->lblFax->SetCaption(QStringLiteral("FAX: ") + QStringLiteral("___________________________________"));
        form->lblTime->SetCaption(QStringLiteral("Time: ") + QStringLiteral("_____:____"));
    }
    // HasDefaults is tested first, so no field is read from an empty result. Both answers are nine
    // characters long, leaving an unmarked bracket wide enough to fill in by hand.
    auto mark = [&](const QString& column) { return form->HasDefaults && d->FieldByName(column)->AsBoolean() ? QStringLiteral("    X    ") : QStringLiteral("         "); };
    auto confirm = [&](const QString& column) { return form->HasDefaults && d->FieldByName(column)->AsBoolean() ? QStringLiteral("X_") : QStringLiteral("__"); };
    form->lblConfirm->SetCaption(QStringLiteral("Confirm By Phone [") + confirm(QStringLiteral("ConfirmByPhone")) + QStringLiteral("] Fax [")
                                 + confirm(QStringLiteral("ConfirmByFax")) + QStringLiteral("] Email [") + confirm(QStringLiteral("ConfirmByEmail"))
                                 + QStringLiteral("]"));
    // The answer is appended to the caption already there, so this may run only once per form. A
    // second pass would add another pair of brackets.
    for (auto& [label, column] : form->Marks)
        label->SetCaption(label->Caption + QStringLiteral(" [") + mark(column) + QStringLiteral("]"));

    TField* plan = form->Qry->FieldByName(QStringLiteral("PABRNAME"));
    form->lblOrderNo->SetCaption(QStringLiteral("Order No: ") + TSprayOrderForm::OrderNumber(plan->AsString(), !plan->IsNull(), JobNo));
    form->Qry->First();
    // One water rate and one tank volume apply to the whole order. If the rows have water rates of
    // 100 and 80, the quantities per 100 and per tank of both are worked out with 100.
    form->W = form->Qry->FieldByName(QStringLiteral("WaterRate"))->AsFloat();
    form->V = form->Qry->FieldByName(QStringLiteral("TankVolume"))->AsFloat();
    form->Comments.clear();
    // This hides only the column. A concentration factor above 0 still divides the quantity per
    // 100 when the column is not shown.
    form->hdCF->Enabled = ProgramFlags.HorticultureFlag;
    form->cCF->Enabled = ProgramFlags.HorticultureFlag;
    // Replaces the fixed "Units / 100L" from the column table with the short name of the volume
    // unit in use.
    form->hdPer100->SetCaption(QStringLiteral("Units / 100") + VolumeUnitShort());
    const QString title = form->Caption() + QStringLiteral(" - ") + QStringLiteral("Season") + QStringLiteral(": ") + SheetFieldText(form->Qry2, "Year");
    form->QRTitle->SetCaption(title);
    form->QR.ReportTitle = title;
    form->lblSeasonTitle->SetCaption(title);
    ResetBusyCursor();
    form->QR.Preview();
}
