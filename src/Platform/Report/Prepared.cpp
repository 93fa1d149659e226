#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FontNames.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPaintDevice>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Makes the Liberation fonts known to the application when fontconfig has not listed them.
void EnsureReportFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
                                 "LiberationSans-BoldItalic.ttf", "LiberationSerif-Regular.ttf",
                                 "LiberationSerif-Bold.ttf", "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"}) {
            const QString path = QStringLiteral("/usr/share/fonts/truetype/liberation/") + QLatin1String(file);
            if (QFile::exists(path) && !QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
                QFontDatabase::addApplicationFont(path);
        }
    });
}

// The device text is measured on: an image at 96 dots per inch.
const QImage& MeasureDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return image;
}

struct MetricsCache {
    std::mutex lock;
    QHash<QString, std::shared_ptr<QFontMetricsF>> metrics;
};

bool SameMeasure(const TQRFont& a, const TQRFont& b)
{
    return a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline
           && a.StrikeOut == b.StrikeOut && a.Name == b.Name;
}

// The metrics of the font, kept for the life of the program.
const QFontMetricsF& Metrics(const TQRFont& font)
{
    // A report's texts come in a few fonts taken in turn: the fonts used last are kept by each thread
    // at hand, the one found moved to the front, and the shared cache is searched only for another.
    struct TRecent {
        TQRFont Font;
        const QFontMetricsF* Metrics;
    };
    constexpr std::size_t RecentFonts = 8;
    thread_local std::vector<TRecent> recent;
    for (std::size_t i = 0; i < recent.size(); ++i)
        if (SameMeasure(font, recent[i].Font)) {
            if (i > 0)
                std::rotate(recent.begin(), recent.begin() + std::ptrdiff_t(i), recent.begin() + std::ptrdiff_t(i) + 1);
            return *recent.front().Metrics;
        }
    static MetricsCache cache;
    const QString key = QStringLiteral("%1|%2|%3%4%5%6").arg(font.Name).arg(font.Size).arg(font.Bold).arg(font.Italic)
                            .arg(font.Underline).arg(font.StrikeOut);
    std::shared_ptr<QFontMetricsF> m;
    {
        std::lock_guard<std::mutex> g(cache.lock);
        auto it = cache.metrics.find(key);
        if (it != cache.metrics.end()) {
            m = it.value();
        } else {
            m = std::make_shared<QFontMetricsF>(font.ToQFont(&MeasureDevice()), &MeasureDevice());
            cache.metrics.insert(key, m);
        }
    }
    if (recent.size() == RecentFonts)
        recent.pop_back();
    recent.insert(recent.begin(), TRecent{font, m.get()});
    return *m;
}

} // namespace

QString QRFontFamily(const QString& name)
{
    return MetricCompatibleFamily(name);
}

QFont TQRFont::ToQFont(const QPaintDevice* device) const
{
    EnsureReportFonts();
    QFont f(QRFontFamily(Name));
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : QRPixelsPerInch;
    f.setPointSizeF((Size > 0 ? Size : 8) * QRPixelsPerInch / dpi);
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    f.setStrikeOut(StrikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));
    f.setKerning(false);
    return f;
}

namespace {

// Figures ("1,234.50", "-$12", "(3.5%)") are most of a report's texts and each is a new text to
// measure. Where the font shapes every pair of these characters as the sum of their own advances
// (no kerning, no ligature), a figure's width is that sum, as exact as the shaped width (both add the
// same 64ths of a pixel); any other text is shaped.
constexpr char FigureCharacters[] = "0123456789 .,-+$%()/:";

struct TFigureAdvances {
    bool Additive = false;
    double Advance[128] = {};
};

const TFigureAdvances& FigureAdvances(const QFontMetricsF& metrics)
{
    thread_local QHash<const QFontMetricsF*, std::shared_ptr<TFigureAdvances>> known;
    std::shared_ptr<TFigureAdvances>& entry = known[&metrics];
    if (entry)
        return *entry;
    entry = std::make_shared<TFigureAdvances>();
    TFigureAdvances& a = *entry;
    for (const char* c = FigureCharacters; *c; ++c)
        a.Advance[size_t(*c)] = metrics.horizontalAdvance(QString(QLatin1Char(*c)));
    a.Additive = true;
    for (const char* c = FigureCharacters; *c; ++c)
        for (const char* d = FigureCharacters; *d; ++d) {
            const QChar pair[2] = {QLatin1Char(*c), QLatin1Char(*d)};
            if (metrics.horizontalAdvance(QString(pair, 2)) != a.Advance[size_t(*c)] + a.Advance[size_t(*d)]) {
                a.Additive = false;
                return a;
            }
        }
    return a;
}

// The figure's width as the sum of its characters' advances; false for a text that is not a figure
// or a font that does not shape figures so.
bool FigureWidth(const QFontMetricsF& metrics, const QString& text, double& width)
{
    static const std::array<bool, 128> isFigure = [] {
        std::array<bool, 128> f{};
        for (const char* c = FigureCharacters; *c; ++c)
            f[size_t(*c)] = true;
        return f;
    }();
    for (QChar c : text)
        if (c.unicode() >= 128 || !isFigure[c.unicode()])
            return false;
    const TFigureAdvances& a = FigureAdvances(metrics);
    if (!a.Additive)
        return false;
    double w = 0;
    for (QChar c : text)
        w += a.Advance[c.unicode()];
    width = w;
    return true;
}

} // namespace

double QRTextWidth(const TQRFont& font, const QString& text)
{
    const QFontMetricsF& metrics = Metrics(font);
    if (double figure = 0; FigureWidth(metrics, text, figure))
        return figure;
    // A report measures the same texts again (in each pass and when its pages are drawn): the widths
    // are kept by each thread for each font's metrics, which live as long as the program.
    thread_local QHash<const QFontMetricsF*, QHash<QString, double>> widths;
    QHash<QString, double>& known = widths[&metrics];
    if (const auto it = known.constFind(text); it != known.cend())
        return it.value();
    if (known.size() >= 8192)
        known.clear();
    const double width = metrics.horizontalAdvance(text);
    known.insert(text, width);
    return width;
}

double QRLineHeight(const TQRFont& font)
{
    return Metrics(font).height();
}

QStringList QRWrapText(const TQRFont& font, const QString& text, double width)
{
    // The lines are measured through the kept widths: the report measures them again when it prints
    // and draws them.
    const auto advance = [&font](const QString& t) { return QRTextWidth(font, t); };
    QStringList out;
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : normal.split(QLatin1Char('\n'))) {
        if (width <= 0 || advance(paragraph) <= width) {
            out << paragraph;
            continue;
        }
        QString line;
        const QStringList words = paragraph.split(QLatin1Char(' '));
        for (int i = 0; i < words.size(); ++i) {
            QString word = words[i];
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (advance(candidate) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) {
                out << line;
                line.clear();
            }
            // A word wider than the line is broken where it must be.
            while (advance(word) > width && word.size() > 1) {
                int n = 1;
                while (n < word.size() && advance(word.left(n + 1)) <= width)
                    ++n;
                out << word.left(n);
                word = word.mid(n);
            }
            line = word;
        }
        out << line;
    }
    return out;
}

// --- pages ---------------------------------------------------------------------------------------

QString TQRPreparedPage::Text() const
{
    // Text items grouped into lines by their top, each line read from left to right.
    std::vector<const TQRItem*> texts;
    for (const TQRItem& i : Items)
        if (i.Kind == ikText && !i.Text.isEmpty())
            texts.push_back(&i);
    std::stable_sort(texts.begin(), texts.end(), [](const TQRItem* a, const TQRItem* b) {
        if (std::abs(a->Rect.top() - b->Rect.top()) > 2)
            return a->Rect.top() < b->Rect.top();
        return a->Rect.left() < b->Rect.left();
    });
    QStringList lines;
    QString line;
    double top = -1e9;
    for (const TQRItem* t : texts) {
        if (std::abs(t->Rect.top() - top) > 2) {
            if (top > -1e9)
                lines << line;
            line.clear();
            top = t->Rect.top();
        } else {
            line += QLatin1Char(' ');
        }
        line += QString(t->Text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    if (top > -1e9)
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

// --- the page store ------------------------------------------------------------------------------

int QRPagesKeptWhole = 20;

namespace {

// The parts of a stored item that most items leave as they are.
enum TStoredItemFlags : quint8 {
    sfClip = 1,
    sfPen = 2,   // pen colour, width or style of its own
    sfBrush = 4, // a fill colour or style of its own
    sfImage = 8,
    sfValue = 16, // a number or date behind the text
};

} // namespace

// Each page is written once, in the order the pages are finished, at the end of the file: its bands and
// items, with the fonts, the element and band names and the pictures kept once in memory and named by
// their place. A few pages read back are kept at hand, the last read first.
class TQRPageStore {
public:
    bool Open()
    {
        try {
            FFile.setFileTemplate(QRTempFolder() + QStringLiteral("/qrpXXXXXX.tmp"));
        } catch (const std::exception&) {
            return false;
        }
        FFile.setAutoRemove(true);
        FOk = FFile.open();
        return FOk;
    }

    // The page's place in the store, or -1 when it could not be written.
    qint64 Put(const TQRPreparedPage& page)
    {
        if (!FOk)
            return -1;
        QByteArray bytes;
        bytes.reserve(int(64 + page.Bands.size() * 32 + page.Items.size() * 96));
        {
            QDataStream s(&bytes, QIODevice::WriteOnly);
            s.setByteOrder(QDataStream::LittleEndian);
            s << qint32(page.Bands.size());
            for (const TQRPrintedBand& b : page.Bands)
                s << NameIndex(b.Name) << qint32(b.Type) << b.Top << b.Height;
            s << qint32(page.Items.size());
            for (const TQRItem& i : page.Items) {
                const bool pen = !(i.PenColor == QColor(Qt::black) && i.PenWidth == 1 && i.PenStyle == Qt::SolidLine);
                const bool brush = !(i.BrushColor == QColor() && i.BrushStyle == Qt::SolidPattern);
                const bool value = i.ValueKind != qvText || i.Value != 0;
                const quint8 flags = quint8((i.Clip ? sfClip : 0) | (pen ? sfPen : 0) | (brush ? sfBrush : 0)
                                            | (i.Image.isNull() ? 0 : sfImage) | (value ? sfValue : 0));
                s << quint8(i.Kind) << flags << i.Rect.x() << i.Rect.y() << i.Rect.width() << i.Rect.height() << i.Text
                  << FontIndex(i.Font) << qint32(i.Alignment) << qint32(i.Band) << NameIndex(i.Name);
                if (pen)
                    s << i.PenColor << i.PenWidth << qint32(i.PenStyle);
                if (brush)
                    s << i.BrushColor << qint32(i.BrushStyle);
                if (!i.Image.isNull())
                    s << ImageIndex(i.Image);
                if (value)
                    s << qint32(i.ValueKind) << i.Value;
            }
        }
        if (FFile.pos() != FEnd && !FFile.seek(FEnd))
            return Fail();
        if (FFile.write(bytes) != bytes.size())
            return Fail();
        FPlaces.push_back({FEnd, bytes.size()});
        FEnd += bytes.size();
        FUnflushed = true;
        return qint64(FPlaces.size()) - 1;
    }

    // The stored page whole (its size from the stub the report holds).
    const TQRPreparedPage& Get(const TQRPreparedPage& stub)
    {
        for (auto it = FCache.begin(); it != FCache.end(); ++it)
            if (it->first == stub.Stored) {
                if (it != FCache.begin())
                    FCache.splice(FCache.begin(), FCache, it);
                return FCache.front().second;
            }
        if (stub.Stored < 0 || stub.Stored >= qint64(FPlaces.size()))
            throw EReadError(QStringLiteral("Page %1 of the report is not in its page store").arg(stub.Stored + 1));
        const TPlace place = FPlaces[size_t(stub.Stored)];
        if (FUnflushed) {
            FFile.flush();
            FUnflushed = false;
        }
        QByteArray bytes;
        if (!FFile.seek(place.At) || (bytes = FFile.read(place.Length)).size() != place.Length)
            throw EReadError(QStringLiteral("The report's page store \"%1\" cannot be read. %2").arg(FFile.fileName(), FFile.errorString()));
        if (FCache.size() >= KeptAtHand)
            FCache.pop_back();
        FCache.emplace_front(stub.Stored, TQRPreparedPage());
        TQRPreparedPage& page = FCache.front().second;
        page.Size = stub.Size;
        QDataStream s(bytes);
        s.setByteOrder(QDataStream::LittleEndian);
        qint32 bandCount = 0;
        s >> bandCount;
        page.Bands.resize(size_t(std::max(0, bandCount)));
        for (TQRPrintedBand& b : page.Bands) {
            qint32 name = 0, type = 0;
            s >> name >> type >> b.Top >> b.Height;
            b.Name = NameAt(name);
            b.Type = TQRBandType(type);
        }
        qint32 itemCount = 0;
        s >> itemCount;
        page.Items.resize(size_t(std::max(0, itemCount)));
        for (TQRItem& i : page.Items) {
            quint8 kind = 0, flags = 0;
            double x = 0, y = 0, w = 0, h = 0;
            qint32 font = 0, alignment = 0, band = 0, name = 0;
            s >> kind >> flags >> x >> y >> w >> h >> i.Text >> font >> alignment >> band >> name;
            i.Kind = TQRItemKind(kind);
            i.Rect = QRectF(x, y, w, h);
            i.Font = FFonts.at(size_t(font));
            i.Alignment = alignment;
            i.Band = band;
            i.Name = NameAt(name);
            i.Clip = flags & sfClip;
            if (flags & sfPen) {
                qint32 style = 0;
                s >> i.PenColor >> i.PenWidth >> style;
                i.PenStyle = style;
            }
            if (flags & sfBrush) {
                qint32 style = 0;
                s >> i.BrushColor >> style;
                i.BrushStyle = style;
            }
            if (flags & sfImage) {
                qint32 image = 0;
                s >> image;
                i.Image = FImages.at(size_t(image));
            }
            if (flags & sfValue) {
                qint32 valueKind = 0;
                s >> valueKind >> i.Value;
                i.ValueKind = TQRValueKind(valueKind);
            }
        }
        if (s.status() != QDataStream::Ok) {
            FCache.pop_front();
            throw EReadError(QStringLiteral("The report's page store \"%1\" is damaged").arg(FFile.fileName()));
        }
        return page;
    }

private:
    struct TPlace {
        qint64 At;
        qint64 Length;
    };
    static constexpr size_t KeptAtHand = 4;

    qint64 Fail()
    {
        // A store that cannot be written takes no more pages: they stay whole in the report.
        FOk = false;
        return -1;
    }
    qint32 NameIndex(const QString& name)
    {
        const auto it = FNameIndex.constFind(name);
        if (it != FNameIndex.cend())
            return it.value();
        FNames.push_back(name);
        FNameIndex.insert(name, qint32(FNames.size()) - 1);
        return qint32(FNames.size()) - 1;
    }
    QString NameAt(qint32 index) const
    {
        return index >= 0 && size_t(index) < FNames.size() ? FNames[size_t(index)] : QString();
    }
    qint32 FontIndex(const TQRFont& font)
    {
        if (FLastFont >= 0 && FFonts[size_t(FLastFont)] == font)
            return FLastFont;
        for (size_t k = 0; k < FFonts.size(); ++k)
            if (FFonts[k] == font)
                return FLastFont = qint32(k);
        FFonts.push_back(font);
        return FLastFont = qint32(FFonts.size()) - 1;
    }
    qint32 ImageIndex(const QImage& image)
    {
        const auto it = FImageIndex.constFind(image.cacheKey());
        if (it != FImageIndex.cend())
            return it.value();
        FImages.push_back(image);
        FImageIndex.insert(image.cacheKey(), qint32(FImages.size()) - 1);
        return qint32(FImages.size()) - 1;
    }

    QTemporaryFile FFile;
    bool FOk = false;
    bool FUnflushed = false;
    qint64 FEnd = 0;
    std::vector<TPlace> FPlaces;
    std::vector<TQRFont> FFonts;
    qint32 FLastFont = -1;
    std::vector<QString> FNames;
    QHash<QString, qint32> FNameIndex;
    std::vector<QImage> FImages;
    QHash<qint64, qint32> FImageIndex;
    std::list<std::pair<qint64, TQRPreparedPage>> FCache;
};

const TQRPreparedPage& TQRPreparedReport::Page(int index) const
{
    if (index < 0 || index >= PageCount())
        throw EListError(QStringLiteral("Page %1 is not in the report (%2 pages)").arg(index + 1).arg(PageCount()));
    const TQRPreparedPage& page = Pages[size_t(index)];
    if (page.Stored < 0 || !FStore)
        return page;
    return FStore->Get(page);
}

void TQRPreparedReport::Clear()
{
    Pages.clear();
    FStore.reset();
}

void TQRPreparedReport::Append(const TQRPreparedReport& other)
{
    const int count = other.PageCount();
    for (int i = 0; i < count; ++i) {
        TQRPreparedPage page = other.Page(i);
        page.Stored = -1;
        Pages.push_back(std::move(page));
        PageFinished(PageCount() - 1);
    }
}

void TQRPreparedReport::PageFinished(int index)
{
    if (QRPagesKeptWhole < 0 || PageCount() <= QRPagesKeptWhole || index < 0 || index >= PageCount())
        return;
    const auto keep = [this](TQRPreparedPage& page) {
        if (page.Stored >= 0)
            return;
        const qint64 at = FStore->Put(page);
        if (at < 0)
            return;
        page.Stored = at;
        std::vector<TQRItem>().swap(page.Items);
        std::vector<TQRPrintedBand>().swap(page.Bands);
    };
    if (!FStore) {
        FStore = std::make_shared<TQRPageStore>();
        FStore->Open();
        // The pages finished before this one go with it.
        for (int i = 0; i < index; ++i)
            keep(Pages[size_t(i)]);
    }
    keep(Pages[size_t(index)]);
}

int TQRPreparedReport::StoredPageCount() const
{
    return int(std::count_if(Pages.begin(), Pages.end(), [](const TQRPreparedPage& p) { return p.Stored >= 0; }));
}

// --- the file ------------------------------------------------------------------------------------

namespace {

const char FileSignature[] = "TAV prepared report";
// Version 2 added the kind and value of texts; files of version 1 still load (their texts as texts).
constexpr qint32 FileVersion = 2;

QDataStream& operator<<(QDataStream& s, const TQRFont& f)
{
    return s << f.Name << f.Size << f.Bold << f.Italic << f.Underline << f.StrikeOut << f.Color;
}

QDataStream& operator>>(QDataStream& s, TQRFont& f)
{
    return s >> f.Name >> f.Size >> f.Bold >> f.Italic >> f.Underline >> f.StrikeOut >> f.Color;
}

} // namespace

void TQRPreparedReport::Write(QDataStream& s) const
{
    s.setVersion(QDataStream::Qt_6_4);
    s.writeRawData(FileSignature, int(sizeof FileSignature));
    s << FileVersion << Title << qint32(PageCount());
    for (int n = 0; n < PageCount(); ++n) {
        const TQRPreparedPage& p = Page(n);
        s << p.Size << qint32(p.Bands.size());
        for (const TQRPrintedBand& b : p.Bands)
            s << b.Name << qint32(b.Type) << b.Top << b.Height;
        s << qint32(p.Items.size());
        for (const TQRItem& i : p.Items) {
            s << qint32(i.Kind) << i.Rect << i.Text << i.Font << qint32(i.Alignment) << i.Clip << i.PenColor
              << i.PenWidth << qint32(i.PenStyle) << i.BrushColor << qint32(i.BrushStyle) << qint32(i.Band) << i.Name
              << qint32(i.ValueKind) << i.Value;
            QByteArray png;
            if (!i.Image.isNull()) {
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                i.Image.save(&buffer, "PNG");
            }
            s << png;
        }
    }
}

QByteArray TQRPreparedReport::SaveToBytes() const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    Write(s);
    return bytes;
}

void TQRPreparedReport::Read(QDataStream& s, const QString& source)
{
    auto fail = [&]() {
        throw EReadError(QStringLiteral("%1 is not a prepared report file").arg(source.isEmpty() ? QStringLiteral("The data") : source));
    };
    s.setVersion(QDataStream::Qt_6_4);
    char signature[sizeof FileSignature];
    if (s.readRawData(signature, int(sizeof signature)) != int(sizeof signature)
        || memcmp(signature, FileSignature, sizeof signature) != 0)
        fail();
    qint32 version = 0, pageCount = 0;
    TQRPreparedReport result;
    s >> version >> result.Title >> pageCount;
    if (version < 1 || version > FileVersion || pageCount < 0 || pageCount > 1000000 || s.status() != QDataStream::Ok)
        fail();
    for (qint32 n = 0; n < pageCount; ++n) {
        TQRPreparedPage p;
        qint32 bandCount = 0;
        s >> p.Size >> bandCount;
        if (s.status() != QDataStream::Ok || bandCount < 0 || bandCount > 10000000)
            fail();
        for (qint32 b = 0; b < bandCount; ++b) {
            TQRPrintedBand band;
            qint32 type = 0;
            s >> band.Name >> type >> band.Top >> band.Height;
            band.Type = TQRBandType(type);
            p.Bands.push_back(band);
        }
        qint32 itemCount = 0;
        s >> itemCount;
        if (s.status() != QDataStream::Ok || itemCount < 0 || itemCount > 10000000)
            fail();
        p.Items.reserve(size_t(itemCount));
        for (qint32 k = 0; k < itemCount; ++k) {
            TQRItem i;
            qint32 kind = 0, align = 0, penStyle = 0, brushStyle = 0, band = 0;
            QByteArray png;
            qint32 valueKind = qvText;
            s >> kind >> i.Rect >> i.Text >> i.Font >> align >> i.Clip >> i.PenColor >> i.PenWidth >> penStyle
                >> i.BrushColor >> brushStyle >> band >> i.Name;
            if (version >= 2)
                s >> valueKind >> i.Value;
            s >> png;
            if (s.status() != QDataStream::Ok || kind < ikText || kind > ikImage || valueKind < qvText || valueKind > qvDate)
                fail();
            i.ValueKind = TQRValueKind(valueKind);
            i.Kind = TQRItemKind(kind);
            i.Alignment = align;
            i.PenStyle = penStyle;
            i.BrushStyle = brushStyle;
            i.Band = band;
            if (!png.isEmpty())
                i.Image.loadFromData(png, "PNG");
            p.Items.push_back(std::move(i));
        }
        result.Pages.push_back(std::move(p));
        // A long report read from a file is kept as a prepared one is.
        result.PageFinished(n);
    }
    *this = std::move(result);
}

void TQRPreparedReport::LoadFromBytes(const QByteArray& bytes, const QString& source)
{
    QDataStream s(bytes);
    Read(s, source);
}

void TQRPreparedReport::SaveToFile(const QString& fileName) const
{
    // Written page by page: a long report is never held whole in memory for its file.
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
    QDataStream s(&f);
    Write(s);
    if (s.status() != QDataStream::Ok || f.error() != QFileDevice::NoError || !f.flush())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
}

void TQRPreparedReport::LoadFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    QDataStream s(&f);
    Read(s, fileName);
}

// --- drawing -------------------------------------------------------------------------------------

namespace {

// Where a line of a text item starts: each line is placed by its own width at the item's alignment.
double LineLeft(const TQRItem& item, double width)
{
    if (item.Alignment & Qt::AlignRight)
        return item.Rect.right() - width;
    if (item.Alignment & Qt::AlignHCenter)
        return item.Rect.left() + (item.Rect.width() - width) / 2;
    return item.Rect.left();
}

} // namespace

void PaintQRPage(QPainter& painter, const TQRPreparedPage& page)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPaintDevice* device = painter.device();
    // Most texts of a page share a font and a colour: the painter is changed only when they change.
    const TQRFont* font = nullptr;
    double ascent = 0; // of the painter's font on this device
    QColor penColor;
    const auto drawLine = [&](const TQRItem& item, const QString& line, double y, double lh) {
        // Each line is placed by its own width, so that every device puts it in the same spot (a line
        // at the left edge needs no width).
        const bool plain = !item.Font.Underline && !item.Font.StrikeOut && !line.contains(QLatin1Char('\t'));
        const bool left = !(item.Alignment & (Qt::AlignRight | Qt::AlignHCenter));
        const double w = left && plain ? 0 : QRTextWidth(item.Font, line);
        const double x = LineLeft(item, w);
        // Plain text is drawn on its baseline, where a line laid out from its top lands (the layout
        // keeps positions in 64ths of a pixel), without laying out a paragraph for it; tabs and
        // underlined or struck-out text go through the layout.
        if (plain)
            painter.drawText(QPointF(x, std::trunc(y * 64) / 64 + ascent), line);
        else
            painter.drawText(QRectF(x, y, w + lh, lh), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
    };
    for (const TQRItem& item : page.Items) {
        switch (item.Kind) {
        case ikText: {
            if (item.BrushColor.isValid())
                painter.fillRect(item.Rect, item.BrushColor);
            if (item.Text.isEmpty())
                break;
            if (!font || !SameMeasure(*font, item.Font)) {
                painter.setFont(item.Font.ToQFont(device));
                font = &item.Font;
                ascent = QFontMetricsF(painter.font(), device).ascent();
            }
            if (!penColor.isValid() || penColor != item.Font.Color) {
                painter.setPen(item.Font.Color);
                penColor = item.Font.Color;
            }
            const double lh = QRLineHeight(item.Font);
            if (item.Clip) {
                painter.save();
                painter.setClipRect(item.Rect.adjusted(0, 0, 0, 1));
            }
            if (!item.Text.contains(QLatin1Char('\n'))) {
                drawLine(item, item.Text, item.Rect.top(), lh);
            } else {
                double y = item.Rect.top();
                for (const QString& line : item.Text.split(QLatin1Char('\n'))) {
                    drawLine(item, line, y, lh);
                    y += lh;
                }
            }
            if (item.Clip) {
                painter.restore();
                font = nullptr; // the restore put back the painter's font and pen
                penColor = QColor();
            }
            break;
        }
        case ikLine: {
            QPen pen(item.PenColor, item.PenWidth, Qt::PenStyle(item.PenStyle));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            penColor = QColor();
            painter.drawLine(item.Rect.topLeft(), item.Rect.bottomRight());
            break;
        }
        case ikRectangle:
        case ikEllipse: {
            painter.setPen(item.PenWidth > 0 ? QPen(item.PenColor, item.PenWidth, Qt::PenStyle(item.PenStyle)) : QPen(Qt::NoPen));
            penColor = QColor();
            painter.setBrush(item.BrushColor.isValid() ? QBrush(item.BrushColor, Qt::BrushStyle(item.BrushStyle)) : QBrush(Qt::NoBrush));
            if (item.Kind == ikRectangle)
                painter.drawRect(item.Rect);
            else
                painter.drawEllipse(item.Rect);
            break;
        }
        case ikImage:
            painter.drawImage(item.Rect, item.Image);
            break;
        }
    }
    painter.restore();
}

void (*QRPagesCheck)(const TQRPreparedReport& report) = nullptr;

QStringList QRCutTexts(const TQRPreparedPage& page)
{
    QStringList cut;
    for (const TQRItem& item : page.Items) {
        if (item.Kind != ikText || !item.Clip || item.Text.trimmed().isEmpty())
            continue;
        const double lh = QRLineHeight(item.Font);
        const QStringList lines = item.Text.split(QLatin1Char('\n'));
        // Lines whose ink reaches below the box are cut (a pixel of the line's leading aside).
        const int shown = std::max(0, int((item.Rect.height() + 1.5) / lh));
        QString text = item.Text.simplified();
        if (text.size() > 40)
            text = text.left(37) + QLatin1String("...");
        const QString name = item.Name.isEmpty() ? QStringLiteral("text") : item.Name;
        int hidden = 0;
        for (int i = shown; i < lines.size(); ++i)
            if (!lines[i].trimmed().isEmpty())
                ++hidden;
        if (hidden > 0)
            cut << QStringLiteral("%1 \"%2\" shows %3 of its %4 lines").arg(name, text).arg(lines.size() - hidden).arg(lines.size());
        for (int i = 0; i < std::min(shown, int(lines.size())); ++i)
            if (QRTextWidth(item.Font, lines[i].trimmed()) > item.Rect.width() + 1) {
                cut << QStringLiteral("%1 \"%2\" is wider than its box (%3)").arg(name, text).arg(item.Rect.width(), 0, 'f', 0);
                break;
            }
    }
    return cut;
}

QStringList QRTextOverlaps(const TQRPreparedPage& page)
{
    // The boxes the lines of each text are painted in.
    struct TInk {
        const TQRItem* Item;
        std::vector<QRectF> Lines;
    };
    std::vector<TInk> inks;
    for (const TQRItem& item : page.Items) {
        if (item.Kind != ikText || item.Text.trimmed().isEmpty())
            continue;
        TInk ink{&item, {}};
        const double lh = QRLineHeight(item.Font);
        double y = item.Rect.top();
        for (const QString& line : item.Text.split(QLatin1Char('\n'))) {
            const QString shown = line.trimmed();
            if (!shown.isEmpty()) {
                // Spaces that pad a line are not ink: measure from its first to its last mark.
                const double w = QRTextWidth(item.Font, line);
                const double lead = QRTextWidth(item.Font, line.left(line.indexOf(shown)));
                QRectF box(LineLeft(item, w) + lead, y, QRTextWidth(item.Font, shown), lh);
                if (item.Clip)
                    box = box.intersected(item.Rect.adjusted(0, 0, 0, 1));
                if (!box.isEmpty())
                    ink.Lines.push_back(box);
            }
            y += lh;
        }
        if (!ink.Lines.empty())
            inks.push_back(std::move(ink));
    }
    // The element, its text and where its ink lies (left to right, top to bottom, in report pixels).
    const auto describe = [](const TInk& ink) {
        QString text = ink.Item->Text.simplified();
        if (text.size() > 40)
            text = text.left(37) + QLatin1String("...");
        QRectF all;
        for (const QRectF& box : ink.Lines)
            all = all.united(box);
        return QStringLiteral("%1 \"%2\" (x %3-%4, y %5-%6)")
            .arg(ink.Item->Name.isEmpty() ? QStringLiteral("text") : ink.Item->Name, text)
            .arg(all.left(), 0, 'f', 0)
            .arg(all.right(), 0, 'f', 0)
            .arg(all.top(), 0, 'f', 0)
            .arg(all.bottom(), 0, 'f', 0);
    };
    // Line boxes include the font's leading: boxes that share less than a pixel each way only touch.
    constexpr double slack = 1.0;
    const QRectF paper(QPointF(0, 0), page.Size);
    QStringList problems;
    for (size_t i = 0; i < inks.size(); ++i) {
        const TInk& a = inks[i];
        if (!page.Size.isEmpty())
            for (const QRectF& box : a.Lines)
                if (!paper.adjusted(-slack, -slack, slack, slack).contains(box)) {
                    problems << describe(a) + QLatin1String(" runs off the page");
                    break;
                }
        for (size_t j = i + 1; j < inks.size(); ++j) {
            const TInk& b = inks[j];
            const auto touches = [&] {
                for (const QRectF& x : a.Lines)
                    for (const QRectF& y : b.Lines) {
                        const QRectF common = x.intersected(y);
                        if (common.width() > slack && common.height() > slack)
                            return true;
                    }
                return false;
            };
            if (touches())
                problems << describe(a) + QLatin1String(" overlaps ") + describe(b);
        }
    }
    return problems;
}
