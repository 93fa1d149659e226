#include "src/Platform/Report/Report.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

// --- data sources --------------------------------------------------------------------------------

TQRDataSource::~TQRDataSource() = default;

TQRMemorySource::TQRMemorySource(const QString& name, const QStringList& fields)
    : FName(name)
    , FFields(fields)
{
}

void TQRMemorySource::Next()
{
    if (FRow + 1 < int(FRows.size()))
        ++FRow;
    else
        FEof = true;
}

void TQRMemorySource::Prior()
{
    FEof = false;
    if (FRow > 0)
        --FRow;
}

bool TQRMemorySource::FieldValue(const QString& field, Variant& value) const
{
    int index = -1;
    for (int k = 0; k < FFields.size(); ++k)
        if (FFields[k].compare(field, Qt::CaseInsensitive) == 0) {
            index = k;
            break;
        }
    if (index < 0)
        return false;
    value = FRows.empty() || FRow < 0 || FRow >= int(FRows.size()) ? Variant() : FRows[size_t(FRow)].value(index);
    return true;
}

// --- paper ---------------------------------------------------------------------------------------

double TQRPage::Width() const
{
    double w = 210, l = 297;
    if (PaperSize == qrpLetter) {
        w = 215.9;
        l = 279.4;
    } else if (PaperSize == qrpCustom) {
        w = PaperWidth;
        l = PaperLength;
    }
    return Orientation == poLandscape ? l : w;
}

double TQRPage::Length() const
{
    double w = 210, l = 297;
    if (PaperSize == qrpLetter) {
        w = 215.9;
        l = 279.4;
    } else if (PaperSize == qrpCustom) {
        w = PaperWidth;
        l = PaperLength;
    }
    return Orientation == poLandscape ? w : l;
}

// --- the run of one pass -------------------------------------------------------------------------

struct TQRPrintContext {
    TQuickRep& Report;
    TQRBand* Band = nullptr;
    bool Counting = false;
    TQRPreparedPage* Page = nullptr;
    int BandIndex = -1;
    double LeftMargin = 0;

    void Add(TQRItem item)
    {
        if (Counting || !Page)
            return;
        item.Band = BandIndex;
        Page->Items.push_back(std::move(item));
    }

    // Field values and report values for expressions of the band.
    TQRExprContext ExprContext(TQRBand* band)
    {
        TQRExprContext c;
        TQuickRep* rep = &Report;
        c.Field = [rep, band](const QString& dataSet, const QString& field, Variant& value) {
            if (!dataSet.isEmpty()) {
                for (TQRDataSource* s : rep->FSources)
                    if (s && s->Name().compare(dataSet, Qt::CaseInsensitive) == 0 && s->FieldValue(field, value))
                        return true;
                for (int i = 0; i < rep->BandCount(); ++i)
                    if (auto* sd = dynamic_cast<TQRSubDetail*>(rep->Band(i)))
                        if (sd->DataSet && sd->DataSet->Name().compare(dataSet, Qt::CaseInsensitive) == 0
                            && sd->DataSet->FieldValue(field, value))
                            return true;
                if (rep->DataSet && rep->DataSet->Name().compare(dataSet, Qt::CaseInsensitive) == 0)
                    return rep->DataSet->FieldValue(field, value);
            }
            TQRDataSource* own = band ? band->DataSource() : rep->DataSet;
            if (own && own->FieldValue(field, value))
                return true;
            if (rep->DataSet && rep->DataSet != own && rep->DataSet->FieldValue(field, value))
                return true;
            // A dataset name that matches nothing: the field of the report's own records.
            return false;
        };
        c.ReportValue = [rep](const QString& name, Variant& value) {
            if (name == QLatin1String("PAGENUMBER"))
                value = rep->PageNumber();
            else if (name == QLatin1String("PAGECOUNT"))
                value = rep->PageCount();
            else if (name == QLatin1String("REPORTTITLE"))
                value = rep->ReportTitle;
            else if (name == QLatin1String("DETAILNO"))
                value = rep->RecordNumber();
            else if (name == QLatin1String("COLUMNNUMBER"))
                value = 1;
            else if (name == QLatin1String("DATE"))
                value = DateTimeToQDateTime(DateOf(rep->ReportDateTime()));
            else if (name == QLatin1String("TIME"))
                value = DateTimeToQDateTime(TimeOf(rep->ReportDateTime()));
            else if (name == QLatin1String("NOW"))
                value = DateTimeToQDateTime(rep->ReportDateTime());
            else
                return false;
            return true;
        };
        return c;
    }
};

struct TQuickRep::Run {
    TQuickRep& Rep;
    TQRPreparedReport& Out;
    bool Counting;
    TQRPrintContext Ctx;
    double Y = 0;
    double BodyBottom = 0;
    bool HasPage = false;
    bool PageHasBody = false;
    int PagesAtStart = 0;
    int PageInReport = 0;
    std::vector<TQRExpr*> Exprs;
    std::vector<TQRGroup*> OpenGroups; // groups reprinted on a new page

    Run(TQuickRep& rep, TQRPreparedReport& out, bool counting)
        : Rep(rep)
        , Out(out)
        , Counting(counting)
        , Ctx{rep}
    {
        Ctx.Counting = counting;
        Ctx.LeftMargin = MmToPixels(rep.Page.LeftMargin);
        PagesAtStart = int(out.Pages.size());
    }

    double PageHeight() const { return MmToPixels(Rep.Page.Length()); }
    double PageWidth() const { return MmToPixels(Rep.Page.Width()); }

    TQRBand* FooterBand() const
    {
        TQRBand* f = Rep.BandOfType(rbPageFooter);
        return f && f->Enabled ? f : nullptr;
    }

    void StartPage()
    {
        Out.Pages.emplace_back();
        Out.Pages.back().Size = QSizeF(PageWidth(), PageHeight());
        Ctx.Page = &Out.Pages.back();
        HasPage = true;
        PageHasBody = false;
        ++Rep.FPageNumber;
        ++PageInReport;
        Y = MmToPixels(Rep.Page.TopMargin);
        TQRBand* footer = FooterBand();
        BodyBottom = PageHeight() - MmToPixels(Rep.Page.BottomMargin) - (footer ? footer->Height : 0);
        if (Rep.OnStartPage)
            Rep.OnStartPage(&Rep);
        if (PageInReport > 1 || Rep.Options.FirstPageHeader)
            for (int i = 0; i < Rep.BandCount(); ++i)
                if (Rep.Band(i)->BandType() == rbPageHeader)
                    PrintBand(Rep.Band(i));
        if (PageInReport == 1)
            for (int i = 0; i < Rep.BandCount(); ++i)
                if (Rep.Band(i)->BandType() == rbTitle)
                    PrintBand(Rep.Band(i));
        for (int i = 0; i < Rep.BandCount(); ++i)
            if (Rep.Band(i)->BandType() == rbColumnHeader)
                PrintBand(Rep.Band(i));
        for (TQRGroup* g : OpenGroups)
            if (g->ReprintOnNewPage)
                PrintBand(g, false);
        PageHasBody = false;
    }

    void EndPage(bool last)
    {
        if (!HasPage)
            return;
        TQRBand* footer = FooterBand();
        if (footer && (!last || Rep.Options.LastPageFooter)) {
            Y = PageHeight() - MmToPixels(Rep.Page.BottomMargin) - footer->Height;
            PrintBand(footer);
        }
        if (Rep.OnEndPage)
            Rep.OnEndPage(&Rep);
        HasPage = false;
        Ctx.Page = nullptr;
        if (!Counting && Rep.OnPageAvailable)
            Rep.OnPageAvailable(&Rep, int(Out.Pages.size()));
    }

    void NewPage()
    {
        EndPage(false);
        StartPage();
    }

    double MeasureBand(TQRBand* band)
    {
        double h = band->Height;
        Ctx.Band = band;
        for (int i = 0; i < band->ElementCount(); ++i) {
            TQRPrintable* e = band->Element(i);
            if (e->Enabled)
                h = std::max(h, e->Measure(Ctx));
        }
        return h;
    }

    // Prints the band (and its child); false when it was disabled or refused.
    bool PrintBand(TQRBand* band, bool callHandler = true)
    {
        if (!band || !band->Enabled)
            return false;
        const TQRBandType type = band->BandType();
        bool print = true;
        if (callHandler && band->BeforePrint)
            band->BeforePrint(band, print);
        if (!print || !band->Enabled) {
            if (band->AfterPrint)
                band->AfterPrint(band, false);
            return false;
        }
        const bool pageBand = type == rbPageHeader || type == rbPageFooter || type == rbColumnHeader || type == rbTitle;
        if (!HasPage)
            StartPage();
        if (band->ForceNewPage && PageHasBody && !pageBand)
            NewPage();
        double h = MeasureBand(band);
        if (type != rbPageFooter && type != rbPageHeader && Y + h > BodyBottom + 0.01 && PageHasBody) {
            NewPage();
            h = MeasureBand(band);
        }
        if (h > 0) {
            const double left = Ctx.LeftMargin;
            const double width = Rep.PrintableWidth();
            if (!Counting) {
                Ctx.Page->Bands.push_back({band->Name, type, Y, h});
                Ctx.BandIndex = int(Ctx.Page->Bands.size()) - 1;
                if (band->Color.isValid()) {
                    TQRItem fill;
                    fill.Kind = ikRectangle;
                    fill.Rect = QRectF(left, Y, width, h);
                    fill.BrushColor = band->Color;
                    fill.PenWidth = 0;
                    Ctx.Add(fill);
                }
            }
            Ctx.Band = band;
            for (int i = 0; i < band->ElementCount(); ++i) {
                TQRPrintable* e = band->Element(i);
                if (e->Enabled)
                    e->Print(Ctx, Y, h);
            }
            const TQRFrame& f = band->Frame;
            auto line = [&](double x1, double y1, double x2, double y2) {
                TQRItem l;
                l.Kind = ikLine;
                l.Rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
                l.PenColor = f.Color;
                l.PenWidth = f.Width;
                l.PenStyle = f.Style;
                Ctx.Add(l);
            };
            if (f.DrawTop)
                line(left, Y, left + width, Y);
            if (f.DrawBottom)
                line(left, Y + h, left + width, Y + h);
            if (f.DrawLeft)
                line(left, Y, left, Y + h);
            if (f.DrawRight)
                line(left + width, Y, left + width, Y + h);
            Y += h;
        }
        if (!pageBand)
            PageHasBody = true;
        if (band->AfterPrint)
            band->AfterPrint(band, true);
        if (band->HasChild())
            PrintBand(band->ChildBand());
        return true;
    }

    void Accumulate(TQRBand* master)
    {
        for (TQRExpr* e : Exprs)
            if (e->Master == master) {
                TQRExprContext c = Ctx.ExprContext(e->Band());
                e->Parsed().Accumulate(c);
            }
    }

    std::vector<TQRGroup*> GroupsOf(TQRBand* master) const
    {
        // Headers of sub-details are group-header bands too, but no groups.
        std::vector<TQRBand*> headers;
        for (int i = 0; i < Rep.BandCount(); ++i)
            if (auto* s = dynamic_cast<TQRSubDetail*>(Rep.Band(i)))
                headers.push_back(s->HeaderBand);
        std::vector<TQRGroup*> groups;
        for (int i = 0; i < Rep.BandCount(); ++i)
            if (auto* g = dynamic_cast<TQRGroup*>(Rep.Band(i)))
                if (g->Master == master && std::find(headers.begin(), headers.end(), g) == headers.end())
                    groups.push_back(g);
        return groups;
    }

    std::vector<TQRSubDetail*> SubDetailsOf(TQRBand* master) const
    {
        std::vector<TQRSubDetail*> subs;
        for (int i = 0; i < Rep.BandCount(); ++i)
            if (auto* s = dynamic_cast<TQRSubDetail*>(Rep.Band(i)))
                if (s->Master == master)
                    subs.push_back(s);
        return subs;
    }

    // Runs the records of the report (master nullptr) or of a sub-detail; returns how many there were.
    int Records(TQRBand* master, TQRDataSource* source, const std::function<bool()>& needData, TQRBand* detail,
                const std::function<void()>& beforeFirst)
    {
        const std::vector<TQRGroup*> groups = GroupsOf(master);
        std::vector<QString> last(groups.size());
        int count = 0;
        if (source && !needData)
            source->First();
        const int total = source && !needData ? source->RecordCount() : -1;
        int lastPercent = -1;
        for (;;) {
            bool more = false;
            if (needData)
                more = needData();
            else if (source)
                more = !source->Eof();
            else
                more = count == 0;
            if (!more)
                break;
            if (count == 0 && beforeFirst)
                beforeFirst();
            std::vector<QString> keys;
            for (TQRGroup* g : groups) {
                QString key;
                if (!g->Expression.trimmed().isEmpty()) {
                    try {
                        TQRExpression e(g->Expression);
                        TQRExprContext c = Ctx.ExprContext(g);
                        key = QRValueToText(e.Evaluate(c));
                    } catch (const EQRExpressionError&) {
                        key.clear();
                    }
                }
                keys.push_back(key);
            }
            size_t changed = groups.size();
            if (count == 0) {
                changed = 0;
            } else {
                for (size_t i = 0; i < groups.size(); ++i)
                    if (keys[i] != last[i]) {
                        changed = i;
                        break;
                    }
            }
            if (count > 0 && changed < groups.size()) {
                const bool moved = source && !needData;
                if (moved)
                    source->Prior();
                for (size_t i = groups.size(); i-- > changed;) {
                    PrintBand(groups[i]->FooterBand);
                    OpenGroups.erase(std::remove(OpenGroups.begin(), OpenGroups.end(), groups[i]), OpenGroups.end());
                }
                if (moved)
                    source->Next();
            }
            for (size_t i = changed; i < groups.size(); ++i) {
                PrintBand(groups[i]);
                OpenGroups.push_back(groups[i]);
            }
            last = keys;
            Accumulate(master);
            if (!master)
                ++Rep.FDetailNo;
            PrintBand(detail);
            for (TQRSubDetail* sd : SubDetailsOf(master == nullptr ? nullptr : master))
                RunSubDetail(sd);
            ++count;
            if (!master && !Counting && Rep.OnProgress && total > 0) {
                const int percent = std::min(100, count * 100 / total);
                if (percent != lastPercent)
                    Rep.OnProgress(&Rep, percent);
                lastPercent = percent;
            }
            if (source && !needData)
                source->Next();
        }
        if (count > 0)
            for (size_t i = groups.size(); i-- > 0;) {
                PrintBand(groups[i]->FooterBand);
                OpenGroups.erase(std::remove(OpenGroups.begin(), OpenGroups.end(), groups[i]), OpenGroups.end());
            }
        return count;
    }

    void RunSubDetail(TQRSubDetail* sd)
    {
        std::function<bool()> need;
        if (sd->OnNeedData)
            need = [sd] {
                bool more = false;
                sd->OnNeedData(sd, more);
                return more;
            };
        bool headerDone = false;
        auto header = [&] {
            headerDone = true;
            PrintBand(sd->HeaderBand);
        };
        const int n = Records(sd, sd->DataSet, need, sd, header);
        if (n == 0 && sd->PrintIfEmpty)
            header();
        if (headerDone)
            PrintBand(sd->FooterBand);
    }

    void Execute()
    {
        Exprs.clear();
        for (int i = 0; i < Rep.BandCount(); ++i) {
            TQRBand* b = Rep.Band(i);
            for (int k = 0; k < b->ElementCount(); ++k)
                if (auto* e = dynamic_cast<TQRExpr*>(b->Element(k))) {
                    e->Parsed().Reset();
                    if (e->Parsed().HasAggregates())
                        Exprs.push_back(e);
                }
        }
        bool print = true;
        if (Rep.BeforePrint)
            Rep.BeforePrint(&Rep, print);
        if (!print)
            return;
        const int pageNumberAtStart = Rep.FPageNumber;
        std::function<bool()> need;
        if (Rep.OnNeedData)
            need = [this] {
                bool more = false;
                Rep.OnNeedData(&Rep, more);
                return more;
            };
        if (!Rep.PrintIfEmpty && Rep.DataSet && !need) {
            Rep.DataSet->First();
            if (Rep.DataSet->Eof())
                return;
        }
        StartPage();
        const int n = Records(nullptr, Rep.DataSet, need, Rep.BandOfType(rbDetail), nullptr);
        if (n == 0 && !Rep.PrintIfEmpty) {
            // Nothing to print: the pages begun for the headers are dropped.
            Out.Pages.resize(size_t(PagesAtStart));
            Ctx.Page = nullptr;
            HasPage = false;
            Rep.FPageNumber = pageNumberAtStart;
            return;
        }
        for (int i = 0; i < Rep.BandCount(); ++i)
            if (Rep.Band(i)->BandType() == rbSummary)
                PrintBand(Rep.Band(i));
        EndPage(true);
        if (Rep.AfterPrint)
            Rep.AfterPrint(&Rep);
    }
};

// --- elements ------------------------------------------------------------------------------------

TQRPrintable::~TQRPrintable() = default;

TQuickRep* TQRPrintable::Report() const
{
    return FBand ? FBand->Report() : nullptr;
}

const TQRFont& TQRPrintable::EffectiveFont() const
{
    if (FFont)
        return *FFont;
    if (FBand)
        return FBand->EffectiveFont();
    static const TQRFont fallback;
    return fallback;
}

TQRFont& TQRPrintable::Font()
{
    if (!FFont)
        FFont = EffectiveFont();
    return *FFont;
}

void TQRPrintable::SetParentFont(bool parent)
{
    if (parent)
        FFont.reset();
    else if (!FFont)
        FFont = EffectiveFont();
}

double TQRPrintable::Measure(TQRPrintContext&)
{
    return 0;
}

void TQRPrintable::AddFrame(TQRPrintContext& ctx, const QRectF& r) const
{
    auto line = [&](QPointF a, QPointF b) {
        TQRItem l;
        l.Kind = ikLine;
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

QStringList TQRCustomLabel::Lines(TQRPrintContext& ctx, double& width)
{
    if (!FHavePending) {
        QString text = GetText(ctx);
        if (OnPrint)
            OnPrint(this, text);
        FPending = text;
        FHavePending = true;
    }
    const TQRFont& font = EffectiveFont();
    QStringList lines;
    if (AutoSize) {
        QString normal = FPending;
        normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines = normal.split(QLatin1Char('\n'));
        width = 0;
        for (const QString& l : lines)
            width = std::max(width, QRTextWidth(font, l));
    } else {
        width = Width;
        lines = WordWrap ? QRWrapText(font, FPending, Width) : FPending.split(QLatin1Char('\n'));
    }
    return lines;
}

double TQRCustomLabel::Measure(TQRPrintContext& ctx)
{
    FHavePending = false;
    double width = 0;
    const QStringList lines = Lines(ctx, width);
    if (!AutoStretch)
        return 0;
    return Top + std::max(Height, lines.size() * QRLineHeight(EffectiveFont()));
}

void TQRCustomLabel::Print(TQRPrintContext& ctx, double bandTop, double)
{
    double width = 0;
    const QStringList lines = Lines(ctx, width);
    FHavePending = false;
    FPrinted = lines.join(QLatin1Char('\n'));
    const TQRFont& font = EffectiveFont();
    const double lh = QRLineHeight(font);
    const double bandWidth = Band() ? Band()->Width() : 0;
    double x = Left;
    if (AlignToBand) {
        if (Alignment == taRightJustify)
            x = bandWidth - width;
        else if (Alignment == taCenter)
            x = (bandWidth - width) / 2;
        else
            x = 0;
    } else if (AutoSize) {
        if (Alignment == taRightJustify)
            x = Left + Width - width;
        else if (Alignment == taCenter)
            x = Left + (Width - width) / 2;
    }
    const double height = AutoStretch ? std::max(Height, lines.size() * lh) : Height;
    const QRectF rect(ctx.LeftMargin + x, bandTop + Top, width, height);
    TQRItem item;
    item.Kind = ikText;
    item.Rect = rect;
    item.Text = FPrinted;
    item.Font = font;
    item.Alignment = AutoSize && !AlignToBand ? int(Qt::AlignLeft)
                     : Alignment == taRightJustify ? int(Qt::AlignRight)
                     : Alignment == taCenter       ? int(Qt::AlignHCenter)
                                                   : int(Qt::AlignLeft);
    if (!Transparent)
        item.BrushColor = Color;
    item.Name = Name;
    if (!AutoSize) {
        bool wide = lines.size() * lh > height + 0.5;
        for (const QString& l : lines)
            wide = wide || QRTextWidth(font, l) > width + 0.5;
        item.Clip = wide;
    }
    ctx.Add(std::move(item));
    AddFrame(ctx, rect);
}

QString TQRDBText::GetText(TQRPrintContext&)
{
    TQRDataSource* source = DataSet ? DataSet : (Band() ? Band()->DataSource() : nullptr);
    Variant v;
    if (!source || !source->FieldValue(DataField, v)) {
        TQuickRep* rep = Report();
        if (!rep || !rep->DataSet || rep->DataSet == source || !rep->DataSet->FieldValue(DataField, v))
            return QString();
    }
    return QRFormatValue(v, Mask);
}

void TQRExpr::SetExpression(const QString& expression)
{
    FExpr = TQRExpression(expression);
    FText = expression;
}

Variant TQRExpr::Value(TQRPrintContext& ctx)
{
    TQRExprContext c = ctx.ExprContext(Band());
    return FExpr.Evaluate(c);
}

QString TQRExpr::GetText(TQRPrintContext& ctx)
{
    const QString text = QRFormatValue(Value(ctx), Mask);
    return text;
}

void TQRExpr::Print(TQRPrintContext& ctx, double bandTop, double bandHeight)
{
    TQRCustomLabel::Print(ctx, bandTop, bandHeight);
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
        return (Text.isEmpty() ? r.PageWord + QLatin1Char(' ') : Text) + QString::number(r.PageNumber()) + QLatin1Char(' ')
               + r.OfWord + QLatin1Char(' ') + QString::number(r.PageCount());
    case qrsReportTitle: return Text + r.ReportTitle;
    case qrsDetailNo: return Text + QString::number(r.RecordNumber());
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

bool TQRImage::LoadFromFile(const QString& fileName)
{
    QImage image;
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
    if (Picture.isNull())
        return;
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
        image.setDotsPerMeterX(3780 * 2);
        image.setDotsPerMeterY(3780 * 2);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(2, 2);
        FChart->Draw(p, QRectF(0, 0, Width, Height));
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

void TQRBand::Adopt(std::unique_ptr<TQRPrintable> element, const QString& name)
{
    element->FBand = this;
    element->Name = name;
    FElements.push_back(std::move(element));
}

TQRLabel* TQRBand::AddLabel(const QString& name, const QString& caption, double left, double top)
{
    auto* l = Add<TQRLabel>(name);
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
    for (const auto& e : FElements)
        if (!name.isEmpty() && e->Name.compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

void TQRBand::RemoveElement(TQRPrintable* element)
{
    for (auto it = FElements.begin(); it != FElements.end(); ++it)
        if (it->get() == element) {
            FElements.erase(it);
            return;
        }
}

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

TQRSubDetail::TQRSubDetail(TQuickRep* report, const QString& name)
    : TQRBand(report, rbSubDetail, name)
{
}

TQRDataSource* TQRSubDetail::DataSource() const
{
    if (DataSet)
        return DataSet;
    if (Master)
        return Master->DataSource();
    return Report()->DataSet;
}

// --- the report ----------------------------------------------------------------------------------

TQuickRep::TQuickRep(const QString& name)
    : Name(name)
{
}

TQuickRep::~TQuickRep() = default;

TQRBand* TQuickRep::AddBand(TQRBandType type, const QString& name)
{
    std::unique_ptr<TQRBand> band;
    if (type == rbGroupHeader)
        band = std::make_unique<TQRGroup>(this, name);
    else if (type == rbSubDetail)
        band = std::make_unique<TQRSubDetail>(this, name);
    else
        band = std::make_unique<TQRBand>(this, type, name);
    TQRBand* raw = band.get();
    FBands.push_back(std::move(band));
    return raw;
}

TQRGroup* TQuickRep::AddGroup(const QString& name, const QString& expression, TQRBand* footer)
{
    auto* g = static_cast<TQRGroup*>(AddBand(rbGroupHeader, name));
    g->Expression = expression;
    g->FooterBand = footer;
    return g;
}

TQRSubDetail* TQuickRep::AddSubDetail(const QString& name, TQRBand* master)
{
    auto* s = static_cast<TQRSubDetail*>(AddBand(rbSubDetail, name));
    s->Master = master;
    return s;
}

TQRBand* TQuickRep::Band(int index) const
{
    if (index < 0 || index >= BandCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FBands[size_t(index)].get();
}

TQRBand* TQuickRep::FindBand(const QString& name) const
{
    for (const auto& b : FBands)
        if (b->Name.compare(name, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

TQRBand* TQuickRep::BandOfType(TQRBandType type) const
{
    for (const auto& b : FBands)
        if (b->BandType() == type)
            return b.get();
    return nullptr;
}

void TQuickRep::SetGroupLevel(TQRGroup* group, int level)
{
    std::vector<size_t> places;
    for (size_t i = 0; i < FBands.size(); ++i)
        if (auto* g = dynamic_cast<TQRGroup*>(FBands[i].get()); g && g->Master == group->Master)
            places.push_back(i);
    if (places.empty())
        return;
    level = std::clamp(level, 0, int(places.size()) - 1);
    std::vector<std::unique_ptr<TQRBand>> groups;
    size_t from = 0;
    for (size_t k = 0; k < places.size(); ++k) {
        if (FBands[places[k]].get() == group)
            from = k;
        groups.push_back(std::move(FBands[places[k]]));
    }
    auto moving = std::move(groups[from]);
    groups.erase(groups.begin() + long(from));
    groups.insert(groups.begin() + level, std::move(moving));
    for (size_t k = 0; k < places.size(); ++k)
        FBands[places[k]] = std::move(groups[k]);
}

TQRPrintable* TQuickRep::FindElement(const QString& name) const
{
    for (const auto& b : FBands)
        if (TQRPrintable* e = b->FindElement(name))
            return e;
    return nullptr;
}

void TQuickRep::AddDataSource(TQRDataSource* source)
{
    if (source && std::find(FSources.begin(), FSources.end(), source) == FSources.end())
        FSources.push_back(source);
}

TQRDataSource* TQuickRep::AdoptSource(std::unique_ptr<TQRDataSource> source)
{
    TQRDataSource* raw = source.get();
    FOwnedSources.push_back(std::move(source));
    AddDataSource(raw);
    return raw;
}

std::vector<TQRDataSource*> TQuickRep::OwnedSources() const
{
    std::vector<TQRDataSource*> out;
    for (const auto& s : FOwnedSources)
        out.push_back(s.get());
    return out;
}

double TQuickRep::PrintableWidth() const
{
    return MmToPixels(Page.Width() - Page.LeftMargin - Page.RightMargin);
}

double TQuickRep::PrintableHeight() const
{
    return MmToPixels(Page.Length() - Page.TopMargin - Page.BottomMargin);
}

TDateTime TQuickRep::ReportDateTime() const
{
    return PrintDateTime ? *PrintDateTime : Now();
}

void TQuickRep::NewPage()
{
    if (FRun)
        FRun->NewPage();
}

bool TQuickRep::NeedsTwoPasses() const
{
    if (TwoPass || OnApplyPrinterSettings)
        return true;
    for (const auto& b : FBands)
        for (int i = 0; i < b->ElementCount(); ++i) {
            TQRPrintable* e = b->Element(i);
            if (auto* s = dynamic_cast<TQRSysData*>(e))
                if (s->Data == qrsPageCount || s->Data == qrsPageNumberOfCount)
                    return true;
            if (auto* x = dynamic_cast<TQRExpr*>(e))
                if (x->Parsed().UsesPageCount())
                    return true;
        }
    return false;
}

void TQuickRep::RunPass(TQRPreparedReport& out, bool counting, int firstPageNumber, int pageCount)
{
    Run run(*this, out, counting);
    FRun = &run;
    FFirstPass = counting;
    FPageNumber = firstPageNumber - 1;
    FPageCount = pageCount;
    FDetailNo = 0;
    try {
        run.Execute();
    } catch (...) {
        FRun = nullptr;
        FPreparing = false;
        throw;
    }
    FRun = nullptr;
}

const TQRPreparedReport& TQuickRep::Prepare()
{
    FPrepared = TQRPreparedReport();
    FPrepared.Title = ReportTitle;
    FPreparing = true;
    if (NeedsTwoPasses()) {
        TQRPreparedReport counted;
        RunPass(counted, true, 1, 0);
        const int count = counted.PageCount();
        FPageCount = count;
        if (OnApplyPrinterSettings)
            OnApplyPrinterSettings(this);
        RunPass(FPrepared, false, 1, count);
        FPageCount = count;
    } else {
        RunPass(FPrepared, false, 1, 0);
        FPageCount = FPrepared.PageCount();
    }
    FPreparing = false;
    return FPrepared;
}

TQRPreparedReport TQuickRep::TakePrepared()
{
    TQRPreparedReport r = std::move(FPrepared);
    FPrepared = TQRPreparedReport();
    return r;
}

const TQRPreparedReport& TQRCompositeReport::Prepare()
{
    if (OnAddReports)
        OnAddReports(this);
    FPrepared = TQRPreparedReport();
    FPrepared.Title = ReportTitle;
    bool two = false;
    for (TQuickRep* r : Reports)
        two = two || (r && r->NeedsTwoPasses());
    int total = 0;
    if (two) {
        TQRPreparedReport counted;
        for (TQuickRep* r : Reports) {
            if (!r)
                continue;
            r->FPreparing = true;
            r->RunPass(counted, true, counted.PageCount() + 1, 0);
        }
        total = counted.PageCount();
        for (TQuickRep* r : Reports)
            if (r && r->OnApplyPrinterSettings) {
                r->FPageCount = total;
                r->OnApplyPrinterSettings(r);
            }
    }
    for (TQuickRep* r : Reports) {
        if (!r)
            continue;
        r->FPreparing = true;
        r->RunPass(FPrepared, false, FPrepared.PageCount() + 1, total);
        r->FPreparing = false;
    }
    return FPrepared;
}
