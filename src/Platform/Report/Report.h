#pragma once

#include "src/Platform/Data/Fields.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/ReportExpr.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The report engine: a report of bands holding elements, driven record by record by a data source
// (a dataset of the data layer through TQRDataSetSource, rows in memory, or an OnNeedData handler),
// prepared into pages of display items (Prepared.h) that are shown, printed and exported (Export.h).
//
// Printing order: the title on the first page; on every page the page header (the first page only
// with Options.FirstPageHeader) and the column header; for each record the footers of the groups whose
// value changed (innermost first, with the previous record), the headers of the changed groups
// (outermost first), the detail band and then the sub-details whose master is the report; after the
// last record the footers of all groups and the summary; the page footer at the bottom of every page
// (the last only with Options.LastPageFooter). A band that does not fit starts a new page. Child
// bands print right after their parent band when it printed. Positions are in report pixels
// (Prepared.h); paper and margins in millimetres.

class QObject;
class TQuickRep;
class TQRCompositeReport;
class TQRBand;
class TQRChildBand;
class TChart;

// Records for a report: the report asks for the current record's field values and moves through the
// records. Implementations: TQRMemorySource (rows in memory) and TQRDataSetSource (a dataset).
class TQRDataSource {
public:
    virtual ~TQRDataSource();
    // The name by which expressions reach the fields ("Qry" in "Qry.Farm").
    virtual QString Name() const = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual bool Eof() const = 0;
    // The number of records, or -1 when not known (progress only).
    virtual int RecordCount() const { return -1; }
    // The field's value in the current record; false when there is no such field.
    virtual bool FieldValue(const QString& field, Variant& value) const = 0;
    // The field's text as the records show it, which data texts without a mask print (a dataset's
    // field: its display text, by its display format, display values and text handler); false when
    // there is no such field.
    virtual bool FieldText(const QString& field, QString& text) const;
};

// Rows held in memory, each a list of values in the order of the field names.
class TQRMemorySource : public TQRDataSource {
public:
    TQRMemorySource(const QString& name, const QStringList& fields);
    QString Name() const override { return FName; }
    void First() override { FRow = 0; FEof = FRows.empty(); }
    void Next() override;
    void Prior() override;
    bool Eof() const override { return FEof; }
    int RecordCount() const override { return int(FRows.size()); }
    bool FieldValue(const QString& field, Variant& value) const override;

    void AddRow(const QVariantList& values) { FRows.push_back(values); }
    void Clear() { FRows.clear(); First(); }
    int RecNo() const { return FRow; } // 0-based

private:
    QString FName;
    QStringList FFields;
    std::vector<QVariantList> FRows;
    int FRow = 0;
    bool FEof = true;
};

enum TQRPaperSize { qrpA4, qrpLetter, qrpCustom };
enum TQRPrintOrientation { poPortrait, poLandscape };

struct TQRPage {
    TQRPaperSize PaperSize = qrpA4;
    double PaperWidth = 210; // millimetres, used for qrpCustom
    double PaperLength = 297;
    TQRPrintOrientation Orientation = poPortrait;
    double LeftMargin = 10;
    double RightMargin = 10;
    double TopMargin = 10;
    double BottomMargin = 10;
    // The paper's size in millimetres, turned by the orientation.
    double Width() const;
    double Length() const;
};

struct TQROptions {
    bool FirstPageHeader = true;
    bool LastPageFooter = true;
};

struct TQRFrame {
    bool DrawTop = false;
    bool DrawBottom = false;
    bool DrawLeft = false;
    bool DrawRight = false;
    QColor Color = Qt::black;
    double Width = 1;
    Qt::PenStyle Style = Qt::SolidLine;
    bool Any() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }
};

// What a band's element prints with while the report runs.
struct TQRPrintContext;

// --- elements ------------------------------------------------------------------------------------

// An element of a band. Left, Top, Width and Height are in report pixels from the band's top left.
class TQRPrintable {
public:
    virtual ~TQRPrintable();
    virtual QString ClassName() const = 0;

    QString Name;
    double Left = 0;
    double Top = 0;
    double Width = 65;
    double Height = 17;
    bool Enabled = true;
    int Tag = 0;
    TQRFrame Frame;
    QColor Color = Qt::white;
    bool Transparent = true;

    TQRBand* Band() const { return FBand; }
    TQuickRep* Report() const;
    // The font in force: the element's own, or the band's while ParentFont is set. Changing the font
    // through Font() gives the element its own font.
    const TQRFont& EffectiveFont() const;
    TQRFont& Font();
    bool ParentFont() const { return !FFont.has_value(); }
    void SetParentFont(bool parent);

    // Adds the element's display items for the band printed at the given top; returns the height the
    // element needs (for stretching).
    virtual double Measure(TQRPrintContext& context);
    virtual void Print(TQRPrintContext& context, double bandTop, double bandHeight) = 0;

protected:
    void AddFrame(TQRPrintContext& context, const QRectF& rect) const;

private:
    friend class TQRBand;
    TQRBand* FBand = nullptr;
    std::optional<TQRFont> FFont;
};

// Text elements: label, data text, expression, system data and memo. An element whose height is 0 or
// less prints nothing (reports hide columns so); with AutoStretch it grows with its lines.
class TQRCustomLabel : public TQRPrintable {
public:
    TAlignment Alignment = taLeftJustify; // the fields' alignment: taLeftJustify, taRightJustify, taCenter
    bool AlignToBand = false;
    bool AutoSize = true;   // the width follows the text
    bool AutoStretch = false; // the height (and the band's) grows with wrapped lines
    bool WordWrap = true;
    // Changes the text just before it is printed.
    std::function<void(TQRCustomLabel* sender, QString& value)> OnPrint;

    // The text the element prints now (before OnPrint).
    virtual QString GetText(TQRPrintContext& context) = 0;
    double Measure(TQRPrintContext& context) override;
    void Print(TQRPrintContext& context, double bandTop, double bandHeight) override;

    // The text of the last print, after OnPrint (what the page shows).
    const QString& PrintedText() const { return FPrinted; }

protected:
    // The value behind the text GetText gives (a number, a date, a text): exports keep numbers and dates
    // apart from texts by it. A text GetText gives without calling this is a text.
    void SetTextValue(const Variant& value);

private:
    // The text to print now, asked of the element (and OnPrint) once for each print.
    const QString& PendingText(TQRPrintContext& context);
    // Its lines, the width they take and the width of the widest line; worked out once for each
    // print (the band measures the element, then prints it).
    const QStringList& Lines(TQRPrintContext& context, double& width, double& widest);
    QString FPending;
    bool FHavePending = false;
    TQRValueKind FValueKind = qvText;
    double FValue = 0;
    QString FPrinted;
    struct TLaidOut {
        QStringList Lines;
        double Width = 0;
        double Widest = 0;
        // What the lines depend on besides the text.
        TQRFont Font;
        double AtWidth = 0;
        bool AutoSize = false;
        bool WordWrap = false;
    };
    TLaidOut FLaidOut;
    bool FHaveLaidOut = false;
};

class TQRLabel : public TQRCustomLabel {
public:
    QString ClassName() const override { return QStringLiteral("TQRLabel"); }
    QString Caption;
    QString GetText(TQRPrintContext&) override { return Caption; }
    // Sets the caption; an auto-sized label takes the caption's width at once, keeping its left edge,
    // its right edge (right-justified) or its middle (centred), so that code placing other elements
    // by this one's Left and Width sees the printed size.
    void SetCaption(const QString& caption);
};

// The value of a field of a data source (the band's own, else the report's), laid out by the mask.
class TQRDBText : public TQRCustomLabel {
public:
    QString ClassName() const override { return QStringLiteral("TQRDBText"); }
    TQRDataSource* DataSet = nullptr; // nullptr: the band's data source
    QString DataField;
    QString Mask;
    QString GetText(TQRPrintContext& context) override;
};

// An expression, laid out by the mask. Its aggregates add up each record of the master (a
// sub-detail band, else the report) and start again after each print when ResetAfterPrint is set.
class TQRExpr : public TQRCustomLabel {
public:
    QString ClassName() const override { return QStringLiteral("TQRExpr"); }
    QString Mask;
    bool ResetAfterPrint = false;
    TQRBand* Master = nullptr;
    const QString& Expression() const { return FText; }
    // Raises EQRExpressionError for an expression that cannot be read.
    void SetExpression(const QString& expression);
    QString GetText(TQRPrintContext& context) override;
    void Print(TQRPrintContext& context, double bandTop, double bandHeight) override;
    // The current value (aggregates as added up so far).
    Variant Value(TQRPrintContext& context);
    TQRExpression& Parsed() { return FExpr; }

private:
    QString FText;
    TQRExpression FExpr;
};

enum TQRSysDataType {
    qrsTime,
    qrsDate,
    qrsDateTime,
    qrsPageNumber,
    qrsPageCount,
    qrsPageNumberOfCount, // "Page n of N" with the report's words
    qrsReportTitle,
    qrsDetailNo,
    qrsDetailCount,
};

class TQRSysData : public TQRCustomLabel {
public:
    QString ClassName() const override { return QStringLiteral("TQRSysData"); }
    TQRSysDataType Data = qrsDate;
    QString Text; // printed before the value ("Page ")
    QString GetText(TQRPrintContext& context) override;
};

class TQRMemo : public TQRCustomLabel {
public:
    TQRMemo() { AutoSize = false; }
    QString ClassName() const override { return QStringLiteral("TQRMemo"); }
    QStringList Lines;
    QString GetText(TQRPrintContext&) override { return Lines.join(QLatin1Char('\n')); }
};

enum TQRShapeType { qrsRectangle, qrsCircle, qrsHorLine, qrsVertLine, qrsTopAndBottom, qrsRightAndLeft };

class TQRShape : public TQRPrintable {
public:
    QString ClassName() const override { return QStringLiteral("TQRShape"); }
    TQRShapeType Shape = qrsRectangle;
    QColor PenColor = Qt::black;
    double PenWidth = 1;
    Qt::PenStyle PenStyle = Qt::SolidLine;
    QColor BrushColor;  // invalid: not filled
    Qt::BrushStyle BrushStyle = Qt::SolidPattern;
    void Print(TQRPrintContext& context, double bandTop, double bandHeight) override;
};

class TQRImage : public TQRPrintable {
public:
    QString ClassName() const override { return QStringLiteral("TQRImage"); }
    QImage Picture;
    bool Stretch = false; // fills the element's rectangle; otherwise drawn at its own size
    bool Center = false;
    bool AutoSize = false; // the element takes the picture's size
    // Sets AutoSize; turning it on gives the element the loaded picture's size at once.
    void SetAutoSize(bool autoSize);
    // Loads the picture; false when the file cannot be read.
    bool LoadFromFile(const QString& fileName);
    void Print(TQRPrintContext& context, double bandTop, double bandHeight) override;
};

// A chart drawn into the element's rectangle.
class TQRChart : public TQRPrintable {
public:
    TQRChart();
    ~TQRChart() override;
    QString ClassName() const override { return QStringLiteral("TQRChart"); }
    TChart& Chart() { return *FChart; }
    void Print(TQRPrintContext& context, double bandTop, double bandHeight) override;

private:
    std::unique_ptr<TChart> FChart;
};

// --- bands ---------------------------------------------------------------------------------------

class TQRBand {
public:
    TQRBand(TQuickRep* report, TQRBandType type, const QString& name);
    virtual ~TQRBand();

    QString Name;
    bool Enabled = true;
    double Height = 20; // may be changed while printing (in BeforePrint)
    int Tag = 0;
    bool ForceNewPage = false;
    TQRFrame Frame;
    QColor Color; // invalid: not filled
    // Called before the band prints; setting printBand to false leaves the band out.
    std::function<void(TQRBand* sender, bool& printBand)> BeforePrint;
    std::function<void(TQRBand* sender, bool printed)> AfterPrint;

    TQRBandType BandType() const { return FType; }
    TQuickRep* Report() const { return FReport; }
    const TQRFont& EffectiveFont() const;
    TQRFont& Font();
    bool ParentFont() const { return !FFont.has_value(); }
    void SetParentFont(bool parent);
    double Width() const; // the report's printable width

    // Elements, in the order they were added (and are drawn).
    template <class T>
    T* Add(const QString& name = QString())
    {
        auto e = std::make_unique<T>();
        T* raw = e.get();
        Adopt(std::move(e), name);
        return raw;
    }
    TQRLabel* AddLabel(const QString& name, const QString& caption, double left, double top = 2);
    TQRDBText* AddDBText(const QString& name, const QString& field, double left, double top = 2);
    TQRExpr* AddExpr(const QString& name, const QString& expression, double left, double top = 2);
    int ElementCount() const { return int(FElements.size()); }
    TQRPrintable* Element(int index) const;
    TQRPrintable* FindElement(const QString& name) const;
    // Removes and frees the element.
    void RemoveElement(TQRPrintable* element);
    // Moves an element of any band of the report to this band (drawn last); its position stays.
    void InsertElement(TQRPrintable* element);

    // The child band printed right after this one (created on first use).
    TQRChildBand* ChildBand();
    bool HasChild() const { return FChild != nullptr; }
    // The data source whose fields the band's elements read: a sub-detail's own (also for its header
    // and footer bands and for the groups and group footers under it), else the report's.
    virtual TQRDataSource* DataSource() const;

private:
    friend class TQRChildBand;
    void Adopt(std::unique_ptr<TQRPrintable> element, const QString& name);
    TQuickRep* FReport;
    TQRBandType FType;
    std::vector<std::unique_ptr<TQRPrintable>> FElements;
    std::optional<TQRFont> FFont;
    TQRChildBand* FChild = nullptr;
};

class TQRChildBand : public TQRBand {
public:
    TQRChildBand(TQuickRep* report, const QString& name, TQRBand* parent);
    TQRBand* ParentBand() const { return FParent; }
    TQRDataSource* DataSource() const override { return FParent->DataSource(); }

private:
    TQRBand* FParent;
};

// A group header: printed whenever the value of Expression changes, with FooterBand printed when the
// group ends. Groups nest in the order they were added to the report (or under a sub-detail, in their
// Master's records), the first outermost.
class TQRGroup : public TQRBand {
public:
    TQRGroup(TQuickRep* report, const QString& name);
    QString Expression;
    TQRBand* FooterBand = nullptr;
    bool ReprintOnNewPage = false;
    TQRBand* Master = nullptr; // a sub-detail, or nullptr for the report's records
    TQRDataSource* DataSource() const override;
};

// Records of their own under each record of the master (the report or another sub-detail): from a
// data source, from OnNeedData, or, with neither, printed once.
class TQRSubDetail : public TQRBand {
public:
    TQRSubDetail(TQuickRep* report, const QString& name);
    TQRDataSource* DataSet = nullptr;
    std::function<void(TQRSubDetail* sender, bool& moreData)> OnNeedData;
    TQRBand* Master = nullptr; // nullptr: the report
    TQRBand* HeaderBand = nullptr;
    TQRBand* FooterBand = nullptr;
    bool PrintIfEmpty = true; // header and footer print even without records
    TQRDataSource* DataSource() const override;
};

// --- the report ----------------------------------------------------------------------------------

class TQuickRep {
public:
    explicit TQuickRep(const QString& name = QStringLiteral("QR"));
    ~TQuickRep();
    TQuickRep(const TQuickRep&) = delete;
    TQuickRep& operator=(const TQuickRep&) = delete;

    QString Name;
    QString ReportTitle;
    TQRPage Page;
    TQROptions Options;
    bool PrintIfEmpty = false;
    int Tag = 0;
    TQRFont Font{QStringLiteral("Arial"), 10};
    // Words of the page number texts ("Page 2 of 3").
    QString PageWord = QStringLiteral("Page");
    QString OfWord = QStringLiteral("of");
    // Run a counting pass before the output pass even when no element reads the page count.
    bool TwoPass = false;
    // The date and time that the date elements print (default: when the report is prepared).
    std::optional<TDateTime> PrintDateTime;

    // The form that holds the report (a listing form), or nullptr; the previewer asks it whether the
    // report may be exported.
    QObject* Owner = nullptr;

    TQRDataSource* DataSet = nullptr;
    // Without a data set: asked before each record; the report stops when moreData stays false.
    std::function<void(TQuickRep* sender, bool& moreData)> OnNeedData;
    // Called at the start of each pass; printReport false stops the report.
    std::function<void(TQuickRep* sender, bool& printReport)> BeforePrint;
    std::function<void(TQuickRep* sender)> AfterPrint;
    std::function<void(TQuickRep* sender)> OnStartPage;
    std::function<void(TQuickRep* sender)> OnEndPage;
    // Called between the counting pass and the output pass (the page count is known then).
    std::function<void(TQuickRep* sender)> OnApplyPrinterSettings;
    // Progress of the output pass in per cent, and each finished page.
    std::function<void(TQuickRep* sender, int percent)> OnProgress;
    std::function<void(TQuickRep* sender, int pageCount)> OnPageAvailable;
    // Called by Preview before the report is prepared.
    std::function<void(TQuickRep* sender)> OnPreview;

    // Bands, in the order they were added.
    TQRBand* AddBand(TQRBandType type, const QString& name);
    TQRGroup* AddGroup(const QString& name, const QString& expression, TQRBand* footer = nullptr);
    TQRSubDetail* AddSubDetail(const QString& name, TQRBand* master = nullptr);
    int BandCount() const { return int(FBands.size()); }
    TQRBand* Band(int index) const;
    TQRBand* FindBand(const QString& name) const;
    // The first band of the type, or nullptr.
    TQRBand* BandOfType(TQRBandType type) const;
    // Moves a group to a place among the groups (0 outermost).
    void SetGroupLevel(TQRGroup* group, int level);

    // A band or an element by name, compared without regard to case.
    TQRBand* FindBandComponent(const QString& name) const { return FindBand(name); }
    TQRPrintable* FindElement(const QString& name) const;
    template <class T>
    T* Find(const QString& name) const
    {
        return dynamic_cast<T*>(FindElement(name));
    }

    // Data sources that expressions reach by name besides the report's and the sub-details' own.
    void AddDataSource(TQRDataSource* source);
    // Keeps the source for the report's lifetime (and lets expressions reach it by name).
    TQRDataSource* AdoptSource(std::unique_ptr<TQRDataSource> source);
    std::vector<TQRDataSource*> OwnedSources() const;

    // Prepares the report (two passes when the page count is read) and returns the result.
    const TQRPreparedReport& Prepare();
    const TQRPreparedReport& Prepared() const { return FPrepared; }
    TQRPreparedReport TakePrepared();
    // Prepares the report and shows it in the registered previewer; returns when the previewer
    // closes. Raises an exception when no previewer is registered.
    void Preview();
    // Prepares the report and prints it on the default printer without a dialog.
    void Print();

    // While preparing: the page being filled (1-based), the page count (known in the output pass),
    // the record number, whether this is the counting pass.
    int PageNumber() const { return FPageNumber; }
    int PageCount() const { return FPageCount; }
    int RecordNumber() const { return FDetailNo; }
    bool FirstPass() const { return FFirstPass; }
    bool Preparing() const { return FPreparing; }
    // Page width and height available to bands, in report pixels.
    double PrintableWidth() const;
    double PrintableHeight() const;
    TDateTime ReportDateTime() const;

    // Starts a new page at once (from a BeforePrint handler).
    void NewPage();

private:
    friend class TQRCompositeReport;
    friend struct TQRPrintContext;
    friend class TQRBand;
    struct Run;
    // A page a composite's report left open for the next report to run on, and where its bands ended.
    struct OpenPage {
        TQuickRep* Holder = nullptr;
        double Y = 0;
    };
    // With open, the pass continues open's page when its first bands fit there and leaves its own
    // last page open in it.
    void RunPass(TQRPreparedReport& out, bool counting, int firstPageNumber, int pageCount, OpenPage* open = nullptr);
    // Ends the open last page of out as this report ends its last page (its page footer).
    void CloseOpenPage(TQRPreparedReport& out, bool counting);
    bool NeedsTwoPasses() const;
    std::vector<std::unique_ptr<TQRBand>> FBands;
    std::vector<TQRDataSource*> FSources;
    std::vector<std::unique_ptr<TQRDataSource>> FOwnedSources;
    TQRPreparedReport FPrepared;
    int FPageNumber = 0;
    int FPageCount = 0;
    int FDetailNo = 0;
    bool FFirstPass = false;
    bool FPreparing = false;
    Run* FRun = nullptr;
};

// Several reports printed one after the other as one document: page numbers run on through the
// reports, and the page count is the count of all pages.
class TQRCompositeReport {
public:
    QString ReportTitle;
    // Each report after the first starts on the page where the last one ended (below its last band)
    // when that page has the same paper, the report's page footer leaves the last one's bands clear
    // and its title, column headers and first band fit; else, and without RunOn, on a page of its own.
    // A shared page ends with the page footer of the report that ends it.
    bool RunOn = false;
    // Called when the composite is prepared: fill Reports here or before.
    std::function<void(TQRCompositeReport* sender)> OnAddReports;
    std::vector<TQuickRep*> Reports; // not owned
    const TQRPreparedReport& Prepare();
    const TQRPreparedReport& Prepared() const { return FPrepared; }
    // Prepares the reports and shows them as one document in the registered previewer; returns when
    // the previewer closes.
    void Preview();

private:
    TQRPreparedReport FPrepared;
};

// --- previewing ----------------------------------------------------------------------------------

// What a previewer is given: the report previewed (for a composite its first report, or nullptr when
// it has none), the composite when one is previewed, and the prepared pages.
struct TQRPreviewRequest {
    TQuickRep* Report = nullptr;
    TQRCompositeReport* Composite = nullptr;
    const TQRPreparedReport* Pages = nullptr;
};
// Shows the pages and returns when its window closes.
using TQRPreviewer = std::function<void(const TQRPreviewRequest& request)>;
// Makes the previewer the one every Preview shows its pages in (the program registers its own at
// start-up; tests register one that keeps what it is given). Returns the one it replaces.
TQRPreviewer RegisterPreviewClass(TQRPreviewer previewer);
// The registered previewer (empty when none is).
const TQRPreviewer& RegisteredPreviewer();
