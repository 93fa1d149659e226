#pragma once

#include "AnimalExchange/ApplyAnimalFile.h"
#include "AnimalExchange/ImportMatching.h"
#include "AnimalExchange/ImportRecords.h"
#include "Shared/Common/ImportEventLog.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Vcl/Forms.h"

#include <QPoint>
#include <QString>
#include <memory>

class TAction;
class TActionList;
class TButton;
class TCheckBox;
class TGroupBox;
class TLabel;
class TListBox;
class TMemo;
class TPanel;
class TProgressBar;
class TRadioButton;

// What the wizard hands to the matching form.
struct TImportMatchRequest {
    TImportRecords* Records = nullptr;   // owned by the caller
    QString FileName;
    QString Description;
    int ImportType = itCSVFile;
    TImportKeyColumns Keys;
    std::vector<int> PregTestColumns;    // by field number 1 to 8 (index 0 unused), -1 unmapped
    TDateTime ImportDate = 0;
    TImportColumns* Columns = nullptr;   // owned by the caller
    bool ImportDupTraitWeight = false;
    int ReproSeason = -1;
    // The lines of the file left out of the import because they stop before the last mapped column
    // (line number and the number of columns they hold): logged as the import starts.
    std::vector<std::pair<int, int>> LeftOutLines;
};

// "Import Data to Master List Data": the incoming keys lined up against the animals on file, matched by
// itself where it can and by hand (dragging, keys, double clicks), remembered matches reused; Import runs
// the apply step of the import type and shows its event log.
class TfmImportBreedPlanMatch : public TForm {
public:
    explicit TfmImportBreedPlanMatch(TComponent* owner);
    ~TfmImportBreedPlanMatch() override;
    QString ClassName() const override { return QStringLiteral("TfmImportBreedPlanMatch"); }

    TPanel* pnlInfo = nullptr;
    TLabel* lblInfo = nullptr;
    TLabel* lblUnmatched = nullptr;
    TListBox* lb = nullptr;
    TLabel* lblExisting = nullptr;
    TkxCellGrid* grd = nullptr;
    TButton* btnUp = nullptr;
    TButton* btnDown = nullptr;
    TPanel* pnlImportOnEID = nullptr;
    TLabel* lblEIDKeyImport = nullptr;
    TLabel* lblEIDMatchCount = nullptr;
    TGroupBox* gbxImportOptions = nullptr;
    TRadioButton* rbCreateNew = nullptr;
    TRadioButton* rbMatchedOnly = nullptr;
    TGroupBox* gbxExistingData = nullptr;
    TCheckBox* chkUpdateVIDs = nullptr;
    TCheckBox* chkUpdateData = nullptr;
    TGroupBox* gbxBreedComposition = nullptr;
    TRadioButton* rbCalcBreedPercentages = nullptr;
    TRadioButton* rbUsePrimaryBreed = nullptr;
    TRadioButton* rbUserConfiguredBP = nullptr;
    TRadioButton* rbBreedCompNone = nullptr;
    TGroupBox* gbxAttribs = nullptr;
    TCheckBox* chkCreateMobAttribs = nullptr;
    TMemo* memNote = nullptr;
    TCheckBox* chkViewLog = nullptr;
    TLabel* lbProgress = nullptr;
    TProgressBar* pbProgress = nullptr;
    TActionList* ActionList1 = nullptr;
    TAction* actImport = nullptr;
    TButton* btok = nullptr;
    TButton* btCancel = nullptr;

    // Sets the form up for the request (its lists stay the caller's).
    void Prepare(const TImportMatchRequest& request);

    // The matching as the form shows it.
    const TImportMatching& Matching() const { return FMatching; }
    int ImportType() const { return FRequest.ImportType; }
    int ManualMatchCount = 0;
    int KeyMatchCount = 0;
    TImportEventLog& EventLog() { return FEventLog; }
    // How the last import ended.
    const TAnimalFileResult& Result() const { return FResult; }

    void StartProgress(int maximum, const QString& text);

    // The moves a person makes, as the list and grid take them.
    void DropListItemOnRow(int item, int row);
    void DropRowOnRow(int from, int to);
    void DropRowOnList(int row);
    void grdKeyDown(Word& key, TShiftState shift);
    void lbKeyDown(Word& key, TShiftState shift);
    void grdDblClick();
    void lbDblClick();
    void btnUpClick();
    void btnDownClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void actImportUpdate();
    void actImportExecute();
    void ShowList();
    void ShowGrid();
    void ShowRow(int row);
    void AfterMove();
    bool MovesAllowed() const;
    // The grid row (0-based in the model) under a point of the screen; -1 outside the rows.
    int RowAtGlobal(const QPoint& global) const;
    bool OverList(const QPoint& global) const;
    TAnimalFileImport ImportOfForm() const;
    void ShowLog();

    TImportMatchRequest FRequest;
    TImportMatching FMatching;
    TImportEventLog FEventLog;
    TAnimalFileResult FResult;
    // The drag under way: from the list (an item) or from the grid (a row), -1 when none.
    int DragIndex = -1;
    int DragRow = -1;
    int DragCol = -1;
    bool FDragging = false;
    QPoint FPressAt;
    bool FDestroying = false;
};

// The matching form on the records; true when an import ran (the form closed with OK).
bool ShowImportMatch(const TImportMatchRequest& request);
// The wizard's hand-over: its kind becomes the import type (0 CSV 7, 1 fixed width 10, 3 pregnancy tests
// 13, 5 Tru-Test 14); any other kind gives false at once.
bool ShowImportMatchForCSV(TImportMatchRequest request, int wizardKind);
