#include "src/Global/GlobalTools.h"
#include "src/Global/MultiOutline.h"
#include "tests/src/Global/SchemeTableFixture.h"

#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include "tests/Support/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every case starts from empty hives and a fresh scheme holder.
class SchemeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry::ResetHives();
        HKEY key = 0;
        Registry::OpenKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Brindell\\Tav"), Registry::AccessAll, key);
        if (key) {
            Registry::CloseKey(key);
            ClearKey(QStringLiteral("Software\\Brindell\\Tav"));
        }
        holder = new TkxGlobal(nullptr);
    }
    void TearDown() override { delete holder; }

    static void ClearKey(const QString& path)
    {
        HKEY key = 0;
        if (Registry::OpenKey(HKEY_LOCAL_MACHINE, path, Registry::AccessAll, key) != Registry::Status::Ok)
            return;
        QStringList subs;
        Registry::SubKeyNames(key, subs);
        Registry::CloseKey(key);
        for (const QString& s : subs)
            ClearKey(path + QLatin1Char('\\') + s);
        Registry::DeleteKey(HKEY_LOCAL_MACHINE, path);
    }

    TkxGlobal* holder = nullptr;
};

} // namespace

TEST_F(SchemeFixture, AMissingSchemeGivesTheDefaults)
{
    EXPECT_EQ(kxGlobal(), holder);
    holder->SetScheme(QStringLiteral("NoSuchScheme"));
    EXPECT_EQ(holder->GetScheme(), QStringLiteral("NoSuchScheme"));
    EXPECT_EQ(holder->DBGrid.Normal.Color, clBtnFace);
    EXPECT_EQ(holder->Form.Title.Color, clBtnFace);
    EXPECT_EQ(holder->Outline.Required.Color, TColor(0x00FFFF));
    EXPECT_EQ(holder->Dialog.Normal.Font.Name, QStringLiteral("Arial"));
    EXPECT_EQ(holder->Dialog.Normal.Font.Size, 8);
    EXPECT_EQ(holder->Dialog.Normal.Font.Style, 0u);
    EXPECT_TRUE(holder->UseGlyphs);
    EXPECT_EQ(holder->ShadowX, 7);
    EXPECT_EQ(holder->ShadowY, 6);
    EXPECT_EQ(holder->ShadowColor, 0);
    holder->SetScheme(QString());
    EXPECT_EQ(holder->GetScheme(), QStringLiteral("Default"));
}

TEST_F(SchemeFixture, FontStrings)
{
    struct Case {
        const char* text;
        int size;
        const char* name;
        unsigned style;
        TColor color;
    };
    const Case cases[] = {
        {"10,\"Times New Roman\",BI,255", 10, "Times New Roman", fsBold | fsItalic, 255},
        {"10,Times New Roman,BI,255", 8, "Arial", 0, clBtnText}, // does not split into four fields
        {"8,Arial,0,", 8, "Arial", 0, 0},
        {"x,Courier,UXB,y", 8, "Courier", fsBold | fsUnderline, 0},
        {"9,Arial", 8, "Arial", 0, clBtnText},
    };
    for (const Case& c : cases) {
        const TFont f = TkxGlobal::FontFromString(QString::fromLatin1(c.text));
        EXPECT_EQ(f.Size, c.size) << c.text;
        EXPECT_EQ(f.Name, QString::fromLatin1(c.name)) << c.text;
        EXPECT_EQ(f.Style, c.style) << c.text;
        EXPECT_EQ(f.Color, c.color) << c.text;
    }
    TFont f;
    f.Size = 12;
    f.Name = QStringLiteral("Liberation Sans");
    f.Style = fsUnderline | fsBold;
    f.Color = 0x123456;
    EXPECT_EQ(TkxGlobal::FontToString(f), QStringLiteral("12,\"Liberation Sans\",BU,1193046"));
    EXPECT_EQ(TkxGlobal::FontFromString(TkxGlobal::FontToString(f)), f);
}

TEST_F(SchemeFixture, SavedSchemesReadBackWithStringGridsFromTheDataGridSection)
{
    holder->DBGrid.Normal.Color = RGB(250, 250, 240);
    holder->DBGrid.Title.Font = TkxGlobal::FontFromString(QStringLiteral("9,\"Liberation Sans\",B,16777215"));
    holder->StringGrid.Normal.Color = RGB(1, 2, 3);
    holder->Outline.Normal.Color = RGB(240, 250, 240);
    holder->Form.Normal.Color = RGB(200, 100, 50);
    holder->UseGlyphs = false;
    holder->ShadowX = 4;
    holder->SaveToFile(QStringLiteral("Paddock"));

    // The string grid section is written as it is.
    HKEY key = 0;
    ASSERT_EQ(Registry::OpenKey(HKEY_LOCAL_MACHINE, holder->SchemeKey(QStringLiteral("Paddock")) + QStringLiteral("\\StringGrid"),
                  Registry::AccessRead, key),
        Registry::Status::Ok);
    Registry::CloseKey(key);

    // A new holder takes the place of the old one, which it frees.
    holder = new TkxGlobal(nullptr);
    TkxGlobal& fresh = *holder;
    EXPECT_EQ(kxGlobal(), &fresh);
    fresh.SetScheme(QStringLiteral("Paddock"));
    EXPECT_EQ(fresh.DBGrid.Normal.Color, RGB(250, 250, 240));
    EXPECT_EQ(fresh.StringGrid.Normal.Color, RGB(250, 250, 240));
    EXPECT_EQ(fresh.StringGrid.Title.Font, fresh.DBGrid.Title.Font);
    EXPECT_EQ(fresh.DBGrid.Title.Font.Style, unsigned(fsBold));
    EXPECT_EQ(fresh.Outline.Normal.Color, RGB(240, 250, 240));
    EXPECT_FALSE(fresh.UseGlyphs);
    EXPECT_EQ(fresh.ShadowX, 4);
    // Shadows are drawn in the form colour darkened by 21 in each part.
    const QImage& bottom = fresh.ShadowTile(1);
    EXPECT_EQ(bottom.pixelColor(5, 2), QColor(179, 79, 29));
    EXPECT_EQ(bottom.pixelColor(5, 9).alpha(), 0);
    // A form in the system's face colour casts a shadow a shade darker than that face, not a black one
    // of the colour constant's digits.
    fresh.Form.Normal.Color = clBtnFace;
    fresh.PrepareShadowImageList();
    const QColor face = ColorToQColor(clBtnFace);
    EXPECT_EQ(fresh.ShadowTile(1).pixelColor(5, 2), QColor(std::max(0, face.red() - 21), std::max(0, face.green() - 21), std::max(0, face.blue() - 21)));
}

TEST_F(SchemeFixture, FlatStyleTexturesAndPalette)
{
    holder->SetFlatStyle(false);
    EXPECT_EQ(holder->BevelInner, bvNone);
    EXPECT_EQ(holder->BevelOuter, bvNone);
    EXPECT_TRUE(holder->UseShadows);
    holder->SetFlatStyle(true);
    EXPECT_FALSE(holder->UseShadows);
    EXPECT_FALSE(holder->UsePanelBevels);

    // A texture named with a folder is looked up beside the program by its name alone.
    holder->SetTextureFileName(QStringLiteral("/somewhere/else/grass.bmp"));
    EXPECT_EQ(holder->Texture(), QCoreApplication::applicationDirPath() + QStringLiteral("/grass.bmp"));
    holder->SetTextureFileName(QString());
    EXPECT_TRUE(holder->Texture().isEmpty());

    const QVector<QRgb>& palette = holder->GetPalette();
    ASSERT_EQ(palette.size(), 200);
    EXPECT_EQ(palette[2], qRgb(0x80, 0, 0));   // $000080 is dark red
    EXPECT_EQ(palette[10], qRgb(0, 0x80, 0xFF)); // $FF8000
}

TEST_F(SchemeFixture, SchemesGoToATableAndBack)
{
    TDataSet* table = SchemeTableFixture::Make();
    holder->DBGrid.Normal.Color = RGB(10, 20, 30);
    holder->DBGrid.Normal.Font.Name = QStringLiteral("Liberation Serif");
    holder->DBGrid.Normal.Font.Size = 11;
    holder->DBGrid.Normal.Font.Style = fsItalic;
    holder->Outline.Title.Color = RGB(1, 1, 1);
    holder->ShadowX = 3;
    holder->ShadowY = 5;
    holder->SaveToDatabase(QStringLiteral("High.Paddock"), table);
    EXPECT_EQ(SchemeTableFixture::RecordCount(table), 1);
    EXPECT_EQ(SchemeTableFixture::IntField(table, "Shadowx"), 5);
    // Saving again edits the same record, whatever the case of its name.
    holder->SaveToDatabase(QStringLiteral("HIGH.PADDOCK"), table);
    EXPECT_EQ(SchemeTableFixture::RecordCount(table), 1);

    holder = new TkxGlobal(nullptr);
    TkxGlobal& fresh = *holder;
    fresh.LoadFromDatabase(QStringLiteral("Paddock"), table);
    EXPECT_EQ(fresh.DBGrid.Normal.Color, RGB(10, 20, 30));
    EXPECT_EQ(fresh.DBGrid.Normal.Font.Name, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(fresh.DBGrid.Normal.Font.Style, unsigned(fsItalic));
    EXPECT_EQ(fresh.StringGrid.Normal.Color, RGB(10, 20, 30));
    EXPECT_EQ(fresh.Outline.Title.Color, RGB(1, 1, 1));
    EXPECT_EQ(fresh.ShadowX, 5);
    EXPECT_EQ(fresh.ShadowY, 5);

    try {
        fresh.LoadFromDatabase(QStringLiteral("Paddock"), nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No Dataset for Scheme"));
    }
    SchemeTableFixture::Free(table);
}

// --- styling of forms ---------------------------------------------------------------------------

TEST_F(SchemeFixture, TheStylingComponentBelongsOnAForm)
{
    TComponent notAForm;
    try {
        TkxGlobalForm g(&notAForm);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("kxGlobal must be on form"));
    }
    TForm form(nullptr, QStringLiteral("PlainForm"));
    auto* g = new TkxGlobalForm(&form);
    EXPECT_EQ(g->Name(), QStringLiteral("kxGlobalForm1"));
    EXPECT_EQ(FormOptionsBits(g->FormOptions()), 2555u);
    EXPECT_EQ(g->ShadowMode, smTagMask);
    EXPECT_EQ(g->ShadowTag, 99);
    EXPECT_EQ(TkxGlobalForm::FlatText(QStringLiteral("&Cancel")), QStringLiteral("Cancel"));
}

TEST_F(SchemeFixture, AStylingPassDressesTheControls)
{
    holder->Outline.Normal.Color = RGB(240, 250, 240);
    holder->Outline.Normal.Font.Name = QStringLiteral("Liberation Serif");
    holder->Dialog.Title.Color = RGB(0, 64, 0);
    holder->Dialog.Fixed.Color = RGB(210, 220, 200);
    holder->Form.Normal.Color = RGB(230, 230, 210);

    TForm form(nullptr, QStringLiteral("StyledForm"));
    auto* styling = new TkxGlobalForm(&form);
    auto* title = new TPanel(&form, QStringLiteral("pnlTitle"));
    title->SetTag(1);
    auto* fixed = new TPanel(&form, QStringLiteral("pnlFixed"));
    fixed->SetTag(8);
    auto* grow = new TPanel(&form, QStringLiteral("pnlGrow"));
    grow->SetTag(2 | 4);
    grow->SetBounds(0, 0, 100, 50);
    auto* list = new TMultiOutline(&form, QStringLiteral("PdkList"));
    auto* ok = new TButton(&form, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    auto* other = new TButton(&form, QStringLiteral("btnGo"), QStringLiteral("Go"));
    // A glyph button keeps its own picture.
    auto* help = new TBitBtn(&form, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    QPixmap own(16, 16);
    own.fill(Qt::magenta);
    help->SetGlyph(own);
    const qint64 ownKey = help->icon().cacheKey();
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    form.DoCreate();
    EXPECT_TRUE(styling->HooksInstalled());
    EXPECT_TRUE(form.KeyPreview());
    form.Show();

    EXPECT_EQ(form.Color(), RGB(230, 230, 210));
    EXPECT_EQ(title->Color(), RGB(0, 64, 0));
    EXPECT_EQ(fixed->Color(), RGB(210, 220, 200));
    EXPECT_EQ(list->Color(), RGB(240, 250, 240));
    EXPECT_EQ(list->Font().Name, QStringLiteral("Liberation Serif"));
    // The OK button is now a glyph button of that name with the old handler (the swap itself is
    // tested below); other buttons and a glyph button of its own are left alone.
    auto* okGlyph = FindControl<TBitBtn>(&form, QStringLiteral("btnOK"));
    ASSERT_NE(okGlyph, nullptr);
    EXPECT_FALSE(okGlyph->icon().isNull());
    EXPECT_TRUE(other->icon().isNull());
    EXPECT_EQ(FindControl<TButton>(&form, QStringLiteral("btnGo")), other);
    EXPECT_EQ(help->icon().cacheKey(), ownKey);
    EXPECT_EQ(FindControl<TBitBtn>(&form, QStringLiteral("btnHelp")), help);
    okGlyph->Click();
    EXPECT_EQ(clicks, 1);

    // In the flat look a normal panel on the form grows by 3 x 2 once, however often the pass runs.
    holder->SetFlatStyle(true);
    styling->Update();
    styling->Update();
    EXPECT_EQ(grow->Width(), 103);
    EXPECT_EQ(grow->Height(), 52);
    EXPECT_EQ(title->BevelOuter(), bvNone);
    // Glyphs off: glyph buttons captioned OK and Help become plain buttons again.
    holder->UseGlyphs = false;
    styling->Update();
    for (const char* name : {"btnOK", "btnHelp"}) {
        TButton* plain = FindControl<TButton>(&form, QLatin1String(name));
        ASSERT_NE(plain, nullptr) << name;
        EXPECT_EQ(plain->ClassName(), QStringLiteral("TButton")) << name;
        EXPECT_TRUE(plain->icon().isNull()) << name;
    }
    FindControl<TButton>(&form, QStringLiteral("btnOK"))->Click();
    EXPECT_EQ(clicks, 2);
}

// With glyphs on, a plain button captioned OK, Yes, No, Cancel or Help is swapped for a glyph button:
// the new one takes the old one's name, place, flags, handler and modal result, shows the scheme's
// glyph in three frames, and the new buttons lead their container's tab order in their former order.
// The old one is renamed "__ZCtrl" and a number and hidden; what the form's code still sets on it
// reaches the new one. A second pass leaves the glyph buttons alone.
TEST_F(SchemeFixture, GlyphButtonsAreSwappedInAndLeadTheTabOrder)
{
    TForm form(nullptr, QStringLiteral("DialogForm"));
    auto* styling = new TkxGlobalForm(&form);
    auto* edit = new TEdit(&form, QStringLiteral("edName"));
    edit->SetBounds(10, 10, 100, 21);
    struct Case { const char* name; const char* caption; const char* glyph; TModalResult result; };
    const std::vector<Case> cases = {{"btOK", "&OK", "BM_OK", mrOk},
                                     {"btNo", "No", "", mrNo},
                                     {"btCancel", "Cancel", "BM_CANCEL", mrCancel},
                                     {"btHelp", "&Help", "BM_HELP", mrNone}};
    std::vector<TButton*> old;
    QStringList clicked;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        auto* b = new TButton(&form, QLatin1String(c.name), QLatin1String(c.caption));
        b->SetBounds(10 + int(i) * 80, 50, 75, 25);
        b->SetModalResult(c.result);
        b->SetTag(int(i) + 1);
        b->SetHint(QStringLiteral("hint %1").arg(i));
        const QString name = QLatin1String(c.name);
        b->OnClick = [&clicked, name](TObject*) { clicked << name; };
        old.push_back(b);
    }
    old[0]->SetDefault(true);
    old[2]->SetCancel(true);
    form.DoCreate();
    form.Show();

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        auto* glyph = FindControl<TBitBtn>(&form, QLatin1String(c.name));
        ASSERT_NE(glyph, nullptr) << c.name;
        EXPECT_NE(static_cast<TButton*>(glyph), old[i]) << c.name;
        EXPECT_EQ(old[i]->Name(), QStringLiteral("__ZCtrl%1").arg(i)) << c.name;
        EXPECT_FALSE(old[i]->isVisibleTo(&form)) << c.name;
        EXPECT_TRUE(glyph->isVisibleTo(&form)) << c.name;
        EXPECT_EQ(glyph->BoundsRect(), QRect(10 + int(i) * 80, 50, 75, 25)) << c.name;
        EXPECT_EQ(glyph->Caption(), QLatin1String(c.caption)) << c.name;
        EXPECT_EQ(glyph->ModalResult(), c.result) << c.name;
        EXPECT_EQ(glyph->Tag(), int(i) + 1) << c.name;
        EXPECT_EQ(glyph->Hint(), QStringLiteral("hint %1").arg(i)) << c.name;
        EXPECT_EQ(glyph->Margin(), -1) << c.name;
        EXPECT_EQ(glyph->NumGlyphs(), 3) << c.name;
        EXPECT_EQ(glyph->Glyph().isNull(), QLatin1String(c.glyph).isEmpty()) << c.name;
        EXPECT_EQ(glyph->TabOrder(), int(i)) << c.name << ": the glyph buttons lead, in their former order";
        glyph->Click();
    }
    EXPECT_EQ(FindControl<TBitBtn>(&form, QStringLiteral("btOK"))->Default(), true);
    EXPECT_EQ(FindControl<TBitBtn>(&form, QStringLiteral("btCancel"))->Cancel(), true);
    EXPECT_EQ(edit->TabOrder(), int(cases.size()));
    EXPECT_EQ(clicked, (QStringList{"btOK", "btNo", "btCancel", "btHelp"}));

    // The form's code keeps its pointer to the old OK button: what it sets there reaches the new one.
    auto* okGlyph = FindControl<TBitBtn>(&form, QStringLiteral("btOK"));
    old[0]->SetEnabled(false);
    EXPECT_FALSE(okGlyph->isEnabled());
    old[0]->SetEnabled(true);
    old[0]->SetLeft(300);
    EXPECT_EQ(okGlyph->Left(), 300);
    old[0]->SetCaption(QStringLiteral("&Close"));
    EXPECT_EQ(okGlyph->Caption(), QStringLiteral("&Close"));
    old[0]->SetVisible(false);
    EXPECT_FALSE(okGlyph->isVisibleTo(&form));
    EXPECT_FALSE(old[0]->Visible());
    old[0]->SetVisible(true);
    EXPECT_TRUE(okGlyph->isVisibleTo(&form));
    EXPECT_FALSE(old[0]->isVisibleTo(&form)) << "the old one stays hidden";
    old[0]->SetCaption(QStringLiteral("&OK"));
    // A click handler the form sets on the old button later is the one the new button runs.
    old[1]->OnClick = [&clicked](TObject* sender) { clicked << QStringLiteral("later:") + dynamic_cast<TControl*>(sender)->Name(); };
    FindControl<TBitBtn>(&form, QStringLiteral("btNo"))->Click();
    EXPECT_EQ(clicked.last(), QStringLiteral("later:btNo"));

    // A second pass changes nothing.
    styling->Update();
    EXPECT_EQ(FindControl<TBitBtn>(&form, QStringLiteral("btOK")), okGlyph);
    EXPECT_EQ(FindControl<TControl>(&form, QStringLiteral("__ZCtrl4")), nullptr);

    // The rendered dialog shows the four glyph buttons where the plain ones were.
    TestSupport::TempFolder folder;
    const QString png = folder.File(QStringLiteral("glyph_buttons.png"));
    ASSERT_TRUE(form.grab().save(png));
    const QImage shot(png);
    ASSERT_EQ(shot.size(), form.size());
    // The OK glyph's first frame is drawn on the button (not the plain button's flat face).
    const QRect face = okGlyph->geometry();
    QSet<QRgb> colours;
    for (int x = face.left(); x <= face.right(); ++x)
        colours.insert(shot.pixel(x, face.center().y()));
    EXPECT_GT(colours.size(), 3);
}

// A data grid under the styling component, rendered to a picture: the scheme's font and colours, no
// border in the flat look, the titles in the title look; with Tag 2 the visible columns share the
// client width (the last one taking what the equal shares leave); without a tag the text columns share
// what the other columns leave in proportion to their display widths; Tag 1 keeps the widths.
TEST_F(SchemeFixture, DataGridsTakeTheSchemeLookAndShareTheirWidth)
{
    holder->DBGrid.Normal.Color = RGB(250, 250, 240);
    holder->DBGrid.Normal.Font.Name = QStringLiteral("Liberation Serif");
    holder->DBGrid.Title.Color = RGB(0, 64, 0);
    holder->DBGrid.Title.Font.Color = clWhite;
    holder->SetFlatStyle(true);

    TMemTable sowings;
    sowings.FieldDefs().Add(QStringLiteral("Crop"), ftString, 20);
    sowings.FieldDefs().Add(QStringLiteral("Variety"), ftString, 10);
    sowings.FieldDefs().Add(QStringLiteral("Area"), ftFloat);
    sowings.CreateTable();
    sowings.AppendRecord({QStringLiteral("Wheat"), QStringLiteral("Mace"), 12.5});
    sowings.AppendRecord({QStringLiteral("Barley"), QStringLiteral("Spartacus"), 30});
    TForm form(nullptr, QStringLiteral("GridForm"));
    form.SetBounds(0, 0, 700, 400);
    auto* source = new TDataSource(&form);
    source->SetDataSet(&sowings);
    new TkxGlobalForm(&form);
    struct Case { const char* name; int tag; };
    const std::vector<Case> cases = {{"Shared", 2}, {"Text", 0}, {"Kept", 1}};
    std::vector<TwwDBGrid*> grids;
    for (size_t i = 0; i < cases.size(); ++i) {
        auto* grid = new TwwDBGrid(&form, QLatin1String(cases[i].name));
        grid->SetBounds(5, 5 + int(i) * 125, 420, 120);
        grid->SetTag(cases[i].tag);
        grid->SetDataSource(source);
        for (int c = 0; c < grid->Columns().Count(); ++c)
            grid->Columns().Items(c)->SetWidth(60);
        grids.push_back(grid);
    }
    form.DoCreate();
    form.Show();

    for (size_t i = 0; i < cases.size(); ++i) {
        TwwDBGrid* grid = grids[i];
        EXPECT_EQ(grid->Color(), RGB(250, 250, 240)) << cases[i].name;
        EXPECT_EQ(grid->Font().Name, QStringLiteral("Liberation Serif")) << cases[i].name;
        EXPECT_EQ(grid->frameShape(), QFrame::NoFrame) << cases[i].name;
        EXPECT_EQ(grid->horizontalHeader()->palette().color(QPalette::Button), QColor(0, 64, 0)) << cases[i].name;
        const int spare = grid->viewport()->width()
                          - (grid->verticalScrollBar()->isVisible() ? 0 : grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        std::vector<int> widths;
        for (int c = 0; c < grid->Columns().Count(); ++c)
            widths.push_back(grid->Columns().Items(c)->Width());
        ASSERT_EQ(widths.size(), 3u);
        switch (cases[i].tag) {
        case 2: {
            // n = 3 columns, W = spare - 1; the first two widen by (W - 180) / 3, the last takes the rest.
            const int share = (spare - 1 - 180) / 3;
            EXPECT_EQ(widths[0], 60 + share);
            EXPECT_EQ(widths[1], 60 + share);
            EXPECT_EQ(widths[0] + widths[1] + widths[2], spare - 1);
            break;
        }
        case 0: {
            // The float column keeps 60; the column lines take 3 + 5; Crop and Variety share the rest 20:10.
            const int rest = spare - 60 - 8;
            EXPECT_EQ(widths[0], 20 * rest / 30);
            EXPECT_EQ(widths[1], 10 * rest / 30);
            EXPECT_EQ(widths[2], 60);
            break;
        }
        default:
            EXPECT_EQ(widths, (std::vector<int>{60, 60, 60}));
        }
    }
    TestSupport::TempFolder folder;
    const QString png = folder.File(QStringLiteral("data_grids.png"));
    ASSERT_TRUE(form.grab().save(png));
    const QImage shot(png);
    // The cells are filled with the scheme's normal colour.
    const QWidget* viewport = grids[1]->viewport();
    const QPoint cell = viewport->mapTo(&form, QPoint(viewport->width() - 4, viewport->height() - 4));
    EXPECT_EQ(QColor(shot.pixel(cell)), QColor(250, 250, 240));
}

// The program stores a form's size and place when the form goes, keyed by the form's name.
TEST_F(SchemeFixture, FormDimensionsAreStoredWhenTheFormIsFreed)
{
    QStringList stored;
    holder->OnSaveFormDimensions = [&](TObject* sender) {
        auto* form = dynamic_cast<TForm*>(sender);
        stored << (form ? QStringLiteral("%1:%2").arg(form->Name()).arg(form->Width()) : QStringLiteral("not a form"));
    };
    auto make = [](const QString& name, bool save) {
        auto* form = new TForm(nullptr, name);
        auto* styling = new TkxGlobalForm(form);
        if (save)
            styling->SetFormOptions(styling->FormOptions() + foSaveFormDimensions);
        form->SetBounds(10, 10, 321, 200);
        form->DoCreate();
        return form;
    };
    delete make(QStringLiteral("SizedForm"), true);
    delete make(QStringLiteral("PlainForm"), false);
    EXPECT_EQ(stored, QStringList{QStringLiteral("SizedForm:321")});
    // The styling component freed on its own stores its form's size too.
    TForm* form = make(QStringLiteral("KeptForm"), true);
    delete form->FindComponent(QStringLiteral("kxGlobalForm1"));
    EXPECT_EQ(stored.last(), QStringLiteral("KeptForm:321"));
    delete form;
    EXPECT_EQ(stored.size(), 2);
}

// F3 shows the calculator that the program installed, near the focused control.
TEST_F(SchemeFixture, F3ShowsTheInstalledCalculator)
{
    TForm form(nullptr, QStringLiteral("CalcForm"));
    new TkxGlobalForm(&form);
    auto* edit = new TEdit(&form, QStringLiteral("edRate"));
    form.DoCreate();
    form.Show();
    form.SetActiveControl(edit);
    QWidget* shownNear = nullptr;
    CalculatorKeyHandler = [&](QWidget* near) { shownNear = near; };
    SimulateKey(edit, VK_F3);
    CalculatorKeyHandler = nullptr;
    EXPECT_EQ(shownNear, static_cast<QWidget*>(edit));
}

// Data grids take the scheme's cell and title colours first, then their own handlers have their
// say; Enter moves on to the next column.
TEST_F(SchemeFixture, DataGridsTakeTheSchemeColoursBeforeTheirOwnHandlers)
{
    holder->DBGrid.Normal.Color = RGB(250, 250, 240);
    holder->DBGrid.ReadOnly.Color = RGB(220, 220, 220);
    holder->DBGrid.ReadOnly.Font.Color = RGB(90, 90, 90);
    holder->DBGrid.Title.Color = RGB(0, 64, 0);
    holder->DBGrid.Title.Font.Color = clWhite;

    TMemTable sowings;
    sowings.FieldDefs().Add(QStringLiteral("Crop"), ftString, 20);
    sowings.FieldDefs().Add(QStringLiteral("Area"), ftFloat);
    sowings.CreateTable();
    sowings.FieldByName(QStringLiteral("Area"))->SetReadOnly(true);
    TForm form(nullptr, QStringLiteral("GridForm"));
    auto* source = new TDataSource(&form);
    source->SetDataSet(&sowings);
    new TkxGlobalForm(&form);
    auto* grid = new TwwDBGrid(&form, QStringLiteral("Selections"));
    grid->SetDataSource(source);
    auto* other = new TwwDBGrid(&form, QStringLiteral("Totals"));
    other->SetDataSource(source);
    // A plain data grid is not the component pack's: it keeps its keys and colours.
    auto* plain = new TDBGrid(&form, QStringLiteral("Plain"));
    QStringList own;
    grid->OnCalcCellColors = [&](TObject*, TField* f, bool, TColor& color, TFont&) {
        own << QStringLiteral("Selections:") + f->FieldName();
        if (f->FieldName() == QStringLiteral("Crop"))
            color = clYellow;
    };
    form.DoCreate();
    EXPECT_TRUE(grid->KeyOptions() & dgEnterToTab);
    EXPECT_TRUE(other->KeyOptions() & dgEnterToTab);
    EXPECT_FALSE(plain->KeyOptions() & dgEnterToTab);
    EXPECT_FALSE(plain->OnCalcCellColors);

    struct Case {
        TDBGrid* grid;
        const char* field;
        bool highlight;
        TColor color;
        TColor fontColor;
    };
    const Case cases[] = {
        {grid, "Crop", false, clYellow, holder->DBGrid.Normal.Font.Color},
        {grid, "Area", false, RGB(220, 220, 220), RGB(90, 90, 90)},
        {other, "Crop", false, RGB(250, 250, 240), holder->DBGrid.Normal.Font.Color},
        {other, "Area", true, clHighlight, clHighlightText},
    };
    for (const Case& c : cases) {
        TColor color = clWindow;
        TFont font;
        c.grid->OnCalcCellColors(c.grid, sowings.FieldByName(QString::fromLatin1(c.field)), c.highlight, color, font);
        EXPECT_EQ(color, c.color) << c.grid->Name().toStdString() << " " << c.field;
        EXPECT_EQ(font.Color, c.fontColor) << c.grid->Name().toStdString() << " " << c.field;
    }
    // Each grid's own handler runs for its own cells only.
    EXPECT_EQ(own, (QStringList{QStringLiteral("Selections:Crop"), QStringLiteral("Selections:Area")}));
    TColor title = clBtnFace;
    TFont titleFont;
    TAlignment alignment = taCenter;
    other->OnCalcTitleAttributes(other, sowings.FieldByName(QStringLiteral("Crop")), title, titleFont, alignment);
    EXPECT_EQ(title, RGB(0, 64, 0));
    EXPECT_EQ(titleFont.Color, clWhite);
}

TEST_F(SchemeFixture, OnlyF10IsOkInstallsNoKeyHooks)
{
    TForm form(nullptr, QStringLiteral("F10Form"));
    auto* styling = new TkxGlobalForm(&form);
    styling->SetFormOptions(TkxFormOptions{foF10isOk});
    auto* edit = new TEdit(&form, QStringLiteral("edName"));
    form.DoCreate();
    EXPECT_FALSE(form.KeyPreview());
    form.Show();
    edit->SetFocus();
    SimulateKey(edit, VK_F10);
    EXPECT_EQ(form.ModalResult(), mrNone);
}

TEST_F(SchemeFixture, EnterMovesToTheNextControl)
{
    TForm form(nullptr, QStringLiteral("EnterForm"));
    new TkxGlobalForm(&form);
    auto* first = new TEdit(&form, QStringLiteral("edFirst"));
    auto* second = new TEdit(&form, QStringLiteral("edSecond"));
    auto* memo = new TMemo(&form, QStringLiteral("mmNotes"));
    first->SetTabOrder(0);
    second->SetTabOrder(1);
    memo->SetTabOrder(2);
    form.DoCreate();
    form.Show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    first->SetFocus();
    ASSERT_TRUE(first->Focused());
    SimulateKey(first, VK_RETURN, 0, QChar(13));
    EXPECT_TRUE(second->Focused());
    memo->SetFocus();
    SimulateKey(memo, VK_RETURN, 0, QChar(13));
    EXPECT_TRUE(memo->Focused());
    EXPECT_TRUE(memo->Text().contains(QLatin1Char('\n')));
}

TEST_F(SchemeFixture, PanelCaptionsNeedTheStylingComponent)
{
    auto render = [](bool styled) {
        TForm form(nullptr, QStringLiteral("PanelForm"));
        if (styled)
            new TkxGlobalForm(&form);
        auto* panel = new TkxPanel(&form, QStringLiteral("pnlCaption"));
        panel->SetBounds(0, 0, 200, 40);
        panel->SetColor(clWhite);
        panel->SetCaption(QStringLiteral("Paddocks"));
        form.DoCreate();
        const QImage img = panel->grab().toImage();
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 100)
                    ++dark;
        return dark;
    };
    EXPECT_GT(render(true), 20);
    EXPECT_LT(render(false), 5);
}
