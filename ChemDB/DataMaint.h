#pragma once

#include "ChemDB/ChemDBImports.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>

class TButton;
class TCheckBox;
class TComboBox;
class TDBGrid;
class TwwDBComboBox;
class TDBNavigator;
class TDataSource;
class TEdit;
class TkxGlobalForm;
class TkxPanel;
class TkxQuery;
class TLabel;
class TMemo;
class TNotebook;
class TPanel;
class TProgressBar;
class TRadioButton;
class TStaticText;

// The maintainers' form of the chemical database ("Data Maintenance"): the imports from the two
// outside sources, any table viewed, edited and emptied, the master lists, and the update package.
// Each use opens it in one mode through the routine of that mode, modally.
namespace ChemDB {

enum TDatasetMainenanceType {
    dmtImportDatabase = 0,
    dmtTableMaintenance = 1,
    dmtKWDMasterProducts = 2,
    dmtKWDCreateMasterActivesList = 3,
    dmtKWDMasterUnResolvedActivesList = 4,
    dmtKWDCreateUpdateFile = 5,
    dmtCreateInfoPestUpdateFile = 6,
};

class TDataMaint : public TForm {
public:
    explicit TDataMaint(TComponent* owner = nullptr);
    ~TDataMaint() override;
    QString ClassName() const override { return QStringLiteral("TDataMaint"); }

    TDatasetMainenanceType Mode = dmtTableMaintenance;
    TImportDatabaseType ImportType = idtInfoPestFoxPro;
    QString SourceFolder = QStringLiteral("/");
    QString FileExtension = QStringLiteral(".dbf");
    QString SourceName;
    bool ShiftHeld = false;

    void SetTitle(const QString& title);
    void SetStatus();
    bool CheckDirForFiles(bool tell);
    void ResetFormControls(bool enabled);
    void ResetSQL(const QString& table);
    void EmptyTable(const QString& table);
    void ShowRecordCount();
    void ShowFolder();
    void SourceButtonsClick();
    void OkClick();
    void MasterListCommand(const std::function<bool()>& command, bool tellAlways);
    QString MasterListTable() const;
    void SaveImportSettings();

    TkxPanel* pnlBack = nullptr;
    TPanel* pnlTitle = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnCancel = nullptr;
    TLabel* lblProg = nullptr;
    TProgressBar* pg = nullptr;
    TLabel* lblProgTable = nullptr;
    TProgressBar* pgTable = nullptr;
    TNotebook* nb = nullptr;
    // Import page.
    TLabel* lblSelectFolder = nullptr;
    TStaticText* stDirectory = nullptr;
    TButton* btnSelFolder = nullptr;
    TRadioButton* rbImportDBase = nullptr;
    TRadioButton* rbImportAccess = nullptr;
    TPanel* pnlCompany = nullptr;
    TLabel* lblCompanyName = nullptr;
    TEdit* edCompanyName = nullptr;
    TMemo* mmMessage = nullptr;
    // Table maintenance page.
    TComboBox* cbTMTables = nullptr;
    TButton* btnEmptyTable = nullptr;
    TDBNavigator* navTM = nullptr;
    TDBGrid* grdTM = nullptr;
    // Master lists page.
    TButton* btnImportMasterListFile = nullptr;
    TButton* btnRebuild = nullptr;
    TButton* btnExportMasterDataFile = nullptr;
    TButton* btnEmptyMasterList = nullptr;
    TDBNavigator* navML = nullptr;
    TDBGrid* grdKWDMasterLists = nullptr;
    // The units as the editors of the unresolved actives' unit columns (hidden; "Unit" shown,
    // "UnitID" stored).
    TwwDBComboBox* cbNumeratorUnits = nullptr;
    TwwDBComboBox* cbDenominatorUnits = nullptr;
    // Update package page.
    TCheckBox* cbxImportDBUptVersion = nullptr;
    TLabel* lblFolderLocal = nullptr;
    TStaticText* stFolderLocal = nullptr;
    TButton* btnSelFolderLocal = nullptr;
    TCheckBox* cbxCopyMDBToServer = nullptr;
    TLabel* lblServerFolder = nullptr;
    TStaticText* stServerFolder = nullptr;
    TButton* btnSelSvrFolder = nullptr;
    TLabel* lblMSAccessFileInfo = nullptr;

    TkxQuery* qry = nullptr;
    TDataSource* dsQry = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

private:
    bool FBusy = false;
    QString FLocalFolder, FServerFolder;
};

// The grid's title of a column: its name's words apart.
QString ColumnTitle(const QString& fieldName);

// Shows the folder in the display, shortened to its width.
void SetDirectoryDisplay(TStaticText* display, const QString& folder);

// The routines that open the form in each mode; each returns when it has closed.
void TableMaintenance();
void KWDMasterProductList();
void KWDCreateMasterActivesList();
void KWDMasterUnResolvedActivesList();
void KWDCreateUpdateFile();
void ImportDatabase(TImportDatabaseType type);

// Compacts the chemical database file: a compacted copy beside it ("_Bck"), which then takes its
// place. False, with the reason shown, when it cannot be made; the file is then as it was.
bool CompactChemDB(TLabel* label = nullptr);

// The chemical database's table names, in name order, as the list's items.
void FillObjectWithTableNames(TComboBox* target);
// The folder picker: true, and the folder with a trailing "/", when one was chosen; a folder of fewer
// than three characters becomes empty.
bool GetFolderName(QString& folder);

// The first mounted optical disc (iso9660 or udf) with a trailing "/", or empty.
QString GetFirstCDDriveLetter();

// The browser's maintenance commands by routine name (the browser has closed the database before all
// but the package).
void RunDataMaintenance(const QString& routine, TImportDatabaseType type);

} // namespace ChemDB
