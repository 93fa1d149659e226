#include "AnimalExchange/PregTestImport.h"

#include "AnimalExchange/fmCSVPrompUser.h"
#include "Animals/sa_Global.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/KeptStatement.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <algorithm>

QString NoPregnancyActivityMessage()
{
    return QStringLiteral("The livestock activity \"Pregnancy\" cannot be found, so the pregnancy tests cannot be recorded in the livestock diary. "
                          "Nothing has been imported.");
}

TPregTestApply::TPregTestApply(const TPregTestImport& import, TImportEventLog& log, TImportProgress progress)
    : FImport(import)
    , FLog(log)
    , FProgress(std::move(progress))
{
}

void TPregTestApply::StartProgress(int maximum, const QString& text)
{
    if (FProgress.Start)
        FProgress.Start(maximum, text);
}

void TPregTestApply::StepProgress()
{
    if (FProgress.Step)
        FProgress.Step();
}

QString TPregTestApply::Cell(const TImportRecord& record, int field) const
{
    const int column = field >= 0 && field < int(FImport.PregTestColumns.size()) ? FImport.PregTestColumns[size_t(field)] : -1;
    return column >= 0 && column < record.Fields.size() ? record.Fields.at(column) : QString();
}

QString TPregTestApply::RowVisualID(const TImportRecord& record) const
{
    const int c = FImport.Keys.VisualID;
    return c >= 0 && c < record.Fields.size() ? record.Fields.at(c) : QString();
}

int TPregTestApply::FindAnimalByKeys(const TImportRecord& record) const
{
    const auto cell = [&record](int column) { return column >= 0 && column < record.Fields.size() ? record.Fields.at(column).trimmed() : QString(); };
    const QString computerID = cell(FImport.Keys.ComputerID);
    bool number = false;
    const int id = computerID.toInt(&number);
    if (number) {
        const Variant v = GetValueFromSQL(QStringLiteral("SELECT AnimalID FROM SA_AllAnimals WHERE (AnimalID = :ID) AND (ClientID = :ClientID)"),
                                          {{"ID", id}, {"ClientID", CurrentClientID()}}, Variant());
        if (!VarIsNull(v))
            return v.toInt();
    }
    const QString eid = cell(FImport.Keys.ElectronicID);
    if (!eid.isEmpty()) {
        const Variant v = GetValueFromSQL(QStringLiteral("SELECT AnimalID FROM SA_AllAnimals WHERE (ElectronicID = :EID) AND (ClientID = :ClientID)"),
                                          {{"EID", eid}, {"ClientID", CurrentClientID()}}, Variant());
        if (!VarIsNull(v))
            return v.toInt();
    }
    return 0;
}

TDateTime TPregTestApply::TestDate(const TImportRecord& record)
{
    if (FImport.PregTestColumns.size() <= size_t(ptPregTestDate) || FImport.PregTestColumns[ptPregTestDate] < 0)
        return FImport.ImportDate;
    const QString text = Cell(record, ptPregTestDate).trimmed();
    // A blank cell is a test on the wizard's date, as a file without the column is.
    if (text.isEmpty())
        return FImport.ImportDate;
    TDateTime date = 0;
    if (TryStrToDate(text, date))
        return int(date);
    bool aborted = false;
    QString answer;
    GetValidDate(QStringLiteral("Trait"), QStringLiteral("PregTestDate"), text, false, aborted, answer);
    if (!aborted && !answer.trimmed().isEmpty() && TryStrToDate(answer.trimmed(), date))
        return int(date);
    return FImport.ImportDate;
}

void TPregTestApply::AddPregTestRow(int animalID, const TImportRecord& record)
{
    try {
        const TDateTime date = TestDate(record);
        const auto mapped = [this](int field) { return field < int(FImport.PregTestColumns.size()) && FImport.PregTestColumns[size_t(field)] >= 0; };
        Variant pregnant, embryo, foetalAge, weight, birthGroup;
        if (mapped(ptPregnant)) {
            bool value = false;
            ParseYesNoWord(Cell(record, ptPregnant), value);
            pregnant = value;
        }
        const auto whole = [this, &record](int field) {
            bool ok = false;
            const int n = Cell(record, field).trimmed().toInt(&ok);
            return ok ? n : 0;
        };
        if (mapped(ptEmbryo))
            embryo = whole(ptEmbryo);
        if (mapped(ptFoetalAge))
            foetalAge = whole(ptFoetalAge);
        if (mapped(ptTimeOfPaturition) && !Cell(record, ptTimeOfPaturition).isEmpty())
            birthGroup = Cell(record, ptTimeOfPaturition);
        if (mapped(ptWeight)) {
            // A blank cell is a test without a weight; a text that is no number refuses the row.
            const QString text = Cell(record, ptWeight).trimmed();
            if (!text.isEmpty())
                weight = RoundToDecimals(StrToFloat(text), 4);
        }
        int mobID = -99, pdkID = -99;
        QString mobCode, pdkName;
        if (!GetAnimalLocationBefore(animalID, 99999999, date, mobID, pdkID, mobCode, pdkName)) {
            mobID = -99;
            pdkID = -99;
        }
        ExecuteWorkSQL(QStringLiteral("INSERT INTO SAPregTestImport (ClientID, AnimalID, MobID, PdkID, PregTestDate, Pregnant, TimeOfPaturition, Embryo, "
                                      "FoetalAge, Weight) VALUES (:ClientID, :AnimalID, :MobID, :PdkID, :PregTestDate, :Pregnant, :TimeOfPaturition, "
                                      ":Embryo, :FoetalAge, :Weight)"),
                       {{"ClientID", CurrentClientID()},
                        {"AnimalID", animalID},
                        {"MobID", mobID},
                        {"PdkID", pdkID},
                        {"PregTestDate", date, ftDate},
                        {"Pregnant", pregnant, ftBoolean},
                        {"TimeOfPaturition", birthGroup, ftString},
                        {"Embryo", embryo, ftInteger},
                        {"FoetalAge", foetalAge, ftInteger},
                        {"Weight", weight, ftFloat}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        FLog.AddEvent(QStringLiteral("VID"), RowVisualID(record), true, QStringLiteral("Process Animal Whereabouts Error; ") + ErrorMessage(e),
                      TImportEventLog::ekError);
    }
}

void TPregTestApply::SavePregTestsForMob(int mobID, int pdkID, int jobNo, int sequence, TDateTime testDate)
{
    auto rows = OpenQueryOn(TavWorkDBName,
                            QStringLiteral("SELECT AnimalID, PregTestDate, Pregnant, TimeOfPaturition, Embryo, FoetalAge, Weight FROM SAPregTestImport "
                                           "WHERE (PregTestDate = :PregTestDate) AND (MobID = :MobID) AND (PdkID = :PdkID) ORDER BY AnimalID"),
                            {{"PregTestDate", testDate, ftDate}, {"MobID", mobID}, {"PdkID", pdkID}}, ooReRaise);
    TKeptStatement test(QStringLiteral("INSERT INTO SA_PregTests (ClientID, AnimalID, Pregnant, TheDate, Embryo, JobNo, PredictedBirthGroup, "
                                       "PredictedBirthDate, FoetalAge) VALUES (:ClientID, :AnimalID, :Pregnant, :TheDate, :Embryo, :JobNo, "
                                       ":PredictedBirthGroup, :PredictedBirthDate, :FoetalAge)"));
    TKeptStatement flags(QStringLiteral("UPDATE SA_AllAnimals SET JustImported = :JustImported, MissingImportData = :MissingImportData WHERE (AnimalID = "
                                        ":AnimalID) AND (ClientID = :ClientID)"));
    for (; !rows->Eof(); rows->Next()) {
        const int animalID = rows->FieldByName(QStringLiteral("AnimalID"))->AsInteger();
        TField* embryoField = rows->FieldByName(QStringLiteral("Embryo"));
        const bool embryoMissing = embryoField->IsNull();
        const int embryo = embryoMissing ? 0 : embryoField->AsInteger();
        const bool pregnant = (!rows->FieldByName(QStringLiteral("Pregnant"))->IsNull() && rows->FieldByName(QStringLiteral("Pregnant"))->AsBoolean())
                              || embryo > 0;
        const QString birthGroup = rows->FieldByName(QStringLiteral("TimeOfPaturition"))->AsString();
        test.Run({{"ClientID", CurrentClientID()},
                  {"AnimalID", animalID},
                  {"Pregnant", pregnant, ftBoolean},
                  {"TheDate", testDate, ftDate},
                  {"Embryo", embryo},
                  {"JobNo", jobNo},
                  {"PredictedBirthGroup", birthGroup.isEmpty() ? Variant() : Variant(birthGroup), ftString},
                  {"PredictedBirthDate", TDateTime(0), ftDate},
                  {"FoetalAge", rows->FieldByName(QStringLiteral("FoetalAge"))->AsInteger()}});
        test.Done();
        InsertAnimalJob(animalID, jobNo, sequence, testDate, 1171, -1, QString(), 0, 0, 0);
        TField* weight = rows->FieldByName(QStringLiteral("Weight"));
        if (!weight->IsNull() && weight->AsFloat() > 0)
            SaveJobWeight(animalID, jobNo, testDate, weight->AsFloat());
        flags.Run({{"JustImported", true, ftBoolean}, {"MissingImportData", embryoMissing, ftBoolean}, {"AnimalID", animalID}, {"ClientID", CurrentClientID()}});
        flags.Done();
    }
}

void TPregTestApply::CreatePregTestMobRecords()
{
    auto groups = OpenWorkQueryEx(QStringLiteral("SELECT PregTestDate, MobID, PdkID, Count(MobID) AS Tally FROM SAPregTestImport GROUP BY PregTestDate, MobID, "
                                                 "PdkID ORDER BY PregTestDate, MobID, PdkID"),
                                  ooReRaise);
    StartProgress(groups->RecordCount(), QStringLiteral("Creating Pregnancy Test Records..."));
    for (; !groups->Eof(); groups->Next()) {
        const TDateTime date = groups->FieldByName(QStringLiteral("PregTestDate"))->AsDateTime();
        const int mobID = groups->FieldByName(QStringLiteral("MobID"))->AsInteger();
        const int pdkID = groups->FieldByName(QStringLiteral("PdkID"))->AsInteger();
        const int tally = groups->FieldByName(QStringLiteral("Tally"))->AsInteger();
        const int jobNo = GetNextPrimaryID();
        const int sequence = GetNextPrimaryID();
        SavePregTestsForMob(mobID, pdkID, jobNo, sequence, date);
        const int current = GetTallyBeforeSequence(sequence, pdkID, mobID, date);
        ExecuteSQL(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, MatingID, MobID, PdkID, JobNo, [Sequence], TheDate, ActivityID, ConID, MethodID, Tally, "
                                  "CurrentMobTally, DueDate) VALUES (:ClientID, :MatingID, :MobID, :PdkID, :JobNo, :Sequence, :TheDate, :ActivityID, -1, "
                                  "-1, :Tally, :CurrentMobTally, :DueDate)"),
                   {{"ClientID", CurrentClientID()},
                    {"MatingID", FImport.ReproSeason},
                    {"MobID", mobID},
                    {"PdkID", pdkID},
                    {"JobNo", jobNo},
                    {"Sequence", sequence},
                    {"TheDate", date, ftDate},
                    {"ActivityID", FActivityID},
                    {"Tally", tally},
                    {"CurrentMobTally", current},
                    {"DueDate", TDateTime(0), ftDate}});
        StepProgress();
    }
    // The tested animals, and those of them without an embryo count.
    auto tested = OpenWorkQueryEx(QStringLiteral("SELECT Count(*) AS Animals FROM (SELECT DISTINCT AnimalID FROM SAPregTestImport) AS t"), ooReRaise);
    FTested = tested->FieldByName(QStringLiteral("Animals"))->AsInteger();
    auto missing = OpenWorkQueryEx(QStringLiteral("SELECT Count(*) AS Missing FROM (SELECT DISTINCT AnimalID FROM SAPregTestImport WHERE Embryo IS NULL) AS m"),
                                   ooReRaise);
    FMissing = missing->FieldByName(QStringLiteral("Missing"))->AsInteger();
}

TAnimalFileResult TPregTestApply::ApplyPregTestFile()
{
    TAnimalFileResult result;
    const TDateTime started = Now();
    FTested = FMissing = 0;
    // Without the activity the diary records would carry no activity: refused before anything is written.
    FActivityID = GetActivityIDFromName(QStringLiteral("Pregnancy"));
    if (FActivityID == -999) {
        result.Failure = NoPregnancyActivityMessage();
        FLog.AddEvent(QString(), QString(), true, result.Failure, TImportEventLog::ekError);
        FLog.LogImportAborted(started, Now());
        return result;
    }
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });

    // The file's rows by key, each animal's rows in file order.
    std::vector<TImportRecord*> sorted = FImport.Incoming;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TImportRecord* a, const TImportRecord* b) { return a->Key.compare(b->Key, Qt::CaseInsensitive) < 0; });

    ExecuteWorkSQL(QStringLiteral("DELETE FROM SAPregTestImport"));

    TDatabase* db = CurrentDatabase();
    TDatabase* work = WorkConnection();
    try {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // Only the animals this import tests carry the flags afterwards; an import taken back leaves
        // those of the one before.
        ExecuteSQL(QStringLiteral("UPDATE sa_AllAnimals SET JustImported = 0, MissingImportData = 0 WHERE (ClientID = :ClientID)"),
                   {{"ClientID", CurrentClientID()}});
        TTransactionScope workRows(work, StartWriteTransaction(work));
        if (FImport.Keys.VisualID >= 0) {
            StartProgress(int(FImport.Matched.size()), QStringLiteral("Finding Animal Whereabouts..."));
            for (const TMatchRow& row : FImport.Matched) {
                if (row.MatchedTo.isEmpty()) {
                    StepProgress();
                    continue;
                }
                auto first = std::lower_bound(sorted.begin(), sorted.end(), row.MatchedTo,
                                              [](const TImportRecord* r, const QString& key) { return r->Key.compare(key, Qt::CaseInsensitive) < 0; });
                for (auto it = first; it != sorted.end() && (*it)->Key.compare(row.MatchedTo, Qt::CaseInsensitive) == 0; ++it)
                    AddPregTestRow(row.AnimalID, **it);
                StepProgress();
            }
        } else if (FImport.Keys.ElectronicID >= 0 || FImport.Keys.ComputerID >= 0) {
            StartProgress(int(FImport.Incoming.size()), QStringLiteral("Finding Animal Whereabouts..."));
            for (const TImportRecord* record : FImport.Incoming) {
                const int animalID = FindAnimalByKeys(*record);
                if (animalID > 0)
                    AddPregTestRow(animalID, *record);
                StepProgress();
            }
        }
        workRows.Commit();
        CreatePregTestMobRecords();
        transaction.Commit();
    } catch (const EAbort&) {
        result.Aborted = true;
    } catch (const std::exception& e) {
        result.Failure = ErrorMessage(e);
    }
    if (result.Aborted || !result.Failure.isEmpty()) {
        if (!result.Failure.isEmpty())
            FLog.AddEvent(QString(), QString(), true, QStringLiteral("Create Pregnancy Tests Error; ") + result.Failure, TImportEventLog::ekError);
        FLog.LogImportAborted(started, Now());
    } else {
        result.Updated = FTested;
        result.MissingData = FMissing;
        FLog.LogImportCompleteWithMissing(FTested, 0, started, Now(), FMissing);
    }
    StartProgress(0, QString());
    ValidateLivestockDiary(false, false, true, 0);
    return result;
}
