#include "src/Db/ConfigFiler.h"
#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Images/MapImage.h"
#include "src/Map/Images/MapPhoto.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Files/Volumes.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Dialogs/DialogDriving.h"
#include "tests/Map/Images/DigitiserDriving.h"
#include "tests/Map/Images/ImageFiles.h"
#include "tests/Map/Model/MapFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QMenu>
#include <QScopeGuard>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>

#include <cmath>

namespace {

using namespace DigitiserDriving;

class DigitiserTest : public MapFixture {
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        UseTestSettings();
        Manager = NewManager();
        Picture = TempFile(QStringLiteral("scan.bmp"));
        ASSERT_TRUE(TwoColourPicture(400, 200).save(Picture, "BMP"));
    }
    void TearDown() override
    {
        Manager.reset();
        MapFixture::TearDown();
    }

    // The picture picked and stored, the digitiser opened on it; the work done in the form.
    int Import(TModalScript& script, const std::function<void(TMapPhotoForm&)>& work)
    {
        script.ExpectOpenFile().Answer(Picture);
        script.ExpectInput(QStringLiteral("Enter a description of this image:")).Answer(QStringLiteral("Old survey"));
        script.ExpectForm(QStringLiteral("MapPhotoForm")).Do([&](TForm& f) {
            Opened(f);
            work(static_cast<TMapPhotoForm&>(f));
        });
        int imageID = -1;
        MapImportImage(mcWGS84, imageID, Manager.get());
        return Scalar(QStringLiteral("SELECT Max(ImageID) FROM Images"));
    }
    std::unique_ptr<TMapManager> Manager;
    QString Picture;
};

} // namespace

// Five places clicked and their coordinates typed: a sixth click is refused; "Save" stores the
// corners with the image and the five control points, and leaves other clients' images as they were.
TEST_F(DigitiserTest, FivePointsByMouse)
{
    const int client = Manager->GetClientID();
    const int otherClient = client + 1000;
    MapExecSQL(QStringLiteral("INSERT INTO Images (ImageID, ClientID, Description) VALUES (900, %1, 'Neighbour')").arg(otherClient), MapNoClient, AliasA);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const std::vector<TPlace> places{{20, 20}, {380, 180}, {200, 100}, {60, 150}, {330, 40}};
    for (size_t i = 0; i < places.size(); ++i)
        AnswerCoords(script, 1.0);
    bool saveBefore = true, saveAfter = false;
    const int id = Import(script, [&](TMapPhotoForm& form) {
        EXPECT_TRUE(Messages.contains(QStringLiteral("To begin geo-locating this image, select the \"&Digitise Points\" button")));
        ClickPixel(form, places[0]);
        EXPECT_TRUE(Messages.back().startsWith(QStringLiteral("Press the \"Digitise Points\" button"))) << "not digitising yet";
        Press(form, "btDigitise");
        for (const TPlace& p : places) {
            ClickPixel(form, p);
            if (&p == &places[0])
                saveBefore = form.btSave->isEnabled();
        }
        EXPECT_EQ(form.Coords.size(), 5u);
        Messages.clear();
        ClickPixel(form, TPlace{100, 60});
        EXPECT_EQ(Messages, QStringList{QStringLiteral("Maximum number of coordinate pairs entered.")});
        EXPECT_EQ(form.Coords.size(), 5u);
        EXPECT_NEAR(form.Coords[1].PixelX, 380, 1) << "the pixel under the mouse";
        EXPECT_NEAR(form.Coords[1].PixelY, 180, 1);
        EXPECT_NEAR(form.MppH, 1.0, 0.01);
        EXPECT_NEAR(form.MppV, 1.0, 0.01);
        EXPECT_LT(std::abs(form.Angle), 0.3);
        saveAfter = form.btSave->isEnabled();
        Press(form, "btSave");
        Press(form, "btClose");
    });
    script.Verify();
    EXPECT_FALSE(saveBefore) << "one point is no fit";
    EXPECT_TRUE(saveAfter);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ImageDigitise WHERE ImageID=%1").arg(id)), 5);
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT Max(X) FROM ImageDigitise")), 380, 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ClientID FROM Images WHERE ImageID=900")), otherClient) << "another client's image is not taken over";
    TMapImage stored(id, Manager.get());
    ASSERT_TRUE(stored.Loaded);
    double e = 0, n = 0, zone = 0;
    ConvertCoords(stored.CoordSystem, stored.BoundRect.West, stored.BoundRect.North, stored.Zone, mcMGA94, e, n, zone);
    EXPECT_EQ(zone, 55);
    EXPECT_NEAR(e, 500000, 3);
    EXPECT_NEAR(n, 6100000 + 200, 3) << "the top of the picture";
    ConvertCoords(stored.CoordSystem, stored.BoundRect.East, stored.BoundRect.South, stored.Zone, mcMGA94, e, n, zone);
    EXPECT_NEAR(e, 500400, 3);
    EXPECT_NEAR(n, 6100000, 3);
}

// Two places in one pixel column give no pair across: the warning, and "Save" stays disabled.
TEST_F(DigitiserTest, AlignedPointsGiveNoFit)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const std::vector<TPlace> places{{100, 20}, {100, 180}};
    for (size_t i = 0; i < places.size(); ++i)
        AnswerCoords(script, 1.0);
    Import(script, [&](TMapPhotoForm& form) {
        Press(form, "btDigitise");
        for (const TPlace& p : places)
            ClickPixel(form, p);
        EXPECT_EQ(form.Coords.size(), 2u);
        EXPECT_FALSE(form.btSave->isEnabled());
        EXPECT_EQ(form.MppH, 0);
        ASSERT_FALSE(Messages.isEmpty());
        EXPECT_TRUE(Messages.back().startsWith(QStringLiteral("Warning: Some of your digitised points are either vertically or horizontally aligned.")));
        // The form stays on the digitising page until it is saved or cancelled.
        Messages.clear();
        Press(form, "btClose");
        EXPECT_EQ(Messages, QStringList{QStringLiteral("Please finish digitising your image via the Save or Cancel buttons before proceeding...")});
        Press(form, "btCancel");
        EXPECT_FALSE(form.Digitising);
        Press(form, "btClose");
    });
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ImageDigitise")), 0);
}

// The rotation check of the fit: scales that disagree tilt the diagonal; about 6 degrees is a major
// error, about 3 a minor one, about 1 none; the save goes on in every case.
TEST_F(DigitiserTest, RotationCheckOnSave)
{
    struct TCase {
        double K;
        const char* Message; // nullptr: none
    } cases[] = {{1.3, "A major rotation error of "}, {1.12, "A minor rotation error of "}, {1.05, nullptr}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.K);
        MapExecSQL(QStringLiteral("DELETE FROM Images"), MapNoClient, AliasA);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        const std::vector<TPlace> places{{50, 30}, {350, 170}};
        for (size_t i = 0; i < places.size(); ++i)
            AnswerCoords(script, c.K);
        double angle = 0;
        const int id = Import(script, [&](TMapPhotoForm& form) {
            Press(form, "btDigitise");
            for (const TPlace& p : places)
                ClickPixel(form, p);
            angle = form.Angle;
            Messages.clear();
            Press(form, "btSave");
            Press(form, "btClose");
        });
        script.Verify();
        const QString rotation = Messages.filter(QStringLiteral("rotation error")).join(QLatin1Char('|'));
        if (c.Message)
            EXPECT_TRUE(rotation.startsWith(QString::fromLatin1(c.Message))) << rotation.toStdString() << " angle " << angle;
        else
            EXPECT_TRUE(rotation.isEmpty()) << rotation.toStdString() << " angle " << angle;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ImageDigitise WHERE ImageID=%1").arg(id)), 2);
    }
}

// "Transparency...": the top-left pixel's colour becomes the image's transparent colour, in its row;
// asked again it says a colour is already chosen.
TEST_F(DigitiserTest, TransparencyFromTheTopLeftPixel)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const int id = Import(script, [&](TMapPhotoForm& form) {
        Messages.clear();
        Press(form, "btTransparency");
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("The top left pixel of the image has been used as the transparent colour.")));
        Press(form, "btTransparency");
        ASSERT_EQ(Messages.size(), 2);
        EXPECT_TRUE(Messages[1].startsWith(QStringLiteral("A default transparent colour has already been selected.")));
        Press(form, "btClose");
    });
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images WHERE ImageID=%1 AND Transparent<>0").arg(id)), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TransparentColour FROM Images WHERE ImageID=%1").arg(id)), 0x0000FF) << "red, stored red in the low byte";
}

// A save that fails at a control point's row leaves no row of it and the image without the new
// corners; once the fault is gone the same points save whole.
TEST_F(DigitiserTest, FailedSaveWritesNothing)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const std::vector<TPlace> places{{50, 30}, {350, 170}};
    for (size_t i = 0; i < places.size(); ++i)
        AnswerCoords(script, 1.0);
    std::unique_ptr<TestSupport::TInjectedFault> fault;
    const int id = Import(script, [&](TMapPhotoForm& form) {
        Press(form, "btDigitise");
        for (const TPlace& p : places)
            ClickPixel(form, p);
        fault = std::make_unique<TestSupport::TInjectedFault>(
            AliasA, TestSupport::TWriteFault{QStringLiteral("ImageDigitise"), TestSupport::TWriteKind::Insert, 2, 1, QString(), QStringLiteral("disk full")});
        script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
        Press(form, "btSave");
        const int imageID = Scalar(QStringLiteral("SELECT Max(ImageID) FROM Images"));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ImageDigitise")), 0) << "no control point without the others";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images WHERE ImageID=%1 AND East<>0").arg(imageID)), 0)
            << "the image keeps its old bounds";
        fault.reset();
        Press(form, "btSave");
        Press(form, "btClose");
    });
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ImageDigitise WHERE ImageID=%1").arg(id)), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images WHERE ImageID=%1 AND East<>0").arg(id)), 1);
}

// The known-image list: F2 renames the selected image in its row; "&Export Image ..." writes the
// picture with its ground corners (not the pixel ones the form shows it in); "Delete" refuses an
// image a project write-protects and removes the others' rows after asking.
TEST_F(DigitiserTest, KnownImageListCommands)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const std::vector<TPlace> places{{50, 30}, {350, 170}};
    for (size_t i = 0; i < places.size(); ++i)
        AnswerCoords(script, 1.0);
    const QString exported = TempFile(QStringLiteral("copy"));
    const int id = Import(script, [&](TMapPhotoForm& form) {
        Press(form, "btDigitise");
        for (const TPlace& p : places)
            ClickPixel(form, p);
        Press(form, "btSave");

        ASSERT_EQ(form.lvImages->ItemCount(), 1);
        QTest::mouseClick(form.lvImages->viewport(), Qt::LeftButton, Qt::NoModifier, DescriptionCell(form, 0));
        QTest::keyClick(form.lvImages, Qt::Key_F2);
        auto* editor = form.lvImages->findChild<QLineEdit*>();
        ASSERT_TRUE(editor) << "F2 edits the description in place";
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Creek paddocks 1998"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(ScalarText(QStringLiteral("SELECT Description FROM Images"), AliasA), QStringLiteral("Creek paddocks 1998"));

        script.ExpectSaveFile().Answer(exported);
        Messages.clear();
        Press(form, "btExport");
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Successfully exported to %1.bmp.").arg(exported))) << Messages[0].toStdString();

        const TParams protect = MapParams({{"W", true}});
        MapExecSQL(QStringLiteral("UPDATE Images SET WriteProtect=:W"), MapNoClient, AliasA, &protect);
        Messages.clear();
        Press(form, "btDelete");
        EXPECT_EQ(Messages, QStringList{QStringLiteral("This image cannot be deleted as it is being used in a VRT Project")});
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 1);
        const TParams open = MapParams({{"W", false}});
        MapExecSQL(QStringLiteral("UPDATE Images SET WriteProtect=:W"), MapNoClient, AliasA, &open);
        script.ExpectMessage(QStringLiteral("Delete all references to the image Creek paddocks 1998\"?")).Answer(mrNo);
        Press(form, "btDelete");
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 1) << "answered No";
        script.ExpectMessage(QStringLiteral("Delete all references to the image Creek paddocks 1998\"?")).Answer(mrYes);
        Press(form, "btDelete");
        EXPECT_EQ(form.lvImages->ItemCount(), 0);
        EXPECT_EQ(form.CurrentImageID(), -1);
        Press(form, "btClose");
    });
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images WHERE ImageID=%1").arg(id)), 0);
    EXPECT_TRUE(QFileInfo::exists(Picture)) << "the picture stays on disk";
    ASSERT_TRUE(QFileInfo::exists(exported + QStringLiteral(".bmp")));
    TMapImage copy(Manager.get());
    ASSERT_TRUE(copy.ReadCoordinateFile(exported + QStringLiteral(".zcm")));
    double e = 0, n = 0, zone = 0;
    ConvertCoords(copy.CoordSystem, copy.BoundRect.West, copy.BoundRect.North, copy.Zone, mcMGA94, e, n, zone);
    EXPECT_NEAR(e, 500000, 3) << "the ground corners travel with the copy";
    EXPECT_NEAR(n, 6100200, 3);
}

// While digitising, the mouse over the picture shows its pixel (row from the top) and, once two
// points make a fit, its ground position; the list waits for the digitising to end.
TEST_F(DigitiserTest, MouseMoveShowsPixelAndGround)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const std::vector<TPlace> places{{50, 30}, {350, 170}};
    for (size_t i = 0; i < places.size(); ++i)
        AnswerCoords(script, 1.0);
    Import(script, [&](TMapPhotoForm& form) {
        Press(form, "btDigitise");
        const auto moveTo = [&](const TPlace& p) {
            QPoint at;
            form.View->MapLPtoDP(p.X, p.Up, at);
            QTest::mouseMove(form.View->PaintBox, at);
            QApplication::processEvents();
        };
        moveTo({120, 150});
        QStringList pixel = form.StatusBar->Panels()[0]->Text().split(QLatin1Char(','));
        ASSERT_EQ(pixel.size(), 2);
        EXPECT_NEAR(pixel[0].toInt(), 120, 1);
        EXPECT_NEAR(pixel[1].toInt(), 49, 1) << "the row counted from the top";
        EXPECT_EQ(form.StatusBar->Panels()[1]->Text(), QString()) << "no fit yet";
        for (const TPlace& p : places)
            ClickPixel(form, p);
        // The fit in the last panel: about a metre a pixel each way, the picture north up.
        const QString fit = form.StatusBar->Panels()[TMapPhotoForm::InfoPanel]->Text();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\S+) MppV, (\\S+) MppH  Angle: (\\S+)$")).match(fit);
        ASSERT_TRUE(m.hasMatch()) << fit.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), 1, 0.01);
        EXPECT_NEAR(m.captured(2).toDouble(), 1, 0.01);
        EXPECT_NEAR(m.captured(3).toDouble(), 0, 0.5);
        moveTo({200, 100});
        const QStringList ground = form.StatusBar->Panels()[1]->Text().split(QStringLiteral(" / "));
        ASSERT_EQ(ground.size(), 2) << form.StatusBar->Panels()[1]->Text().toStdString();
        EXPECT_NEAR(ground[0].toDouble(), 500200, 3);
        EXPECT_NEAR(ground[1].toDouble(), 6100100, 3);
        Messages.clear();
        Press(form, "btDelete");
        EXPECT_EQ(Messages, QStringList{QStringLiteral("Please finish digitising your image via the Save or Cancel buttons before proceeding...")});
        Press(form, "btCancel");
        Press(form, "btClose");
    });
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 1) << "nothing deleted while digitising";
}

// The view's background colour and the list's column widths are kept between openings.
TEST_F(DigitiserTest, BackgroundAndColumnWidthKept)
{
    SetConfigInteger(QStringLiteral("MP_BGColor"), 0xFFFFFF);
    SetConfigInteger(QStringLiteral("MP_BarWidth.0"), 150);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    {
        TMapPhotoForm form(Manager.get());
        EXPECT_EQ(form.View->Background.BrushColor, QColor(Qt::white));
        script.ExpectForm(QStringLiteral("MapColorForm"))
            .Do([](TForm& f) {
                auto* chooser = f.findChild<QColorDialog*>(QStringLiteral("Chooser"));
                ASSERT_TRUE(chooser);
                for (QLineEdit* edit : chooser->findChildren<QLineEdit*>())
                    if (edit->text().startsWith(QLatin1Char('#'))) {
                        edit->selectAll();
                        QTest::keyClicks(edit, QStringLiteral("#336699"));
                        QTest::keyClick(edit, Qt::Key_Tab);
                    }
            })
            .Click(QStringLiteral("btOK"));
        Press(form, "btBackground");
        EXPECT_EQ(form.View->Background.BrushColor, QColor(0x33, 0x66, 0x99));
        EXPECT_EQ(form.lvImages->ColumnWidth(0), 150);
        form.lvImages->SetColumnWidth(0, 120);
    }
    TMapPhotoForm form(Manager.get());
    EXPECT_EQ(form.View->Background.BrushColor, QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(form.lvImages->ColumnWidth(0), 120);
    script.Verify();
}

// The zoom buttons wait for a picture; "Zoom Reset" after zooming in and out shows the whole
// picture with its 50-pixel margin again.
TEST_F(DigitiserTest, ZoomButtons)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    {
        TMapPhotoForm empty(Manager.get());
        EXPECT_FALSE(empty.btZoomIn->isEnabled());
        EXPECT_FALSE(empty.btZoomReset->isEnabled());
    }
    Import(script, [&](TMapPhotoForm& form) {
        EXPECT_TRUE(form.btZoomIn->isEnabled());
        const TMapRect start = form.View->Window;
        const double whole = form.View->Window.East - form.View->Window.West;
        Press(form, "btZoomIn");
        EXPECT_LT(form.View->Window.East - form.View->Window.West, whole);
        Press(form, "btZoomIn");
        Press(form, "btZoomOut");
        Press(form, "btZoomReset");
        const TMapRect w = form.View->Window;
        EXPECT_NEAR(w.West, start.West, 1) << "clipped to the picture and its margin";
        EXPECT_NEAR(w.East, start.East, 1);
        EXPECT_NEAR(w.North, start.North, 1);
        EXPECT_NEAR(w.South, start.South, 1);
        EXPECT_LE(w.West, -49);
        EXPECT_GE(w.East, 449);
        Press(form, "btClose");
    });
    script.Verify();
}

namespace {

// The captions of the visible entries of a menu, separators left out.
QStringList Shown(QMenu* menu)
{
    QStringList captions;
    for (QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
            captions << a->text();
    return captions;
}

// The entry of the menu with that caption clicked as a person does; the last such entry when
// several share it.
void ClickEntry(QMenu* menu, const QString& caption, bool last = false)
{
    ASSERT_TRUE(menu->isVisible()) << caption.toStdString();
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
        if (a->isVisible() && a->text() == caption && (last || !chosen))
            chosen = a;
    ASSERT_TRUE(chosen) << caption.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    QApplication::processEvents();
}

// The list's drop-down menu opened by the button beside "   Known Images".
QMenu* OpenListMenu(TMapPhotoForm& form)
{
    QTest::mouseClick(form.btListMenu, Qt::LeftButton);
    QApplication::processEvents();
    return form.pmList;
}

// The list's style picked from the menu's "View" entries.
void PickStyle(TMapPhotoForm& form, const QString& style)
{
    QMenu* menu = OpenListMenu(form);
    ClickEntry(menu, QStringLiteral("View"), true);
    TMenuItem* styles = form.pmList->Items()->Find(QStringLiteral("Details"))
                            ? form.pmList->Items()->Find(QStringLiteral("Details"))->Parent()
                            : nullptr;
    for (int i = 0; !styles && i < form.pmList->Items()->Count(); ++i)
        if (form.pmList->Items()->Items(i)->Count() > 0)
            styles = form.pmList->Items()->Items(i);
    ASSERT_TRUE(styles);
    auto* submenu = qobject_cast<QMenu*>(styles->MenuWidget());
    ASSERT_TRUE(submenu);
    if (!submenu->isVisible())
        QTest::keyClick(menu, Qt::Key_Right);
    ClickEntry(submenu, style);
}

// Answers the volume questions as though one folder were a memory stick: the folders inside it lie
// on a removable volume mounted there, every other folder on the fixed root.
class TStickVolumes : public TVolumeSeam {
public:
    explicit TStickVolumes(const QString& stick) : Stick(stick) { Replaced = SetVolumeSeam(this); }
    ~TStickVolumes() override { SetVolumeSeam(Replaced); }
    QString RootOf(const QString& folder) override { return folder.startsWith(Stick) ? Stick : QStringLiteral("/"); }
    TVolumeKind KindOf(const QString& root) override { return root == Stick ? vkRemovable : vkFixed; }
    qint64 SizeOf(const QString&) override { return -1; }
    qint64 FreeSpaceOf(const QString&) override { return -1; }
    QString Stick;
    TVolumeSeam* Replaced = nullptr;
};

} // namespace

// The list panel is as wide as the user left it (a stored width outside 50 to 600 gives 163), beside
// the splitter: the picture's side never lies under it, at either font. Dragged wider it stops at
// the widest width kept; dragged narrower it is kept. In a window made too narrow for it the list
// gives way to the picture's side, and takes its width back when the window is maximised again.
TEST_F(DigitiserTest, ListWidthKeptBesideTheSplitter)
{
    struct TCase {
        int Stored;
        int Shown;
    };
    const TCase cases[] = {{700, 163}, {30, 163}, {240, 240}, {600, 600}, {50, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        SetConfigInteger(QStringLiteral("MP_BarWidth"), c.Stored);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("MapPhotoForm")).Do([&](TForm& f) {
            Opened(f);
            auto& form = static_cast<TMapPhotoForm&>(f);
            if (c.Shown > 0) {
                EXPECT_NEAR(form.pnList->Width(), ScaleX(&form, c.Shown), 1);
            }
            // However narrow, the list keeps room for its heading and the menu button beside it.
            auto* heading = form.findChild<QWidget*>(QStringLiteral("lbKnown"));
            ASSERT_TRUE(heading);
            EXPECT_LE(heading->geometry().right(), form.btListMenu->geometry().left());
            const int listRight = form.lvImages->mapTo(&form, QPoint(form.lvImages->width(), 0)).x();
            EXPECT_LE(listRight, form.View->mapTo(&form, QPoint(0, 0)).x()) << "the picture beside the list";
            EXPECT_LE(form.btStartAgain->mapTo(&form, QPoint(form.btStartAgain->width(), 0)).x(), form.ClientWidth())
                << "the buttons inside the window";
            Press(form, "btClose");
        });
        int id = -1;
        EXPECT_FALSE(DigitiseImage(mcWGS84, id, Manager.get()));
        script.Verify();
    }

    SetConfigInteger(QStringLiteral("MP_BarWidth"), 240);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPhotoForm")).Do([&](TForm& f) {
        Opened(f);
        auto& form = static_cast<TMapPhotoForm&>(f);
        const auto drag = [&](int by) {
            const QPoint from = form.spList->rect().center();
            QTest::mousePress(form.spList, Qt::LeftButton, {}, from);
            QTest::mouseMove(form.spList, from + QPoint(by, 0));
            QTest::mouseRelease(form.spList, Qt::LeftButton, {}, from + QPoint(by, 0));
            QApplication::processEvents();
        };
        const auto pictureBesideTheList = [&] {
            EXPECT_LE(form.lvImages->mapTo(&form, QPoint(form.lvImages->width(), 0)).x(), form.View->mapTo(&form, QPoint(0, 0)).x());
            EXPECT_LE(form.btStartAgain->mapTo(&form, QPoint(form.btStartAgain->width(), 0)).x(), form.ClientWidth());
        };
        drag(form.ClientWidth());
        const int widest = form.pnList->Width();
        EXPECT_NEAR(widest, ScaleX(&form, TMapPhotoForm::MaxBarWidth), 2) << "no wider than the next opening keeps";
        pictureBesideTheList();
        drag(-ScaleX(&form, 40));
        EXPECT_NEAR(form.pnList->Width(), widest - ScaleX(&form, 40), 2);

        // Restored to the window's own size, then made narrower than the list and the picture's
        // side need: the list gives way down to its narrowest.
        form.SetWindowState(wsNormal);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.WindowState() == wsNormal && form.frameGeometry() != form.screen()->availableGeometry(); }, 2000));
        const int room = form.ClientWidth() - form.spList->Width() - ScaleX(&form, TMapPhotoForm::MainDesignWidth);
        EXPECT_NEAR(form.pnList->Width(), room, 1) << "the list narrowed to the room the restored window has";
        EXPECT_NEAR(room, ScaleX(&form, 240), 3) << "the window restored to the size made for the width stored at opening";
        pictureBesideTheList();
        form.resize(form.width() - ScaleX(&form, 200), form.height());
        QApplication::processEvents();
        EXPECT_EQ(form.pnList->Width(), form.spList->MinSize()) << "the narrowest list";
        EXPECT_GT(form.spList->MinSize(), 0);

        // Maximised again, the list is as wide as the user left it.
        form.SetWindowState(wsMaximized);
        Opened(form);
        EXPECT_NEAR(form.pnList->Width(), widest - ScaleX(&form, 40), 2);
        pictureBesideTheList();
        Press(form, "btClose");
    });
    int id = -1;
    DigitiseImage(mcWGS84, id, Manager.get());
    script.Verify();
    EXPECT_NEAR(GetConfigInteger(QStringLiteral("MP_BarWidth"), 0), TMapPhotoForm::MaxBarWidth - 40, 2) << "kept in design pixels";
    script.ExpectForm(QStringLiteral("MapPhotoForm")).Do([&](TForm& f) {
        Opened(f);
        auto& form = static_cast<TMapPhotoForm&>(f);
        EXPECT_NEAR(form.pnList->Width(), ScaleX(&form, TMapPhotoForm::MaxBarWidth - 40), 3);
        Press(form, "btClose");
    });
    DigitiseImage(mcWGS84, id, Manager.get());
    script.Verify();
}

// Opened on a picture, the digitiser fills the screen's work area: the list keeps its width, the
// picture with its margin is fitted to the larger view (across its width or its height, the rest
// centred) and drawn there, the buttons and corners on the picture's side stay inside the window.
TEST_F(DigitiserTest, OpensMaximisedWithThePictureFitted)
{
    SetConfigInteger(QStringLiteral("MP_BarWidth"), 240);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    Import(script, [&](TMapPhotoForm& form) {
        EXPECT_EQ(form.WindowState(), wsMaximized);
        EXPECT_NEAR(form.pnList->Width(), ScaleX(&form, 240), 1) << "the list as wide as it was left";
        const QRect box = form.View->PaintBox->rect();
        EXPECT_GT(box.width(), ScaleX(&form, 412)) << "the view took the window's new room";
        EXPECT_LE(form.View->mapTo(&form, QPoint(form.View->width(), form.View->height())).y(), form.StatusBar->mapTo(&form, QPoint(0, 0)).y());
        const QRect view(form.View->mapTo(&form, QPoint(0, 0)), form.View->size());
        const auto placed = [&](QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
        for (QWidget* w : std::initializer_list<QWidget*>{form.btStartAgain, form.btZoomReset, form.lvCoords}) {
            EXPECT_TRUE(form.rect().contains(placed(w))) << w->objectName().toStdString();
            EXPECT_GE(placed(w).left(), view.right()) << w->objectName().toStdString() << " beside the picture";
        }
        EXPECT_LE(placed(form.edNorth).bottom(), view.top()) << "the corners above the picture";
        // The picture (400 x 200) and its 50-pixel margin each side.
        QPoint nw, se;
        form.View->MapLPtoDP(-50, 250, nw);
        form.View->MapLPtoDP(450, -50, se);
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(nw) && box.adjusted(-1, -1, 1, 1).contains(se))
            << nw.x() << "," << nw.y() << " " << se.x() << "," << se.y() << " in " << box.width() << "x" << box.height();
        const bool acrossWidth = std::abs(nw.x() - box.left()) <= 1 && std::abs(se.x() - box.right()) <= 1;
        const bool acrossHeight = std::abs(nw.y() - box.top()) <= 1 && std::abs(se.y() - box.bottom()) <= 1;
        EXPECT_TRUE(acrossWidth || acrossHeight) << "fitted to the view: " << nw.x() << "," << nw.y() << " " << se.x() << "," << se.y() << " in "
                                                 << box.width() << "x" << box.height();
        const QImage drawn = form.View->PaintBox->grab().toImage();
        QPoint red, blue;
        form.View->MapLPtoDP(100, 100, red);
        form.View->MapLPtoDP(300, 100, blue);
        EXPECT_EQ(drawn.pixel(red) & 0xFFFFFF, 0xFF0000u) << "the picture's left half drawn in the larger view";
        EXPECT_EQ(drawn.pixel(blue) & 0xFFFFFF, 0x0000FFu);

        // The picture's file and size in the status bar's last panel, written where it shows.
        const QString info = form.StatusBar->Panels()[TMapPhotoForm::InfoPanel]->Text();
        EXPECT_EQ(info, Picture + QStringLiteral("   Image Info: Pixels: 400W x 200H, %1Kb").arg(1600 * 200 / 1024));
        const QRect panel = form.StatusBar->PanelRect(TMapPhotoForm::InfoPanel);
        const QImage bar = form.StatusBar->grab().toImage();
        int written = 0;
        for (int x = panel.left(); x <= panel.right(); ++x)
            for (int y = panel.top(); y <= panel.bottom(); ++y)
                written += qGray(bar.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(written, 20) << "the text drawn in the panel";
        EXPECT_GT(panel.width(), form.StatusBar->fontMetrics().horizontalAdvance(info)) << "the whole text in the panel";
        Press(form, "btClose");
    });
    script.Verify();
}

// The button beside "   Known Images" drops the list's menu: "View" shows the selected image,
// "Rename Image Description" edits it in place, "Delete" and "Export..." wait for a digitising to
// end; the "View" entries switch the list between descriptions only and every column, kept for the
// next opening. "Read ZCM " is in the menu, hidden and disabled.
TEST_F(DigitiserTest, ListMenuCommandsAndViewStyle)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // The columns as the user left them, but one that an earlier list kept without width.
    const std::vector<int> widths{140, 90, 80, 70, 60, 75, 85};
    for (size_t i = 0; i < widths.size(); ++i)
        SetConfigInteger(QStringLiteral("MP_BarWidth.%1").arg(i), i == 4 ? 0 : widths[i]);
    const int id = Import(script, [&](TMapPhotoForm& form) {
        EXPECT_EQ(form.ViewStyle(), 3) << "details by default";
        ASSERT_EQ(form.lvImages->columnCount(), int(widths.size()));
        for (int i = 0; i < form.lvImages->columnCount(); ++i)
            EXPECT_EQ(form.lvImages->ColumnWidth(i), i == 4 ? 100 : widths[size_t(i)]) << "column " << i;
        EXPECT_FALSE(form.lvImages->isHeaderHidden());
        QMenu* menu = OpenListMenu(form);
        EXPECT_EQ(Shown(menu), (QStringList{"View", "Rename Image Description", "Delete", "Export...", "View"}));
        EXPECT_FALSE(form.miReadZCM->Visible());
        EXPECT_FALSE(form.miReadZCM->Enabled());
        menu->close();

        PickStyle(form, QStringLiteral("Descriptions Only"));
        EXPECT_EQ(form.ViewStyle(), 1);
        EXPECT_TRUE(form.lvImages->isHeaderHidden());
        EXPECT_TRUE(form.miDescriptionsOnly->Checked());
        EXPECT_FALSE(form.miDetails->Checked());

        // Shown by the menu after "View" of another state: the picture leaves and comes back.
        form.SetCurrentImage(0);
        ASSERT_EQ(form.lvImages->ItemCount(), 1);
        QTest::mouseClick(form.lvImages->viewport(), Qt::LeftButton, Qt::NoModifier, DescriptionCell(form, 0));
        ClickEntry(OpenListMenu(form), QStringLiteral("View"));
        EXPECT_GT(form.CurrentImageID(), 0);

        ClickEntry(OpenListMenu(form), QStringLiteral("Rename Image Description"));
        auto* editor = form.lvImages->findChild<QLineEdit*>();
        ASSERT_TRUE(editor) << "the description edited in place";
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Dam paddock 2001"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();

        Press(form, "btDigitise");
        Messages.clear();
        ClickEntry(OpenListMenu(form), QStringLiteral("Delete"));
        ClickEntry(OpenListMenu(form), QStringLiteral("Export..."));
        const QString wait = QStringLiteral("Please finish digitising your image via the Save or Cancel buttons before proceeding...");
        EXPECT_EQ(Messages, (QStringList{wait, wait}));
        Press(form, "btCancel");
        Press(form, "btClose");
    });
    script.Verify();
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT Description FROM Images WHERE ImageID=%1").arg(id), AliasA), QStringLiteral("Dam paddock 2001"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 1) << "nothing deleted while digitising";
    EXPECT_EQ(GetConfigInteger(QStringLiteral("MP_ViewStyle"), 0), 1);

    script.ExpectForm(QStringLiteral("MapPhotoForm")).Do([&](TForm& f) {
        Opened(f);
        auto& form = static_cast<TMapPhotoForm&>(f);
        EXPECT_TRUE(form.lvImages->isHeaderHidden()) << "the style kept";
        EXPECT_TRUE(form.miDescriptionsOnly->Checked());
        PickStyle(form, QStringLiteral("Details"));
        EXPECT_FALSE(form.lvImages->isHeaderHidden());
        // Closed with the descriptions only, the list kept its other columns' widths.
        for (int i = 0; i < form.lvImages->columnCount(); ++i) {
            EXPECT_FALSE(form.lvImages->isColumnHidden(i)) << i;
            EXPECT_EQ(form.lvImages->ColumnWidth(i), i == 4 ? 100 : widths.at(size_t(i))) << "column " << i;
        }
        Press(form, "btClose");
    });
    int imageID = -1;
    DigitiseImage(mcWGS84, imageID, Manager.get());
    script.Verify();
    EXPECT_EQ(GetConfigInteger(QStringLiteral("MP_ViewStyle"), 0), 3);
}

// The hidden "Read ZCM " command reads a georeference file into the current image: its row gets the
// file's corners and the form shows them.
TEST_F(DigitiserTest, ReadZcmIntoTheCurrentImage)
{
    const QString zcm = TempFile(QStringLiteral("survey.zcm"));
    WriteText(zcm, {"$zoCarter", "Coordinates", "{", "  Datum=MGA94", "  Zone=55", "  West=500000", "  North=6100200", "  East=500400",
                    "  South=6100000", "}"});
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const int id = Import(script, [&](TMapPhotoForm& form) {
        EXPECT_EQ(form.edWest->Text(), QString()) << "no corners yet";
        script.ExpectOpenFile().Answer(zcm);
        form.ReadZCMClick();
        EXPECT_NEAR(form.edWest->Text().toDouble(), 500000, 1);
        EXPECT_NEAR(form.edNorth->Text().toDouble(), 6100200, 1);
        EXPECT_GT(form.CurrentImageID(), 0);
        Press(form, "btClose");
    });
    script.Verify();
    TMapImage stored(id, Manager.get());
    ASSERT_TRUE(stored.Loaded);
    ASSERT_TRUE(stored.GetHasCoords());
    double e = 0, n = 0, zone = 0;
    ConvertCoords(stored.CoordSystem, stored.BoundRect.East, stored.BoundRect.South, stored.Zone, mcMGA94, e, n, zone);
    EXPECT_NEAR(e, 500400, 1);
    EXPECT_NEAR(n, 6100000, 1);
}

// A picture picked from a memory stick: answered Yes it is copied into the program's "Images"
// folder with its georeference files and the copy is stored; answered No the stick's file is used.
TEST_F(DigitiserTest, PictureFromARemovableDriveCopiedWithItsFiles)
{
    const QString stick = TempFile(QStringLiteral("stick"));
    const QString program = TempFile(QStringLiteral("program/Images"));
    ASSERT_TRUE(QDir().mkpath(stick));
    TMapPhotoForm::ImagesFolderOverride = program;
    const auto restore = qScopeGuard([] { TMapPhotoForm::ImagesFolderOverride.clear(); });
    TStickVolumes volumes(stick);
    const QString picture = stick + QStringLiteral("/aerial.bmp");
    ASSERT_TRUE(TwoColourPicture(40, 20).save(picture, "BMP"));
    WriteText(stick + QStringLiteral("/aerial.zcm"), {"$zoCarter", "Coordinates", "{", "  Datum=WGS84", "  West=147.0", "  North=-35.0",
                                                       "  East=147.01", "  South=-35.005", "}"});
    WriteText(stick + QStringLiteral("/aerial.jpw"), {"0.00025", "0", "0", "-0.00025", "147.0", "-35.0"});

    struct TCase {
        TModalResult Answer;
        QString Stored;
    };
    const TCase cases[] = {{mrNo, picture}, {mrYes, program + QStringLiteral("/aerial.bmp")}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Answer));
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectOpenFile().Answer(picture);
        script.ExpectMessage(QStringLiteral("The file is located on a removable disk")).Answer(c.Answer);
        script.ExpectInput(QStringLiteral("Enter a description of this image:")).Answer(QStringLiteral("Stick photo"));
        int imageID = -1;
        ASSERT_TRUE(MapImportImage(mcWGS84, imageID, Manager.get())) << "georeferenced: no digitising";
        script.Verify();
        EXPECT_EQ(ScalarText(QStringLiteral("SELECT ImagePath FROM Images WHERE ImageID=%1").arg(imageID), AliasA), c.Stored);
        TMapImage stored(imageID, Manager.get());
        EXPECT_NEAR(stored.BoundRect.West, 147.0, 1e-9) << "the georeference read from beside the picture used";
    }
    for (const char* name : {"aerial.bmp", "aerial.zcm", "aerial.jpw"})
        EXPECT_TRUE(QFileInfo::exists(program + QLatin1Char('/') + QLatin1String(name))) << name;
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/aerial.ers"))) << "only the files there are copied";
}

// Transparency set in the digitiser reaches the other loaded objects showing the same image (in a
// farm map of the same manager), and turned off through the shift click it leaves them opaque.
TEST_F(DigitiserTest, TransparencyReachesTheImagesOtherObjects)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const int id = Import(script, [](TMapPhotoForm& form) { Press(form, "btClose"); });
    script.Verify();
    auto* farm = new TMap(Manager.get());
    farm->CoordSystem = mcWGS84;
    TMapLayer* photos = farm->CreateLayer(farm->CreateLayerGroup(QStringLiteral("Photos")), QStringLiteral("Aerial"));
    auto shown = std::make_unique<TMapImage>(id, Manager.get());
    ASSERT_TRUE(shown->Loaded);
    shown->BoundRect = MapRect(147.0, -35.0, 147.01, -35.005);
    TMapObject* object = AddImageObject(photos, std::move(shown));
    ASSERT_TRUE(object);
    auto* other = dynamic_cast<TMapImage*>(object->AttachedImage.get());
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->Transparent);

    script.ExpectForm(QStringLiteral("MapPhotoForm")).Do([&](TForm& f) {
        Opened(f);
        auto& form = static_cast<TMapPhotoForm&>(f);
        ASSERT_EQ(form.lvImages->ItemCount(), 1);
        QTest::mouseClick(form.lvImages->viewport(), Qt::LeftButton, Qt::NoModifier, DescriptionCell(form, 0));
        QTest::keyClick(form.lvImages, Qt::Key_Return);
        ASSERT_EQ(form.CurrentImageID(), id);
        Press(form, "btTransparency");
        EXPECT_TRUE(other->Transparent) << "the farm map's object of the image";
        EXPECT_EQ(other->TransparentColour, 0x0000FFu);
        script.ExpectForm(QStringLiteral("MapPickTransForm")).Click(QStringLiteral("btOpaque"));
        QPoint at;
        form.View->MapLPtoDP(300, 100, at);
        QTest::mouseClick(form.View->PaintBox, Qt::LeftButton, Qt::ShiftModifier, at);
        QApplication::processEvents();
        EXPECT_FALSE(other->Transparent);
        Press(form, "btClose");
    });
    int imageID = -1;
    DigitiseImage(mcWGS84, imageID, Manager.get());
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images WHERE ImageID=%1 AND Transparent<>0").arg(id)), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TransparentColour FROM Images WHERE ImageID=%1").arg(id)), 0xFF0000) << "blue, where the click was";
}

// The known-image list shows each image's file (or "<In DB>" for a picture kept in its row), its
// system and its corners in that system; a row whose system is unknown shows "Unknown: " and its text.
TEST_F(DigitiserTest, KnownImageListShowsPathSystemAndCorners)
{
    // Grid corners in metres (the library's unit setting).
    const bool metric = gMetric;
    gMetric = true;
    struct TRestore {
        bool Metric;
        ~TRestore() { gMetric = Metric; }
    } restore{metric};
    const int client = Manager->GetClientID();
    const TParams rows = MapParams({{"C", client}, {"M", true}});
    MapExecSQL(QStringLiteral("INSERT INTO Images (ImageID, ClientID, Description, ImageInMemo, CoordSystem, West, North, East, South, Zone, "
                              "Generated) VALUES (901, :C, 'Kept in the row', :M, 'MGA94', 500000, 6100400, 500800, 6100000, 55, 0)"),
               MapNoClient, AliasA, &rows);
    MapExecSQL(QStringLiteral("INSERT INTO Images (ImageID, ClientID, Description, ImagePath, CoordSystem, West, North, East, South, Generated) "
                              "VALUES (902, :C, 'Bad system', '/photos/bad.jpg', 'Bogus', 1, 2, 3, 4, 0)"),
               MapNoClient, AliasA, &rows);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const std::vector<TPlace> places{{50, 30}, {350, 170}};
    for (size_t i = 0; i < places.size(); ++i)
        AnswerCoords(script, 1.0);
    QMap<QString, QStringList> shown;
    QStringList headers;
    Import(script, [&](TMapPhotoForm& form) {
        Press(form, "btDigitise");
        for (const TPlace& p : places)
            ClickPixel(form, p);
        Press(form, "btSave");
        for (int c = 0; c < form.lvImages->columnCount(); ++c)
            headers << form.lvImages->headerItem()->text(c);
        for (int i = 0; i < form.lvImages->ItemCount(); ++i) {
            QStringList texts;
            for (int c = 1; c < form.lvImages->columnCount(); ++c)
                texts << form.lvImages->topLevelItem(i)->text(c);
            shown.insert(form.lvImages->ItemCaption(i), texts);
        }
        Press(form, "btClose");
    });
    script.Verify();
    EXPECT_EQ(headers, QStringList({"Description", "Path", "Coords", "West", "North", "East", "South"}));
    ASSERT_EQ(shown.size(), 3) << QStringList(shown.keys()).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(shown.value(QStringLiteral("Kept in the row")),
              QStringList({"<In DB>", "MGA94", "500000.0E", "6100400.0N", "500800.0E", "6100000.0N"}));
    EXPECT_EQ(shown.value(QStringLiteral("Bad system")), QStringList({"/photos/bad.jpg", "Unknown: Bogus", "", "", "", ""}));
    const QStringList survey = shown.value(QStringLiteral("Old survey"));
    ASSERT_EQ(survey.size(), 6);
    EXPECT_EQ(survey[0], Picture);
    // The digitised picture lies over E 500 000 of zone 55, which is 147 degrees east.
    EXPECT_TRUE(survey[2].startsWith(QStringLiteral("147"))) << survey.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(survey[3].startsWith(QStringLiteral("-35")) || survey[3].startsWith(QStringLiteral("35")))
        << survey.join(QStringLiteral(" | ")).toStdString();
}
