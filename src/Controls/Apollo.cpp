// The xBase table interface over the datasets of the data layer.

#include "src/Controls/Apollo.h"

#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"

// Gives xBase-style calls over whatever dataset a data source supplies. The data link reports
// changes to TApollo, which fetches the dataset again and reapplies the remembered filter;
// navigation, edits and field reads then go straight to that dataset. Without a dataset, movement
// and edits mostly do nothing, while field reads throw. Filtering and Zap need the dataset to be a
// TTable. TApolloEnv stands apart and writes its date layout into the shared FormatSettings.
void TApolloDataLink::ActiveChanged()
{
    FApollo->DataLinkActiveChanged();
}

TApollo::TApollo(TComponent* owner)
    : TComponent(owner), FDataLink(new TApolloDataLink(this))
{
}

TApollo::~TApollo()
{
    // The link was created by the constructor and belongs to this object alone.
    delete FDataLink;
    FDataLink = nullptr;
}

void TApollo::SetDataSource(TDataSource* source)
{
    FDataLink->SetDataSource(source);
    // Fetched directly as well, so the binding does not depend on the link having sent a
    // notification.
    FDataSet = FDataLink->DataSet();
}

void TApollo::DataLinkActiveChanged()
{
    if (!FDataLink)
        return;
    if (!FDataLink->DataSource()) {
        // The data source went away: nothing is bound any more.
        FDataSet = nullptr;
        return;
    }
    FDataSet = FDataLink->DataSource()->DataSet();
    // A filter given while nothing was open takes effect here. Query throws if the dataset is not
    // a TTable, so activation can fail with that exception.
    if (FDataSet && FDataSet->Active() && !FFilter.isEmpty())
        Query(FFilter);
}

bool TApollo::IsActive() const
{
    return FDataSet && FDataSet->Active();
}

int TApollo::Bof() const
{
    // True is -1 and false is 0. With no dataset both Bof and Eof are true, so a loop that skips
    // until Eof ends at once.
    return !FDataSet || FDataSet->Bof() ? -1 : 0;
}

int TApollo::Eof() const
{
    return !FDataSet || FDataSet->Eof() ? -1 : 0;
}

void TApollo::Skip(int count)
{
    if (FDataSet)
        FDataSet->MoveBy(count);
}

void TApollo::Append()
{
    if (FDataSet)
        FDataSet->Insert();
}

void TApollo::AppendBlank()
{
    if (FDataSet)
        FDataSet->Insert();
}

void TApollo::Commit()
{
    // Posting is limited to a pending edit or insert; in any other state Commit does nothing.
    if (FDataSet && (FDataSet->State() == dsEdit || FDataSet->State() == dsInsert))
        FDataSet->Post();
}

void TApollo::Delete()
{
    if (FDataSet)
        FDataSet->Delete();
}

void TApollo::Zap()
{
    // The cast gives null for a missing dataset too, so both cases throw the same message.
    auto* table = dynamic_cast<TTable*>(FDataSet);
    if (!table)
        throw Exception(QStringLiteral("Can't Zap a non-table!"));
    table->EmptyTable();
}

void TApollo::CopyFile(const QString&)
{
    if (!FDataSet)
        throw Exception(QStringLiteral("No table defined in CopyFile"));
}

TField* TApollo::FieldFor(const QString& fieldName, const char* operation) const
{
    // The caller's name goes into the message, as in "No table defined in GetDouble".
    if (!FDataSet)
        throw Exception(QStringLiteral("No table defined in %1").arg(QLatin1String(operation)));
    return FDataSet->FieldByName(fieldName);
}

double TApollo::GetDouble(const QString& fieldName) const
{
    return FieldFor(fieldName, "GetDouble")->AsFloat();
}

int TApollo::GetInteger(const QString& fieldName) const
{
    return FieldFor(fieldName, "GetInteger")->AsInteger();
}

int TApollo::GetLogical(const QString& fieldName) const
{
    return FieldFor(fieldName, "GetLogical")->AsBoolean() ? -1 : 0;
}

QString TApollo::GetString(const QString& fieldName) const
{
    TField* field = FieldFor(fieldName, "GetString");
    QString text = field->AsString();
    // Text fields are padded with blanks to their full width: "C12" in a field of size 10 gains
    // seven. Blobs and other types are returned as they are.
    if (IsStringType(field->DataType()) && !field->IsBlob() && field->Size() > text.size())
        text += QString(field->Size() - text.size(), QLatin1Char(' '));
    return text;
}

void TApollo::Query(const QString& expression)
{
    // Kept before any check, so an expression given while unbound is applied once a dataset
    // becomes active.
    FFilter = expression;
    if (!FDataSet)
        return;
    auto* table = dynamic_cast<TTable*>(FDataSet);
    if (!table)
        throw EApolloInvalidCast(QStringLiteral("Invalid class typecast"));
    if (expression.isEmpty()) {
        table->SetFilter(QString());
        table->SetFiltered(false);
        return;
    }
    table->SetFilter(FilterText(expression));
    table->SetFiltered(true);
}

QString TApollo::FilterText(const QString& expression)
{
    // PAID = .T. becomes PAID = True, and double quotes become single ones. Matching is
    // case-sensitive, so .t. stays as written.
    QString filter = expression;
    filter.replace(QLatin1Char('"'), QLatin1Char('\''));
    filter.replace(QLatin1String(".T."), QLatin1String("True"));
    filter.replace(QLatin1String(".F."), QLatin1String("False"));
    return filter;
}

// ---------------------------------------------------------------------------------------------------

namespace {

struct TDateLayout {
    QChar separator;
    const char* shortYear;
    const char* century;
};

// Indexed directly by the TApolloDateFrmt value, so the rows must keep the order of that
// enumeration.
const TDateLayout DateLayouts[] = {
    {QLatin1Char('/'), "mm/dd/yy", "mm/dd/yyyy"}, // dfAmerican
    {QLatin1Char('.'), "yy.mm.dd", "yyyy.mm.dd"}, // dfAnsi
    {QLatin1Char('/'), "dd/mm/yy", "dd/mm/yyyy"}, // dfBritish
    {QLatin1Char('/'), "dd/mm/yy", "dd/mm/yyyy"}, // dfFrench
    {QLatin1Char('.'), "dd.mm.yy", "dd.mm.yyyy"}, // dfGerman
    {QLatin1Char('-'), "dd-mm-yy", "dd-mm-yyyy"}, // dfItalian
    {QLatin1Char('-'), "dd-mm-yy", "dd-mm-yyyy"}, // dfSpanish
};

} // namespace

void TApolloEnv::SetDateFormat(TApolloDateFrmt format)
{
    // Stored first because SetCentury looks up the layout through it. With the century on,
    // dfGerman sets dd.mm.yy and then replaces it with dd.mm.yyyy.
    FDateFormat = format;
    const TDateLayout& layout = DateLayouts[format];
    FormatSettings.DateSeparator = layout.separator;
    FormatSettings.ShortDateFormat = QString::fromLatin1(layout.shortYear);
    if (FCentury)
        SetCentury(true);
}

void TApolloEnv::SetCentury(bool century)
{
    FCentury = century;
    const TDateLayout& layout = DateLayouts[FDateFormat];
    // Only the year's width changes here; the separator stays as SetDateFormat left it.
    FormatSettings.ShortDateFormat = QString::fromLatin1(century ? layout.century : layout.shortYear);
}
