#pragma once

#include "src/Db/kxDBTables.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Forms.h"

#include <memory>

// The base of every printed listing: a report (QR) over one query (Qry) with the bands every listing
// shares, in their fixed nesting (business unit, project, second group, paddock), the trading name,
// the prepared-by line and the program's footer, an optional company logo, "Page n of N", the user's
// terminology and currency in the captions, and the columns a report adds at run time.
//
// A report routine creates the form, sets Qry's SQL and record filter, fills or hides bands and
// labels, opens the query, calls QR.Preview() and frees the form when the preview returns.
class T_StdListingForm : public TForm {
public:
    explicit T_StdListingForm(TComponent* owner, const QString& name = QStringLiteral("_StdListingForm"));
    ~T_StdListingForm() override;
    QString ClassName() const override { return QStringLiteral("T_StdListingForm"); }

    TQuickRep QR;
    TkxQuery* Qry = nullptr;

    // Bands, in report order.
    TQRBand* PageHeaderBand = nullptr;
    TQRBand* Title = nullptr;
    TQRBand* ColHead = nullptr;
    TQRGroup* GroupBusinessUnit = nullptr;
    TQRGroup* ProjectHeader = nullptr;
    TQRGroup* QRGroup2 = nullptr;
    TQRGroup* PdkGroup = nullptr;
    TQRBand* Details = nullptr;
    TQRBand* PdkFooter = nullptr;
    TQRBand* Footer = nullptr;
    TQRBand* ProjectFooter = nullptr;
    TQRBand* GroupBusinessUnitFooter = nullptr;
    TQRBand* Summary = nullptr;
    TQRBand* PageFooter = nullptr;

    // Elements of the bands.
    TQRLabel* TradingName = nullptr;
    TQRImage* QRReportLogoPerPage = nullptr;
    TQRSysData* Page2 = nullptr;
    TQRSysData* Page3 = nullptr;
    TQRLabel* lblOF = nullptr;
    TQRLabel* PageOfPages = nullptr;
    TQRLabel* QRTitle = nullptr;
    TQRImage* QRReportLogo = nullptr;
    TQRLabel* lblBusinessUnitGroupTitle = nullptr;
    TQRDBText* lblGroupBusinessUnitName = nullptr;
    TQRLabel* QRLabel22 = nullptr;
    TQRLabel* QRLabel21 = nullptr;
    TQRLabel* QRLabel23 = nullptr;
    TQRLabel* lblGroupBusinessUnitFooterTotals = nullptr;
    TQRLabel* Total = nullptr;
    TQRSysData* QRSysData1 = nullptr;
    TQRLabel* MCTradingName = nullptr;
    TQRLabel* Advert = nullptr;
    TQRLabel* qrReportRegions = nullptr;

    // Whether the previewer lets the user export this report.
    bool AllowExport = true;
    // Pages counted in the counting pass, printed after "of ".
    int PageCount = 0;
    // The column list a descendant fills and hands to AddColumns.
    TStringList& Columns() { return *FColumns; }

    // Adds a column per entry of the list (the list loses the entries it cannot show): a right-justified
    // header in colHead, a data text of the entry's field in detail, and in each total band whose
    // expression is not empty that expression with "$" standing for the field. Widths in report pixels.
    virtual void AddColumns(TQuickRep& report, TStringList& columns, TQRBand* colHead, TQRBand* detail,
                            TQRBand* total1, TQRBand* total2, TQRBand* total3, TQRBand* total4, bool useShortNames,
                            const QString& itemTable, const QString& mask, const QString& expr1,
                            const QString& expr2, const QString& expr3, const QString& expr4, int minWidth,
                            int maxWidth, bool landscapeAllowed, bool headerAutoStretch, bool headerWordWrap);

    // The item columns of a laboratory test or monitoring report: AddColumns with the item table's
    // short (or long) names as captions, widths from narrowest to widest, "$" in the expressions
    // standing for each column's field; the summary, footer, paddock footer and zone footer bands get
    // their expression when both are given. Warns "Some data could not be displayed." when the
    // columns do not fit.
    void AddItemColumns(TQuickRep& report, TStringList& items, bool wordWrap, bool autoStretch, TQRBand* colHead, TQRBand* detail,
                        bool landscapeAllowed, int widest, int narrowest, TQRBand* summary, const QString& summaryExpr, TQRBand* footer,
                        const QString& footerExpr, TQRBand* pdkFooter, const QString& pdkFooterExpr, TQRBand* zoneFooter,
                        const QString& zoneFooterExpr, const QString& mask, const QString& itemTable, bool useShortNames);

    // Clears GroupByBusinessUnit and collapses the business-unit group and its footer.
    void DisableBusinessUnitGrouping();
    // The user's terminology in the captions of the report labels of the container (the form: every
    // band), and the country's currency symbol for "$" in their masks.
    void LocaliseLabels(TObject* container);
    void LocaliseLabels(TQRBand* band);
    // The printed height of all lines of the memo (an empty line counts as "W"); 0 without lines.
    int MemoTextHeight(TQRMemo* memo) const;
    // The lines the label's caption takes when wrapped at the label's width.
    int WrappedLineCount(TQRLabel* label) const;
    // Right-aligns the page-number labels in the page header and the footer text in the page footer.
    void AlignPageNumbers();

    // Handlers of the report.
    void FormCreate();
    void QRPreview();
    void TitleBeforePrint(TQRBand* sender, bool& printBand);
    void QREndPage();
    void QRApplyPrinterSettings();

private:
    void LoadLogos();
    std::unique_ptr<TStringList> FColumns;
};

// The item table of a test report type: 1 SoilTest, 2 LeafTest, 3 WaterTest, 4 SapTest, 5 SaltTest,
// 6 VirusTest, 7 MasterNutrients, 8 CMonItemsMaster, 9 and 10 TargetsList, 11 BudTest; empty for others.
QString TestReportItemTable(int reportType);

// The mask of a printed date: the program's short date format ("ddddd"), so that a report's dates read
// as its titles and the program's screens write them.
extern const QString ReportDateMask;

// Whether the next report groups its rows by business unit (set by the report selector).
extern bool GroupByBusinessUnit;

// The trading name the page header shows: outside the server editions the current client's name; in
// them the name of the client with that ID when it is above 0, else empty.
QString GetTradingName(int clientID);

// The size rule of a report logo by its Tag: Tag 0, a banner, wider than 700 is shown 700 wide with
// its height by the ratio; Tag 100, a small logo at the right of the title, higher than 100 is shown
// 100 high and as wide as the ratio gives, at most 160; any other Tag keeps the picture's size.
// Returns the printed size and whether the picture is stretched to it.
QSizeF ReportLogoSize(const QSize& picture, int tag, bool& stretch);

// The report paper by the "ReportPaperSize" setting: only "USLetter" itself gives US Letter.
TQRPaperSize ReportPaperSize(const QString& setting);
