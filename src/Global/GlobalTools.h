#pragma once

#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/Set.h"
#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Graphics.h"

#include <QFrame>

#include <QImage>
#include <QPointer>
#include <QVector>
#include <QRgb>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class TDataSet;
class TDBGrid;
class TField;
class TForm;
class QPainter;
class QRect;

// --- colour and font schemes ------------------------------------------------------------------------

// One colour with its font.
class TStyle : public TObject {
public:
    TColor Color = clBtnFace;
    TFont Font;
};

// The five looks of one kind of control.
class TControlStyle : public TObject {
public:
    TStyle Title;
    TStyle Fixed;
    TStyle Normal;
    TStyle ReadOnly;
    TStyle Required;

    // Entry i of Title, Fixed, Normal, ReadOnly, Required.
    TStyle& Entry(int i);
    const TStyle& Entry(int i) const;
    static const char* EntryName(int i);
};

using TSaveFormDimensionsEvent = std::function<void(TObject* sender)>;
using TLoadFormDimensionsEvent = std::function<void(TObject* sender)>;

// The application's scheme: colours and fonts for grids, outlines, forms and dialog panels, with the
// shadow, texture and glyph settings. Schemes live in the machine's registry, one key per colour depth
// and scheme name, and can be copied into a database table and read back from it.
class TkxGlobal : public TComponent {
public:
    explicit TkxGlobal(TComponent* owner = nullptr);
    ~TkxGlobal() override;
    QString ClassName() const override { return QStringLiteral("TkxGlobal"); }

    // Stored with the scheme; the shadows drawn are the tiles of the image list.
    int ShadowX = 7;
    int ShadowY = 6;
    TColor ShadowColor = 0x808080;
    int MarginTop = 0;
    int MarginLeft = 0;
    int MarginBottom = 0;
    int MarginRight = 0;
    int StairCaseX = 0;
    int StairCaseY = 0;
    // Buttons captioned OK, Yes, Cancel and Help show glyphs.
    bool UseGlyphs = true;
    TBevelCut BevelInner = bvNone;
    TBevelCut BevelOuter = bvRaised;
    bool UsePanelBevels = false;
    bool UseShadows = true;
    bool FlatStyle = false;

    // Called with the container about to be styled, at the start of every styling pass.
    TNotifyEvent OnExecute;
    TLoadFormDimensionsEvent OnLoadFormDimensions;
    TSaveFormDimensionsEvent OnSaveFormDimensions;

    TControlStyle Outline;
    TControlStyle DBGrid;
    TControlStyle StringGrid;
    TControlStyle Dialog;
    TControlStyle Form;

    QString GetScheme() const;
    // Reads the named scheme from the registry and prepares the shadows again.
    void SetScheme(const QString& name);
    QString Scheme() const { return GetScheme(); }
    // "High" or "256": which registry branch the schemes are read from.
    const QString& ColorDepth() const { return FColorDepth; }
    void SetColorDepth(const QString& depth) { FColorDepth = depth; }
    // Full path of the texture file and of the tool-bar texture file.
    const QString& Texture() const { return FTexture; }
    const QString& ToolbarTexture() const { return FToolbarTexture; }
    const QImage& TextureImage() const { return FTextureImage; }
    const QImage& ToolbarTextureImage() const { return FToolbarTextureImage; }

    // Restyles every open form that carries a styling component.
    void ApplySchemeGlobally();

    void LoadFromFile(const QString& name);
    void SaveToFile(const QString& name);
    void LoadFromDatabase(const QString& name, TDataSet* dataSet);
    void SaveToDatabase(const QString& name, TDataSet* dataSet);
    void CopyRegistryToDatabase(TDataSet* dataSet);

    void SetTextureFileName(const QString& name);
    void SetToolbarTextureFileName(const QString& name);

    // The five 10 x 10 shadow tiles: bottom-left end, bottom edge, bottom-right corner, right edge,
    // top-right end, drawn in the form colour darkened.
    void PrepareShadowImageList();
    const QImage& ShadowTile(int i) const { return FShadowTiles[size_t(i)]; }
    // The images of BitmapNames, in that order.
    const QImage& Bitmap(int i) const { return FBitmaps[size_t(i)]; }
    const QVector<QRgb>& GetPalette();

    void SetFlatStyle(bool value);
    void SetShadows(bool value) { UseShadows = value; }
    void SetPanelBevels(bool value) { UsePanelBevels = value; }
    void SetOnLoadFormDimensions(const TLoadFormDimensionsEvent& e) { OnLoadFormDimensions = e; }
    void SetOnSaveFormDimensions(const TSaveFormDimensionsEvent& e) { OnSaveFormDimensions = e; }

    // The result takes bitmap1's size; each pixel is bitmap2's where bitmap1 is pure white, else the
    // mix (1 - amount) * a + amount * b of the two pixels.
    static void Blend(const QImage& bitmap1, const QImage& bitmap2, double amount, QImage& result);

    // The scheme key of the registry for this colour depth, "Software\Brindell\Tav\Schemes.High\Name".
    QString SchemeKey(const QString& name) const;

    // Font strings of the scheme: "size,name,style letters,colour".
    static TFont FontFromString(const QString& text);
    static QString FontToString(const TFont& font);

private:
    QImage FToolbarTextureImage;
    QImage FTextureImage;
    QString FScheme = QStringLiteral("Default");
    QString FTexture;
    QString FColorDepth;
    QString FToolbarTexture;
    std::array<QImage, 5> FBitmaps;
    std::array<QImage, 5> FShadowTiles;
    QVector<QRgb> FPalette;
};

// The scheme holder of the process. One is created on first use; creating another replaces it, and
// freeing the current one leaves none until the next use.
TkxGlobal* kxGlobal();
// True while a scheme holder exists (without creating one).
bool kxGlobalAssigned();

// Resource names of the five images: shadows and the OK, Cancel, Help and No glyphs.
extern const char* const BitmapNames[5];
// The 200 colours of the scheme palette.
extern const std::array<TColor, 200> kxPalette;

// --- per-form styling -------------------------------------------------------------------------------

enum TkxFormOption {
    foUseGradientCaption,
    foUseShadows,
    foUseTexture,
    foUseDBGridStyle,
    foUseStringGridStyle,
    foUseOutlineStyle,
    foUseFormStyle,
    foUseDialogStyle,
    foEnterToTab,
    foF10Saves,
    foSaveOnLastControl,
    foUsePanelShadows,
    foUsePanelTexture,
    foF10isOk,
    foSaveFormDimensions,
    foLoadFormDimensions
};
using TkxFormOptions = TSet<TkxFormOption>;
// The options as their 16-bit value (bit n for option n).
unsigned FormOptionsBits(const TkxFormOptions& options);

// What F3 shows in a form with the styling component's key handling, near the focused control. The
// controls library installs its calculator here; without one an outside calculator program starts.
extern std::function<void(QWidget* near)> CalculatorKeyHandler;

// Which of the form's controls get a drop shadow.
enum TShadowMode { smAll, smParentPanels, smTagValue, smTagMask };

// Draws one cell of a string grid after the scheme chose its colours; may change them and the alignment.
using TStringGridDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, const QRect& ARect,
    unsigned AState, TAlignment& AAlignment)>;

// The states a string grid cell is drawn in (AState).
enum TGridDrawStateBit : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

class TkxGlobalForm;

// A string grid as the styling component reaches it; the library's cell grids are such grids.
class IStyledStringGrid {
public:
    virtual ~IStyledStringGrid() = default;
    // False for a grid of another kind built on the same base (a calendar): it is not styled.
    virtual bool StyledAsStringGrid() const { return true; }
    virtual int StyledColCount() const = 0;
    virtual int StyledColWidth(int col) const = 0;
    virtual void SetStyledColWidth(int col, int width) = 0;
    virtual int StyledFixedRows() const = 0;
    // The fill of the fixed cells.
    virtual void SetStyledFixedColor(TColor color) = 0;
    virtual QString StyledCellText(int col, int row) const = 0;
    // Whether the grid marks whole rows rather than the focused cell.
    virtual bool StyledRowSelect() const { return false; }
    // From now on the grid's cells are drawn by the styling component (OnStringGridDrawCellInternal):
    // its own drawing is off and a draw-cell handler it had is dropped.
    virtual void HookStyledDrawing(TkxGlobalForm* styling) = 0;
};

// The styling component that almost every form carries, named "kxGlobalForm1": it applies the scheme
// to the form and its controls whenever the form is shown or the scheme changes, paints textures and
// shadows, and adds the Enter-as-Tab, F10 and calculator keys and the saving of the form's size.
class TkxGlobalForm : public TComponent, public TFormDestroyListener {
public:
    // The owner must be a form.
    explicit TkxGlobalForm(TComponent* owner, const QString& name = QStringLiteral("kxGlobalForm1"));
    ~TkxGlobalForm() override;
    QString ClassName() const override { return QStringLiteral("TkxGlobalForm"); }

    TkxFormOptions FormOptions() const { return FFormOptions; }
    void SetFormOptions(const TkxFormOptions& options);
    TShadowMode ShadowMode = smTagMask;
    int ShadowTag = 99;
    int TextureID = 0;
    TStringGridDrawCellEvent OnStringGridDrawCell;

    // The form being styled.
    TForm* StyledForm() const { return FForm; }
    bool HooksInstalled() const { return FPatched; }

    void Loaded() override;
    // Hooks the form's paint, show and (with the key options) key events, once.
    void PatchMethods();
    // Styles the whole styled form.
    void Update();
    // Styles the form the control sits on (which becomes the styled form).
    void UpdateViaControl(QWidget* control);
    // Runs the scheme's OnExecute and the styling pass over the container's controls.
    void UpdateComponents(QWidget* container);
    // The form's own create handler, then Update.
    void OnFormCreate(TObject* sender);
    // The scheme-changed notice: Update, then the message "Changed".
    void SchemeChanged();

    static QString FlatText(const QString& text);

    // The form is being freed: with foSaveFormDimensions its size and place are stored.
    void FormDestroying(TForm* form) override;

    // The scheme's colours of a data grid cell (the grid hook of the styling component).
    static void DBGridCellColors(TDBGrid* grid, TField* field, bool highlight, TColor& color, TFont& font);
    // Draws a string grid's cell in the scheme on the grid's canvas, after OnStringGridDrawCell had its say.
    void OnStringGridDrawCellInternal(IStyledStringGrid* grid, TObject* sender, QPainter& canvas, int col, int row,
                                      const QRect& rect, unsigned state);

private:
    void SaveFormDimensions(TForm* form);
    void StylePass(QWidget* container);
    void StyleControl(QWidget* w);
    void FormShow(TObject* sender);
    void FormPaint(TObject* sender);
    void FormKeyDown(TObject* sender, Word& key, TShiftState shift);
    void FormKeyUp(TObject* sender, Word& key, TShiftState shift);
    void FormKeyPress(TObject* sender, QChar& key);
    void SaveData();
    void DrawShadows(QPainter& p);
    void StyleStringGrid(QWidget* w, IStyledStringGrid* grid, bool flat);
    void StyleDataGrid(TDBGrid* grid, bool flat);
    bool StyleButton(QWidget* w);
    TControl* ReplaceButton(TControl* old, bool glyph, int image);

    TNotifyEvent FOldCreate;
    TNotifyEvent FOldPaint;
    TNotifyEvent FOldShow;
    TKeyEvent FOldKeyDown;
    TKeyEvent FOldKeyUp;
    TKeyPressEvent FOldKeyPress;
    TkxFormOptions FFormOptions;
    QPointer<TForm> FForm;
    bool FPatched = false;
    bool FDimensionsSaved = false;
    // During a styling pass: buttons replaced so far, and the new glyph buttons by their old tab order.
    int FReplaced = 0;
    std::vector<std::pair<QString, TControl*>> FNewGlyphButtons;
};

// A panel that paints its caption, an optional vertical gradient and the scheme texture; the base of
// the wizard's page panel. Its caption, gradient and texture appear only on forms that carry the
// styling component "kxGlobalForm1".
class TkxCustomPanel : public TPanel {
public:
    explicit TkxCustomPanel(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TkxCustomPanel"); }
    // The scheme's palette (empty without a scheme holder).
    QVector<QRgb> GetPalette() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TkxPanel : public TkxCustomPanel {
public:
    using TkxCustomPanel::TkxCustomPanel;
    QString ClassName() const override { return QStringLiteral("TkxPanel"); }
};
