/*
 * Turns the elements of a report's bands into drawing items (texts, lines, shapes, images) that
 * are added to the print context. For a text element, Measure drops the text of the record before,
 * makes the new one and, if it may stretch, tells the band how low it reaches; Print then reuses
 * that text, so what is printed is what was measured. In the counting pass texts and charts skip
 * their drawing. Bands own their elements and the report owns the child bands. A font or record
 * source that is not set on an element or band is looked up through its band, parent or master,
 * and last in the report.
 */
#include "src/Platform/Report/Report.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Report/ReportContext.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

// --- elements ------------------------------------------------------------------------------------

TQRPrintable::~TQRPrintable() = default;

TQuickRep* TQRPrintable::Report() const
{
    // An element that no band has adopted has no report, so callers must expect nullptr.
    return FBand ? FBand->Report() : nullptr;
}

// The nearest font that is set wins: the element's own, then the band's, which in turn asks its
// parent band or the report. An element outside a band gets one shared default font.
const TQRFont& TQRPrintable::EffectiveFont() const
{
    if (FFont)
        return *FFont;
    if (FBand)
        return FBand->EffectiveFont();
    static const TQRFont fallback;
    return fallback;
}

// Asking for the changeable font gives the element a copy of the font in force, and from then on
// changes to the band's font no longer reach it. To read a font without this effect, use
// EffectiveFont.
TQRFont& TQRPrintable::Font()
{
    if (!FFont)
        FFont = EffectiveFont();
    return *FFont;
}

// Turning the parent font off freezes the font in force at that moment as the element's own; a
// font already set is kept. Turning it on discards the element's own font.
void TQRPrintable::SetParentFont(bool parent)
{
    if (parent)
        FFont.reset();
    else if (!FFont)
        FFont = EffectiveFont();
}

// Zero means the element asks for no band height of its own; elements that can stretch override
// this.
double TQRPrintable::Measure(TQRPrintContext&)
{
    return 0;
}

void TQRPrintable::AddFrame(TQRPrintContext& ctx, const QRectF& r) const
{
    auto line = [&](QPointF a, QPointF b) {
        TQRItem l;
        l.Kind = ikLine;
        // A line item's rectangle holds its start and end points as corners, so a horizontal line
        // has zero height and a vertical one zero width.
        l.Rect = QRectF(a, b);
        l.PenColor = Frame.Color;
        l.PenWidth = Frame.Width;
        l.PenStyle = Frame.Style;
        l.Name = Name;
        ctx.Add(l);
    };
    if (Frame.DrawTop)
        line(r.topLeft(), r.topRight());
    if (Frame.DrawBottom)
        line(r.bottomLeft(), r.bottomRight());
    if (Frame.DrawLeft)
        line(r.topLeft(), r.bottomLeft());
    if (Frame.DrawRight)
        line(r.topRight(), r.bottomRight());
}

// Records the number or date behind the printed text, so that the item carries it beside the text.
// Null, text and Boolean values leave the kind at plain text with a value of 0.
void TQRCustomLabel::SetTextValue(const Variant& value)
{
    FValueKind = qvText;
    FValue = 0;
    if (VarIsNull(value))
        return;
    if (QRIsDateValue(value)) {
        FValueKind = qvDate;
        FValue = QRValueToFloat(value);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        FValueKind = qvNumber;
        FValue = QRValueToFloat(value);
        break;
    default:
        break;
    }
}

// Makes the text once for a measure and print pair, so OnPrint runs once and both steps see the
// same result. The text stays pending until Measure or Print drops it.
const QString& TQRCustomLabel::PendingText(TQRPrintContext& ctx)
{
    if (!FHavePending) {
        // The kind is reset before GetText because GetText may set it through SetTextValue; an
        // element that records no value must not keep one from an earlier text.
        FValueKind = qvText;
        FValue = 0;
        QString text = GetText(ctx);
        if (OnPrint) {
            const QString given = text;
            OnPrint(this, text);
            // A date the handler rewrote no longer shows the value behind it; a number is read from
            // what is shown.
            if (text != given && FValueKind == qvDate)
                FValueKind = qvText;
        }
        FPending = text;
        FHavePending = true;
        // New text makes the kept lines stale, even when font and size are unchanged.
        FHaveLaidOut = false;
    }
    return FPending;
}

// Splits or wraps the pending text and keeps the result. The returned list is the element's own
// cache, which the next text overwrites, so Print takes a copy.
const QStringList& TQRCustomLabel::Lines(TQRPrintContext& ctx, double& width, double& widest)
{
    PendingText(ctx);
    const TQRFont& font = EffectiveFont();
    TLaidOut& l = FLaidOut;
    // The lines are laid out again when the text is new or when a property they depend on has
    // changed since, for example a Width altered between measuring and printing.
    if (!FHaveLaidOut || l.AutoSize != AutoSize || l.WordWrap != WordWrap || l.AtWidth != Width || !(l.Font == font)) {
        if (AutoSize) {
            QString normal = FPending;
            normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            l.Lines = normal.split(QLatin1Char('\n'));
        } else {
            l.Lines = WordWrap ? QRWrapText(font, FPending, Width) : FPending.split(QLatin1Char('\n'));
        }
        // The widest line is measured for a fixed width too, because Print compares it with the
        // element's width to decide on clipping.
        l.Widest = 0;
        for (const QString& line : l.Lines)
            l.Widest = std::max(l.Widest, QRTextWidth(font, line));
        l.Width = AutoSize ? l.Widest : Width;
        l.Font = font;
        l.AtWidth = Width;
        l.AutoSize = AutoSize;
        l.WordWrap = WordWrap;
        FHaveLaidOut = true;
    }
    width = l.Width;
    widest = l.Widest;
    return l.Lines;
}

// Returns the lowest edge the text needs in the band. With Top 10, Height 17 and three lines of
// 15, it returns 10 + max(17, 45) = 55.
double TQRCustomLabel::Measure(TQRPrintContext& ctx)
{
    // Drops the text of the record before; otherwise PendingText would hand it out again.
    FHavePending = false;
    // The counting pass wants only the band's height: a text that cannot stretch the band is not made.
    if (ctx.Counting && !AutoStretch)
        return 0;
    // The text is made even if the element cannot stretch, so that OnPrint has run by the time the
    // band prints; Print reuses the result.
    PendingText(ctx);
    if (!AutoStretch)
        return 0;
    double width = 0, widest = 0;
    const QStringList& lines = Lines(ctx, width, widest);
    return Top + std::max(Height, lines.size() * QRLineHeight(EffectiveFont()));
}

void TQRCustomLabel::Print(TQRPrintContext& ctx, double bandTop, double)
{
    if (ctx.Counting) {
        // Nothing is drawn in the counting pass; the band's height was measured.
        FHavePending = false;
        return;
    }
    double width = 0, widest = 0;
    const QStringList lines = Lines(ctx, width, widest);
    // The lines are already copied, so the text can be dropped. A further Print without a Measure
    // makes it anew.
    FHavePending = false;
    FPrinted = lines.join(QLatin1Char('\n'));
    const TQRFont& font = EffectiveFont();
    const double lh = QRLineHeight(font);
    const double bandWidth = Band() ? Band()->Width() : 0;
    double x = Left;
    // Aligned to the band, the text is placed by Alignment across the band's full width and Left
    // is ignored.
    if (AlignToBand) {
        if (Alignment == taRightJustify)
            x = bandWidth - width;
        else if (Alignment == taCenter)
            x = (bandWidth - width) / 2;
        else
            x = 0;
    } else if (AutoSize) {
        // An auto-sized text keeps its anchor as its width changes. With Left 100, Width 50 and a
        // text 80 wide, right justified gives x = 70, so the right edge stays at 150; centred
        // gives x = 85, so the middle stays at 125.
        if (Alignment == taRightJustify)
            x = Left + Width - width;
        else if (Alignment == taCenter)
            x = Left + (Width - width) / 2;
    }
    const double height = AutoStretch ? std::max(Height, lines.size() * lh) : Height;
    if (height <= 0)
        return;
    const QRectF rect(ctx.LeftMargin + x, bandTop + Top, width, height);
    TQRItem item;
    item.Kind = ikText;
    item.Rect = rect;
    item.Text = FPrinted;
    item.Font = font;
    // The rectangle of an auto-sized text is as wide as its widest line and already stands where
    // Alignment put it, so its lines start at the left edge.
    item.Alignment = AutoSize && !AlignToBand ? int(Qt::AlignLeft)
                     : Alignment == taRightJustify ? int(Qt::AlignRight)
                     : Alignment == taCenter       ? int(Qt::AlignHCenter)
                                                   : int(Qt::AlignLeft);
    if (!Transparent)
        item.BrushColor = Color;
    item.Name = Name;
    item.ValueKind = FValueKind;
    item.Value = FValue;
    // The half unit of tolerance keeps rounding from clipping a text that fits: in a height of 17,
    // lines totalling 17.3 are not clipped, lines totalling 18 are.
    if (!AutoSize)
        item.Clip = lines.size() * lh > height + 0.5 || widest > width + 0.5;
    // The item is moved away here, so the frame is drawn from the separate rectangle.
    ctx.Add(std::move(item));
    AddFrame(ctx, rect);
}

// Refits an auto-sized label to its new caption while keeping the anchored edge or middle. A right
// justified label at Left 100 and Width 50 whose new text is 30 wide moves to Left 120. Setting
// Caption directly changes neither Left nor Width.
void TQRLabel::SetCaption(const QString& caption)
{
    Caption = caption;
    if (!AutoSize)
        return;
    QString normal = caption;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    double width = 0;
    for (const QString& line : normal.split(QLatin1Char('\n')))
        width = std::max(width, QRTextWidth(EffectiveFont(), line));
    if (Alignment == taRightJustify)
        Left += Width - width;
    else if (Alignment == taCenter)
        Left += (Width - width) / 2;
    Width = width;
}

QString TQRDBText::GetText(TQRPrintContext& ctx)
{
    // A dataset set on the element goes before the band's records; an element with neither is left
    // with the report's dataset.
    TQRDataSource* source = DataSet ? DataSet : (Band() ? ctx.SourceOf(Band()) : nullptr);
    TQuickRep* rep = Report();
    // The field's value: of the band's records, else of the report's.
    TQRDataSource* holder = source;
    Variant v;
    if (!holder || !holder->FieldValue(DataField, v)) {
        // The report's dataset is asked only if it is not the source that has just failed. A field
        // that neither knows prints as empty text.
        holder = rep && rep->DataSet && rep->DataSet != source ? rep->DataSet : nullptr;
        if (!holder || !holder->FieldValue(DataField, v))
            return QString();
    }
    // The value is recorded before it becomes text, so the item still carries the number or date
    // behind a masked text.
    SetTextValue(v);
    if (Mask.isEmpty()) {
        // Without a mask the field prints as its records show it.
        QString text;
        return holder->FieldText(DataField, text) ? text : QString();
    }
    return QRFormatValue(v, Mask);
}

void TQRExpr::SetExpression(const QString& expression)
{
    // Parsing comes first: if it throws, the earlier expression and its text both stay. A new
    // expression starts with empty totals.
    FExpr = TQRExpression(expression);
    FText = expression;
}

// Reads the expression without adding to its totals: aggregates give what has been accumulated so
// far.
Variant TQRExpr::Value(TQRPrintContext& ctx)
{
    TQRExprContext c = ctx.ExprContext(Band());
    return FExpr.Evaluate(c);
}

QString TQRExpr::GetText(TQRPrintContext& ctx)
{
    const Variant value = Value(ctx);
    SetTextValue(value);
    return QRFormatValue(value, Mask);
}

void TQRExpr::Print(TQRPrintContext& ctx, double bandTop, double bandHeight)
{
    TQRCustomLabel::Print(ctx, bandTop, bandHeight);
    // The reset follows the printing so that the totals are shown first. It also runs in the
    // counting pass, where the text itself is not drawn, so both passes start the next totals from
    // zero.
    if (ResetAfterPrint)
        FExpr.Reset();
}

QString TQRSysData::GetText(TQRPrintContext& ctx)
{
    TQuickRep& r = ctx.Report;
    switch (Data) {
    case qrsTime: return Text + TimeToStr(r.ReportDateTime());
    case qrsDate: return Text + DateToStr(r.ReportDateTime());
    case qrsDateTime: return Text + DateTimeToStr(r.ReportDateTime());
    case qrsPageNumber: return Text + QString::number(r.PageNumber());
    case qrsPageCount: return Text + QString::number(r.PageCount());
    case qrsPageNumberOfCount:
        // Text, if set, takes the place of the page word instead of preceding it. With the words
        // "Page" and "of", page 2 of 5 prints as "Page 2 of 5"; with the Text "No. " it prints as
        // "No. 2 of 5".
        return (Text.isEmpty() ? r.PageWord + QLatin1Char(' ') : Text) + QString::number(r.PageNumber()) + QLatin1Char(' ')
               + r.OfWord + QLatin1Char(' ') + QString::number(r.PageCount());
    case qrsReportTitle: return Text + r.ReportTitle;
    case qrsDetailNo: return Text + QString::number(r.RecordNumber());
    // A negative record count from the source prints as 0. Without a dataset the current record
    // number stands in for the count.
    case qrsDetailCount: return Text + QString::number(r.DataSet ? std::max(0, r.DataSet->RecordCount()) : r.RecordNumber());
    }
    return Text;
}

void TQRShape::Print(TQRPrintContext& ctx, double bandTop, double)
{
    const QRectF r(ctx.LeftMargin + Left, bandTop + Top, Width, Height);
    TQRItem item;
    item.PenColor = PenColor;
    item.PenWidth = PenWidth;
    item.PenStyle = PenStyle;
    item.Name = Name;
    auto line = [&](QPointF a, QPointF b) {
        TQRItem l = item;
        l.Kind = ikLine;
        l.Rect = QRectF(a, b);
        ctx.Add(l);
    };
    switch (Shape) {
    case qrsRectangle:
    case qrsCircle:
        item.Kind = Shape == qrsRectangle ? ikRectangle : ikEllipse;
        item.Rect = r;
        item.BrushColor = BrushColor;
        item.BrushStyle = BrushStyle;
        ctx.Add(item);
        break;
    // Single lines run through the middle of the element: with Top 0 and Height 10 the line lies 5
    // below the band's top.
    case qrsHorLine:
        line(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    case qrsVertLine:
        line(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    case qrsTopAndBottom:
        line(r.topLeft(), r.topRight());
        line(r.bottomLeft(), r.bottomRight());
        break;
    case qrsRightAndLeft:
        line(r.topLeft(), r.bottomLeft());
        line(r.topRight(), r.bottomRight());
        break;
    }
}

void TQRImage::SetAutoSize(bool autoSize)
{
    AutoSize = autoSize;
    // Without a picture the current size is kept, rather than shrinking to nothing.
    if (AutoSize && !Picture.isNull()) {
        Width = Picture.width();
        Height = Picture.height();
    }
}

bool TQRImage::LoadFromFile(const QString& fileName)
{
    QImage image;
    // A failed load leaves the earlier picture and size as they were.
    if (!image.load(fileName))
        return false;
    Picture = image;
    if (AutoSize) {
        Width = image.width();
        Height = image.height();
    }
    return true;
}

void TQRImage::Print(TQRPrintContext& ctx, double bandTop, double)
{
    // Without a picture the frame is not drawn either.
    if (Picture.isNull())
        return;
    // Picture may have been assigned directly since the size was last fitted, so the size is taken
    // again before it is used.
    if (AutoSize) {
        Width = Picture.width();
        Height = Picture.height();
    }
    const QRectF area(ctx.LeftMargin + Left, bandTop + Top, Width, Height);
    TQRItem item;
    item.Kind = ikImage;
    item.Name = Name;
    if (Stretch) {
        item.Rect = area;
        item.Image = Picture;
    } else {
        // At its own size, cut to the element.
        const QSizeF size(std::min<double>(Picture.width(), Width), std::min<double>(Picture.height(), Height));
        QPointF at = area.topLeft();
        // Centring moves the piece that is shown, while the cut is still taken from the picture's
        // top left corner. A picture 40 wide in an element 100 wide starts 30 from the left; one
        // 300 wide is cut to its first 100 columns.
        if (Center)
            at = QPointF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2);
        item.Rect = QRectF(at, size);
        item.Image = Picture.copy(0, 0, int(size.width()), int(size.height()));
    }
    ctx.Add(std::move(item));
    AddFrame(ctx, area);
}

TQRChart::TQRChart()
    : FChart(std::make_unique<TChart>())
{
    Width = 400;
    Height = 250;
}

TQRChart::~TQRChart() = default;

void TQRChart::Print(TQRPrintContext& ctx, double bandTop, double)
{
    const QRectF area(ctx.LeftMargin + Left, bandTop + Top, Width, Height);
    if (!ctx.Counting) {
        // Drawn at twice the report's resolution so that it prints sharply.
        QImage image(QSize(int(Width * 2), int(Height * 2)), QImage::Format_ARGB32_Premultiplied);
        // 3780 dots per metre is about 96 per inch; the factor 2 matches the doubled pixel size,
        // so the image keeps the element's physical size.
        image.setDotsPerMeterX(3780 * 2);
        image.setDotsPerMeterY(3780 * 2);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // With this scale the chart is drawn in the element's own units although the image has
        // twice as many pixels each way.
        p.scale(2, 2);
        FChart->Draw(p, QRectF(0, 0, Width, Height));
        // Painting must be finished before the image is handed to the item.
        p.end();
        TQRItem item;
        item.Kind = ikImage;
        item.Rect = area;
        item.Image = image;
        item.Name = Name;
        ctx.Add(std::move(item));
    }
    AddFrame(ctx, area);
}

// --- bands ---------------------------------------------------------------------------------------

TQRBand::TQRBand(TQuickRep* report, TQRBandType type, const QString& name)
    : Name(name)
    , FReport(report)
    , FType(type)
{
}

TQRBand::~TQRBand() = default;

const TQRFont& TQRBand::EffectiveFont() const
{
    if (FFont)
        return *FFont;
    // A child band follows the band it belongs to, through a chain of children if need be, until a
    // font is found or the report's is reached.
    if (auto* child = dynamic_cast<const TQRChildBand*>(this))
        return child->ParentBand()->EffectiveFont();
    return FReport->Font;
}

TQRFont& TQRBand::Font()
{
    if (!FFont)
        FFont = EffectiveFont();
    return *FFont;
}

void TQRBand::SetParentFont(bool parent)
{
    if (parent)
        FFont.reset();
    else if (!FFont)
        FFont = EffectiveFont();
}

double TQRBand::Width() const
{
    return FReport->PrintableWidth();
}

// The band takes ownership and sets the back pointer through which the element finds its fonts,
// records and report.
void TQRBand::Adopt(std::unique_ptr<TQRPrintable> element, const QString& name)
{
    element->FBand = this;
    element->Name = name;
    FElements.push_back(std::move(element));
}

TQRLabel* TQRBand::AddLabel(const QString& name, const QString& caption, double left, double top)
{
    auto* l = Add<TQRLabel>(name);
    // The caption is set directly, so Left stays exactly as given; an auto-sized label gets its
    // printed width when its lines are laid out.
    l->Caption = caption;
    l->Left = left;
    l->Top = top;
    return l;
}

TQRDBText* TQRBand::AddDBText(const QString& name, const QString& field, double left, double top)
{
    auto* d = Add<TQRDBText>(name);
    d->DataField = field;
    d->Left = left;
    d->Top = top;
    return d;
}

TQRExpr* TQRBand::AddExpr(const QString& name, const QString& expression, double left, double top)
{
    auto* e = Add<TQRExpr>(name);
    e->SetExpression(expression);
    e->Left = left;
    e->Top = top;
    return e;
}

TQRPrintable* TQRBand::Element(int index) const
{
    if (index < 0 || index >= ElementCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FElements[size_t(index)].get();
}

TQRPrintable* TQRBand::FindElement(const QString& name) const
{
    // An empty name finds nothing, although unnamed elements may exist. Case is ignored, and of
    // elements with equal names the first added is returned.
    for (const auto& e : FElements)
        if (!name.isEmpty() && e->Name.compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

void TQRBand::RemoveElement(TQRPrintable* element)
{
    for (auto it = FElements.begin(); it != FElements.end(); ++it)
        if (it->get() == element) {
            // Erasing destroys the element, so pointers to it are dead afterwards. The loop must
            // end here because the iterator is no longer valid.
            FElements.erase(it);
            return;
        }
}

// Moves an element from its band to the end of this one, keeping its position and font settings.
// Null, an element already here or one without a band changes nothing.
void TQRBand::InsertElement(TQRPrintable* element)
{
    if (!element || element->FBand == this)
        return;
    if (TQRBand* from = element->FBand) {
        for (auto it = from->FElements.begin(); it != from->FElements.end(); ++it)
            if (it->get() == element) {
                // Ownership is taken out of the list first; erasing the entry while it still held
                // the element would destroy it.
                std::unique_ptr<TQRPrintable> owned = std::move(*it);
                from->FElements.erase(it);
                owned->FBand = this;
                FElements.push_back(std::move(owned));
                return;
            }
    }
}

// Creates the child band at the first call and returns the same one later. The report owns it, and
// this band keeps a plain pointer taken before ownership is handed over.
TQRChildBand* TQRBand::ChildBand()
{
    if (!FChild) {
        auto child = std::make_unique<TQRChildBand>(FReport, Name + QStringLiteral("Child"), this);
        FChild = child.get();
        FReport->FBands.push_back(std::move(child));
    }
    return FChild;
}

TQRDataSource* TQRBand::DataSource() const
{
    // The header and footer of a sub-detail, and the footer of a group under one, read the records of
    // that sub-detail. Only sub-detail and group bands own other bands: the others are passed over by
    // their type.
    for (int i = 0; i < FReport->BandCount(); ++i) {
        TQRBand* b = FReport->Band(i);
        const TQRBandType type = b->BandType();
        if (type != rbSubDetail && type != rbGroupHeader)
            continue;
        if (auto* s = dynamic_cast<TQRSubDetail*>(b); s && (s->HeaderBand == this || s->FooterBand == this))
            return s->DataSource();
        // A group without a master is passed over, so its footer falls through to the report's
        // dataset.
        if (auto* g = dynamic_cast<TQRGroup*>(b); g && g != this && g->Master && g->FooterBand == this)
            return g->Master->DataSource();
    }
    return FReport->DataSet;
}

TQRChildBand::TQRChildBand(TQuickRep* report, const QString& name, TQRBand* parent)
    : TQRBand(report, rbChild, name)
    , FParent(parent)
{
}

TQRGroup::TQRGroup(TQuickRep* report, const QString& name)
    : TQRBand(report, rbGroupHeader, name)
{
}

TQRDataSource* TQRGroup::DataSource() const
{
    return Master ? Master->DataSource() : TQRBand::DataSource();
}

TQRSubDetail::TQRSubDetail(TQuickRep* report, const QString& name)
    : TQRBand(report, rbSubDetail, name)
{
}

// The sub-detail's own dataset comes first, then that of its master, which may pass the question
// on to its own master, and last the report's.
TQRDataSource* TQRSubDetail::DataSource() const
{
    if (DataSet)
        return DataSet;
    if (Master)
        return Master->DataSource();
    return Report()->DataSet;
}

