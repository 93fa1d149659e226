#include "Shared/db/KeptStatement.h"

#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <algorithm>

TKeptStatement::TKeptStatement(QString sql, TDatabase* database) : FSql(std::move(sql)), FDatabase(database) {}

TKeptStatement::~TKeptStatement()
{
    Done();
}

void TKeptStatement::Prepare()
{
    TDatabase* db = FDatabase ? FDatabase : CurrentDatabase();
    if (!db->Connected())
        db->Open();
    const TDbConnectionPtr connection = db->ConnectionPtr();
    if (FStatement && FConnection.lock() == connection)
        return;
    Done();
    FStatement.reset();
    FColumns.clear();
    const TTranslatedSql translated = connection->Translate(FSql);
    if (translated.Statements.size() != 1 || translated.Crosstab || !translated.AttachFiles.isEmpty())
        throw EDatabaseError(QStringLiteral("A kept statement must be one statement of the dataset: %1").arg(FSql));
    FStatement = connection->Prepare(translated.Statements.first());
    FConnection = connection;
    for (int c = 0; c < FStatement->ColumnCount(); ++c)
        FColumns << FStatement->ColumnName(c);
}

bool TKeptStatement::Run(const TSQLParams& params)
{
    Prepare();
    Done();
    FStatement->ClearBindings();
    for (int i = 0; i < FStatement->ParamCount(); ++i) {
        const QString name = FStatement->ParamName(i);
        // The name as the text spells it first (the usual case, and cheap), then without case.
        const auto exact = std::find_if(params.begin(), params.end(), [&name](const TSQLParam& p) { return p.Name == name; });
        const auto found = exact != params.end()
                               ? exact
                               : std::find_if(params.begin(), params.end(), [&name](const TSQLParam& p) { return p.Name.compare(name, Qt::CaseInsensitive) == 0; });
        if (found != params.end())
            FStatement->Bind(i, found->Value, found->Type);
        else
            FStatement->BindNull(i);
    }
    return Next();
}

bool TKeptStatement::Next()
{
    if (!FStatement)
        return false;
    FOnRow = FStatement->Step();
    return FOnRow;
}

void TKeptStatement::Done()
{
    if (FStatement)
        FStatement->Reset();
    FOnRow = false;
}

int TKeptStatement::Column(const QString& name) const
{
    for (int c = 0; c < FColumns.size(); ++c)
        if (FColumns[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool TKeptStatement::IsNull(int column) const
{
    return !FOnRow || column < 0 || FStatement->IsNull(column);
}

Variant TKeptStatement::Value(int column, TFieldType asType) const
{
    return IsNull(column) ? Variant() : FStatement->Value(column, asType);
}

void TKeptStatement::ReadSlots(TSlot* row, int count, TRecordPool& pool) const
{
    if (FEngineTypes.size() < size_t(count))
        FEngineTypes.resize(size_t(count), ftUnknown);
    FStatement->ReadSlots(row, FEngineTypes.data(), count, pool);
}

double TKeptStatement::Number(const QString& name) const
{
    const int c = Column(name);
    return IsNull(c) ? 0.0 : FStatement->Value(c, ftFloat).toDouble();
}

QString TKeptStatement::Text(const QString& name) const
{
    const int c = Column(name);
    return IsNull(c) ? QString() : FStatement->Value(c, ftString).toString();
}
