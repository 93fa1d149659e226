// "Orphaned IAR Job Records": animal moves and job rows of jobs the livestock diary no longer holds,
// moved out into the "_Orphaned" tables and back.

#include "Animals/sa_OrphanedJobs.h"

#include "Animals/sa_Whereabouts.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QScopeGuard>

namespace {

// The statement of a tab's job list.
QString OrphanJobsSQL(const QString& view)
{
    return QStringLiteral("SELECT TheDate, [Sequence], JobNo, Operation, MAX(RemovedReinstatedDate) AS MaxDate, CINT(SUM(Animals)) AS TotalAnimals, "
                          "CINT(COUNT(JobNo)) AS TotalRecs FROM %1 GROUP BY TheDate, [Sequence], JobNo, Operation ORDER BY TheDate DESC , Sequence DESC")
        .arg(view);
}

// The columns a table and its "_Orphaned" twin share, but the stamp.
QStringList OrphanSharedColumns(const QString& table)
{
    QStringList columns;
    const std::unique_ptr<TkxQuery> own = OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE (JobNo = 0)").arg(table), ooReRaise);
    const std::unique_ptr<TkxQuery> twin = OpenQuery(QStringLiteral("SELECT * FROM %1_Orphaned WHERE (JobNo = 0)").arg(table), ooReRaise);
    for (int i = 0; i < own->FieldCount(); ++i) {
        const QString name = own->Fields()[i]->FieldName();
        if (name.compare(QLatin1String("RemovedReinstatedDate"), Qt::CaseInsensitive) != 0 && twin->FindField(name))
            columns << name;
    }
    return columns;
}

// Copies the rows of the condition from one table into the other, stamped, then deletes them at the
// source.
void MoveOrphanRows(const QString& from, const QString& to, const QString& condition, TDateTime stamp, const QStringList& columns)
{
    const QString list = columns.join(QStringLiteral(", "));
    ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, RemovedReinstatedDate) SELECT %2, :Stamp FROM %3 WHERE %4").arg(to, list, from, condition),
               {{"Stamp", Variant(stamp), ftDateTime}});
    ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2").arg(from, condition));
}

void FlagJobAnimals(int jobNo)
{
    ExecuteSQL(QStringLiteral("UPDATE sa_AllAnimals INNER JOIN sa_StkdPdks ON sa_AllAnimals.AnimalID = sa_StkdPdks.AnimalID SET "
                              "sa_AllAnimals.RecalcWhereabouts = 1 WHERE sa_stkdpdks.JobNo = %1")
                   .arg(jobNo));
}

} // namespace

QString BuildMobPdkCondition(TDataSet* record, bool full)
{
    const int jobNo = record->FieldByName("JobNo")->AsInteger();
    if (!full)
        return QStringLiteral("(JobNo = %1)").arg(jobNo);
    const auto side = [record](const char* name) {
        TField* f = record->FieldByName(name);
        return f->IsNull() ? QStringLiteral("IS NULL") : QStringLiteral(" = %1").arg(f->AsInteger());
    };
    return QStringLiteral("(JobNo = %1) AND (FromMobID %2) AND (FromPdkID %3) AND (ToMobID %4) AND (ToPdkID %5)")
        .arg(jobNo)
        .arg(side("FromMobID"), side("FromPdkID"), side("ToMobID"), side("ToPdkID"));
}

TfmIAROrphanedJobs::TfmIAROrphanedJobs(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmIAROrphanedJobs"))
{
    SetCaption(QStringLiteral("Orphaned IAR Job Records"));
    SetDialogLook(*this, 760, 520);
    SetPosition(poOwnerFormCenter);
    pcJobs = new TPageControl(this, QStringLiteral("pcJobs"));
    pcJobs->SetBounds(8, 8, 744, 462);
    tsCurrent = new TTabSheet(pcJobs, QStringLiteral("tsCurrent"), QStringLiteral("Current Transactions"));
    tsRemoved = new TTabSheet(pcJobs, QStringLiteral("tsRemoved"), QStringLiteral("Removed Transactions"));
    BuildTab(Current, tsCurrent, QStringLiteral("sa_OrphanedStkdPdksJobs"), QStringLiteral("sa_StkdPdks"), QStringLiteral("Date~Restored"));
    BuildTab(Removed, tsRemoved, QStringLiteral("sa_OrphanedStkdPdksJobsRemoved"), QStringLiteral("sa_StkdPdks_Orphaned"),
             QStringLiteral("Date~Removed"));
    btnRemove = new TButton(this, QStringLiteral("btnRemove"), QStringLiteral("Remove Transaction"));
    btnRemove->SetBounds(8, 482, 140, 27);
    btnRestore = new TButton(this, QStringLiteral("btnRestore"), QStringLiteral("Restore Transaction"));
    btnRestore->SetBounds(156, 482, 140, 27);
    btnFinished = new TButton(this, QStringLiteral("btnFinished"), QStringLiteral("Finished"));
    btnFinished->SetBounds(672, 482, 80, 27);
    btnFinished->SetCancel(true);
    btnRemove->OnClick = [this](TObject*) { MoveOrphanedJob(true); };
    btnRestore->OnClick = [this](TObject*) { MoveOrphanedJob(false); };
    btnFinished->OnClick = [this](TObject*) { FinishedClick(); };
    pcJobs->OnChange = [this](TObject*) { UpdateButtons(); };
    pcJobs->SetActivePage(tsCurrent);
    DoCreate();
}

TfmIAROrphanedJobs::~TfmIAROrphanedJobs()
{
    TDatabase* db = CurrentDatabase();
    if (db && db->InTransaction())
        db->Rollback();
    for (TOrphanTab* tab : {&Current, &Removed})
        for (TkxQuery* q : {tab->Animals, tab->Records, tab->Jobs})
            q->Close();
}

void TfmIAROrphanedJobs::BuildTab(TOrphanTab& tab, TTabSheet* sheet, const QString& view, const QString& movesTable, const QString& dateTitle)
{
    tab.View = view;
    tab.MovesTable = movesTable;
    const QString suffix = sheet == tsCurrent ? QStringLiteral("Current") : QStringLiteral("Removed");
    const auto query = [&](const char* name) {
        auto* q = new TkxQuery(this);
        q->SetName(QString::fromLatin1(name) + suffix);
        q->SetDatabaseName(CurrentDatabaseName());
        return q;
    };
    const auto grid = [&](const char* name, TDataSource* source, int left, int top, int width, int height) {
        auto* g = new TwwDBGrid(sheet, QString::fromLatin1(name) + suffix);
        g->SetBounds(left, top, width, height);
        g->SetDataSource(source);
        g->SetTitleLines(2);
        g->SetReadOnly(true);
        return g;
    };
    tab.Jobs = query("qryJobs");
    tab.Jobs->SetSQLText(OrphanJobsSQL(view));
    tab.Records = query("qryRecords");
    tab.Animals = query("qryAnimals");
    tab.JobsSource = new TDataSource(this);
    tab.JobsSource->SetDataSet(tab.Jobs);
    tab.RecordsSource = new TDataSource(this);
    tab.RecordsSource->SetDataSet(tab.Records);
    tab.AnimalsSource = new TDataSource(this);
    tab.AnimalsSource->SetDataSet(tab.Animals);
    tab.JobsGrid = grid("grdJobs", tab.JobsSource, 6, 6, 728, 200);
    tab.JobsGrid->Selected().SetText(QStringLiteral("TheDate\t12\tTransaction~Date\nOperation\t28\tOperation\nTotalRecs\t12\tMob/Paddock~Records\n"
                                                    "TotalAnimals\t12\tIndividual~Animals\nMaxDate\t20\t%1\n")
                                         .arg(dateTitle));
    tab.RecordsGrid = grid("grdRecords", tab.RecordsSource, 6, 212, 560, 214);
    tab.RecordsGrid->Selected().SetText(QStringLiteral("FromMobCode\t12\tFrom~Mob Code\nFromPdk\t16\tFrom~Paddock\nToMobCode\t12\tTo~Mob Code\n"
                                                       "ToPdk\t16\tTo~Paddock\nAnimals\t10\tIndividual~Animals\n"));
    tab.AnimalsGrid = grid("grdAnimals", tab.AnimalsSource, 572, 212, 162, 190);
    tab.AnimalsGrid->Selected().SetText(QStringLiteral("VisualID\t16\tVisual ID\n"));
    tab.Filter = new TCheckBox(sheet, QStringLiteral("cbFilter") + suffix, QStringLiteral("Filter by Mob/Paddock"));
    tab.Filter->SetBounds(572, 406, 162, 20);
    TOrphanTab* t = &tab;
    tab.Filter->OnClick = [this, t](TObject*) { FilterClick(t->Filter); };
    tab.Jobs->AfterScroll = [this, t](TDataSet*) { OpenRecords(*t); };
    tab.Records->AfterScroll = [this, t](TDataSet*) { OpenAnimals(*t); };
}

bool TfmIAROrphanedJobs::OpenJobLists()
{
    TCursorGuard busy;
    for (TOrphanTab* tab : {&Current, &Removed}) {
        tab->Jobs->Close();
        tab->Jobs->Open();
        tab->JobsGrid->ApplySelected();
        tab->Jobs->FieldByName("TheDate")->SetDisplayFormat(QStringLiteral("DD/MM/YYYY"));
        tab->Jobs->FieldByName("MaxDate")->SetDisplayFormat(QStringLiteral("DD/MM/YYYY HH:NN AM/PM"));
        OpenRecords(*tab);
    }
    UpdateButtons();
    return !(Current.Jobs->IsEmpty() && Removed.Jobs->IsEmpty());
}

void TfmIAROrphanedJobs::OpenRecords(TOrphanTab& tab)
{
    const int jobNo = tab.Jobs->Active() && !tab.Jobs->IsEmpty() ? tab.Jobs->FieldByName("JobNo")->AsInteger() : 0;
    tab.Records->Close();
    tab.Records->SetSQLText(QStringLiteral("SELECT * FROM ") + tab.View + QStringLiteral(" ") + QStringLiteral("WHERE JobNo = %1").arg(jobNo));
    tab.Records->Open();
    tab.RecordsGrid->ApplySelected();
    OpenAnimals(tab);
}

void TfmIAROrphanedJobs::OpenAnimals(TOrphanTab& tab)
{
    tab.Animals->Close();
    const QString condition = tab.Records->Active() && !tab.Records->IsEmpty() ? BuildMobPdkCondition(tab.Records, tab.Filter->Checked())
                                                                              : QStringLiteral("(JobNo = 0)");
    QString sql = QStringLiteral("SELECT VisualID FROM sa_StkdPdks INNER JOIN sa_AllAnimals ON sa_StkdPdks.AnimalID = sa_AllAnimals.AnimalID WHERE %1 ORDER BY "
                                 "VisualID")
                      .arg(condition);
    if (tab.MovesTable != QLatin1String("sa_StkdPdks"))
        sql.replace(QStringLiteral("sa_StkdPdks"), tab.MovesTable);
    tab.Animals->SetSQLText(sql);
    tab.Animals->Open();
    tab.AnimalsGrid->ApplySelected();
}

void TfmIAROrphanedJobs::FilterClick(TCheckBox* box)
{
    if (Linking)
        return;
    Linking = true;
    const auto done = qScopeGuard([this] { Linking = false; });
    for (TOrphanTab* tab : {&Current, &Removed}) {
        if (tab->Filter != box)
            tab->Filter->SetChecked(box->Checked());
        OpenAnimals(*tab);
    }
}

void TfmIAROrphanedJobs::UpdateButtons()
{
    const bool first = pcJobs->ActivePage() == tsCurrent;
    btnRemove->SetEnabled(first && Current.Jobs->Active() && !Current.Jobs->IsEmpty());
    btnRestore->SetEnabled(!first && Removed.Jobs->Active() && !Removed.Jobs->IsEmpty());
}

void TfmIAROrphanedJobs::MoveOrphanedJob(bool remove)
{
    TOrphanTab& tab = remove ? Current : Removed;
    if (!tab.Jobs->Active() || tab.Jobs->IsEmpty())
        return;
    const int jobNo = tab.Jobs->FieldByName("JobNo")->AsInteger();
    {
        TCursorGuard busy;
        const TDateTime stamp = GetCurrentDateTime();
        TDatabase* db = CurrentDatabase();
        try {
            TTransactionScope transaction(db, StartWriteTransaction(db));
            Changed = true;
            if (remove) {
                const QStringList jobColumns = OrphanSharedColumns(QStringLiteral("SA_Jobs"));
                const QStringList moveColumns = OrphanSharedColumns(QStringLiteral("SA_StkdPdks"));
                const std::unique_ptr<TkxQuery> records =
                    OpenQuery(QStringLiteral("SELECT * FROM sa_OrphanedStkdPdksJobs WHERE JobNo = %1").arg(jobNo), ooReRaise);
                for (records->First(); !records->Eof(); records->Next()) {
                    const QString condition = BuildMobPdkCondition(records.get(), true);
                    MoveOrphanRows(QStringLiteral("SA_Jobs"), QStringLiteral("SA_Jobs_Orphaned"),
                                   QStringLiteral("(JobNo = %1) AND (AnimalID IN (SELECT AnimalID FROM SA_StkdPdks WHERE %2))").arg(jobNo).arg(condition),
                                   stamp, jobColumns);
                    FlagJobAnimals(jobNo);
                    MoveOrphanRows(QStringLiteral("SA_StkdPdks"), QStringLiteral("SA_StkdPdks_Orphaned"), condition, stamp, moveColumns);
                    transaction.CheckOpen();
                }
            } else {
                for (const QString& table : {QStringLiteral("SA_StkdPdks"), QStringLiteral("SA_Jobs")}) {
                    FlagJobAnimals(jobNo);
                    const QStringList columns = OrphanSharedColumns(table);
                    const QString list = columns.join(QStringLiteral(", "));
                    ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, RemovedReinstatedDate) SELECT %2, :Stamp FROM %1_Orphaned WHERE (JobNo = %3)")
                                   .arg(table, list)
                                   .arg(jobNo),
                               {{"Stamp", Variant(stamp), ftDateTime}});
                }
                FlagJobAnimals(jobNo);
                ExecuteSQL(QStringLiteral("DELETE FROM sa_StkdPdks_Orphaned WHERE JobNo = %1").arg(jobNo));
                ExecuteSQL(QStringLiteral("DELETE FROM sa_Jobs_Orphaned WHERE JobNo = %1").arg(jobNo));
            }
            transaction.Commit();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // The transaction's scope has put both kinds of tables back.
            OpenJobLists();
            ShowError(e, QStringLiteral("Remove Transaction"));
            return;
        }
    }
    OpenJobLists();
}

void TfmIAROrphanedJobs::FinishedClick()
{
    if (Changed)
        ShowRecalculateWhereabouts(true);
    SetModalResult(mrOk);
}

void ShowOrphanedJobRecords()
{
    TfmIAROrphanedJobs form(nullptr);
    if (!form.OpenJobLists()) {
        ShowInfoMessage(form.Caption(), QStringLiteral("Information"), QStringLiteral("No orphaned IAR records were found."));
        return;
    }
    form.ShowModal();
}
