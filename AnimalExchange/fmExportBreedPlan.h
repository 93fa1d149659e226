#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TAnimalObj;
class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TProgressBar;
class TSaveDialog;

// The movement kinds of the identification scheme's file, in the order the form offers them.
enum TMovementKind { mkSalesNonEU, mkSalesEU, mkDied, mkReplacedTags, mkBreedingBulls };

// One animal as a movement line takes it.
struct TMovementAnimal {
    int AnimalID = 0;
    QString NLISID;
    QString VisualID;
    QString SexText;
    int Status = 0;
    TDateTime StatusDate = 0;
};
// One sale movement of a mob with the buyer's code.
struct TSaleMovement {
    int AnimalID = 0;
    TDateTime TheDate = 0;
    QString BuyerCode;
    QString Declaration;
};
// The lines of a movement kind for the animals (in their order) and what was left out.
struct TMovementLines {
    QStringList Lines;
    // The visual IDs of animals whose fields would make the line's fields slide (a comma, quote or line
    // break in a field of a format that has no quoting).
    QStringList LeftOut;
};
// Sold animals (statuses 6 and 7), dead ones (3), or both, each with its line: the animal's scheme ID,
// the property code, the destination, the declaration, and the status date as "DD/MM/YYYY".
TMovementLines MovementLines(int kind, const std::vector<TMovementAnimal>& animals, const std::vector<TSaleMovement>& sales, const QString& propertyCode);
// The current client's sale movements, newest first.
std::vector<TSaleMovement> ReadSaleMovements();

// "Export NLIS Files": movement lines of picked animals for the national identification scheme: which
// tagged animal left the property, for which buyer or as deceased, under which declaration, on which
// date. The user hands the file to the scheme.
class TfmExportBreedPlan : public TForm {
public:
    explicit TfmExportBreedPlan(TComponent* owner);
    ~TfmExportBreedPlan() override;
    QString ClassName() const override { return QStringLiteral("TfmExportBreedPlan"); }

    TPanel* pnlTitle = nullptr;
    TLabel* lbStep1 = nullptr;
    TComboBox* cbxDataType = nullptr;
    TLabel* lbStep2 = nullptr;
    TButton* btnFilter = nullptr;
    TLabel* lbStep3 = nullptr;
    TListBox* lbxAnimals = nullptr;
    TButton* btnTools = nullptr;
    TPopupMenu* pmTools = nullptr;
    TMenuItem* SelectAll1 = nullptr;
    TMenuItem* UnSelectAll1 = nullptr;
    TMenuItem* InvertSelection1 = nullptr;
    TMenuItem* ShowNickname = nullptr;
    TMenuItem* ShowOtherID = nullptr;
    TMenuItem* ShowTattoo = nullptr;
    TMenuItem* ShowEID = nullptr;
    TMenuItem* ShowSex = nullptr;
    TLabel* lbStep4 = nullptr;
    TEdit* txtFileLocation = nullptr;
    TButton* btnFileLocation = nullptr;
    TLabel* lbStep5 = nullptr;
    TButton* btnExport = nullptr;
    TButton* btnCancel = nullptr;
    TLabel* lbProgress = nullptr;
    TProgressBar* pbProgress = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    QString PropertyCode;

    void actFilterExecute();
    void actExportExecute();
    void actExportUpdate();
    void btnFileLocationClick();
    void DisplayIDsClick(TMenuItem* item);

private:
    void ShowAnimalTexts();
    std::vector<std::unique_ptr<TAnimalObj>> FAnimals;
};

// Opens the export in its identification-scheme mode.
void ShowNLISExport();
