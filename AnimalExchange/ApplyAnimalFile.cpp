// Applying an animal file: the run, the records' animals and the closing passes (parents, breed
// compositions, mob attribute records). The measurement columns are in ImportedMeasures.cpp.

#include "AnimalExchange/ApplyAnimalFile.h"

#include "AnimalExchange/ApplyAnimalRow.h"
#include "AnimalExchange/fmCSVPrompUser.h"
#include "AnimalExchange/fmManualBreedComposition.h"
#include "Animals/BreedComposition.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Traits.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Reports/StockingCalcs.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/KeptStatement.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/ImportValueRange.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <map>

// --- values of a file -----------------------------------------------------------------------------------------------

bool ParseYesNoWord(const QString& text, bool& value)
{
    const QString word = text.trimmed().toUpper();
    for (const char* yes : {"Y", "YES", "TRUE", "1", "T"})
        if (word == QLatin1String(yes)) {
            value = true;
            return true;
        }
    for (const char* no : {"N", "NO", "FALSE", "0", "F"})
        if (word == QLatin1String(no)) {
            value = false;
            return true;
        }
    return false;
}

bool IsValidTraitValue(const QString& text, int valueType)
{
    switch (valueType) {
    case 0: {
        double number = 0;
        return TryStrToFloat(text.trimmed(), number);
    }
    case 1:
    case 2:
    case 4:
        return true;
    case 3: {
        bool value = false;
        return ParseYesNoWord(text, value);
    }
    default:
        return false;
    }
}

bool IsValidFieldValue(const QString& text, TFieldType fieldType)
{
    switch (fieldType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc: {
        bool ok = false;
        text.trimmed().toLongLong(&ok);
        return ok;
    }
    case ftBoolean: {
        bool value = false;
        return ParseYesNoWord(text, value);
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD: {
        double number = 0;
        return TryStrToFloat(text.trimmed(), number);
    }
    default:
        return true;
    }
}

QString SexCodeOfWord(const QString& word)
{
    const QString w = word.trimmed().toUpper();
    static const struct {
        const char* Code;
        std::initializer_list<const char*> Words;
    } table[] = {{"M", {"M", "MALE", "BULL"}}, {"F", {"F", "FEMALE", "HEIFER", "SPAYED"}}, {"U", {"U", "UNKNOWN"}}, {"N", {"N", "NEUTER", "S", "STEER"}}};
    for (const auto& entry : table)
        for (const char* candidate : entry.Words)
            if (w == QLatin1String(candidate))
                return QString::fromLatin1(entry.Code);
    return QString();
}

int TraitTypeOfLetter(const QString& letter)
{
    static const QString letters = QStringLiteral("NTLBD");
    const QString l = letter.left(1).toUpper();
    return l.isEmpty() ? -1 : int(letters.indexOf(l));
}

// --- the run --------------------------------------------------------------------------------------------------------

namespace {

// The abort a question of the run gave.
TAV_DECLARE_EXCEPTION(EImportAborted, EAbort)

bool IsDateType(TFieldType type)
{
    return type == ftDate || type == ftDateTime || type == ftTime;
}

const char* const SireVIDNames[] = {"SireVisualID", "SireVID", "Sire~Visual ID", "Sire Visual ID"};
const char* const DamVIDNames[] = {"DamVisualID", "DamVID", "Dam~Visual ID", "Dam Visual ID"};
const char* const SireEIDNames[] = {"SireElectronicID", "SireEID", "Sire~Electronic ID", "Sire Electronic ID"};
const char* const DamEIDNames[] = {"DamElectronicID", "DamEID", "Dam~Electronic ID", "Dam Electronic ID"};

template <size_t N> bool NameIn(const QString& name, const char* const (&names)[N])
{
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TAnimalFileApply::TAnimalFileApply(TAnimalFileImport& import, TImportEventLog& log, TImportProgress progress)
    : FImport(import)
    , FLog(log)
    , FProgress(std::move(progress))
    , FStatements(std::make_unique<TApplyStatements>())
{
}

TAnimalFileApply::~TAnimalFileApply() = default;

void TAnimalFileApply::StartProgress(int maximum, const QString& text)
{
    if (FProgress.Start)
        FProgress.Start(maximum, text);
}

void TAnimalFileApply::StepProgress()
{
    if (FProgress.Step)
        FProgress.Step();
}

void TAnimalFileApply::Log(const QString& keyValue, const QString& text, int kind)
{
    FLog.AddEvent(keyValue.isEmpty() ? QString() : QStringLiteral("VID"), keyValue, true, text, kind);
}

QString TAnimalFileApply::GetRowVisualID(const TImportRecord& record) const
{
    const int c = FImport.Keys.VisualID;
    return c >= 0 && c < record.Fields.size() ? record.Fields.at(c) : QString();
}

void TAnimalFileApply::LoadDefinitions()
{
    FAnimalColumns.clear();
    FAnimalTextSizes.clear();
    {
        auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_AllAnimals WHERE (AnimalID IS NULL) AND (AnimalID IS NOT NULL)"), ooReRaise);
        for (int i = 0; i < q->Fields().Count(); ++i) {
            const TField* f = q->Fields().Fields(i);
            FAnimalColumns.insert(f->FieldName().toUpper(), {f->FieldName(), f->DataType()});
            if (IsStringType(f->DataType()) && f->DataType() != ftMemo && f->Size() > 0)
                FAnimalTextSizes.insert(f->FieldName().toUpper(), f->Size());
        }
    }
    FTraits.clear();
    {
        auto q = OpenQuery(QStringLiteral("SELECT TraitID, TraitLongName, TraitType, CreateType, ValidateOnImport, RangeFrom, RangeTo FROM SA_TraitList"),
                           ooReRaise);
        for (; !q->Eof(); q->Next()) {
            TTraitDefinition t;
            t.TraitID = q->FieldByName("TraitID")->AsInteger();
            t.LongName = q->FieldByName("TraitLongName")->AsString();
            t.TypeLetter = q->FieldByName("TraitType")->AsString().left(1).toUpper();
            t.Single = q->FieldByName("CreateType")->AsString() == QLatin1String("S");
            t.Validate = !q->FieldByName("ValidateOnImport")->IsNull() && q->FieldByName("ValidateOnImport")->AsBoolean();
            t.RangeFrom = q->FieldByName("RangeFrom")->AsFloat();
            t.RangeTo = q->FieldByName("RangeTo")->AsFloat();
            const QString key = t.LongName.toCaseFolded();
            if (!FTraits.contains(key))
                FTraits.insert(key, t);
        }
    }
    FWeightTypes.clear();
    {
        auto q = OpenQuery(QStringLiteral("SELECT WeightID, WeightName, DecimalPlaces FROM SA_WeightList"), ooReRaise);
        for (; !q->Eof(); q->Next()) {
            const QString key = q->FieldByName("WeightName")->AsString().trimmed().toCaseFolded();
            if (!key.isEmpty() && !FWeightTypes.contains(key))
                FWeightTypes.insert(key, {q->FieldByName("WeightID")->AsInteger(), q->FieldByName("DecimalPlaces")->AsInteger()});
        }
    }
    FBreedValues.clear();
    {
        auto q = OpenQuery(QStringLiteral("SELECT BreedValueID, LongName, ValidateOnImport, RangeFrom, RangeTo FROM SA_BreedValues"), ooReRaise);
        for (; !q->Eof(); q->Next()) {
            TBreedValueDefinition b;
            b.BreedValueID = q->FieldByName("BreedValueID")->AsInteger();
            b.Validate = !q->FieldByName("ValidateOnImport")->IsNull() && q->FieldByName("ValidateOnImport")->AsBoolean();
            b.RangeFrom = q->FieldByName("RangeFrom")->AsFloat();
            b.RangeTo = q->FieldByName("RangeTo")->AsFloat();
            const QString key = q->FieldByName("LongName")->AsString().toCaseFolded();
            if (!FBreedValues.contains(key))
                FBreedValues.insert(key, b);
        }
    }
}

TAnimalFileResult TAnimalFileApply::ApplyAnimalFile()
{
    FResult = TAnimalFileResult();
    // Without a visual ID column a new animal takes its electronic ID as its visual ID: asked first.
    if (FImport.ImportOnEID && FImport.KeyMatchCount < int(FImport.Incoming.size()) && FImport.CreateNew) {
        const int answer = AskYesNoCancelDefaultNo(
            QStringLiteral("CSV Animal Import"), QStringLiteral("No Visual ID"),
            QStringLiteral("There is no Visual ID column specified for this import file. The Electronic ID value will be stored as both the Visual ID "
                           "and Electronic ID for all new animals in this import file. \r\rAre you sure you want to continue importing this file?\rClick "
                           "Yes to continue importing.\rClick No to cancel this import."));
        if (answer != TavMsgYes) {
            FResult.Cancelled = true;
            return FResult;
        }
        FEIDAsVID = true;
    }
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    const TDateTime started = Now();

    // Only the animals this import touches carry the flags afterwards, whatever becomes of the import.
    ExecuteSQL(QStringLiteral("UPDATE sa_AllAnimals SET JustImported = 0, MissingImportData = 0 WHERE (ClientID = :ClientID)"),
               {{"ClientID", CurrentClientID()}});
    for (const TImportColumn& c : FImport.Columns) {
        const QString name = c.FieldName.toUpper();
        if (name == QLatin1String("PARENTALPROBABILITY"))
            FHasParentalProbability = true;
        else if (name == QLatin1String("MATCHSTATUS"))
            FHasMatchStatus = true;
        if (FHasParentalProbability && FHasMatchStatus)
            break;
    }
    FAnimalIDs.clear();
    FParents.clear();
    FWeighed.clear();

    TDatabase* db = CurrentDatabase();
    FBooking = std::make_unique<TVisualIDBooking>();
    const auto booked = qScopeGuard([this] { FBooking.reset(); });
    FReservedLeft = 0;
    try {
        LoadDefinitions();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        FTransaction = &transaction;
        const auto forget = qScopeGuard([this] { FTransaction = nullptr; });
        PrepareDefaultWeightType();

        // The remembered matches belong to the run: an import taken back remembers nothing.
        if (FImport.RememberMatches) {
            if (FImport.UpdateVIDs)
                DeleteRememberedMatches(FImport.ImportType);
            else
                SaveRememberedMatches(FImport.ImportType, FImport.Matched);
        }

        std::vector<TImportRecord*> incoming = FImport.Incoming;
        if (FImport.UpdateData || FImport.UpdateVIDs) {
            if (FImport.GridEnabled) {
                StartProgress(FImport.GridRowCount, QStringLiteral("Updating Existing Animals..."));
                QSet<const TImportRecord*> applied;
                for (const TMatchRow& row : FImport.Matched) {
                    if (row.Record) {
                        UpdateImportedAnimal(row.Existing, row.MatchedTo, *row.Record, false);
                        applied.insert(row.Record);
                    }
                    StepProgress();
                }
                // The matched records are done: the add phase does not see them.
                incoming.erase(std::remove_if(incoming.begin(), incoming.end(), [&applied](const TImportRecord* r) { return applied.contains(r); }),
                               incoming.end());
            } else if (FImport.Keys.ElectronicID >= 0 || FImport.Keys.ComputerID >= 0) {
                StartProgress(int(incoming.size()), QStringLiteral("Updating Existing Animals..."));
                for (TImportRecord* record : incoming) {
                    UpdateImportedAnimal(QString(), QString(), *record, false);
                    StepProgress();
                }
            }
        }

        if (FImport.CreateNew) {
            if (FEIDAsVID)
                FImport.Keys.VisualID = FImport.Keys.ElectronicID;
            QSet<QString> unmatched;
            for (const QString& key : FImport.Unmatched)
                unmatched.insert(key.toCaseFolded());
            StartProgress(int(incoming.size()), QStringLiteral("Adding New Animals..."));
            // The counter advanced once for every record that may become an animal, outside any record's
            // savepoint (a record taken back then keeps the counter where it is).
            int adding = 0;
            for (const TImportRecord* record : incoming)
                if (!FImport.ListEnabled || unmatched.contains(record->Key.toCaseFolded()))
                    ++adding;
            FReservedLeft = adding;
            FNextReservedID = adding > 0 ? ReservePrimaryIDs(adding) : 0;
            for (TImportRecord* record : incoming) {
                if (FImport.ListEnabled && !unmatched.contains(record->Key.toCaseFolded()))
                    continue;
                AddImportedAnimal(*record);
                StepProgress();
            }
        }

        if (!(FHasParentalProbability && FHasMatchStatus) && !FImport.Duplicates.empty()) {
            StartProgress(int(FImport.Duplicates.size()), QStringLiteral("Updating Import Duplicates..."));
            std::map<QString, int> counts;
            for (const TIncomingItem& d : FImport.Duplicates) {
                if (d.Record)
                    UpdateImportedAnimal(d.Key, d.Key, *d.Record, true);
                auto [at, added] = counts.emplace(d.Key, 2);
                if (!added)
                    ++at->second;
                StepProgress();
            }
            for (const auto& [key, count] : counts)
                Log(key, QStringLiteral("%1 records in import file for this animal").arg(count), TImportEventLog::ekInformation);
        }

        MatchImportedParents();
        GenerateBreedComposition();
        CreateMobAttributesFromWeights();
        FinishDefaultWeightType();
        transaction.Commit();
    } catch (const EAbort&) {
        FResult.Aborted = true;
    } catch (const std::exception& e) {
        FResult.Failure = ErrorMessage(e);
    }
    if (FResult.Aborted || !FResult.Failure.isEmpty()) {
        FResult.Updated = FResult.Added = FResult.MissingData = 0;
        if (!FResult.Failure.isEmpty())
            FLog.AddEvent(QString(), QString(), true, QStringLiteral("The import was taken back: ") + FResult.Failure, TImportEventLog::ekError);
        FLog.LogImportAborted(started, Now());
    } else
        FLog.LogImportCompleteWithMissing(FResult.Updated, FResult.Added, started, Now(), FResult.MissingData);
    StartProgress(0, QString());
    return FResult;
}

// --- one record -------------------------------------------------------------------------------------------------------

void TAnimalFileApply::UpdateImportedAnimal(const QString& existingVID, const QString& incomingKey, TImportRecord& record, bool duplicatePass)
{
    if (FHasParentalProbability && FHasMatchStatus && !incomingKey.isEmpty())
        for (const TIncomingItem& d : FImport.Duplicates)
            if (d.Key.compare(incomingKey, Qt::CaseInsensitive) == 0) {
                Log(incomingKey, QStringLiteral("Animal details rejected. Duplicate animal id's not allowed in DNA data"), TImportEventLog::ekError);
                return;
            }
    std::unique_ptr<TAnimalRow> row = FindExistingAnimal(record, existingVID, duplicatePass, 0);
    if (!row)
        return;
    TRecordWork work(*this);
    try {
        CheckRecordValues(record);
        const int animalID = row->AnimalID();
        const QString recordVID = GetRowVisualID(record);
        const QString existing = row->Text("VisualID");
        if (FImport.UpdateVIDs && HasVisualIDSource() && !recordVID.isEmpty()
            && (existing.isEmpty() || (recordVID.compare(existing, Qt::CaseInsensitive) != 0 && !incomingKey.endsWith(QLatin1Char('*'))))) {
            QString message;
            if (!FBooking->Allocate(recordVID, existing, animalID, vbRetag, message))
                throw EDatabaseError(message);
            row->Set(QStringLiteral("VISUALID"), recordVID);
        }
        const QString eidBefore = row->Text("ElectronicID");
        TDateTime birthDate = 0;
        if (FImport.UpdateData) {
            SaveAnimalColumns(*row, recordVID, record, birthDate, true);
            const QString eid = row->Text("ElectronicID");
            if (eid != eidBefore) {
                QString message;
                if (!CheckEIDAvailable(eid, animalID, message))
                    throw EDatabaseError(message);
            }
        }
        const int eidColumn = FImport.Keys.ElectronicID;
        if (eidColumn >= 0 && eidColumn < record.Fields.size() && !record.Fields.at(eidColumn).isEmpty())
            SetVIDListElectronicID(record.Fields.at(eidColumn), row->Text("VisualID"));
        const QString vid = row->Text("VisualID");
        bool missing = SaveTraitColumns(animalID, vid, record);
        missing = SaveWeightColumns(animalID, vid, record, birthDate) || missing;
        missing = SaveBreedValueColumns(animalID, vid, record) || missing;
        row->Set(QStringLiteral("JUSTIMPORTED"), true);
        row->Set(QStringLiteral("MISSINGIMPORTDATA"), missing);
        PostAnimal(*row);
        work.Keep();
        FAnimalIDs << QString::number(animalID);
        ++FResult.Updated;
        if (missing)
            ++FResult.MissingData;
        if (duplicatePass)
            Log(incomingKey, QStringLiteral("Animal details updated in [%1]").arg(GetClientNameForID(row->Integer("ClientID"))),
                TImportEventLog::ekInformation);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        work.TakeBack();
        Log(row->Text("VisualID"), QStringLiteral("An error occured while updating animal; ") + ErrorMessage(e), TImportEventLog::ekError);
    }
    FTransaction->CheckOpen();
}

void TAnimalFileApply::AddImportedAnimal(TImportRecord& record)
{
    const QString vid = GetRowVisualID(record);
    if (FindExistingAnimal(record, vid, false, 0))
        return;
    TRecordWork work(*this);
    try {
        CheckRecordValues(record);
        if (!HasVisualIDSource() && vid.isEmpty() && !FImport.ImportOnEID)
            throw EDatabaseError(QStringLiteral("Visual ID is blank"));
        // The keys reserved for the add phase first, one a record; a key of its own beyond them.
        const int animalID = FReservedLeft > 0 ? (--FReservedLeft, FNextReservedID++) : GetNextPrimaryID();
        QString message;
        if (!vid.isEmpty() && !FBooking->Allocate(vid, QString(), animalID, vbNewAnimal, message))
            throw EDatabaseError(message);
        TAnimalRow row;
        row.IsNew = true;
        row.Set(QStringLiteral("ANIMALID"), animalID);
        row.Set(QStringLiteral("CLIENTID"), CurrentClientID());
        row.Set(QStringLiteral("MOBID"), -99);
        row.Set(QStringLiteral("PDKID"), -99);
        row.Set(QStringLiteral("SEX"), QStringLiteral("U"));
        row.Set(QStringLiteral("OFFFARM"), false);
        row.Set(QStringLiteral("JUSTIMPORTED"), true);
        if (!vid.isEmpty())
            row.Set(QStringLiteral("VISUALID"), vid);
        row.Set(QStringLiteral("STATUS"), 0);
        TDateTime birthDate = 0;
        SaveAnimalColumns(row, vid, record, birthDate, false);
        const QString eid = row.Text("ElectronicID");
        if (row.Text("VisualID").isEmpty() && !eid.isEmpty()) {
            row.Set(QStringLiteral("VISUALID"), eid);
            if (!FBooking->Allocate(eid, QString(), animalID, vbNewAnimal, message))
                throw EDatabaseError(message);
        }
        if (!CheckEIDAvailable(eid, animalID, message))
            throw EDatabaseError(message);
        const int eidColumn = FImport.Keys.ElectronicID;
        if (eidColumn >= 0 && eidColumn < record.Fields.size() && !record.Fields.at(eidColumn).isEmpty())
            SetVIDListElectronicID(record.Fields.at(eidColumn), row.Text("VisualID"));
        bool missing = SaveTraitColumns(animalID, vid, record);
        missing = SaveWeightColumns(animalID, vid, record, birthDate) || missing;
        missing = SaveBreedValueColumns(animalID, vid, record) || missing;
        row.Set(QStringLiteral("MISSINGIMPORTDATA"), missing);
        PostAnimal(row);
        work.Keep();
        ++FResult.Added;
        FAnimalIDs << QString::number(animalID);
        if (missing)
            ++FResult.MissingData;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        work.TakeBack();
        Log(vid, QStringLiteral("An error occured while adding new animal; ") + ErrorMessage(e), TImportEventLog::ekError);
    }
    FTransaction->CheckOpen();
}

std::unique_ptr<TAnimalFileApply::TAnimalRow> TAnimalFileApply::LoadAnimal(const QString& where, const TSQLParams& params)
{
    // What the run reads of an animal: its keys and tags, and the ranks a record's are checked against.
    TKeptStatement& st =
        FStatements->Kept(QStringLiteral("SELECT AnimalID, ClientID, VisualID, ElectronicID, BirthRank, WeanRank FROM SA_AllAnimals WHERE ") + where);
    if (!st.Run(params))
        return nullptr;
    auto row = std::make_unique<TAnimalRow>();
    const QStringList& names = st.ColumnNames();
    for (int c = 0; c < names.size(); ++c) {
        const QString upper = names[c].toUpper();
        const auto column = FAnimalColumns.constFind(upper);
        row->Values.insert(upper, st.Value(c, column == FAnimalColumns.constEnd() ? ftUnknown : column->second));
    }
    st.Done();
    return row;
}

std::unique_ptr<TAnimalFileApply::TAnimalRow> TAnimalFileApply::FindExistingAnimal(const TImportRecord& record, const QString& visualID, bool report,
                                                                                     int lookupMode)
{
    // Lookup mode 0 keeps to the current client's animals; mode 1 looks through every client's.
    const bool ownClient = lookupMode == 0;
    const QString client = ownClient ? QStringLiteral(" AND (ClientID = :ClientID)") : QString();
    const auto cell = [&record](int column) { return column >= 0 && column < record.Fields.size() ? record.Fields.at(column).trimmed() : QString(); };
    std::unique_ptr<TAnimalRow> found;
    const QString computerID = cell(FImport.Keys.ComputerID);
    if (!computerID.isEmpty()) {
        bool number = false;
        const int id = computerID.toInt(&number);
        if (number) {
            found = LoadAnimal(QStringLiteral("(AnimalID = :ID)") + client, {{"ID", id}, {"ClientID", CurrentClientID()}});
            if (found && report)
                Log(visualID,
                    QStringLiteral("An error occured while adding new animal; Computer ID [%1] already exists for animal with VID [%2]")
                        .arg(computerID, found->Text("VisualID")),
                    TImportEventLog::ekError);
        }
    }
    if (!found && HasVisualIDSource() && !visualID.isEmpty())
        found = LoadAnimal(QStringLiteral("(VisualID = :VisualID)") + client, {{"VisualID", visualID}, {"ClientID", CurrentClientID()}});
    const QString eid = cell(FImport.Keys.ElectronicID);
    if (!found && !eid.isEmpty()) {
        found = LoadAnimal(QStringLiteral("(ElectronicID = :EID)") + client, {{"EID", eid}, {"ClientID", CurrentClientID()}});
        if (found && report)
            Log(visualID,
                QStringLiteral("An error occured while adding new animal; Electronic ID [%1] already exists for animal with VID [%2]")
                    .arg(eid, found->Text("VisualID")),
                TImportEventLog::ekError);
    }
    return found;
}

bool TAnimalFileApply::FindsAnimal(const TImportRecord& record)
{
    return bool(FindExistingAnimal(record, QString(), false, 0));
}

void TAnimalFileApply::PostAnimal(TAnimalRow& row)
{
    if (row.Changed.isEmpty())
        return;
    // The records of a file mostly set the same columns: each statement's text is made once for them.
    const QString signature = (row.IsNew ? QStringLiteral("+") : QStringLiteral("=")) + row.Changed.join(QLatin1Char(','));
    auto post = FPostStatements.find(signature);
    if (post == FPostStatements.end()) {
        TPostStatement made;
        QStringList names, values;
        for (int i = 0; i < row.Changed.size(); ++i) {
            const auto column = FAnimalColumns.constFind(row.Changed[i]);
            if (column == FAnimalColumns.constEnd())
                continue;
            const QString param = QStringLiteral("p%1").arg(i);
            names << QLatin1Char('[') + column->first + QLatin1Char(']');
            values << QLatin1Char(':') + param;
            made.Columns.push_back({row.Changed[i], param, column->second == ftAutoInc ? ftInteger : column->second});
        }
        if (row.IsNew)
            made.Sql = QStringLiteral("INSERT INTO SA_AllAnimals (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
        else {
            QStringList sets;
            for (int i = 0; i < names.size(); ++i)
                sets << names[i] + QLatin1Char('=') + values[i];
            made.Sql = QStringLiteral("UPDATE SA_AllAnimals SET %1 WHERE (AnimalID = :AnimalID)").arg(sets.join(QLatin1Char(',')));
        }
        post = FPostStatements.insert(signature, made);
    }
    TSQLParams params;
    params.reserve(post->Columns.size() + 1);
    for (const TPostColumn& c : post->Columns)
        params.push_back({c.Param, row.Values.value(c.Upper), c.Type});
    if (!row.IsNew)
        params.push_back({"AnimalID", row.AnimalID()});
    FStatements->Exec(post->Sql, params);
    row.Changed.clear();
}

void TAnimalFileApply::CheckRecordValues(const TImportRecord& record) const
{
    const auto refuse = [&record, this](int i, const QString& text, const QString& fault) {
        throw EImportFileRefused(FilePlace(record.Line, i + 1, FImport.Columns[size_t(i)].Title) + QStringLiteral(": \"%1\" %2.").arg(text, fault));
    };
    const int count = std::min<int>(int(FImport.Columns.size()), int(record.Fields.size()));
    for (int i = 0; i < count; ++i) {
        const TImportColumn& column = FImport.Columns[size_t(i)];
        const QString text = record.Fields.at(i).trimmed();
        if (text.isEmpty())
            continue;
        double number = 0;
        if (column.DataType == QLatin1String("Weight")) {
            if (TryStrToFloat(text, number))
                if (const QString fault = ImportRangeFault(number, TImportRange::NotNegative); !fault.isEmpty())
                    refuse(i, text, fault);
        } else if (column.DataType == QLatin1String("Trait")) {
            const auto trait = FTraits.constFind(column.FieldName.toCaseFolded());
            // A trait's number is stored to four decimals: a value that overflows there is no number.
            if (trait != FTraits.constEnd() && TraitTypeOfLetter(trait->TypeLetter) == 0 && TryStrToFloat(text, number))
                if (const QString fault = ImportRangeFault(RoundToDecimals(number, 4), TImportRange::Finite); !fault.isEmpty())
                    refuse(i, text, fault);
        } else if (column.DataType == QLatin1String("Animal")) {
            const QString& name = column.FieldName;
            if (NameIn(name, SireVIDNames) || NameIn(name, DamVIDNames) || NameIn(name, SireEIDNames) || NameIn(name, DamEIDNames))
                continue;
            const QString upper = name.toUpper();
            const auto field = FAnimalColumns.constFind(upper);
            if (field == FAnimalColumns.constEnd() || upper == QLatin1String("SEX") || upper == QLatin1String("BREEDID") || upper == QLatin1String("FATEID"))
                continue;
            const TFieldType type = field->second;
            if ((type == ftFloat || type == ftCurrency || type == ftBCD) && TryStrToFloat(text, number)) {
                const bool weight = upper.endsWith(QLatin1String("WEIGHT"));
                if (const QString fault = ImportRangeFault(RoundToDecimals(number, 4), weight ? TImportRange::NotNegative : TImportRange::Finite);
                    !fault.isEmpty())
                    refuse(i, text, fault);
            } else if (const auto size = FAnimalTextSizes.constFind(upper); size != FAnimalTextSizes.constEnd() && record.Fields.at(i).size() > *size) {
                refuse(i, record.Fields.at(i).left(40) + (record.Fields.at(i).size() > 40 ? QStringLiteral("...") : QString()),
                       QStringLiteral("is %1 characters long, more than the %2 its column holds").arg(record.Fields.at(i).size()).arg(*size));
            }
        }
    }
}

void TAnimalFileApply::SaveAnimalColumns(TAnimalRow& row, const QString& vid, TImportRecord& record, TDateTime& birthDate, bool update)
{
    birthDate = 0;
    const int count = std::min<int>(int(FImport.Columns.size()), int(record.Fields.size()));
    for (int i = 0; i < count; ++i) {
        TImportColumn& column = FImport.Columns[size_t(i)];
        if (column.DataType != QLatin1String("Animal"))
            continue;
        if (update && (i == FImport.Keys.VisualID || i == FImport.Keys.ComputerID))
            continue;
        const QString text = record.Fields.at(i);
        try {
            const QString name = column.FieldName;
            const int animalID = row.AnimalID();
            if (NameIn(name, SireVIDNames) || NameIn(name, DamVIDNames) || NameIn(name, SireEIDNames) || NameIn(name, DamEIDNames)) {
                const bool byVID = NameIn(name, SireVIDNames) || NameIn(name, DamVIDNames);
                const bool sire = NameIn(name, SireVIDNames) || NameIn(name, SireEIDNames);
                AddParentRow(animalID, vid, text.trimmed(), byVID, sire);
                continue;
            }
            if (name.compare(QLatin1String("Primary Breed"), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String("Primary~Breed"), Qt::CaseInsensitive) == 0)
                column.FieldName = QStringLiteral("BREEDID");
            else if (name.compare(QLatin1String("FATENAME"), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String("FateCode"), Qt::CaseInsensitive) == 0)
                column.FieldName = QStringLiteral("FATEID");
            const QString upper = column.FieldName.toUpper();
            const auto field = FAnimalColumns.constFind(upper);
            if (field == FAnimalColumns.constEnd())
                continue;
            const TFieldType type = field->second;
            QString value = text;
            if (upper == QLatin1String("BREEDID")) {
                value = FindBreedIDByName(text.trimmed());
                if (value.isEmpty())
                    Log(vid, QStringLiteral("Breed \"%1\" was not found in the Breeds List").arg(text), TImportEventLog::ekWarning);
            } else if (upper == QLatin1String("FATEID")) {
                QString message, fateID;
                FindFateID(text.trimmed(), message, fateID);
                if (!message.isEmpty())
                    throw EDatabaseError(message);
                value = fateID;
            }
            if (!IsValidFieldValue(value, type))
                continue;
            if (upper == QLatin1String("SEX"))
                value = SexFromWord(column.DataType, column.FieldName, value);
            else if (upper == QLatin1String("STATUSDATE") || upper == QLatin1String("BIRTHDATE") || upper == QLatin1String("FATEDATE")) {
                bool aborted = false;
                QString date;
                GetValidDate(column.DataType, column.FieldName, value, true, aborted, date);
                if (aborted)
                    throw EImportAborted(QString());
                value = date;
            }
            if (IsIntegerType(type)) {
                bool whole = false;
                int number = value.trimmed().toInt(&whole);
                if (!whole)
                    number = -1;
                if (number < 0)
                    continue;
                if (upper == QLatin1String("BIRTHRANK")) {
                    const Variant wean = row.Get(QStringLiteral("WEANRANK"));
                    if (!VarIsNull(wean) && wean.toInt() > 0 && number < wean.toInt()) {
                        Log(vid, QStringLiteral("Birth Rank value discarded. Birth Rank [%1] must be >= Wean Rank [%2]").arg(number).arg(wean.toInt()),
                            TImportEventLog::ekError);
                        continue;
                    }
                } else if (upper == QLatin1String("WEANRANK")) {
                    const Variant birth = row.Get(QStringLiteral("BIRTHRANK"));
                    if (!VarIsNull(birth) && birth.toInt() > 0 && birth.toInt() < number) {
                        Log(vid, QStringLiteral("Wean Rank value discarded. Wean Rank [%1] must be <= Birth Rank [%2]").arg(number).arg(birth.toInt()),
                            TImportEventLog::ekError);
                        continue;
                    }
                }
                row.Set(upper, number);
            } else if (type == ftBoolean) {
                bool yes = false;
                ParseYesNoWord(value, yes);
                row.Set(upper, yes);
            } else if (type == ftFloat || type == ftCurrency || type == ftBCD) {
                if (upper == QLatin1String("PARENTALPROBABILITY") && value.trimmed() == QLatin1String("-1"))
                    row.Set(upper, Variant());
                else
                    row.Set(upper, RoundToDecimals(SafeStrToFloat(value, -1.0), 4));
            } else if (IsDateType(type)) {
                if (value.trimmed().isEmpty())
                    continue;
                const TDateTime date = StrToDate(value.trimmed());
                row.Set(upper, double(date));
                if (upper == QLatin1String("BIRTHDATE"))
                    birthDate = date;
            } else
                row.Set(upper, value);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            Log(vid, QStringLiteral("An error occured while saving trait informaiton; ") + ErrorMessage(e), TImportEventLog::ekError);
        }
    }
}

QString TAnimalFileApply::SexFromWord(const QString& recordKind, const QString& fieldName, const QString& value)
{
    const QString code = SexCodeOfWord(value);
    if (!code.isEmpty())
        return code;
    bool aborted = false;
    QString answer;
    AskUnknownValue(recordKind, fieldName, value.trimmed().toUpper(), qkSex, true, aborted, answer);
    if (aborted)
        throw EImportAborted(QString());
    return answer.left(1).toUpper();
}

void TAnimalFileApply::AddParentRow(int animalID, const QString& vid, const QString& parent, bool isVID, bool isSire)
{
    if (parent.isEmpty())
        return;
    TParentRow row;
    row.AnimalID = animalID;
    row.VisualID = vid;
    (isVID ? (isSire ? row.SireVID : row.DamVID) : (isSire ? row.SireEID : row.DamEID)) = parent;
    FParents.push_back(row);
}

void TAnimalFileApply::SetVIDListElectronicID(const QString& eid, const QString& vid)
{
    FStatements->Exec(QStringLiteral("UPDATE sa_VIDList SET ElectronicID = :EID WHERE (VisualID = :VisualID) AND (ClientID = :ClientID)"),
               {{"EID", TextOrNull(eid), ftString}, {"VisualID", vid}, {"ClientID", CurrentClientID()}});
}

// --- the closing passes ---------------------------------------------------------------------------------------------------

void TAnimalFileApply::MatchImportedParents()
{
    StartProgress(int(FParents.size()), QStringLiteral("Matching Parent Information..."));
    const auto find = [this](const QString& vid, const QString& eid) {
        // (the parents in the file stand in the client's own animals)
        int id = 0;
        if (!vid.isEmpty())
            id = FStatements->Integer(QStringLiteral("SELECT AnimalID FROM SA_AllAnimals WHERE (VisualID = :VisualID) AND (ClientID = :ClientID)"),
                                      {{"VisualID", vid}, {"ClientID", CurrentClientID()}});
        if (id <= 0 && !eid.isEmpty())
            id = FStatements->Integer(QStringLiteral("SELECT AnimalID FROM SA_AllAnimals WHERE (ElectronicID = :EID) AND (ClientID = :ClientID)"),
                                      {{"EID", eid}, {"ClientID", CurrentClientID()}});
        return id;
    };
    for (const TParentRow& p : FParents) {
        int sire = 0, dam = 0;
        if (!p.SireVID.isEmpty() || !p.SireEID.isEmpty()) {
            sire = find(p.SireVID, p.SireEID);
            if (sire <= 0)
                Log(p.VisualID, QStringLiteral("Sire Visual ID (%1) or Sire Electronic ID (%2) not matched").arg(p.SireVID, p.SireEID),
                    TImportEventLog::ekWarning);
        }
        if (!p.DamVID.isEmpty() || !p.DamEID.isEmpty()) {
            dam = find(p.DamVID, p.DamEID);
            if (dam <= 0)
                Log(p.VisualID, QStringLiteral("Dam Visual ID (%1) or Dam Electronic ID (%2) not matched").arg(p.DamVID, p.DamEID), TImportEventLog::ekWarning);
        }
        if (sire > 0)
            FStatements->Exec(QStringLiteral("UPDATE SA_AllAnimals SET SireAID = :Parent WHERE (AnimalID = :AnimalID)"), {{"Parent", sire}, {"AnimalID", p.AnimalID}});
        if (dam > 0)
            FStatements->Exec(QStringLiteral("UPDATE SA_AllAnimals SET DamAID = :Parent WHERE (AnimalID = :AnimalID)"), {{"Parent", dam}, {"AnimalID", p.AnimalID}});
        StepProgress();
    }
}

bool TAnimalFileApply::DeleteBreedInfo(int animalID)
{
    // An engine error here ends the run (taken back whole) rather than being passed over.
    ExecuteSQL(QStringLiteral("DELETE FROM SA_BreedInfo WHERE (AnimalID = :AnimalID)"), {{"AnimalID", animalID}});
    return true;
}

void TAnimalFileApply::GenerateBreedComposition()
{
    if (FImport.BreedComposition == bcNone)
        return;
    StartProgress(int(FAnimalIDs.size()), QStringLiteral("Processing Animal Breed Percentages..."));
    const auto insert = [](int animalID, int breedID, double percentage) {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedInfo (ClientID, AnimalID, BreedID, Percentage) VALUES (:ClientID, :AnimalID, :BreedID, :Percentage)"),
                   {{"ClientID", CurrentClientID()}, {"AnimalID", animalID}, {"BreedID", breedID}, {"Percentage", percentage}});
    };
    for (const QString& idText : FAnimalIDs) {
        const int animalID = idText.toInt();
        auto q = OpenQuery(QStringLiteral("SELECT VisualID, SireAID, DamAID, BreedID FROM SA_AllAnimals WHERE (AnimalID = :AnimalID)"), {{"AnimalID", animalID}},
                           ooReRaise);
        if (q->Eof()) {
            StepProgress();
            continue;
        }
        const auto number = [&q](const char* name) { return q->FieldByName(QString::fromLatin1(name))->IsNull() ? 0 : q->FieldByName(QString::fromLatin1(name))->AsInteger(); };
        switch (FImport.BreedComposition) {
        case bcCalculated:
            if (number("SireAID") >= 1 && number("DamAID") >= 1)
                CalcBreedFromParents(animalID);
            break;
        case bcPrimaryBreed:
            if (number("BreedID") >= 1) {
                DeleteBreedInfo(animalID);
                insert(animalID, number("BreedID"), 100);
            }
            break;
        case bcManual: {
            if (!FBreedApplyToAll) {
                bool applyToAll = false;
                QList<TBreedShareEntry> breeds;
                if (!ShowManualBreedComposition(animalID, q->FieldByName("VisualID")->AsString(), applyToAll, breeds))
                    break;
                FAllBreeds.clear();
                for (const TBreedShareEntry& b : breeds)
                    FAllBreeds.emplace_back(b.BreedID, b.Percentage);
                FBreedApplyToAll = applyToAll;
            }
            DeleteBreedInfo(animalID);
            for (const auto& [breedID, percentage] : FAllBreeds)
                insert(animalID, breedID, SafeStrToFloat(percentage, 0));
            break;
        }
        case bcNone:
            break;
        }
        StepProgress();
    }
}

void TAnimalFileApply::CreateMobAttributesFromWeights()
{
    if (FWeighed.empty() || !FImport.CreateMobAttribs)
        return;
    StartProgress(int(FWeighed.size()), QStringLiteral("Retrieving Animal Whereabouts..."));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LSMobSelections"));
    for (const TWeighedAnimal& w : FWeighed) {
        int mobID = -99, pdkID = -99;
        QString mobCode, pdkName;
        GetAnimalLocationBefore(w.AnimalID, -1, w.Date, mobID, pdkID, mobCode, pdkName);
        if (pdkID == -99)
            pdkName = QStringLiteral("N/A");
        if (mobID == -99 || mobID == -999)
            mobCode = QStringLiteral("* Individuals");
        ExecuteWorkSQL(QStringLiteral("INSERT INTO LSMobSelections (MobID,PdkID,Tally,AvgWeight,MobCode,Paddock,DateEdited,SAID) VALUES (:MobID,:PdkID,1,"
                                      ":AvgWeight,:MobCode,:Paddock,:DateEdited,:SAID)"),
                       {{"MobID", mobID},
                        {"PdkID", pdkID},
                        {"AvgWeight", w.Weight},
                        {"MobCode", mobCode},
                        {"Paddock", pdkName},
                        {"DateEdited", std::floor(double(w.Date)), ftDateTime},
                        {"SAID", w.AnimalID}});
        StepProgress();
    }
    auto groups = OpenWorkQueryEx(QStringLiteral("SELECT MobID, PdkID, DateEdited, MobCode, Paddock, SUM(Tally) AS TallyWeighed, AVG(AvgWeight) AS AveWeight, "
                                                 "MIN(AvgWeight) AS MinWeight, MAX(AvgWeight) as MaxWeight FROM LSMobSelections GROUP BY MobID, PdkID, MobCode, "
                                                 "Paddock, DateEdited ORDER BY DateEdited"),
                                  ooReRaise);
    StartProgress(groups->RecordCount(), QStringLiteral("Creating Mob Attribute Records..."));
    const TDateTime earliest = groups->Eof() ? 0 : groups->FieldByName("DateEdited")->AsDateTime();
    const int savedJob = glsWizardData.JobNo;
    const auto restore = qScopeGuard([savedJob] { glsWizardData.JobNo = savedJob; });
    for (; !groups->Eof(); groups->Next()) {
        const int jobNo = GetNextPrimaryID();
        const int sequence = GetNextPrimaryID();
        glsWizardData.JobNo = jobNo;
        const TDateTime date = groups->FieldByName("DateEdited")->AsDateTime();
        const double average = groups->FieldByName("AveWeight")->AsFloat();
        const double minimum = groups->FieldByName("MinWeight")->AsFloat();
        const double maximum = groups->FieldByName("MaxWeight")->AsFloat();
        const int count = groups->FieldByName("TallyWeighed")->AsInteger();
        // Weighings each finite may still sum past what a number holds: such a record is not written.
        if (!std::isfinite(average) || !std::isfinite(CalcLivestockUnitsFromWeight(average)))
            throw EDatabaseError(QStringLiteral("The average weight of the mob %1 in %2 on %3 is too large to be stored.")
                                     .arg(groups->FieldByName("MobCode")->AsString(), groups->FieldByName("Paddock")->AsString(), DateToStr(date)));
        TLSMeasures measures;
        measures.DSE = CalcLivestockUnitsFromWeight(average);
        measures.BW = average;
        measures.MinBW = minimum;
        measures.MaxBW = maximum;
        measures.TallyWeighed = count;
        measures.IsActual = true;
        measures.WeightNameID = -1;
        UpdateAttributes(jobNo, sequence, groups->FieldByName("MobID")->AsInteger(), date, groups->FieldByName("PdkID")->AsInteger(), QString(),
                         QStringLiteral("B"), measures, true, -1);
        FLog.AddEvent(QString(), QString(), true,
                      QStringLiteral("Created Mob Attributes Record on %1 for %2 / %3 (Number Weighed: %4; Ave: %5Kg; Min: %6Kg; Max: %7Kg)")
                          .arg(DateToStr(date), groups->FieldByName("MobCode")->AsString(), groups->FieldByName("Paddock")->AsString())
                          .arg(count)
                          .arg(FormatFloat(QStringLiteral("#.##"), average), FormatFloat(QStringLiteral("#.##"), minimum),
                               FormatFloat(QStringLiteral("#.##"), maximum)),
                      TImportEventLog::ekInformation);
        StepProgress();
    }
    if (earliest > 0) {
        StartProgress(0, QStringLiteral("Updating Livestock Diary..."));
        // Inside the run's transaction: the stocked paddocks go back with the rest when it is taken back.
        RebuildStockedPaddocks(0, nullptr, FProgress.Bar, earliest, FProgress.Label, true, false);
    }
}
