#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QStringList>

class TLabel;
class TkxCellGrid;
class TReminderGrid;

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
};

// Row markers of the grid.
constexpr int ReminderHeadingRow = 1;
constexpr int ReminderSystemRow = -999;

// " Monday, 3rd. March 2014": the heading of a due date (and, without the blank, today's date).
QString ReminderDateText(TDateTime date);

// Builds the list and shows the window when something is due.
void ShowDueReminders();
