#pragma once

#include "Exchange/Cotton/CottonGinningCSV.h"
#include "src/Platform/Vcl/Forms.h"

#include <QList>

class TButton;
class TComboBox;
class TDataSource;
class TDBGrid;
class TLabel;
class TMemTable;
class TOpenDialog;
class TPanel;
class TStaticText;

// "Import Data..." of the gin's bale results CSV file: the file, its gin, the destination, the season
// and which column goes into which bale field.
class TfmImportCottonGinningCSV : public TForm {
public:
    explicit TfmImportCottonGinningCSV(TComponent* owner = nullptr);
    ~TfmImportCottonGinningCSV() override;
    QString ClassName() const override { return QStringLiteral("TfmImportCottonGinningCSV"); }

    TPanel* pnlTitle = nullptr;
    TLabel* lblStep1 = nullptr;
    TStaticText* stFileName = nullptr;
    TButton* btnBrowse = nullptr;
    TLabel* lblGin = nullptr;
    TStaticText* stGin = nullptr;
    TLabel* lblStep2 = nullptr;
    TComboBox* cbHarvDests = nullptr;
    TButton* btnHarvDests = nullptr;
    TLabel* lblStep3 = nullptr;
    TComboBox* cbSeasons = nullptr;
    TLabel* lblStep4 = nullptr;
    TDBGrid* grdColumns = nullptr;
    TMemTable* tblColumns = nullptr;
    TDataSource* dsColumns = nullptr;
    TButton* btnImport = nullptr;
    TButton* btnCancel = nullptr;
    TOpenDialog* od = nullptr;

    Cotton::TCottonCSVImport Import;

    void FillSeasons();
    void FillHarvDests();
    void btnBrowseClick();
    void btnHarvDestsClick();
    void btnImportClick();
    // The file's lines into the grid; the saved map applied.
    void LoadCSVFile(const QString& fileName);

private:
    QList<int> FDestIDs;
};

// Shows the dialog; true when an import ran.
bool ShowImportCottonGinningCSV();
