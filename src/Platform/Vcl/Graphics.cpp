#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Rtl/FontNames.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStringList>

namespace {

QPalette CurrentPalette()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
}

} // namespace

QColor ColorToQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return CurrentPalette().color(QPalette::Window);
    if ((color & clSystemColor) == 0)
        return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
    const QPalette p = CurrentPalette();
    switch (color & 0xFF) {
    case 0: return p.color(QPalette::Mid);
    case 1: return p.color(QPalette::Dark);
    case 2: return p.color(QPalette::Active, QPalette::Highlight);
    case 3: return p.color(QPalette::Inactive, QPalette::Highlight).lighter(130);
    case 4: return p.color(QPalette::Window);
    case 5: return p.color(QPalette::Base);
    case 6: return p.color(QPalette::Shadow);
    case 7: return p.color(QPalette::WindowText);
    case 8: return p.color(QPalette::Text);
    case 9: return p.color(QPalette::Active, QPalette::HighlightedText);
    case 10:
    case 11: return p.color(QPalette::Window);
    case 12: return p.color(QPalette::Dark);
    case 13: return p.color(QPalette::Active, QPalette::Highlight);
    case 14: return p.color(QPalette::Active, QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);
    case 16: return p.color(QPalette::Dark);
    case 17: return p.color(QPalette::Disabled, QPalette::Text);
    case 18: return p.color(QPalette::ButtonText);
    case 19: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return p.color(QPalette::Light);
    case 21: return p.color(QPalette::Shadow);
    case 22: return p.color(QPalette::Midlight);
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    default: return p.color(QPalette::Window);
    }
}

TColor QColorToColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

TColor ColorToRGB(TColor color)
{
    return (color & clSystemColor) || color == clNone || color == clDefault ? QColorToColor(ColorToQColor(color))
                                                                             : color;
}

namespace {

double InitialFontScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("TAV_FONT_SCALE").toDouble(&ok);
    return ok && scale >= 0.5 && scale <= 4 ? scale : 1.0;
}

double& FontScaleValue()
{
    static double scale = InitialFontScale();
    return scale;
}

} // namespace

double FontScale()
{
    return FontScaleValue();
}

void SetFontScale(double scale)
{
    FontScaleValue() = scale >= 0.5 && scale <= 4 ? scale : 1.0;
}

QFont TFont::ToQFont() const
{
    return ToQFont(FontScale());
}

QFont TFont::ToQFont(double scale) const
{
    // The face drawn first, and the name the font was given after it, so that reading the font back
    // gives the name the form set.
    const QString family = MetricCompatibleFamily(Name);
    QFont f(family);
    if (family != Name && !Name.isEmpty())
        f.setFamilies({family, Name});
    if (Size > 0)
        f.setPointSizeF(Size * scale);
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    return f;
}

TFont TFont::FromQFont(const QFont& font, TColor color)
{
    TFont f;
    const QStringList families = font.families();
    f.Name = families.size() > 1 && MetricCompatibleFamily(families.last()) == families.first() ? families.last()
                                                                                                 : font.family();
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() / FontScale() : 0;
    f.Size = points > 0 ? qRound(points) : 8;
    f.Color = color;
    f.Style = 0;
    if (font.bold())
        f.Style |= fsBold;
    if (font.italic())
        f.Style |= fsItalic;
    if (font.underline())
        f.Style |= fsUnderline;
    if (font.strikeOut())
        f.Style |= fsStrikeOut;
    return f;
}

Qt::CursorShape CursorToShape(TCursor cursor)
{
    switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS:
    case crVSplit: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE:
    case crHSplit: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

Qt::Alignment AlignmentToQt(TAlignment alignment, TVerticalAlignment layout)
{
    Qt::Alignment a = alignment == taRightJustify ? Qt::AlignRight
                      : alignment == taCenter     ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
    a |= layout == taAlignTop ? Qt::AlignTop : layout == taAlignBottom ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}
