#include "src/Platform/RichText/RichText.h"
#include "src/Platform/RichText/RtfCodePage.h"

#include <QColor>
#include <QTextBlock>
#include <QTextFragment>
#include <cmath>

namespace {

QString FamilyOf(const QTextCharFormat& f, const QString& fallback)
{
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() || families.first().isEmpty() ? fallback : families.first();
}

double PointSizeOf(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize() * 72.0 / 96.0;
    return 12;
}

QString Twips(double pixels)
{
    return QString::number(qRound(pixels * 15));
}

} // namespace

QString RtfEscape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            out += QLatin1String("\\tab ");
        } else if (u == '\n' || u == 0x2028 || u == '\r') {
            if (u == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                continue;
            out += QLatin1String("\\line ");
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += c;
        } else {
            const int b = Cp1252Byte(c);
            if (b >= 0) {
                out += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
            } else {
                const int signedCode = u > 32767 ? int(u) - 65536 : int(u);
                out += QStringLiteral("\\u%1?").arg(signedCode);
            }
        }
    }
    return out;
}

QString DocumentToRtf(const QTextDocument& document)
{
    const QFont defaultFont = document.defaultFont();
    const QString defaultFamily = defaultFont.family().isEmpty() ? QStringLiteral("Arial") : defaultFont.family();
    const double defaultSize = PointSizeOf(defaultFont);

    QStringList fonts{defaultFamily};
    QList<QColor> colors;
    auto fontIndex = [&](const QString& family) {
        int i = fonts.indexOf(family);
        if (i < 0) {
            fonts.append(family);
            i = int(fonts.size()) - 1;
        }
        return i;
    };
    auto colorIndex = [&](const QColor& color) {
        const QColor c = color.toRgb();
        for (int i = 0; i < colors.size(); ++i)
            if (colors[i] == c)
                return i + 1;
        colors.append(c);
        return int(colors.size());
    };

    QString body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat bf = block.blockFormat();
        body += QLatin1String("\\pard");
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & (Qt::AlignRight | Qt::AlignTrailing))
            body += QLatin1String("\\qr");
        else if (a & Qt::AlignHCenter)
            body += QLatin1String("\\qc");
        else if (a & Qt::AlignJustify)
            body += QLatin1String("\\qj");
        else
            body += QLatin1String("\\ql");
        if (bf.leftMargin() != 0)
            body += QLatin1String("\\li") + Twips(bf.leftMargin());
        if (bf.rightMargin() != 0)
            body += QLatin1String("\\ri") + Twips(bf.rightMargin());
        if (bf.textIndent() != 0)
            body += QLatin1String("\\fi") + Twips(bf.textIndent());
        if (bf.topMargin() != 0)
            body += QLatin1String("\\sb") + Twips(bf.topMargin());
        if (bf.bottomMargin() != 0)
            body += QLatin1String("\\sa") + Twips(bf.bottomMargin());
        for (const QTextOption::Tab& t : bf.tabPositions())
            body += QLatin1String("\\tx") + Twips(t.position);
        body += QLatin1Char(' ');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat cf = frag.charFormat();
            QString words = QStringLiteral("{\\f%1").arg(fontIndex(FamilyOf(cf, defaultFamily)));
            const double size = cf.fontPointSize() > 0 ? cf.fontPointSize() : defaultSize;
            words += QStringLiteral("\\fs%1").arg(qRound(size * 2));
            if (cf.fontWeight() >= QFont::DemiBold)
                words += QLatin1String("\\b");
            if (cf.fontItalic())
                words += QLatin1String("\\i");
            if (cf.fontUnderline())
                words += QLatin1String("\\ul");
            if (cf.fontStrikeOut())
                words += QLatin1String("\\strike");
            if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
                words += QStringLiteral("\\cf%1").arg(colorIndex(cf.foreground().color()));
            if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
                words += QStringLiteral("\\highlight%1").arg(colorIndex(cf.background().color()));
            if (cf.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                words += QLatin1String("\\super");
            else if (cf.verticalAlignment() == QTextCharFormat::AlignSubScript)
                words += QLatin1String("\\sub");
            body += words + QLatin1Char(' ') + RtfEscape(frag.text()) + QLatin1Char('}');
        }
        body += QLatin1String("\\par\n");
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i)
        out += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(RtfEscape(fonts[i]));
    out += QLatin1String("}\n");
    if (!colors.isEmpty()) {
        out += QLatin1String("{\\colortbl;");
        for (const QColor& c : colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        out += QLatin1String("}\n");
    }
    out += body;
    out += QLatin1String("}");
    return out;
}

QString PlainTextToRtf(const QString& text, const QString& fontFamily, double pointSize)
{
    QTextDocument doc;
    QFont font(fontFamily);
    font.setPointSizeF(pointSize);
    doc.setDefaultFont(font);
    doc.setPlainText(text);
    return DocumentToRtf(doc);
}

TRichTextMemo::TRichTextMemo()
    : FDocument(std::make_unique<QTextDocument>())
{
}

TRichTextMemo::~TRichTextMemo() = default;

void TRichTextMemo::SetStoredText(const QString& stored)
{
    FStored = stored;
    FUnderstood = RtfToDocument(stored, *FDocument);
    FDocument->setModified(false);
}

bool TRichTextMemo::Modified() const
{
    return FDocument->isModified();
}

QString TRichTextMemo::StoredText() const
{
    if (!FDocument->isModified())
        return FStored;
    return DocumentToRtf(*FDocument);
}

QString TRichTextMemo::PlainText() const
{
    return FDocument->toPlainText();
}
