#include "Shared/Shell/GPReminder.h"

#include "Shared/Shell/Global.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/Dates.h"

#include <QPainter>
#include <algorithm>

// The one-column list: a heading row cannot be selected.
class TReminderGrid : public TkxCellGrid {
public:
    TReminderGrid(QWidget* parent, const QString& name) : TkxCellGrid(parent, name) {}
    bool SelectCell(int col, int row) override
    {
        return ObjToInt(Objects(col, row)) != ReminderHeadingRow;
    }
    // Headings in the scheme's read-only grid colours, system reminders in red, a selected reminder in
    // the scheme's string-grid colours.
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TkxCellStates state) override
    {
        const std::intptr_t marker = ObjToInt(Objects(col, row));
        const TkxGlobal* scheme = kxGlobal();
        QColor background = palette().color(QPalette::Base);
        QColor text = palette().color(QPalette::Text);
        if (marker == ReminderHeadingRow) {
            background = ColorToQColor(scheme->DBGrid.ReadOnly.Color);
            text = ColorToQColor(scheme->DBGrid.ReadOnly.Font.Color);
        } else {
            if (state & csSelected) {
                background = ColorToQColor(scheme->StringGrid.Normal.Color);
                text = ColorToQColor(scheme->StringGrid.Normal.Font.Color);
            }
            if (marker == ReminderSystemRow)
                text = Qt::red;
        }
        painter.fillRect(rect, background);
        painter.setPen(text);
        painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Cells(col, row));
    }
};

QString ReminderDateText(TDateTime date)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    return FormatDateTime(QStringLiteral("dddd, d"), date) + GetDayExtention(d) + QLatin1Char(' ') +
           FormatDateTime(QStringLiteral("mmmm yyyy"), date);
}

TGPReminderForm::TGPReminderForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("GPReminderForm"))
{
    SetCaption(QStringLiteral("Reminders... "));
    SetClientWidth(520);
    SetClientHeight(360);
    btCancel->hide();
    btHelp->hide();
    auto* heading = new TPanel(this, QStringLiteral("paHeading"));
    heading->SetAlign(alTop);
    heading->SetHeight(32);
    heading->SetTag(1);
    heading->SetText(QStringLiteral("We would like to remind you of the following..."));
    auto* reminders = new TPanel(this, QStringLiteral("paReminders"));
    reminders->SetAlign(alClient);
    lbltoday = new TLabel(reminders, QStringLiteral("lbltoday"));
    lbltoday->SetAlign(alTop);
    lbltoday->SetAlignment(taRightJustify);
    laHint = new TLabel(reminders, QStringLiteral("laHint"),
                        QStringLiteral("Hint: Move your mouse over a reminder to view it's contents"));
    laHint->SetAlign(alTop);
    gd = new TReminderGrid(reminders, QStringLiteral("gd"));
    gd->SetAlign(alClient);
    gd->SetColCount(1);
    gd->SetDefaultRowHeight(16);
    OnShow = [this](TObject*) { btOK->setFocus(); };
    DoCreate();
}

bool TGPReminderForm::LoadDueReminders()
{
    return ShowRows(DueReminderRows());
}

bool TGPReminderForm::ShowRows(const std::vector<TReminderRow>& rows)
{
    lbltoday->SetText(QStringLiteral("Today's Date : ") + ReminderDateText(Date()));
    gd->SetFixedCols(0);
    gd->SetFixedRows(0);
    gd->SetRowCount(std::max<int>(1, int(rows.size())));
    gd->SetCells(0, 0, QString());
    gd->SetObjects(0, 0, nullptr);
    for (int row = 0; row < int(rows.size()); ++row) {
        gd->SetCells(0, row, rows[row].Text);
        if (rows[row].Marker != 0)
            gd->SetObjects(0, row, IntToObj(rows[row].Marker));
    }
    laHint->hide();
    if (gd->Cells(0, 0).isEmpty())
        return false;
    gd->MoveCurrent(0, 1);
    return true;
}

std::vector<TReminderRow> DueReminderRows()
{
    std::vector<TReminderRow> rows;
    const TDateTime today = Date();
    const TSQLParams params{{"Today", double(today), ftDate}, {"WeekAhead", double(today) + 7, ftDate}};
    std::unique_ptr<TkxQuery> q = OpenQuery(
        QStringLiteral("SELECT * FROM ReminderSystems WHERE (DoBy >= :Today) AND (DoBy <= :WeekAhead) "
                       "AND (ReminderViewed IS NULL OR ReminderViewed = False) ORDER BY DoBy, IsSystem, Item"),
        params);
    double previous = 0;
    while (!q->Eof()) {
        const double due = q->FieldByName(QStringLiteral("DoBy"))->AsFloat();
        if (due != previous) {
            rows.push_back({QLatin1Char(' ') + ReminderDateText(due), ReminderHeadingRow});
            previous = due;
        }
        // The grid shows its texts as they are, so an ampersand needs no doubling.
        QString text = q->FieldByName(QStringLiteral("Item"))->AsString();
        const QString details = CleanSpaces(q->FieldByName(QStringLiteral("Details"))->AsString());
        if (!details.isEmpty())
            text += QStringLiteral(" Details : ") + details;
        int marker = 0;
        if (q->FieldByName(QStringLiteral("IsSystem"))->AsInteger() == -1) {
            text = QLatin1Char('*') + text;
            marker = ReminderSystemRow;
        }
        rows.push_back({QStringLiteral("  ") + text, marker});
        q->Next();
    }
    return rows;
}

// The window is made only when something is due.
void ShowDueReminders()
{
    const std::vector<TReminderRow> rows = DueReminderRows();
    if (rows.empty())
        return;
    TGPReminderForm form(nullptr);
    if (form.ShowRows(rows))
        form.ShowModal();
}
