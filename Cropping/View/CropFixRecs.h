#pragma once

// "Associate Costs with this Crop...": after a seeding or planting gave paddocks a new crop, the
// season's earlier activities still booked to the whole paddock ("#" or "@") are offered for moving to
// the new crop; a record covering more than the new crop's area keeps the surplus, with its share of
// cost, quantity and inventory amount, on the paddock.

#include "Shared/CropAreas/PadGlobalsCopy.h"
#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TAreaList;
class TButton;
class TkxPanel;
class TkxQuery;
class TkxStringGrid;
class TLabel;
class TProgressBar;

// One record offered for the new crop: the reassignment entry with what the grid shows of it and the
// split as first worked out, which "De-Allocate Remaining" puts back.
struct TCropFixEntry {
    TCropCodeReAssignmentObj* Item = nullptr; // owned by the form's list
    QString Caption;
    QString ItemText;
    bool InitialSplit = false;
    double InitialNewArea = 0;
    double InitialSplitArea = 0;
};

// How much of a record's area (and of each amount) goes to the new crop: the new crop's area on the
// paddock when the record covers more than that by more than 0.000001, the surplus rounded to 3
// decimals; else the whole.
struct TCropFixSplit {
    bool Split = false;
    double NewArea = 0;
    double SplitArea = 0;
    double Share = 1;
};
TCropFixSplit CropFixSplit(double RecordArea, double CropArea);
// An amount's part for the new crop and the part that stays (0 below 0.000001).
void CropFixAmounts(const TCropFixSplit& Split, double Amount, double& NewAmount, double& SplitAmount);

class TCropFixRecsForm : public T_KeyForm {
public:
    TCropFixRecsForm(TComponent* owner, TAreaList* Areas, const QString& Season, TDateTime Date);
    ~TCropFixRecsForm() override;
    QString ClassName() const override { return QStringLiteral("TCropFixRecsForm"); }

    TkxPanel* pnlTitle = nullptr;
    TLabel* lblInfo = nullptr;
    TkxStringGrid* grdRecordList = nullptr;
    TLabel* lblHaveRemainingAreas = nullptr;
    TLabel* lblProgress = nullptr;
    TProgressBar* pgProgress = nullptr;
    TButton* btnSelectAll = nullptr;
    TButton* btnAllocateRemainder = nullptr;
    TButton* btnDeAllocateRemainder = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    TButton* Help = nullptr;

    // Collects the records to offer; true when there is one. An error is shown and gives false.
    bool FillObjectsList();
    void FillRecordGrid();
    int EntryCount() const { return int(FEntries.size()); }
    const TCropFixEntry& Entry(int Index) const { return FEntries.at(size_t(Index)); }
    // The entry of a grid row (nullptr for the title row).
    TCropFixEntry* RowEntry(int Row);
    void ToggleRow(int Row);
    void btnSelectAllClick();
    void btnAllocateRemainderClick(bool Allocate);
    void OKClick();
    // Shows the remaining-areas note when an entry that had a surplus still keeps it.
    void UpdateRemainingNote();

private:
    void DrawCell(int Col, int Row, const QRect& Rect);
    void AddEntry(TDataSet* Records, int RecsID);

    TAreaList* FAreas;
    QString FSeason;
    TDateTime FDate;
    TCropCodeReAssignmentObjList FList;
    std::vector<TCropFixEntry> FEntries;
    std::vector<std::unique_ptr<TkxQuery>> FQueries;
};

// Offers the season's earlier whole-paddock activities of the areas for their new crops (the areas of
// a sowing just posted, its season and date); true unless the offer was shown and cancelled. Nothing
// is shown when there is nothing to offer.
bool AssociateCropCosts(TAreaList* areas, const QString& season, TDateTime date);
