#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QHash>
#include <QList>
#include <functional>
#include <QPair>
#include <QStringList>

class TButton;
class TCheckBox;
class TComboBox;
class TDataSet;
class TEdit;
class TLabel;
class TDataSource;
class TkxQuery;
class TSpeedButton;
class TwwDBGrid;

// Options of the browser: 16 allows export, 256 shows Process Inventory.
constexpr int boAllowExport = 16;
constexpr int boProcessInventory = 256;

// Shows the query's rows in the "Browser" window, where the user chooses the columns to print or
// export and sorts by several columns. The query comes back exactly as it came (SQL text, filter,
// client filter, captions and open state). The grid is read-only for users without the right to
// maintain the configuration. A crosstab query is browsed through a copy in the user's own work
// database.
void BrowseDataset(const QString& caption, TDataSet* query, int options);

// Previews the browser's chosen columns of the dataset as a printed listing (export allowed or not).
// The report framework installs it when its library is loaded; without it the browser shows the
// not-implemented notice.
using TBrowsePrinter = std::function<void(TDataSet* dataSet, const QStringList& columns, const QString& title, bool allowExport)>;
void SetBrowsePrinter(TBrowsePrinter printer);

// The window caption of a browser caption: "&&" becomes "and", every other "&" goes.
QString BrowseCaption(const QString& caption);
// The key under which a query's layout is kept: "BV" and its component name, cut to 20 characters;
// empty without a name.
QString BrowseLayoutKey(const QString& componentName);

// The dataset filter of the browser's filter criteria: per field a value in which "*" ends a partial
// match, "or" and "and" join values and "null" stands for an empty field; the fields' criteria all
// hold, or any one with matchAny. Every value is written as a quoted literal of the filter language
// (quotes doubled), so quotes and brackets in it are matched as they stand. Empty without criteria.
QString BrowseFilterText(const QList<QPair<QString, QString>>& criteria, bool matchAny);

// The browser's "Filter" dialog: a field of the browsed dataset chosen by its caption, the value it
// must hold, and whether any field's value (rather than all of them) lets a row through.
class TBrowseFilterForm : public TForm {
public:
    TBrowseFilterForm(TComponent* owner, const QList<QPair<QString, QString>>& fields);
    QString ClassName() const override { return QStringLiteral("TBrowseFilterForm"); }

    TLabel* lblField = nullptr;
    TComboBox* cbField = nullptr;
    TLabel* lblValue = nullptr;
    TEdit* edValue = nullptr;
    TLabel* lblHint = nullptr;
    TCheckBox* cbMatchAny = nullptr;
    TButton* btnClear = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

    // Field name and value of every field given a value.
    QList<QPair<QString, QString>> Criteria() const;
    void SetCriteria(const QList<QPair<QString, QString>>& criteria);

private:
    void FieldChanged();
    QList<QPair<QString, QString>> FFields;  // field name, caption
    QHash<QString, QString> FValues;
    QString FCurrent;
};

class TBrowseViewForm : public TForm {
public:
    explicit TBrowseViewForm(TComponent* owner = nullptr);
    ~TBrowseViewForm() override;
    QString ClassName() const override { return QStringLiteral("TBrowseViewForm"); }

    TButton* Freeze = nullptr;
    TButton* UnFreeze = nullptr;
    TButton* ChooseFilter = nullptr;
    TButton* PrintPreview = nullptr;
    TButton* btnExport = nullptr;
    TButton* btnProcessInventory = nullptr;
    TButton* HelpButton = nullptr;
    TButton* CloseButton = nullptr;
    TSpeedButton* PrintMode = nullptr;
    TSpeedButton* SortMode = nullptr;
    TButton* btnSelectAll = nullptr;
    TwwDBGrid* BrowseGrid = nullptr;
    TDataSource* Source = nullptr;

    int Options = 0;
    // The columns chosen for printing and exporting.
    QStringList SelectedColumns;
    // The sort order: field names, each ascending (0) or descending (1).
    QList<QPair<QString, int>> SortOrder;
    // Field names with their display labels as the browser opened.
    QList<QPair<QString, QString>> OpeningCaptions;

    // Attaches the dataset (read-only unless the user may maintain the configuration) and opens it.
    void Attach(TDataSet* dataSet);
    // A title click: in sort mode adds the field to the sort order (or changes or removes it by the
    // choice: 0 ascending, 1 descending, 2 no sort); in print mode selects or deselects the column.
    void TitleClick(const QString& fieldName, int sortChoice = 0);
    void ApplySortOrder();
    void RefreshCaptions();
    // Selects every column of the grid (the dataset's visible fields), or none.
    void SelectAllClick();
    // Prints or exports the chosen columns in the grid's order.
    void PrintClick(bool exportRows);
    // The fields of the grid's columns, in the grid's order.
    QStringList GridFields() const;

    // Freezes one more (delta 1) or one fewer (delta -1) of the leftmost columns: one more only while
    // fewer are frozen than the dataset has fields. Frozen columns are drawn bold.
    void FreezeColumns(int delta);
    int FrozenColumns() const { return FFrozen; }
    bool IsFrozenField(const QString& fieldName) const;
    // Shows the filter dialog and applies its criteria through the dataset's filter (over the filter
    // the dataset came with); a filter the dataset refuses is shown and the rows stay unfiltered.
    void ChooseFilterClick();
    // The query's layout (selected, frozen and sorted columns; key BrowseLayoutKey of its component
    // name, per user) read at opening, and saved on close when the user agrees.
    QString LayoutKey() const;
    void LoadLayout();
    void SaveLayout();
    bool LayoutChanged = false;
    QList<QPair<QString, QString>> FilterCriteria;
    bool FilterMatchAny = false;

private:
    bool AskToSaveLayout();
    TDataSet* FDataSet = nullptr;
    int FFrozen = 0;
    QString FBaseFilter;
};
