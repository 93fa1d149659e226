#pragma once

#include "Animals/sa_DetailsReport.h"
#include "src/Platform/Rtl/Variant.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class TfmIARMain;
class TMenuItem;
class TPopupMenu;

// The "&Tools" and "&Reports" menus of the Individual Animal Records screen, its "Add Transaction..."
// button, the deletion of one animal, the reset of the flags and the generation of every animal's
// breed indexes. One per screen, a child of it.
class TIARMainMenus : public QObject {
public:
    explicit TIARMainMenus(TfmIARMain* form);

    TPopupMenu* ToolsMenu = nullptr;
    TPopupMenu* ReportsMenu = nullptr;
    // Tools, in menu order (component names of the screen).
    TMenuItem* AssignEarTags1 = nullptr;
    TMenuItem* AssignIdentity1 = nullptr;
    TMenuItem* DetachAnimals1 = nullptr;
    TMenuItem* GroupEditDetails1 = nullptr;
    TMenuItem* GroupAddTraits1 = nullptr;
    TMenuItem* DeleteAnimal1 = nullptr;
    TMenuItem* GroupDeleteAnimals1 = nullptr;
    TMenuItem* TraitSetup1 = nullptr;
    TMenuItem* HighlightQuarantined1 = nullptr;
    TMenuItem* GenerateBreedIndexes1 = nullptr;
    TMenuItem* ResetAllFlags1 = nullptr;
    TMenuItem* RecalculateWhereabouts1 = nullptr;
    TMenuItem* ViewOrphanedRecords1 = nullptr;
    TMenuItem* ShowHideColumns1 = nullptr;
    // Reports.
    TMenuItem* AnimalList1 = nullptr;
    TMenuItem* PregnancyReports1 = nullptr;
    TMenuItem* PredictedParturition1 = nullptr;
    TMenuItem* ActivitiesList1 = nullptr;
    TMenuItem* TraitsBrowse1 = nullptr;
    TMenuItem* DLWGReport1 = nullptr;
    TMenuItem* PerformanceGroups1 = nullptr;
    TMenuItem* DetailsForSelected1 = nullptr;
    TMenuItem* MissingInformation1 = nullptr;
    TMenuItem* AllInformation1 = nullptr;
    TMenuItem* SelectInformation1 = nullptr;

    // The options of the details report, kept for the life of the screen.
    TSARepPara RepPara;
    // The breed index report of the last generation (emptied by each run).
    QStringList BreedIndexReport;

    // The enabling rules of the Tools menu as it opens.
    void ToolsPopup();
    void DeleteAnimalClick();
    void ResetAllFlagsClick();
    void GenerateBreedIndexesClick();
    // The details report: the active tab's section (one), every section (all), or the chosen ones.
    void DetailsReportClick(int which);
    // "Highlight Quarantined Animals": checks or clears the entry and draws the list again.
    void SetQuarantineHighlight(bool on);
    // The list's row (from 0) is of an animal with a safe date (any, past ones too).
    bool IsQuarantinedRow(int row) const;

private:
    TfmIARMain* Form;
    void BuildTools();
    void BuildReports();
    TMenuItem* Entry(TPopupMenu* menu, const char* name, const char* caption, const std::function<void()>& handler);
    bool ListHasRows() const;
    void Rebuild();
    // Resets the section switches, taking the display switches and filters as they stand.
    void ResetReportSections();
};

// Creates the screen's menus and connects its "&Tools", "&Reports" and "Add Transaction..." buttons.
TIARMainMenus* InstallIARMainMenus(TfmIARMain* form);
// The menus of the screen, nullptr when none.
TIARMainMenus* IARMainMenus(TfmIARMain* form);

// The breed indexes of every animal, with the report lines of the animals that could not be done (its
// visual IDs of such animals after the line "CSV Animal List"). A cancel request (the progress window's
// Cancel) asks whether to stop: No clears it. False when stopped (the lines so far are kept).
bool GenerateAllBreedIndexes(QStringList& report, bool& cancelRequest, const QString& caption);
// The sections of the details report to print, in a check list with their checks; true when confirmed
// ("Print"), the checks then as chosen.
bool ShowReportSectionChoice(const QString& caption, const QStringList& sections, QList<bool>& checks);

// A safe date of a treatment is stored (any date after the day count 0).
bool HasSafeDate(const Variant& value);

// Starts the livestock activity wizard for the animals chosen in the screen's list (all of the list
// when none is chosen), on the first activity of the record kind when preselected; the chosen rows are
// selected again afterwards. The animals reach the wizard through the user's ear-tag filter.
void AddAnimalTransaction(int recordKind, bool preselect);
// Edits the saved livestock job of the activity through the wizard; a pregnancy test whose job has no
// record row can only have the current animal taken out of it.
void EditAnimalJob(int activityID, int jobNo);
