#pragma once

#include <QString>
#include <functional>
#include <vector>

// Report favourites: a report named by the menu command that opens its dialog and the report to
// choose in that dialog's list, kept per user in table Config of the clients-and-budgets database
// ("RepFav" + command number for the main window's menus, "RepFavB" + number for the budget-reports
// menu of the Paddock/Season View). The command numbers are the main window's, which never change.

// The favourite sets, as bits: the main window's menus and the budget-reports menu.
constexpr int fsMainMenu = 1;
constexpr int fsBudget = 2;

// "RepFav" for the main-menu set (0), "RepFavB" for the budget set (1).
QString FavouriteDomainPrefix(int set);
// A menu caption as favourites store it: "&&" as the word "and", "..." and accelerator marks removed,
// trimmed.
QString CleanMenuCaption(const QString& caption);

// One favourite row.
struct TFavouriteRow {
    QString Domain;
    QString UserName;      // empty: a row every user sees
    QString Group;         // Value1
    QString MenuCaption;   // Value2
    QString ReportName;    // Value3
    int CommandID = -1;    // Value4
    int Position = -1;     // Value5
    int Set() const;       // 0 main menu, 1 budget
};

// The user's favourites and those every user sees, in the window's order.
std::vector<TFavouriteRow> LoadReportFavourites();
// Files a favourite for the user (cleaned texts); one with the same command and report name is
// replaced.
void AddReportFavourite(int set, int commandID, const QString& group, const QString& menuCaption,
                        const QString& reportName, int position);
// Rename, delete and delete all touch only the rows the user is shown that are the user's to change:
// the user's own, and for an administrator also the rows every user sees. Each returns the rows changed.
int RenameReportFavourite(const TFavouriteRow& row, const QString& newName);
int DeleteReportFavourite(const TFavouriteRow& row);
int DeleteAllReportFavourites();
// The user's terminology in the group, menu caption and report name of every favourite row.
void UpdateReportFavouritesSettings();

// The previewer's "Add to Favourites...": files the report shown under the menu command last used
// (LastCommandID: the menu item FindMenuCommandItem gives for it, else the main window's entry of that
// number, else the item whose Tag is that number in LastCommandMenu). Nothing happens while no
// command is recorded. With Shift held the user names the favourite first (starting from the report
// name). Returns whether a favourite was filed.
bool AddToReportFavourites(bool shift, const QString& reportName, int position);

class TForm;
class TMenuItem;
class TButton;
class TPopupMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The menu item of a command number, and running a command by its number; without these hooks the
// main window's own (TScafoldForm) are used.
extern std::function<TMenuItem*(int commandID)> FindMenuCommandItem;
// Runs a menu command by its number; false when there is no such command.
extern std::function<bool(int commandID)> RunMainWindowCommand;
// The budget-reports menu of the Paddock/Season View shows a budget (set by that view); budget
// favourites are available only then, and only when the view's BudgetReports item of the command
// (FindBudgetMenuItem) is enabled, visible and has a click handler.
extern std::function<bool()> BudgetFavouritesAvailable;
extern std::function<TMenuItem*(int commandID)> FindBudgetMenuItem;

// The favourites window ("Report Favourites List..."): the user's favourites grouped by menu, to open,
// rename and delete.
class TFavoriteReps;
void ShowReportFavourites(int sets);
// While a favourite is being opened, the main window hands each newly shown form here: a report
// dialog has the favourite's report chosen in its report list.
void FavouriteFormShown(TForm* form);
// Chooses the favourite's report in the form's report list ("cbReportList", or "cb", "ComboBox1",
// or the line of "ViewList") and runs that control's change handler.
void SelectFavouriteReport(TForm* form, int position);
