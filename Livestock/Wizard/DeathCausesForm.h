#pragma once

#include "Shared/Shell/PickRecs.h"

#include <QString>
#include <vector>

class TComponent;
class TDataSet;
class TLabel;
class TMemTable;

// The causes of a mob's deaths: the rows (FateID, NumberOfDeaths, MobID, PdkID, JobNo, ClientID) that a
// caller keeps in an in-memory table, the work rows of a line in LSDeathCausesWork, and the dialog
// that splits the deaths among the causes of the fates list ("Unknown" is cause 0).

// A new, open, empty table of cause rows owned by the owner.
TMemTable* NewDeathCausesTable(TComponent* owner);
// The sum of NumberOfDeaths over every row of the table (its position kept).
int SumDeathCauses(TDataSet* causes);
// The table emptied and filled with the line's rows of LSDeathCausesWork.
void LoadDeathCausesWork(TMemTable* causes, int lineNo);
// The line's rows of LSDeathCausesWork replaced by the table's rows, under the mob, paddock and job.
void SaveDeathCausesWork(TDataSet* causes, int lineNo, int mobID, int pdkID, int jobNo);

// The modal dialog on a caller's table of cause rows: a cause (from the fates list) and a number per
// row, one cause once. With a strict total (a line below 0) OK needs the rows to add up to the deaths.
class TDeathCausesForm : public T_PickRecsForm {
public:
    explicit TDeathCausesForm(TComponent* owner = nullptr);
    ~TDeathCausesForm() override;
    QString ClassName() const override { return QStringLiteral("TDeathCausesForm"); }

    TButton* btnAddCause = nullptr;
    TLabel* stOnlyView = nullptr;

    // Binds the dialog to the caller's rows (loaded from LS_DeathCauses when the table is closed; an
    // empty table gets one "Unknown" row of every death).
    void Prepare(int line, int mobID, int pdkID, TMemTable* causes, int deaths, int jobNo);
    // The causes offered: "Unknown" (0) first, then the fates.
    void FillCauseList();
    // Sets the title from the rows: "Causes of %d Deaths".
    void Retitle();

private:
    struct TCauseCopy {
        int RecNo = 0;
        int FateID = 0;
        int Number = 0;
    };
    void RefreshCopy();
    void CheckRow();
    void NewRow();
    void FateChanging();
    void NumberChanging();
    void OKClick();
    void AddCauseClick();
    void Detach();
    QString CauseName(int fateID) const;

    TMemTable* FCauses = nullptr;
    TDataSource* FSource = nullptr;
    int FDeaths = 0;
    int FMobID = 0, FPdkID = 0, FJobNo = 0;
    bool FFreeTotal = true;
    bool FRowValid = true;
    std::vector<TCauseCopy> FCopy;
    QStringList FCauseNames;
    QList<int> FCauseIDs;
};

// Opens the dialog on the rows; true on OK. The total is the rows' sum once the dialog has closed,
// whatever the answer. A line of 0 or more leaves the total free; below 0 it must equal the deaths.
bool EditDeathCauses(int line, int mobID, int pdkID, int& total, TMemTable* causes, int deaths, int jobNo);
