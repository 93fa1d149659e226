// "Recalculate Animal Whereabouts": each animal's mob and paddock derived again from its latest move.

#include "Animals/sa_Whereabouts.h"

#include "Animals/sa_Global.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QScopeGuard>

namespace {

// ",###": thousands separated, nothing at all for 0.
QString WhereaboutsCount(int value)
{
    // The pattern groups by thousands, so 12345 becomes "12,345".
    return FormatFloat(QStringLiteral(",###"), value);
}

} // namespace

// The timer is created disabled and wired to TimerFire. It starts in showEvent, and there in the
// automatic mode alone, so building the dialog never begins a run. In the other mode Recalculate
// is reached through the OK button.
TfmRecalculateIARWhereabouts::TfmRecalculateIARWhereabouts(TComponent* owner, bool automatic)
    : T_KeyForm(owner, QStringLiteral("fmRecalculateIARWhereabouts")), Automatic(automatic)
{
    SetCaption(QStringLiteral("Recalculate Animal Whereabouts"));
    SetDialogLook(*this, 440, 150);
    lblHeading = new TLabel(this, QStringLiteral("lblHeading"), QStringLiteral("Animal Whereabouts"));
    TFont font = lblHeading->Font();
    font.Style |= fsBold;
    lblHeading->SetFont(font);
    lblHeading->SetBounds(12, 10, 416, 20);
    lblStatus = new TLabel(this, QStringLiteral("lblStatus"), QStringLiteral("Press OK to begin..."));
    lblStatus->SetBounds(12, 40, 416, 18);
    ProgressBar1 = new TProgressBar(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->SetBounds(12, 66, 416, 18);
    ProgressBar1->SetStep(1);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnOK->SetBounds(264, 112, 78, 25);
    btnOK->SetDefault(true);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnCancel->SetBounds(350, 112, 78, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    tmrStart = new TTimer(this, QStringLiteral("tmrStart"));
    tmrStart->SetEnabled(false);
    tmrStart->SetInterval(1000);
    tmrStart->OnTimer = [this](TObject*) { TimerFire(); };
    btnOK->OnClick = [this](TObject*) { Recalculate(); };
    DoCreate();
}

void TfmRecalculateIARWhereabouts::showEvent(QShowEvent* event)
{
    T_KeyForm::showEvent(event);
    // A window can get more than one show event, so a finished run or a timer already ticking must
    // not be started again.
    if (!Automatic || Done || tmrStart->Enabled())
        return;
    lblStatus->SetCaption(QStringLiteral("Preparing..."));
    // With both buttons off, nobody can start a second run or close the dialog during the second
    // before the timer fires.
    btnOK->SetEnabled(false);
    btnCancel->SetEnabled(false);
    tmrStart->SetEnabled(true);
}

void TfmRecalculateIARWhereabouts::TimerFire()
{
    // Stopping the timer comes first: ProcessMessages and the long run both handle events, and a
    // further tick would enter Recalculate again.
    tmrStart->SetEnabled(false);
    Application->ProcessMessages();
    Recalculate();
}

void TfmRecalculateIARWhereabouts::Recalculate()
{
    PushBusyCursor();
    // The guard restores the cursor on every way out, including the early return and the rethrown
    // EAbort.
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    ProgressBar1->SetPosition(0);
    QString sql = QStringLiteral("SELECT AnimalID, VisualID FROM SA_AllAnimals");
    if (Automatic)
        sql += QStringLiteral(" WHERE (RecalcWhereabouts <> 0)");
    struct TWhereaboutsRow {
        int AnimalID;
        QString VisualID;
    };
    // The animals are copied to memory and the query is freed before the first update, so the loop
    // does not depend on an open cursor over the register it works on.
    QList<TWhereaboutsRow> rows;
    {
        const std::unique_ptr<TkxQuery> q = OpenQuery(sql);
        for (q->First(); !q->Eof(); q->Next())
            rows.push_back({q->FieldByName("AnimalID")->AsInteger(), q->FieldByName("VisualID")->AsString()});
    }
    // The maximum stays at 1 or more, so an empty list still gives the bar a valid range.
    ProgressBar1->SetMax(std::max<int>(1, rows.size()));
    const QString total = WhereaboutsCount(int(rows.size()));
    if (!Automatic) {
        // The question is asked with the normal cursor. The push after it balances this pop,
        // because the guard above pops once more at the end.
        PopBusyCursor();
        const int answer = AskYesNoCancel(QStringLiteral("Animal Whereabouts"), QStringLiteral("Confirm"),
                                          total + QStringLiteral(" animals will be updated.\r\n\r\nDo you want to proceed?"), 3, 2);
        PushBusyCursor();
        // Any answer but Yes leaves the dialog open with Done still false and the buttons enabled,
        // so OK can be pressed again.
        if (answer != mrYes)
            return;
    }
    // The loop handles messages for each animal, so an enabled OK could start a nested run over
    // the same list.
    btnOK->SetEnabled(false);
    btnCancel->SetEnabled(false);
    Errors.clear();
    int position = 0;
    for (const TWhereaboutsRow& row : rows) {
        lblStatus->SetCaption(QStringLiteral("Processing Animals (%1 of %2)...").arg(WhereaboutsCount(++position), total));
        Application->ProcessMessages();
        try {
            UpdateAnimalWhereabouts(row.AnimalID);
        } catch (const EAbort&) {
            // EAbort ends the whole run. Other exceptions are noted against the animal's Visual ID
            // and the loop goes on with the next one.
            throw;
        } catch (const std::exception& e) {
            Errors << QStringLiteral("Error: Visual ID \"%1\"; Message: %2").arg(row.VisualID, QString::fromUtf8(e.what()));
        }
        ProgressBar1->StepIt();
    }
    if (!Errors.isEmpty()) {
        TStringList lines;
        for (const QString& line : Errors)
            lines.Add(line);
        ShowNotesEditor(&lines, neReadOnly | neWordWrap);
    }
    // Done means the loop reached its end, even when some animals failed; those are listed in
    // Errors.
    Done = true;
    // Setting the modal result closes the dialog. The value mrCancel says nothing about success,
    // which callers learn from Done.
    SetModalResult(mrCancel);
    btnOK->SetEnabled(true);
    btnCancel->SetEnabled(true);
}

bool ShowRecalculateWhereabouts(bool automatic)
{
    TfmRecalculateIARWhereabouts dialog(nullptr, automatic);
    dialog.ShowModal();
    return dialog.Done;
}
