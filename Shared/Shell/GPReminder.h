#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QStringList>
#include <vector>

class TLabel;
class TkxCellGrid;
class TReminderGrid;

// One row of the reminders list: its text and its marker (a heading, a system reminder, or 0).
struct TReminderRow {
    QString Text;
    int Marker = 0;
    bool operator==(const TReminderRow&) const = default;
};

// The reminders that fall due from today to a week ahead and have not been viewed, under a heading
// for each due date. The window only shows them; it changes no data.
class TGPReminderForm : public T_KeyDlgForm {
public:
    explicit TGPReminderForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TGPReminderForm"); }

    TLabel* lbltoday = nullptr;
    TLabel* laHint = nullptr;
    TkxCellGrid* gd = nullptr;

    // Fills the grid from the dataset's reminders; false when none is due.
    bool LoadDueReminders();
    // Fills the grid with these rows; false when there are none.
    bool ShowRows(const std::vector<TReminderRow>& rows);
};

// Row markers of the grid.
constexpr int ReminderHeadingRow = 1;
constexpr int ReminderSystemRow = -999;

// The reminders that fall due from today to a week ahead and have not been viewed, under a heading for
// each due date, in the order of the list; empty when none is due.
std::vector<TReminderRow> DueReminderRows();

// " Monday, 3rd. March 2014": the heading of a due date (and, without the blank, today's date).
QString ReminderDateText(TDateTime date);

// Builds the list and shows the window when something is due.
void ShowDueReminders();
