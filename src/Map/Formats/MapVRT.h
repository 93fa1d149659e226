#pragma once

#include <QImage>
#include <QString>
#include <QVector>
#include <QtGlobal>

class QIODevice;
class TComboBox;
class TMapManager;

// Variable-rate jobs: up to four bins, each applying a consumable, a crop variety or a working depth
// at a default rate, varied by the polygons of a layer (a polygon's rate found by its fill colour) or
// by the colours of a classified image; the unit, output and product vocabularies, and the job
// written as an XML document for a rate controller.

// --- Vocabularies ---------------------------------------------------------------------------------

enum TVRTOutput : quint8 {
    voFarmScan, voKEE, voRinex, voRDS, voFlexiCoil, voAgLeader, voFieldStar, voXMLPolygon, voXMLBitmap, voUnknown,
    voBeeline, voRaven, voBrindell,
};

enum TVRTUnit : quint8 {
    vuGramsHa, vuKiloGramsHa, vuTonnesHa, vuMillilitresHa, vuLitresHa, vuPoundsAcre, vuGallonsAcre, vuThousandSeedsHa,
    vuThousandSeedsAcre, vuUSGallonsAcre, vuBushelsHa, vuBushelsAcre, vuKiloGramsAcre, vuPoundsHa, vuLitresAcre,
    vuGallonsHa, vuUSGallonsHa, vuCentimetres,
};
constexpr int VRTUnitCount = int(vuCentimetres) + 1;

// A unit, its text and its kind: M weight, V volume, N count, L depth.
struct TVRTUnitInfo {
    TVRTUnit Unit;
    const char* Text;
    char Kind;
};
extern const TVRTUnitInfo VRTUnits[VRTUnitCount];

enum TVRTSourceType : quint8 { vsImage, vsLayer };
enum TVRTConType : quint8 { ctVRTChem, ctVRTSeed, ctVRTFert, ctVRTDepth };

// What a bin applies: the kind and the key of the consumable or variety.
class TVRTApplicant {
public:
    TVRTApplicant(TVRTConType conType, int id) : ConType(conType), ID(id) {}
    TVRTConType ConType;
    int ID;
};

// Whether the output takes its rates from an image (else from polygons).
bool IsVRTBitmapSource(TVRTOutput output);
// A unit outside the table shows "Unable to find VRT Unit ID#<n>!" and gives "Kg/Ha".
QString VRTUnitAsText(int unit);
// Compared without regard to case; no match shows "Unable to find VRT Unit <text>!" and gives Kg/Ha.
TVRTUnit TextAsVRTUnit(const QString& text);
// "Weight", "Volume", "Count" or "Depth" of a unit's text (compared exactly); "Weight" for others.
QString GetVRTUnitType(const QString& unitText);
// The text before the first "/" and after it (the whole text when it has none).
QString GetFirstUnit(const QString& unitText);
QString GetSecondUnit(const QString& unitText);
// voUnknown and voBrindell (and any text not in the table) raise "Unknown output".
QString VRTOutputAsText(TVRTOutput output);
TVRTOutput TextAsVRTOutput(const QString& text);
// Selects the item of the unit's text; a missing item leaves the selection as it is.
void SetVRTUnitComboItemIndex(TComboBox* combo, TVRTUnit unit);
void SetVRTUnitComboItemIndex(TComboBox* combo, const QString& unitText);
// The amount applied at a rate (first value, in the unit) over an area (second value, square metres):
// kilograms, litres, thousands of seeds, pounds, gallons or bushels; a rate per acre is per 0.4047 ha.
// For cm the first value unchanged; a unit outside the table raises "Unsupport VRTUnit in CalcTotal".
double CalcTotalUnits(TVRTUnit unit, double firstValue, double secondValue);
double CalcTotalUnits(const QString& unitText, double firstValue, double secondValue);

// --- The job document -----------------------------------------------------------------------------

// Writes a project as the XML job document, into a file of its own or into the host's stream. The
// host sets the fields before an export. Texts are escaped; numbers are written with ".". A failed
// export leaves no file (an earlier file of the name stays as it was) and writes nothing to the stream.
class TMapVRTXML {
public:
    // Writes a file of its own; the map database is the manager's (the library's by default).
    explicit TMapVRTXML(TMapManager* manager = nullptr);
    // Writes into the host's stream: no declaration, the root element carries ClientID and JobNo.
    explicit TMapVRTXML(QIODevice* stream, TMapManager* manager = nullptr);

    // The project's document with polygon (bitmap) layers; the file name takes the extension ".xml"
    // (an empty name keeps OutputFile).
    void DoPolygonExport(int projectID, const QString& fileName);
    void DoBitmapExport(int projectID, const QString& fileName);
    void DoXMLExport(bool polygons);
    // The job of the client and number: its project row's texts and layers, then the polygon or
    // bitmap export its output type asks; nothing without a row. Other types raise "The requested VRT
    // Job is not an XML Polygon/Bitmap type!".
    void ExportJob(int clientID, int jobNo);
    // The picture of the file reduced to 256 colours (vrt256) or 16, unless it already has no more
    // bits per pixel; a missing file raises "The image file <name> could not be found!".
    static void LoadBitmapAndReduceColors(QImage& bitmap, const QString& fileName, bool vrt256);

    bool StreamMode = false;
    QString OutputFile;
    int ProjectID = 0;
    QIODevice* Stream = nullptr;
    int ExclusionLayerID = 0;
    int BoundaryLayerID = 0;
    int ClientID = 0;
    int JobNo = 0;
    QString CustomerName;
    QString Note;
    QString Farm;
    QString Field;
    double CellSize = 0;
    // The host's farm database, where the consumables and crop varieties are (default: the manager's
    // data database).
    QString FarmDatabaseName;

private:
    class TDocument;
    TMapManager* FManager;
};

// The picture as 8 bits per pixel with a palette of at most maxColors colours chosen by an octree over
// its colours (a picture of no more colours keeps them exactly); every pixel takes the nearest
// palette colour, without dithering.
QImage ReduceColors(const QImage& source, int maxColors);
