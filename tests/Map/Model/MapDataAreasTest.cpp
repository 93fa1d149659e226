/*
 * Checks the farm and area lists, image lists, image and legend deletion and screen export of the
 * map library against small databases filled by hand. Group and area rows go into the data
 * database and image rows into the map database, so a statement sent to the wrong alias finds
 * nothing it expects. A test first writes its rows with the helpers, then calls the library
 * through the fixture's manager, and then reads the controls, the rows or the files back. Files
 * are written below a temporary data folder set before a test body runs.
 */
#include "src/Global/MultiOutline.h"
#include "src/Map/Model/MapDataAreas.h"
#include "src/Map/Model/MapImages.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Model/MapFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

class MapDataAreasTest : public MapFixture {
protected:
    // The base fixture comes first because the manager is made by its NewManager. The folder is
    // set before any test asks for a path, so folders made by the manager land among the temporary
    // files.
    void SetUp() override
    {
        MapFixture::SetUp();
        Manager = NewManager();
        Manager->DataFolderPath = TempFile(QStringLiteral("data"));
    }
    // The reverse of SetUp: the manager goes while the databases and files of the base fixture are
    // still there.
    void TearDown() override
    {
        Manager.reset();
        MapFixture::TearDown();
    }
    QString Data() const { return AliasA + QStringLiteral("Data"); }
    // Group is a reserved word in SQL and needs its brackets; the parameter is called Grp for the
    // same reason. The parameters are passed by address and must live until MapExecSQL returns.
    void Group(int id, const QString& name)
    {
        const TParams p = MapParams({{"ID", id}, {"Grp", name}});
        MapExecSQL(QStringLiteral("INSERT INTO DataGroups (GroupID, [Group]) VALUES (:ID, :Grp)"), MapNoClient, Data(), &p);
    }
    // The keys are variants so that a test can store NULL in them. A row holds its farm both by
    // name and by key, and the two need not agree; the repair test relies on that.
    void Area(const QVariant& areaID, const QString& group, const QString& area, const QVariant& groupID)
    {
        const TParams p = MapParams({{"AreaID", areaID}, {"Grp", group}, {"Area", area}, {"GroupID", groupID}});
        MapExecSQL(QStringLiteral("INSERT INTO DataAreas (AreaID, [Group], Area, GroupID) VALUES (:AreaID, :Grp, :Area, :GroupID)"), MapNoClient,
                   Data(), &p);
    }
    int DataScalar(const QString& sql) { return MapSQLScalar(sql, -1, MapNoClient, Data()); }
    // Both farms have an area called North, 21 and 23, so the name alone does not settle which is
    // meant. Creek, 22, exists once. North is entered before Creek, which tells sorted lists from
    // lists in order of entry.
    void FarmA()
    {
        Group(11, QStringLiteral("Farm A"));
        Group(12, QStringLiteral("Hillside"));
        Area(21, QStringLiteral("Farm A"), QStringLiteral("North"), 11);
        Area(22, QStringLiteral("Farm A"), QStringLiteral("Creek"), 11);
        Area(23, QStringLiteral("Hillside"), QStringLiteral("North"), 12);
    }
    std::unique_ptr<TMapManager> Manager;
};

} // namespace

// The order of the two names depends on the call: a pair of keys gives area / group, a pair of
// names group / area, and an area key alone group / area. Code that splits such a text has to know
// which call made it.
TEST_F(MapDataAreasTest, LookUpsAndTexts)
{
    FarmA();
    TMapManager* m = Manager.get();
    EXPECT_EQ(MapGetGroupArea(11, 21, m), QStringLiteral("North / Farm A"));
    EXPECT_EQ(MapGetGroupArea(QStringLiteral("Farm A"), QStringLiteral("North"), m), QStringLiteral("Farm A / North"));
    // If either half of a pair is not found, the answer is the fixed text; the form that takes
    // only an area key gives an empty string instead.
    EXPECT_EQ(MapGetGroupArea(11, 99, m), QStringLiteral("No Group / Area assigned"));
    EXPECT_EQ(MapGetGroupArea(QString(), QStringLiteral("North"), m), QStringLiteral("No Group / Area assigned"));
    EXPECT_EQ(MapGetGroupArea(23, m), QStringLiteral("Hillside / North"));
    EXPECT_EQ(MapGetGroupArea(99, m), QString());
    // Names match whatever their case, and an unknown name gives -1.
    EXPECT_EQ(MapGetGroupID(QStringLiteral("farm a"), m), 11);
    EXPECT_EQ(MapGetGroupID(QStringLiteral("Nowhere"), m), -1);
    EXPECT_EQ(MapGetGroupIDFromArea(QStringLiteral("creek"), m), 11);
    EXPECT_EQ(MapGetAreaID(12, QStringLiteral("NORTH"), m), 23);
    EXPECT_EQ(MapGetAreaID(QStringLiteral("Farm A"), QStringLiteral("north"), m), 21);
    EXPECT_EQ(MapGetAreaID(QStringLiteral("Creek"), m), 11) << "the area name alone answers its group's key";
    EXPECT_EQ(MapGetGroup(12, m), QStringLiteral("Hillside"));
    EXPECT_EQ(MapGetArea(11, 22, m), QStringLiteral("Creek"));
    // The area must belong to the group asked for: 22 exists, but under 11, so asking with 12
    // gives an empty name.
    EXPECT_EQ(MapGetArea(12, 22, m), QString());
    EXPECT_EQ(m->GetGroupAreaYear(11, 22, 2004), QStringLiteral("Creek / Farm A 2004"));

    // "(Unassigned)" is answered without the database: a manager with none answers it too.
    TMapManager none;
    EXPECT_EQ(MapGetGroupID(QStringLiteral("(Unassigned)"), &none), -1);
    // A real name does need the database, which shows that the answer above was given without one.
    EXPECT_ANY_THROW(MapGetGroupID(QStringLiteral("Farm A"), &none));
}

TEST_F(MapDataAreasTest, DropDownsReadBack)
{
    FarmA();
    TMapManager* m = Manager.get();
    TComboBox areas(nullptr, QStringLiteral("cbAreas"), csDropDownList);
    FillMapDataAreaGroups(&areas, true, {}, m);
    // The entry for no assignment plus the three areas.
    ASSERT_EQ(areas.Items().Count(), 4);
    EXPECT_EQ(areas.Items()[0], QStringLiteral("(Not assigned to a Group / Area)"));
    EXPECT_EQ(areas.ItemIndex(), 0);
    // Starting from 0 shows that the call really writes -1 for the entry at the top and does not
    // just leave the variables alone.
    int groupID = 0, areaID = 0;
    GetMapDataAreaGroup(&areas, groupID, areaID, m);
    EXPECT_EQ(groupID, -1);
    EXPECT_EQ(areaID, -1);
    SetMapDataAreaGroupIndex(&areas, 11, 21, m);
    EXPECT_EQ(areas.Items()[areas.ItemIndex()], QStringLiteral("North / Farm A"));
    QString group, area;
    // The form for names gets no manager: it works from the box alone. The form for keys is given
    // one.
    GetMapDataAreaGroup(&areas, group, area);
    EXPECT_EQ(group, QStringLiteral("Farm A"));
    EXPECT_EQ(area, QStringLiteral("North"));
    GetMapDataAreaGroup(&areas, groupID, areaID, m);
    EXPECT_EQ(groupID, 11);
    EXPECT_EQ(areaID, 21);
    // Filled again, the choice stays.
    FillMapDataAreaGroups(&areas, true, {}, m);
    EXPECT_EQ(areas.Items()[areas.ItemIndex()], QStringLiteral("North / Farm A"));

    TComboBox groups(nullptr, QStringLiteral("cbGroups"), csDropDownList);
    FillMapDataGroups(&groups, true, m);
    ASSERT_EQ(groups.Items().Count(), 3);
    EXPECT_EQ(groups.Items()[0], QStringLiteral("(Not assigned to a Group)"));
    // An entry carries its group's key as an integer in its object slot. The entry at the top
    // carries MapNotAssignedItem there, so that it can be told from a group.
    EXPECT_EQ(ObjToInt(groups.Items().Objects(0)), MapNotAssignedItem);
    EXPECT_EQ(ObjToInt(groups.Items().Objects(groups.Items().IndexOf(QStringLiteral("Hillside")))), 12);

    TMenuItem menu(nullptr, QStringLiteral("miAreas"));
    int clicked = 0;
    // With false there is no entry for no assignment, so the two top items are the farms, with
    // their areas below them. The handler gets the clicked item as sender and finds the area's key
    // in its Tag.
    FillMapDataAreaGroups(&menu, false, [&](TObject* sender) { clicked = static_cast<TMenuItem*>(sender)->Tag(); }, m);
    ASSERT_EQ(menu.Count(), 2);
    EXPECT_EQ(menu.Items(0)->Caption(), QStringLiteral("Farm A"));
    EXPECT_EQ(menu.Items(0)->Tag(), 11);
    ASSERT_EQ(menu.Items(0)->Count(), 2);
    // Areas are in order of name: Creek is item 0 and North item 1, although North was entered
    // first. The click therefore gives 21.
    menu.Items(0)->Items(1)->Click();
    EXPECT_EQ(clicked, 21);
    // A menu has no current entry to set, so it is refused with an exception and not passed over
    // in silence.
    EXPECT_THROW(SetMapDataAreaGroupIndex(&menu, 11, 21, m), Exception);
}

TEST_F(MapDataAreasTest, PairListDuplicates)
{
    FarmA();
    TMapGroupAreas list(Manager.get());
    TMapGroupArea* first = list.AddGroupArea(QStringLiteral("Farm A"), QStringLiteral("North"));
    // Unless told otherwise the list hands back the entry it has, comparing without regard to
    // case. A caller may thus receive a pointer that others already use.
    EXPECT_EQ(list.AddGroupArea(QStringLiteral("FARM A"), QStringLiteral("north")), first);
    EXPECT_EQ(list.Count(), 1);
    // The setting affects later additions: dupAccept makes a second entry for the same pair, and
    // dupError below throws.
    list.Duplicates = dupAccept;
    EXPECT_NE(list.AddGroupArea(QStringLiteral("Farm A"), QStringLiteral("North")), first);
    EXPECT_EQ(list.Count(), 2);
    list.Duplicates = dupError;
    EXPECT_THROW(list.AddGroupArea(QStringLiteral("farm a"), QStringLiteral("NORTH")), Exception);
    // The entry was added by its names; the getters supply the keys that belong to them.
    EXPECT_EQ(first->GetAreaID(), 21);
    EXPECT_EQ(first->GetGroupID(), 11);
    // Fill replaces what was there: the two equal entries become the three stored pairs, where
    // adding to them would give five. The pointer first is not used after this.
    list.Fill();
    EXPECT_EQ(list.Count(), 3);
    // The order is Farm A / Creek, Farm A / North, Hillside / North, so the last one has index 2.
    EXPECT_EQ(list.IndexOf(QStringLiteral("hillside"), QStringLiteral("north")), 2) << "by group, then area";
    EXPECT_EQ(TMapGroupArea::CreateFromAreaID(22, Manager.get())->Area, QStringLiteral("Creek"));
    // An unknown key still gives an object, with AreaID 0; callers must test the key and not the
    // pointer.
    EXPECT_EQ(TMapGroupArea::CreateFromAreaID(99, Manager.get())->AreaID, 0);
}

// The repair reads a stored farm name bound, so a name holding both kinds of quote finds its group;
// it is one transaction, so a failure at its second row leaves every row as it was.
TEST_F(MapDataAreasTest, CorrectionFindsQuotedGroupsAndIsOneJob)
{
    const QString quoted = QStringLiteral("O'Brien's \"Top\" Block");
    Group(31, quoted);
    Group(32, QStringLiteral("Plain"));
    // The three areas start without a group key, the state the repair looks for: one under the
    // quoted name, one under a plain name and one whose farm has no row.
    Area(41, quoted, QStringLiteral("House"), QVariant());
    Area(42, QStringLiteral("Plain"), QStringLiteral("Dam"), QVariant());
    Area(43, QStringLiteral("Gone"), QStringLiteral("Lost"), QVariant());
    {
        // The fault lasts as long as this block, so the second repair below runs without it.
        TestSupport::TInjectedFault fault(Data(), {QStringLiteral("DataAreas"), TestSupport::TWriteKind::Update, 2, 1, QString(), QStringLiteral("disk full")});
        EXPECT_ANY_THROW(CorrectDataAreasAndGroups(Manager.get()));
    }
    // All three are still NULL. Had the first row's update been kept when the second failed, the
    // count would be 2.
    EXPECT_EQ(DataScalar(QStringLiteral("SELECT Count(*) FROM DataAreas WHERE GroupID IS NULL")), 3);
    CorrectDataAreasAndGroups(Manager.get());
    EXPECT_EQ(DataScalar(QStringLiteral("SELECT GroupID FROM DataAreas WHERE AreaID=41")), 31);
    EXPECT_EQ(DataScalar(QStringLiteral("SELECT GroupID FROM DataAreas WHERE AreaID=42")), 32);
    // A farm name without a group gets 0, so after the repair no row is left NULL.
    EXPECT_EQ(DataScalar(QStringLiteral("SELECT GroupID FROM DataAreas WHERE AreaID=43")), 0);
}

TEST_F(MapDataAreasTest, PrecisionFoldersStayUnderTheDataFolder)
{
    const QString root = Manager->DataFolder();
    // An empty season becomes a folder name of its own, and asking for the path also creates the
    // folders, as the isDir check shows.
    const QString path = Manager->GetPrecisionPath(QStringLiteral("Farm A"), QStringLiteral("North"), QString());
    EXPECT_EQ(path, root + QStringLiteral("/Precision Data/(No Season)/Farm A/North"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    const QString season = Manager->GetPrecisionPath(QStringLiteral(".."), QStringLiteral("../../x"), QStringLiteral("2004/05"));
    // Both sides are made canonical, which resolves dots and links, so the comparison is between
    // real places on disk. Qt gives an empty string for a path that does not exist, so this also
    // requires that the folder was made. The slash at the end keeps out a neighbouring folder
    // whose name merely begins the same way.
    EXPECT_TRUE(QFileInfo(season).canonicalFilePath().startsWith(QFileInfo(root).canonicalFilePath() + QStringLiteral("/Precision Data/")))
        << season.toStdString();
    EXPECT_EQ(Manager->GetPrecisionArchivePath(QStringLiteral("2004")), root + QStringLiteral("/Precision Data/2004/Archive"));
    // Keys start at 1 for a new manager and go up by one; the legend test below counts on getting
    // 1 and 2.
    EXPECT_EQ(Manager->NextLegendID(), 1);
    EXPECT_EQ(Manager->NextLegendID(), 2);
    EXPECT_EQ(Manager->FindLegendID(-1), nullptr);
}

namespace {

// The generated flag is bound once and written to both ImageInMemo and Generated, so the two agree
// in these rows. Group and area are variants so that an image can have neither.
void Image(const QString& alias, int id, const QString& description, const QString& path, bool generated, const QVariant& group,
           const QVariant& area, const QString& year = QStringLiteral("2004"))
{
    const TParams p = MapParams({{"ID", id}, {"D", description}, {"P", path}, {"G", generated}, {"Grp", group}, {"A", area}, {"Y", year}});
    MapExecSQL(QStringLiteral("INSERT INTO Images (ImageID, Description, ImagePath, ImageInMemo, Generated, GroupID, AreaID, [Year], "
                              "CoordSystem) VALUES (:ID, :D, :P, :G, :G, :Grp, :A, :Y, 'WGS84')"),
               MapNoClient, alias, &p);
}

// Keeps the order of the box, so comparing the result checks the sorting as well as the choice of
// images.
QStringList CheckTexts(TCheckListBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.Items().Count(); ++i)
        texts << box.Items()[i];
    return texts;
}

} // namespace

TEST_F(MapDataAreasTest, ImageListsBySelection)
{
    FarmA();
    Image(AliasA, 1, QStringLiteral("Alpha"), QStringLiteral("/x/alpha.bmp"), false, 11, 21);
    Image(AliasA, 2, QStringLiteral("Zulu"), QStringLiteral("/x/zulu.bmp"), false, 11, 7);
    Image(AliasA, 3, QStringLiteral("Mike"), QStringLiteral("/x/mike.bmp"), false, 12, 7);
    Image(AliasA, 4, QStringLiteral("Yield"), QStringLiteral("/x/yield.bmp"), true, 11, 7, QStringLiteral("2004"));
    Image(AliasA, 5, QStringLiteral("Yield 05"), QStringLiteral("/x/yield05.bmp"), true, 11, 7, QStringLiteral("2005"));
    Image(AliasA, 6, QStringLiteral("Loose"), QStringLiteral("/x/loose.bmp"), false, QVariant(), QVariant());
    TCheckListBox box(nullptr, QStringLiteral("clImages"));
    // Group -1 means any group. Area 7 has no row in DataAreas, hence the words after the file
    // names. Rows 4 and 5 have area 7 too but are generated, and false leaves them out. Zulu comes
    // before Mike because the order is Z to A.
    FillImages(&box, 0, false, -1, 7, -1, Manager.get());
    EXPECT_EQ(CheckTexts(box), (QStringList{QStringLiteral("zulu.bmp   (No Group / Area assigned)"), QStringLiteral("mike.bmp   (No Group / Area assigned)")}));
    // Group -2 asks for images without a group, which is a different question from -1: it leaves
    // just image 6.
    FillImages(&box, 0, false, -2, -1, -1, Manager.get());
    EXPECT_EQ(CheckTexts(box), QStringList{QStringLiteral("loose.bmp")});
    // Here the filters work together: images 4 and 5 are both generated in group 11 and area 7,
    // and the year 2004 drops image 5.
    FillImages(&box, 0, true, 11, 7, 2004, Manager.get());
    EXPECT_EQ(CheckTexts(box), QStringList{QStringLiteral("yield.bmp")});
    FillImages(&box, 0, false, 11, 21, -1, Manager.get());
    EXPECT_EQ(CheckTexts(box), QStringList{QStringLiteral("alpha.bmp")});
    // An outline gets both lists under "Images", Z to A.
    TMultiOutline outline(nullptr, QStringLiteral("olImages"));
    // With an outline the generated flag does not choose between the lists: false is passed, yet
    // both are filled, each with two images of group 11.
    FillImages(&outline, 0, false, 11, -1, -1, Manager.get());
    ASSERT_EQ(outline.Items(1)->Text(), QStringLiteral("Images"));
    ASSERT_EQ(outline.Items(1)->ChildCount(), 2);
    TOutlineNode* general = outline.Items(1)->Child(0);
    TOutlineNode* precise = outline.Items(1)->Child(1);
    EXPECT_EQ(general->Text(), QStringLiteral("General Images"));
    ASSERT_EQ(general->ChildCount(), 2);
    EXPECT_EQ(general->Child(0)->Text(), QStringLiteral("Zulu"));
    // A node carries its image's key in Data; the second node in Z to A order is Alpha, image 1.
    EXPECT_EQ(ObjToInt(general->Child(1)->Data), 1);
    EXPECT_EQ(precise->ChildCount(), 2);
    TParams params;
    // The group of -1 adds no condition, and the other values go into params, not into the text. A
    // client sees the rows without a client number as well as its own.
    EXPECT_EQ(FillImagesSQL(true, -1, 7, 2004, 3, params),
              QStringLiteral("SELECT * FROM Images WHERE (AreaID=:AreaID) AND Generated<>0 AND [Year]=:Year AND ((ClientID Is Null) OR "
                             "(ClientID=:ClientID)) ORDER BY Description DESC"));
    EXPECT_EQ(params.ParamByName(QStringLiteral("Year"))->AsString(), QStringLiteral("2004"));
}

// An image's rows and the objects showing it go; its picture only when it is one of the library's own.
TEST_F(MapDataAreasTest, DeletingAnImageRemovesOnlyTheLibrarysFiles)
{
    const QString inside = Manager->ImageFolder() + QStringLiteral("/photo.jpg");
    const QString outside = TempFile(QStringLiteral("elsewhere.jpg"));
    // The files must really exist, or the checks that a picture is gone would pass without
    // anything having been deleted.
    for (const QString& f : {inside, outside}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture");
    }
    Image(AliasA, 7, QStringLiteral("Aerial"), inside, false, QVariant(), QVariant());
    Image(AliasA, 8, QStringLiteral("Borrowed"), outside, false, QVariant(), QVariant());
    // Images 7 and 9 name the same file, so deleting 9 with false can be seen to leave it for 7.
    Image(AliasA, 9, QStringLiteral("Kept"), inside, false, QVariant(), QVariant());
    auto* map = new TMap(Manager.get());
    TMapLayer* layer = map->CreateLayer(map->CreateLayerGroup(QStringLiteral("Photos")), QStringLiteral("Aerial Photos"));
    // Two objects show image 7, so that deleting it has to go on after the first one found; of the
    // three objects in the layer, one must remain.
    for (int i = 0; i < 2; ++i) {
        auto* object = new TMapObject(layer, otImage);
        object->ExtraID = 7;
    }
    auto* other = new TMapObject(layer, otImage);
    other->ExtraID = 8;
    EXPECT_EQ(Manager->FindObjectWithImageID(7), layer->Objects.GetObject(1));

    // The flag speaks for the picture file alone: with false the image's row goes as well, as the
    // count of 0 rows at the end confirms.
    Manager->DeleteImageID(9, false);
    EXPECT_TRUE(QFile::exists(inside));
    Manager->DeleteImageID(7, true);
    EXPECT_FALSE(QFile::exists(inside));
    EXPECT_EQ(layer->Objects.Count(), 1);
    EXPECT_EQ(Manager->FindObjectWithImageID(7), nullptr);
    Manager->DeleteImageID(8, true);
    EXPECT_TRUE(QFile::exists(outside)) << "a file outside the library's folders is never removed";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 0);
    EXPECT_EQ(layer->Objects.Count(), 0);

    EXPECT_EQ(Manager->LoadImageID(77), nullptr);
}

// The screen export after its dialog: each export a key of its own, the extents as numbers whatever
// the user's format, and one file under the name the row, the message and the georeference file give.
TEST_F(MapDataAreasTest, ScreenExportRowsAndFiles)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // These fractions are exact in binary, so the values read back can be compared without a
    // tolerance and print as short decimals.
    const TMapRect extents = MapRect(147.125, -33.25, 147.5, -33.5);
    const QString folder = TempFile(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // German writes 147,125 with a comma, which would spoil a statement or the georeference file
    // if numbers were formatted for the user. The former locale is put back before the first check
    // on the results, so a failed ASSERT there cannot leave later tests in German.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TExportBitmapAnswers jpeg{true, false, QStringLiteral("Farm view"), folder + QStringLiteral("/view.jpg")};
    const QString first = SaveScreenExport(Manager.get(), picture, jpeg, extents);
    // Asks for a .png name but gets farm.bmp. The name returned is the one to use afterwards,
    // since the row, the message and the file beside it follow it and not the answer given.
    TExportBitmapAnswers png{true, false, QString(), folder + QStringLiteral("/farm.png")};
    const QString second = SaveScreenExport(Manager.get(), picture, png, extents);
    QLocale::setDefault(before);

    EXPECT_EQ(first, folder + QStringLiteral("/view.jpg"));
    EXPECT_EQ(second, folder + QStringLiteral("/farm.bmp"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(DISTINCT ImageID) FROM Images")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images WHERE ImageID=0")), 0);
    // Sorted by key, so the first export is expected to have the lower one. The query is released
    // by MapClearSQL and must not be read after that.
    TkxQuery* rows = MapFetchSQL(QStringLiteral("SELECT * FROM Images ORDER BY ImageID"), MapNoClient, AliasA);
    ASSERT_FALSE(rows->Eof());
    EXPECT_EQ(rows->FieldByName("ImagePath")->AsString(), first);
    EXPECT_DOUBLE_EQ(rows->FieldByName("West")->AsFloat(), 147.125);
    EXPECT_DOUBLE_EQ(rows->FieldByName("North")->AsFloat(), -33.25);
    EXPECT_DOUBLE_EQ(rows->FieldByName("South")->AsFloat(), -33.5);
    rows->Next();
    EXPECT_EQ(rows->FieldByName("ImagePath")->AsString(), second);
    MapClearSQL();
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    // The complete list of files: a picture and a .zcm file for each export, with nothing left
    // under the name farm.png.
    EXPECT_EQ(files, (QStringList{QStringLiteral("farm.bmp"), QStringLiteral("farm.zcm"), QStringLiteral("view.jpg"), QStringLiteral("view.zcm")}));
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[1].endsWith(QStringLiteral("\n") + second));
    EXPECT_TRUE(QImage(second).size() == picture.size());
    QFile zcm(folder + QStringLiteral("/farm.zcm"));
    // Opened without the Text flag, so that the line ends reach the comparison as the \r\n they
    // are in the file.
    ASSERT_TRUE(zcm.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(zcm.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("$zoCarter\r\n\r\nGlobal\r\n{\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  West=147.125\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  Width=40\r\n  Height=30\r\n")));
}

namespace {

// Reports its own deletion through the flag, which must therefore live longer than the legend.
struct TLegend : TMapLegendEntry {
    explicit TLegend(int id, bool* freed) : Freed(freed) { LegendID = id; }
    ~TLegend() override { *Freed = true; }
    bool* Freed;
};

struct TImageEntry : TMapImageEntry {
    explicit TImageEntry(int id) : ID(id) {}
    int GetImageID() override { return ID; }
    int ID;
};

} // namespace

// A legend deleted takes its legend objects with it; other legends and images stay found.
TEST_F(MapDataAreasTest, LegendsAndLoadedImages)
{
    bool firstFreed = false, secondFreed = false;
    // A new manager gives out 1 and 2 here, the numbers used for the objects below: two of them
    // show legend 1 and one shows legend 2.
    Manager->Legends.Add(new TLegend(Manager->NextLegendID(), &firstFreed));
    Manager->Legends.Add(new TLegend(Manager->NextLegendID(), &secondFreed));
    auto* map = new TMap(Manager.get());
    TMapLayer* layer = map->CreateLayer(map->CreateLayerGroup(QStringLiteral("Print")), QStringLiteral("Legends"));
    for (int id : {1, 1, 2})
        (new TMapObject(layer, otLegend))->ExtraID = id;
    ASSERT_TRUE(Manager->FindLegendID(1));
    Manager->DeleteLegendID(1);
    EXPECT_TRUE(firstFreed);
    EXPECT_FALSE(secondFreed);
    EXPECT_EQ(Manager->FindLegendID(1), nullptr);
    EXPECT_EQ(Manager->FindLegendID(2)->LegendID, 2);
    EXPECT_EQ(layer->Objects.Count(), 1);
    // A key that belongs to no legend changes nothing.
    Manager->DeleteLegendID(-1);
    EXPECT_EQ(layer->Objects.Count(), 1);

    // These entries live on the stack and the list holds their addresses, so it has to be cleared
    // before they go out of scope; the manager lives on until TearDown.
    TImageEntry a(5), b(6);
    Manager->Images.Add(&a);
    Manager->Images.Add(&b);
    EXPECT_EQ(Manager->FindImageID(6), &b);
    EXPECT_EQ(Manager->FindImageID(7), nullptr);
    Manager->Images.Clear();
    // Deleted here because its destructor writes to secondFreed, which is gone once the test body
    // ends. Clearing the list then leaves the manager no pointer to it.
    delete Manager->FindLegendID(2);
    Manager->Legends.Clear();
}
