#pragma once

#include "Exchange/Harvest/ImportMultiListFieldMapper.h"

#include <QStringList>
#include <memory>

class QTemporaryDir;
class TCheckBox;
class TComboBox;
class TDataSet;
class TGroupBox;
class TkxQuery;
class TLabel;
class TOpenDialog;
class TStaticText;
class TStringList;

// The largest delivery file read, in megabytes, when the setting "HarvestDeliveryFileLimitMB" (user
// settings) does not say otherwise: the rewrite holds the whole file in memory.
constexpr int DefaultHarvestDeliveryFileLimitMB = 200;

// "Import Harvest Delivery Data": the grain receiver's delivery file ("LoadNet Download") read into the
// harvest records of the current client dataset. Step 1 chooses the file (and the deliverer when it
// holds several), step 2 matches the file's commodities, varieties and paddocks, sites, grades and
// test names to the dataset's lists on four pages, step 3 imports: one harvest record per load and
// paddock with its share of the tonnes, the site as destination, the grade as class, the other details
// as job notes and the tests as monitoring values, all in one transaction.
class TfmImportCBHHarvestData : public TfmImportMultiListFieldMapper {
public:
    explicit TfmImportCBHHarvestData(TComponent* owner = nullptr);
    ~TfmImportCBHHarvestData() override;
    QString ClassName() const override { return QStringLiteral("TfmImportCBHHarvestData"); }

    TGroupBox* gb = nullptr;
    TLabel* lblFileName = nullptr;
    TLabel* lblDeliverer = nullptr;
    TLabel* lblCode = nullptr;
    TLabel* lblSeason = nullptr;
    TLabel* lblSeasonNote = nullptr;
    TStaticText* stFileName = nullptr;
    TButton* btnBrowse = nullptr;
    TComboBox* cbDeliverer = nullptr;
    TStaticText* stDelivererCode = nullptr;
    TComboBox* cbSeason = nullptr;
    TCheckBox* cbxShowLog = nullptr;
    TButton* btnImport = nullptr;
    TOpenDialog* od = nullptr;

    std::unique_ptr<TStringList> HeaderValues;
    std::unique_ptr<TStringList> Deliverers;
    QString TempXMLFileName;
    bool IsActivated = false;
    bool IsLoading = false;
    bool IsImported = false;
    bool HasSeveralDeliverers = false;

    // Loading.
    void btnBrowseClick();
    void ProcessingFunc_LoadFile(bool& cancel);
    void DefineMapLists();
    bool LoadMasterListData();
    void ClearFileName();
    void ClearHeaderControls();
    void FillDelivererAndSeason();
    bool ExtractSourceLists();
    void UpdateControlStates();
    void cbDelivererChange();
    void cbSeasonChange();
    void btnPrevClick() override;
    void btnNextClick() override;

    // The delivery file and its rewrite into the temporary file the extraction reads.
    bool CreateAndRewriteTempXMLFile(const QString& delivererCode);
    void DeleteTempXMLFile();
    bool ReadFileHeader();
    // Every tonnage, price and test result of the loads is a number written with "."; false after the
    // message naming the first that is not.
    bool CheckLoadNumbers();

    // The import.
    void btnImportClick();
    void ProcessingFunc_ImportFile(bool& cancel);
    void StartImportLog();
    void EndImportLog(bool completed);
    bool UpdateNonKeyRecordDataAndJobNotes(const QStringList& noteFields, bool& cancel);
    bool UpdateIDRecordData(const QString& listName, bool& cancel);
    bool UpdateChildTableData(const QString& receipt, bool& cancel);
    void AddUnMappedNonKeyItemsToMasterList_SingleFieldValue(bool& cancel);
    void AddUnMappedNonKeyItemToMasterList_MultiFieldValue(bool& cancel, TMapListItem* list, const QString& grade, int cropID, double price);
    bool AddHarvestDestination(TMapListItem* list, const QString& value);
    bool AddHarvMonMasterItem(TMapListItem* list, const QString& value);
    bool AddHarvestClass(TMapListItem* list, const QString& value, double price, int cropID);
    void AddHarvMonSelection(int harvMonID, int cropID);

    QString Season() const;
    // The import log's file in the user folder.
    static QString LogFileName();

private:
    void FormActivate();
    // The new master item's name: the characters a list name cannot hold removed, trimmed and cut.
    static QString MasterItemName(const QString& value, int length);
    void MatchAddedItem(TMapListItem* list, const QString& value, const QString& name);
    void DropWorkTables();

    std::unique_ptr<QTemporaryDir> FTemp;
    std::unique_ptr<TkxQuery> qryWork;
    std::unique_ptr<TkxQuery> qryWorkChild;
    std::unique_ptr<TkxQuery> qryDest;
    int FReceiptSize = 10;
};

// The form while it is open (nullptr otherwise).
extern TfmImportCBHHarvestData* ImportCBHHarvestDataForm;

// "Harvest Deliveries...": true when the form closed after an import that ran to its end.
bool ShowImportHarvestDeliveryData();
// The share of a load a paddock is credited with: its percentage as a whole number of 1 to 99 over
// 100; anything else (60.5, 0, 150, a text) credits the whole load.
double PaddockShare(const QString& percentage);
// The tonnes of the share: of the nett tonnes, or of the split tonnes when the nett are none.
double ShareOfLoad(const QString& nettTonnes, const QString& splitTonnes, double share);
// The crop of that name (without regard to case), -1 when none.
int GetCropIDByName(const QString& cropName);
