#include "Livestock/Wizard/StockRemain.h"

#include "Livestock/Wizard/DeathCausesForm.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QTextEdit>
#include <memory>

namespace {

const QString BalanceCaption = QStringLiteral("Mob Moving alterations and Tally adjustment");

TSpinEdit* StockCountEdit(QWidget* parent, const QString& name)
{
    auto* edit = new TSpinEdit(parent, name);
    edit->SetMinValue(-1000000);
    edit->SetMaxValue(1000000);
    edit->SetIncrement(1);
    return edit;
}

} // namespace

int StockRemainNewTally(int original, const TStockAdjustmentFigures& f)
{
    return original + f.Alter + f.ReinstDeaths + f.ReinstRations + f.Found + f.StraysIn - f.Remove - f.Deaths - f.Rations - f.Losses - f.StraysRemoved;
}

TStockRemain::TStockRemain(TComponent* owner) : TForm(owner, QStringLiteral("StockRemain"))
{
    SetDialogLook(*this, 650, 560);
    SetBorderIcons(TBorderIcons());
    SetPosition(poOwnerFormCenter);
    lblTitle = new TLabel(this, QStringLiteral("lblTitle"));
    lblTitle->SetBounds(10, 8, 440, 16);

    gbMovements = new TGroupBox(this, QStringLiteral("gbMovements"), QStringLiteral("Movements"));
    gbMovements->SetBounds(10, 30, 530, 80);
    auto* movingLabel = new TLabel(gbMovements, QStringLiteral("lblMoving"), QStringLiteral("Total Livestock being moved"));
    movingLabel->SetBounds(8, 22, 190, 16);
    edtMoving = StockCountEdit(gbMovements, QStringLiteral("edtMoving"));
    edtMoving->SetMinValue(0);
    edtMoving->SetBounds(200, 18, 80, 22);
    lblInto = new TLabel(gbMovements, QStringLiteral("lblInto"));
    lblInto->SetBounds(290, 22, 230, 16);
    auto* leavingLabel = new TLabel(gbMovements, QStringLiteral("lblLeaving"), QStringLiteral("... leaving behind"));
    leavingLabel->SetBounds(8, 50, 190, 16);
    edtLeaving = StockCountEdit(gbMovements, QStringLiteral("edtLeaving"));
    edtLeaving->SetMinValue(0);
    edtLeaving->SetBounds(200, 46, 80, 22);
    lblFrom = new TLabel(gbMovements, QStringLiteral("lblFrom"));
    lblFrom->SetBounds(290, 50, 230, 16);

    gbAdjustments = new TGroupBox(this, QStringLiteral("gbAdjustments"), QStringLiteral("Number Adjustments"));
    gbAdjustments->SetBounds(10, 118, 530, 330);
    int y = 20;
    TLabel* unused = nullptr;
    AddRow(edtAlter, lblAlter, QStringLiteral("edtAlter"), QStringLiteral("Add"), QString(), y);
    AddRow(edtRemove, lblRemove, QStringLiteral("edtRemove"), QStringLiteral("Remove"), QString(), y);
    AddRow(edtDeaths, unused, QStringLiteral("edtDeaths"), QStringLiteral("Number of Deaths"), QString(), y);
    btDeathDetails = new TButton(gbAdjustments, QStringLiteral("btDeathDetails"), QStringLiteral("Details..."));
    btDeathDetails->SetBounds(290, y - 27, 80, 23);
    btDeathDetails->SetEnabled(false);
    AddRow(edtReinstDeaths, unused, QStringLiteral("edtReinstDeaths"), QStringLiteral("Number of Reinstated Deaths"),
           QStringLiteral("(Deaths that were recorded erroneously)"), y);
    AddRow(edtRations, unused, QStringLiteral("edtRations"), QStringLiteral("Number used for Rations"), QString(), y);
    AddRow(edtReinstRations, unused, QStringLiteral("edtReinstRations"), QStringLiteral("Number of Reinstated Rations"),
           QStringLiteral("(Rations that were recorded erroneously)"), y);
    AddRow(edtLosses, unused, QStringLiteral("edtLosses"), QStringLiteral("Number Lost"), QString(), y);
    AddRow(edtFound, unused, QStringLiteral("edtFound"), QStringLiteral("Number Found"), QString(), y);
    AddRow(edtStraysIn, unused, QStringLiteral("edtStraysIn"), QStringLiteral("Number of Strays In"), QString(), y);
    AddRow(edtStraysRemoved, unused, QStringLiteral("edtStraysRemoved"), QStringLiteral("Number of Strays Removed"), QString(), y);
    auto* totalLabel = new TLabel(gbAdjustments, QStringLiteral("lblTotal"), QStringLiteral("Total Adjustment of Livestock"));
    totalLabel->SetBounds(8, y + 4, 190, 16);
    stTotal = new TLabel(gbAdjustments, QStringLiteral("stTotal"), QStringLiteral("0"));
    stTotal->SetBounds(200, y + 4, 80, 16);
    lblNewTally = new TLabel(gbAdjustments, QStringLiteral("lblNewTally"), QStringLiteral("out of a new Mob Tally of 0"));
    lblNewTally->SetBounds(290, y + 4, 230, 16);

    reNote = new QTextEdit(this);
    reNote->setObjectName(QStringLiteral("reNote"));
    reNote->setReadOnly(true);
    reNote->setHtml(QStringLiteral("<p>The numbers must balance before you can leave this window.</p>"
                                   "<p><b>Add</b> and <b>Remove</b> correct discrepancies in the original stock numbers.</p>"
                                   "<p>The audit trail report lists these alterations.</p>"));

    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(555, 30, 85, 25);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(555, 62, 85, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    btHelp = new TButton(this, QStringLiteral("btHelp"), QStringLiteral("&Help"));
    btHelp->SetBounds(555, 94, 85, 25);

    edtMoving->OnChange = [this](TObject*) { Recompute(false); };
    edtLeaving->OnChange = [this](TObject*) { Recompute(false); };
    for (const auto& row : FRows)
        row.first->OnChange = [this](TObject*) { Recompute(true); };
    edtDeaths->OnChange = [this](TObject*) {
        btDeathDetails->SetEnabled(edtDeaths->Value() > 0);
        Recompute(true);
    };
    btDeathDetails->OnClick = [this](TObject*) { DeathDetailsClick(); };
    btOK->OnClick = [this](TObject*) {
        if (CheckBalance())
            SetModalResult(mrOk);
    };
}

void TStockRemain::AddRow(TSpinEdit*& edit, TLabel*& label, const QString& name, const QString& caption, const QString& note, int& y)
{
    auto* title = new TLabel(gbAdjustments, QStringLiteral("lbl") + name.mid(3), caption);
    title->SetBounds(8, y + 4, 190, 16);
    edit = StockCountEdit(gbAdjustments, name);
    edit->SetBounds(200, y, 80, 22);
    label = new TLabel(gbAdjustments, QStringLiteral("lblNote") + name.mid(3), note);
    label->SetBounds(290, y + 4, 230, 16);
    FRows.append({edit, title});
    y += 27;
}

void TStockRemain::SetFigures(const TStockAdjustmentFigures& f)
{
    FRecomputing = true;
    edtMoving->SetValue(f.Moving);
    edtLeaving->SetValue(f.Leaving);
    edtAlter->SetValue(f.Alter);
    edtRemove->SetValue(f.Remove);
    edtDeaths->SetValue(f.Deaths);
    edtReinstDeaths->SetValue(f.ReinstDeaths);
    edtRations->SetValue(f.Rations);
    edtReinstRations->SetValue(f.ReinstRations);
    edtLosses->SetValue(f.Losses);
    edtFound->SetValue(f.Found);
    edtStraysIn->SetValue(f.StraysIn);
    edtStraysRemoved->SetValue(f.StraysRemoved);
    FRecomputing = false;
    btDeathDetails->SetEnabled(f.Deaths > 0 && edtDeaths->isEnabled());
}

TStockAdjustmentFigures TStockRemain::Figures() const
{
    TStockAdjustmentFigures f;
    f.Moving = edtMoving->Value();
    f.Leaving = edtLeaving->Value();
    f.Alter = edtAlter->Value();
    f.Remove = edtRemove->Value();
    f.Deaths = edtDeaths->Value();
    f.ReinstDeaths = edtReinstDeaths->Value();
    f.Rations = edtRations->Value();
    f.ReinstRations = edtReinstRations->Value();
    f.Losses = edtLosses->Value();
    f.Found = edtFound->Value();
    f.StraysIn = edtStraysIn->Value();
    f.StraysRemoved = edtStraysRemoved->Value();
    return f;
}

int TStockRemain::NewTally() const
{
    return StockRemainNewTally(OriginalNumber, Figures());
}

void TStockRemain::Recompute(bool afterAdjustment)
{
    if (FRecomputing)
        return;
    FRecomputing = true;
    const int tally = NewTally();
    if (afterAdjustment)
        edtMoving->SetValue(std::max(0, tally - edtLeaving->Value()));
    stTotal->SetCaption(QString::number(edtMoving->Value() + edtLeaving->Value()));
    lblNewTally->SetCaption(QStringLiteral("out of a new Mob Tally of %1").arg(tally));
    FRecomputing = false;
}

void TStockRemain::PrepareShow()
{
    if (ProgramFlags.KelmCompanyFlag)
        for (TSpinEdit* hidden : {edtRemove, edtReinstDeaths, edtStraysIn, edtStraysRemoved}) {
            for (const auto& row : FRows)
                if (row.first == hidden) {
                    row.first->SetVisible(false);
                    row.second->SetVisible(false);
                    if (auto* note = gbAdjustments->findChild<TLabel*>(QStringLiteral("lblNote") + row.first->objectName().mid(3)))
                        note->SetCaption(QString());
                }
            hidden->SetValue(0);
        }
    // "Add" may take the tally no lower than 1.
    edtAlter->SetMinValue(1 - OriginalNumber);
    // The visible rows close up; the box ends 5 pixels below its total row, the note 5 pixels lower.
    int y = 20;
    for (const auto& row : FRows) {
        if (row.first->isHidden()) {
            if (auto* note = gbAdjustments->findChild<TLabel*>(QStringLiteral("lblNote") + row.first->objectName().mid(3)))
                note->SetVisible(false);
            continue;
        }
        row.first->SetTop(y);
        row.second->SetTop(y + 4);
        if (auto* note = gbAdjustments->findChild<TLabel*>(QStringLiteral("lblNote") + row.first->objectName().mid(3))) {
            note->move(note->x(), y + 4);
            // A row without a note shows none (the deaths row has its button there).
            note->SetVisible(!note->Caption().isEmpty());
        }
        if (row.first == edtDeaths)
            btDeathDetails->SetTop(y);
        y += 27;
    }
    for (const char* name : {"lblTotal", "stTotal", "lblNewTally"})
        if (auto* w = gbAdjustments->findChild<QWidget*>(QString::fromLatin1(name)))
            w->move(w->x(), y + 4);
    gbAdjustments->SetHeight(y + 4 + 16 + 5);
    const int noteTop = gbAdjustments->Top() + gbAdjustments->Height() + 5;
    reNote->setGeometry(10, noteTop, 530, 70);
    SetClientHeight(noteTop + 70 + 20);
    Recompute(false);
}

void TStockRemain::DeathDetailsClick()
{
    std::unique_ptr<TMemTable> causes(NewDeathCausesTable(nullptr));
    LoadDeathCausesWork(causes.get(), LineNo);
    int total = 0;
    if (EditDeathCauses(LineNo, MobID, PdkID, total, causes.get(), edtDeaths->Value(), JobNo))
        SaveDeathCausesWork(causes.get(), LineNo, MobID, PdkID, JobNo);
}

void TStockRemain::SyncCauses()
{
    // Cause rows that no longer add up to the deaths would be posted as they stand: a single cause (or
    // none) follows the deaths, and no deaths keep no causes.
    const int deaths = edtDeaths->Value();
    std::unique_ptr<TMemTable> causes(NewDeathCausesTable(nullptr));
    LoadDeathCausesWork(causes.get(), LineNo);
    if (deaths <= 0) {
        if (!causes->IsEmpty())
            ExecuteWorkSQL(QStringLiteral("DELETE FROM LSDeathCausesWork WHERE [LineNo] = :LineNo"), {{"LineNo", LineNo}});
        return;
    }
    if (causes->RecordCount() > 1)
        return;
    if (causes->IsEmpty()) {
        causes->Append();
        causes->FieldByName("FateID")->SetAsInteger(0);
    } else {
        causes->First();
        causes->Edit();
    }
    causes->FieldByName("NumberOfDeaths")->SetAsInteger(deaths);
    causes->Post();
    SaveDeathCausesWork(causes.get(), LineNo, MobID, PdkID, JobNo);
}

bool TStockRemain::CheckBalance()
{
    Recompute(false);
    const int total = stTotal->Caption().toInt();
    const int tally = NewTally();
    QString problem;
    if (tally < (ProgramFlags.KelmCompanyFlag ? 0 : 1))
        problem = QStringLiteral("Please adjust your \"Alter by\" value ...\r\n\r\n") +
                  (ProgramFlags.KelmCompanyFlag ? QStringLiteral("Your Mob tally must be greater than or equal to Zero(0).")
                                                : QStringLiteral("Your Mob tally must be greater than or equal to One(1)."));
    else if (tally < edtMoving->Value())
        problem = QStringLiteral("You are trying to move too many animals, please modify your Moving total.");
    else if (tally < edtLeaving->Value())
        problem = QStringLiteral("You are trying to Leave behind too many animals, please modify your Leaving total.");
    else if (tally != total)
        problem = QStringLiteral("Please make sure that both figures in the total line match.");
    if (problem.isEmpty() && edtDeaths->Value() > 0) {
        std::unique_ptr<TMemTable> causes(NewDeathCausesTable(nullptr));
        LoadDeathCausesWork(causes.get(), LineNo);
        if (causes->RecordCount() > 1 && SumDeathCauses(causes.get()) != edtDeaths->Value())
            problem = QStringLiteral("Please check that the number of Deaths matches the number specified in the details");
    }
    if (!problem.isEmpty()) {
        ShowInfoMessage(BalanceCaption, QStringLiteral("Please Note"), problem);
        edtMoving->setFocus();
        return false;
    }
    SyncCauses();
    return true;
}

bool ShowStockRemainingDialog(TStockAdjustmentFigures& figures, int jobNo, int mobID, int pdkID, int lineNo, int tally, const QString& title)
{
    TStockRemain dialog;
    dialog.JobNo = jobNo;
    dialog.MobID = mobID;
    dialog.PdkID = pdkID;
    dialog.LineNo = lineNo;
    dialog.OriginalNumber = tally;
    const QString paddock = PaddockTerm.isEmpty() ? QStringLiteral("paddock") : PaddockTerm.toLower();
    dialog.SetCaption(QStringLiteral("Alter Livestock Numbers / Leave some in original ") + paddock);
    dialog.lblTitle->SetCaption(title);
    dialog.lblFrom->SetCaption(QStringLiteral("in %1").arg(paddock));
    dialog.lblInto->SetCaption(QStringLiteral("into new %1 (s)").arg(paddock));
    dialog.lblAlter->SetCaption(QStringLiteral("to original number of %1").arg(tally));
    dialog.lblRemove->SetCaption(QStringLiteral("from original number of %1").arg(tally));
    dialog.SetFigures(figures);
    dialog.PrepareShow();
    if (dialog.ShowModal() != mrOk)
        return false;
    const QString comment = figures.Comment;
    figures = dialog.Figures();
    figures.Comment = comment;
    return true;
}
