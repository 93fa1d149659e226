// The stock take in the consumable-interfacing mode: variances and decisions against tolerances, the
// kept stock take (saved, reopened, deleted) and its submission, each write in one transaction.

#include "Inventory/InvSOHMaintenance.h"

#include "Inventory/Inv_Globals.h"
#include "Inventory/qrep_stocktake.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

TStockTakeVariance StockTakeVariance(double calculated, double observed, double cost)
{
    const double soh = RoundToDecimals(calculated, 6);
    const double difference = RoundToDecimals(observed - soh, 6);
    const double percent = soh != 0 ? difference * 100 / soh : (difference != 0 ? 100 : 0);
    return {RoundToDecimals(difference, 1), RoundToDecimals(cost * difference, 2), RoundToDecimals(percent, 2)};
}

QString DefaultStockTakeDecision(const QString& decision, const TStockTakeVariance& variance, double percentTolerance, double valueTolerance)
{
    const QString d = decision.trimmed();
    const bool ignored = d.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0;
    if (!d.isEmpty() && !ignored)
        return d;
    if (std::fabs(variance.Percent) <= percentTolerance && std::fabs(variance.Value) <= valueTolerance)
        return QStringLiteral("I");
    return ignored ? QString() : d;
}

bool StockTakeIgnoreAllowed(double calculated, double observed, double cost, double percentTolerance, double valueTolerance)
{
    const double difference = observed - calculated;
    const double value = cost * difference;
    const double percent = calculated == 0 ? 0 : difference * 100 / calculated;
    // A large write-off is as far outside its tolerance as a large write-on.
    return std::fabs(percent) <= percentTolerance && std::fabs(value) <= std::fabs(valueTolerance);
}

bool StockTakeLineResolved(bool counted, const QString& decision, bool varianceKnown, const QString& reason)
{
    if (!counted || decision.trimmed().isEmpty() || !varianceKnown)
        return false;
    return decision.trimmed().compare(QLatin1String("I"), Qt::CaseInsensitive) == 0 || !reason.trimmed().isEmpty();
}

void StockTakeTolerances(int conID, double& valueTolerance, double& percentTolerance)
{
    valueTolerance = percentTolerance = 0;
    const auto item = OpenQuery(QStringLiteral("SELECT Type, ChemType, SOH_Value_Tolerance, SOH_Percentage_Tolerance FROM Consumables WHERE ConID = :ConID"),
                                {{"ConID", conID}}, ooReRaise);
    if (item->IsEmpty())
        return;
    const int type = item->FieldByName(QStringLiteral("Type"))->AsInteger();
    const auto row = type == itaChemical
                         ? OpenQuery(QStringLiteral("SELECT ValueTolerance, PercentageTolerance FROM InvTolerances WHERE (ConType = :Type) AND (ChemType = :ChemType)"),
                                     {{"Type", type}, {"ChemType", item->FieldByName(QStringLiteral("ChemType"))->AsString(), ftString}}, ooReRaise)
                         : OpenQuery(QStringLiteral("SELECT ValueTolerance, PercentageTolerance FROM InvTolerances WHERE ConType = :Type"), {{"Type", type}},
                                     ooReRaise);
    TField* ownValue = item->FieldByName(QStringLiteral("SOH_Value_Tolerance"));
    TField* ownPercent = item->FieldByName(QStringLiteral("SOH_Percentage_Tolerance"));
    valueTolerance = !ownValue->IsNull() ? ownValue->AsFloat() : row->IsEmpty() ? 0 : row->FieldByName(QStringLiteral("ValueTolerance"))->AsFloat();
    percentTolerance = !ownPercent->IsNull() ? ownPercent->AsFloat() : row->IsEmpty() ? 0 : row->FieldByName(QStringLiteral("PercentageTolerance"))->AsFloat();
}

void TInvSOHMaintenance::SetVarianceWorkTableValues()
{
    TkxQuery* w = qrySOHWork.get();
    if (w->State() != dsEdit && w->State() != dsInsert)
        throw Exception(QStringLiteral("TInvSOHMaintenance.SetVarianceWorkTableValues - qrySOHWork not in dsEditModes!?"));
    TField* observed = w->FieldByName(QStringLiteral("ObservedSOH"));
    if (observed->IsNull())
        return;
    const TStockTakeVariance v =
        StockTakeVariance(w->FieldByName(QStringLiteral("SOH"))->AsFloat(), observed->AsFloat(), w->FieldByName(QStringLiteral("Cost"))->AsFloat());
    w->FieldByName(QStringLiteral("QtyVariance"))->SetAsFloat(v.Quantity);
    w->FieldByName(QStringLiteral("ValueVariance"))->SetAsFloat(v.Value);
    w->FieldByName(QStringLiteral("PercentVariance"))->SetAsFloat(v.Percent);
    TField* decision = w->FieldByName(QStringLiteral("TransactionType"));
    const QString d = DefaultStockTakeDecision(decision->AsString(), v, w->FieldByName(QStringLiteral("SOH_Percentage_Tolerance"))->AsFloat(),
                                               w->FieldByName(QStringLiteral("SOH_Value_Tolerance"))->AsFloat());
    const bool guard = FGenerating;
    FGenerating = true;
    if (d.isEmpty())
        decision->Clear();
    else
        decision->SetAsString(d);
    FGenerating = guard;
}

bool TInvSOHMaintenance::LineResolved() const
{
    TkxQuery* w = qrySOHWork.get();
    return StockTakeLineResolved(!w->FieldByName(QStringLiteral("ObservedSOH"))->IsNull(), w->FieldByName(QStringLiteral("TransactionType"))->AsString(),
                                 !w->FieldByName(QStringLiteral("QtyVariance"))->IsNull(), w->FieldByName(QStringLiteral("Reason"))->AsString());
}

void TInvSOHMaintenance::RefreshResolution()
{
    // Every line of the work table, whatever the grid shows.
    const auto lines = OpenWorkQueryEx(QStringLiteral("SELECT ObservedSOH, TransactionType, QtyVariance, Reason FROM InvSOH"), ooReRaise);
    bool resolved = !lines->IsEmpty();
    for (; !lines->Eof() && resolved; lines->Next())
        resolved = StockTakeLineResolved(!lines->FieldByName(QStringLiteral("ObservedSOH"))->IsNull(),
                                         lines->FieldByName(QStringLiteral("TransactionType"))->AsString(),
                                         !lines->FieldByName(QStringLiteral("QtyVariance"))->IsNull(), lines->FieldByName(QStringLiteral("Reason"))->AsString());
    FResolved = resolved;
    SetButtons(true);
}

void TInvSOHMaintenance::ApplyConsumptionChanges()
{
    const TSQLParams client{{"ClientID", CurrentClientID()}};
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    if (!FOpen) {
        ExecuteSQL(QStringLiteral("UPDATE ConsumableTransactions SET ConsumableTransactions.[Processed] = True WHERE ClientID = :ClientID"), client);
        transaction.Commit();
        return;
    }
    const int previous = GetIntegerFromSQL(QStringLiteral("SELECT MAX(StockTakeID) FROM InvStockTake WHERE (StockTakeID < :ID) AND (ClientID = :ClientID)"),
                                           {{"ID", FStockTakeID}, {"ClientID", CurrentClientID()}}, 0);
    const auto changes = OpenQuery(QStringLiteral("SELECT JobNo, ConID, Quantity FROM ConsumableTransactions WHERE (Processed = 0) AND (JobNo >= :From) AND "
                                                  "(JobNo <= :To) AND (ClientID = :ClientID)"),
                                   {{"From", previous}, {"To", FStockTakeID}, {"ClientID", CurrentClientID()}}, ooReRaise);
    for (; !changes->Eof(); changes->Next()) {
        const int conID = changes->FieldByName(QStringLiteral("ConID"))->AsInteger();
        transaction.CheckOpen();
        ExecuteSQL(QStringLiteral("UPDATE InvStockTake SET CalculatedSOH = Nz(CalculatedSOH,0) + :Quantity, TransactionType = NULL WHERE (StockTakeID = "
                                  ":ID) AND (ConID = :ConID) AND (ClientID = :ClientID)"),
                   {{"Quantity", RoundToDecimals(changes->FieldByName(QStringLiteral("Quantity"))->AsFloat(), 6)},
                    {"ID", FStockTakeID},
                    {"ConID", conID},
                    {"ClientID", CurrentClientID()}});
        ExecuteSQL(QStringLiteral("UPDATE ConsumableTransactions SET Processed = True WHERE (JobNo = :JobNo) AND (ConID = :ConID) AND (ClientID = :ClientID)"),
                   {{"JobNo", changes->FieldByName(QStringLiteral("JobNo"))->AsInteger()}, {"ConID", conID}, {"ClientID", CurrentClientID()}});
    }
    transaction.Commit();
}

bool TInvSOHMaintenance::SaveStockTake(bool submitting)
{
    if (!qrySOHWork)
        return false;
    PostIfEditing(qrySOHWork.get());
    ShowProgress(QStringLiteral("Saving changes to Stock Take") + QStringLiteral(" ") + QStringLiteral("...") + QStringLiteral(" ") + QStringLiteral("Please wait"),
                 true);
    const auto hide = qScopeGuard([this] { ShowProgress(QString(), false); });
    FSubmitTime = Now();
    const int id = FOpen ? FStockTakeID : GetNextPrimaryID();
    TDateTime date = FStockTakeDate;
    int unresolved = 0, written = 0;
    {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        if (FOpen) {
            date = GetDateTimeFromSQL(QStringLiteral("SELECT MAX(TheDate) FROM InvStockTake WHERE StockTakeID = %1").arg(id), QString(), date);
            ExecuteSQL(QStringLiteral("DELETE FROM InvStockTake WHERE (StockTakeID = :ID) AND (ClientID = :ClientID)"),
                       {{"ID", id}, {"ClientID", CurrentClientID()}});
        }
        const auto lines = OpenWorkQueryEx(QStringLiteral("SELECT * FROM InvSOH"), ooReRaise);
        const auto rows = OpenQuery(QStringLiteral("SELECT * FROM InvStockTake WHERE StockTakeID = -999"), ooLive | ooReRaise);
        const TRecordValueCopier copier(lines.get(), rows.get(), QStringLiteral("TheDate,SubmitDate,TransactionType"));
        for (; !lines->Eof(); lines->Next()) {
            transaction.CheckOpen();
            rows->Append();
            copier.Copy();
            rows->FieldByName(QStringLiteral("StockTakeID"))->SetAsInteger(id);
            rows->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
            rows->FieldByName(QStringLiteral("TheDate"))->SetAsDateTime(date);
            const QString decision = lines->FieldByName(QStringLiteral("TransactionType"))->AsString().trimmed();
            if (decision.isEmpty())
                rows->FieldByName(QStringLiteral("TransactionType"))->Clear();
            else
                rows->FieldByName(QStringLiteral("TransactionType"))->SetAsString(decision);
            rows->FieldByName(QStringLiteral("CalculatedSOH"))->SetAsFloat(lines->FieldByName(QStringLiteral("SOH"))->AsFloat());
            if (submitting)
                rows->FieldByName(QStringLiteral("SubmitDate"))->SetAsDateTime(FSubmitTime);
            else
                rows->FieldByName(QStringLiteral("SubmitDate"))->Clear();
            rows->Post();
            ++written;
            if (!StockTakeLineResolved(!lines->FieldByName(QStringLiteral("ObservedSOH"))->IsNull(), decision,
                                       !lines->FieldByName(QStringLiteral("QtyVariance"))->IsNull(), lines->FieldByName(QStringLiteral("Reason"))->AsString()))
                ++unresolved;
        }
        transaction.Commit();
    }
    FStockTakeID = id;
    FStockTakeDate = date;
    FOpen = true;
    FSaved = true;
    FChanged = false;
    FResolved = unresolved == 0 && written > 0;
    SetButtons(true);
    return FResolved;
}

void TInvSOHMaintenance::SubmitStockTake()
{
    if (!qrySOHWork || !PostIfEditing(qrySOHWork.get()) || qrySOHWork->IsEmpty())
        return;
    RefreshResolution();
    if (!FResolved) {
        MessageDlg(QStringLiteral("There are still unresolved issues with this stock take!"), mtWarning, TMsgDlgButtons(mbOK));
        return;
    }
    ShowProgress(QStringLiteral("Submitting Stock Take") + QStringLiteral(" ") + QStringLiteral("...") + QStringLiteral(" ") + QStringLiteral("Please wait"),
                 true);
    // The stock take as it stood, for a failed submission.
    const int id = FStockTakeID;
    const bool open = FOpen, saved = FSaved, changed = FChanged;
    const TDateTime date = FStockTakeDate;
    const auto restore = [&] {
        FStockTakeID = id;
        FOpen = open;
        FSaved = saved;
        FChanged = changed;
        FStockTakeDate = date;
        ShowProgress(QString(), false);
    };
    try {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        SaveStockTake(true);
        int transactionID = -1;
        if (OpenWorkQueryEx(QStringLiteral("Select Count(1) AS Lines FROM InvSOH WHERE TransactionType <> 'I' "), ooReRaise)->Fields().Fields(0)->AsInteger() > 0)
            transactionID = InsertConsumptionTrigger(QStringLiteral("S"));
        transaction.CheckOpen();
        WriteAdjustments(FStockTakeDate, true, transactionID);
        transaction.Commit();
    } catch (const EAbort&) {
        restore();
        throw;
    } catch (const std::exception& e) {
        // Nothing was written: the stock take stays open as it was.
        restore();
        ResetBusyCursor();
        ShowError(e, QStringLiteral("TInvSOHMaintenance.btnApplyClick()"));
        RefreshResolution();
        return;
    }
    ExecuteWorkSQL(QStringLiteral("UPDATE InvSOH SET SubmitDate = :SubmitDate"), {{"SubmitDate", double(FSubmitTime), ftDateTime}});
    ShowProgress(QString(), false);
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                    QStringLiteral("The %1 Stock Take is now complete. ").arg(FormatDateTime(QStringLiteral("ddd. d mmm yyyy"), FStockTakeDate)) +
                        QStringLiteral("\n\n") + QStringLiteral("Now, the final Stock Take Variance Report must be printed"));
    PrintReport(false);
    FSaved = true;
    SetModalResult(mrOk);
}

void TInvSOHMaintenance::CalculateVariances()
{
    if (!qrySOHWork || !PostIfEditing(qrySOHWork.get()))
        return;
    const int current = qrySOHWork->IsEmpty() ? -1 : qrySOHWork->FieldByName(QStringLiteral("ConID"))->AsInteger();
    int unresolved = 0;
    {
        qrySOHWork->DisableControls();
        const auto enable = qScopeGuard([this] { qrySOHWork->EnableControls(); });
        const bool generating = FGenerating;
        FGenerating = true;
        const auto restore = qScopeGuard([this, generating] { FGenerating = generating; });
        for (qrySOHWork->First(); !qrySOHWork->Eof(); qrySOHWork->Next()) {
            qrySOHWork->Edit();
            if (qrySOHWork->FieldByName(QStringLiteral("ObservedSOH"))->IsNull()) {
                for (const char* f : {"QtyVariance", "ValueVariance", "PercentVariance", "Reason", "TransactionType"})
                    qrySOHWork->FieldByName(QString::fromLatin1(f))->Clear();
                ++unresolved;
            } else {
                SetVarianceWorkTableValues();
                if (!LineResolved())
                    ++unresolved;
            }
            qrySOHWork->Post();
        }
    }
    if (current < 0 || !qrySOHWork->Locate(QStringLiteral("ConID"), current))
        qrySOHWork->First();
    FResolved = unresolved == 0;
    FChanged = true;
    SetButtons(true);
}

void TInvSOHMaintenance::DeleteStockTake()
{
    if (!MayWrite())
        return;
    if (AskYesNoCancel(Caption(), QStringLiteral("Confirmation"),
                       QStringLiteral("\n") + QStringLiteral("You are about to DELETE the current Stock Taking session") + QStringLiteral("\n\n") +
                           QStringLiteral("Do you wish to proceed?")) != TavMsgYes)
        return;
    try {
        ExecuteSQL(QStringLiteral("DELETE FROM InvStockTake WHERE (StockTakeID = :ID) AND (ClientID = :ClientID)"),
                   {{"ID", FStockTakeID}, {"ClientID", CurrentClientID()}});
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TInvSOHMaintenance.btnDeleteClick()"));
        return;
    }
    ExecuteWorkSQL(QStringLiteral("DELETE FROM InvSOH"));
    SetSort(2);
    OpenWork(true);
    FStockTakeDate = 0;
    FStockTakeID = 0;
    FOpen = false;
    FResolved = false;
    FChanged = false;
    SetButtons(false);
    SetCaption(QStringLiteral("%1 as at %2").arg(QStringLiteral("Stock Take"), FormatDateTime(FormatSettings.LongDateFormat, Date())));
}

void TInvSOHMaintenance::CloseStockTake()
{
    try {
        if (qrySOHWork && PostIfEditing(qrySOHWork.get()) && !qrySOHWork->IsEmpty() && FChanged && SaveStockTake(false))
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            QStringLiteral("The %1 Stock Take is now complete and ready for submitting")
                                .arg(FormatDateTime(QStringLiteral("ddd. d mmm yyyy"), FStockTakeDate)));
        FSaved = true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TInvSOHMaintenance.btnCloseClick()"));
        return;
    }
    SetModalResult(mrCancel);
}

void TInvSOHMaintenance::PrintReport(bool save)
{
    if (save && qrySOHWork && !qrySOHWork->IsEmpty())
        SaveStockTake(false);
    const int tag = SortTag();
    const QString order = tag == 1 || tag == 2 ? QStringLiteral("Type, Consumable") : QStringLiteral("Consumable, Type");
    PrintStockTakeReport(FStockTakeDate, order);
}
