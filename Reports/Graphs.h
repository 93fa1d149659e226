#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <functional>
#include <vector>

class QTableWidget;
class TButton;
class TImageList;
class TPanel;

// One row of the graph chooser: title + "~" + description + "!KWD!" + picture number, and the
// routine that builds and shows the graph.
struct TGraphEntry {
    QString Text;
    std::function<void()> Opener;
};

// The graph categories of the chooser.
enum TGraphCategory { gcGeneral = 0, gcCrop = 1, gcRain = 2, gcLivestock = 3 };

// The rows the current edition and feature settings allow in a category, in the chooser's order.
std::vector<TGraphEntry> LoadGraphEntries(int category);
// The title, description and picture number of an entry's text.
QString GraphEntryTitle(const QString& text);
QString GraphEntryDescription(const QString& text);
int GraphEntryPicture(const QString& text, int row);

// "Graphs": the picture list of the graphs of one category; "Show Graph..." or a double-click runs
// the opener of the selected row.
class TGraphs : public T_KeyDlgForm {
public:
    explicit TGraphs(TComponent* owner = nullptr);
    ~TGraphs() override;
    QString ClassName() const override { return QStringLiteral("TGraphs"); }

    TPanel* Panel2 = nullptr;
    QTableWidget* GraphList = nullptr;
    TButton* btnShowGraph = nullptr;
    TImageList* PdkYearImageList = nullptr;
    TImageList* CropYearImageList = nullptr;
    TImageList* RainfallImageList = nullptr;
    TImageList* LSImageList = nullptr;

    int FCategory = 0;
    std::vector<TGraphEntry> FEntries;

    // Fills the list of the category and sets the title.
    void LoadStrings();
    void btnShowGraphClick();
    TImageList* CategoryImages() const;
};

// Opens the graph chooser on a category (0 paddock, 1 crop, 2 rainfall and weather, 3 livestock).
void ShowGraphList(int Category);
// The soil and leaf test graphs, which the laboratory tests install when they are loaded (until then
// the chooser's row shows the notice).
void SetSoilLeafTestGraphs(std::function<void()> show);
