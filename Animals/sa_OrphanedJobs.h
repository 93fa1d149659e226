#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>

class TButton;
class TCheckBox;
class TDataSet;
class TDataSource;
class TkxQuery;
class TPageControl;
class TTabSheet;
class TwwDBGrid;

// "Orphaned IAR Job Records": the animal job records whose livestock job is gone, by job, with the
// mob/paddock records of the chosen job and their animals; a whole job's animal rows are moved into the
// "_Orphaned" tables and back, each move in one transaction.

// The condition of a mob/paddock record of an orphaned job: its job alone, or (full) also its two mobs
// and paddocks ("IS NULL" for a side without one).
QString BuildMobPdkCondition(TDataSet* record, bool full);

class TfmIAROrphanedJobs : public T_KeyForm {
public:
    explicit TfmIAROrphanedJobs(TComponent* owner);
    ~TfmIAROrphanedJobs() override;
    QString ClassName() const override { return QStringLiteral("TfmIAROrphanedJobs"); }

    // Opens both job lists; false when both are empty.
    bool OpenJobLists();
    // Moves the chosen job of the showing tab out of the animal tables (remove) or back (restore).
    void MoveOrphanedJob(bool remove);
    void FinishedClick();

    TPageControl* pcJobs = nullptr;
    TTabSheet* tsCurrent = nullptr;
    TTabSheet* tsRemoved = nullptr;
    // Per tab: the jobs, the mob/paddock records of the chosen job, its animals.
    struct TOrphanTab {
        TkxQuery* Jobs = nullptr;
        TkxQuery* Records = nullptr;
        TkxQuery* Animals = nullptr;
        TDataSource* JobsSource = nullptr;
        TDataSource* RecordsSource = nullptr;
        TDataSource* AnimalsSource = nullptr;
        TwwDBGrid* JobsGrid = nullptr;
        TwwDBGrid* RecordsGrid = nullptr;
        TwwDBGrid* AnimalsGrid = nullptr;
        TCheckBox* Filter = nullptr;
        QString View;
        QString MovesTable;
    };
    TOrphanTab Current;
    TOrphanTab Removed;
    TButton* btnRemove = nullptr;
    TButton* btnRestore = nullptr;
    TButton* btnFinished = nullptr;
    bool Changed = false;

private:
    void BuildTab(TOrphanTab& tab, TTabSheet* sheet, const QString& view, const QString& movesTable, const QString& dateTitle);
    void OpenRecords(TOrphanTab& tab);
    void OpenAnimals(TOrphanTab& tab);
    void FilterClick(TCheckBox* box);
    void UpdateButtons();
    bool Linking = false;
};

// "View Orphaned IAR Records...": the form, or "No orphaned IAR records were found.".
void ShowOrphanedJobRecords();
