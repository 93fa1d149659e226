/*
 * Exports a VRT project from the map database as an XML job whose rates hang either on polygons or
 * on a grid of colour-indexed cells. ExportJob copies the project row into the exporter's settings
 * and picks one of the two forms; both end in DoXMLExport, which lets a TDocument write through
 * the shared XML writer into a temporary file and then passes the finished bytes to a stream or
 * the output file. TDocument reads its settings from the exporter, so these must be set before an
 * export starts. The tables and helpers before it translate units and output types and reduce
 * pictures to few colours, so that pixels can be matched with rate colours.
 */
#include "src/Map/Formats/MapVRT.h"

#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Formats/MapFormatText.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Xml/XmlWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSaveFile>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <memory>

// --- Vocabularies ---------------------------------------------------------------------------------

const TVRTUnitInfo VRTUnits[VRTUnitCount] = {
    {vuGramsHa, "g/Ha", 'M'},
    {vuKiloGramsHa, "Kg/Ha", 'M'},
    {vuTonnesHa, "T/Ha", 'M'},
    {vuMillilitresHa, "mL/Ha", 'V'},
    {vuLitresHa, "L/Ha", 'V'},
    {vuPoundsAcre, "lb/Acre", 'M'},
    {vuGallonsAcre, "Gallons/Acre", 'V'},
    {vuThousandSeedsHa, "1000 Seeds/Ha", 'N'},
    {vuThousandSeedsAcre, "1000 Seeds/Acre", 'N'},
    {vuUSGallonsAcre, "US Gallons/Acre", 'V'},
    {vuBushelsHa, "Bushels/Ha", 'M'},
    {vuBushelsAcre, "Bushels/Acre", 'M'},
    {vuKiloGramsAcre, "Kg/Acre", 'M'},
    {vuPoundsHa, "lb/Ha", 'M'},
    {vuLitresAcre, "L/Acre", 'V'},
    {vuGallonsHa, "Gallons/Ha", 'V'},
    {vuUSGallonsHa, "US Gallons/Ha", 'V'},
    {vuCentimetres, "cm", 'L'},
};

namespace {

// Text is the form looked up from a project's VRTType. A null Text marks an output without a text
// form, which both text lookups pass over.
struct TVRTOutputInfo {
    TVRTOutput Output;
    const char* Text;
    bool Bitmap;
};
constexpr TVRTOutputInfo VRTOutputs[] = {
    {voFarmScan, "VRTVRC", true}, {voKEE, "KEE", false},        {voRinex, "RINEX", true},    {voRDS, "RDS", true},
    {voFlexiCoil, "FLEXI", true}, {voAgLeader, "AGLEAD", true}, {voFieldStar, "FLDSTR", true}, {voXMLPolygon, "XML", false},
    {voXMLBitmap, "XMLBM", true}, {voUnknown, nullptr, true},   {voBeeline, "BEE", false},   {voRaven, "RAVEN", false},
    {voBrindell, nullptr, false},
};

// Hectares in an acre.
constexpr double HectaresPerAcre = 0.4047;

} // namespace

bool IsVRTBitmapSource(TVRTOutput output)
{
    for (const TVRTOutputInfo& info : VRTOutputs)
        if (info.Output == output)
            return info.Bitmap;
    // An output that is not in the table gets the same answer as voUnknown.
    return true;
}

// The number is used directly as an index, so the rows of VRTUnits must stay in the order of the
// unit values. A number outside the table shows a message and still gives a usable text.
QString VRTUnitAsText(int unit)
{
    if (unit < 0 || unit >= VRTUnitCount) {
        ShowMessage(QStringLiteral("Unable to find VRT Unit ID#%1!").arg(unit));
        return QStringLiteral("Kg/Ha");
    }
    return QString::fromLatin1(VRTUnits[unit].Text);
}

// Compares the whole text without regard to case, so "kg/ha" finds vuKiloGramsHa. Text that
// matches nothing shows a message and falls back to the same unit as VRTUnitAsText does.
TVRTUnit TextAsVRTUnit(const QString& text)
{
    for (const TVRTUnitInfo& info : VRTUnits)
        if (text.compare(QLatin1String(info.Text), Qt::CaseInsensitive) == 0)
            return info.Unit;
    ShowMessage(QStringLiteral("Unable to find VRT Unit ") + text + QStringLiteral("!"));
    return vuKiloGramsHa;
}

// This match is case-sensitive, unlike TextAsVRTUnit, and a text that is not found gives "Weight"
// without a message.
QString GetVRTUnitType(const QString& unitText)
{
    for (const TVRTUnitInfo& info : VRTUnits)
        if (unitText == QLatin1String(info.Text))
            switch (info.Kind) {
            case 'V':
                return QStringLiteral("Volume");
            case 'N':
                return QStringLiteral("Count");
            case 'L':
                return QStringLiteral("Depth");
            default:
                return QStringLiteral("Weight");
            }
    return QStringLiteral("Weight");
}

// Cuts at the first slash: "1000 Seeds/Ha" gives "1000 Seeds" here and "Ha" from GetSecondUnit. A
// unit without a slash, such as "cm", comes back whole from both.
QString GetFirstUnit(const QString& unitText)
{
    const qsizetype slash = unitText.indexOf(u'/');
    return slash < 0 ? unitText : unitText.left(slash);
}

QString GetSecondUnit(const QString& unitText)
{
    const qsizetype slash = unitText.indexOf(u'/');
    return slash < 0 ? unitText : unitText.mid(slash + 1);
}

// Throws for an output whose row has no text, such as voBrindell, as well as for one missing from
// the table.
QString VRTOutputAsText(TVRTOutput output)
{
    for (const TVRTOutputInfo& info : VRTOutputs)
        if (info.Output == output && info.Text)
            return QString::fromLatin1(info.Text);
    throw Exception(QStringLiteral("Unknown output"));
}

// The reverse of VRTOutputAsText, with an exact, case-sensitive match. It can't return voUnknown
// or voBrindell, since their rows have no text to match.
TVRTOutput TextAsVRTOutput(const QString& text)
{
    for (const TVRTOutputInfo& info : VRTOutputs)
        if (info.Text && text == QLatin1String(info.Text))
            return info.Output;
    throw Exception(QStringLiteral("Unknown output"));
}

void SetVRTUnitComboItemIndex(TComboBox* combo, TVRTUnit unit)
{
    SetVRTUnitComboItemIndex(combo, VRTUnitAsText(unit));
}

// A text that is not among the items leaves the current selection as it was.
void SetVRTUnitComboItemIndex(TComboBox* combo, const QString& unitText)
{
    const int index = combo->Items().IndexOf(unitText);
    if (index >= 0)
        combo->SetItemIndex(index);
}

// Multiplies a rate by an area in square metres; the division by 10000 turns the area into
// hectares. The factor first brings the rate to a per-hectare one, with grams, tonnes and
// millilitres going to kilograms or litres. For example, 2 T/Ha over 50000 gives 2 * 50000 * 1000
// / 10000 = 10000 kilograms.
double CalcTotalUnits(TVRTUnit unit, double firstValue, double secondValue)
{
    double factor = 1;
    switch (unit) {
    case vuCentimetres:
        // A depth has no total over an area, so it is returned unchanged and the second value is
        // ignored.
        return firstValue;
    case vuGramsHa:
    case vuMillilitresHa:
        factor = 0.001;
        break;
    case vuTonnesHa:
        factor = 1000;
        break;
    case vuPoundsAcre:
    case vuGallonsAcre:
    case vuUSGallonsAcre:
    case vuThousandSeedsAcre:
    case vuBushelsAcre:
    case vuKiloGramsAcre:
    case vuLitresAcre:
        // A hectare holds about 2.47 acres, so a rate per acre grows by that much per hectare. The
        // amount keeps its own unit: 10 lb/Acre over 4047 square metres, one acre, gives 10
        // pounds.
        factor = 1 / HectaresPerAcre;
        break;
    case vuKiloGramsHa:
    case vuLitresHa:
    case vuThousandSeedsHa:
    case vuBushelsHa:
    case vuPoundsHa:
    case vuGallonsHa:
    case vuUSGallonsHa:
        break;
    default:
        // A unit added to the enum needs a case above, or its totals end here.
        throw Exception(QStringLiteral("Unsupport VRTUnit in CalcTotal"));
    }
    return firstValue * secondValue * factor / 10000;
}

// Unit text that can't be found is reckoned as kilograms per hectare, after the message from
// TextAsVRTUnit.
double CalcTotalUnits(const QString& unitText, double firstValue, double secondValue)
{
    return CalcTotalUnits(TextAsVRTUnit(unitText), firstValue, secondValue);
}

// --- Colour reduction -----------------------------------------------------------------------------

namespace {

// An octree over the colours of a picture: each level splits on one bit of red, green and blue; a
// leaf holds the sum of the colours that reached it. Reducing merges the children of the deepest
// node into it until no more leaves than asked are left.
class TOctree {
public:
    // Follows the colour down from its highest bits and creates missing nodes on the way. Only the
    // leaf where the walk ends takes the sums, so inner nodes stay at zero until they are merged.
    void Add(QRgb colour)
    {
        Node* node = &FRoot;
        for (int level = 0; level < 8; ++level) {
            // A node turned into a leaf by Reduce absorbs the colours below it and must not grow
            // children again.
            if (node->Leaf)
                break;
            const int i = ChildIndex(colour, level);
            if (!node->Children[i]) {
                node->Children[i] = std::make_unique<Node>();
                node->Children[i]->Level = level + 1;
                if (level + 1 == 8) {
                    node->Children[i]->Leaf = true;
                    ++FLeaves;
                } else {
                    // Inner nodes are listed by level so that Reduce can find the deepest ones
                    // first. These are plain pointers; the parent's Children array owns the node.
                    FReducible[level + 1].push_back(node->Children[i].get());
                }
            }
            node = node->Children[i].get();
        }
        node->R += qRed(colour);
        node->G += qGreen(colour);
        node->B += qBlue(colour);
        ++node->Count;
    }
    // Works from the deepest level upwards. When a level is reached, the nodes below it have
    // already become leaves, so merging destroys leaves only and no pointer still waiting in
    // FReducible is left dangling. The result can fall below the limit, because a node is merged
    // whole: 17 leaves with a limit of 16 become 10 if the node has eight children.
    void Reduce(int maxColors)
    {
        for (int level = 7; level >= 1 && FLeaves > maxColors; --level) {
            std::vector<Node*>& nodes = FReducible[level];
            while (!nodes.empty() && FLeaves > maxColors) {
                Node* node = nodes.back();
                nodes.pop_back();
                int merged = 0;
                for (auto& child : node->Children)
                    if (child) {
                        Collect(child.get(), node);
                        child.reset();
                        ++merged;
                    }
                node->Leaf = true;
                // The merged children go and the node itself becomes a leaf: three children turn
                // into one leaf, which is two fewer.
                FLeaves -= merged - 1;
            }
        }
        // With every first-level node merged, at most eight leaves remain, so this is reached only
        // for limits below eight. The root is never listed in FReducible and needs its own step.
        if (FLeaves > maxColors) {
            // Only the root is left to merge into.
            for (auto& child : FRoot.Children)
                if (child) {
                    Collect(child.get(), &FRoot);
                    child.reset();
                }
            FRoot.Leaf = true;
            FLeaves = 1;
        }
    }
    // Gives the mean colour of each leaf in depth-first order. A tree that received no colour
    // gives an empty palette.
    QVector<QRgb> Palette() const
    {
        QVector<QRgb> palette;
        Gather(&FRoot, palette);
        return palette;
    }

private:
    // The sums are 64 bits wide so that a large picture can't overflow them, and Count is the
    // number of pixels behind them. Children are indexed by ChildIndex and owned by the node.
    struct Node {
        quint64 R = 0, G = 0, B = 0, Count = 0;
        int Level = 0;
        bool Leaf = false;
        std::array<std::unique_ptr<Node>, 8> Children;
    };
    // Level 0 reads the highest bit of each channel and level 7 the lowest. Red 128, green 0 and
    // blue 255 at level 0 give binary 101, child 5.
    static int ChildIndex(QRgb colour, int level)
    {
        const int shift = 7 - level;
        return (((qRed(colour) >> shift) & 1) << 2) | (((qGreen(colour) >> shift) & 1) << 1) | ((qBlue(colour) >> shift) & 1);
    }
    // Every colour below the node added into the target.
    static void Collect(Node* node, Node* target)
    {
        target->R += node->R;
        target->G += node->G;
        target->B += node->B;
        target->Count += node->Count;
        for (auto& child : node->Children)
            if (child)
                Collect(child.get(), target);
    }
    static void Gather(const Node* node, QVector<QRgb>& palette)
    {
        if (node->Leaf) {
            if (node->Count > 0) {
                // Adding half the count rounds to the nearest value: a sum of 5 over 2 pixels
                // gives (5 + 1) / 2 = 3.
                const auto mean = [node](quint64 sum) { return int((sum + node->Count / 2) / node->Count); };
                palette.push_back(qRgb(mean(node->R), mean(node->G), mean(node->B)));
            }
            return;
        }
        for (const auto& child : node->Children)
            if (child)
                Gather(child.get(), palette);
    }
    Node FRoot;
    int FLeaves = 0;
    // Indexed by level. Entries 1 to 7 are used; the root and the leaves of level 8 are not
    // listed.
    std::array<std::vector<Node*>, 9> FReducible;
};

} // namespace

// Goes over the picture twice: first to build the tree and its palette, then to give each pixel
// the closest palette entry. The limit must not exceed 256, as an index has to fit in one byte of
// the result.
QImage ReduceColors(const QImage& source, int maxColors)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    TOctree tree;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            tree.Add(line[x] | 0xFF000000u);
    }
    tree.Reduce(maxColors);
    QVector<QRgb> palette = tree.Palette();
    // A picture without pixels leaves the tree empty; one black entry keeps the colour table from
    // being empty too.
    if (palette.isEmpty())
        palette.push_back(qRgb(0, 0, 0));
    QImage result(rgb.size(), QImage::Format_Indexed8);
    result.setColorTable(palette);
    // Remembers the entry found for a colour, so the palette is searched once per distinct colour
    // and not once per pixel.
    QHash<QRgb, int> nearest;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = result.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            // Forcing the top byte to opaque makes equal colours equal keys, whatever the unused
            // byte of the RGB32 pixel holds.
            const QRgb c = line[x] | 0xFF000000u;
            auto found = nearest.constFind(c);
            if (found == nearest.constEnd()) {
                int best = 0;
                int bestDistance = INT_MAX;
                for (int i = 0; i < palette.size(); ++i) {
                    const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]), db = qBlue(c) - qBlue(palette[i]);
                    const int d = dr * dr + dg * dg + db * db;
                    // The strict comparison lets the earlier palette entry win when two are
                    // equally close.
                    if (d < bestDistance) {
                        best = i;
                        bestDistance = d;
                    }
                }
                found = nearest.insert(c, best);
            }
            out[x] = uchar(found.value());
        }
    }
    return result;
}

// Leaves a picture alone if it already fits: one-bit pictures stay as they are, and Indexed8 ones
// stay if 256 colours are allowed or their table has no more than 16 entries. Others are reduced
// to 256 or 16 colours, depending on vrt256.
void TMapVRTXML::LoadBitmapAndReduceColors(QImage& bitmap, const QString& fileName, bool vrt256)
{
    if (!QFileInfo::exists(fileName))
        throw Exception(QStringLiteral("The image file %1 could not be found!").arg(fileName));
    LoadBitmap(fileName, bitmap);
    const bool mono = bitmap.depth() == 1;
    const bool indexed = bitmap.format() == QImage::Format_Indexed8;
    if (vrt256) {
        if (!mono && !indexed)
            bitmap = ReduceColors(bitmap, 256);
    } else if (!mono && !(indexed && bitmap.colorCount() <= 16)) {
        bitmap = ReduceColors(bitmap, 16);
    }
}

// --- The job document -----------------------------------------------------------------------------

namespace {

// A colour value (red in the low byte) as "$" and six hexadecimal digits, blue first.
QString ColorText(quint32 colour)
{
    // The mask drops anything above the three colour bytes, and the padding keeps six digits: pure
    // red, 255, becomes "$0000FF".
    return QStringLiteral("$") + QStringLiteral("%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

QString Fixed1(double value)
{
    return QString::number(value, 'f', 1);
}

// What a VRTApplicant row says about one bin. Exists stays false, with the other fields at their
// defaults, when the project has no row for it.
struct TBin {
    bool Exists = false;
    int ConID = 0;
    TVRTConType ConType = ctVRTChem;
    int LayerID = 0;
    int ImageID = 0;
    QString DefaultUnits;
    double DefaultRate = 0;
};

} // namespace

// The writing of one document. It keeps a reference to the exporter, which must outlive it, and
// changes the exporter's CellSize in WriteBitmap.
class TMapVRTXML::TDocument {
public:
    TDocument(TMapVRTXML& owner, bool polygons) : FOwner(owner), FPolygons(polygons), FDatabase(owner.FManager->DatabaseName()) {}
    void Write();

private:
    TBin ReadBin(int bin);
    // A polygon job draws on the bin's layer and a bitmap job on its image, so a bin with only the
    // other kind of source is left out.
    bool HasSource(const TBin& b) const { return FPolygons ? b.LayerID > 0 : b.ImageID > 0; }
    int ProjectZone();
    QString ApplicantName(const TBin& b);
    void WritePolygons(int layerID, const TBin* bin);
    void WriteBitmap(int bin, const TBin& b);
    // Runs against the map database unless another is named; ApplicantName names the farm's. The
    // caller owns the query.
    std::unique_ptr<TkxQuery> Query(const QString& sql, const TParams& params, const QString& database = QString())
    {
        return std::unique_ptr<TkxQuery>(MapCreateQuery(sql, MapNoClient, database.isEmpty() ? FDatabase : database, &params));
    }
    // A text that starts with "/" closes an element, so each opening call needs its closing one in
    // the right order.
    void Tag(const QString& tag) { WriteXmlTag(tag); }
    void Value(const QString& tag, const QString& text) { WriteXmlTag(tag, Variant(text)); }

    TMapVRTXML& FOwner;
    bool FPolygons;
    QString FDatabase;
};

// Bins are counted from 0 here and in ApplicantNo, but from 1 in the document and in messages.
TBin TMapVRTXML::TDocument::ReadBin(int bin)
{
    TBin b;
    auto row = Query(QStringLiteral("SELECT * FROM VRTApplicant WHERE ProjectID=:ProjectID AND ApplicantNo=:ApplicantNo"),
                     MapParams({{"ProjectID", FOwner.ProjectID}, {"ApplicantNo", bin}}));
    if (row->Eof())
        return b;
    b.Exists = true;
    b.ConID = row->FieldByName("ConID")->AsInteger();
    const int conType = row->FieldByName("ConType")->AsInteger();
    // The range is checked before the cast, with ctVRTDepth taken as the highest type; a number
    // outside it counts as ctVRTChem.
    b.ConType = conType >= 0 && conType <= int(ctVRTDepth) ? TVRTConType(conType) : ctVRTChem;
    b.LayerID = row->FieldByName("LayerID")->AsInteger();
    b.ImageID = row->FieldByName("ImageID")->AsInteger();
    b.DefaultUnits = row->FieldByName("DefaultUnits")->AsString();
    b.DefaultRate = row->FieldByName("DefaultRate")->AsFloat();
    return b;
}

// The zone of the middle of the bins' layers (or images), each bound read in its own system.
int TMapVRTXML::TDocument::ProjectZone()
{
    TMapRect all;
    ClearBoundRect(all);
    bool found = false;
    auto rows = Query(QStringLiteral("SELECT LayerID, ImageID FROM VRTApplicant WHERE ProjectID=:ProjectID"), MapParams({{"ProjectID", FOwner.ProjectID}}));
    for (; !rows->Eof(); rows->Next()) {
        const QString sql = FPolygons ? QStringLiteral("SELECT Layers.North, Layers.South, Layers.East, Layers.West, Maps.CoordSystem, Maps.Zone FROM "
                                                       "Layers INNER JOIN Maps ON Layers.MapID = Maps.MapID WHERE Layers.LayerID=:ID")
                                      : QStringLiteral("SELECT North, South, East, West, CoordSystem, Zone FROM Images WHERE ImageID=:ID");
        const int id = rows->FieldByName(FPolygons ? "LayerID" : "ImageID")->AsInteger();
        auto bounds = Query(sql, MapParams({{"ID", id}}));
        // A bin whose ID matches no layer or image adds nothing to the bounds.
        if (bounds->Eof())
            continue;
        const TMapCoordSystem system = TextAsCoordSystem(bounds->FieldByName("CoordSystem")->AsString());
        const double zone = bounds->FieldByName("Zone")->AsFloat();
        TMapRect r{bounds->FieldByName("West")->AsFloat(), bounds->FieldByName("North")->AsFloat(), bounds->FieldByName("East")->AsFloat(),
                   bounds->FieldByName("South")->AsFloat()};
        // Bounds in different systems or zones can't be compared as plain numbers, so each is
        // brought to geographic coordinates before the union.
        if (system != mcWGS84) {
            TMapRect geographic;
            double zone2 = 0;
            ConvertMapRectCoords(system, r, zone, mcWGS84, geographic, zone2);
            r = geographic;
        }
        // The first rectangle is taken as it is, so the union doesn't depend on what a cleared
        // rectangle holds.
        if (!found)
            all = r;
        else
            UnionBoundRect(all, r);
        found = true;
    }
    if (!found)
        throw Exception(QStringLiteral("Unable to decode bounding coordinates from project."));
    const TLogPoint middle = MapRectMiddle(all);
    double x = 0, y = 0, zone = 0;
    // The conversion picks the zone from the position and returns it in the last argument. A
    // project that spans two zones thus gets the one its middle lies in.
    ConvertCoords(mcWGS84, middle.X, middle.Y, 0, mcMGA94, x, y, zone);
    return int(zone);
}

// A name that can't be found never stops the export; "(unknown)" is written instead.
// FarmDatabaseName takes precedence over the manager's data database.
QString TMapVRTXML::TDocument::ApplicantName(const TBin& b)
{
    const QString farm = FOwner.FarmDatabaseName.isEmpty() ? FOwner.FManager->DataDatabaseName() : FOwner.FarmDatabaseName;
    // A depth bin may arrive here without an applicant, as Write lets it through with ConID 0.
    if (b.ConID == 0 || farm.isEmpty())
        return QStringLiteral("(unknown)");
    // A seed bin names a crop variety; the others a consumable.
    const QString sql = b.ConType == ctVRTSeed ? QStringLiteral("SELECT Variety FROM CropVarieties WHERE VarietyID=:ID")
                                               : QStringLiteral("SELECT Consumable FROM Consumables WHERE ConID=:ID");
    auto row = Query(sql, MapParams({{"ID", b.ConID}}), farm);
    if (row->Eof() || row->Fields().Fields(0)->IsNull())
        return QStringLiteral("(unknown)");
    return row->Fields().Fields(0)->AsString();
}

// Writes the polygons of one layer and skips its other objects. With a bin, each polygon also gets
// a target rate; the boundary and exclusion layers pass null and carry none.
void TMapVRTXML::TDocument::WritePolygons(int layerID, const TBin* bin)
{
    TMapLayer* layer = FOwner.FManager->ForceLoadLayerID(layerID);
    if (!layer)
        throw Exception(QStringLiteral("Layer not found?"));
    const TMapCoordSystem system = layer->Map()->CoordSystem;
    const double zone = layer->Map()->Zone;
    for (int i = 0; i < layer->Objects.Count(); ++i) {
        TMapObject* object = layer->Objects.GetObject(i);
        if (object->ObjectType() != otPolygon)
            continue;
        object->ForceLoad();
        Tag(QStringLiteral("Polygon"));
        Value(QStringLiteral("ID"), QString::number(object->GetID()));
        Value(QStringLiteral("RGBColor"), ColorText(object->Style().FillColor));
        if (bin) {
            double rate = bin->DefaultRate;
            auto row = Query(QStringLiteral("SELECT ActualRate FROM VRTColorRates WHERE ConID=:ConID AND ColorID=:ColorID"),
                             MapParams({{"ConID", bin->ConID}, {"ColorID", qint64(object->Style().FillColor)}}));
            // The rate stored for this applicant and fill colour replaces the default; a missing
            // row or a null keeps it. With a default of 80, a stored 120 writes 120.
            if (!row->Eof() && !row->Fields().Fields(0)->IsNull())
                rate = row->Fields().Fields(0)->AsFloat();
            Value(QStringLiteral("TargetRate"), MapFormatText::NumberText(rate));
        }
        Tag(QStringLiteral("Points"));
        for (int p = 0; p < object->PointCount(); ++p) {
            double x = object->Point(p)->GetX(), y = object->Point(p)->GetY();
            // The header declares MGA94, so points of a map in another system are converted one by
            // one.
            if (system != mcMGA94) {
                double x2 = 0, y2 = 0, zone2 = 0;
                ConvertCoords(system, x, y, zone, mcMGA94, x2, y2, zone2);
                x = x2;
                y = y2;
            }
            Tag(QStringLiteral("Point"));
            Value(QStringLiteral("X"), MapFormatText::NumberText(x));
            Value(QStringLiteral("Y"), MapFormatText::NumberText(y));
            Value(QStringLiteral("Z"), QStringLiteral("0"));
            Tag(QStringLiteral("/Point"));
        }
        Tag(QStringLiteral("/Points"));
        Tag(QStringLiteral("/Polygon"));
    }
}

// Writes the image as rows of cells. Rates and Colors are parallel lists, and each cell is a
// two-digit hexadecimal index into both.
void TMapVRTXML::TDocument::WriteBitmap(int bin, const TBin& b)
{
    auto image = Query(QStringLiteral("SELECT * FROM Images WHERE ImageID=:ImageID"), MapParams({{"ImageID", b.ImageID}}));
    // The caller has already written the layer's ID, so a missing image leaves a layer with
    // nothing else in it.
    if (image->Eof())
        return;
    struct TEntry {
        quint32 Color;
        double Rate;
    };
    // Entry 0 is white with the default rate. Cells whose colour has no entry also use index 0, so
    // it must stay first.
    std::vector<TEntry> colours{{0xFFFFFF, b.DefaultRate}};
    auto rates = Query(QStringLiteral("SELECT ColorID, ActualRate FROM VRTColorRatesTemp WHERE BinNum=:BinNum"), MapParams({{"BinNum", bin}}));
    for (; !rates->Eof(); rates->Next()) {
        TField* actual = rates->FieldByName("ActualRate");
        // The negated comparison sends zero, negative and not-a-number rates to the default as
        // well: a stored 0.00005 counts as no rate.
        const double rate = actual->IsNull() || !(actual->AsFloat() > 0.0001) ? b.DefaultRate : actual->AsFloat();
        // Cut to 24 bits so that it can equal a colour built from a pixel below.
        colours.push_back({quint32(rates->FieldByName("ColorID")->AsInteger()) & 0xFFFFFF, rate});
    }
    QImage bitmap;
    // Rates are found by exact colour, so a ColorID takes effect only if it equals a colour of the
    // picture as it stands after this step.
    TMapVRTXML::LoadBitmapAndReduceColors(bitmap, image->FieldByName("ImagePath")->AsString(), FOwner.FManager->VRT256);
    const TMapCoordSystem system = TextAsCoordSystem(image->FieldByName("CoordSystem")->AsString());
    const double west = image->FieldByName("West")->AsFloat(), north = image->FieldByName("North")->AsFloat();
    const double east = image->FieldByName("East")->AsFloat(), south = image->FieldByName("South")->AsFloat();
    const double imageZone = image->FieldByName("Zone")->AsFloat();
    // Just the north-east and south-west corners are converted; the grid is the upright rectangle
    // between them.
    TLogPoint ne{east, north}, sw{west, south};
    if (system != mcMGA94) {
        double zone2 = 0;
        ConvertCoords(system, east, north, imageZone, mcMGA94, ne.X, ne.Y, zone2);
        ConvertCoords(system, west, south, imageZone, mcMGA94, sw.X, sw.Y, zone2);
    }
    double width = 0, height = 0;
    MapRectDimensions(TMapRect{sw.X, ne.Y, ne.X, sw.Y}, mcMGA94, width, height);
    // A cell is not kept finer than a pixel: 1000 metres over 200 pixels is 5 metres each, so a
    // CellSize of 2 becomes 5. The new size stays in the exporter, and the bins that follow start
    // from it.
    if (bitmap.width() > 0 && width / bitmap.width() > FOwner.CellSize)
        FOwner.CellSize = std::round(width / bitmap.width());
    // Guards the divisions below and also catches a pixel size that was rounded down to 0.
    if (!(FOwner.CellSize > 0))
        throw Exception(QStringLiteral("The cell size of the job must be above 0"));
    const int cellsX = int(std::lround(width / FOwner.CellSize));
    const int cellsY = int(std::lround(height / FOwner.CellSize));
    Value(QStringLiteral("North"), Fixed1(ne.Y));
    Value(QStringLiteral("West"), Fixed1(sw.X));
    Value(QStringLiteral("MetresPerCellX"), MapFormatText::NumberText(FOwner.CellSize));
    Value(QStringLiteral("MetresPerCellY"), MapFormatText::NumberText(FOwner.CellSize));
    Value(QStringLiteral("CellsX"), QString::number(cellsX));
    Value(QStringLiteral("CellsY"), QString::number(cellsY));
    Tag(QStringLiteral("Rates"));
    for (const TEntry& e : colours)
        Value(QStringLiteral("Rate"), Fixed1(e.Rate));
    Tag(QStringLiteral("/Rates"));
    Tag(QStringLiteral("Colors"));
    for (const TEntry& e : colours)
        Value(QStringLiteral("RGBColor"), ColorText(e.Color));
    Tag(QStringLiteral("/Colors"));
    Tag(QStringLiteral("Rows"));
    QHash<quint32, int> indexOf;
    // Running backwards lets the lowest index win when a colour occurs twice. If white also has a
    // stored rate at index 3, white cells still get index 0 and the default rate.
    for (int i = int(colours.size()) - 1; i >= 0; --i)
        indexOf[colours[size_t(i)].Color] = i;
    for (int r = 0; r < cellsY; ++r) {
        // Picks the source row in proportion: with 200 pixel rows and 100 cell rows, cell row 50
        // reads pixel row 100. The 64-bit product can't overflow on large grids, and the minimum
        // keeps the result inside the picture.
        const int py = std::min(bitmap.height() - 1, int(qint64(r) * bitmap.height() / cellsY));
        QString row;
        row.reserve(cellsX * 2);
        for (int c = 0; c < cellsX; ++c) {
            const int px = std::min(bitmap.width() - 1, int(qint64(c) * bitmap.width() / cellsX));
            const QRgb pixel = bitmap.pixel(px, py);
            // Puts red in the low byte, as in ColorID, where QRgb keeps blue there.
            const quint32 colour = quint32(qRed(pixel)) | (quint32(qGreen(pixel)) << 8) | (quint32(qBlue(pixel)) << 16);
            // Padding keeps two digits per cell, so a reader can split the row by position: index
            // 10 is written as "0A".
            row += QStringLiteral("%1").arg(indexOf.value(colour, 0), 2, 16, QLatin1Char('0')).toUpper();
        }
        Value(QStringLiteral("Row"), row);
    }
    Tag(QStringLiteral("/Rows"));
}

// Writes the header, which lists the bins with their units and default rates, and then a second
// Layers element with the polygons or cells. An exception may leave elements open; DoXMLExport
// deals with that.
void TMapVRTXML::TDocument::Write()
{
    if (FOwner.StreamMode)
        Tag(QStringLiteral("Vrt ClientID=\"%1\" JobNo=\"%2\"").arg(FOwner.ClientID).arg(FOwner.JobNo));
    else
        Tag(QStringLiteral("Vrt"));
    Tag(QStringLiteral("General"));
    Value(QStringLiteral("Format"), FPolygons ? QStringLiteral("Polygon") : QStringLiteral("Bitmap"));
    Value(QStringLiteral("Version"), QStringLiteral("1.0"));
    Value(QStringLiteral("CoordSystem"), QStringLiteral("MGA94"));
    // Throws if no bin has a layer or image with bounds, so such a project fails before any layer
    // is written.
    Value(QStringLiteral("Zone"), QString::number(ProjectZone()));
    Value(QStringLiteral("CreateDate"), DateToStr(Date()));
    Value(QStringLiteral("Creator"), QStringLiteral("Brindell Technologies"));
    Value(QStringLiteral("CustomerName"), FOwner.CustomerName);
    Value(FOwner.StreamMode ? QStringLiteral("FarmID") : QStringLiteral("FarmName"), FOwner.Farm);
    Value(FOwner.StreamMode ? QStringLiteral("FieldID") : QStringLiteral("FieldName"), FOwner.Field);
    Value(QStringLiteral("Note"), FOwner.Note);
    const TParams project = MapParams({{"ProjectID", FOwner.ProjectID}});
    const int unitType = MapSQLScalar(QStringLiteral("SELECT UnitType FROM VRTProjects WHERE ProjectID=:ProjectID"), 0, MapNoClient, FDatabase, &project);
    Value(QStringLiteral("AreaUnit"), unitType != 0 ? QStringLiteral("Acres") : QStringLiteral("Ha"));

    // Read once and used by both loops, so the header and the data are based on the same values.
    std::array<TBin, 4> bins;
    for (int bin = 0; bin < 4; ++bin)
        bins[size_t(bin)] = ReadBin(bin);
    Tag(QStringLiteral("Layers"));
    for (int bin = 0; bin < 4; ++bin) {
        const TBin& b = bins[size_t(bin)];
        if (!b.Exists || !HasSource(b))
            continue;
        // Depth needs no product, but any other bin with a source must name one. The check comes
        // in the header loop, before any polygon or cell is written.
        if (b.ConType != ctVRTDepth && b.ConID == 0)
            throw Exception(QStringLiteral("No Applicant chosen for Bin %1").arg(bin + 1));
        Tag(QStringLiteral("Layer"));
        Value(QStringLiteral("ID"), QString::number(bin + 1));
        Value(QStringLiteral("Name"), QStringLiteral("Bin %1").arg(bin + 1));
        Value(QStringLiteral("Controller"), b.ConType == ctVRTChem    ? QStringLiteral("SprayRate")
                                            : b.ConType == ctVRTDepth ? QStringLiteral("Depth")
                                                                      : QStringLiteral("SeedRate"));
        Value(QStringLiteral("Resource"), QStringLiteral("1"));
        Value(QStringLiteral("Applicant"), ApplicantName(b));
        // The stored unit is split over two elements: "L/Ha" gives the target "Volume" and the
        // unit "L".
        Value(QStringLiteral("Target"), GetVRTUnitType(b.DefaultUnits));
        Value(QStringLiteral("TargetUnit"), GetFirstUnit(b.DefaultUnits));
        Value(QStringLiteral("DefaultRate"), MapFormatText::NumberText(b.DefaultRate));
        Tag(QStringLiteral("/Layer"));
    }
    Tag(QStringLiteral("/Layers"));
    Tag(QStringLiteral("/General"));

    Tag(QStringLiteral("Layers"));
    for (int bin = 0; bin < 4; ++bin) {
        const TBin& b = bins[size_t(bin)];
        // After the check in the first loop, only a depth bin can still have ConID 0. It is listed
        // in the header but gets no data layer.
        if (!b.Exists || !HasSource(b) || b.ConID == 0)
            continue;
        Tag(QStringLiteral("Layer"));
        Value(QStringLiteral("ID"), QString::number(bin + 1));
        if (FPolygons)
            WritePolygons(b.LayerID, &b);
        else
            WriteBitmap(bin, b);
        Tag(QStringLiteral("/Layer"));
    }
    Tag(QStringLiteral("/Layers"));
    // An ID of 0 or less means that the project has no such layer, and the element is left out
    // altogether.
    if (FOwner.BoundaryLayerID > 0) {
        Tag(QStringLiteral("BoundaryLayer"));
        WritePolygons(FOwner.BoundaryLayerID, nullptr);
        Tag(QStringLiteral("/BoundaryLayer"));
    }
    if (FOwner.ExclusionLayerID > 0) {
        Tag(QStringLiteral("ExclusionLayer"));
        WritePolygons(FOwner.ExclusionLayerID, nullptr);
        Tag(QStringLiteral("/ExclusionLayer"));
    }
    Tag(QStringLiteral("/Vrt"));
}

// Without a manager the global MapManager is used, as it stands at construction.
TMapVRTXML::TMapVRTXML(TMapManager* manager) : FManager(manager ? manager : MapManager) {}

// Turns on stream mode. A null stream is accepted here and refused when an export starts.
TMapVRTXML::TMapVRTXML(QIODevice* stream, TMapManager* manager) : StreamMode(true), Stream(stream), FManager(manager ? manager : MapManager) {}

// The extension is replaced, so "job.txt" writes "job.xml". An empty name keeps the OutputFile
// already set, which is how ExportJob calls it.
void TMapVRTXML::DoPolygonExport(int projectID, const QString& fileName)
{
    ProjectID = projectID;
    if (!fileName.isEmpty())
        OutputFile = ChangeFileExt(fileName, QStringLiteral(".xml"));
    DoXMLExport(true);
}

void TMapVRTXML::DoBitmapExport(int projectID, const QString& fileName)
{
    ProjectID = projectID;
    if (!fileName.isEmpty())
        OutputFile = ChangeFileExt(fileName, QStringLiteral(".xml"));
    DoXMLExport(false);
}

// Common end of both exports. The output is touched only after the document has been written and
// closed, so an error in between leaves no partial job there.
void TMapVRTXML::DoXMLExport(bool polygons)
{
    if (StreamMode ? !Stream : OutputFile.isEmpty())
        throw Exception(QStringLiteral("No output given for the VRT job"));
    // The document goes through the XML writer into a working file; only a whole document reaches the
    // output, with CR LF line ends.
    QTemporaryDir work;
    if (!work.isValid())
        throw EInOutError(QStringLiteral("Cannot create a working folder. %1").arg(work.errorString()));
    const QString workFile = work.filePath(QStringLiteral("job.xml"));
    // Taken before the document starts, as the level to return to if writing fails.
    const int indent = XmlIndentLevel();
    CreateXmlFile(workFile);
    try {
        TDocument(*this, polygons).Write();
        CloseXmlFile();
    } catch (...) {
        // The writer's indent is its own: bring it back to where this document started.
        try {
            // Each closing tag lowers the indent by one, whatever its name. The odd text does no
            // harm, because the working file is thrown away with its folder.
            while (XmlIndentLevel() > indent)
                WriteXmlTag(QStringLiteral("/Vrt"));
            CloseXmlFile();
        } catch (const Exception&) {
        }
        // Rethrows the error that stopped the document; an Exception from the clean-up itself is
        // dropped.
        throw;
    }
    QFile written(workFile);
    if (!written.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(workFile, written.errorString()));
    QByteArray bytes = written.readAll();
    written.close();
    if (StreamMode) {
        // In stream mode the first line, the XML declaration, is cut off. If there is no line end,
        // indexOf gives -1 and mid(0) keeps everything.
        const qsizetype declarationEnd = bytes.indexOf('\n');
        bytes = bytes.mid(declarationEnd + 1);
    }
    // Counts on the writer ending its lines with a bare LF; an existing CR would be doubled.
    bytes.replace("\n", "\r\n");
    if (StreamMode) {
        // A short write counts as a failure too, though the part already written stays in the
        // stream.
        if (Stream->write(bytes) != bytes.size())
            throw EInOutError(QStringLiteral("Cannot write the VRT job. %1").arg(Stream->errorString()));
        return;
    }
    // QSaveFile replaces the target only on commit, so an existing job file survives a failed
    // write.
    QSaveFile file(OutputFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(OutputFile, file.errorString()));
}

// Looks the project up by client and job number. If there is none, it returns without writing
// anything or raising an error, so a caller can't tell from the call alone that a job was written.
void TMapVRTXML::ExportJob(int clientID, int jobNo)
{
    const TParams params = MapParams({{"ClientID", clientID}, {"JobNo", jobNo}});
    std::unique_ptr<TkxQuery> row(
        MapCreateQuery(QStringLiteral("SELECT * FROM VRTProjects WHERE ClientID=:ClientID AND JobNo=:JobNo"), MapNoClient, FManager->DatabaseName(), &params));
    if (row->Eof())
        return;
    CustomerName = row->FieldByName("Client")->AsString();
    Farm = row->FieldByName("FarmID")->AsString();
    Field = row->FieldByName("FieldID")->AsString();
    BoundaryLayerID = row->FieldByName("BoundaryLayerID")->AsInteger();
    ExclusionLayerID = row->FieldByName("ExclusionLayerID")->AsInteger();
    CellSize = row->FieldByName("PixelSize")->AsFloat();
    Note = row->FieldByName("BigComment")->AsString();
    const int projectID = row->FieldByName("ProjectID")->AsInteger();
    // Throws on a type text that isn't in the table, before any output is made. A known type that
    // isn't one of the two XML forms gets its own message below.
    const TVRTOutput output = TextAsVRTOutput(row->FieldByName("VRTType")->AsString());
    // Everything needed has been copied out by now, so the query is released before the export
    // runs its own.
    row.reset();
    if (output == voXMLBitmap)
        DoBitmapExport(projectID, QString());
    else if (output == voXMLPolygon)
        DoPolygonExport(projectID, QString());
    else
        throw Exception(QStringLiteral("The requested VRT Job is not an XML Polygon/Bitmap type!"));
}
