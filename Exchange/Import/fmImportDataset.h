#pragma once

#include "Exchange/RecommendationFile.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QHash>
#include <functional>
#include <QString>
#include <memory>
#include <vector>

class QTemporaryDir;
class TAreaInfo;
class TButton;
class TCheckBox;
class TDataSet;
class TDataSource;
class TDBGrid;
class TkxQuery;
class TSpeedButton;
class TkxStringGrid;
class TLabel;
class TMemTable;
class TNotebook;
class TOpenDialog;
class TComboBox;
class TPanel;
class TRightEdit;
class TSpeedButton;
class TStaticText;
class TkxQuery;

namespace Exchange {
class XMLListImport;
}

// The modes of "Import Data...": the accounting package's purchases (0), a consultant's recommendation
// file (2), a gin's module and ginning results (3).
enum TImportMode : quint8 { imRevavaz = 0, imRecommendations = 2, imGinningResults = 3 };

// "Import Data...": imports of outside files into the current client dataset, one page per mode. The
// recommendation page loads a consultant's file, lists the file's areas (farm, paddock, crop and
// variety as the consultant named them) beside the dataset's own paddocks and crop areas of the file's
// season, maps them (automatically where the names agree, by drag, space bar, double-click and
// Shift+Up/Down), and posts the mapped rows into the diary as recommendations.
class TImportDataset : public TForm {
public:
    explicit TImportDataset(TComponent* owner = nullptr);
    ~TImportDataset() override;
    QString ClassName() const override { return QStringLiteral("TImportDataset"); }

    TPanel* pnlTitle = nullptr;
    TNotebook* nb = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnCancel = nullptr;
    TOpenDialog* od = nullptr;
    // Recommendations
    TLabel* lblRecmdStep1 = nullptr;
    TStaticText* stRecmdFileName = nullptr;
    TButton* btnRecmdBrowse = nullptr;
    TCheckBox* cbxRecmdExcludePrior = nullptr;
    TLabel* lblRecmdFileInfo = nullptr;
    TLabel* lblRecmdSeason = nullptr;
    TStaticText* stRecmdSeason = nullptr;
    TLabel* lblRecmdPeriod = nullptr;
    TStaticText* stRecmdFrom = nullptr;
    TLabel* lblRecmdPeriodTo = nullptr;
    TStaticText* stRecmdTo = nullptr;
    TLabel* lblRecmdStep2 = nullptr;
    TkxStringGrid* grdRecmdSourceAreas = nullptr;
    TkxStringGrid* grdRecmdDestAreas = nullptr;
    TLabel* lblRecmdRows = nullptr;
    TDBGrid* grdRecmd = nullptr;
    TMemTable* kbmRecmd = nullptr;
    TDataSource* dsRecmd = nullptr;
    // Revavaz: the accounting package's incoming purchases to choose from, beside the inventory's
    // purchases of about the same period.
    TLabel* lblRevavaz = nullptr;
    TLabel* lblSelectIncoming = nullptr;
    TDBGrid* grdWorkInventory = nullptr;
    TButton* btnSelAll = nullptr;
    TButton* btnSelNone = nullptr;
    TLabel* lblRevavazUnits = nullptr;
    TSpeedButton* btnShowExisting = nullptr;
    TLabel* lblExisting = nullptr;
    TLabel* lblDateRange = nullptr;
    TDBGrid* grdExisting = nullptr;
    TMemTable* qryWorkInventory = nullptr;
    TDataSource* dsWorkInventory = nullptr;
    TkxQuery* qryInventory = nullptr;
    TDataSource* dsInventory = nullptr;
    // CottonGinningResults
    TLabel* lblGinStep1 = nullptr;
    TStaticText* stGinFileName = nullptr;
    TButton* btnGinBrowse = nullptr;
    TLabel* lblGinFileInfo = nullptr;
    TLabel* lblGinGrowerID = nullptr;
    TStaticText* stGinGrowerID = nullptr;
    TLabel* lblGinGrower = nullptr;
    TStaticText* stGinGrowerName = nullptr;
    TLabel* lblGinStep2 = nullptr;
    TLabel* lblGinGin = nullptr;
    TStaticText* stGinGin = nullptr;
    TComboBox* cbGinHarvDests = nullptr;
    TButton* btnGinHarvDests = nullptr;
    TLabel* lblGinStep3 = nullptr;
    TLabel* lblGinOnePriceUnit = nullptr;
    TRightEdit* edGinPriceFactor = nullptr;
    TLabel* lblGinPriceUnit = nullptr;
    TSpeedButton* btnGinExRates = nullptr;
    TLabel* lblGinOneKilogram = nullptr;
    TRightEdit* edGinWeightFactor = nullptr;
    TLabel* lblGinWeightUnit = nullptr;
    TSpeedButton* btnGinWeightConvert = nullptr;
    TLabel* lblGinRounding = nullptr;
    TLabel* lblGinStep4 = nullptr;
    TLabel* lblGinSeason = nullptr;
    TComboBox* cbGinSeasons = nullptr;
    TkxStringGrid* grdGinSourceAreas = nullptr;
    TkxStringGrid* grdGinDestAreas = nullptr;
    // The work table's rows (the per-user work database).
    std::unique_ptr<TkxQuery> qryWork;
    // The keys of the destinations of cbGinHarvDests, by item (0 for "<None>").
    QList<int> FGinDestIDs;

    int ImportMode = imRecommendations;
    bool Activated = false;
    TkxStringGrid* CurrentAreaGrid = nullptr;
    int CurrentAreaRow = -1;
    int CurrentAreaCol = -1;
    // The archive chosen and the XML file taken out of it.
    QString FileName;
    QString XMLFileName;

    void FormActivate();
    void btnGenBrowseClick();
    void btnOkClick();
    void UpdateControls();
    // The mode's file: the rows into the table, the lists of areas, the period shown.
    void LoadDataFile(const QString& fileName);
    // The rows of the table named in the archive's one XML file; false (after the message) when the
    // archive or the file cannot be read whole.
    bool FillKbmTableFromZippedXMLFile(TMemTable* table, const QString& zipFileName, const QString& caption, const QString& tableName);
    void ResetFileInfo();
    void AutoMapAreas();
    bool ConfirmMonitoringMapping(int row);
    void cbxGenSelectByClick();

    void FillSourceAreas(TDataSet* dataSet, TkxStringGrid* grid);
    // With a crop type pattern only the crop areas of crops of that type.
    void FillLocalAreas(TkxStringGrid* grid, bool withPaddocks, const QString& season, bool withCropAreas, bool cottonOnly = false);
    // The area lists of the mode's page.
    TkxStringGrid* SourceAreas() const;
    TkxStringGrid* DestAreas() const;

    // The gin's module and ginning results file (in ImportGinningResults.cpp).
    void PrepareGinningPage();
    void LoadGinningFile(const QString& fileName);
    void ResetGinningFileInfo();
    void cbGinSeasonsChange();
    void btnGinHarvDestsClick();
    void btnGinExRatesClick();
    void btnGinWeightConvertClick();
    // The mapped rows of the work table marked for the moved source area.
    void MarkGinningRows(TAreaInfo* area, bool mapped);
    // Posts the mapped modules; true when everything was written.
    bool DoImportGinningResults();
    // The local area the paddock and variety of the file are mapped onto.
    const TAreaInfo* MappedGinningArea(const QString& pdk, const QString& variety);
    TAreaInfo* FindAreaRow(TkxStringGrid* grid, int column, int& row, const QString& farm, const QString& paddock, const QString& crop,
                           const QString& variety, bool useFarm, bool usePaddock, bool useCrop, bool useVariety, int resultColumn);
    // Operation 0 moves, 1 and 2 exchange.
    void MoveAreaItem(TkxStringGrid* fromGrid, int fromColumn, bool append, int operation, int toRow, int toColumn, TkxStringGrid* toGrid,
                      int fromRow);
    void SelectArea(TkxStringGrid* grid, int row);
    bool HasMappedArea(TkxStringGrid* grid) const;
    bool AreaCellAt(TkxStringGrid* grid, int x, int y, int& row, int& column) const;
    TAreaInfo* AreaAt(TkxStringGrid* grid, int column, int row) const;
    void ReleaseImportFiles();

    // The shared handlers of the area lists.
    void AreaListKeyDown(TkxStringGrid* grid, Word& key, TShiftState shift);
    void AreaListDblClick(TkxStringGrid* grid);
    void AreaListDragDrop(TkxStringGrid* target, TkxStringGrid* source, int x, int y);
    bool AreaListDragOver(TkxStringGrid* target, TkxStringGrid* source, int x, int y) const;

    // The accounting package's purchases (in fmImportDatasetRevavaz.cpp): the page opened (false when
    // there is nothing to choose), the period of the existing purchases, the choice.
    bool ShowRevavazPage();
    void btnSelAllClick();
    void btnSelNoneClick();
    void btnShowExistingClick();
    void ToggleIncomingSelection();
    QList<int> SelectedIncomingRows() const;
    // Marks the chosen rows "I" in the work table; false when the user would not go on.
    bool DoImportRevavaz();
    // The period the existing purchases are shown for: a week either side of the incoming ones.
    static void IncomingPeriod(TDateTime newest, TDateTime oldest, TDateTime& from, TDateTime& to);

    // The posting (in ImportRecommendations.cpp).
    bool DoImportRecommendations();
    // Every mapped row written as a recommendation record of its local area (inside the caller's
    // transaction); errors go to the caller.
    void PostMappedRecommendations();
    void RecommendationListFilter(Exchange::XMLListImport& importer, TDataSet* dataSet);
    // Whether a mapped row passes the test (the table's filter stays as it was).
    bool RecommendationUsesItem(const std::function<bool(TDataSet*)>& test);
    QString ImportRowValue(Exchange::XMLListImport& importer, const QString& fieldName) const;
    // Which rows the table shows for the current area.
    void kbmRecmdFilterRecord(TDataSet* dataSet, bool& accept);
    int RecmdBand(int recNum);

private:
    void BuildRecommendationsPage(QWidget* page);
    void BuildRevavazPage(QWidget* page);
    void BuildGinningPage(QWidget* page);
    TkxStringGrid* MakeAreaList(QWidget* page, const QString& name, int x, int y, int width, int height, int columns);
    void ClearAreaList(TkxStringGrid* grid, const QString& firstTitle, const QString& secondTitle);
    // A copy owned by the form: every area of the lists lives until the form goes.
    TAreaInfo* KeepArea(TAreaInfo* area);
    void SetCell(TkxStringGrid* grid, int column, int row, const QString& text, TAreaInfo* area);
    // Every shown row of the current area marked as mapped or not.
    void MarkShownRows(bool mapped);
    bool RowShown(TDataSet* dataSet) const;
    // Whether a row of the file (its farm, paddock, table, crop, variety and date) belongs to the area:
    // a sowing to its paddock, any other row to its crop and variety, a past row not while those are
    // left out.
    bool RowOfArea(const TAreaInfo* area, const QString& farm, const QString& pdk, const QString& tableName, const QString& crop,
                   const QString& variety, TDateTime theDate) const;

    std::vector<std::unique_ptr<TAreaInfo>> FAreas;
    std::unique_ptr<QTemporaryDir> FTemp;
    Exchange::TRecommendationBands FBands;
    bool FLoading = false;
    // While a file loads: the busy cursor and the loading flag, and the controls brought up to date
    // when it ends, however it ends.
    struct TFileLoading {
        explicit TFileLoading(TImportDataset& form);
        ~TFileLoading();
        TImportDataset& Form;
    };
};

// The form while it is open (nullptr otherwise).
extern TImportDataset* ImportDatasetForm;

// "Import Data..." in a mode (2: "Import Recommendations..."); true when it closed with Import.
bool ShowImportDataset(int mode);
