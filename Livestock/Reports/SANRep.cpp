/*
 * Builds and previews the printed paper for a stock movement job, in one of two layouts. TSANRep
 * lays out the notice and creates the detail queries; TSMARep inherits both, switches off or
 * empties the notice's bands and lays out its own advice over the same queries. The constructors
 * build the bands, Setup stores the job and type and writes the SQL, and OpenQueries must run
 * before the preview. Much that depends on the type or the data is settled in BeforePrint
 * handlers, which read the members at print time. PrintSANReport runs the whole sequence.
 */
#include "Livestock/Reports/SANRep.h"

#include "Livestock/Reports/LSReportBands.h"
#include "Reports/kxPreviewForm.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Report/ReportDataSet.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <algorithm>
#include <memory>

using namespace LSReportBands;

namespace SANRepParts {

// The head counted on a notice: bought, sold, transferred or agisted, either way.
const QString MovedHead = QStringLiteral(
    "(Nz(LS_MobStats.Purchases, 0) + Nz(LS_MobStats.Sales, 0) + Abs(Nz(LS_MobStats.Transfers, 0)) + Abs(Nz(LS_MobStats.Agistments, 0)))");
// Both stock queries share this text, which starts with a space because it is appended straight
// after a select list. A movement needs its mob (inner join), while a missing category,
// subcategory or breed only leaves those columns null. Subcategories are matched on CatID and
// SubCatID together. The last two conditions drop movements of the job that belong to no notice.
const QString StockFrom = QStringLiteral(
    " FROM (((LS_MobStats INNER JOIN LS_MobsList ON LS_MobStats.MobID = LS_MobsList.MobID) LEFT JOIN LS_Categories ON LS_MobsList.CatID = "
    "LS_Categories.CatID) LEFT JOIN LS_SubCats ON (LS_MobsList.CatID = LS_SubCats.CatID AND LS_MobsList.SubCatID = LS_SubCats.SubCatID)) "
    "LEFT JOIN QV_Breeds ON LS_MobStats.BreedID = QV_Breeds.BreedID"
    " WHERE (LS_MobStats.JobNo = :Jobno) and (LS_MobStats.SANID IS NOT NULL) and (LS_MobStats.SANID > 0)");
// A class without a short name is cut to the first five letters of its full name, so a subcategory
// "Weaners" would print as "Weane" in the narrow Class column.
const QString ClassShort = QStringLiteral("IIf(Nz(LS_SubCats.ShortName, '') = '', Left(LS_SubCats.SubCategory, 5), LS_SubCats.ShortName)");
// Any weight flag other than 0 prints DW, and 0 prints LW. The expression is used in both the
// select list and the GROUP BY, which must stay identical.
const QString Dressed = QStringLiteral("IIf(LS_MobStats.DressedOrLiveWeight <> 0, 'DW', 'LW')");

// The band is both disabled and given no height, so that it neither prints nor keeps room on the
// page.
TQRBand* HideBand(TQRBand* band)
{
    band->Enabled = false;
    band->Height = 0;
    return band;
}

// Makes a bold label that is always left-justified at first; titles over number columns set
// Alignment on the returned label, so that they line up with the right-justified values below.
TQRLabel* Heading(TQRBand* band, const QString& name, const QString& caption, double left, double width, double top = 4)
{
    TQRLabel* l = Label(band, name, caption, left, width, false, top);
    l->Font().Bold = true;
    return l;
}

// Places a shape at exact band coordinates. A horizontal line is drawn the same way, with
// qrsHorLine and a height of 1, as for the signature lines.
TQRShape* Box(TQRBand* band, const QString& name, double left, double top, double width, double height, TQRShapeType shape = qrsRectangle)
{
    auto* s = band->Add<TQRShape>(name);
    s->Shape = shape;
    s->Left = left;
    s->Top = top;
    s->Width = width;
    s->Height = height;
    return s;
}

// A sub-detail over a dataset with a header and a footer band, header and footer left out without rows.
TQRSubDetail* LinesBand(TQuickRep& report, const QString& name, TDataSet* dataSet)
{
    TQRSubDetail* band = report.AddSubDetail(name);
    // Without a data set the band is left unbound; the bands here all pass one, created before the
    // bands are built.
    if (dataSet)
        SetSubDetailDataSet(*band, dataSet);
    band->Height = 17;
    // A caller that must print its header and footer even without rows sets this back to true
    // afterwards, as sdSMAStock does.
    band->PrintIfEmpty = false;
    return band;
}

// Creates the group header and links it to its sub-detail. The link matters beyond printing:
// BuildSMABands follows it to switch off the header along with the lines. The name is derived from
// the band's own, so sdStock gets sdStockHeader.
TQRBand* HeaderOf(TQuickRep& report, TQRSubDetail* band, double height)
{
    band->HeaderBand = report.AddBand(rbGroupHeader, band->Name + QStringLiteral("Header"));
    band->HeaderBand->Height = height;
    return band->HeaderBand;
}

// The footer counterpart of HeaderOf, linked in the same way. Some footers hold no elements and
// exist only for the line drawn along their top edge, which closes the table after the last row.
TQRBand* FooterOf(TQuickRep& report, TQRSubDetail* band, double height)
{
    band->FooterBand = report.AddBand(rbGroupFooter, band->Name + QStringLiteral("Footer"));
    band->FooterBand->Height = height;
    return band->FooterBand;
}

// Master ties the expression to the sub-detail, so it adds up that band's rows and not those of
// the main data set. ResetAfterPrint starts the next total from zero. No top is taken, so callers
// that need another row set Top on the result.
TQRExpr* Sum(TQRBand* band, TQRSubDetail* master, const QString& name, const QString& expression, double left, double width, const QString& mask)
{
    TQRExpr* e = Expr(band, name, expression, left, width, true, mask);
    e->Master = master;
    e->ResetAfterPrint = true;
    return e;
}

} // namespace SANRepParts

using namespace SANRepParts;

TSANRep::TSANRep(TComponent* owner, const QString& name) : T_StdListingForm(owner, name)
{
    SetCaption(QStringLiteral("Stock Advice Notice"));
    AllowExport = true;
    Qry->SetRequestLive(false);
    Qry->SetDatabaseName(TavLocalDBName);
    // The queries are created with the form as their owner, which frees them; the destructor only
    // closes them.
    const auto query = [this](const char* objectName) {
        auto* q = new TkxQuery(this);
        q->SetName(QLatin1String(objectName));
        q->SetDatabaseName(TavLocalDBName);
        return q;
    };
    StockDetails = query("StockDetails");
    Transport = query("Transport");
    OtherCharges = query("OtherCharges");
    qryNotes = query("qryNotes");
    qryManDecl = query("qryManDecl");
    // The queries must exist by now, because the sub-detail bands are bound to these pointers
    // while being built. Their SQL can follow later, in Setup.
    BuildBaseBands();
    DoCreate();
}

TSANRep::~TSANRep()
{
    // Qry comes from the listing base but is closed here with the others. The null test covers a
    // pointer that was never filled.
    for (TkxQuery* q : {StockDetails, Transport, OtherCharges, qryNotes, qryManDecl, Qry})
        if (q)
            q->Close();
}

// Reduces the listing base to a portrait form: its own bands are hidden, the Details band carries
// the notice row, and sub-details carry transport, charges, stock and brands. TSMARep also runs
// through this in the base constructor and then undoes most of it.
void TSANRep::BuildBaseBands()
{
    QR.Page.Orientation = poPortrait;
    QR.PrintIfEmpty = false;
    DisableBusinessUnitGrouping();
    // The casts bring the different band classes to one pointer type, so that a single list can
    // hold them all.
    for (TQRBand* b : {PageHeaderBand, PageFooter, ColHead, Footer, Summary, static_cast<TQRBand*>(PdkGroup), PdkFooter,
                       static_cast<TQRBand*>(QRGroup2), static_cast<TQRBand*>(ProjectHeader), ProjectFooter})
        HideBand(b);

    // The header: the notice row.
    Details->Height = 96;
    Heading(Details, QStringLiteral("lblStation"), QStringLiteral("STATION:"), 0, 80, 2);
    Field(Details, QStringLiteral("dbStation"), QStringLiteral("Station"), 85, 260);
    // This label and the From and To labels are kept as members because Setup rewrites their
    // captions from the program flags and the movement type. The texts given here are those of
    // type 0.
    lblSANNo = Heading(Details, QStringLiteral("lblSANNo"), QStringLiteral("SAN No.:"), 360, 100, 2);
    Field(Details, QStringLiteral("dbSANNo"), QStringLiteral("San No"), 465, 120);
    Heading(Details, QStringLiteral("lblDate"), QStringLiteral("DATE:"), 0, 80, 20);
    Field(Details, QStringLiteral("dbDate"), QStringLiteral("Date"), 85, 120, false, ReportDateMask, 20);
    Heading(Details, QStringLiteral("lblTime"), QStringLiteral("TIME:"), 360, 100, 20);
    Field(Details, QStringLiteral("dbTime"), QStringLiteral("Time"), 465, 120, false, QString(), 20);
    lblFrom = Heading(Details, QStringLiteral("lblFrom"), FromLabel(0), 0, 240, 38);
    Field(Details, QStringLiteral("dbConsignedFrom"), QStringLiteral("ConsignedFrom"), 245, 460, false, QString(), 38);
    lblTo = Heading(Details, QStringLiteral("lblTo"), ToLabel(0), 0, 240, 56);
    Field(Details, QStringLiteral("dbConsignedTo"), QStringLiteral("ConsignedTo"), 245, 460, false, QString(), 56);
    Heading(Details, QStringLiteral("lblWaybill"), QStringLiteral("WAYBILL / PERMIT No:"), 0, 160, 74);
    Field(Details, QStringLiteral("dbWaybill"), QStringLiteral("Waybill"), 165, 180, false, QString(), 74);
    Heading(Details, QStringLiteral("lblVendorDEC"), QStringLiteral("VENDOR DEC No:"), 350, 125, 74);
    Field(Details, QStringLiteral("dbVendorDEC"), QStringLiteral("VendorDEC"), 480, 225, false, QString(), 74);

    // Particulars of movement: "Transport:" only when the notice has transport lines.
    MovementBand = Details->ChildBand();
    MovementBand->Height = 44;
    Heading(MovementBand, QStringLiteral("lblMovement"), QStringLiteral("PARTICULARS OF MOVEMENT"), 0, 300);
    lblTransport = Label(MovementBand, QStringLiteral("lblTransport"), QStringLiteral("Transport:"), 0, 100, false, 24);
    // Transport is not open while the bands are built, so the choice waits until printing. With
    // transport lines the band keeps its 44 pixels; without them the "Transport:" label at 24 is
    // dropped and 27 pixels hold the title alone.
    MovementBand->BeforePrint = [this](TQRBand* band, bool&) {
        const bool lines = Transport->Active() && !Transport->IsEmpty();
        lblTransport->Enabled = lines;
        band->Height = lines ? 44 : 27;
    };

    // From here on, the titles and the fields below them use the same left and width in pairs.
    // Moving one column means changing both, or its heading no longer stands over its values.
    sdTransport = LinesBand(QR, QStringLiteral("sdTransport"), Transport);
    TQRBand* head = HeaderOf(QR, sdTransport, 20);
    head->Frame.DrawBottom = true;
    Heading(head, QStringLiteral("lblMode"), QStringLiteral("Transport Mode"), 0, 130, 2);
    Heading(head, QStringLiteral("lblCarrier"), QStringLiteral("Carrier / Drover"), 135, 170, 2);
    Heading(head, QStringLiteral("lblOrigin"), QStringLiteral("Origin Yards"), 310, 140, 2);
    Heading(head, QStringLiteral("lblDestination"), QStringLiteral("Destination Yards"), 455, 140, 2);
    Heading(head, QStringLiteral("lblDecks"), QStringLiteral("No. of Decks"), 600, 105, 2)->Alignment = taRightJustify;
    Field(sdTransport, QStringLiteral("dbMode"), QStringLiteral("Mode"), 0, 130);
    Field(sdTransport, QStringLiteral("dbCarrier"), QStringLiteral("Carrier"), 135, 170);
    Field(sdTransport, QStringLiteral("dbOrigin"), QStringLiteral("Origin"), 310, 140);
    Field(sdTransport, QStringLiteral("dbDestination"), QStringLiteral("Destination"), 455, 140);
    Field(sdTransport, QStringLiteral("dbDecks"), QStringLiteral("Decks"), 600, 105, true);
    // This footer has no elements; its 8 pixels carry the closing line and a little space.
    FooterOf(QR, sdTransport, 8)->Frame.DrawTop = true;

    sdCharges = LinesBand(QR, QStringLiteral("sdCharges"), OtherCharges);
    head = HeaderOf(QR, sdCharges, 40);
    head->Frame.DrawBottom = true;
    Heading(head, QStringLiteral("lblChargesTitle"), QStringLiteral("Other Charges Arranged by Manager:"), 0, 400, 2);
    Heading(head, QStringLiteral("lblChargeItem"), QStringLiteral("Charge Item"), 0, 250, 21);
    Heading(head, QStringLiteral("lblChargeSupplier"), QStringLiteral("Supplier"), 255, 280, 21);
    Heading(head, QStringLiteral("lblChargeCost"), QStringLiteral("Cost"), 540, 100, 21)->Alignment = taRightJustify;
    Field(sdCharges, QStringLiteral("dbOtherCharges"), QStringLiteral("OtherCharges"), 0, 250);
    Field(sdCharges, QStringLiteral("dbChargeSupplier"), QStringLiteral("Supplier"), 255, 280);
    Field(sdCharges, QStringLiteral("dbChargeCost"), QStringLiteral("Cost"), 540, 100, true, QStringLiteral("$#,##0.00"));
    FooterOf(QR, sdCharges, 8)->Frame.DrawTop = true;

    sdStock = LinesBand(QR, QStringLiteral("sdStock"), StockDetails);
    head = HeaderOf(QR, sdStock, 60);
    head->Frame.DrawBottom = true;
    Heading(head, QStringLiteral("lblStockTitle"), QStringLiteral("PARTICULARS OF STOCK"), 0, 300, 2);
    Heading(head, QStringLiteral("lblNumberTitle"), QStringLiteral("Number"), 0, 100, 22);
    Heading(head, QStringLiteral("lblDescriptionTitle"), QStringLiteral("Description"), 105, 240, 22);
    Heading(head, QStringLiteral("lblEstWeightTitle"), QStringLiteral("Est. Weight"), 350, 95, 22);
    Heading(head, QStringLiteral("lblMale"), QStringLiteral("Male"), 0, 45, 40)->Alignment = taRightJustify;
    Heading(head, QStringLiteral("lblFemale"), QStringLiteral("Female"), 50, 50, 40)->Alignment = taRightJustify;
    Heading(head, QStringLiteral("lblBreed"), QStringLiteral("Breed"), 105, 105, 40);
    Heading(head, QStringLiteral("lblClass"), QStringLiteral("Class"), 215, 70, 40);
    Heading(head, QStringLiteral("lblAge"), QStringLiteral("Yr. Born"), 290, 55, 40);
    Heading(head, QStringLiteral("lblKg"), QStringLiteral("Kg"), 350, 40, 40)->Alignment = taRightJustify;
    Heading(head, QStringLiteral("lblDressed"), QStringLiteral("DW/LW"), 395, 50, 40);
    Heading(head, QStringLiteral("lblPriceDetails"), QStringLiteral("Price Details"), 450, 120, 40);
    Heading(head, QStringLiteral("lblComments"), QStringLiteral("Comments"), 575, 135, 40);
    // The mask has a section each for positive, negative and zero values, and the last two are
    // blank. A row of 25 females and no males therefore prints 25 under Female and nothing under
    // Male.
    Field(sdStock, QStringLiteral("dbMales"), QStringLiteral("Males"), 0, 45, true, QStringLiteral("#####; ; "));
    Field(sdStock, QStringLiteral("dbFemales"), QStringLiteral("Females"), 50, 50, true, QStringLiteral("#####; ; "));
    Field(sdStock, QStringLiteral("dbBreed"), QStringLiteral("Breed"), 105, 105);
    Field(sdStock, QStringLiteral("dbClass"), QStringLiteral("Class"), 215, 70);
    Field(sdStock, QStringLiteral("dbAge"), QStringLiteral("Age"), 290, 55);
    Field(sdStock, QStringLiteral("dbEstWeight"), QStringLiteral("EstWeight"), 350, 40, true, QStringLiteral("####; ; "));
    Field(sdStock, QStringLiteral("dbDressed"), QStringLiteral("Dressed"), 395, 50);
    // Price details and comments are free text in narrow columns, so these two may stretch
    // downwards where the other fields keep one line.
    Field(sdStock, QStringLiteral("dbPriceDetails"), QStringLiteral("PriceDetails"), 450, 120)->AutoStretch = true;
    Field(sdStock, QStringLiteral("dbStockComments"), QStringLiteral("Comments"), 575, 135)->AutoStretch = true;
    TQRBand* foot = FooterOf(QR, sdStock, 40);
    foot->Frame.DrawTop = true;
    Sum(foot, sdStock, QStringLiteral("exMales"), QStringLiteral("SUM(Males)"), 0, 45, QStringLiteral("#####"));
    Sum(foot, sdStock, QStringLiteral("exFemales"), QStringLiteral("SUM(Females)"), 50, 50, QStringLiteral("#####"));
    Heading(foot, QStringLiteral("lblTotalHead"), QStringLiteral("Total"), 105, 60, 21);
    // The total sits on a second row at 21, below the two separate sums, and spans both number
    // columns. With 40 males and 25 females the footer shows 40 and 25, then 65 beside "Total".
    Sum(foot, sdStock, QStringLiteral("exTotalHead"), QStringLiteral("SUM(Males) + SUM(Females)"), 0, 100, QStringLiteral("#########"))->Top = 21;

    // Brands, the print time and the manager's signature: once for the notice.
    sdBrands = QR.AddSubDetail(QStringLiteral("sdBrands"));
    sdBrands->Height = 150;
    Heading(sdBrands, QStringLiteral("lblBrandsTitle"), QStringLiteral("BRANDS IN CONSIGNMENT"), 0, 300, 6);
    Label(sdBrands, QStringLiteral("lblCompany"), QStringLiteral("Company:"), 0, 150, false, 26);
    Field(sdBrands, QStringLiteral("dbBrands"), QStringLiteral("Brands"), 155, 550, false, QString(), 26);
    Label(sdBrands, QStringLiteral("lblOther"), QStringLiteral("Other:"), 0, 150, false, 44);
    Field(sdBrands, QStringLiteral("dbOtherBrands"), QStringLiteral("OtherBrands"), 155, 550, false, QString(), 44);
    Label(sdBrands, QStringLiteral("lblStrangers"), QStringLiteral("Details of Strangers:"), 0, 150, false, 62);
    Field(sdBrands, QStringLiteral("dbStrangers"), QStringLiteral("Strangers"), 155, 550, false, QString(), 62);
    auto* printed = sdBrands->Add<TQRSysData>(QStringLiteral("PrintedAt"));
    printed->Data = qrsDateTime;
    printed->Left = 0;
    printed->Top = 90;
    // With automatic sizing off, the print time keeps its 250 pixels and stays clear of the
    // signature line, which starts at 400.
    printed->AutoSize = false;
    printed->Width = 250;
    Box(sdBrands, QStringLiteral("SignatureLine"), 400, 120, 300, 1, qrsHorLine);
    Label(sdBrands, QStringLiteral("lblStationManager"), QStringLiteral("Station Manager "), 400, 300, false, 124);
}

// Gives the caption for the consigning side by movement type. Every value outside 0 to 7 falls to
// the group sale text, so an unknown type still prints a caption.
QString TSANRep::FromLabel(int sanType)
{
    switch (sanType) {
    case 0: return QStringLiteral("EXTERNAL SALE FROM (Category):");
    case 1: return QStringLiteral("EXTERNAL PURCHASE FROM:");
    case 2: return QStringLiteral("TRANSFER IN FROM:");
    case 3: return QStringLiteral("TRANSFER OUT FROM (Category):");
    case 4: return QStringLiteral("AGISTED STOCK IN FROM:");
    case 5: return QStringLiteral("AGISTED STOCK OUT TO:");
    case 6: return QStringLiteral("AGISTMENT RETURN FROM:");
    case 7: return QStringLiteral("AGISTED FROM (Category):");
    default: return QStringLiteral("GROUP SALE FROM (Herd):");
    }
}

// Types 1, 2, 6 and 7 name a herd as the destination; all others, unknown ones included, get the
// plain "TO:".
QString TSANRep::ToLabel(int sanType)
{
    return sanType == 1 || sanType == 2 || sanType == 6 || sanType == 7 ? QStringLiteral("TO (Herd):") : QStringLiteral("TO:");
}

// Yards are joined twice, the second time under the alias QV_Yards_1, because one line names both
// an origin and a destination yard. Left joins keep a line whose carrier, yards or mode are not
// filled in. TSMARep::TransportSQL searches this text for ", QV_Transport.Decks FROM", so that
// ending of the select list must stay exactly as it is.
QString TSANRep::TransportSQL() const
{
    return QStringLiteral(
        "SELECT QV_TransportModes.Mode, InvSuppliers.Supplier AS Carrier, QV_Yards.Yard AS Origin, QV_Yards_1.Yard AS Destination, QV_Transport.Decks"
        " FROM (((QV_Transport LEFT JOIN InvSuppliers ON QV_Transport.CarrierID = InvSuppliers.SupplierID) LEFT JOIN QV_Yards ON "
        "QV_Transport.SourceYardID = QV_Yards.YardID) LEFT JOIN QV_Yards AS QV_Yards_1 ON QV_Transport.DestinationYardID = QV_Yards_1.YardID) "
        "LEFT JOIN QV_TransportModes ON QV_Transport.TransportModeID = QV_TransportModes.ModeID WHERE (((QV_Transport.SANID)=:San))");
}

QString TSANRep::StockSQL() const
{
    // Every selected column that is not a Sum must appear here with the same expression, or the
    // query is rejected. Movements that agree in all of these columns merge into one printed line,
    // so two that differ only in their comments stay apart. JobNo does not split anything, since
    // the WHERE clause fixes it.
    const QString groups = QStringLiteral("QV_Breeds.Breed, LS_Categories.Category, %1, Right(LS_MobsList.YearBorn, 2), LS_MobStats.AvgWeight, %2, "
                                          "LS_MobStats.PriceDetails, LS_MobStats.Comments, LS_MobStats.JobNo")
                               .arg(ClassShort, Dressed);
    // The head of a movement goes to Females when Sex is 'F' and to Males otherwise, an empty or
    // null sex included. MovedHead drops the sign of transfers and agistments: a transfer of -12
    // with nothing else recorded counts as 12 head. Each Sum puts 0 in the other column, so no
    // animal is counted twice.
    return QStringLiteral("SELECT QV_Breeds.Breed, LS_Categories.Category AS Herd, %1 AS Class, Right(LS_MobsList.YearBorn, 2) AS Age, "
                          "LS_MobStats.AvgWeight AS EstWeight, %2 AS Dressed, LS_MobStats.PriceDetails, LS_MobStats.Comments, "
                          "Sum(IIf(Nz(LS_MobsList.Sex, '') = 'F', 0, %3)) AS Males, Sum(IIf(Nz(LS_MobsList.Sex, '') = 'F', %3, 0)) AS Females")
               .arg(ClassShort, Dressed, MovedHead)
           + StockFrom + QStringLiteral(" GROUP BY ") + groups
           + QStringLiteral(" ORDER BY QV_Breeds.Breed, LS_Categories.Category, %1, Right(LS_MobsList.YearBorn, 2)").arg(ClassShort);
}

// Selects the notice's treatment lines with the product name, which is null where no consumable
// matches. No band of the plain notice is bound to this query, though OpenQueries opens it for
// both layouts.
QString TSANRep::ManagerDeclSQL() const
{
    return QStringLiteral("SELECT QV_ManagerDecl.ItemID, QV_ManagerDecl.TheDate, QV_ManagerDecl.SubCatID, QV_ManagerDecl.WithinWHP, Consumables.Consumable "
                          "FROM QV_ManagerDecl LEFT JOIN Consumables ON QV_ManagerDecl.ConID = Consumables.ConID WHERE (QV_ManagerDecl.SANID = :San)");
}

// Stores the job and type and writes the text of every query, but opens none of them. It must run
// before OpenQueries, which reads JobNo and sends the SQL set here. The BeforePrint handlers rely
// on SANType from here as well.
void TSANRep::Setup(int jobNo, int sanType)
{
    JobNo = jobNo;
    SANType = sanType;
    Qry->SetSQLText(QStringLiteral("select * from QV_ALLSANS where jobno = :JobNo"));
    const QString title = ProgramFlags.LSLongSAN.toUpper();
    QRTitle->SetCaption(title);
    QR.ReportTitle = title;
    // The movement advice prints a header of its own, without these labels.
    if (lblSANNo)
        lblSANNo->SetCaption(QStringLiteral("%1 No.").arg(ProgramFlags.LSShortSAN) + QLatin1Char(':'));
    if (lblFrom)
        lblFrom->SetCaption(FromLabel(sanType));
    if (lblTo)
        lblTo->SetCaption(ToLabel(sanType));
    StockDetails->SetSQLText(StockSQL());
    Transport->SetSQLText(TransportSQL());
    OtherCharges->SetSQLText(QStringLiteral(
        "SELECT QV_OtherCharges.OtherCharges, InvSuppliers.Supplier, QV_SANOtherCharges.OCCost AS Cost FROM (QV_SANOtherCharges LEFT JOIN "
        "QV_OtherCharges ON QV_SANOtherCharges.OtherChargeID = QV_OtherCharges.OtherChargesID) LEFT JOIN InvSuppliers ON "
        "QV_SANOtherCharges.OCSupplierID = InvSuppliers.SupplierID WHERE (((QV_SANOtherCharges.SANID)=:San))"));
    // The parameter is named ASANID here, unlike the :San of the other detail queries, and
    // OpenQueries must pass the matching name.
    qryNotes->SetSQLText(QStringLiteral("Select notes from QV_SAN where SANID = :ASANID"));
    qryManDecl->SetSQLText(ManagerDeclSQL());
}

// Opens a query with one integer parameter and leaves it on the first row. It starts by closing
// the query, so the same report can be opened again with other values.
void TSANRep::OpenWith(TkxQuery* q, const char* param, int value)
{
    q->Close();
    // The old parameters are dropped and the unchanged SQL text is assigned again, so that the
    // parameter list is rebuilt from the text before ParamByName looks for the name. Clearing
    // without the reassignment would leave nothing to find.
    q->Params().Clear();
    q->SetSQLText(q->SQL().Text());
    q->ParamByName(QLatin1String(param))->SetAsInteger(value);
    q->Prepare();
    q->Open();
    q->First();
}

void TSANRep::OpenQueries()
{
    // The notice row has to come first, because its "San No" supplies the SANID for transport,
    // charges, declaration and notes. If the job has no row, SANID becomes 0 and those four are
    // still opened, with 0 as their key. Stock is selected by job and does not depend on SANID.
    OpenWith(Qry, "JobNo", JobNo);
    SANID = Qry->IsEmpty() ? 0 : Qry->FieldByName(QStringLiteral("San No"))->AsInteger();
    OpenWith(StockDetails, "Jobno", JobNo);
    OpenWith(Transport, "San", SANID);
    OpenWith(OtherCharges, "San", SANID);
    OpenWith(qryManDecl, "San", SANID);
    OpenWith(qryNotes, "ASANID", SANID);
}

// Opens the data and prepares the report without a preview. Setup must have been called before,
// since neither step here writes SQL. PrintSANReport does not come through here; it calls
// OpenQueries and Preview itself.
void TSANRep::PrepareNotice()
{
    OpenQueries();
    QR.Prepare();
}

// --- the stock movement advice -------------------------------------------------------------------------------

TSMARep::TSMARep(TComponent* owner) : TSANRep(owner, QStringLiteral("SMARep"))
{
    // The base constructor has already built the notice's bands and set the notice's caption, so
    // both are replaced at this point.
    SetCaption(QStringLiteral("Stock Movement Advice"));
    BuildSMABands();
}

// Pads a whole number to at least five digits: prefix "SMA" with "123" gives "SMA00123", while
// "1234567" is longer and stays uncut. Blanks around the number are ignored when it is parsed.
// Text that is no integer, an empty one included, follows the prefix unchanged.
QString TSMARep::NumberText(const QString& prefix, const QString& number)
{
    bool ok = false;
    const int value = number.trimmed().toInt(&ok);
    return ok ? prefix + QString::asprintf("%.5d", value) : prefix + number;
}

// Translates the movement type into a position in the list of boxes that BuildSMABands draws, so
// the two orders must be changed together. Type 3 gives 1, the "Transfer Out" box. Types without a
// box give -1, which matches no position and leaves every box unmarked.
int TSMARep::MovementBox(int sanType)
{
    switch (sanType) {
    case 0: return 0;
    case 3: return 1;
    case 1: return 2;
    case 2: return 3;
    case 6: return 4;
    case 7: return 5;
    default: return -1;
    }
}

// Words the stock total from the station's side: types 0, 3 and 7 leave, types 1, 2 and 6 arrive.
// Types 4, 5 and unknown ones get the plain "TOTAL RECEIVED".
QString TSMARep::TotalLabel(int sanType)
{
    if (sanType == 0 || sanType == 3 || sanType == 7)
        return QStringLiteral("TOTAL SENT");
    if (sanType == 1 || sanType == 2 || sanType == 6)
        return QStringLiteral("TOTAL RECEIVED / TRUCKED ALIVE");
    return QStringLiteral("TOTAL RECEIVED");
}

QString TSMARep::TransportSQL() const
{
    // Adds the invoice number by replacing text in the notice's query. If the searched text did
    // not match, replace would change nothing and the InvoiceNumber column that sdSMATransport
    // prints would be missing.
    return TSANRep::TransportSQL().replace(QStringLiteral(", QV_Transport.Decks FROM"), QStringLiteral(", QV_Transport.Decks,QV_Transport.InvoiceNumber FROM"));
}

// Differs from the notice's query in giving one head count instead of a split by sex, the full
// subcategory name and the whole year of birth. Number is in brackets because it is a reserved
// word in Access SQL. Rows come out by year of birth, to suit the advice's age table.
QString TSMARep::StockSQL() const
{
    const QString groups = QStringLiteral("QV_Breeds.Breed, LS_Categories.Category, LS_SubCats.SubCategory, LS_MobsList.YearBorn, LS_MobStats.AvgWeight, "
                                          "%1, LS_MobStats.PriceDetails, LS_MobStats.Comments, LS_MobStats.JobNo")
                               .arg(Dressed);
    return QStringLiteral("SELECT QV_Breeds.Breed, LS_Categories.Category AS Herd, LS_SubCats.SubCategory AS ClassLong, LS_MobsList.YearBorn AS Age, "
                          "LS_MobStats.AvgWeight AS EstWeight, %1 AS Dressed, LS_MobStats.PriceDetails, LS_MobStats.Comments, Sum(%2) AS [Number]")
               .arg(Dressed, MovedHead)
           + StockFrom + QStringLiteral(" GROUP BY ") + groups + QStringLiteral(" ORDER BY LS_MobsList.YearBorn");
}

QString TSMARep::ManagerDeclSQL() const
{
    // The view has to supply Item, Consumable, TheDate, SubCategory and WithinWHP, the columns
    // that sdDeclaration prints.
    return QStringLiteral("SELECT * from QV_ManagerDeclaration WHERE (SANID = :San)");
}

// Turns the notice built by the base constructor into the advice: first the old bands are switched
// off and Details is emptied, then the new header, stock, consignment, transport, charges,
// declaration and signature bands are added in that order. The new sub-details reuse the
// StockDetails, Transport, OtherCharges and qryManDecl queries, whose SQL arrives later through
// Setup.
void TSMARep::BuildSMABands()
{
    QR.Font.Size = 9;
    // The advice prints its own header, stock, transport and charges: the notice's are left out.
    for (TQRBand* b : {static_cast<TQRBand*>(sdTransport), static_cast<TQRBand*>(sdCharges), static_cast<TQRBand*>(sdStock),
                       static_cast<TQRBand*>(sdBrands), MovementBand}) {
        // A sub-detail's header and footer are bands of their own, so each is switched off as
        // well. The cast gives null for a band that is no sub-detail, and the null test covers
        // sub-details such as sdBrands that were given neither.
        b->Enabled = false;
        if (auto* lines = dynamic_cast<TQRSubDetail*>(b))
            for (TQRBand* part : {lines->HeaderBand, lines->FooterBand})
                if (part)
                    part->Enabled = false;
    }
    // Each removal shortens the list, so the first element is taken until none is left; counting
    // upwards would skip every second one.
    while (Details->ElementCount() > 0)
        Details->RemoveElement(Details->Element(0));
    // These labels stood on Details and have just been removed. Setup tests the pointers before
    // writing captions, so null makes it pass over them.
    lblSANNo = nullptr;
    lblFrom = nullptr;
    lblTo = nullptr;

    // The title gets a fixed 480 pixels so that it ends before the number label at 490, however
    // long its caption is.
    QRTitle->AutoSize = false;
    QRTitle->Width = 480;
    lblNumber = Label(Title, QStringLiteral("lblNumber"), QString(), 490, 215, true, QRTitle->Top);
    lblNumber->Font().Bold = true;
    lblNumber->Font().Size = 12;
    lblNumber->Height = QRTitle->Height;
    // The title band may grow to hold the larger number text but never shrinks below the height it
    // already had.
    Title->Height = std::max(Title->Height, lblNumber->Top + lblNumber->Height + 5);

    Details->Height = 234;
    Heading(Details, QStringLiteral("lblStation"), QStringLiteral("Station:"), 0, 70, 2);
    Field(Details, QStringLiteral("dbStation"), QStringLiteral("Station"), 75, 300);
    Heading(Details, QStringLiteral("lblDate"), QStringLiteral("Date:"), 400, 50, 2);
    Field(Details, QStringLiteral("dbDate"), QStringLiteral("Date"), 455, 120, false, ReportDateMask);
    Heading(Details, QStringLiteral("lblMovementType"), QStringLiteral("Type of Movement:"), 0, 200, 24);
    // The order of these captions is what MovementBox returns as an index: 0 is "Sale" and 5 is
    // "Agistment Away".
    const QStringList boxes = {QStringLiteral("Sale"),        QStringLiteral("Transfer Out"),     QStringLiteral("Purchase"),
                               QStringLiteral("Transfer In"), QStringLiteral("Agistment Return"), QStringLiteral("Agistment Away")};
    QList<TQRLabel*> marks;
    for (int i = 0; i < boxes.size(); ++i) {
        // The boxes stand three to a row. "Agistment Return", at index 4, lands in the second
        // column of the second row: left 235, top 64.
        const double left = (i % 3) * 235;
        const double top = 44 + (i / 3) * 20;
        Box(Details, QStringLiteral("shpMovement%1").arg(i), left, top, 14, 14);
        // Every box receives its X here; the BeforePrint handler below leaves at most one of them
        // enabled.
        TQRLabel* mark = Label(Details, QStringLiteral("lblMark%1").arg(i), QStringLiteral("X"), left + 2, 11, false, top);
        mark->Height = 14;
        marks << mark;
        Label(Details, QStringLiteral("lblMovement%1").arg(i), boxes[i], left + 20, 200, false, top);
    }
    // Collects the sender and its SMA number, elements that print only for a transfer in (type 2).
    QList<TQRPrintable*> received;
    received << Heading(Details, QStringLiteral("lblReceivedFrom"), QStringLiteral("RECEIVED FROM:"), 0, 120, 88);
    TQRDBText* from = Field(Details, QStringLiteral("dbReceivedFrom"), QStringLiteral("ConsignedFrom"), 125, 270, false, QString(), 86);
    from->Frame.DrawTop = from->Frame.DrawBottom = from->Frame.DrawLeft = from->Frame.DrawRight = true;
    received << from;
    received << Heading(Details, QStringLiteral("lblOtherSMA"), QStringLiteral("SMA No:"), 410, 60, 88);
    TQRDBText* other = Field(Details, QStringLiteral("dbOtherSMA"), QStringLiteral("OtherSMA"), 475, 120, false, QString(), 86);
    other->Frame.DrawTop = other->Frame.DrawBottom = other->Frame.DrawLeft = other->Frame.DrawRight = true;
    received << other;
    Heading(Details, QStringLiteral("lblConsignedTo"), QStringLiteral("CONSIGNED TO:"), 0, 120, 110);
    Field(Details, QStringLiteral("dbConsignedTo"), QStringLiteral("ConsignedTo"), 125, 400, false, QString(), 110);
    Heading(Details, QStringLiteral("lblPaddock1"), QStringLiteral("*Paddock:"), 0, 70, 132);
    Box(Details, QStringLiteral("shpPaddock1"), 75, 130, 250, 18);
    Heading(Details, QStringLiteral("lblPaddock2"), QStringLiteral("*Paddock:"), 340, 70, 132);
    Box(Details, QStringLiteral("shpPaddock2"), 415, 130, 250, 18);
    TQRLabel* note = Label(Details, QStringLiteral("lblPaddockNote"),
                           QStringLiteral("*For movements out, show paddock of origin and for movements in, show paddock of destination."), 0, 705, false, 152);
    note->Font().Size = 7;
    Heading(Details, QStringLiteral("lblCCRegNo"), QStringLiteral("Cattlecare Reg Number:"), 0, 160, 172);
    // The registration number is copied when the form is constructed, so a later change of the
    // flag does not reach a report that already exists.
    Label(Details, QStringLiteral("lblCCRegNoValue"), ProgramFlags.LSCCRegNo, 165, 180, false, 172);
    Heading(Details, QStringLiteral("lblVendorDEC"), QStringLiteral("VENDOR DEC No:"), 360, 110, 172);
    Field(Details, QStringLiteral("dbVendorDEC"), QStringLiteral("VendorDEC"), 475, 230, false, QString(), 172);
    Heading(Details, QStringLiteral("lblWaybill"), QStringLiteral("WAYBILL / PERMIT No:"), 0, 160, 192);
    Field(Details, QStringLiteral("dbWaybill"), QStringLiteral("Waybill"), 165, 180, false, QString(), 192);
    Heading(Details, QStringLiteral("lblTime"), QStringLiteral("TIME:"), 360, 110, 192);
    Field(Details, QStringLiteral("dbTime"), QStringLiteral("Time"), 475, 100, false, QString(), 192);
    Heading(Details, QStringLiteral("lblAgent"), QStringLiteral("Agent:"), 0, 160, 212);
    Field(Details, QStringLiteral("dbAgent"), QStringLiteral("Agent"), 165, 400, false, QString(), 212);
    // The two lists are captured by value and outlive this method, while SANType is read through
    // the object at print time, after Setup has set it. For type 2 the fourth box is marked and
    // the sender's details appear; for type 0 the first box is marked and they stay hidden.
    Details->BeforePrint = [this, marks, received](TQRBand*, bool&) {
        const int box = MovementBox(SANType);
        for (int i = 0; i < marks.size(); ++i)
            marks[i]->Enabled = i == box;
        for (TQRPrintable* e : received)
            e->Enabled = SANType == 2;
    };

    // The livestock by age, with the totals of the type.
    sdSMAStock = LinesBand(QR, QStringLiteral("sdSMAStock"), StockDetails);
    // Reverses the setting from LinesBand: the footer also carries the arrival questions and the
    // comments, which must print even when the job has no stock lines.
    sdSMAStock->PrintIfEmpty = true;
    TQRBand* head = HeaderOf(QR, sdSMAStock, 42);
    head->Frame.DrawBottom = true;
    Heading(head, QStringLiteral("lblLivestockTitle"), QStringLiteral("DETAILS OF LIVESTOCK (numbers and ages):"), 0, 400, 4);
    Heading(head, QStringLiteral("lblHeadOffice"), QStringLiteral("*Head Office Use"), 505, 200, 4)->Alignment = taRightJustify;
    Heading(head, QStringLiteral("lblAgeGroup"), QStringLiteral("Age Group"), 0, 90, 24);
    Heading(head, QStringLiteral("lblNumber2"), QStringLiteral("Number"), 95, 80, 24)->Alignment = taRightJustify;
    Heading(head, QStringLiteral("lblCattleType"), QStringLiteral("Cattle Type"), 185, 200, 24);
    Heading(head, QStringLiteral("lblAvgWeight"), QStringLiteral("Avg. Live Weight (Kg)"), 390, 140, 24)->Alignment = taRightJustify;
    Heading(head, QStringLiteral("lblStar1"), QStringLiteral("*"), 545, 70, 24);
    Heading(head, QStringLiteral("lblStar2"), QStringLiteral("*"), 625, 70, 24);
    Field(sdSMAStock, QStringLiteral("dbSMAAge"), QStringLiteral("Age"), 0, 90);
    Field(sdSMAStock, QStringLiteral("dbSMANumber"), QStringLiteral("Number"), 95, 80, true, QStringLiteral("#########; ; "));
    Field(sdSMAStock, QStringLiteral("dbClassLong"), QStringLiteral("ClassLong"), 185, 200);
    Field(sdSMAStock, QStringLiteral("dbSMAEstWeight"), QStringLiteral("EstWeight"), 390, 140, true, QStringLiteral("#########; ; "));
    TQRBand* foot = FooterOf(QR, sdSMAStock, 110);
    foot->Frame.DrawTop = true;
    lblTotal = Heading(foot, QStringLiteral("lblTotal"), TotalLabel(0), 0, 300, 4);
    Sum(foot, sdSMAStock, QStringLiteral("exSMATotal"), QStringLiteral("SUM(Number)"), 305, 80, QStringLiteral("#########; ; "))->Top = 4;
    QList<TQRPrintable*> arrival;
    arrival << Heading(foot, QStringLiteral("lblDOA"), QStringLiteral("TOTAL D.O.A."), 0, 300, 26);
    TQRDBText* doa = Field(foot, QStringLiteral("dbDOA"), QStringLiteral("TotalDOA"), 305, 80, true, QStringLiteral("#########"), 24);
    // The footer belongs to a band over StockDetails, but TotalDOA is a column of the notice row,
    // so this field is pointed at Qry. The comments field below needs the same.
    doa->DataSet = QRDataSetSource(QR, Qry);
    doa->Frame.DrawTop = doa->Frame.DrawBottom = doa->Frame.DrawLeft = doa->Frame.DrawRight = true;
    arrival << doa;
    arrival << Label(foot, QStringLiteral("lblTravelled"), QStringLiteral("Travelled well?"), 0, 110, false, 48);
    arrival << Label(foot, QStringLiteral("lblYes"), QStringLiteral("Yes"), 120, 30, false, 48);
    arrival << Label(foot, QStringLiteral("lblSlash"), QStringLiteral("/"), 155, 10, false, 48);
    arrival << Label(foot, QStringLiteral("lblNo"), QStringLiteral("No"), 170, 25, false, 48);
    arrival << Label(foot, QStringLiteral("lblWhy"), QStringLiteral("(if No, why?)"), 205, 150, false, 48);
    // The circles lie around the printed words "Yes" and "No"; the handler below enables at most
    // one of them, as a ring round the answer.
    TQRShape* yes = Box(foot, QStringLiteral("shpYes"), 115, 45, 32, 20, qrsCircle);
    TQRShape* no = Box(foot, QStringLiteral("shpNo"), 165, 45, 28, 20, qrsCircle);
    TQRLabel* commentsTitle = Heading(foot, QStringLiteral("lblComments"), QStringLiteral("COMMENTS / CORRECTIVE ACTIONS:"), 0, 300, 72);
    TQRDBText* comments = Field(foot, QStringLiteral("dbNotes"), QStringLiteral("Notes"), 0, 705, false, QString(), 90);
    comments->DataSet = QRDataSetSource(QR, Qry);
    comments->AutoStretch = true;
    // Closes up the footer for what the notice holds. Types 1 and 2 show the arrival block, so
    // comments start at 72; otherwise the block is hidden and they move up to 26. With notes the
    // band is 110 or 64 pixels high, and without them it ends at 72 or 26.
    foot->BeforePrint = [this, arrival, yes, no, commentsTitle, comments](TQRBand* band, bool&) {
        const bool arrived = SANType == 1 || SANType == 2;
        for (TQRPrintable* e : arrival)
            e->Enabled = arrived;
        // The answer is read from the notice row, so Qry must be open when the footer prints.
        // Neither circle shows for a type that does not arrive.
        const bool well = Qry->FieldByName(QStringLiteral("TravelledWell"))->AsBoolean();
        yes->Enabled = arrived && well;
        no->Enabled = arrived && !well;
        const bool notes = !Qry->FieldByName(QStringLiteral("Notes"))->IsNull();
        commentsTitle->Enabled = comments->Enabled = notes;
        const double top = arrived ? 72 : 26;
        commentsTitle->Top = top;
        comments->Top = top + 18;
        band->Height = notes ? top + 38 : top;
    };

    // What the consignment holds, once for the advice.
    TQRSubDetail* consignment = QR.AddSubDetail(QStringLiteral("sdConsignment"));
    consignment->Height = 64;
    Heading(consignment, QStringLiteral("lblConsignmentTitle"), QStringLiteral("DETAILS OF STOCK IN CONSIGNMENT:"), 0, 400, 6);
    const std::pair<const char*, const char*> counts[] = {{"Number Pregnancy Tested :", "NumPregnancyTested"},
                                                           {"Number Horned :", "NumHorned"},
                                                           {"Number Speyed :", "NumSpeyed"},
                                                           {"Number Entires :", "NumEntires"}};
    // The four counts fill two columns row by row, so the last one (index 3) stands at left 360,
    // top 44. The limit and the table above must agree in length.
    for (int i = 0; i < 4; ++i) {
        const double left = (i % 2) * 360;
        const double top = 26 + (i / 2) * 18;
        Label(consignment, QStringLiteral("lblCount%1").arg(i), QLatin1String(counts[i].first), left, 190, false, top);
        Field(consignment, QStringLiteral("dbCount%1").arg(i), QLatin1String(counts[i].second), left + 195, 60, true, QString(), top);
    }

    // Without transport lines the band prints neither its title nor its column headings, since
    // LinesBand turned PrintIfEmpty off. The charges band below behaves the same way.
    sdSMATransport = LinesBand(QR, QStringLiteral("sdSMATransport"), Transport);
    head = HeaderOf(QR, sdSMATransport, 42);
    head->Frame.DrawBottom = true;
    Heading(head, QStringLiteral("lblTransportTitle"), QStringLiteral("TRANSPORT DETAILS:"), 0, 300, 4);
    Heading(head, QStringLiteral("lblCarrierName"), QStringLiteral("Carrier's Name"), 0, 180, 24);
    Heading(head, QStringLiteral("lblSource"), QStringLiteral("Source"), 185, 150, 24);
    Heading(head, QStringLiteral("lblDestination"), QStringLiteral("Destination"), 340, 150, 24);
    Heading(head, QStringLiteral("lblDecks"), QStringLiteral("No. Decks"), 495, 70, 24)->Alignment = taRightJustify;
    Heading(head, QStringLiteral("lblInvoice"), QStringLiteral("Invoice Number"), 575, 130, 24);
    Field(sdSMATransport, QStringLiteral("dbCarrier"), QStringLiteral("Carrier"), 0, 180);
    Field(sdSMATransport, QStringLiteral("dbSource"), QStringLiteral("Origin"), 185, 150);
    Field(sdSMATransport, QStringLiteral("dbDestination"), QStringLiteral("Destination"), 340, 150);
    Field(sdSMATransport, QStringLiteral("dbDecks"), QStringLiteral("Decks"), 495, 70, true);
    Field(sdSMATransport, QStringLiteral("dbInvoice"), QStringLiteral("InvoiceNumber"), 575, 130);

    sdSMACharges = LinesBand(QR, QStringLiteral("sdSMACharges"), OtherCharges);
    head = HeaderOf(QR, sdSMACharges, 42);
    head->Frame.DrawBottom = true;
    Heading(head, QStringLiteral("lblRailTitle"), QStringLiteral("RAIL CHARGES:"), 0, 300, 4);
    Heading(head, QStringLiteral("lblCharge"), QStringLiteral("Charge"), 0, 250, 24);
    Heading(head, QStringLiteral("lblChargeSupplier"), QStringLiteral("Supplier"), 255, 280, 24);
    Heading(head, QStringLiteral("lblChargeCost"), QStringLiteral("Cost"), 540, 100, 24)->Alignment = taRightJustify;
    Field(sdSMACharges, QStringLiteral("dbCharge"), QStringLiteral("OtherCharges"), 0, 250);
    Field(sdSMACharges, QStringLiteral("dbChargeSupplier"), QStringLiteral("Supplier"), 255, 280);
    Field(sdSMACharges, QStringLiteral("dbChargeCost"), QStringLiteral("Cost"), 540, 100, true, QStringLiteral("$#,##0.00"));

    // The manager's declaration: the questions always, the titles and lines only with lines.
    TQRSubDetail* declaration = QR.AddSubDetail(QStringLiteral("sdDeclarationHead"));
    declaration->Height = 104;
    Heading(declaration, QStringLiteral("lblDeclTitle"), QStringLiteral("MANAGER DECLARATION: DETAILS OF TREATMENTS OF THESE ANIMALS"), 0, 705, 6);
    Label(declaration, QStringLiteral("lblOwned"),
          QStringLiteral("1.  (a)  Were all of the cattle bred on properties owned by Millcourt Pastural Company?"), 0, 600, false, 26);
    // The answer is left empty here because the notice row is not open yet; the BeforePrint
    // handler fills it in.
    TQRLabel* owned = Label(declaration, QStringLiteral("lblOwnedAnswer"), QString(), 610, 60, false, 26);
    TQRLabel* recent = Label(declaration, QStringLiteral("lblRecent"),
                             QStringLiteral("1.  (b)  if not, what was the approximate date of the most recent purchase?"), 0, 600, false, 46);
    TQRDBText* recentDate = Field(declaration, QStringLiteral("dbRecent"), QStringLiteral("MostRecentPurchaseDate"), 610, 95, false,
                                  ReportDateMask, 46);
    QList<TQRPrintable*> titles;
    // Left and width repeat those of the fields on sdDeclaration below, which prints the lines
    // under these titles. The two sets have to be changed together.
    const std::tuple<const char*, const char*, double, double> columns[] = {{"lblTreatment", "Treatment", 0, 145},
                                                                           {"lblProduct", "Product", 150, 160},
                                                                           {"lblDeclDate", "Date", 315, 80},
                                                                           {"lblDeclType", "Cattle Type", 400, 120},
                                                                           {"lblDeclHead", "Cattlecare # of Head", 525, 90},
                                                                           {"lblWHP", "Within WHP / ESI?", 620, 85}};
    for (const auto& [objectName, caption, left, width] : columns) {
        TQRLabel* t = Heading(declaration, QLatin1String(objectName), QLatin1String(caption), left, width, 68);
        t->AutoStretch = true;
        titles << t;
    }
    // Question (b) and its date are hidden when the first answer is "Yes". The column titles start
    // at 68, so with no treatment lines the band is cut to 66 and ends above them; with lines it
    // keeps its full 104.
    declaration->BeforePrint = [this, owned, recent, recentDate, titles](TQRBand* band, bool&) {
        const bool all = Qry->FieldByName(QStringLiteral("AllOwnedByMillcourt"))->AsBoolean();
        owned->SetCaption(all ? QStringLiteral("Yes") : QStringLiteral("No"));
        recent->Enabled = recentDate->Enabled = !all;
        const bool lines = qryManDecl->Active() && !qryManDecl->IsEmpty();
        for (TQRPrintable* t : titles)
            t->Enabled = lines;
        band->Height = lines ? 104 : 66;
    };
    sdDeclaration = LinesBand(QR, QStringLiteral("sdDeclaration"), qryManDecl);
    Field(sdDeclaration, QStringLiteral("dbTreatment"), QStringLiteral("Item"), 0, 145);
    Field(sdDeclaration, QStringLiteral("dbProduct"), QStringLiteral("Consumable"), 150, 160);
    Field(sdDeclaration, QStringLiteral("dbDeclDate"), QStringLiteral("TheDate"), 315, 80, false, ReportDateMask);
    Field(sdDeclaration, QStringLiteral("dbDeclType"), QStringLiteral("SubCategory"), 400, 120);
    // The head column is a fixed word and not a field, so every treatment line prints "All".
    Label(sdDeclaration, QStringLiteral("lblAll"), QStringLiteral("All"), 525, 90);
    TQRDBText* whp = Field(sdDeclaration, QStringLiteral("dbWHP"), QStringLiteral("WithinWHP"), 620, 85);
    // Replaces the field's own text with "Yes" or "No". It reads the current row of qryManDecl,
    // which is the row being printed because the band runs over that query.
    whp->OnPrint = [this](TQRCustomLabel*, QString& value) {
        value = qryManDecl->FieldByName(QStringLiteral("WithinWHP"))->AsBoolean() ? QStringLiteral("Yes") : QStringLiteral("No");
    };

    sdSMAFooter = QR.AddSubDetail(QStringLiteral("sdSMAFooter"));
    sdSMAFooter->Height = 72;
    // The prefix is built into the sentence at construction, like the registration number above.
    Label(sdSMAFooter, QStringLiteral("lblQuote"),
          QStringLiteral("Cattle Return and other reference to this Movement should quote the ") + ProgramFlags.LSSANPrefix + QStringLiteral(" No."), 0,
          705, false, 12);
    Heading(sdSMAFooter, QStringLiteral("lblSigned"), QStringLiteral("SIGNED:"), 0, 70, 42);
    Box(sdSMAFooter, QStringLiteral("SignedLine"), 75, 56, 275, 1, qrsHorLine);
    Heading(sdSMAFooter, QStringLiteral("lblManager"), QStringLiteral("(MANAGER)"), 360, 100, 42);
}

void TSMARep::Setup(int jobNo, int sanType)
{
    // The base comes first: it stores the type and writes the SQL. It no longer finds the notice's
    // labels, so the advice sets its own captions afterwards.
    TSANRep::Setup(jobNo, sanType);
    lblTotal->SetCaption(TotalLabel(sanType));
    // The number comes from the notice row, which is not open until OpenQueries has run, so it is
    // filled in when the report starts. Without a row the label stays empty.
    QR.BeforePrint = [this](TQuickRep*, bool&) {
        lblNumber->SetCaption(Qry->IsEmpty() ? QString() : NumberText(ProgramFlags.LSSANPrefix, Qry->FieldByName(QStringLiteral("San No"))->AsString()));
    };
}

// Runs one report from construction to preview and returns whether it was printed. The report is a
// local object, so it is destroyed, and its queries closed, when the preview has ended.
bool PrintSANReport(int jobNo, int sanType)
{
    std::unique_ptr<TSANRep> report;
    // The company flag chooses the layout: set, it gives the plain notice, otherwise the movement
    // advice. Everything after this works through the base class pointer.
    if (ProgramFlags.KelmCompanyFlag)
        report = std::make_unique<TSANRep>(nullptr);
    else
        report = std::make_unique<TSMARep>(nullptr);
    report->Setup(jobNo, sanType);
    PushBusyCursor();
    {
        // The guard ends the busy cursor as soon as the queries are open, or when one of them
        // throws, so the preview runs with the normal cursor.
        const auto pop = qScopeGuard([] { PopBusyCursor(); });
        report->OpenQueries();
    }
    // The flag is shared and may still be true from an earlier report, so it is cleared before the
    // preview; otherwise a preview closed without printing could return true.
    ReportWasPrinted = false;
    report->QR.Preview();
    return ReportWasPrinted;
}

// Finds the job and type of a notice and hands them to PrintSANReport, since the report is
// selected by job. An unknown notice, or one whose job number is null, zero or negative, returns
// false without opening a preview, the same result as a preview that was not printed.
bool PrintSANReportForNotice(int sanID)
{
    auto q = OpenQuery(QStringLiteral("SELECT JobNo, SANType FROM QV_SAN WHERE SANID = :SANID"), {{"SANID", sanID}}, ooReRaise);
    if (q->Eof() || q->FieldByName(QStringLiteral("JobNo"))->IsNull() || q->FieldByName(QStringLiteral("JobNo"))->AsInteger() <= 0)
        return false;
    return PrintSANReport(q->FieldByName(QStringLiteral("JobNo"))->AsInteger(), q->FieldByName(QStringLiteral("SANType"))->AsInteger());
}
