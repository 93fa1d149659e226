#pragma once

#include "src/Platform/Report/Report.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TButton;
class TDataSet;
class TkxQuery;
class TLabel;
class TListBox;
class TMemo;
class TPanel;

// The chemical database's listings: the report options dialog, where the user narrows a listing by
// picking items in up to three lists, and the report built at run time column by column from a
// small table of column texts, run over one stored view of the chemical database and previewed in
// the chemical report previewer.
namespace ChemDB {

// The report kinds, the tags of the browser's Reports menu. The residue-limit kinds are built but
// never offered in the menu.
enum TChemDBReportKind {
    crkTargetsByActive = 0,
    crkTargetsByProduct = 1,
    crkProductUses = 2,
    crkChemicalGroups = 3,
    crkActiveIngredients = 4,
    crkRegisteredProducts = 5,
    crkBrands = 6,
    crkModesOfAction = 7,
    crkUnregisteredProducts = 8,
    crkMRLByCountry = 9,
    crkMRLByActive = 10,
    crkMRLActiveNotes = 11,
    crkMRLCountryNotes = 12,
    crkLastKind = 12
};

// How one column is placed: a caption or field name followed by options ";X=value" (L left, T top,
// W width, H height: three digits; A auto size, R word wrap, P transparent, S auto stretch: "Y" or
// "T" for on; J justification "L", "R" or "C").
struct TColumnOptions {
    int Left = -1; // -1: at the running position
    int Top = 2;
    int Width = 120;
    int Height = 15;
    bool AutoSize = false;
    bool WordWrap = false;
    bool Transparent = true;
    bool AutoStretch = false;
    TAlignment Justification = taLeftJustify;
};
// Parses the options of a column text (each at its first occurrence) and answers the text without
// them: the caption or field name.
QString ExtractPropertyValues(const QString& spec, TColumnOptions& options);

// The menu caption as a report title: dots dropped, "&&" read "and", other "&" dropped.
QString CleanReportTitle(const QString& caption);

// One report of a kind, made for one run: its bands and columns, the query over the stored view and
// the filter made from the picks.
class TChemDBReport {
public:
    TChemDBReport(const QString& title, int reportType, TListBox* list1, TListBox* list2, TListBox* list3);
    ~TChemDBReport();
    TChemDBReport(const TChemDBReport&) = delete;
    TChemDBReport& operator=(const TChemDBReport&) = delete;

    // Builds the bands and columns of the kind and sets the query text; false for an unknown kind.
    bool Build();
    // Opens the query (true when it opened).
    bool OpenQuery();

    QString Caption() const { return FCaption; }
    TQuickRep QR;
    TkxQuery* Qry = nullptr;
    QString FFilterField1, FFilterField2, FFilterField3;
    int FColumnGap = 10;

    // One header label, or one data field bound to the query, per column text, from left to right.
    void CreateQRLabels(TQRBand* band, const QStringList& specs);
    void CreateQRDBTextControls(TQRBand* band, const QStringList& specs);
    // Whether the row stands the picks of the three lists.
    bool QryFilterRecord(TDataSet* dataSet) const;
    void DetailsBeforePrint(TQRBand* band);
    void DetailsAfterPrint();

private:
    template <class T>
    void Place(T* element, const TColumnOptions& o, int& position);
    QString FTitle;
    QString FCaption;
    int FReportType;
    TListBox* FFilterList1;
    TListBox* FFilterList2;
    TListBox* FFilterList3;
    bool FSuppressRepeats = true;
    std::vector<QString> FPreviousValues;
    int FElementNo = 0;
};

// Builds, runs and previews one report; the lists' selected items restrict the rows (any list may be
// nullptr).
void DoChemDBReport(const QString& title, int reportType, TListBox* list1, TListBox* list2, TListBox* list3);

// The report options dialog.
class TfmReportSel : public TForm {
public:
    explicit TfmReportSel(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmReportSel"); }

    // Fills and labels the lists for the kind and cleans the title.
    void Prepare(const QString& caption, int reportType);
    static QString SetLabel(const QString& word) { return QStringLiteral("&") + word + QStringLiteral(" :"); }
    void SwitchToTwoListForm();
    void SwitchToOneListForm();
    void btnSelAll1Click(TObject* sender);
    void btnOkClick();

    TPanel* pnlTitle = nullptr;
    TPanel* pnlLists = nullptr;
    TListBox* lb1 = nullptr;
    TListBox* lb2 = nullptr;
    TListBox* lb3 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    // Select All, Select None and Invert of lists 1 to 3 (tags 0 to 8).
    TButton* SelButtons[9] = {};
    TMemo* memInfo = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnClose = nullptr;
    int ReportType() const { return FReportType; }
    QString Title() const { return FTitle; }

private:
    int FReportType = 0;
    QString FTitle;
};

// Opens the report options dialog of the kind modally (the browser's Reports menu: the item's
// caption and tag).
void DoReportOptionsSelection(const QString& caption, int reportType);

} // namespace ChemDB
