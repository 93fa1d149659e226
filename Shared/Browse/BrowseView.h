#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <functional>
#include <QPair>
#include <QStringList>

class TButton;
class TDataSet;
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

private:
    TDataSet* FDataSet = nullptr;
};
