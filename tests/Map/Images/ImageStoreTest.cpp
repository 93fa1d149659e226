/*
 * Drives stored map images end to end: rows in the Images table, picture files on disk, and the
 * dialogs that list, export and relocate them. The fixture gives a test a fresh manager, and test
 * bodies pass it as a raw pointer to the images they build. Dialogs are modal, so a test first
 * queues its answers in a TModalScript, then makes the call that opens the dialog, and calls
 * Verify once the queued answers should be used up. Results are then checked from outside the
 * object that produced them: by SQL, by a second TMapImage built from the same row or file, by the
 * names in a folder, or by the texts collected in Messages.
 */
#include "src/Map/Images/MapImage.h"
#include "src/Map/Images/MapImageDialogs.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "tests/Map/Dialogs/DialogDriving.h"
#include "tests/Map/Images/ImageFiles.h"
#include "tests/Map/Model/MapFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Holds the manager that the test bodies hand to their images. Images are locals of a test body,
// so they are destroyed before TearDown resets the manager they point to.
class ImageStoreTest : public MapFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the manager created here lives
        // wholly inside the base fixture's lifetime.
        MapFixture::SetUp();
        UseTestSettings();
        Manager = NewManager();
        // The library's own manager serves the export and list dialogs.
        MapManager->SetDatabaseName(AliasA);
    }
    void TearDown() override
    {
        // MapManager outlives a single test, so the database name set in SetUp is taken off again
        // here.
        MapManager->SetDatabaseName(QString());
        Manager.reset();
        MapFixture::TearDown();
    }
    // Writes a 40 x 20 bitmap, red on the left and blue on the right, and returns its path. The
    // path comes back even if saving failed, because EXPECT records the failure without stopping.
    QString Picture(const QString& name)
    {
        const QString file = TempFile(name);
        EXPECT_TRUE(TwoColourPicture(40, 20).save(file, "BMP"));
        return file;
    }
    QString Text(const QString& sql) const { return ScalarText(sql, AliasA); }
    std::unique_ptr<TMapManager> Manager;
};

} // namespace

// An image stored and read back: every column of its row, the owner only when there is one, the
// description asked for when it has none, nothing written outside database mode.
TEST_F(ImageStoreTest, RowRoundTrip)
{
    const QString file = Picture(QStringLiteral("photo.bmp"));
    // Whatever the script reports through this callback becomes a test failure carrying the
    // script's own text.
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // Declared outside the block so that the key survives the image: the first object is gone
    // before the row is read back, and nothing can be carried over in memory.
    int id = 0;
    {
        TMapImage image(Manager.get());
        image.ReadBitmapFromFile(file);
        image.ImagePath = file;
        // The arguments run west, north, east, south. The checks further down rely on this: West
        // is the first number and South, -35.375, the last.
        image.BoundRect = MapRect(147.25, -35.125, 147.5, -35.375);
        image.Transparent = true;
        // White reads the same whether red or blue is the low byte, so this value tests storage
        // without depending on the byte order of colours.
        image.TransparentColour = 0xFFFFFF;
        image.Year = QStringLiteral("2025");
        image.LegendTitle = QStringLiteral("Yield");
        image.LegendSettings = QStringLiteral("$zoCarterLegend\r\ntitle=Yield");
        image.LegendPalette = QStringLiteral("$zoCarterPalette\r\nrgb=1,2,3");
        // Description has been left empty, so SaveImageInfo asks for one while it runs, and the
        // answer has to be queued before the call. The double quotes in the answer check that such
        // characters survive the trip into the row and back.
        script.ExpectInput(QStringLiteral("Enter a description of this image:")).Answer(QStringLiteral("Front \"paddock\" photo"));
        image.SaveImageInfo();
        id = image.GetImageID();
        EXPECT_GT(id, 0);
        EXPECT_NE(image.CreatedOn, 0);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 1);
    // Which branch runs depends on the manager's settings: a positive client ID must be in the
    // row, while zero or less must be stored as NULL and not as a number.
    const int client = Manager->GetClientID();
    if (client > 0)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT ClientID FROM Images")), client);
    else
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images WHERE ClientID IS NULL")), 1) << "no owner is NULL";

    // The constructor that takes an ID reads both the row and the picture file it names, so Loaded
    // is already set when it returns.
    TMapImage back(id, Manager.get());
    EXPECT_TRUE(back.Loaded);
    EXPECT_EQ(back.Description, QStringLiteral("Front \"paddock\" photo"));
    EXPECT_EQ(back.ImagePath, file);
    EXPECT_DOUBLE_EQ(back.BoundRect.West, 147.25);
    EXPECT_DOUBLE_EQ(back.BoundRect.South, -35.375);
    EXPECT_TRUE(back.Transparent);
    EXPECT_EQ(back.TransparentColour, 0xFFFFFFu);
    EXPECT_EQ(back.Year, QStringLiteral("2025"));
    EXPECT_EQ(back.LegendSettings, QStringLiteral("$zoCarterLegend\r\ntitle=Yield"));
    EXPECT_EQ(back.LegendPalette, QStringLiteral("$zoCarterPalette\r\nrgb=1,2,3"));
    EXPECT_EQ(back.GetWidth(), 40);
    // Column 35 lies in the right half of the 40-pixel width, which is blue. The mask drops the
    // alpha byte; QRgb keeps blue in the low byte.
    EXPECT_EQ(back.Bitmap.pixel(35, 5) & 0xFFFFFF, 0x0000FFu);

    // A file known by its path is loaded through its row, not decoded afresh.
    TMapImage known(Manager.get());
    // The path equals the ImagePath stored above. The ID and description can come only from the
    // row, since a bitmap file holds neither.
    known.LoadFromFile(file);
    EXPECT_EQ(known.ImageID, id);
    EXPECT_EQ(known.Description, back.Description);
    EXPECT_TRUE(known.IsFileNameKnown(file));

    // Saving again updates the same row.
    back.Description = QStringLiteral("Renamed");
    // This object already carries the ID of its row, so saving must update. A new insert would
    // raise the count to 2.
    back.SaveImageInfo();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 1);
    EXPECT_EQ(Text(QStringLiteral("SELECT Description FROM Images")), QStringLiteral("Renamed"));

    // The flag sits on the shared manager and would affect later saves through it, so it is off
    // just for this one save.
    Manager->UseDatabase = false;
    TMapImage offline(Manager.get());
    offline.Description = QStringLiteral("Offline");
    offline.SaveImageInfo();
    Manager->UseDatabase = true;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 1) << "outside database mode nothing is written";
    script.Verify();
}

// A picture that went missing: the file finder asked; a path that does not exist keeps it open, a
// new path is stored in the row, Delete removes the row, Cancel leaves it.
TEST_F(ImageStoreTest, MissingPictureIsRelocated)
{
    const QString file = Picture(QStringLiteral("moved.bmp"));
    int id = 0;
    {
        TMapImage image(Manager.get());
        image.ReadBitmapFromFile(file);
        // The picture is read from moved.bmp, but the row is given a path at which no file was
        // written. Saving accepts this, which yields a row whose picture is missing.
        image.ImagePath = TempFile(QStringLiteral("gone.bmp"));
        image.Description = QStringLiteral("Moved photo");
        image.SaveImageInfo();
        id = image.GetImageID();
    }
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // The finder opens from inside the TMapImage constructor, so its answer must be queued before
    // the object is built.
    script.ExpectForm(QStringLiteral("RelocateFileForm")).Click(QStringLiteral("btCancel"));
    TMapImage cancelled(id, Manager.get());
    EXPECT_FALSE(cancelled.Loaded);

    // The lambda acts on the open form, and the final Click comes after it. The first OK, with the
    // bad path, is refused inside the lambda; the second, with the path of moved.bmp, closes the
    // form. That this finder opens at all shows that the cancelled one left the row in place.
    script.ExpectForm(QStringLiteral("RelocateFileForm"))
        .Do([&](TForm& f) {
            Type(f, "edFile", TempFile(QStringLiteral("nowhere.bmp")));
            Press(f, "btOK");
            EXPECT_TRUE(f.isVisible()) << "a path that does not exist keeps the finder open";
            Type(f, "edFile", file);
        })
        .Click(QStringLiteral("btOK"));
    TMapImage relocated(id, Manager.get());
    EXPECT_TRUE(relocated.Loaded);
    EXPECT_EQ(relocated.GetWidth(), 40);
    // The chosen path must be in the database and not just in the object, or the next load would
    // ask again.
    EXPECT_EQ(Text(QStringLiteral("SELECT ImagePath FROM Images")), file);
    EXPECT_TRUE(Messages.contains(QStringLiteral("The chosen file cannot be found!?")));

    // Relocating repaired the row, so its path is broken once more for the Delete case. The UPDATE
    // has no WHERE clause and relies on the table holding this single row.
    MapExecSQL(QStringLiteral("UPDATE Images SET ImagePath='") + TempFile(QStringLiteral("gone again.bmp")) + QStringLiteral("'"), MapNoClient, AliasA);
    script.ExpectForm(QStringLiteral("RelocateFileForm")).Click(QStringLiteral("btDelete"));
    TMapImage deleted(id, Manager.get());
    EXPECT_FALSE(deleted.Loaded);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 0);
    script.Verify();
}

// An image written out with its description and bounds files beside it, which read back to the same
// place; bounds that are no rectangle are refused with nothing written.
TEST_F(ImageStoreTest, ExportWritesPictureAndSideCars)
{
    TMapImage image(Manager.get());
    // The bitmap is set in memory and the image has no row: ExportToFile works from the object
    // alone.
    image.Bitmap = TwoColourPicture(40, 20);
    image.Description = QStringLiteral("Export");
    image.BoundRect = MapRect(147.001, -35.201, 147.004, -35.203);
    const QString folder = TempFile(QStringLiteral("out"));
    // Everything below writes into this folder, so the test stops here if it cannot be made.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(image.ExportToFile(folder + QStringLiteral("/photo.jpg")));
    for (const char* name : {"/photo.jpg", "/photo.zcm", "/photo.zcb"})
        EXPECT_TRUE(QFile::exists(folder + QString::fromLatin1(name))) << name;
    TMapImage back(Manager.get());
    // The picture and its bounds are read by separate calls. ReadCoordinateFile is given the
    // picture's path and finds the side file from it. JPEG is lossy, so the size is compared and
    // not the pixels.
    back.ReadBitmapFromFile(folder + QStringLiteral("/photo.jpg"));
    ASSERT_TRUE(back.ReadCoordinateFile(folder + QStringLiteral("/photo.jpg")));
    EXPECT_DOUBLE_EQ(back.BoundRect.West, 147.001);
    EXPECT_DOUBLE_EQ(back.BoundRect.North, -35.201);
    EXPECT_EQ(back.GetWidth(), 40);

    // West and east are swapped: 147.001 is less than 147.004. The refusal has to come before the
    // picture is written, or bad.bmp would be left behind.
    image.BoundRect = MapRect(147.004, -35.201, 147.001, -35.203);
    EXPECT_FALSE(image.ExportToFile(folder + QStringLiteral("/bad.bmp")));
    EXPECT_TRUE(Messages.contains(QStringLiteral("East less than West!"))) << Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/bad.bmp")));
}

// The "Export to Bitmap" dialog driven by keys: OK only with both texts, a path without extension
// given ".bmp", a description or path already stored refused with the dialog kept open.
TEST_F(ImageStoreTest, ExportDialogByKeys)
{
    // The one row supplies both duplicates the dialog has to detect, a description and a path. The
    // file it names is not needed, as the dialog is tested against the table.
    MapExecSQL(QStringLiteral("INSERT INTO Images (ImageID, Description, ImagePath) VALUES (5, 'Taken', '/tmp/taken.bmp')"), MapNoClient, AliasA);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const QString target = TempFile(QStringLiteral("view"));
    script.ExpectForm(QStringLiteral("frmExportBMP"))
        .Do([&](TForm& f) {
            auto* ok = f.findChild<TButton*>(QStringLiteral("btOK"));
            EXPECT_FALSE(ok->isEnabled());
            Type(f, "edDescription", QStringLiteral("Taken"));
            EXPECT_FALSE(ok->isEnabled()) << "no path yet";
            Type(f, "edFilePath", target);
            EXPECT_TRUE(ok->isEnabled());
            // The first refusal: "Taken" is in use while the path is new, which gives the message
            // about the description alone.
            Press(f, "btOK");
            EXPECT_TRUE(f.isVisible());
            // The second refusal: "/tmp/taken" matches the stored "/tmp/taken.bmp" only once the
            // extension has been added, so the extension must be completed before the duplicate
            // check. The description is still "Taken", hence the message that names both.
            Type(f, "edFilePath", QStringLiteral("/tmp/taken"));
            Press(f, "btOK");
            EXPECT_TRUE(f.isVisible());
            // The blanks around the text must be trimmed, as the description is expected back as
            // "Farm view".
            Type(f, "edDescription", QStringLiteral("  Farm view  "));
            Type(f, "edFilePath", target);
        })
        .Click(QStringLiteral("btOK"));
    // The flags start as the opposite of what is expected back, so the test fails if the dialog
    // leaves either of them unset.
    bool zcm = false, vrt = true;
    QString path, description;
    ASSERT_TRUE(ShowFormExportBMP(zcm, vrt, path, description));
    EXPECT_TRUE(zcm);
    EXPECT_FALSE(vrt);
    EXPECT_EQ(path, target + QStringLiteral(".bmp"));
    EXPECT_EQ(description, QStringLiteral("Farm view"));
    // The two messages are read by index below, so the test stops here if there are fewer. Their
    // texts are compared character for character, carriage returns included.
    ASSERT_GE(Messages.size(), 2);
    EXPECT_EQ(Messages[0], QStringLiteral("An Image with the description \ryou sepecified already exists.\r\rRe-enter the description \rand try again."));
    EXPECT_EQ(Messages[1], QStringLiteral("An Image with the description and filepath \ryou sepecified already exists.\r\rRe-enter the description and filepath \rand try again."));

    script.ExpectForm(QStringLiteral("frmExportBMP")).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(ShowFormExportBMP(zcm, vrt, path, description));
    script.Verify();
}

// The image list: all images that are not generated, or the generated ones of a year; the chosen
// entries come back with their keys.
TEST_F(ImageStoreTest, ImageListPicksByYear)
{
    // The three rows separate the two filters. "Photo" shares the year 2024 with a generated
    // image, so it would show up if the year alone decided; "Yield 2025" would show up if the
    // Generated flag alone did.
    MapExecSQL(QStringLiteral("INSERT INTO Images (ImageID, Description, Generated, [Year]) VALUES (11, 'Photo', 0, '2024')"), MapNoClient, AliasA);
    MapExecSQL(QStringLiteral("INSERT INTO Images (ImageID, Description, Generated, [Year]) VALUES (12, 'Yield 2024', 1, '2024')"), MapNoClient, AliasA);
    MapExecSQL(QStringLiteral("INSERT INTO Images (ImageID, Description, Generated, [Year]) VALUES (13, 'Yield 2025', 1, '2025')"), MapNoClient, AliasA);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // Filled while the form is open and compared after it has closed, when its controls can no
    // longer be read.
    QStringList shown;
    script.ExpectForm(QStringLiteral("MapImageListForm"))
        .Do([&](TForm& f) {
            auto* list = f.findChild<TListBox*>(QStringLiteral("lbImages"));
            // Before a choice is made the list holds just the image that is not generated, so the
            // count is 1. After rbPrecision and the year 2024, row 0 must be "Yield 2024".
            shown << QString::number(list->Count());
            Press(f, "rbPrecision");
            Type(f, "edYear", QStringLiteral("2024"));
            shown << list->Items().Strings(0);
            // Qt item views take mouse input on their viewport, so the click goes there, at the
            // centre of the row's rectangle in viewport coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        })
        .Click(QStringLiteral("btOK"));
    TStringList chosen;
    ASSERT_TRUE(ShowMapImageListDlg(imAll, false, chosen));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1"), QStringLiteral("Yield 2024")}));
    ASSERT_EQ(chosen.Count(), 1);
    EXPECT_EQ(chosen.Strings(0), QStringLiteral("Yield 2024"));
    // The image's key travels as an integer in the object slot beside its caption: 12 is the
    // ImageID inserted above.
    EXPECT_EQ(ObjToInt(chosen.Objects(0)), 12);
    script.Verify();
}

// "Export Image": a stored image clicked in the list is previewed and written out with its
// description and bounds files; a name without extension becomes a bitmap.
TEST_F(ImageStoreTest, ExportImageDialogWritesTheChosenImage)
{
    const QString file = Picture(QStringLiteral("stored.bmp"));
    {
        TMapImage image(Manager.get());
        image.ReadBitmapFromFile(file);
        image.ImagePath = file;
        // With a description set there is nothing for SaveImageInfo to ask, so no input needs to
        // be queued.
        image.Description = QStringLiteral("Stored photo");
        image.BoundRect = MapRect(147.001, -35.201, 147.004, -35.203);
        image.SaveImageInfo();
    }
    const QString target = TempFile(QStringLiteral("copy"));
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    QRgb previewed = 0;
    script.ExpectForm(QStringLiteral("MapExportImageForm"))
        .Do([&](TForm& f) {
            auto* list = f.findChild<TListView*>(QStringLiteral("lvImages"));
            // An ASSERT inside a lambda leaves the lambda and not the test, so the checks after
            // the dialog still run if it fails.
            ASSERT_EQ(list->ItemCount(), 1);
            EXPECT_FALSE(f.findChild<TButton*>(QStringLiteral("btExport"))->isEnabled());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
            // The preview is sampled while the form exists. Pixel (35, 5) is blue only if the
            // picture is drawn at its own size from the corner; centred or stretched, another
            // colour could lie there.
            previewed = f.findChild<TImage*>(QStringLiteral("imPreview"))->Picture().toImage().pixel(35, 5) & 0xFFFFFF;
            Press(f, "btExport");
        })
        .Click(QStringLiteral("btClose"));
    // This answer is used while the export form is open, when btExport brings up the save dialog.
    // It is therefore queued before ShowExportImageDlg, the call that starts both.
    script.ExpectSaveFile().Answer(target);
    // The dialog is left through btClose and returns false even though an export succeeded, so
    // success is judged from the files and the message.
    EXPECT_FALSE(ShowExportImageDlg(Manager.get()));
    script.Verify();
    EXPECT_EQ(previewed, 0x0000FFu) << "the picture drawn unscaled at the top left";
    EXPECT_TRUE(QFile::exists(target + QStringLiteral(".bmp")));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral(".zcb")));
    EXPECT_TRUE(Messages.contains(QStringLiteral("Exported to %1.bmp and %1.zcm").arg(target))) << Messages.join(QLatin1Char('|')).toStdString();
}

namespace {

// The list's row of the image with that description, -1 when it is not listed.
int RowOf(TListView* list, const QString& description)
{
    // Compares captions and returns the first match, so descriptions must be unique within a test.
    // Callers assert that the result is not negative before using it as a row.
    for (int i = 0; i < list->ItemCount(); ++i)
        if (list->ItemCaption(i) == description)
            return i;
    return -1;
}

// The names in a folder, hidden ones too, sorted.
QStringList FilesIn(const QString& folder)
{
    // Hidden entries and subfolders are included so that a leftover temporary file cannot go
    // unseen. Sorting by name lets callers compare the whole list with ==.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The save dialog answered as a person does: the name typed and the file type chosen from the list.
TModalRule& AnswerSave(TModalScript& script, const QString& file, int filterIndex)
{
    // The file name and index are captured by value because the handler runs when the save dialog
    // opens, long after this function has returned. References to its parameters would dangle by
    // then.
    return script.ExpectSaveFile().Handle([file, filterIndex](TModalRequest& r) {
        EXPECT_EQ(r.Caption, QStringLiteral("Export Image..."));
        // The order of the types in this filter gives FilterIndex its meaning: 1 is the bitmap and
        // 2 the JPEG.
        EXPECT_EQ(r.Filter, QStringLiteral("Windows Bitmap (*.bmp)|*.bmp|Jpeg Image (*.jpg)|*.jpg"));
        r.Value = file;
        r.FilterIndex = filterIndex;
        return mrOk;
    });
}

} // namespace

// "Export Image" over two stored images: the one picked by the keys or the mouse is written in the
// kind its name or the chosen file type says (a name without an extension takes the type's), with
// its description and bounds files beside it, and nothing else is left in the folder; the picture,
// its size and colours, and its corners read back; each export is reported.
TEST_F(ImageStoreTest, ExportImageDialogWritesEachKind)
{
    const TMapRect corners = MapRect(147.001, -35.201, 147.004, -35.203);
    // Writes a picture of the given size and stores its row. The two images differ in size, 40 x
    // 20 and 30 x 10, so an exported file shows by its size which one was picked.
    const auto store = [&](const QString& name, const QString& description, int width, int height) {
        const QString file = TempFile(name);
        EXPECT_TRUE(TwoColourPicture(width, height).save(file, "BMP"));
        TMapImage image(Manager.get());
        image.ReadBitmapFromFile(file);
        image.ImagePath = file;
        image.Description = description;
        image.BoundRect = corners;
        image.SaveImageInfo();
    };
    store(QStringLiteral("wide.bmp"), QStringLiteral("Wide photo"), 40, 20);
    store(QStringLiteral("narrow.bmp"), QStringLiteral("Narrow photo"), 30, 10);

    struct TCase {
        const char* Typed;      // the name typed in the save dialog
        int FilterIndex;        // 1 bitmap, 2 JPEG
        const char* Written;    // the picture that must be there
        const char* Kind;       // what its bytes are
        const char* Image;      // the image picked
        // True picks the row with Home and Down, false with a mouse click.
        bool ByKeys;
    };
    // The first two cases have no extension, so the file type supplies it: "photo" with type 2
    // becomes photo.jpg. In the last two the typed extension disagrees with the type and wins:
    // "named.jpg" with type 1 is still written as a JPEG.
    const TCase cases[] = {
        {"plain", 1, "plain.bmp", "bmp", "Wide photo", true},
        {"photo", 2, "photo.jpg", "jpeg", "Narrow photo", false},
        {"named.jpg", 1, "named.jpg", "jpeg", "Wide photo", false},
        {"named.bmp", 2, "named.bmp", "bmp", "Narrow photo", true},
    };
    const QString root = TempFile(QStringLiteral("exports"));
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    for (const TCase& c : cases) {
        // Each case gets a folder of its own, named after its picture, as in
        // exports/plain.bmp/plain.bmp. The folder's full listing can then be compared with exactly
        // three names.
        ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + QString::fromLatin1(c.Written)));
        // The save answers are queued in the order of the cases, and the loop inside the dialog
        // must export in that same order, or a picture would go to another case's path.
        AnswerSave(script, root + QLatin1Char('/') + QString::fromLatin1(c.Written) + QLatin1Char('/') + QString::fromLatin1(c.Typed), c.FilterIndex);
    }
    script.ExpectForm(QStringLiteral("MapExportImageForm"))
        .Do([&](TForm& f) {
            auto* list = f.findChild<TListView*>(QStringLiteral("lvImages"));
            ASSERT_EQ(list->ItemCount(), 2);
            for (const TCase& c : cases) {
                SCOPED_TRACE(c.Written);
                const int row = RowOf(list, QString::fromLatin1(c.Image));
                ASSERT_GE(row, 0);
                if (c.ByKeys) {
                    // Home makes the starting point row 0 whatever the previous case had selected;
                    // Down is then pressed once per row, so row 1 takes a single press.
                    list->setFocus();
                    QTest::keyClick(list, Qt::Key_Home);
                    for (int i = 0; i < row; ++i)
                        QTest::keyClick(list, Qt::Key_Down);
                } else
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
                // Checked before exporting, so that a failed selection is reported as such and not
                // later as a wrong picture size.
                ASSERT_EQ(list->Selected(), row);
                Press(f, "btExport");
            }
        })
        .Click(QStringLiteral("btClose"));
    EXPECT_FALSE(ShowExportImageDlg(Manager.get()));
    script.Verify();

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Written);
        const QString folder = root + QLatin1Char('/') + QString::fromLatin1(c.Written);
        const QString picture = folder + QLatin1Char('/') + QString::fromLatin1(c.Written);
        const QString base = QFileInfo(picture).completeBaseName();
        // The expected names are already in sorted order, since "bmp" and "jpg" both come before
        // "zcb" and "zcm".
        EXPECT_EQ(FilesIn(folder), (QStringList{QString::fromLatin1(c.Written), base + QStringLiteral(".zcb"), base + QStringLiteral(".zcm")}))
            << "the picture and its two files, no temporary one left";
        QImageReader reader(picture);
        // The reader calls the format "jpeg" while the file ends in .jpg, which is why Kind is
        // kept apart from the name.
        EXPECT_EQ(reader.format(), QByteArray(c.Kind));
        const QImage back = reader.read();
        const bool wide = qstrcmp(c.Image, "Wide photo") == 0;
        EXPECT_EQ(back.size(), wide ? QSize(40, 20) : QSize(30, 10)) << "the image picked";
        // A threshold is used because JPEG does not keep exact colours. The samples lie at columns
        // 2 and width - 3, so 37 or 27, well away from the colour edge in the middle, where
        // compression blurs the two halves together.
        EXPECT_GT(qRed(back.pixel(2, 2)), 200) << "the left half red";
        EXPECT_GT(qBlue(back.pixel(back.width() - 3, 2)), 200) << "the right half blue";
        TMapImage placed(Manager.get());
        ASSERT_TRUE(placed.ReadCoordinateFile(picture));
        // A billionth of a degree is about a tenth of a millimetre on the ground.
        EXPECT_NEAR(placed.BoundRect.West, corners.West, 1e-9);
        EXPECT_NEAR(placed.BoundRect.North, corners.North, 1e-9);
        EXPECT_NEAR(placed.BoundRect.East, corners.East, 1e-9);
        EXPECT_NEAR(placed.BoundRect.South, corners.South, 1e-9);
        // The message must name the finished path: for "photo" with type 2 it ends in photo.jpg,
        // although no extension was typed.
        EXPECT_TRUE(Messages.contains(QStringLiteral("Exported to %1 and %2/%3.zcm").arg(picture, folder, base)))
            << Messages.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 2) << "exporting stores nothing";
}

// What "Export Image" refuses, with nothing written: Export waits for an image to be picked; a
// cancelled save dialog; a folder that is not there or is a file says so and keeps the dialog open;
// an image whose picture went missing says so before asking for a file; Close writes nothing.
TEST_F(ImageStoreTest, ExportImageDialogRefusesWithoutWriting)
{
    const QString kept = Picture(QStringLiteral("kept.bmp"));
    const QString lost = Picture(QStringLiteral("lost.bmp"));
    for (const auto& [file, description] : {std::pair{kept, QStringLiteral("Kept photo")}, std::pair{lost, QStringLiteral("Lost photo")}}) {
        TMapImage image(Manager.get());
        image.ReadBitmapFromFile(file);
        image.ImagePath = file;
        image.Description = description;
        image.BoundRect = MapRect(147.001, -35.201, 147.004, -35.203);
        image.SaveImageInfo();
    }
    // Removed after saving, so the row stays in the list while its picture is gone.
    ASSERT_TRUE(QFile::remove(lost));
    const QString folder = TempFile(QStringLiteral("refused"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // An ordinary file that is used below as if it were a folder, in /notes.txt/photo.jpg, so that
    // creating the picture has to fail.
    WriteText(folder + QStringLiteral("/notes.txt"), {"not a folder"});
    const QStringList before = FilesIn(folder);

    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // Three save answers, used in this order by the first three exports. The fourth export, of the
    // lost image, has none: it must stop at the cancelled finder before a save dialog is opened.
    script.ExpectSaveFile().Answer(mrCancel);
    AnswerSave(script, folder + QStringLiteral("/missing/photo"), 1);
    AnswerSave(script, folder + QStringLiteral("/notes.txt/photo.jpg"), 2);
    script.ExpectForm(QStringLiteral("RelocateFileForm")).Click(QStringLiteral("btCancel"));
    script.ExpectForm(QStringLiteral("MapExportImageForm"))
        .Do([&](TForm& f) {
            auto* list = f.findChild<TListView*>(QStringLiteral("lvImages"));
            auto* exportButton = f.findChild<TButton*>(QStringLiteral("btExport"));
            ASSERT_EQ(list->ItemCount(), 2);
            EXPECT_FALSE(exportButton->isEnabled()) << "no image picked";
            // A disabled button ignores the click. Were it to export, it would use up the queued
            // cancel and shift the answers for the exports that follow.
            QTest::mouseClick(exportButton, Qt::LeftButton);
            const auto pick = [&](const QString& description) {
                const int row = RowOf(list, description);
                ASSERT_GE(row, 0);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
            };
            pick(QStringLiteral("Kept photo"));
            ASSERT_TRUE(exportButton->isEnabled());
            // Messages starts empty here, so the sizes and indexes below count one message per
            // failed export.
            Messages.clear();
            Press(f, "btExport");
            EXPECT_TRUE(Messages.isEmpty()) << "a cancelled save dialog says nothing";
            Press(f, "btExport");
            ASSERT_EQ(Messages.size(), 1);
            // The typed name had no extension, yet the message has .bmp: the name is completed
            // before the file is created. Only the start is compared, which leaves the wording of
            // the reason that follows open.
            EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Cannot create file \"%1/missing/photo.bmp\". ").arg(folder))) << Messages[0].toStdString();
            Press(f, "btExport");
            ASSERT_EQ(Messages.size(), 2);
            EXPECT_TRUE(Messages[1].startsWith(QStringLiteral("Cannot create file \"%1/notes.txt/photo.jpg\". ").arg(folder))) << Messages[1].toStdString();
            EXPECT_TRUE(f.isVisible()) << "the dialog stays for another try";
            pick(QStringLiteral("Lost photo"));
            Press(f, "btExport");
            ASSERT_EQ(Messages.size(), 3);
            EXPECT_EQ(Messages[2], QStringLiteral("The image is no longer available?! - Perhaps it has been moved or deleted?"));
        })
        .Click(QStringLiteral("btClose"));
    EXPECT_FALSE(ShowExportImageDlg(Manager.get()));
    script.Verify();
    EXPECT_EQ(FilesIn(folder), before) << "nothing written";
}

// Saving a picture for a paddock: a file name is needed; a stored path or the same farm, paddock
// and description asks before replacing, and No keeps what is there.
TEST_F(ImageStoreTest, SaveAsAsksBeforeReplacing)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    TMapImage image(Manager.get());
    image.Bitmap = TwoColourPicture(40, 20);
    // GroupID and AreaID are not set yet, and SaveAs throws. Neither this call nor the one with an
    // empty name may leave a row, which the count of 1 after the first good save confirms.
    EXPECT_THROW(image.SaveAs(TempFile(QStringLiteral("a.bmp")), QStringLiteral("Yield")), Exception) << "no paddock";
    image.GroupID = 3;
    image.AreaID = 4;
    EXPECT_THROW(image.SaveAs(QString(), QStringLiteral("Yield")), Exception) << "no file name";
    // The "precision" folder does not exist yet; SaveAs has to create it.
    const QString first = TempFile(QStringLiteral("precision/yield.bmp"));
    ASSERT_TRUE(image.SaveAs(first, QStringLiteral("Yield")));
    EXPECT_TRUE(QFile::exists(first)) << "its folder made";
    const int id = image.ImageID;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 1);

    TMapImage again(Manager.get());
    again.Bitmap = TwoColourPicture(10, 10);
    again.GroupID = 3;
    again.AreaID = 4;
    // The path clashes while the description differs. The question names "Yield", the description
    // stored for that path, and not the "Other" being saved.
    script.ExpectMessage(QStringLiteral("Replace existing image \"Yield\" already saved at")).Answer(mrNo);
    EXPECT_FALSE(again.SaveAs(first, QStringLiteral("Other")));
    // Now the path is new, but group 3, area 4 and "Yield" match the stored row. After Yes, the
    // new object takes over that row's ID, so the count stays at 1.
    script.ExpectMessage(QStringLiteral("already exists!   Replace existing image")).Answer(mrYes);
    ASSERT_TRUE(again.SaveAs(TempFile(QStringLiteral("precision/yield2.bmp")), QStringLiteral("Yield")));
    EXPECT_EQ(again.ImageID, id) << "the same farm, paddock and description replace their row";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 1);
    script.Verify();
}

// An image owns its legend: the legend's palette recolours the picture, the legend's title and
// settings are stored in the image's row and come back with it, and the legend goes with the image.
TEST_F(ImageStoreTest, ImageLegend)
{
    // An indexed picture, so new palette entries change its colours without touching the pixels.
    // Pixel 0 uses entry 0 and the other three use entry 1, so pixels 0 and 3 between them show
    // both entries.
    QImage indexed(4, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(10, 10, 10)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    indexed.setPixel(2, 0, 1);
    indexed.setPixel(3, 0, 1);
    const QString file = TempFile(QStringLiteral("yield.bmp"));
    ASSERT_TRUE(indexed.save(file, "BMP"));
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    int id = 0, legendID = 0;
    {
        TMapImage image(Manager.get());
        image.LoadFromFile(file);
        auto* legend = dynamic_cast<TMapLegend*>(image.GetLegend());
        ASSERT_TRUE(legend);
        // The number is kept because the legend itself is gone once the image's block ends.
        legendID = legend->LegendID;
        // The image is cast to the legend-image base before comparing, so both sides are pointers
        // of the same type. The next check compares addresses: the legend must work on the image's
        // own bitmap and not on a copy.
        EXPECT_EQ(legend->OwnerImage(), static_cast<TMapLegendImage*>(&image));
        EXPECT_EQ(&legend->OwnerImage()->LegendBitmap(), &image.GetBitmap());

        TLogPalette palette;
        // The fields of an entry are red, green, blue and flags, so entry 0 is a red and entry 1 a
        // blue.
        palette.palPalEntry[0] = {200, 0, 0, 0};
        palette.palPalEntry[1] = {0, 0, 200, 0};
        legend->OwnerImage()->SetPalette(palette);
        EXPECT_EQ(image.GetBitmap().pixel(0, 0), qRgb(200, 0, 0)) << "the legend's colours on the picture";
        EXPECT_EQ(image.GetBitmap().pixel(3, 0), qRgb(0, 0, 200));
        // A custom palette taken back hands the picture the legend's own colours again.
        legend->SetPalette(&palette);
        TLogPalette custom;
        custom.palPalEntry[1] = {0, 90, 0, 0};
        // Setting the custom palette and colouring the picture with it are two calls here.
        // ReleaseCustomPalette below is not followed by such a call, so it must recolour the
        // picture by itself.
        legend->SetCustomPalette(&custom);
        legend->OwnerImage()->SetPalette(custom);
        // Makes sure the green is really on the picture first; otherwise the blue found after the
        // release would prove nothing.
        ASSERT_EQ(image.GetBitmap().pixel(3, 0), qRgb(0, 90, 0));
        legend->ReleaseCustomPalette();
        EXPECT_EQ(image.GetBitmap().pixel(3, 0), qRgb(0, 0, 200));

        legend->SetDefaultTitle(QStringLiteral("Yield t/ha"));
        script.ExpectInput(QStringLiteral("Enter a description of this image:")).Answer(QStringLiteral("Harvest 2025"));
        image.SaveImageInfo();
        id = image.GetImageID();
        // The title changes after the image has been saved, and only the legend is saved again.
        // Finding the new title in the reloaded image shows that SaveToFile writes to the image's
        // row.
        legend->SetDefaultTitle(QStringLiteral("Wheat yield t/ha"));
        legend->SaveToFile();
    }
    script.Verify();
    EXPECT_EQ(Manager->FindLegendID(legendID), nullptr) << "the legend goes with its image";
    // Compared with <> 0 because databases differ in the number they store for true, 1 or -1.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images WHERE ImageID=%1 AND HasScale<>0").arg(id)), 1);
    EXPECT_TRUE(Text(QStringLiteral("SELECT ScalePalette FROM Images WHERE ImageID=%1").arg(id)).contains(QStringLiteral("200,0,0")));
    TMapImage back(id, Manager.get());
    auto* legend = dynamic_cast<TMapLegend*>(back.GetLegend());
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->GetTitle(), QStringLiteral("Wheat yield t/ha")) << "the settings saved from the legend";
    ASSERT_TRUE(legend->GetPalette());
    // Blue 200 is the legend's own entry 1. Had the released custom palette been stored, blue
    // would be 0 and green 90.
    EXPECT_EQ(legend->GetPalette()->palPalEntry[1].peBlue, 200) << "the palette of the first save";
}
