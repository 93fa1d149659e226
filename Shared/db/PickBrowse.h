#pragma once

#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QSet>
#include <QString>

class TButton;
class TDataSet;
class TLabel;
class TListBox;
class TPanel;

// One entry of the "View Data Table..." picker: the dataset to browse and whether browsing it keeps to
// actual records (no plan or budget rows).
class TPickBrowseObj : public TObject {
public:
    TPickBrowseObj(TDataSet* dataSet, bool actualOnly) : DataSet(dataSet), ActualOnly(actualOnly) {}
    TDataSet* DataSet;
    bool ActualOnly;
};

// What decides which data tables the picker offers: the edition, the firm, the dataset's features
// (their configuration keys, "Chemicals", "Cmon", "LSBreeding", ...) and its crops.
struct TPickBrowseFlags {
    bool CropOnlyEdition = false;
    bool Livestock = false;
    bool CattleStation = false;
    bool KelmCompany = false;
    bool HasCottonCrops = false;
    bool ViticultureOnly = false;
    bool ProjectsFeature = false;
    QSet<QString> Features;
    // The long name of the stock-movement notice ("Stock Movement Advice").
    QString LongSAN;
};
// The flags of the program and the current dataset now.
TPickBrowseFlags CurrentPickBrowseFlags();

// One offered entry: the item of the list of captions (-1 for the notice entry, whose caption is made
// from the notice's name), the module and dataset, and whether it keeps to actual records.
struct TPickBrowseEntry {
    int Item = 0;
    QString Module;
    QString DataSet;
    bool ActualOnly = false;
    QString Caption;
};
// The entries offered under the flags, in the picker's order.
QList<TPickBrowseEntry> PickBrowseEntries(const TPickBrowseFlags& flags);
// The captions of the picker's list (92 items, 0 to 91), "%s" standing for the paddock term in 1 and 16.
const QStringList& PickBrowseCaptions();

// The "View Data Table..." picker: the data tables offered under the current features, each shown in
// the data browser on "&Browse" (or a double click).
class TPickBrowseForm : public TForm {
public:
    explicit TPickBrowseForm(TComponent* owner);
    ~TPickBrowseForm() override;

    // Fills ViewList with the entries offered under the flags, the first selected.
    void FillViewList(const TPickBrowseFlags& flags);
    // Shows the selected entry's dataset in the data browser; a query that keeps to actual records is
    // narrowed for the browser and gets its SQL text back afterwards, whatever happens.
    void DoBrowseClick();

    TPanel* paRight = nullptr;
    TPanel* paMain = nullptr;
    TButton* btnBrowse = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnFilter = nullptr;
    TListBox* TheList = nullptr;
    TLabel* lbHeading = nullptr;
    TListBox* ViewList = nullptr;

private:
    void FormCreate();
    void ClearEntries();
};

// Shows the picker modally (nothing in the bureau-client edition); the data modules are opened first.
void ShowPickBrowse();
