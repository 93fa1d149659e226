/*
 * Lays a report's bands out over its data as prepared pages and hands these to the registered
 * previewer or the printer. One pass is one Run: Execute begins or continues a page, Records walks
 * the records and prints groups, detail and sub-details, and PrintBand places each band at the
 * running Y and breaks the page where needed. A report that needs its page count first runs a
 * counting pass whose pages are thrown away, so band handlers run in both passes. A composite
 * sends its reports in turn into one prepared report and may let one run on below another through
 * a shared OpenPage.
 */
#include "src/Platform/Report/Report.h"
#include "src/Platform/Report/ReportContext.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

// --- data sources --------------------------------------------------------------------------------

TQRDataSource::~TQRDataSource() = default;

// False means the source has no such field, and text is then left as it was.
bool TQRDataSource::FieldText(const QString& field, QString& text) const
{
    Variant v;
    if (!FieldValue(field, v))
        return false;
    text = QRValueToText(v);
    return true;
}

TQRMemorySource::TQRMemorySource(const QString& name, const QStringList& fields)
    : FName(name)
    , FFields(fields)
{
}

// Running off the end sets FEof but keeps FRow on the last record: with 3 records the row goes 0,
// 1, 2 and stays at 2. Group footers printed after the last record can therefore still read its
// fields.
void TQRMemorySource::Next()
{
    if (FRow + 1 < int(FRows.size()))
        ++FRow;
    else
        FEof = true;
}

void TQRMemorySource::Prior()
{
    // Stepping back clears the end mark even when the row cannot move, as on the first record.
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
    // The result says whether the field exists, not whether there is a record: without a current
    // row a known field gives true and an empty value.
    value = FRows.empty() || FRow < 0 || FRow >= int(FRows.size()) ? Variant() : FRows[size_t(FRow)].value(index);
    return true;
}

// --- paper ---------------------------------------------------------------------------------------

double TQRPage::Width() const
{
    // Portrait sizes in millimetres; a paper size that is neither Letter nor custom is measured as
    // A4. Length() repeats this table, so a new size has to go into both.
    double w = 210, l = 297;
    if (PaperSize == qrpLetter) {
        w = 215.9;
        l = 279.4;
    } else if (PaperSize == qrpCustom) {
        w = PaperWidth;
        l = PaperLength;
    }
    // Landscape swaps the sides, custom ones too: A4 becomes 297 wide and 210 long.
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

TQRExprContext TQRPrintContext::ExprContext(TQRBand* band)
{
    // The functions put into c keep pointers to this context, the band and the report, so c must
    // not outlive them.
    TQRExprContext c;
    // Two pointers: the function holds them without allocating, once per expression and record.
    c.Field = [this, band](const QString& dataSet, const QString& field, Variant& value) {
        TQuickRep* rep = &Report;
        if (!dataSet.isEmpty()) {
            for (TQRDataSource* s : rep->FSources)
                if (s && s->Name().compare(dataSet, Qt::CaseInsensitive) == 0 && s->FieldValue(field, value))
                    return true;
            for (int i = 0; i < rep->BandCount(); ++i)
                if (auto* sd = dynamic_cast<TQRSubDetail*>(rep->Band(i)))
                    if (sd->DataSet && sd->DataSet->Name().compare(dataSet, Qt::CaseInsensitive) == 0
                        && sd->DataSet->FieldValue(field, value))
                        return true;
            // Here a matching name settles the lookup, even when the field is missing. In the two
            // loops above, a source that has the name but lacks the field only lets the search go
            // on.
            if (rep->DataSet && rep->DataSet->Name().compare(dataSet, Qt::CaseInsensitive) == 0)
                return rep->DataSet->FieldValue(field, value);
        }
        // A field without a dataset name, or whose dataset is none of these: the band's records, then
        // the report's, then any other records of the report that have such a field.
        TQRDataSource* own = SourceOf(band);
        // The band's own source comes first, so a sub-detail's field hides one of the same name in
        // the report's dataset. The later steps skip own because it has already been asked.
        if (own && own->FieldValue(field, value))
            return true;
        if (rep->DataSet && rep->DataSet != own && rep->DataSet->FieldValue(field, value))
            return true;
        for (int i = 0; i < rep->BandCount(); ++i)
            if (auto* sd = dynamic_cast<TQRSubDetail*>(rep->Band(i)))
                if (sd->DataSet && sd->DataSet != own && sd->DataSet->FieldValue(field, value))
                    return true;
        for (TQRDataSource* s : rep->FSources)
            if (s && s != own && s->FieldValue(field, value))
                return true;
        return false;
    };
    // Names are compared exactly as they come, so they must arrive in upper case. False tells the
    // caller that the name is none of the report's values.
    c.ReportValue = [rep = &Report](const QString& name, Variant& value) {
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

// The state of one pass, living on the stack of RunPass or CloseOpenPage. While HasPage is true,
// Ctx.Page points at the last page of Out; both are cleared together when the page is ended, given
// back or left open.
struct TQuickRep::Run {
    TQuickRep& Rep;
    TQRPreparedReport& Out;
    bool Counting;
    TQRPrintContext Ctx;
    double Y = 0;
    double BodyBottom = 0;
    bool HasPage = false;
    // Set once a body band stands on the page. PrintBand breaks a page only when this is true,
    // which keeps an oversized band from starting one page after another.
    bool PageHasBody = false;
    // The page count before this report, to which Execute cuts Out back when there was nothing to
    // print.
    int PagesAtStart = 0;
    // Counts this report's own pages from 1, while FPageNumber runs on through a composite; the
    // title and the first-page header option go by this one.
    int PageInReport = 0;
    // Just the expressions with aggregates, collected by Execute and fed record by record in
    // Accumulate.
    std::vector<TQRExpr*> Exprs;
    std::vector<TQRGroup*> OpenGroups; // groups reprinted on a new page
    // Running on in a composite: the page the last report left open, whether this report continues
    // it, whether it holds no body band of this report yet, and what the page held before.
    OpenPage* Open = nullptr;
    bool Adopted = false;
    bool Continued = false;
    size_t KeptItems = 0;
    size_t KeptBands = 0;

    Run(TQuickRep& rep, TQRPreparedReport& out, bool counting, OpenPage* open = nullptr)
        : Rep(rep)
        , Out(out)
        , Counting(counting)
        , Ctx{rep}
        , Open(open)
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
        // Y and BodyBottom have to be set before the handler and the header bands run, because
        // PrintBand places and breaks by them.
        Y = MmToPixels(Rep.Page.TopMargin);
        BodyBottom = BodyBottomOfPage();
        if (Rep.OnStartPage)
            Rep.OnStartPage(&Rep);
        if (PageInReport > 1 || Rep.Options.FirstPageHeader)
            for (int i = 0; i < Rep.BandCount(); ++i)
                if (Rep.Band(i)->BandType() == rbPageHeader)
                    PrintBand(Rep.Band(i));
        PrintHeads();
        // Reprinted group headers count as body bands in PrintBand. Clearing the flag again lets
        // the band that caused the break print here even if it is too high for the space left.
        PageHasBody = false;
    }

    double BodyBottomOfPage() const
    {
        TQRBand* footer = FooterBand();
        // The footer's space is kept free on each page, also on a last page that prints none, and
        // by its set Height rather than its measured one. A4 with a 10 mm bottom margin and a
        // footer of 40 gives 1122.5 - 37.8 - 40 = 1044.7.
        return PageHeight() - MmToPixels(Rep.Page.BottomMargin) - (footer ? footer->Height : 0);
    }

    // The title (on the report's first page), the column headers and the groups reprinted on a new page.
    void PrintHeads()
    {
        if (PageInReport == 1)
            for (int i = 0; i < Rep.BandCount(); ++i)
                if (Rep.Band(i)->BandType() == rbTitle)
                    PrintBand(Rep.Band(i));
        for (int i = 0; i < Rep.BandCount(); ++i)
            if (Rep.Band(i)->BandType() == rbColumnHeader)
                PrintBand(Rep.Band(i));
        // Passing false leaves out the group's BeforePrint for a reprint; its AfterPrint still
        // runs.
        for (TQRGroup* g : OpenGroups)
            if (g->ReprintOnNewPage)
                PrintBand(g, false);
    }

    // Continues the page the last report of the composite left open: this report's title and column
    // headers follow its last band. False, the page untouched, when this report cannot share it (other
    // paper, or its page footer would cover the last report's bands).
    bool ContinuePage()
    {
        if (!Open || !Open->Holder || Out.Pages.empty())
            return false;
        TQRPreparedPage& page = Out.Pages.back();
        const double bottom = BodyBottomOfPage();
        if (page.Size != QSizeF(PageWidth(), PageHeight()) || Open->Y > bottom + 0.01)
            return false;
        // Remembered before the heads are added, so that everything this report puts on the page
        // can be cut off again.
        KeptItems = page.Items.size();
        KeptBands = page.Bands.size();
        Ctx.Page = &page;
        HasPage = true;
        Adopted = true;
        Continued = true;
        // Makes PrintHeads print the title. FPageNumber is not raised: RunPass set it to the pages
        // already in Out, so with 3 pages it is 3, the number of this shared page.
        PageInReport = 1;
        Y = Open->Y;
        // The heads are never moved to a new page below the last report's bands: when they do not
        // fit, the report starts on a page of its own.
        BodyBottom = std::numeric_limits<double>::max();
        PrintHeads();
        BodyBottom = bottom;
        // The last report's bands count as body here, so a first band that does not fit leads to
        // NewPage and from there to GiveBackPage instead of being printed past the bottom.
        PageHasBody = true;
        if (Y > BodyBottom + 0.01)
            GiveBackPage();
        // True after GiveBackPage as well, since a page has been started by then and Execute must
        // not start a second one.
        return true;
    }

    // The last report ends the page it left open (with its page footer).
    void CloseHolderPage()
    {
        if (!Open || !Open->Holder)
            return;
        TQuickRep* holder = Open->Holder;
        // Cleared before the call so that the same page cannot be ended twice, here or at the end
        // of the composite's pass.
        Open->Holder = nullptr;
        holder->CloseOpenPage(Out, Counting);
    }

    // The continued page goes back to the last report as it left it and is ended there; this report
    // starts on a page of its own, as it would without running on.
    void GiveBackPage()
    {
        TQRPreparedPage& page = Out.Pages.back();
        // The cut must come before CloseHolderPage, which adds the holder's footer to this same
        // page; done later it would remove the footer too.
        page.Items.resize(KeptItems);
        page.Bands.resize(KeptBands);
        Adopted = false;
        Continued = false;
        HasPage = false;
        Ctx.Page = nullptr;
        CloseHolderPage();
        // StartPage raises this to 1 again, so the title is printed once more at the top of the
        // new page.
        PageInReport = 0;
        StartPage();
    }

    void EndPage(bool last)
    {
        if (!HasPage)
            return;
        TQRBand* footer = FooterBand();
        // The footer is printed while HasPage is still true, because PrintBand would otherwise
        // begin a new page for it. It is set against the bottom margin wherever the body ended.
        if (footer && (!last || Rep.Options.LastPageFooter)) {
            Y = PageHeight() - MmToPixels(Rep.Page.BottomMargin) - footer->Height;
            PrintBand(footer);
        }
        if (Rep.OnEndPage)
            Rep.OnEndPage(&Rep);
        HasPage = false;
        Ctx.Page = nullptr;
        if (Counting)
            return;
        // The finished page may go to the report's page store (a long report's pages are not all held).
        Out.PageFinished(int(Out.Pages.size()) - 1);
        // The page store gets an index from 0 and this handler a number from 1: for the fourth
        // page 3 and 4.
        if (Rep.OnPageAvailable)
            Rep.OnPageAvailable(&Rep, int(Out.Pages.size()));
    }

    void NewPage()
    {
        // A band that does not fit below the last report's bands takes this report's title along.
        if (Continued) {
            GiveBackPage();
            return;
        }
        // As this is not the last page, its footer prints whatever LastPageFooter says.
        EndPage(false);
        StartPage();
    }

    // Height is the least a band takes, and its enabled elements can stretch it: Height 20 with
    // elements measuring 18 and 34 gives 34. Ctx.Band is set first because the elements measure
    // themselves through the context.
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
        // Enabled is tested again because BeforePrint may have switched the band off. A refused
        // band gets AfterPrint with false, and its child band is not printed.
        if (!print || !band->Enabled) {
            if (band->AfterPrint)
                band->AfterPrint(band, false);
            return false;
        }
        // These bands belong to the page rather than to the data: they neither set PageHasBody nor
        // obey ForceNewPage.
        const bool pageBand = type == rbPageHeader || type == rbPageFooter || type == rbColumnHeader || type == rbTitle;
        if (!HasPage)
            StartPage();
        // Only a page that already holds body bands is left, so a forced break at the top of a
        // page makes no blank one.
        if (band->ForceNewPage && PageHasBody && !pageBand)
            NewPage();
        double h = MeasureBand(band);
        // With Y at 1000, a height of 60 and the bottom at 1044.7 the band ends at 1060 and moves
        // to a new page. The 0.01 absorbs rounding in the summed heights, so a band that just fits
        // stays.
        if (type != rbPageFooter && type != rbPageHeader && Y + h > BodyBottom + 0.01 && PageHasBody) {
            NewPage();
            // Measured anew because starting the page printed other bands, which changed Ctx.Band,
            // and may have changed values such as the page number.
            h = MeasureBand(band);
        }
        // A band without height draws nothing and leaves Y alone, but it still counts as body,
        // gets its AfterPrint and prints its child.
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
            // The rectangle only carries the two end points, so a horizontal line has height 0 and
            // a vertical one width 0.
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
        if (!pageBand) {
            PageHasBody = true;
            // From the first body band on, the page is really shared: later breaks end it in the
            // normal way, with this report's footer, and it can no longer be given back.
            Continued = false;
        }
        if (band->AfterPrint)
            band->AfterPrint(band, true);
        if (band->HasChild())
            PrintBand(band->ChildBand());
        return true;
    }

    // Adds the current record to the aggregates that belong to this run of records. Records calls
    // it after the old groups' footers and before the detail band, so the footers leave the new
    // record out and the detail already includes it.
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
        // The order of the bands is the nesting of the groups, outermost first; Records and
        // SetGroupLevel both build on that.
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
        // Each group's expression is read once for the run of records; one that cannot be read, or is
        // empty, never changes (its header prints at the first record, its footer after the last).
        std::vector<std::unique_ptr<TQRExpression>> keysOf(groups.size());
        for (size_t i = 0; i < groups.size(); ++i)
            if (!groups[i]->Expression.trimmed().isEmpty()) {
                try {
                    keysOf[i] = std::make_unique<TQRExpression>(groups[i]->Expression);
                } catch (const EQRExpressionError&) {
                    keysOf[i].reset();
                }
            }
        int count = 0;
        // Records from a handler are left alone here, since the handler moves through them itself.
        // A sub-detail's source is rewound at this point for each master record.
        if (source && !needData)
            source->First();
        const int total = source && !needData ? source->RecordCount() : -1;
        int lastPercent = -1;
        // The handler decides if there is one, then the source; with neither, the loop runs
        // exactly once, so a report without data still prints its detail band.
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
            // Called only when a first record exists, so a sub-detail without records prints no
            // header from here.
            if (count == 0 && beforeFirst)
                beforeFirst();
            std::vector<QString> keys;
            for (size_t i = 0; i < groups.size(); ++i)
                keys.push_back(keysOf[i] ? QRValueToText(keysOf[i]->Evaluate(Ctx.ExprContext(groups[i]))) : QString());
            // The index of the outermost group whose key changed; all groups inside it start anew
            // as well. With three groups, going from A, 1, x to A, 2, x gives 1: footers print for
            // 2 and 1, then headers for 1 and 2. At the first record it is 0, so every header
            // prints.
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
                // The change shows only once the source stands on the next group's first record.
                // It is stepped back so that the footers read the last record of their own group,
                // then forward again; handler data cannot be moved this way.
                const bool moved = source && !needData;
                if (moved)
                    source->Prior();
                for (size_t i = groups.size(); i-- > changed;) {
                    // The group stays in OpenGroups until its footer is out, so a page break
                    // before the footer still reprints the header above it.
                    PrintBand(groups[i]->FooterBand);
                    OpenGroups.erase(std::remove(OpenGroups.begin(), OpenGroups.end(), groups[i]), OpenGroups.end());
                }
                if (moved)
                    source->Next();
            }
            for (size_t i = changed; i < groups.size(); ++i) {
                // Added to OpenGroups only after printing; the other way round, a break caused by
                // this header would print it twice on the new page.
                PrintBand(groups[i]);
                OpenGroups.push_back(groups[i]);
            }
            last = keys;
            Accumulate(master);
            // Counts records of the report itself; those of sub-details do not raise the number.
            if (!master)
                ++Rep.FDetailNo;
            PrintBand(detail);
            // Sub-details run below each record of their master and come back here through
            // Records, so they can be nested.
            for (TQRSubDetail* sd : SubDetailsOf(master == nullptr ? nullptr : master))
                RunSubDetail(sd);
            ++count;
            if (!master && !Counting && Rep.OnProgress && total > 0) {
                // Rounded down, so 3 of 8 records give 37; the handler is called only when the
                // number changes. The limit of 100 covers a source that yields more records than
                // it announced.
                const int percent = std::min(100, count * 100 / total);
                if (percent != lastPercent)
                    Rep.OnProgress(&Rep, percent);
                lastPercent = percent;
            }
            if (source && !needData)
                source->Next();
        }
        // The groups still open after the last record are closed from the innermost outwards.
        // Without records no header was printed, so no footer is either.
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
        // The sub-detail is both the master of the groups and expressions in this run and the band
        // printed for each record.
        const int n = Records(sd, sd->DataSet, need, sd, header);
        if (n == 0 && sd->PrintIfEmpty)
            header();
        // The footer goes with the header: both print when there were records or PrintIfEmpty is
        // set, otherwise neither does.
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
                    // Each pass begins with empty aggregates; without this the printing pass would
                    // add to the totals of the counting pass.
                    e->Parsed().Reset();
                    if (e->Parsed().HasAggregates())
                        Exprs.push_back(e);
                }
        }
        bool print = true;
        if (Rep.BeforePrint)
            Rep.BeforePrint(&Rep, print);
        // Nothing has been touched at this point, so in a composite the page left open stays
        // available to the next report. AfterPrint is not called for a report that was refused.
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
        // An empty dataset is found before any page is begun. Handler data cannot be tested
        // without using up a record, so that case is cleaned up after Records instead.
        if (!Rep.PrintIfEmpty && Rep.DataSet && !need) {
            Rep.DataSet->First();
            if (Rep.DataSet->Eof())
                return;
        }
        if (!ContinuePage()) {
            CloseHolderPage();
            StartPage();
        }
        const int n = Records(nullptr, Rep.DataSet, need, Rep.BandOfType(rbDetail), nullptr);
        if (n == 0 && !Rep.PrintIfEmpty) {
            // Nothing to print: the pages begun for the headers are dropped, and a page continued
            // from the last report is left to it as it was.
            Out.Pages.resize(size_t(PagesAtStart));
            if (Adopted) {
                Out.Pages.back().Items.resize(KeptItems);
                Out.Pages.back().Bands.resize(KeptBands);
            }
            Ctx.Page = nullptr;
            HasPage = false;
            Rep.FPageNumber = pageNumberAtStart;
            return;
        }
        for (int i = 0; i < Rep.BandCount(); ++i)
            if (Rep.Band(i)->BandType() == rbSummary)
                PrintBand(Rep.Band(i));
        if (Open) {
            // The next report of the composite may run on below the last band.
            Open->Holder = &Rep;
            // The page is left without its footer. Either the next report continues below Y, or
            // the holder's CloseOpenPage ends it.
            Open->Y = Y;
            HasPage = false;
            Ctx.Page = nullptr;
        } else {
            EndPage(true);
        }
        if (Rep.AfterPrint)
            Rep.AfterPrint(&Rep);
    }
};

// --- the report ----------------------------------------------------------------------------------

TQuickRep::TQuickRep(const QString& name)
    : Name(name)
{
}

TQuickRep::~TQuickRep() = default;

// The report owns its bands and the pointer returned stays valid as more are added. AddGroup and
// AddSubDetail cast the result without a check, so they depend on the class chosen here for each
// type.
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

// Groups nest in the order they are added, the first being the outermost, until SetGroupLevel
// moves one.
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

// The first band of the type is returned even when it is disabled, so callers have to look at
// Enabled themselves.
TQRBand* TQuickRep::BandOfType(TQRBandType type) const
{
    for (const auto& b : FBands)
        if (b->BandType() == type)
            return b.get();
    return nullptr;
}

// Moves a group among the groups of the same master, level 0 being the outermost. Only the places
// those groups hold are refilled: with Title, G1, Detail, G2, G3, moving G3 to level 0 gives
// Title, G3, Detail, G1, G2.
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
    // Taken out before it is put in again, so level is the group's index in the finished order.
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

// Null and repeated sources are ignored. The report does not own what is added here, and field
// lookups ask the sources in this order.
void TQuickRep::AddDataSource(TQRDataSource* source)
{
    if (source && std::find(FSources.begin(), FSources.end(), source) == FSources.end())
        FSources.push_back(source);
}

// The report keeps the source alive and also registers it for lookups; the pointer returned is not
// to be deleted by the caller.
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

// Without PrintDateTime the clock is read at each call, so only a set value gives the same time
// throughout the report.
TDateTime TQuickRep::ReportDateTime() const
{
    return PrintDateTime ? *PrintDateTime : Now();
}

void TQuickRep::NewPage()
{
    // FRun is set only while a pass or the closing of a page is running; at other times the call
    // does nothing.
    if (FRun)
        FRun->NewPage();
}

bool TQuickRep::NeedsTwoPasses() const
{
    // OnApplyPrinterSettings is called between the passes with the page count known, so having
    // that handler is enough to need the counting pass.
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

void TQuickRep::RunPass(TQRPreparedReport& out, bool counting, int firstPageNumber, int pageCount, OpenPage* open)
{
    Run run(*this, out, counting, open);
    FRun = &run;
    FFirstPass = counting;
    // One less than the first number, because StartPage raises it before anything is printed.
    FPageNumber = firstPageNumber - 1;
    FPageCount = pageCount;
    FDetailNo = 0;
    try {
        run.Execute();
    } catch (...) {
        // The run lives on this stack frame, so the pointer must not survive an exception. On
        // success FPreparing is left to the caller, which may still have another pass to make.
        FRun = nullptr;
        FPreparing = false;
        throw;
    }
    FRun = nullptr;
}

// Ends the last page of out on behalf of this report, with its footer and OnEndPage. When a report
// follows itself in a composite, this happens in the middle of its own next pass, so the run, page
// number and preparing flag are put back afterwards, also on an exception.
void TQuickRep::CloseOpenPage(TQRPreparedReport& out, bool counting)
{
    if (out.Pages.empty())
        return;
    Run run(*this, out, counting);
    Run* const outer = FRun;
    const int pageNumber = FPageNumber;
    const bool preparing = FPreparing;
    const auto restore = [&] {
        FRun = outer;
        FPageNumber = pageNumber;
        FPreparing = preparing;
    };
    FRun = &run;
    FPageNumber = out.PageCount();
    FPreparing = true;
    // The run takes over the existing last page instead of starting one, as EndPage does nothing
    // without a page.
    run.Ctx.Page = &out.Pages.back();
    run.HasPage = true;
    try {
        run.EndPage(true);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

const TQRPreparedReport& TQuickRep::Prepare()
{
    FPrepared = TQRPreparedReport();
    FPrepared.Title = ReportTitle;
    FPreparing = true;
    if (NeedsTwoPasses()) {
        // Only the number of these pages is used. During the counting pass itself PageCount() is
        // 0, so texts showing it are measured with that value.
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
        // Without a counting pass the count is known only now; handlers running during the pass
        // saw 0.
        FPageCount = FPrepared.PageCount();
    }
    FPreparing = false;
    return FPrepared;
}

TQRPreparedReport TQuickRep::TakePrepared()
{
    TQRPreparedReport r = std::move(FPrepared);
    // A moved-from object has no defined content, so it is replaced by an empty report.
    FPrepared = TQRPreparedReport();
    return r;
}

const TQRPreparedReport& TQRCompositeReport::Prepare()
{
    // The handler may fill Reports, so it has to run before the list is read.
    if (OnAddReports)
        OnAddReports(this);
    FPrepared = TQRPreparedReport();
    FPrepared.Title = ReportTitle;
    bool two = false;
    // One report that needs the count makes all of them run twice, because the total covers the
    // whole composite.
    for (TQuickRep* r : Reports)
        two = two || (r && r->NeedsTwoPasses());
    // One pass of every report into out; running on, each report is handed the page the last one left open.
    const auto pass = [this](TQRPreparedReport& out, bool counting, int total) {
        // Each pass has its own open page, so the counting pass cannot hand a holder on to the
        // printing pass.
        TQuickRep::OpenPage open;
        for (TQuickRep* r : Reports) {
            if (!r)
                continue;
            r->FPreparing = true;
            // Numbering goes on through the reports: with 4 pages in out the next one begins at 5,
            // or stays at 4 while it continues the shared page.
            r->RunPass(out, counting, out.PageCount() + 1, total, RunOn ? &open : nullptr);
            if (!counting)
                r->FPreparing = false;
        }
        // No report follows to close the last page when running on, so it gets its footer here.
        if (open.Holder)
            open.Holder->CloseOpenPage(out, counting);
    };
    int total = 0;
    if (two) {
        TQRPreparedReport counted;
        pass(counted, true, 0);
        total = counted.PageCount();
        for (TQuickRep* r : Reports)
            if (r && r->OnApplyPrinterSettings) {
                // The handler sees the page count of the whole composite, not of its own report.
                r->FPageCount = total;
                r->OnApplyPrinterSettings(r);
            }
    }
    pass(FPrepared, false, total);
    return FPrepared;
}

// --- previewing ----------------------------------------------------------------------------------

namespace {

TQRPreviewer& PreviewerSlot()
{
    // Created at first use, so a previewer can be registered from another file's static
    // initialisers whatever their order.
    static TQRPreviewer previewer;
    return previewer;
}

void ShowInPreviewer(const TQRPreviewRequest& request)
{
    const TQRPreviewer& previewer = PreviewerSlot();
    if (!previewer)
        throw Exception(QStringLiteral("No report previewer is registered."));
    if (QRPagesCheck && request.Pages)
        QRPagesCheck(*request.Pages);
    // A copy: the previewer may register another while it runs.
    const TQRPreviewer show = previewer;
    show(request);
}

} // namespace

// Gives back the previous previewer, which may be empty, so that the caller can register it again
// later.
TQRPreviewer RegisterPreviewClass(TQRPreviewer previewer)
{
    TQRPreviewer old = std::move(PreviewerSlot());
    PreviewerSlot() = std::move(previewer);
    return old;
}

const TQRPreviewer& RegisteredPreviewer()
{
    return PreviewerSlot();
}

void TQuickRep::Preview()
{
    // Called before Prepare, so settings the handler changes still take effect in the pages.
    if (OnPreview)
        OnPreview(this);
    Prepare();
    TQRPreviewRequest request;
    request.Report = this;
    // The request points at the report's own pages; the next Prepare or TakePrepared replaces what
    // is found there.
    request.Pages = &FPrepared;
    ShowInPreviewer(request);
}

void TQuickRep::Print()
{
    PrintQRReportOnDefaultPrinter(Prepare());
}

void TQRCompositeReport::Preview()
{
    Prepare();
    TQRPreviewRequest request;
    request.Composite = this;
    // The first report that is not null stands for the composite in the request; with none, Report
    // is left as the request was created.
    for (TQuickRep* r : Reports)
        if (r) {
            request.Report = r;
            break;
        }
    request.Pages = &FPrepared;
    ShowInPreviewer(request);
}
