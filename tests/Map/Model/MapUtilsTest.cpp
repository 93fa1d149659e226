#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "tests/Map/Model/MapFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TMapObject* Line(TMapLayer* layer, int points, int type = otLine)
{
    auto* object = new TMapObject(layer, type);
    for (int i = 0; i < points; ++i)
        new TMapPoint(object, 145 + i * 0.001, -33 - (i % 3) * 0.001, 0);
    return object;
}

QByteArray Read(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
}

void Write(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(MapUtilities, NumbersAndTexts)
{
    struct TCase {
        const char* What;
        double Got;
        double Want;
    };
    const TCase numbers[] = {
        {"RoundTo truncates toward zero", MapUtil::RoundTo(17.9, 5), 15},
        {"RoundTo of a negative value", MapUtil::RoundTo(-17.9, 5), -15},
        {"MapTrimFloat halves to even", MapUtil::MapTrimFloat(2.5, 0), 2},
        {"MapTrimFloat to two digits", MapUtil::MapTrimFloat(1.23456, 2), 1.23},
        {"fmod keeps the dividend's sign", MapUtil::fmod(-7, 3), -1},
        {"the sign of 0", MapUtil::Sign(0), 1},
        {"the sign of -0.5", MapUtil::Sign(-0.5), -1},
        {"atang(0, 0)", MapUtil::atang(0, 0), 0},
        {"atang(-1, 0)", MapUtil::atang(-1, 0), M_PI},
        {"atang(-1, -1)", MapUtil::atang(-1, -1), -3 * M_PI / 4},
        {"atang(0, -2)", MapUtil::atang(0, -2), -M_PI / 2},
    };
    for (const TCase& c : numbers)
        EXPECT_NEAR(c.Got, c.Want, 1e-12) << c.What;

    const std::tuple<double, double, double, const char*> formats[] = {
        {12.8, 0, 50, "13.0"},    {12.4, 0, 50, "12.5"},    {12.1, 0, 50, "12.0"},  {1234, 0, 5000, "1230"},
        {3.14159, 0, 0.5, "3.14"}, {3.14159, 0, 5, "3.1"},   {456.6, 0, 500, "457"},
    };
    for (const auto& [value, low, high, text] : formats)
        EXPECT_EQ(AutoFormat(value, low, high), QString::fromLatin1(text)) << value << " over " << high - low;

    const QString multi = QStringLiteral("Line one\r\nLine two\nend");
    EXPECT_EQ(EncodeString(multi), QStringLiteral("Line one\\x0d\\x0aLine two\\x0aend"));
    EXPECT_EQ(DecodeString(EncodeString(multi)), multi);
    EXPECT_EQ(DecodeString(QStringLiteral("a\\x0ab")), QStringLiteral("a\nb"));

    const std::pair<const char*, const char*> names[] = {
        {"A/B: C?", "A_B_ C_"},
        {"  Paddock <North> | \"Top\"  ", "Paddock _North_ _ _Top_"},
        {"Soils\\2004*", "Soils_2004_"},
    };
    for (const auto& [name, file] : names)
        EXPECT_EQ(LayerNameToFileName(QString::fromLatin1(name)), QString::fromLatin1(file)) << name;
    EXPECT_EQ(LayerNameToFileName(QString(300, QLatin1Char('x'))).size(), 200);
    EXPECT_TRUE(LayerNameToFileName(QString()).startsWith(QStringLiteral("Unnamed-")));
}

TEST(MapUtilities, RandomColourDrawsBlueGreenRed)
{
    RandSeed = 12345;
    const int blue = Random(255), green = Random(255), red = Random(255);
    RandSeed = 12345;
    const QRgb colour = MapUtil::GetRandomColor();
    EXPECT_EQ(qBlue(colour), blue);
    EXPECT_EQ(qGreen(colour), green);
    EXPECT_EQ(qRed(colour), red);
    for (int i = 0; i < 500; ++i) {
        const QRgb c = MapUtil::GetRandomColor(i);
        EXPECT_LE(std::max({qRed(c), qGreen(c), qBlue(c)}), 254);
    }
}

TEST(MapUtilities, SortAndPalette)
{
    const std::vector<QVariantList> data = {{5, 1, 4, 2, 3}, {QStringLiteral("e"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("c")}};
    for (int column : {0, 1}) {
        std::unique_ptr<TInteger1DArray> index;
        ASSERT_TRUE(ShellSort(data, column, 0, 4, false, index));
        const int order[] = {1, 3, 4, 2, 0};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(index->GetItem(i), order[i]) << "column " << column << " position " << i;
    }

    QImage picture(3, 2, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(10, 20, 30)});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, uint((x + y) % 3));
    QImage swapped;
    Change256ColorBitmapPalette(picture, swapped, {qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(3, 3, 3)});
    ASSERT_FALSE(swapped.isNull());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(swapped.pixelIndex(x, y), picture.pixelIndex(x, y));
            EXPECT_EQ(swapped.pixel(x, y), qRgb(1 + (x + y) % 3, 1 + (x + y) % 3, 1 + (x + y) % 3));
        }
    QImage none;
    Change256ColorBitmapPalette(QImage(3, 2, QImage::Format_RGB32), none, {qRgb(1, 1, 1)});
    EXPECT_TRUE(none.isNull());
}

// A file of bare line feeds becomes CR LF through a temporary file renamed over it; every line is
// kept, lines already ended CR LF are left, a short first line leaves the file alone, and a rewrite
// that cannot be made leaves the file as it was.
TEST(MapUtilities, ConvertUnixFileRewritesWholeOrNotAtAll)
{
    TestSupport::TempFolder folder;
    const QByteArray longLine(600, 'x');
    const QString file = folder.File(QStringLiteral("points.txt"));
    Write(file, longLine + "\r\nsecond\nthird");
    ConvertUnixFile(file);
    EXPECT_EQ(Read(file), longLine + "\r\nsecond\r\nthird\r\n");
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("points.$$$"))));

    const QString unix = folder.File(QStringLiteral("unix.txt"));
    Write(unix, longLine + "\n" + longLine + "\nlast\n");
    ConvertUnixFile(unix);
    EXPECT_EQ(Read(unix), longLine + "\r\n" + longLine + "\r\nlast\r\n");

    const QString shortFile = folder.File(QStringLiteral("short.txt"));
    // Without a carriage return the whole text is the first line: 500 characters in all stay as they are.
    Write(shortFile, QByteArray(494, 'y') + "\nmore\n");
    ConvertUnixFile(shortFile);
    EXPECT_EQ(Read(shortFile), QByteArray(494, 'y') + "\nmore\n");

    // The temporary name is taken by a folder: the rewrite fails, the file stays whole.
    const QString blocked = folder.File(QStringLiteral("blocked.txt"));
    Write(blocked, longLine + "\nend\n");
    ASSERT_TRUE(QDir(folder.Path()).mkdir(QStringLiteral("blocked.$$$")));
    QStringList messages;
    SetShowMessageHandler([&](const QString& text) { messages << text; });
    EXPECT_THROW(ConvertUnixFile(blocked), EAbort);
    SetShowMessageHandler({});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Unable to convert file ") + blocked + QStringLiteral(" from Unix format"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\r\rError is unable to replace (1)")));
    EXPECT_EQ(Read(blocked), longLine + "\nend\n");
}

using MapUtilsTest = MapFixture;

TEST_F(MapUtilsTest, UniqueNamesAcrossLoadedMaps)
{
    auto manager = NewManager();
    auto* first = new TMap(manager.get());
    auto* second = new TMap(manager.get());
    TMapLayerGroup* group = first->CreateLayerGroup(QStringLiteral("Infrastructure"));
    first->CreateLayer(group, QStringLiteral("roads"));
    EXPECT_EQ(GetUniqueLayerName(QStringLiteral("Roads"), manager.get()), QStringLiteral("Roads (2)"));
    TMapLayerGroup* other = second->CreateLayerGroup(QStringLiteral("Other"));
    second->CreateLayer(other, QStringLiteral("Roads (2)"));
    EXPECT_EQ(GetUniqueLayerName(QStringLiteral("Roads"), manager.get()), QStringLiteral("Roads (3)"));
    EXPECT_EQ(GetUniqueLayerName(QStringLiteral("Fences"), manager.get()), QStringLiteral("Fences"));
    EXPECT_EQ(GetUniqueLayerGroupName(QStringLiteral("other"), manager.get()), QStringLiteral("other (2)"));

    EXPECT_EQ(SafeCreateNewLayerGroup(first, QStringLiteral("INFRASTRUCTURE")), group);
    EXPECT_EQ(SafeCreateNewLayer(group, QStringLiteral("Roads")), group->FindLayer(QStringLiteral("roads")));
    EXPECT_EQ(group->Layers.Count(), 1);
}

TEST_F(MapUtilsTest, FarmLayersAndAerialPhotos)
{
    auto manager = NewManager();
    auto* map = new TMap(manager.get());
    TMapLayer* printAreas = PrepareFarmMapLayers(map);
    ASSERT_TRUE(printAreas);
    EXPECT_EQ(printAreas->Description(), QStringLiteral("Print Areas"));
    TMapLayerGroup* group = map->FindLayerGroup(QStringLiteral("Standard Farm Layers"));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Layers.Count(), 16);
    EXPECT_EQ(group->Layers.GetLayer(0)->Description(), QStringLiteral("Farm"));
    EXPECT_EQ(group->Layers.GetLayer(6)->Description(), QStringLiteral("Roads and Tracks"));
    // On every load: nothing is added twice.
    EXPECT_EQ(PrepareFarmMapLayers(map), printAreas);
    EXPECT_EQ(group->Layers.Count(), 16);

    TMapLayer* photos = MakeAerialPhotoLayer(map);
    EXPECT_EQ(photos->Description(), QStringLiteral("Aerial Photos"));
    EXPECT_EQ(group->Layers.GetLayer(0), photos);
    EXPECT_EQ(MakeAerialPhotoLayer(map), photos);
    EXPECT_EQ(group->Layers.Count(), 17);
}

TEST_F(MapUtilsTest, ThinningObjectsAndLayers)
{
    auto manager = NewManager();
    auto* map = new TMap(manager.get());
    TMapLayer* layer = map->CreateLayer(map->CreateLayerGroup(QStringLiteral("Tracks")), QStringLiteral("Tracks"));

    TMapObject* line = Line(layer, 10);
    std::vector<double> kept;
    for (int i = 0; i < 10; ++i)
        if (i % 2 == 1)
            kept.push_back(line->Point(i)->GetX());
    EXPECT_EQ(SubSampleObject(line, 50), 5);
    ASSERT_EQ(line->PointCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(line->Point(i)->GetX(), kept[size_t(i)]) << "the points 0, 2, 4, 6 and 8 go";

    TMapObject* longer = Line(layer, 10);
    const double second = longer->Point(1)->GetX();
    EXPECT_EQ(SubSampleObject(longer, 90), 1);
    EXPECT_EQ(longer->PointCount(), 9);
    EXPECT_DOUBLE_EQ(longer->Point(0)->GetX(), second);
    EXPECT_EQ(SubSampleObject(longer, 100), 0);

    TMapObject* point = Line(layer, 1, otPoint);
    EXPECT_EQ(SubSampleObject(point, 50), 0);

    // A layer of point objects: half go, the other objects stay.
    TMapLayer* samples = map->CreateLayer(map->CreateLayerGroup(QStringLiteral("Samples")), QStringLiteral("Soil samples"));
    for (int i = 0; i < 10; ++i)
        Line(samples, 1, otPoint);
    TMapObject* boundary = Line(samples, 4, otPolygon);
    EXPECT_EQ(SubSampleLayer(samples, 50), 5);
    EXPECT_EQ(samples->Objects.Count(), 6);
    EXPECT_GE(samples->Objects.IndexOf(boundary), 0);
    EXPECT_EQ(SubSampleLayer(samples, 100), 0);
}
