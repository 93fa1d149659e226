#include "ChemDB/DataMaint.h"

#include "ChemDB/ChemDBImportLog.h"
#include "ChemDB/ChemDBMaintSql.h"
#include "ChemDB/ChemDBMasterLists.h"
#include "ChemDB/ChemDBRoutines.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/Common/dbChemDB.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "ChemDB/ChemDBMessage.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/FileUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace ChemDB {

namespace {

QString ConfigText(TConfigLocation location, const char* key, const QString& fallback)
{
    try {
        return GetConfigString(location, QLatin1String(key), fallback);
    } catch (const std::exception&) {
        return fallback;
    }
}

void StoreConfigText(TConfigLocation location, const char* key, const QString& value)
{
    try {
        SetConfigString(location, QLatin1String(key), value);
    } catch (const std::exception&) {
    }
}

QString WithDelimiter(const QString& folder)
{
    return folder.isEmpty() ? folder : IncludeTrailingPathDelimiter(folder);
}

void Note(const QString& caption, const QString& text)
{
    ShowChemDBMessage(caption, QStringLiteral("Please Note"), text, pminfo, pmCenter);
}

TButton* NewButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w)
{
    auto* b = new TButton(parent, QLatin1String(name), caption);
    b->SetBounds(x, y, w, 25);
    return b;
}

} // namespace

TDataMaint::TDataMaint(TComponent* owner) : TForm(owner, QStringLiteral("DataMaint"))
{
    SetCaption(QStringLiteral("Data Maintenance"));
    SetPosition(poScreenCenter);
    SetClientWidth(720);
    SetClientHeight(460);

    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetBounds(8, 8, 600, 30);
    pnlTitle->SetAnchors(akLeft | akTop | akRight);
    btnOk = NewButton(this, "btnOk", QStringLiteral("&OK"), 620, 8, 92);
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
    btnOk->SetAnchors(akTop | akRight);
    btnCancel = NewButton(this, "btnCancel", QStringLiteral("Cancel"), 620, 40, 92);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    btnCancel->SetAnchors(akTop | akRight);

    nb = new TNotebook(this, QStringLiteral("nb"));
    nb->SetBounds(8, 46, 600, 340);
    nb->SetAnchors(akLeft | akTop | akRight | akBottom);
    TPage* import = nb->AddPage(QStringLiteral("Import"), QStringLiteral("pgImport"));
    TPage* tables = nb->AddPage(QStringLiteral("TableMaintenance"), QStringLiteral("pgTableMaintenance"));
    TPage* lists = nb->AddPage(QStringLiteral("MasterLists"), QStringLiteral("pgMasterLists"));
    TPage* package = nb->AddPage(QStringLiteral("UpdateFile"), QStringLiteral("pgUpdateFile"));

    lblSelectFolder = new TLabel(import, QStringLiteral("lblSelectFolder"), QStringLiteral("Select folder :"));
    lblSelectFolder->SetBounds(8, 8, 500, 16);
    lblSelectFolder->SetAnchors(akLeft | akTop | akRight);
    stDirectory = new TStaticText(import, QStringLiteral("stDirectory"));
    stDirectory->SetAutoSize(false);
    stDirectory->SetBounds(8, 30, 460, 22);
    stDirectory->SetBorderStyle(sbsSunken);
    stDirectory->SetAnchors(akLeft | akTop | akRight);
    btnSelFolder = NewButton(import, "btnSelFolder", QStringLiteral("..."), 474, 29, 34);
    btnSelFolder->SetAnchors(akTop | akRight);
    rbImportDBase = new TRadioButton(import, QStringLiteral("rbImportDBase"), QStringLiteral("DBase"));
    rbImportDBase->SetBounds(8, 60, 110, 20);
    rbImportDBase->SetChecked(true);
    rbImportDBase->SetVisible(false);
    rbImportAccess = new TRadioButton(import, QStringLiteral("rbImportAccess"), QStringLiteral("MS Access"));
    rbImportAccess->SetBounds(124, 60, 140, 20);
    rbImportAccess->SetVisible(false);
    pnlCompany = new TPanel(import, QStringLiteral("pnlCompany"));
    pnlCompany->SetBounds(8, 88, 500, 240);
    pnlCompany->SetBevelOuter(bvNone);
    pnlCompany->SetAnchors(akLeft | akTop | akRight | akBottom);
    lblCompanyName = new TLabel(pnlCompany, QStringLiteral("lblCompanyName"), QStringLiteral("Company Code Name :"));
    lblCompanyName->SetBounds(0, 4, 150, 16);
    edCompanyName = new TEdit(pnlCompany, QStringLiteral("edCompanyName"));
    edCompanyName->SetBounds(160, 0, 300, 22);
    edCompanyName->SetMaxLength(50);
    mmMessage = new TMemo(pnlCompany, QStringLiteral("mmMessage"));
    mmMessage->SetBounds(0, 30, 500, 200);
    mmMessage->SetAnchors(akLeft | akTop | akRight | akBottom);

    cbTMTables = new TComboBox(tables, QStringLiteral("cbTMTables"));
    cbTMTables->SetStyle(csDropDownList);
    cbTMTables->SetBounds(8, 8, 250, 24);
    btnEmptyTable = NewButton(tables, "btnEmptyTable", QStringLiteral("Empty Table"), 266, 8, 110);
    navTM = new TDBNavigator(tables, QStringLiteral("navTM"));
    navTM->SetBounds(384, 8, 124, 25);
    navTM->SetVisibleButtons((1u << nbDelete) | (1u << nbPost) | (1u << nbCancel));
    grdTM = new TDBGrid(tables, QStringLiteral("grdTM"));
    grdTM->SetBounds(8, 40, 584, 290);
    grdTM->SetAnchors(akLeft | akTop | akRight | akBottom);

    btnImportMasterListFile = NewButton(lists, "btnImportMasterListFile", QStringLiteral("&Import Master List"), 8, 8, 142);
    btnRebuild = NewButton(lists, "btnRebuild", QStringLiteral("&Rebuild Master List"), 156, 8, 150);
    btnExportMasterDataFile = NewButton(lists, "btnExportMasterDataFile", QStringLiteral("Create Master List File"), 156, 8, 160);
    btnExportMasterDataFile->SetVisible(false);
    btnEmptyMasterList = NewButton(lists, "btnEmptyMasterList", QStringLiteral("Empty Table"), 322, 8, 100);
    navML = new TDBNavigator(lists, QStringLiteral("navML"));
    navML->SetBounds(8, 305, 124, 25);
    navML->SetAnchors(akLeft | akBottom);
    navML->SetVisibleButtons((1u << nbDelete) | (1u << nbPost) | (1u << nbCancel));
    grdKWDMasterLists = new TDBGrid(lists, QStringLiteral("grdKWDMasterLists"));
    grdKWDMasterLists->SetBounds(8, 40, 584, 258);
    grdKWDMasterLists->SetAnchors(akLeft | akTop | akRight | akBottom);
    for (TwwDBComboBox** box : {&cbNumeratorUnits, &cbDenominatorUnits}) {
        *box = new TwwDBComboBox(lists, box == &cbNumeratorUnits ? QStringLiteral("cbNumeratorUnits") : QStringLiteral("cbDenominatorUnits"));
        (*box)->SetBounds(440, 8, 70, 21);
        (*box)->SetVisible(false);
    }

    cbxImportDBUptVersion = new TCheckBox(package, QStringLiteral("cbxImportDBUptVersion"), QStringLiteral("Create database and Version update files?"));
    cbxImportDBUptVersion->SetBounds(8, 8, 380, 20);
    cbxImportDBUptVersion->SetChecked(true);
    lblFolderLocal = new TLabel(package, QStringLiteral("lblFolderLocal"), QStringLiteral("Local working Folder :"));
    lblFolderLocal->SetBounds(8, 40, 150, 16);
    lblFolderLocal->SetTag(100);
    stFolderLocal = new TStaticText(package, QStringLiteral("stFolderLocal"));
    stFolderLocal->SetAutoSize(false);
    stFolderLocal->SetBounds(164, 37, 300, 22);
    stFolderLocal->SetBorderStyle(sbsSunken);
    stFolderLocal->SetTag(100);
    stFolderLocal->SetAnchors(akLeft | akTop | akRight);
    btnSelFolderLocal = NewButton(package, "btnSelFolderLocal", QStringLiteral("..."), 470, 36, 34);
    btnSelFolderLocal->SetTag(100);
    btnSelFolderLocal->SetAnchors(akTop | akRight);
    cbxCopyMDBToServer = new TCheckBox(package, QStringLiteral("cbxCopyMDBToServer"), QStringLiteral("Copy ChemDB.mdb to Server? (MSAccess only)"));
    cbxCopyMDBToServer->SetBounds(8, 80, 380, 20);
    cbxCopyMDBToServer->SetChecked(true);
    lblServerFolder = new TLabel(package, QStringLiteral("lblServerFolder"), QStringLiteral("Server Folder :"));
    lblServerFolder->SetBounds(8, 112, 150, 16);
    lblServerFolder->SetTag(200);
    stServerFolder = new TStaticText(package, QStringLiteral("stServerFolder"));
    stServerFolder->SetAutoSize(false);
    stServerFolder->SetBounds(164, 109, 300, 22);
    stServerFolder->SetBorderStyle(sbsSunken);
    stServerFolder->SetTag(200);
    stServerFolder->SetAnchors(akLeft | akTop | akRight);
    btnSelSvrFolder = NewButton(package, "btnSelSvrFolder", QStringLiteral("..."), 470, 108, 34);
    btnSelSvrFolder->SetTag(200);
    btnSelSvrFolder->SetAnchors(akTop | akRight);
    lblMSAccessFileInfo = new TLabel(package, QStringLiteral("lblMSAccessFileInfo"));
    lblMSAccessFileInfo->SetBounds(8, 140, 500, 16);
    lblMSAccessFileInfo->SetTag(200);

    lblProg = new TLabel(this, QStringLiteral("lblProg"), QStringLiteral("Overall Progress :"));
    lblProg->SetBounds(8, 398, 200, 16);
    lblProg->SetAnchors(akLeft | akBottom);
    pg = new TProgressBar(this, QStringLiteral("pg"));
    pg->SetBounds(214, 398, 300, 16);
    pg->SetAnchors(akLeft | akBottom);
    lblProgTable = new TLabel(this, QStringLiteral("lblProgTable"), QStringLiteral("Table Progress :"));
    lblProgTable->SetBounds(8, 426, 200, 16);
    lblProgTable->SetAnchors(akLeft | akBottom);
    pgTable = new TProgressBar(this, QStringLiteral("pgTable"));
    pgTable->SetBounds(214, 426, 300, 16);
    pgTable->SetAnchors(akLeft | akBottom);

    qry = new TkxQuery(this);
    qry->SetName(QStringLiteral("qry"));
    qry->SetDatabaseName(gDatabaseName);
    qry->SetRequestLive(true);
    const auto counted = [this](TDataSet*) { ShowRecordCount(); };
    qry->AfterOpen = counted;
    qry->AfterPost = counted;
    qry->AfterCancel = counted;
    qry->AfterDelete = counted;
    dsQry = new TDataSource(this);
    dsQry->SetName(QStringLiteral("dsQry"));
    dsQry->SetDataSet(qry);
    navTM->SetDataSource(dsQry);
    navML->SetDataSource(dsQry);
    kxGlobalForm1 = new TkxGlobalForm(this);

    btnOk->OnMouseDown = [this](TObject*, TMouseButton, TShiftState shift, int, int) { ShiftHeld = shift & ssShift; };
    btnOk->OnClick = [this](TObject*) { OkClick(); };
    btnSelFolder->OnClick = [this](TObject*) {
        if (GetFolderName(SourceFolder))
            CheckDirForFiles(true);
        ShowFolder();
        SetStatus();
    };
    rbImportDBase->OnClick = [this](TObject*) { SourceButtonsClick(); };
    rbImportAccess->OnClick = [this](TObject*) { SourceButtonsClick(); };
    cbTMTables->OnChange = [this](TObject*) {
        CloseTb(qry);
        if (cbTMTables->ItemIndex() >= 0)
            ResetSQL(cbTMTables->Text());
        else
            ShowRecordCount();
    };
    btnEmptyTable->OnClick = [this](TObject*) {
        if (cbTMTables->ItemIndex() >= 0)
            EmptyTable(cbTMTables->Text());
    };
    btnRebuild->OnClick = [this](TObject*) {
        if (Mode == dmtKWDMasterProducts)
            MasterListCommand([] { return KWD_RebuildMasterProductList(); }, false);
        else
            MasterListCommand([this] {
                return KWD_RebuildMasterActivesList([this](int percent, int rows) {
                    pgTable->SetPosition(percent);
                    lblProg->SetCaption(QStringLiteral("Record Count : %1").arg(rows));
                });
            }, false);
    };
    btnExportMasterDataFile->OnClick = [this](TObject*) {
        const QString table = MasterListTable();
        TSaveDialog sd(this);
        sd.SetTitle(QStringLiteral("Select Master Data File..."));
        sd.SetFilter(QStringLiteral("KWD Master Lists (*.xml)|*.xml|All Files (*.*)|*.*"));
        sd.SetDefaultExt(QStringLiteral("xml"));
        sd.SetFileName(QStringLiteral("KWDMaster%1.xml").arg(Mode == dmtKWDCreateMasterActivesList ? QStringLiteral("Actives") : QStringLiteral("UnResolvedActives")));
        if (!sd.Execute())
            return;
        const QString file = sd.FileName();
        MasterListCommand([&] { return KWD_ExportMasterDataFile(table, file); }, true);
    };
    btnImportMasterListFile->OnClick = [this](TObject*) {
        const QString table = MasterListTable();
        TOpenDialog od(this);
        od.SetTitle(QStringLiteral("Select Master Data File..."));
        od.SetFilter(QStringLiteral("KWD Master Lists (*.xml)|*.xml|All Files (*.*)|*.*"));
        if (!od.Execute())
            return;
        const QString file = od.FileName();
        MasterListCommand([&] { return KWD_ImportMasterDataFile(table, file); }, true);
    };
    btnEmptyMasterList->OnClick = [this](TObject*) {
        if (Mode == dmtKWDCreateMasterActivesList || Mode == dmtKWDMasterUnResolvedActivesList || Mode == dmtKWDMasterProducts)
            EmptyTable(MasterListTable());
    };
    const auto tagged = [this](TCheckBox* box, int tag) {
        for (QWidget* w : nb->Pages(3)->findChildren<QWidget*>())
            if (auto* c = dynamic_cast<TControl*>(w); c && c->Tag() == tag)
                w->setEnabled(box->Checked());
    };
    cbxImportDBUptVersion->OnClick = [this, tagged](TObject*) {
        StoreConfigText(clUser, "UpdtVersion", cbxImportDBUptVersion->Checked() ? QStringLiteral("1") : QStringLiteral("0"));
        tagged(cbxImportDBUptVersion, 100);
    };
    cbxCopyMDBToServer->OnClick = [this, tagged](TObject*) {
        StoreConfigText(clUser, "CopyMDBToSvr", cbxCopyMDBToServer->Checked() ? QStringLiteral("1") : QStringLiteral("0"));
        tagged(cbxCopyMDBToServer, 200);
    };
    const auto pick = [this](TStaticText* display, QString& folder) {
        QString chosen = folder;
        if (GetFolderName(chosen))
            folder = chosen;
        SetDirectoryDisplay(display, folder);
        SetStatus();
    };
    btnSelFolderLocal->OnClick = [this, pick](TObject*) { pick(stFolderLocal, FLocalFolder); };
    btnSelSvrFolder->OnClick = [this, pick](TObject*) { pick(stServerFolder, FServerFolder); };
    OnClose = [this](TObject*, TCloseAction&) {
        PostIfEditing(qry);
        CloseTb(qry);
        if (Mode == dmtImportDatabase)
            SaveImportSettings();
    };
    FLocalFolder = GetTemporaryPath() + QStringLiteral("ChemDB Update/");
    FServerFolder = QDir::homePath() + QStringLiteral("/");
    SetDirectoryDisplay(stFolderLocal, FLocalFolder);
    SetDirectoryDisplay(stServerFolder, FServerFolder);
    SetActiveControl(btnOk);
    DoCreate();
}

TDataMaint::~TDataMaint() = default;

void TDataMaint::SetTitle(const QString& title)
{
    pnlTitle->SetCaption(title);
}

QString TDataMaint::MasterListTable() const
{
    switch (Mode) {
    case dmtKWDMasterProducts: return QStringLiteral("KWDMasterProducts");
    case dmtKWDCreateMasterActivesList: return QStringLiteral("Actives");
    default: return QStringLiteral("KWDUnresolvedActives");
    }
}

void TDataMaint::SetStatus()
{
    btnOk->SetEnabled(Mode != dmtImportDatabase || (!SourceFolder.isEmpty() && CheckDirForFiles(false)));
}

bool TDataMaint::CheckDirForFiles(bool tell)
{
    bool found = false;
    const QDir dir(SourceFolder);
    if (ImportType == idtTendroAccess)
        found = dir.exists() && QFileInfo::exists(SourceFolder + QStringLiteral("ChemDB.mdb"));
    else if (ImportType == idtTendroDBase || ImportType == idtInfoPestFoxPro)
        found = dir.exists() && !dir.entryList({QStringLiteral("*.dbf"), QStringLiteral("*.DBF")}, QDir::Files).isEmpty();
    else
        return false;
    if (!found && tell)
        ShowChemDBMessage(Caption(), QStringLiteral("Please Note"),
                          QStringLiteral("No matching files were found in folder...\n\n\"%1\"\n\nPlease specify another folder.").arg(SourceFolder), pminfo,
                          pmCenter);
    return found;
}

void TDataMaint::ShowFolder()
{
    SetDirectoryDisplay(stDirectory, SourceFolder);
}

void SetDirectoryDisplay(TStaticText* display, const QString& folder)
{
    // A long path is shortened in its middle to the display's width.
    display->setToolTip(folder);
    display->SetCaption(display->fontMetrics().elidedText(QLatin1Char(' ') + folder, Qt::ElideMiddle, std::max(10, display->Width() - 8)));
}

void TDataMaint::SourceButtonsClick()
{
    FileExtension = QStringLiteral(".dbf");
    if (rbImportDBase->isVisible()) {
        if (rbImportDBase->Checked()) {
            ImportType = idtTendroDBase;
        } else {
            ImportType = idtTendroAccess;
            FileExtension = QStringLiteral(".mdb");
        }
    }
    lblSelectFolder->SetCaption(QStringLiteral("Select folder containing %1 (%2) data files :").arg(SourceName, FileExtension));
    CheckDirForFiles(false);
    ShowFolder();
    SetStatus();
}

void TDataMaint::ResetFormControls(bool enabled)
{
    btnOk->SetEnabled(enabled);
    btnCancel->SetEnabled(enabled);
    nb->setEnabled(enabled);
    lblProg->SetCaption(QStringLiteral("Overall Progress :"));
    pg->SetPosition(0);
    pgTable->SetPosition(0);
    repaint();
}

void TDataMaint::ResetSQL(const QString& table)
{
    CloseTb(qry);
    switch (Mode) {
    case dmtKWDMasterProducts: qry->SetSQLText(QStringLiteral("SELECT * FROM KWDMasterProducts")); break;
    case dmtKWDCreateMasterActivesList: qry->SetSQLText(QStringLiteral("SELECT * FROM Actives ORDER BY ActiveID")); break;
    case dmtKWDMasterUnResolvedActivesList: qry->SetSQLText(QStringLiteral("SELECT * FROM KWDUnresolvedActives ORDER BY Product, Constituent")); break;
    default: {
        // Only a table of the chemical database's own list is opened.
        if (!TableColumns(table).isEmpty())
            qry->SetSQLText(QStringLiteral("SELECT * FROM [%1]").arg(table));
        else
            return;
    }
    }
    if (OpenTb(qry))
        for (TField* f : qry->Fields())
            f->SetDisplayLabel(ColumnTitle(f->FieldName()));
}

QString ColumnTitle(const QString& fieldName)
{
    // "NumeratorUnitID" reads "Numerator Unit ID", "KWDProductCode" "KWD Product Code".
    QString out;
    for (int i = 0; i < fieldName.size(); ++i) {
        const QChar c = fieldName[i];
        const bool upper = c.isUpper();
        const bool afterLower = i > 0 && fieldName[i - 1].isLower();
        const bool endsRun = i > 0 && fieldName[i - 1].isUpper() && i + 1 < fieldName.size() && fieldName[i + 1].isLower();
        if (upper && (afterLower || endsRun))
            out += QLatin1Char(' ');
        out += c == QLatin1Char('_') ? QLatin1Char(' ') : c;
    }
    return out.simplified();
}

void TDataMaint::EmptyTable(const QString& table)
{
    PostIfEditing(qry);
    int rows = 0;
    try {
        auto q = MaintSelect(QStringLiteral("SELECT COUNT(*) AS N FROM [%1]").arg(table));
        rows = q->FieldByName("N")->AsInteger();
    } catch (const std::exception& e) {
        ShowChemDBError(QString::fromUtf8(e.what()));
        return;
    }
    // Every row goes at once: the user is asked first, told how many.
    if (ShowChemDBMessageYesNo(Caption(), QStringLiteral("Confirmation"),
                               QStringLiteral("Delete all %1 rows of the table %2?").arg(rows).arg(table), pmConfirm, pmCenter)
        != mrYes)
        return;
    CloseTb(qry);
    try {
        TDatabase* db = MaintDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        MaintExec(QStringLiteral("DELETE FROM [%1]").arg(table));
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowChemDBError(QString::fromUtf8(e.what()));
    }
    ResetSQL(table);
}

void TDataMaint::ShowRecordCount()
{
    if (FBusy || (Mode < dmtTableMaintenance || Mode > dmtKWDMasterUnResolvedActivesList))
        return;
    lblProg->SetCaption(QStringLiteral("Record Count : %1").arg(qry->Active() ? qry->RecordCount() : 0));
}

void TDataMaint::MasterListCommand(const std::function<bool()>& command, bool tellOnlyOnSuccess)
{
    PostIfEditing(qry);
    CloseTb(qry);
    FBusy = true;
    bool ok = false;
    try {
        ok = command();
    } catch (...) {
        FBusy = false;
        ResetSQL(QString());
        throw;
    }
    FBusy = false;
    pgTable->SetPosition(0);
    ResetSQL(QString());
    // A rebuild that failed has shown why; it is not followed by "Process Complete".
    if (ok)
        Note(Caption(), QStringLiteral("Process Complete"));
    (void)tellOnlyOnSuccess;
}

void TDataMaint::OkClick()
{
    if (Mode == dmtImportDatabase) {
        TImportRun run;
        run.SourceFolder = SourceFolder;
        run.Title = pnlTitle->Caption();
        run.ShowTableNames = ShiftHeld;
        QStringList log;
        const bool logging = gChemDBOperatingModes.Contains(cdCreateImportLogFile);
        if (logging)
            run.Log = &log;
        run.Progress = [this](int overall, int table) {
            if (overall >= 0)
                pg->SetPosition(overall);
            if (table >= 0)
                pgTable->SetPosition(table);
            DoActiveFormUpdate(true);
        };
        run.Status = [this](const QString& text) { lblProg->SetCaption(text); };
        ResetFormControls(false);
        const bool ok = ImportType == idtInfoPestFoxPro ? DoImportData_InfoPest(run) : DoImportData_Tendro(run, ImportType);
        if (ok)
            CompactChemDB(lblProg);
        ResetFormControls(true);
        if (ImportType == idtInfoPestFoxPro && logging) {
            const QString file = GetTemporaryPath() + QStringLiteral("ChemDB_ImportLog.txt");
            QFile::remove(file);
            QFile out(file);
            if (out.open(QIODevice::WriteOnly | QIODevice::Text))
                out.write(log.join(QLatin1Char('\n')).toUtf8());
            out.close();
            ShowChemDBImportLogDlg(file, Application->Title(), 0, 0, false, -1);
        }
        if (ImportType != idtInfoPestFoxPro && !run.Errors.isEmpty())
            ShowImportLogDlg(TendroImportErrorsFile(), QString(), 0, 0, false);
        if (ok)
            Note(Application->Title(), pnlTitle->Caption() + QStringLiteral("\n\nProcess Complete"));
    } else if (Mode >= dmtTableMaintenance && Mode <= dmtKWDMasterUnResolvedActivesList) {
        PostIfEditing(qry);
    } else if (Mode == dmtKWDCreateUpdateFile) {
        TUpdatePackageOptions o;
        o.CreateVersionFiles = cbxImportDBUptVersion->Checked();
        o.CopyToServer = cbxCopyMDBToServer->Checked();
        o.LocalFolder = FLocalFolder;
        o.ServerFolder = FServerFolder;
        o.Status = [this](const QString& text) {
            lblProg->SetCaption(text);
            DoActiveFormUpdate(true);
        };
        lblMSAccessFileInfo->SetCaption(QStringLiteral("The file will be copied as \"ChemDB Tendro.mdb\""));
        if (CreateKWDUpdateFilesAndCopy(cdccTendro, o))
            Note(Application->Title(), pnlTitle->Caption() + QStringLiteral("\n\nProcess Complete"));
    }
}

void TDataMaint::SaveImportSettings()
{
    StoreConfigText(clPrivate, ImportType == idtInfoPestFoxPro ? "ImportInfoPestPath" : "ImportTendroPath", SourceFolder);
    StoreConfigText(clUser, "UpdtVersPathLocal", FLocalFolder.trimmed());
    StoreConfigText(clUser, "CopyMDBToSvrPath", FServerFolder.trimmed());
    StoreConfigText(clUser, "CompanyName", edCompanyName->Text().trimmed());
}

// --- Opening routines ---------------------------------------------------------------------------------

namespace {

void ListMode(TDataMaint& f, TDatasetMainenanceType mode, const QString& caption)
{
    f.Mode = mode;
    f.SetBorderStyle(bsSizeable);
    f.lblProg->SetCaption(QStringLiteral("Record Count : 0"));
    f.nb->SetPageIndex(2);
    f.SetCaption(caption);
    f.SetTitle(caption);
    f.grdKWDMasterLists->SetDataSource(f.dsQry);
    f.ResetSQL(QString());
}

} // namespace

void TableMaintenance()
{
    TDataMaint f;
    f.Mode = dmtTableMaintenance;
    f.SetBorderStyle(bsSizeable);
    f.lblProg->SetCaption(QStringLiteral("Record Count : 0"));
    f.lblProgTable->SetVisible(false);
    f.pg->SetVisible(false);
    f.pgTable->SetVisible(false);
    f.grdTM->SetDataSource(f.dsQry);
    f.nb->SetPageIndex(1);
    f.SetTitle(QStringLiteral("Table Maintenance"));
    FillObjectWithTableNames(f.cbTMTables);
    f.SetStatus();
    f.ShowModal();
}

void KWDMasterProductList()
{
    TDataMaint f;
    ListMode(f, dmtKWDMasterProducts, QStringLiteral("KWD Master Product List"));
    f.btnImportMasterListFile->SetVisible(false);
    f.btnRebuild->SetLeft(f.btnImportMasterListFile->Left());
    f.pg->SetVisible(false);
    f.lblProgTable->SetVisible(false);
    f.pgTable->SetVisible(false);
    f.SetStatus();
    f.ShowModal();
}

void KWDCreateMasterActivesList()
{
    TDataMaint f;
    ListMode(f, dmtKWDCreateMasterActivesList, QStringLiteral("KWD Create Master Actives List"));
    f.pg->SetVisible(false);
    f.btnExportMasterDataFile->SetLeft(f.btnRebuild->Left() + f.btnRebuild->Width() + 6);
    f.btnEmptyMasterList->SetLeft(f.btnExportMasterDataFile->Left() + f.btnExportMasterDataFile->Width() + 6);
    f.btnExportMasterDataFile->SetVisible(true);
    f.SetStatus();
    f.ShowModal();
}

void KWDMasterUnResolvedActivesList()
{
    TDataMaint f;
    ListMode(f, dmtKWDMasterUnResolvedActivesList, QStringLiteral("KWD Master UnResolved Actives List"));
    // The two unit columns are picked from the units by name.
    f.grdKWDMasterLists->SetDefaultColumns(false);
    f.grdKWDMasterLists->Columns().Clear();
    for (TField* field : f.qry->Fields())
        f.grdKWDMasterLists->Columns().Add(field->FieldName());
    for (const auto& [box, fieldName] : {std::pair{f.cbNumeratorUnits, "NumeratorUnitID"}, std::pair{f.cbDenominatorUnits, "DenominatorUnitID"}}) {
        FillUnits(box);
        box->ApplyList();
        if (TColumn* column = f.grdKWDMasterLists->Columns().Find(QLatin1String(fieldName))) {
            column->SetCombo(box->Name());
            column->SetMapList(true);
        }
    }
    f.lblProgTable->SetVisible(false);
    f.pgTable->SetVisible(false);
    f.pg->SetVisible(false);
    f.btnRebuild->SetVisible(false);
    f.btnExportMasterDataFile->SetVisible(true);
    f.SetStatus();
    f.ShowRecordCount();
    f.ShowModal();
}

void KWDCreateUpdateFile()
{
    TDataMaint f;
    f.Mode = dmtKWDCreateUpdateFile;
    f.lblProgTable->SetCaption(QStringLiteral("Progress :"));
    f.lblProgTable->SetVisible(false);
    f.pgTable->SetVisible(false);
    f.nb->SetPageIndex(3);
    f.SetCaption(QStringLiteral("KWD Create Update File"));
    f.SetTitle(QStringLiteral("KWD Create Update File"));
    f.cbxCopyMDBToServer->SetChecked(ConfigText(clUser, "CopyMDBToSvr", QStringLiteral("1")) != QLatin1String("0"));
    f.SetStatus();
    f.ShowModal();
}

void ImportDatabase(TImportDatabaseType type)
{
    if (type != idtTendroDBase && type != idtTendroAccess && type != idtInfoPestFoxPro)
        return;
    TDataMaint f;
    f.Mode = dmtImportDatabase;
    f.ImportType = type;
    f.SetCaption(QStringLiteral("Data Import"));
    f.nb->SetPageIndex(0);
    f.edCompanyName->SetText(ConfigText(clUser, "CompanyName", QStringLiteral("<Enter your Company Name here>")).trimmed());
    f.btnOk->SetCaption(QStringLiteral("&Import"));
    f.cbxImportDBUptVersion->SetChecked(ConfigText(clUser, "UpdtVersion", QStringLiteral("1")) != QLatin1String("0"));
    f.FileExtension = QStringLiteral(".dbf");
    if (type == idtInfoPestFoxPro) {
        f.pnlCompany->SetVisible(false);
        f.SourceName = QStringLiteral("InfoPest");
        QString folder = ConfigText(clPrivate, "ImportInfoPestPath", QString());
        if (folder.isEmpty()) {
            const QString cd = GetFirstCDDriveLetter();
            folder = cd.isEmpty() ? QDir::homePath() + QStringLiteral("/InfoPest PC/") : cd + QStringLiteral("Database/");
        }
        f.SourceFolder = WithDelimiter(folder);
    } else {
        f.SourceName = QStringLiteral("Tendro");
        f.SourceFolder = WithDelimiter(ConfigText(clPrivate, "ImportTendroPath", QDir::homePath() + QStringLiteral("/Tendro3/Main/")));
        f.rbImportDBase->SetVisible(true);
        f.rbImportAccess->SetVisible(true);
        f.rbImportDBase->SetChecked(true);
        f.SourceButtonsClick();
    }
    f.SetTitle(QStringLiteral("%1 Data Import").arg(f.SourceName));
    f.lblSelectFolder->SetCaption(QStringLiteral("Select folder containing %1 (%2) data files :").arg(f.SourceName, f.FileExtension));
    f.CheckDirForFiles(false);
    f.ShowFolder();
    f.SetStatus();
    f.ShowModal();
}

bool CompactChemDB(TLabel* label)
{
    PushCursorWait();
    const QString old = label ? label->Caption() : QString();
    if (label && label->isVisible()) {
        label->SetCaption(QStringLiteral("Compacting Data :"));
        label->repaint();
    }
    bool ok = false;
    try {
        TDatabase* db = MaintDatabase();
        const QString file = db->FileName();
        const QFileInfo fi(file);
        const QString copy = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("_Bck.") + fi.suffix();
        QFile::remove(copy);
        db->Connection()->Execute(QStringLiteral("VACUUM INTO ") + QuotedSQLStr(copy));
        // The compacted copy takes the file's place only when every connection has let go of it.
        ChemDB::CloseDatabase(TavAliasName(TTavAlias::KWDChemDB));
        db->Close();
        const QString aside = file + QStringLiteral(".compacting");
        QFile::remove(aside);
        if (!QFile::rename(file, aside))
            throw EInOutError(QStringLiteral("Unable to replace %1").arg(file));
        if (!QFile::rename(copy, file)) {
            QFile::rename(aside, file);
            throw EInOutError(QStringLiteral("Unable to replace %1").arg(file));
        }
        QFile::remove(aside);
        ok = true;
    } catch (const EAbort&) {
        PopCursorWait();
        throw;
    } catch (const std::exception& e) {
        ForceDefaultCursor();
        ShowChemDBMessage(Application->Title(), QStringLiteral("Error"), QStringLiteral("Compacting Data\n\n") + QString::fromUtf8(e.what()), pmError,
                          pmCenter);
    }
    if (label)
        label->SetCaption(old);
    PopCursorWait();
    return ok;
}

void FillObjectWithTableNames(TComboBox* target)
{
    QStringList names = MaintDatabase()->Connection()->TableNames(false, false);
    names.sort(Qt::CaseInsensitive);
    target->Items().Clear();
    for (const QString& t : names)
        target->Items().Add(t);
}

bool GetFolderName(QString& folder)
{
    QString chosen = folder;
    const bool ok = SelectDirectory(QStringLiteral("Select Folder"), QString(), chosen);
    if (ok)
        folder = WithDelimiter(chosen);
    if (folder.size() < 3)
        folder.clear();
    return ok;
}

QString GetFirstCDDriveLetter()
{
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        const QByteArray type = s.fileSystemType().toLower();
        if (s.isValid() && s.isReady() && (type == "iso9660" || type == "udf"))
            return IncludeTrailingPathDelimiter(s.rootPath());
    }
    return QString();
}

void RunDataMaintenance(const QString& routine, TImportDatabaseType type)
{
    if (routine == QLatin1String("TableMaintenance"))
        TableMaintenance();
    else if (routine == QLatin1String("CompactChemDB")) {
        if (CompactChemDB())
            ShowChemDBMessage(Application->Title(), QStringLiteral("Please Note"), QStringLiteral("Process Complete"), pminfo, pmCenter);
    } else if (routine == QLatin1String("ImportDatabase"))
        ImportDatabase(type);
    else if (routine == QLatin1String("KWDCreateUpdateFile"))
        KWDCreateUpdateFile();
    else if (routine == QLatin1String("KWDMasterProductList"))
        KWDMasterProductList();
    else if (routine == QLatin1String("KWDCreateMasterActivesList"))
        KWDCreateMasterActivesList();
    else if (routine == QLatin1String("KWDMasterUnResolvedActivesList"))
        KWDMasterUnResolvedActivesList();
}

} // namespace ChemDB
