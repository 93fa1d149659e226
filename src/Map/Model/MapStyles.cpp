#include "src/Map/Model/MapStore.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Shared/NTRegistry.h"

#include <QtEndian>
#include <cstring>

namespace {
const QString StyleKey = QStringLiteral("\\Software\\Brindell\\Mapping");
constexpr int RegistrySize = 44;

quint8 FontStyleBits(const TMapFontStyles& styles)
{
    return quint8((styles.Contains(fsMapBold) ? 1 : 0) | (styles.Contains(fsMapItalic) ? 2 : 0) | (styles.Contains(fsMapUnderline) ? 4 : 0)
                  | (styles.Contains(fsMapStrikeOut) ? 8 : 0));
}

TMapFontStyles FontStylesOfBits(quint8 bits)
{
    TMapFontStyles s;
    if (bits & 1)
        s.Include(fsMapBold);
    if (bits & 2)
        s.Include(fsMapItalic);
    if (bits & 4)
        s.Include(fsMapUnderline);
    if (bits & 8)
        s.Include(fsMapStrikeOut);
    return s;
}
} // namespace

bool TMapObjectStyle::operator==(const TMapObjectStyle& o) const
{
    return LineColor == o.LineColor && LineWidth == o.LineWidth && LineStyle == o.LineStyle && FillColor == o.FillColor
           && FillStyle == o.FillStyle && FillChar == o.FillChar && FontID == o.FontID && FontStyle == o.FontStyle
           && FontHeight == o.FontHeight && FontUnits == o.FontUnits && FontColor == o.FontColor && FontEscapement == o.FontEscapement
           && FontOrientation == o.FontOrientation;
}

void InitStyle(TMapObjectStyle& style, TMapManager* manager)
{
    style = TMapObjectStyle();
    style.LineColor = 0;
    style.LineWidth = 1;
    style.LineStyle = 0;
    style.FillColor = 0x86E07C;
    style.FillStyle = mfClear;
    style.FillChar = ' ';
    TMapManager* m = manager ? manager : MapManager;
    style.FontID = m ? m->GetFontID(QStringLiteral("Arial")) : 0;
    style.FontHeight = DefaultFontHeight;
    style.FontUnits = DefaultFontUnits;
    style.FontColor = 0;
}

void CopyStyle(const TMapObjectStyle& source, TMapObjectStyle& destination)
{
    destination = source;
}

TStyleFields::TStyleFields(TDataSet* dataSet)
    : LineColor(dataSet->FindField("stLineColor")), LineWidth(dataSet->FindField("stLineWidth")),
      LineStyle(dataSet->FindField("stLineStyle")), FillColor(dataSet->FindField("stFillColor")),
      FillStyle(dataSet->FindField("stFillStyle")), FillChar(dataSet->FindField("stFillChar")),
      FontColor(dataSet->FindField("stFontColor")), FontID(dataSet->FindField("stFontID")),
      FontHeight(dataSet->FindField("stFontHeight")), FontEscapement(dataSet->FindField("stFontEscapement")),
      FontOrientation(dataSet->FindField("stFontOrientation")), FontUnits(dataSet->FindField("stFontUnits")),
      FontStyle(dataSet->FindField("stFontStyle"))
{
}

void LoadStyle(TMapObjectStyle& style, TDataSet* dataSet, TMapManager* manager)
{
    LoadStyle(style, TStyleFields(dataSet), manager);
}

void LoadStyle(TMapObjectStyle& style, const TStyleFields& fields, TMapManager* manager)
{
    InitStyle(style, manager);
    const auto integer = [&](TField* f, auto& target) {
        if (f)
            target = f->IsNull() ? 0 : decltype(+target)(f->AsLargeInt());
    };
    integer(fields.LineColor, style.LineColor);
    integer(fields.LineWidth, style.LineWidth);
    integer(fields.LineStyle, style.LineStyle);
    integer(fields.FillColor, style.FillColor);
    if (TField* f = fields.FillStyle)
        style.FillStyle = TMapObjectFillStyle(f->IsNull() ? 0 : f->AsInteger());
    if (TField* f = fields.FillChar)
        style.FillChar = (f->AsString() + QLatin1Char(' ')).at(0).toLatin1();
    integer(fields.FontColor, style.FontColor);
    integer(fields.FontID, style.FontID);
    if (TField* f = fields.FontHeight)
        style.FontHeight = f->IsNull() ? 0 : f->AsInteger();
    else
        style.FontHeight = 30;
    integer(fields.FontEscapement, style.FontEscapement);
    integer(fields.FontOrientation, style.FontOrientation);
    if (TField* f = fields.FontUnits)
        style.FontUnits = TMapFontUnits(f->IsNull() ? 0 : f->AsInteger());
    if (TField* f = fields.FontStyle) {
        const int bits = f->IsNull() ? 0 : f->AsInteger();
        style.FontStyle = TMapFontStyles();
        if (bits & 4)
            style.FontStyle.Include(fsMapBold);
        if (bits & 1)
            style.FontStyle.Include(fsMapItalic);
        if (bits & 2)
            style.FontStyle.Include(fsMapUnderline);
    }
}

void SaveStyle(const TMapObjectStyle& style, TDataSet* dataSet)
{
    const auto put = [&](const char* name, qint64 value) {
        if (TField* f = dataSet->FindField(name))
            f->SetAsLargeInt(value);
    };
    put("stLineColor", style.LineColor);
    put("stLineWidth", style.LineWidth);
    put("stLineStyle", style.LineStyle);
    put("stFillColor", style.FillColor);
    put("stFillStyle", style.FillStyle);
    if (TField* f = dataSet->FindField("stFillChar"))
        f->SetAsString(QString(QLatin1Char(style.FillChar ? style.FillChar : ' ')));
    put("stFontColor", style.FontColor);
    put("stFontID", style.FontID);
    put("stFontStyle", (style.FontStyle.Contains(fsMapItalic) ? 1 : 0) + (style.FontStyle.Contains(fsMapUnderline) ? 2 : 0)
                           + (style.FontStyle.Contains(fsMapBold) ? 4 : 0));
    put("stFontHeight", style.FontHeight);
    put("stFontEscapement", style.FontEscapement);
    put("stFontOrientation", style.FontOrientation);
    put("stFontUnits", style.FontUnits);
}

QByteArray StyleToRegistryBytes(const TMapObjectStyle& style)
{
    QByteArray bytes(RegistrySize, '\0');
    char* d = bytes.data();
    qToLittleEndian<quint32>(style.LineColor, d + 0);
    qToLittleEndian<quint16>(style.LineWidth, d + 4);
    d[6] = char(style.LineStyle);
    qToLittleEndian<quint32>(style.FillColor, d + 8);
    d[12] = char(style.FillStyle);
    d[13] = style.FillChar;
    qToLittleEndian<qint32>(style.FontID, d + 16);
    d[20] = char(FontStyleBits(style.FontStyle));
    qToLittleEndian<qint32>(style.FontHeight, d + 24);
    d[28] = char(style.FontUnits);
    qToLittleEndian<quint32>(style.FontColor, d + 32);
    qToLittleEndian<qint32>(style.FontEscapement, d + 36);
    qToLittleEndian<qint32>(style.FontOrientation, d + 40);
    return bytes;
}

void StyleFromRegistryBytes(const QByteArray& bytes, TMapObjectStyle& style)
{
    if (bytes.size() < RegistrySize)
        return;
    const char* d = bytes.constData();
    style.LineColor = qFromLittleEndian<quint32>(d + 0);
    style.LineWidth = qFromLittleEndian<quint16>(d + 4);
    style.LineStyle = quint8(d[6]);
    style.FillColor = qFromLittleEndian<quint32>(d + 8);
    style.FillStyle = TMapObjectFillStyle(quint8(d[12]));
    style.FillChar = d[13];
    style.FontID = qFromLittleEndian<qint32>(d + 16);
    style.FontStyle = FontStylesOfBits(quint8(d[20]));
    style.FontHeight = qFromLittleEndian<qint32>(d + 24);
    style.FontUnits = TMapFontUnits(quint8(d[28]));
    style.FontColor = qFromLittleEndian<quint32>(d + 32);
    style.FontEscapement = qFromLittleEndian<qint32>(d + 36);
    style.FontOrientation = qFromLittleEndian<qint32>(d + 40);
}

void SaveStyleToRegistry(const TMapObjectStyle& style, const QString& name)
{
    try {
        TNTRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (!reg.OpenKey(StyleKey, true))
            throw Exception(QStringLiteral("The key cannot be opened"));
        reg.WriteBinaryData(name, StyleToRegistryBytes(style));
        reg.CloseKey();
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("Unable to save style - ") + e.Message());
    }
}

void LoadStyleFromRegistry(TMapObjectStyle& style, const QString& name, TMapManager* manager)
{
    InitStyle(style, manager);
    TNTRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKey(StyleKey + QLatin1Char('\\'), false) && reg.ValueExists(name))
        StyleFromRegistryBytes(reg.ReadBinaryData(name), style);
}

QString FontUnitsAsText(TMapFontUnits units)
{
    switch (units) {
    case fuFontFixed:
        return QStringLiteral("Points");
    case fuFontMillimetres:
        return QStringLiteral("Millimetres");
    case fuFontCentimetres:
        return QStringLiteral("Centimetres");
    case fuFontMetres:
        return QStringLiteral("Metres");
    case fuFontKilometres:
        return QStringLiteral("Kilometres");
    default:
        return QStringLiteral("(unknown units)");
    }
}

QString FontStyleDesc(const TMapObjectStyle& style, TMapManager* manager)
{
    TMapManager* m = manager ? manager : MapManager;
    return QStringLiteral("Font: ") + m->GetFontName(style.FontID) + QStringLiteral(", ") + QString::number(style.FontHeight)
           + QLatin1Char(' ') + FontUnitsAsText(style.FontUnits) + QStringLiteral(" high");
}

namespace {

// The map's font styles and the forms' font styles, one for one.
constexpr std::pair<TMapFontStyle, TFontStyle> FontStylePairs[] = {
    {fsMapBold, fsBold}, {fsMapItalic, fsItalic}, {fsMapUnderline, fsUnderline}, {fsMapStrikeOut, fsStrikeOut}};

} // namespace

void AssignFontToStyle(const TFont& font, TMapObjectStyle& style, TMapManager* manager)
{
    TMapManager* m = manager ? manager : MapManager;
    style.FontID = m ? m->GetFontID(font.Name) : 0;
    style.FontColor = quint32(font.Color);
    TMapFontStyles styles;
    for (const auto& [map, form] : FontStylePairs)
        if (font.Style & form)
            styles.Include(map);
    style.FontStyle = styles;
    style.FontHeight = font.Size;
}

void AssignStyleToFont(const TMapObjectStyle& style, std::unique_ptr<TFont>& font, TMapManager* manager)
{
    if (!font)
        font = std::make_unique<TFont>();
    TMapManager* m = manager ? manager : MapManager;
    font->Name = m ? m->GetFontName(style.FontID) : QStringLiteral("Arial");
    font->Color = TColor(style.FontColor);
    font->Style = 0;
    for (const auto& [map, form] : FontStylePairs)
        if (style.FontStyle.Contains(map))
            font->Style |= form;
    font->Size = style.FontHeight;
}

double GetFontHeight(const TMapObjectStyle& style, TMapCoordSystem system)
{
    const double h = style.FontHeight;
    if (style.FontUnits == fuFontFixed)
        return h;
    if (EllipsoidSystems.Contains(system) || (GridSystems.Contains(system) && system != mcLoMetric)) {
        double metres = h;
        switch (style.FontUnits) {
        case fuFontMillimetres:
            metres = h / 1000;
            break;
        case fuFontCentimetres:
            metres = h / 100;
            break;
        case fuFontKilometres:
            metres = h * 1000;
            break;
        default:
            break;
        }
        return EllipsoidSystems.Contains(system) ? ConvertMetresToLats(metres, system) : metres;
    }
    if (system == mcLoMetric) {
        switch (style.FontUnits) {
        case fuFontMillimetres:
            return h * 10;
        case fuFontCentimetres:
        case fuFontMetres:
        case fuFontKilometres:
            return h * 100;
        default:
            return h;
        }
    }
    return h;
}
