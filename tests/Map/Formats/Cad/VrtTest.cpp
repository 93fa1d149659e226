/*
 * Exercises the variable-rate export end to end: unit and output-type texts, colour reduction, the
 * XML documents written by TMapVRTXML and the datasets of TVRTDataModule. The fixture stores a
 * small map, then a test inserts project and bin rows that refer to its layers, runs an export and
 * takes the document apart with Elements() and Values(). Two databases take part: the fixture's
 * own, which holds projects, bins and rates, and a farm database with the product names. The farm
 * database is built at first use and shared for the rest of the run, so a test that changed its
 * rows would affect later ones.
 */
#include "src/Db/DBAlias.h"
#include "src/DbDDF/ServerDDF.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Map/Formats/MapVRT.h"
#include "src/Map/Formats/MapVRTData.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "tests/Map/Formats/Cad/CadFixture.h"
#include "tests/Shared/Fixture/SchemaDatabases.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// The elements of a document, one "path=text" each, in order ("Vrt/General/Format=Polygon").
QStringList Elements(const QByteArray& xml)
{
    // The path works as a stack: a start tag pushes a name and an end tag pops it. For
    // <A><B>1</B><C/></A> the result is the single entry "A/B=1", since A and C have no text of
    // their own.
    QStringList out;
    QXmlStreamReader reader(xml);
    QStringList path;
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            path << reader.name().toString();
            // Text a parent had before its first child is dropped here, so an entry holds just the
            // text of a leaf element.
            text.clear();
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // The reader may hand over one text in several pieces, so they are joined. Pieces of
            // nothing but white space, such as the indentation between tags, were skipped by the
            // condition above.
            text += reader.text();
        } else if (reader.isEndElement()) {
            // An empty element leaves no entry, so Values() gives the same answer for an empty
            // element as for an absent one.
            if (!text.isEmpty())
                out << path.join(u'/') + u'=' + text;
            text.clear();
            path.removeLast();
        }
    }
    // The reader also reports its end on a parse error, so the loop stops on a malformed or empty
    // document and this check makes the test fail.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

// The texts of the elements at the path.
QStringList Values(const QStringList& elements, const QString& path)
{
    // The "=" belongs to the compared prefix, which keeps "Vrt/General/Farm" from matching
    // "Vrt/General/FarmID=3". Cutting by length, not at the last "=", keeps any "=" inside the
    // text itself.
    QStringList values;
    for (const QString& e : elements)
        if (e.startsWith(path + u'='))
            values << e.mid(path.size() + 1);
    return values;
}

QByteArray ReadAll(const QString& fileName)
{
    // Opened without the text flag, so CR LF pairs arrive untouched and the line ends can be
    // counted. A failed open is reported but does not stop the test; the result is then empty.
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

// The farm database of the host program, built once for the run on the run's engine, with its
// consumables and crop varieties.
QString FarmAlias()
{
    // One of the two owners is filled, depending on the engine, and keeps the database alive until
    // the process ends. The filled pointer also serves as the mark that the farm has been built,
    // so later calls return at once and insert no rows twice.
    static std::unique_ptr<TestSupport::TempFolder> folder;
    static std::unique_ptr<TestSupport::TServerDatabase> server;
    static const QString alias = QStringLiteral("zVrtFarm");
    if (folder || server)
        return alias;
    if (TestSupport::ServerRun()) {
        server = std::make_unique<TestSupport::TServerDatabase>();
        EXPECT_TRUE(server->Valid());
        // The schema is applied through a temporary alias that needs the component mode. The mode
        // is global, so the earlier one is kept here and put back once the schema stands.
        const TDatabaseAliasMode mode = DatabaseAliasMode();
        SetDatabaseAliasMode(dmComponent);
        SetDatabaseAlias(false, QStringLiteral("zVrtFarmTemplate"), server->Descriptor());
        TMSSQLDDF ddf;
        QStringList log;
        // The log is gathered so that a failed schema build can show its lines in the failure
        // message.
        ddf.OnLog = [&log](TObject*, const QString& line) { log << line; };
        ddf.ApplySchemaFromFile(TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml")), QStringLiteral("TAV"), QStringLiteral("zVrtFarmTemplate"),
                                TDDFOptions());
        EXPECT_FALSE(ddf.ErrorsOccurred) << log.join('\n').toStdString();
        // Connections opened while the schema was applied are dropped before their alias is
        // emptied; from then on the database is reached through the session's own alias.
        Session()->DropConnections();
        SetDatabaseAlias(false, QStringLiteral("zVrtFarmTemplate"), QString());
        SetDatabaseAliasMode(mode);
        Session()->AddStandardAlias(alias, server->Descriptor());
    } else {
        folder = std::make_unique<TestSupport::TempFolder>();
        const QString file = folder->File(QStringLiteral("TAV.mdb"));
        SchemaDatabases::Build(file, QStringLiteral("TAV"));
        Session()->AddStandardAlias(alias, file);
    }
    // The rows are chosen for what they must show or hide: 21 carries markup characters to be
    // escaped, 42 is out of use, and 43 has a type that the project forms' product list leaves
    // out.
    const std::vector<std::tuple<int, const char*, int, bool>> consumables{
        {21, "A&B <x>", 1, true}, {41, "Glyphosate", 2, true}, {42, "Old spray", 2, false}, {43, "Diesel", 5, true}};
    for (const auto& [id, consumable, type, inUse] : consumables) {
        const TParams row = MapParams({{"ID", id}, {"Name", QString::fromLatin1(consumable)}, {"Type", type}, {"InUse", inUse}});
        MapExecSQL(QStringLiteral("INSERT INTO Consumables (ConID, Consumable, Type, CurrentlyInUse) VALUES (:ID, :Name, :Type, :InUse)"), MapNoClient, alias, &row);
    }
    // Variety 31 has no counterpart among the consumables, so a bin that names 31 can get "Mace"
    // from this table alone.
    for (const auto& [id, variety, current] : std::vector<std::tuple<int, const char*, bool>>{{31, "Mace", true}, {32, "Old wheat", false}}) {
        const TParams row = MapParams({{"ID", id}, {"Name", QString::fromLatin1(variety)}, {"Current", current}});
        MapExecSQL(QStringLiteral("INSERT INTO CropVarieties (VarietyID, Variety, IsCurrent) VALUES (:ID, :Name, :Current)"), MapNoClient, alias, &row);
    }
    return alias;
}

// Fixture with one stored map of two layers, plus helpers that insert the rows of a job. The
// helpers use Client and the layers, so they work only after SetUp has run.
class VrtFormatTest : public CadFixture {
protected:
    void SetUp() override
    {
        CadFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it is asked for
        // here before Manager is used.
        if (HasFatalFailure())
            return;
        Client = Manager->GetClientID();
        // A map of longitudes and latitudes, stored, with the rate polygons and the paddock boundary.
        Map = new TMap(Manager.get());
        Map->Description = QStringLiteral("VRT");
        Map->CoordSystem = mcWGS84;
        TMapLayerGroup* group = Map->CreateLayerGroup(QStringLiteral("Rates"));
        Rates = Map->CreateLayer(group, QStringLiteral("Fertiliser"));
        // Red and Blue are triangles of three points, the first two 0.01 degrees of longitude
        // apart. The point count and the easting difference checked in the polygon job rest on
        // these numbers.
        Red = Polygon(Rates, {{147.50, -35.50}, {147.51, -35.50}, {147.51, -35.51}});
        Blue = Polygon(Rates, {{147.52, -35.50}, {147.53, -35.50}, {147.53, -35.51}});
        // Colours have red in the lowest byte: 0x0000FF is red, or 255 as a ColorID in the rate
        // tables, and 0xFF0000 is blue.
        SetFill(Red, 0x0000FF);
        SetFill(Blue, 0xFF0000);
        // A line shares the layer with the polygons. The polygon export must pass over it, which
        // the exact list of polygon IDs in the document confirms.
        Line(Rates, {{147.5, -35.5}, {147.6, -35.6}});
        Boundary = Map->CreateLayer(group, QStringLiteral("Boundary"));
        Polygon(Boundary, {{147.49, -35.49}, {147.54, -35.49}, {147.54, -35.52}});
        for (TMapLayer* layer : {Rates, Boundary})
            layer->UpdateBounds();
        Map->SaveToFile();
    }
    static void SetFill(TMapObject* object, quint32 colour)
    {
        // The style is fetched, changed in one member and set again, so its other settings stay as
        // they were.
        TMapObjectStyle style = object->Style();
        style.FillColor = colour;
        object->SetStyle(style);
    }
    void Exec(const QString& sql, const TParams& params = TParams()) { MapExecSQL(sql, MapNoClient, AliasA, &params); }
    // Inserts a project of client Client with farm 3, field 4, the boundary layer and no exclusion
    // layer. The type is the output type's text, such as "XML" or "XMLBM", and the job number is
    // what ExportJob looks for. The Client column holds a customer's name, not the client's ID,
    // and the note has quotes and angle brackets to be escaped.
    void Project(int projectID, const QString& type, int jobNo)
    {
        Exec(QStringLiteral("INSERT INTO VRTProjects (ClientID, ProjectID, ProjectName, VRTType, PixelSize, Client, FarmID, FieldID, UnitType, "
                            "BoundaryLayerID, ExclusionLayerID, JobNo, BigComment) VALUES (:ClientID, :ProjectID, 'Wheat', :VRTType, 5, :Client, 3, 4, "
                            "0, :Boundary, 0, :JobNo, :Note)"),
             MapParams({{"ClientID", Client},
                        {"ProjectID", projectID},
                        {"VRTType", type},
                        {"Client", QStringLiteral("Smith & Sons")},
                        {"Boundary", Boundary->GetID()},
                        {"JobNo", jobNo},
                        {"Note", QStringLiteral("Spread \"early\" <before rain>")}}));
    }
    // Bins count from 0 here but from 1 in the documents and messages, so bin 0 appears as layer
    // 1. A polygon bin gives a layer and 0 for the image, a bitmap bin the reverse. A bin with 0
    // for both has no source of rates.
    void Applicant(int projectID, int bin, int conID, TVRTConType conType, int layerID, int imageID, const QString& units, double rate)
    {
        Exec(QStringLiteral("INSERT INTO VRTApplicant (ClientID, ProjectID, ApplicantNo, ConID, ConType, LayerID, ImageID, DefaultUnits, DefaultRate) "
                            "VALUES (:ClientID, :ProjectID, :Bin, :ConID, :ConType, :LayerID, :ImageID, :Units, :Rate)"),
             MapParams({{"ClientID", Client},
                        {"ProjectID", projectID},
                        {"Bin", bin},
                        {"ConID", conID},
                        {"ConType", int(conType)},
                        {"LayerID", layerID},
                        {"ImageID", imageID},
                        {"Units", units},
                        {"Rate", rate}}));
    }
    // A polygon project: a fertiliser bin with a rate for red, a depth bin of no product, a seed bin
    // without a layer (left out) and a seed bin naming a variety.
    void PolygonProject()
    {
        Project(7, QStringLiteral("XML"), 12);
        Applicant(7, 0, 21, ctVRTFert, Rates->GetID(), 0, QStringLiteral("Kg/Ha"), 80);
        Applicant(7, 1, 0, ctVRTDepth, Rates->GetID(), 0, QStringLiteral("cm"), 5);
        // This bin stands between two exported ones to show that numbers are not closed up: the
        // document lists layers 1, 2 and 4.
        Applicant(7, 2, 22, ctVRTSeed, 0, 0, QStringLiteral("Kg/Ha"), 70);
        Applicant(7, 3, 31, ctVRTSeed, Rates->GetID(), 0, QStringLiteral("Kg/Ha"), 60);
        // The rate belongs to product 21 and colour 255, which is red. Blue has no row and falls
        // back to the bin's 80, and the seed bin of product 31 keeps its 60 for both colours.
        Exec(QStringLiteral("INSERT INTO VRTColorRates (ClientID, ProjectID, ConID, ColorID, ActualRate) VALUES (:ClientID, 7, 21, 255, 120)"),
             MapParams({{"ClientID", Client}}));
    }
    // Without a stream the writer makes files of its own; with one it writes there, and the caller
    // must keep the stream open and alive as long as the writer. The farm alias is set in both
    // cases, because product and variety names are looked up in it.
    std::unique_ptr<TMapVRTXML> Writer(QIODevice* stream = nullptr)
    {
        auto writer = stream ? std::make_unique<TMapVRTXML>(stream, Manager.get()) : std::make_unique<TMapVRTXML>(Manager.get());
        writer->FarmDatabaseName = FarmAlias();
        return writer;
    }

    // Client is the manager's client and goes into the rows the tests insert. The pointers below
    // refer to the map built in SetUp and to parts of it.
    int Client = 0;
    TMap* Map = nullptr;
    TMapLayer* Rates = nullptr;
    TMapLayer* Boundary = nullptr;
    TMapObject* Red = nullptr;
    TMapObject* Blue = nullptr;
};

} // namespace

// The units: texts both ways, kinds ("lb/Acre" weighs), the halves of a text, and the totals: a rate
// per acre over an area in square metres counts 1 / 0.4047 acres a hectare.
TEST(VrtUnits, TextsKindsAndTotals)
{
    for (int u = 0; u < VRTUnitCount; ++u) {
        EXPECT_EQ(TextAsVRTUnit(VRTUnitAsText(u)), TVRTUnit(u)) << u;
        EXPECT_EQ(TextAsVRTUnit(VRTUnitAsText(u).toUpper()), TVRTUnit(u)) << "without regard to case";
    }
    QStringList shown;
    // The handler holds a reference to the local list, so it must be taken off again before the
    // test returns; a later message would otherwise write to a list that is gone.
    SetShowMessageHandler([&shown](const QString& text) { shown << text; });
    // An unknown number or text is not an error here: it shows a message and falls back to Kg/Ha.
    // The number in the first message is VRTUnitCount itself, one past the last valid unit.
    EXPECT_EQ(VRTUnitAsText(VRTUnitCount), QStringLiteral("Kg/Ha"));
    EXPECT_EQ(TextAsVRTUnit(QStringLiteral("furlongs")), vuKiloGramsHa);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Unable to find VRT Unit ID#18!"), QStringLiteral("Unable to find VRT Unit furlongs!")}));
    SetShowMessageHandler({});

    const std::vector<std::pair<const char*, const char*>> kinds{{"lb/Acre", "Weight"}, {"Kg/Ha", "Weight"},          {"L/Ha", "Volume"},
                                                                 {"US Gallons/Acre", "Volume"}, {"1000 Seeds/Ha", "Count"}, {"cm", "Depth"},
                                                                 {"kg/ha", "Weight"},          {"Bushels/Acre", "Weight"}};
    for (const auto& [unit, kind] : kinds)
        EXPECT_EQ(GetVRTUnitType(QString::fromLatin1(unit)), QString::fromLatin1(kind)) << unit;
    EXPECT_EQ(GetFirstUnit(QStringLiteral("1000 Seeds/Acre")), QStringLiteral("1000 Seeds"));
    EXPECT_EQ(GetSecondUnit(QStringLiteral("1000 Seeds/Acre")), QStringLiteral("Acre"));
    // A unit without a slash has no halves, and both functions return it whole.
    EXPECT_EQ(GetFirstUnit(QStringLiteral("cm")), QStringLiteral("cm"));
    EXPECT_EQ(GetSecondUnit(QStringLiteral("cm")), QStringLiteral("cm"));

    struct TTotal {
        const char* Unit;
        double Rate, Area, Total;
    };
    // The total comes in the larger unit of its kind. 1000 g/Ha over 20000 square metres is 1000 x
    // 2 = 2000 g, or 2 Kg; 500 mL/Ha over one hectare is 0.5 L; 2 T/Ha over half a hectare is 1000
    // Kg. A depth is not multiplied by the area: 7.5 cm stays 7.5.
    const std::vector<TTotal> totals{
        {"Kg/Acre", 100, 10000, 247.1}, {"Kg/Ha", 100, 10000, 100},  {"g/Ha", 1000, 20000, 2},   {"T/Ha", 2, 5000, 1000},
        {"mL/Ha", 500, 10000, 0.5},     {"lb/Acre", 50, 4047, 50},   {"L/Acre", 10, 40470, 100}, {"cm", 7.5, 10000, 7.5},
    };
    // The tolerance takes up the rounding of the expected figures: 100 / 0.4047 is 247.097, listed
    // as 247.1.
    for (const TTotal& t : totals)
        EXPECT_NEAR(CalcTotalUnits(QString::fromLatin1(t.Unit), t.Rate, t.Area), t.Total, 0.05) << t.Unit;
    // Unlike the text lookup above, a total for a unit out of range throws, because no sensible
    // figure could stand in for it.
    EXPECT_THROW(CalcTotalUnits(TVRTUnit(VRTUnitCount), 1, 1), Exception);
}

// Output types: texts both ways, their rate sources, the two without a text refused.
TEST(VrtUnits, OutputTypes)
{
    for (TVRTOutput o : {voFarmScan, voKEE, voRinex, voRDS, voFlexiCoil, voAgLeader, voFieldStar, voXMLPolygon, voXMLBitmap, voBeeline, voRaven})
        EXPECT_EQ(TextAsVRTOutput(VRTOutputAsText(o)), o);
    EXPECT_EQ(VRTOutputAsText(voXMLBitmap), QStringLiteral("XMLBM"));
    EXPECT_TRUE(IsVRTBitmapSource(voXMLBitmap));
    EXPECT_FALSE(IsVRTBitmapSource(voXMLPolygon));
    EXPECT_FALSE(IsVRTBitmapSource(voBrindell));
    // An unknown type counts as a bitmap source although it has no text, so this question can be
    // asked of a value that VRTOutputAsText refuses.
    EXPECT_TRUE(IsVRTBitmapSource(voUnknown));
    for (TVRTOutput o : {voUnknown, voBrindell})
        EXPECT_THROW(VRTOutputAsText(o), Exception);
    EXPECT_THROW(TextAsVRTOutput(QStringLiteral("xml")), Exception) << "compared exactly";
}

// The unit box selects the unit's item, the first one too; a unit it lacks leaves the selection.
TEST(VrtUnits, UnitComboSelection)
{
    TComboBox combo(nullptr, QStringLiteral("cbUnits"), csDropDownList);
    for (const char* unit : {"g/Ha", "Kg/Ha", "L/Ha"})
        combo.Items().Add(QString::fromLatin1(unit));
    // Starting on the last item makes the move to item 0 visible, which a test for an index above
    // zero would miss.
    combo.SetItemIndex(2);
    SetVRTUnitComboItemIndex(&combo, vuGramsHa);
    EXPECT_EQ(combo.ItemIndex(), 0);
    SetVRTUnitComboItemIndex(&combo, QStringLiteral("Kg/Ha"));
    EXPECT_EQ(combo.ItemIndex(), 1);
    // Centimetres is not among the three items, so Kg/Ha, chosen just before, must stay selected.
    SetVRTUnitComboItemIndex(&combo, vuCentimetres);
    EXPECT_EQ(combo.ItemIndex(), 1);
}

// The colour reduction keeps a picture of few colours exactly and brings one of many down to the
// palette asked, each pixel to a near colour.
TEST(VrtUnits, ColourReduction)
{
    // Three vertical bands of 10 columns, one colour each. Fewer colours than the 16 allowed means
    // no merging, so the palette has exactly three entries.
    QImage few(30, 10, QImage::Format_RGB32);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y)
            few.setPixel(x, y, x < 10 ? qRgb(255, 0, 0) : x < 20 ? qRgb(0, 128, 0) : qRgb(17, 34, 51));
    const QImage exact = ReduceColors(few, 16);
    EXPECT_EQ(exact.format(), QImage::Format_Indexed8);
    EXPECT_EQ(exact.colorCount(), 3);
    // For an indexed image pixel() returns the palette colour and not the index, so both formats
    // can be compared directly.
    for (int x : {0, 15, 29})
        EXPECT_EQ(exact.pixel(x, 5), few.pixel(x, 5)) << x;

    // The 256 columns all differ, because red equals the column number, so a palette of 16 has to
    // merge colours. The four rows are alike, which is why checking row 1 is enough.
    QImage many(256, 4, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 4; ++y)
            many.setPixel(x, y, qRgb(x, 255 - x, (x * 7) % 256));
    for (int colours : {16, 256}) {
        const QImage reduced = ReduceColors(many, colours);
        EXPECT_LE(reduced.colorCount(), colours);
        int worst = 0;
        for (int x = 0; x < 256; ++x) {
            const QRgb a = many.pixel(x, 1), b = reduced.pixel(x, 1);
            // Red and green move by one a column and give a fair measure of distance. Blue moves
            // by 7 and wraps round at 256, and is left out of the measure.
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b))});
        }
        EXPECT_LT(worst, colours == 256 ? 8 : 64) << colours;
    }

    TestSupport::TempFolder folder;
    const QString file = folder.File(QStringLiteral("rates.bmp"));
    ASSERT_TRUE(many.save(file, "BMP"));
    QImage loaded;
    // The last argument chooses the palette: false brings the picture down to 16 colours at most,
    // true allows more. The same image is passed both times and is replaced by each load.
    TMapVRTXML::LoadBitmapAndReduceColors(loaded, file, false);
    EXPECT_EQ(loaded.format(), QImage::Format_Indexed8);
    EXPECT_LE(loaded.colorCount(), 16);
    TMapVRTXML::LoadBitmapAndReduceColors(loaded, file, true);
    EXPECT_GT(loaded.colorCount(), 16);
    // The exception is caught by hand because its message is compared too; reaching the line after
    // the call means nothing was thrown.
    try {
        TMapVRTXML::LoadBitmapAndReduceColors(loaded, folder.File(QStringLiteral("gone.bmp")), false);
        ADD_FAILURE() << "a missing file is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The image file %1 could not be found!").arg(folder.File(QStringLiteral("gone.bmp"))));
    }
}

// A polygon job in a file of its own: the general block lists every bin with a source, the product
// names escaped and a seed bin's variety by name; the data block has the bins with a product, each
// polygon at its colour's rate (the default without one) and its points in MGA94; the boundary
// without rates; CR LF line ends.
TEST_F(VrtFormatTest, PolygonJobDocument)
{
    PolygonProject();
    auto writer = Writer();
    writer->CustomerName = QStringLiteral("Smith & Sons");
    writer->Farm = QStringLiteral("Hill <North>");
    writer->Field = QStringLiteral("Creek");
    // The direct export is given its names and boundary layer by hand. In the stream test below,
    // the boundary comes from the project row instead.
    writer->BoundaryLayerID = Boundary->GetID();
    const QString file = TempFile(QStringLiteral("job.txt"));
    // The name is given as job.txt but the file is looked for as job.xml: the export replaces the
    // extension.
    writer->DoPolygonExport(7, file);
    const QByteArray bytes = ReadAll(TempFile(QStringLiteral("job.xml")));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n"));
    // Equal counts prove that no LF stands without a CR before it.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n")) << "every line ends CR LF";
    EXPECT_TRUE(bytes.contains("<Applicant>A&amp;B &lt;x&gt;</Applicant>"));
    EXPECT_TRUE(bytes.contains("<FarmName>Hill &lt;North&gt;</FarmName>"));

    const QStringList e = Elements(bytes);
    EXPECT_EQ(Values(e, "Vrt/General/Format"), QStringList{"Polygon"});
    // Zones are 6 degrees wide: 147.5 east gives (147.5 + 180) / 6 = 54.6, so the 55th zone.
    EXPECT_EQ(Values(e, "Vrt/General/Zone"), QStringList{"55"});
    EXPECT_EQ(Values(e, "Vrt/General/CustomerName"), QStringList{"Smith & Sons"});
    EXPECT_EQ(Values(e, "Vrt/General/AreaUnit"), QStringList{"Ha"});
    EXPECT_EQ(Values(e, "Vrt/General/Layers/Layer/ID"), (QStringList{"1", "2", "4"}));
    EXPECT_EQ(Values(e, "Vrt/General/Layers/Layer/Controller"), (QStringList{"SeedRate", "Depth", "SeedRate"}));
    // The depth bin has no product and shows "(unknown)"; it still appears in this general list,
    // though not in the data block.
    EXPECT_EQ(Values(e, "Vrt/General/Layers/Layer/Applicant"), (QStringList{"A&B <x>", "(unknown)", "Mace"}));
    EXPECT_EQ(Values(e, "Vrt/General/Layers/Layer/Target"), (QStringList{"Weight", "Depth", "Weight"}));
    EXPECT_EQ(Values(e, "Vrt/General/Layers/Layer/TargetUnit"), (QStringList{"Kg", "cm", "Kg"}));
    EXPECT_EQ(Values(e, "Vrt/General/Layers/Layer/DefaultRate"), (QStringList{"80", "5", "60"}));
    EXPECT_EQ(Values(e, "Vrt/Layers/Layer/ID"), (QStringList{"1", "4"})) << "a bin without a product has no data";
    EXPECT_EQ(Values(e, "Vrt/Layers/Layer/Polygon/ID"),
              (QStringList{QString::number(Red->GetID()), QString::number(Blue->GetID()), QString::number(Red->GetID()), QString::number(Blue->GetID())}));
    EXPECT_EQ(Values(e, "Vrt/Layers/Layer/Polygon/RGBColor"), (QStringList{"$0000FF", "$FF0000", "$0000FF", "$FF0000"}));
    // Bin 1 has 120 for red and its default 80 for blue; bin 4 has no colour rates, so both
    // polygons get 60.
    EXPECT_EQ(Values(e, "Vrt/Layers/Layer/Polygon/TargetRate"), (QStringList{"120", "80", "60", "60"}));
    const QStringList xs = Values(e, "Vrt/Layers/Layer/Polygon/Points/Point/X");
    // Two bins with two triangles each make 2 x 2 x 3 = 12 points. The check is fatal because the
    // next lines index the list.
    ASSERT_EQ(xs.size(), 12);
    // The central meridian of zone 55 is 147 east, at easting 500000. Half a degree further east
    // at this latitude is roughly 45 km, so the first X lies between the two limits.
    EXPECT_GT(xs[0].toDouble(), 540000) << xs[0].toStdString();
    EXPECT_LT(xs[0].toDouble(), 550000);
    EXPECT_NEAR(xs[1].toDouble() - xs[0].toDouble(), 907, 5) << "a hundredth of a degree at 35.5 south";
    EXPECT_EQ(Values(e, "Vrt/BoundaryLayer/Polygon/RGBColor").size(), 1);
    EXPECT_TRUE(Values(e, "Vrt/BoundaryLayer/Polygon/TargetRate").isEmpty());
    EXPECT_EQ(Values(e, "Vrt/BoundaryLayer/Polygon/Points/Point/Z"), (QStringList{"0", "0", "0"}));
}

// The job read from its project row into the host's stream: no declaration, the client and job on
// the root, the farm and field as keys; a job of another output type is refused, and one of no row
// writes nothing.
TEST_F(VrtFormatTest, JobIntoTheHostsStream)
{
    PolygonProject();
    // Declared before the writer, the buffer outlives it, and it must be open before the export
    // writes to it.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    auto writer = Writer(&buffer);
    writer->ClientID = Client;
    writer->JobNo = 12;
    // The project is found by client and job number: PolygonProject() stored project 7 as job 12.
    writer->ExportJob(Client, 12);
    const QByteArray bytes = buffer.data();
    EXPECT_TRUE(bytes.startsWith(QStringLiteral("<Vrt ClientID=\"%1\" JobNo=\"12\">\r\n").arg(Client).toLatin1())) << bytes.left(60).toStdString();
    const QStringList e = Elements(bytes);
    EXPECT_EQ(Values(e, "Vrt/General/FarmID"), QStringList{"3"});
    EXPECT_EQ(Values(e, "Vrt/General/FieldID"), QStringList{"4"});
    EXPECT_EQ(Values(e, "Vrt/General/Note"), QStringList{"Spread \"early\" <before rain>"});
    EXPECT_EQ(Values(e, "Vrt/BoundaryLayer/Polygon/RGBColor").size(), 1) << "the project's boundary layer";

    // Emptying the array does not move the write position, so the buffer is also rewound; what the
    // next export wrote would otherwise not start at the beginning.
    buffer.buffer().clear();
    buffer.seek(0);
    writer->ExportJob(Client, 99);
    EXPECT_TRUE(buffer.data().isEmpty());
    Project(9, QStringLiteral("KEE"), 13);
    try {
        writer->ExportJob(Client, 13);
        ADD_FAILURE() << "a job of another type is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The requested VRT Job is not an XML Polygon/Bitmap type!"));
    }
}

// A bitmap job: 200 by 100 metres at 400 by 200 pixels in cells of 5 metres makes 40 by 20 cells,
// each the colour of every tenth pixel as its index in the colour list (00, the white default, for a
// colour of no rate).
TEST_F(VrtFormatTest, BitmapJobCells)
{
    // The picture covers 200 by 100 metres, so a pixel is half a metre and a cell of 5 metres
    // spans 10 pixels. The left half is red; the right half is green above and yellow below.
    QImage picture(400, 200, QImage::Format_RGB32);
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 200; ++y)
            picture.setPixel(x, y, x < 200 ? qRgb(255, 0, 0) : y < 100 ? qRgb(0, 128, 0) : qRgb(255, 255, 0));
    const QString image = TempFile(QStringLiteral("classified.bmp"));
    ASSERT_TRUE(picture.save(image, "BMP"));
    Exec(QStringLiteral("INSERT INTO Images (ClientID, ImageID, Description, ImagePath, CoordSystem, Zone, West, North, East, South) VALUES "
                        "(:ClientID, 501, 'Yield', :Path, 'MGA94', 55, 500000, 6100100, 500200, 6100000)"),
         MapParams({{"ClientID", Client}, {"Path", image}}));
    Project(8, QStringLiteral("XMLBM"), 14);
    Applicant(8, 0, 21, ctVRTFert, 0, 501, QStringLiteral("Kg/Ha"), 80);
    // Colour 255 is red, with a rate of its own. These rows are keyed by client and bin number,
    // where the polygon job's rates went by project and product.
    Exec(QStringLiteral("INSERT INTO VRTColorRatesTemp (ClientID, BinNum, ColorID, ActualRate, PolyArea) VALUES (:ClientID, 0, 255, 150, 1)"),
         MapParams({{"ClientID", Client}}));
    // Colour 32768 is 0x008000, green, stored without a rate. It still gets its own place in the
    // colour list, with the bin's default of 80. Yellow has no row at all and falls to index 0.
    Exec(QStringLiteral("INSERT INTO VRTColorRatesTemp (ClientID, BinNum, ColorID, PolyArea) VALUES (:ClientID, 0, 32768, 1)"), MapParams({{"ClientID", Client}}));
    auto writer = Writer();
    writer->CellSize = 5;
    writer->DoBitmapExport(8, TempFile(QStringLiteral("bitmap")));
    const QStringList e = Elements(ReadAll(TempFile(QStringLiteral("bitmap.xml"))));
    EXPECT_EQ(Values(e, "Vrt/General/Format"), QStringList{"Bitmap"});
    EXPECT_EQ(Values(e, "Vrt/Layers/Layer/North"), QStringList{"6100100.0"});
    EXPECT_EQ(Values(e, "Vrt/Layers/Layer/West"), QStringList{"500000.0"});
    EXPECT_EQ(Values(e, "Vrt/Layers/Layer/CellsX"), QStringList{"40"});
    EXPECT_EQ(Values(e, "Vrt/Layers/Layer/CellsY"), QStringList{"20"});
    EXPECT_EQ(Values(e, "Vrt/Layers/Layer/MetresPerCellX"), QStringList{"5"});
    // Rates and colours are parallel lists: index 0 is the default with white, 1 is red at 150 and
    // 2 is green at the default.
    EXPECT_EQ(Values(e, "Vrt/Layers/Layer/Rates/Rate"), (QStringList{"80.0", "150.0", "80.0"}));
    EXPECT_EQ(Values(e, "Vrt/Layers/Layer/Colors/RGBColor"), (QStringList{"$FFFFFF", "$0000FF", "$008000"}));
    const QStringList rows = Values(e, "Vrt/Layers/Layer/Rows/Row");
    ASSERT_EQ(rows.size(), 20);
    // A row has 40 cells of two digits. The left 20 are red, "01". The right 20 are green, "02",
    // in rows 0 to 9 and "00" below, so row 0 is the northern edge.
    for (int r = 0; r < 20; ++r)
        EXPECT_EQ(rows[r], QStringLiteral("01").repeated(20) + (r < 10 ? QStringLiteral("02") : QStringLiteral("00")).repeated(20)) << r;
}

// A bin without its product ends the export: no file is left, an earlier file of the name stays.
TEST_F(VrtFormatTest, FailedExportLeavesTheEarlierFile)
{
    Project(10, QStringLiteral("XML"), 15);
    Applicant(10, 0, 21, ctVRTFert, Rates->GetID(), 0, QStringLiteral("Kg/Ha"), 80);
    // A chemical bin without a product is refused, while the depth bin without one in the polygon
    // job is accepted.
    Applicant(10, 1, 0, ctVRTChem, Rates->GetID(), 0, QStringLiteral("L/Ha"), 2);
    const QString file = TempFile(QStringLiteral("spray.xml"));
    {
        // The inner block closes the file before the export starts, so its bytes are on disk and
        // no open handle is in the way.
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier job");
    }
    auto writer = Writer();
    try {
        writer->DoPolygonExport(10, file);
        ADD_FAILURE() << "a bin without a product is refused";
    } catch (const Exception& e) {
        // Bin 1 of the table is "Bin 2" to the user, as messages count from one.
        EXPECT_EQ(e.Message(), QStringLiteral("No Applicant chosen for Bin 2"));
    }
    EXPECT_EQ(ReadAll(file), QByteArray("earlier job"));

    // The writer is left ready: the next document starts at the margin.
    Exec(QStringLiteral("UPDATE VRTApplicant SET ConID = 21 WHERE ProjectID = 10 AND ApplicantNo = 1"));
    // The same writer is used again on purpose: indentation or open elements left over from the
    // failed export would shift <Vrt> away from the margin.
    writer->DoPolygonExport(10, file);
    const QByteArray bytes = ReadAll(file);
    EXPECT_TRUE(bytes.contains("\r\n<Vrt>\r\n  <General>\r\n")) << bytes.left(120).toStdString();
}

// The project forms' datasets: a new project's defaults, the products of the farm database by kind
// (only those in use, only current varieties), a bin's area-weighted rates and a rate list in order.
TEST_F(VrtFormatTest, ProjectDatasets)
{
    TVRTDataModule module(nullptr, AliasA, FarmAlias());
    module.Projects->Open();
    // Appending fills in the defaults of a new project; Cancel() below drops the record, so
    // nothing is stored.
    module.Projects->Append();
    EXPECT_EQ(module.Projects->FieldByName("RateListID")->AsInteger(), 1);
    EXPECT_EQ(module.Projects->FieldByName("FallbackRate")->AsFloat(), 0);
    EXPECT_FALSE(module.Projects->FieldByName("ClientID")->Visible());
    module.Projects->Cancel();

    module.TAVConsumables->Open();
    QStringList products;
    for (; !module.TAVConsumables->Eof(); module.TAVConsumables->Next())
        products << QStringLiteral("%1 %2 %3")
                        .arg(module.TAVConsumables->FieldByName("ConType")->AsInteger())
                        .arg(module.TAVConsumables->FieldByName("ConID")->AsInteger())
                        .arg(module.TAVConsumables->FieldByName("ConsumableName")->AsString());
    // Sorted here so that the comparison does not depend on the order in which the query returns
    // the products.
    products.sort();
    // The first number is the bin's product kind, not the Type stored with the consumable: Type 1
    // comes back as 3 and Type 2 as 1, while varieties come as 2. Products 42 and 43 and variety
    // 32 are left out.
    EXPECT_EQ(products, (QStringList{"1 41 Glyphosate", "2 31 Mace", "3 21 A&B <x>"}));
    module.AllTAVConsumables->Open();
    EXPECT_TRUE(module.AllTAVConsumables->FindField(QStringLiteral("ShortName")));

    // The amount is the sum of rate times area: 100 x 2 + 50 x 4 = 400, over an area of 2 + 4 = 6.
    for (const auto& [rate, area] : {std::pair{100.0, 2.0}, std::pair{50.0, 4.0}})
        Exec(QStringLiteral("INSERT INTO VRTColorRatesTemp (ClientID, BinNum, ColorID, ActualRate, PolyArea) VALUES (:ClientID, 1, 7, :Rate, :Area)"),
             MapParams({{"ClientID", Client}, {"Rate", rate}, {"Area", area}}));
    // A row of another bin, with large figures, would spoil both sums if the query did not keep to
    // bin 1.
    Exec(QStringLiteral("INSERT INTO VRTColorRatesTemp (ClientID, BinNum, ColorID, ActualRate, PolyArea) VALUES (:ClientID, 2, 7, 999, 9)"),
         MapParams({{"ClientID", Client}}));
    module.ColorRateSummaryQuery->ParamByName(QStringLiteral("BinNum"))->SetAsInteger(1);
    module.ColorRateSummaryQuery->Open();
    EXPECT_DOUBLE_EQ(module.ColorRateSummaryQuery->FieldByName("TotalAmount")->AsFloat(), 400);
    EXPECT_DOUBLE_EQ(module.ColorRateSummaryQuery->FieldByName("TotalArea")->AsFloat(), 6);

    // Inserted as 2, 1, 3, so the ascending result must come from the query and not from the order
    // of insertion.
    for (const auto& [id, value] : {std::pair{2, 20.0}, std::pair{1, 10.0}, std::pair{3, 30.0}})
        Exec(QStringLiteral("INSERT INTO VRCRateValue (ClientID, RateListID, RateID, RateValue) VALUES (:ClientID, 3, :ID, :Value)"),
             MapParams({{"ClientID", Client}, {"ID", id}, {"Value", value}}));
    module.qyRateValueList->ParamByName(QStringLiteral("ARateListID"))->SetAsInteger(3);
    module.qyRateValueList->Open();
    QStringList values;
    for (; !module.qyRateValueList->Eof(); module.qyRateValueList->Next())
        values << module.qyRateValueList->FieldByName("RateValue")->AsString();
    EXPECT_EQ(values, (QStringList{"10", "20", "30"}));
}
