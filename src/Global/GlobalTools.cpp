// Colour and font schemes: the scheme holder, its registry and table forms, images and palette.

#include "src/Global/GlobalTools.h"

#include "src/Global/SchemeTable.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtEndian>
#include <algorithm>

const char* const BitmapNames[5] = {"BM_SHADOWS", "BM_OK", "BM_CANCEL", "BM_HELP", "BM_NO"};

namespace {

// The first fourteen colours are the system's own; the rest run through a colour cube and greys.
std::array<TColor, 200> MakePalette()
{
    std::array<TColor, 200> p{};
    const TColor first[14] = {0x000000, 0x808080, 0x000080, 0x008080, 0x008000, 0x808000, 0x800000,
        0x800080, 0x408080, 0x404000, 0xFF8000, 0x804000, 0xFF0040, 0x004080};
    size_t n = 0;
    for (TColor c : first)
        p[n++] = c;
    const int steps[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
    for (int r = 0; r < 6 && n < 200; ++r)
        for (int g = 0; g < 6 && n < 200; ++g)
            for (int b = 0; b < 5 && n < 200; ++b)
                p[n++] = RGB(steps[r], steps[g], steps[b + 1]);
    for (int v = 0; n < 200; v += 8)
        p[n++] = RGB(v, v, v);
    return p;
}

TkxGlobal*& CurrentHolder()
{
    static TkxGlobal* holder = nullptr;
    return holder;
}

// Frees the holder when the library is unloaded.
struct HolderCleanup {
    ~HolderCleanup() { delete CurrentHolder(); }
} holderCleanup;

QImage ShadowStrip()
{
    // 50 x 10 on white: the bottom-left end, bottom edge, bottom-right corner, right edge and
    // top-right end of a drop shadow, 6 pixels deep.
    QImage img(50, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QRgb grey = qRgb(128, 128, 128);
    auto fill = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                img.setPixel(x, y, grey);
    };
    fill(5, 0, 9, 5);    // 0: bottom-left end
    fill(10, 0, 19, 5);  // 1: bottom edge
    fill(20, 0, 26, 5);  // 2: bottom-right corner
    fill(30, 0, 36, 9);  // 3: right edge
    fill(40, 5, 46, 9);  // 4: top-right end
    return img;
}

// Three 16 x 16 frames of a button glyph: normal, disabled, pressed.
QImage GlyphStrip(int kind)
{
    QImage img(48, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int frame = 0; frame < 3; ++frame) {
        const int x = frame * 16 + (frame == 2 ? 1 : 0);
        const int y = frame == 2 ? 1 : 0;
        QColor c;
        switch (kind) {
        case 1: c = QColor(0, 128, 0); break;
        case 2: c = QColor(192, 0, 0); break;
        case 3: c = QColor(0, 64, 192); break;
        default: c = QColor(192, 0, 0); break;
        }
        if (frame == 1)
            c = QColor(128, 128, 128);
        p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        switch (kind) {
        case 1: // a tick
            p.drawPolyline(QPolygonF({QPointF(x + 3, y + 8), QPointF(x + 6.5, y + 12), QPointF(x + 13, y + 3.5)}));
            break;
        case 2: // a cross
            p.drawLine(QPointF(x + 4, y + 4), QPointF(x + 12, y + 12));
            p.drawLine(QPointF(x + 12, y + 4), QPointF(x + 4, y + 12));
            break;
        case 3: // a question mark
            p.drawArc(QRectF(x + 4.5, y + 2, 7, 6), 180 * 16, -240 * 16);
            p.drawLine(QPointF(x + 8, y + 8), QPointF(x + 8, y + 10));
            p.drawPoint(QPointF(x + 8, y + 13.5));
            break;
        default: // a barred circle
            p.drawEllipse(QRectF(x + 2.5, y + 2.5, 11, 11));
            p.drawLine(QPointF(x + 4.5, y + 11.5), QPointF(x + 11.5, y + 4.5));
            break;
        }
    }
    return img;
}

QString ProgramFolder()
{
    return IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath());
}

// An INI-style view of one registry key: each section is a subkey, each name a value.
class TSchemeKey {
public:
    ~TSchemeKey()
    {
        if (FKey)
            Registry::CloseKey(FKey);
    }
    bool Open(const QString& path, bool forWriting)
    {
        if (forWriting)
            return Registry::CreateKey(HKEY_LOCAL_MACHINE, path, Registry::AccessReadWrite, FKey) == Registry::Status::Ok;
        return Registry::OpenKey(HKEY_LOCAL_MACHINE, path, Registry::AccessRead, FKey) == Registry::Status::Ok;
    }
    bool IsOpen() const { return FKey != 0; }

    bool Read(const QString& section, const QString& name, Registry::ValueType& type, QByteArray& data) const
    {
        if (!FKey)
            return false;
        HKEY sub = 0;
        if (Registry::OpenKey(FKey, section, Registry::AccessRead, sub) != Registry::Status::Ok)
            return false;
        const bool ok = Registry::QueryValue(sub, name, &type, &data) == Registry::Status::Ok;
        Registry::CloseKey(sub);
        return ok;
    }
    int ReadInteger(const QString& section, const QString& name, int def) const
    {
        Registry::ValueType type;
        QByteArray data;
        if (!Read(section, name, type, data))
            return def;
        if (type == Registry::ValueType::Integer && data.size() >= 4)
            return qFromLittleEndian<qint32>(data.constData());
        if (type == Registry::ValueType::String || type == Registry::ValueType::ExpandString)
            return StrToIntDef(QString::fromUtf8(data.constData()), def);
        return def;
    }
    QString ReadString(const QString& section, const QString& name, const QString& def) const
    {
        Registry::ValueType type;
        QByteArray data;
        if (!Read(section, name, type, data))
            return def;
        if (type == Registry::ValueType::Integer && data.size() >= 4)
            return IntToStr(qFromLittleEndian<qint32>(data.constData()));
        if (type == Registry::ValueType::String || type == Registry::ValueType::ExpandString)
            return QString::fromUtf8(data.constData());
        return def;
    }
    void Write(const QString& section, const QString& name, Registry::ValueType type, const QByteArray& data)
    {
        HKEY sub = 0;
        if (Registry::CreateKey(FKey, section, Registry::AccessReadWrite, sub) != Registry::Status::Ok)
            throw Exception(QStringLiteral("Failed to set data for '%1'").arg(name));
        const Registry::Status status = Registry::SetValue(sub, name, type, data);
        Registry::CloseKey(sub);
        if (status != Registry::Status::Ok)
            throw Exception(QStringLiteral("Failed to set data for '%1'").arg(name));
    }
    void WriteInteger(const QString& section, const QString& name, int value)
    {
        QByteArray data(4, '\0');
        qToLittleEndian<qint32>(value, data.data());
        Write(section, name, Registry::ValueType::Integer, data);
    }
    void WriteString(const QString& section, const QString& name, const QString& value)
    {
        QByteArray data = value.toUtf8();
        data.append('\0');
        Write(section, name, Registry::ValueType::String, data);
    }

private:
    HKEY FKey = 0;
};

const char* const StyleSections[5] = {"DBGrid", "StringGrid", "Outline", "Form", "Dialog"};

TFont FallbackFont()
{
    TFont f;
    f.Name = QStringLiteral("Arial");
    f.Size = 8;
    f.Style = 0;
    f.Color = clBtnText;
    return f;
}

} // namespace

const std::array<TColor, 200> kxPalette = MakePalette();

// --- TControlStyle ----------------------------------------------------------------------------------

TStyle& TControlStyle::Entry(int i)
{
    switch (i) {
    case 0: return Title;
    case 1: return Fixed;
    case 2: return Normal;
    case 3: return ReadOnly;
    default: return Required;
    }
}

const TStyle& TControlStyle::Entry(int i) const
{
    return const_cast<TControlStyle*>(this)->Entry(i);
}

const char* TControlStyle::EntryName(int i)
{
    static const char* const names[5] = {"Title", "Fixed", "Normal", "ReadOnly", "Required"};
    return names[std::clamp(i, 0, 4)];
}

// --- the holder ---------------------------------------------------------------------------------

TkxGlobal* kxGlobal()
{
    if (!CurrentHolder())
        new TkxGlobal(nullptr);
    return CurrentHolder();
}

bool kxGlobalAssigned()
{
    return CurrentHolder() != nullptr;
}

TkxGlobal::TkxGlobal(TComponent* owner)
    : TComponent(owner)
{
    delete CurrentHolder();
    CurrentHolder() = this;

    // Colour depth: more than 256 colours (or more than 8 bits a pixel) reads the "High" schemes.
    FColorDepth = QStringLiteral("High");
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            if (screen->depth() <= 8)
                FColorDepth = QStringLiteral("256");
    }
    FBitmaps[0] = ShadowStrip();
    for (int i = 1; i < 5; ++i)
        FBitmaps[size_t(i)] = GlyphStrip(i);
    PrepareShadowImageList();
    LoadFromFile(GetScheme());
}

TkxGlobal::~TkxGlobal()
{
    if (CurrentHolder() == this)
        CurrentHolder() = nullptr;
}

QString TkxGlobal::GetScheme() const
{
    return FScheme.isEmpty() ? QStringLiteral("Default") : FScheme;
}

void TkxGlobal::SetScheme(const QString& name)
{
    LoadFromFile(name);
    FScheme = name;
    PrepareShadowImageList();
}

void TkxGlobal::SetFlatStyle(bool value)
{
    FlatStyle = value;
    BevelInner = bvNone;
    BevelOuter = bvNone;
    UsePanelBevels = !value;
    UseShadows = !value;
}

QString TkxGlobal::SchemeKey(const QString& name) const
{
    return QStringLiteral("Software\\Brindell\\Tav\\Schemes.") + FColorDepth + QLatin1Char('\\') + name;
}

// --- fonts --------------------------------------------------------------------------------------

TFont TkxGlobal::FontFromString(const QString& text)
{
    TStringList fields;
    fields.SetCommaText(text);
    if (fields.Count() != 4)
        return FallbackFont();
    TFont f;
    f.Size = StrToIntDef(fields[0], 8);
    f.Name = fields[1];
    f.Style = 0;
    const QString letters = fields[2].toUpper();
    if (letters.contains(QLatin1Char('B')))
        f.Style |= fsBold;
    if (letters.contains(QLatin1Char('I')))
        f.Style |= fsItalic;
    if (letters.contains(QLatin1Char('U')))
        f.Style |= fsUnderline;
    f.Color = StrToIntDef(fields[3], 0);
    return f;
}

QString TkxGlobal::FontToString(const TFont& font)
{
    QString letters;
    if (font.Style & fsBold)
        letters += QLatin1Char('B');
    if (font.Style & fsItalic)
        letters += QLatin1Char('I');
    if (font.Style & fsUnderline)
        letters += QLatin1Char('U');
    return QStringLiteral("%1,\"%2\",%3,%4").arg(font.Size).arg(font.Name, letters).arg(font.Color);
}

// --- registry -----------------------------------------------------------------------------------

void TkxGlobal::LoadFromFile(const QString& name)
{
    TSchemeKey key;
    if (!key.Open(SchemeKey(name), false)) {
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        key.Open(QStringLiteral("Software\\Brindell\\%1\\Schemes").arg(program) + QLatin1Char('.') + FColorDepth
                + QLatin1Char('\\') + name,
            false);
    }
    UseGlyphs = key.ReadInteger(QStringLiteral("General"), QStringLiteral("UseGlyphs"), -1) != 0;
    ShadowX = key.ReadInteger(QStringLiteral("Shadow"), QStringLiteral("X"), 7);
    ShadowY = key.ReadInteger(QStringLiteral("Shadow"), QStringLiteral("Y"), 6);
    ShadowColor = key.ReadInteger(QStringLiteral("Shadow"), QStringLiteral("Color"), 0);
    const QString texture = key.ReadString(QStringLiteral("Texture"), QStringLiteral("FileName"), QString());
    const QString section = QStringLiteral("Texture");
    MarginTop = key.ReadInteger(section, QStringLiteral("MarginTop"), 0);
    MarginLeft = key.ReadInteger(section, QStringLiteral("MarginLeft"), 0);
    MarginBottom = key.ReadInteger(section, QStringLiteral("MarginBottom"), 0);
    MarginRight = key.ReadInteger(section, QStringLiteral("MarginRight"), 0);
    StairCaseX = key.ReadInteger(section, QStringLiteral("StairCaseX"), 0);
    StairCaseY = key.ReadInteger(section, QStringLiteral("StairCaseY"), 0);
    const QString toolbar = key.ReadString(section, QStringLiteral("ToolbarTexture"), QString());

    // String grids take the data grids' section: a loaded scheme gives both the same look.
    const std::pair<TControlStyle*, const char*> sources[5] = {
        {&DBGrid, "DBGrid"}, {&StringGrid, "DBGrid"}, {&Outline, "Outline"}, {&Form, "Form"}, {&Dialog, "Dialog"}};
    for (const auto& [style, sectionName] : sources) {
        const QString s = QString::fromLatin1(sectionName);
        for (int e = 0; e < 5; ++e) {
            const QString entry = QString::fromLatin1(TControlStyle::EntryName(e));
            TStyle& st = style->Entry(e);
            st.Color = key.ReadInteger(s, entry + QStringLiteral("Color"), e == 4 ? TColor(0x00FFFF) : clBtnFace);
            st.Font = FontFromString(key.ReadString(s, entry + QStringLiteral("Font"), QStringLiteral("8,Arial,0,")));
        }
    }
    SetTextureFileName(texture);
    SetToolbarTextureFileName(toolbar);
}

void TkxGlobal::SaveToFile(const QString& name)
{
    // A scheme saved for the first time gets its key.
    TSchemeKey key;
    if (!key.Open(SchemeKey(name), true))
        throw Exception(QStringLiteral("Failed to create key %1").arg(SchemeKey(name)));
    key.WriteInteger(QStringLiteral("General"), QStringLiteral("UseGlyphs"), UseGlyphs ? 1 : 0);
    key.WriteInteger(QStringLiteral("Shadow"), QStringLiteral("X"), ShadowX);
    key.WriteInteger(QStringLiteral("Shadow"), QStringLiteral("Y"), ShadowY);
    key.WriteInteger(QStringLiteral("Shadow"), QStringLiteral("Color"), ShadowColor);
    const QString section = QStringLiteral("Texture");
    key.WriteString(section, QStringLiteral("FileName"), FTexture);
    key.WriteString(section, QStringLiteral("ToolbarTexture"), FToolbarTexture);
    key.WriteInteger(section, QStringLiteral("MarginTop"), MarginTop);
    key.WriteInteger(section, QStringLiteral("MarginLeft"), MarginLeft);
    key.WriteInteger(section, QStringLiteral("MarginBottom"), MarginBottom);
    key.WriteInteger(section, QStringLiteral("MarginRight"), MarginRight);
    key.WriteInteger(section, QStringLiteral("StairCaseX"), StairCaseX);
    key.WriteInteger(section, QStringLiteral("StairCaseY"), StairCaseY);
    const TControlStyle* styles[5] = {&DBGrid, &StringGrid, &Outline, &Form, &Dialog};
    for (int i = 0; i < 5; ++i) {
        const QString s = QString::fromLatin1(StyleSections[i]);
        for (int e = 0; e < 5; ++e) {
            const QString entry = QString::fromLatin1(TControlStyle::EntryName(e));
            key.WriteInteger(s, entry + QStringLiteral("Color"), styles[i]->Entry(e).Color);
            key.WriteString(s, entry + QStringLiteral("Font"), FontToString(styles[i]->Entry(e).Font));
        }
    }
}

// --- database -------------------------------------------------------------------------------------

namespace {

struct StyleColumns {
    TControlStyle* style;
    const char* prefix;
};

const QStringList& RequiredColumns()
{
    static const QStringList columns = {"UseGlyphs", "Shadowx", "ShadowColor", "TextureFileName", "MarginTop",
        "MarginLeft", "MarginBottom", "MarginRight", "StairCaseX", "StairCaseY", "ToolbarTexture"};
    return columns;
}

unsigned StyleFromLetters(const QString& text)
{
    const QString letters = text.toUpper();
    unsigned style = 0;
    if (letters.contains(QLatin1Char('B')))
        style |= fsBold;
    if (letters.contains(QLatin1Char('I')))
        style |= fsItalic;
    if (letters.contains(QLatin1Char('U')))
        style |= fsUnderline;
    return style;
}

QString LettersFromStyle(unsigned style)
{
    QString letters;
    if (style & fsBold)
        letters += QLatin1Char('B');
    if (style & fsItalic)
        letters += QLatin1Char('I');
    if (style & fsUnderline)
        letters += QLatin1Char('U');
    return letters;
}

} // namespace

void TkxGlobal::LoadFromDatabase(const QString& name, TDataSet* dataSet)
{
    if (!dataSet)
        throw Exception(QStringLiteral("No Dataset for Scheme"));
    QVariantMap v;
    // The scheme's record by its name; the first record of the table when it has none.
    if (!SchemeTable::ReadRecord(dataSet, FColorDepth + QLatin1Char('.') + name, RequiredColumns(), v))
        return;
    UseGlyphs = v.value(QStringLiteral("UseGlyphs")).toBool();
    ShadowX = v.value(QStringLiteral("Shadowx")).toInt();
    ShadowY = ShadowX;
    ShadowColor = v.value(QStringLiteral("ShadowColor")).toInt();
    MarginTop = v.value(QStringLiteral("MarginTop")).toInt();
    MarginLeft = v.value(QStringLiteral("MarginLeft")).toInt();
    MarginBottom = v.value(QStringLiteral("MarginBottom")).toInt();
    MarginRight = v.value(QStringLiteral("MarginRight")).toInt();
    StairCaseX = v.value(QStringLiteral("StairCaseX")).toInt();
    StairCaseY = v.value(QStringLiteral("StairCaseY")).toInt();
    const StyleColumns columns[5] = {
        {&DBGrid, "DBGrid"}, {&Outline, "Outline"}, {&Form, "Form"}, {&Dialog, "Dialog"}, {&StringGrid, "StringGrid"}};
    for (const StyleColumns& c : columns) {
        for (int e = 0; e < 5; ++e) {
            const QString base = QString::fromLatin1(c.prefix) + QString::fromLatin1(TControlStyle::EntryName(e));
            TStyle& st = c.style->Entry(e);
            auto has = [&](const char* suffix) { return v.contains(base + QString::fromLatin1(suffix)); };
            auto value = [&](const char* suffix) { return v.value(base + QString::fromLatin1(suffix)); };
            if (has("Color"))
                st.Color = value("Color").toInt();
            if (has("FontSize"))
                st.Font.Size = value("FontSize").toInt();
            if (has("FontName"))
                st.Font.Name = value("FontName").toString();
            if (has("FontStyle"))
                st.Font.Style = StyleFromLetters(value("FontStyle").toString());
            if (has("FontColor"))
                st.Font.Color = value("FontColor").toInt();
        }
    }
    SetTextureFileName(v.value(QStringLiteral("TextureFileName")).toString());
    SetToolbarTextureFileName(v.value(QStringLiteral("ToolbarTexture")).toString());
    for (int e = 0; e < 5; ++e)
        StringGrid.Entry(e) = DBGrid.Entry(e);
}

void TkxGlobal::SaveToDatabase(const QString& name, TDataSet* dataSet)
{
    if (!dataSet)
        throw Exception(QStringLiteral("No ds for Scheme"));
    QList<QPair<QString, QVariant>> v;
    auto put = [&](const QString& column, const QVariant& value) { v.append({column, value}); };
    put(QStringLiteral("Is256Color"), FColorDepth == QStringLiteral("256"));
    put(QStringLiteral("UseGlyphs"), UseGlyphs);
    // One column holds the shadow offset: the second write wins.
    put(QStringLiteral("Shadowx"), ShadowX);
    put(QStringLiteral("Shadowx"), ShadowY);
    put(QStringLiteral("ShadowColor"), ShadowColor);
    put(QStringLiteral("TextureFileName"), FTexture);
    put(QStringLiteral("MarginTop"), MarginTop);
    put(QStringLiteral("MarginLeft"), MarginLeft);
    put(QStringLiteral("MarginBottom"), MarginBottom);
    put(QStringLiteral("MarginRight"), MarginRight);
    put(QStringLiteral("StairCaseX"), StairCaseX);
    put(QStringLiteral("StairCaseY"), StairCaseY);
    put(QStringLiteral("ToolbarTexture"), ExtractFileName(FToolbarTexture));
    const StyleColumns columns[4] = {{&DBGrid, "DBGrid"}, {&Outline, "Outline"}, {&Form, "Form"}, {&Dialog, "Dialog"}};
    for (const StyleColumns& c : columns) {
        for (int e = 0; e < 5; ++e) {
            const QString base = QString::fromLatin1(c.prefix) + QString::fromLatin1(TControlStyle::EntryName(e));
            const TStyle& st = c.style->Entry(e);
            put(base + QStringLiteral("Color"), st.Color);
            put(base + QStringLiteral("FontSize"), st.Font.Size);
            put(base + QStringLiteral("FontName"), st.Font.Name);
            put(base + QStringLiteral("FontStyle"), LettersFromStyle(st.Font.Style));
            put(base + QStringLiteral("FontColor"), st.Font.Color);
        }
    }
    QStringList required = RequiredColumns();
    required << QStringLiteral("Is256Color");
    SchemeTable::WriteRecord(dataSet, name, required, v);
}

void TkxGlobal::CopyRegistryToDatabase(TDataSet* dataSet)
{
    for (const QString& depth : {QStringLiteral("High"), QStringLiteral("256")}) {
        FColorDepth = depth;
        HKEY key = 0;
        QStringList schemes;
        if (Registry::OpenKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Brindell\\Tav\\Schemes.") + depth,
                Registry::AccessRead, key)
            == Registry::Status::Ok) {
            Registry::SubKeyNames(key, schemes);
            Registry::CloseKey(key);
        }
        for (const QString& scheme : schemes) {
            LoadFromFile(scheme);
            SaveToDatabase(depth + QLatin1Char('.') + scheme, dataSet);
            LoadFromDatabase(scheme, dataSet);
        }
    }
}

// --- textures, shadows, palette -------------------------------------------------------------------

void TkxGlobal::SetTextureFileName(const QString& name)
{
    if (name.isEmpty()) {
        FTextureImage = QImage();
        FTexture.clear();
        return;
    }
    FTexture = ProgramFolder() + ExtractFileName(name);
    QImage image;
    if (image.load(FTexture))
        FTextureImage = image;
}

void TkxGlobal::SetToolbarTextureFileName(const QString& name)
{
    FToolbarTextureImage = QImage();
    FToolbarTexture = ProgramFolder() + ExtractFileName(name);
    if (QFileInfo(FToolbarTexture).isFile()) {
        QImage image;
        const char* format = FToolbarTexture.toLower().contains(QStringLiteral(".jpg")) ? "JPG" : nullptr;
        if (image.load(FToolbarTexture, format))
            FToolbarTextureImage = image.convertToFormat(QImage::Format_RGB32);
    }
}

void TkxGlobal::PrepareShadowImageList()
{
    // The shade a little darker than the form's colour, a system colour (clBtnFace) taken as it shows.
    const TColor form = ColorToRGB(Form.Normal.Color);
    const int r = std::max(0, GetRValue(form) - 21);
    const int g = std::max(0, GetGValue(form) - 21);
    const int b = std::max(0, GetBValue(form) - 21);
    const QRgb shade = qRgb(r, g, b);
    QImage strip = FBitmaps[0].convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = strip.pixel(0, 0);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb p = strip.pixel(x, y);
            if (p == transparent)
                strip.setPixel(x, y, qRgba(0, 0, 0, 0));
            else if ((p & 0xFFFFFF) != 0xFFFFFF)
                strip.setPixel(x, y, shade);
        }
    for (int i = 0; i < 5; ++i)
        FShadowTiles[size_t(i)] = strip.copy(i * 10, 0, 10, 10);
}

const QVector<QRgb>& TkxGlobal::GetPalette()
{
    if (FPalette.isEmpty()) {
        FPalette.reserve(200);
        for (TColor c : kxPalette)
            FPalette.push_back(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    return FPalette;
}

void TkxGlobal::Blend(const QImage& bitmap1, const QImage& bitmap2, double amount, QImage& result)
{
    const QImage a = bitmap1.convertToFormat(QImage::Format_RGB888);
    const QImage b = bitmap2.convertToFormat(QImage::Format_RGB888);
    result = QImage(a.size(), QImage::Format_RGB888);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = (x < b.width() && y < b.height()) ? b.pixel(x, y) : qRgb(0, 0, 0);
            if ((pa & 0xFFFFFF) == 0xFFFFFF) {
                result.setPixel(x, y, pb);
                continue;
            }
            auto mix = [amount](int ca, int cb) { return int(qRound((1.0 - amount) * ca + amount * cb)); };
            result.setPixel(x, y, qRgb(mix(qRed(pa), qRed(pb)), mix(qGreen(pa), qGreen(pb)), mix(qBlue(pa), qBlue(pb))));
        }
    }
}
