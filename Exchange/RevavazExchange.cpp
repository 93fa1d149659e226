// The accounting package's exchange of the inventory: the ID and PEX files written, the states the
// package wrote back taken into the inventory and the usage records, and the purchases entered in the
// package imported.

#include "Exchange/RevavazExchange.h"

#include "Exchange/Import/fmImportDataset.h"
#include "Exchange/XMLBase.h"
#include "Inventory/inv_Actives.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/Progress.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace Exchange {

namespace {

// A field's value as the text columns of the work tables hold it: numbers with "." and no more digits
// than the value needs, nulls empty.
QString FieldText(TField* f)
{
    if (f->IsNull())
        return QString();
    switch (f->DataType()) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return FloatToSQLStr(f->AsFloat());
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
        return QString::number(f->AsLargeInt());
    case ftBoolean:
        return f->AsBoolean() ? QStringLiteral("-1") : QStringLiteral("0");
    default:
        return f->AsString();
    }
}

// Rows of a view read into work rows by column name.
void AppendQueryRows(TRevavazRows& rows, const QString& sql)
{
    auto q = OpenQuery(sql, ooReRaise);
    std::vector<std::pair<int, TField*>> map;
    for (int c = 0; c < rows.Columns.size(); ++c)
        if (TField* f = q->FindField(rows.Columns.at(c)))
            map.emplace_back(c, f);
    for (; !q->Eof(); q->Next()) {
        QStringList row;
        row.reserve(rows.Columns.size());
        for (int c = 0; c < rows.Columns.size(); ++c)
            row << QString();
        for (const auto& [c, f] : map)
            row[c] = FieldText(f);
        rows.Rows.push_back(std::move(row));
    }
}

// The rows' positions ordered by the columns' texts (without regard to case), equal rows as they stood.
std::vector<int> OrderBy(const TRevavazRows& rows, const QStringList& columns)
{
    std::vector<int> cols;
    for (const QString& c : columns)
        if (const int i = rows.Col(c); i >= 0)
            cols.push_back(i);
    // Each row's key folded once, not at every comparison.
    std::vector<QStringList> keys(rows.Count());
    for (int r = 0; r < rows.Count(); ++r)
        for (int c : cols)
            keys[r] << rows.Rows[r].at(c).toCaseFolded();
    std::vector<int> order(rows.Count());
    for (int i = 0; i < rows.Count(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int k = 0; k < int(cols.size()); ++k) {
            const int cmp = keys[a].at(k).compare(keys[b].at(k));
            if (cmp != 0)
                return cmp < 0;
        }
        return false;
    });
    return order;
}

// & < > " and ' as their entities, the text copied only when it holds one.
void AppendEscaped(QString& line, const QString& text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': line += QLatin1String("&amp;"); break;
        case '<': line += QLatin1String("&lt;"); break;
        case '>': line += QLatin1String("&gt;"); break;
        case '"': line += QLatin1String("&quot;"); break;
        case '\'': line += QLatin1String("&apos;"); break;
        default: line += c;
        }
    }
}

QString Frame(const QString& format, bool end)
{
    return QString(format).replace(QStringLiteral("%s"), end ? QStringLiteral("/") : QString());
}

const QString Declaration = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" ?>");
const QString RootFormat = QStringLiteral("<%1 Version=\"1.0\" Compatibility=\"1.0\">");
const QString ProgramFormat = QStringLiteral("<%sTAV>");

void AddLine(QByteArray& text, const QString& line)
{
    text += line.toUtf8();
    text += "\r\n";
}

// The table and field names a usage line's look-up names come from the dataset's own view; they are
// still checked as plain names before they reach an SQL text.
bool PlainName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

} // namespace

// --- rows -----------------------------------------------------------------------------------------

int TRevavazRows::Col(const QString& name) const
{
    for (int i = 0; i < Columns.size(); ++i)
        if (SameText(Columns.at(i), name))
            return i;
    return -1;
}

QString TRevavazRows::Value(int row, const QString& name) const
{
    const int c = Col(name);
    return c < 0 || row < 0 || row >= Count() ? QString() : Rows[row].at(c);
}

void TRevavazRows::SetValue(int row, const QString& name, const QString& value)
{
    int c = Col(name);
    if (c < 0) {
        EnsureColumns({name});
        c = Col(name);
    }
    Rows[row][c] = value;
}

int TRevavazRows::Append(const QHash<QString, QString>& values)
{
    QStringList row;
    for (int i = 0; i < Columns.size(); ++i)
        row << QString();
    Rows.push_back(row);
    const int r = Count() - 1;
    for (auto it = values.begin(); it != values.end(); ++it)
        SetValue(r, it.key(), it.value());
    return r;
}

void TRevavazRows::EnsureColumns(const QStringList& columns)
{
    for (const QString& c : columns)
        if (Col(c) < 0) {
            Columns << c;
            for (QStringList& row : Rows)
                row << QString();
        }
}

const QStringList& RevavazItemColumns()
{
    static const QStringList c{QStringLiteral("ID"), QStringLiteral("ItemName"), QStringLiteral("PXID"), QStringLiteral("PXDescription"),
                               QStringLiteral("Expiry")};
    return c;
}

const QStringList& RevavazAccountColumns()
{
    static const QStringList c{QStringLiteral("Account"), QStringLiteral("Acc_Desc"), QStringLiteral("PXACCID"), QStringLiteral("PxSubAccID"),
                               QStringLiteral("PXACCDESC"), QStringLiteral("Expiry")};
    return c;
}

const QStringList& RevavazPexColumns()
{
    static const QStringList c{QStringLiteral("BatchID"),  QStringLiteral("BatchDate"), QStringLiteral("Number"),     QStringLiteral("Status"),
                               QStringLiteral("Type"),     QStringLiteral("Date"),      QStringLiteral("TransGroup"), QStringLiteral("ItemID"),
                               QStringLiteral("PEXAccountID"), QStringLiteral("PEXQty"), QStringLiteral("Amount"),    QStringLiteral("UnitGroup"),
                               QStringLiteral("Factor"),   QStringLiteral("UnitName"),  QStringLiteral("Comment"),    QStringLiteral("URI"),
                               QStringLiteral("ReasonFailed")};
    return c;
}

// --- files ----------------------------------------------------------------------------------------

TRevavazFile ReadRevavazFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Unable to open or read the file\n\n") + fileName);
    TRevavazFile result;
    QXmlStreamReader xml(&file);
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (path.isEmpty()) {
                result.Root = name;
                result.Compatibility = xml.attributes().value(QStringLiteral("Compatibility")).toString();
            } else if (SameText(name, QStringLiteral("RECORD"))) {
                TRevavazRows& rows = result.Sections[path.last().toUpper()];
                QHash<QString, QString> values;
                QStringList names;
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    names << a.name().toString();
                    values.insert(a.name().toString(), a.value().toString());
                }
                rows.EnsureColumns(names);
                rows.Append(values);
            }
            path << name;
        } else if (xml.isEndElement()) {
            if (!path.isEmpty())
                path.removeLast();
        }
    }
    if (xml.hasError())
        throw Exception(QStringLiteral("Unable to open or read the file\n\n") + fileName + QStringLiteral("\n\n") + xml.errorString()
                        + QStringLiteral(" (line %1)").arg(xml.lineNumber()));
    if (result.Root.isEmpty())
        throw Exception(QStringLiteral("No Data found in File\n\n") + fileName);
    return result;
}

QString RevavazRecordLine(const TRevavazRows& rows, int row, const QString& numberColumn, const QString& numberValue)
{
    QString line;
    line.reserve(400);
    line += QLatin1String("<RECORD ");
    const int numbered = numberColumn.isEmpty() ? -1 : rows.Col(numberColumn);
    for (int c = 0; c < rows.Columns.size(); ++c) {
        line += QLatin1Char(' ');
        AppendEscaped(line, rows.Columns.at(c));
        line += QLatin1String("=\"");
        AppendEscaped(line, c == numbered ? numberValue : rows.Rows[row].at(c));
        line += QLatin1Char('"');
    }
    return line + QLatin1String(" />");
}

QByteArray RevavazIDFileText(const TRevavazRows& incExp, const TRevavazRows& usage, const TRevavazRows& accounts)
{
    QByteArray text;
    AddLine(text, Declaration);
    AddLine(text, RootFormat.arg(QStringLiteral("IDFILE")));
    AddLine(text, Frame(ProgramFormat, false));
    AddLine(text, Frame(QStringLiteral("<%sMAPPING>"), false));
    const auto section = [&](const QString& format, const TRevavazRows& rows, const QString& orderColumn) {
        AddLine(text, Frame(format, false));
        for (int r : OrderBy(rows, {orderColumn}))
            AddLine(text, RevavazRecordLine(rows, r));
        AddLine(text, Frame(format, true));
    };
    section(QStringLiteral("<%sINC-EXP>"), incExp, QStringLiteral("ItemName"));
    section(QStringLiteral("<%sUSAGE>"), usage, QStringLiteral("ItemName"));
    section(QStringLiteral("<%sACCOUNTS>"), accounts, QStringLiteral("Account"));
    AddLine(text, Frame(QStringLiteral("<%sMAPPING>"), true));
    AddLine(text, Frame(ProgramFormat, true));
    AddLine(text, QStringLiteral("</IDFILE>"));
    return text;
}

QByteArray RevavazPexFileText(const TRevavazRows& pex, const std::vector<int>& order, bool numbered)
{
    QByteArray text;
    AddLine(text, Declaration);
    AddLine(text, RootFormat.arg(QStringLiteral("PEXFILE")));
    AddLine(text, Frame(ProgramFormat, false));
    int n = 0;
    for (int r : order) {
        ++n;
        AddLine(text, numbered ? RevavazRecordLine(pex, r, QStringLiteral("Number"), QString::number(n)) : RevavazRecordLine(pex, r));
    }
    AddLine(text, Frame(ProgramFormat, true));
    AddLine(text, QStringLiteral("</PEXFILE>"));
    return text;
}

double RevavazNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

int RevavazWholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : -1;
}

TDateTime RevavazDate(const QString& text)
{
    if (text.size() < 8)
        return 0;
    const auto part = [&](int from, int length) {
        const QString p = text.mid(from, length);
        for (const QChar c : p)
            if (!c.isDigit())
                return -1;
        return p.toInt();
    };
    const int y = part(0, 4), m = part(4, 2), d = part(6, 2);
    TDateTime date = 0;
    if (y < 0 || m < 0 || d < 0 || !TryEncodeDate(y, m, d, date))
        return 0;
    return date;
}

// --- work tables ----------------------------------------------------------------------------------

void CreateInvImportTable()
{
    static const QStringList columns{QStringLiteral("TheDate"),  QStringLiteral("ConID"),    QStringLiteral("VarietyID"),
                                     QStringLiteral("Item"),     QStringLiteral("Quantity"), QStringLiteral("Cost"),
                                     QStringLiteral("PackID"),   QStringLiteral("Package"),  QStringLiteral("SupplierID"),
                                     QStringLiteral("Supplier"), QStringLiteral("Comment"),  QStringLiteral("URI"),
                                     QStringLiteral("ExportStatusCode"), QStringLiteral("UnitName"), QStringLiteral("UnitID"),
                                     QStringLiteral("TransGroup")};
    ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE InvImport"));
    QStringList defs;
    for (const QString& c : columns)
        defs << QStringLiteral("[%1] TEXT(50)").arg(c);
    ExecuteWorkSQL(QStringLiteral("CREATE TABLE InvImport (") + defs.join(QLatin1Char(',')) + QLatin1Char(')'));
}

void DropRevavazWorkTables()
{
    // The ID and PEX tables of a run are held in memory; only the incoming purchases the Import Data
    // form shows are a table of the work database.
    ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE InvImport"));
}

// --- the run --------------------------------------------------------------------------------------

TRevavazExchange::TRevavazExchange()
{
    ChooseIncoming = [] { return ShowImportDataset(imRevavaz); };
}

TRevavazExchange::~TRevavazExchange() = default;

bool TRevavazExchange::Step(int position, const QString& text)
{
    ReportProgress(position, text, Cancelled);
    return !Cancelled;
}

bool TRevavazExchange::Run()
{
    Cancelled = false;
    PushBusyCursor();
    const auto end = qScopeGuard([] {
        ResetBusyCursor();
        bool ignored = false;
        ReportProgress(0, QStringLiteral(" "), ignored);
    });
    std::unique_ptr<QSaveFile> idFile, pexFile, packageFile;
    const QString packageName = DataPath.isEmpty() ? QString() : QDir(DataPath).filePath(QStringLiteral("Revavaz.pex"));
    bool committed = false;
    try {
        TDatabase* db = CurrentDatabase();
        {
            TTransactionScope transaction(db, StartWriteTransaction(db));
            if (DataRecovery)
                // Every batch of the package may be imported again.
                ExecuteSQL(QStringLiteral("DELETE FROM InvExport"));
            if (!Step(0, QStringLiteral("Validating ID Records...")) || !ValidateIDFile())
                return false;
            if (!Step(0, QStringLiteral(" Writing ID Records")))
                return false;
            WriteIDFile();
            if (!Step(0, QStringLiteral("Validating PEX Records...")) || !ValidateDataFile(true, PexFileName))
                return false;
            if (!Step(0, QStringLiteral(" Writing PEX Records")))
                return false;
            WritePexFile();
            PackageFileRead = false;
            if (!DataRecovery && !packageName.isEmpty() && QFileInfo(packageName).isFile()) {
                if (!Step(0, QStringLiteral("Validating PEX Records...")) || !ValidateDataFile(false, packageName))
                    return false;
                if (!Step(0, QStringLiteral(" Writing PEX Records")))
                    return false;
                WritePackageFile();
                PackageFileRead = true;
            }
            if (Cancelled)
                return false;
            // Each file whole under its work name before anything is committed.
            const auto stage = [](std::unique_ptr<QSaveFile>& file, const QString& name, const QByteArray& text) {
                file = std::make_unique<QSaveFile>(name);
                file->setDirectWriteFallback(false);
                if (!file->open(QIODevice::WriteOnly) || file->write(text) != text.size())
                    throw EInOutError(QStringLiteral("Unable to write the file\n\n") + name + QStringLiteral("\n\n") + file->errorString());
            };
            stage(idFile, IDFileName, IDText);
            stage(pexFile, PexFileName, PexText);
            if (PackageFileRead)
                stage(packageFile, packageName, PackageText);
            transaction.Commit();
            committed = true;
        }
        for (QSaveFile* f : {idFile.get(), pexFile.get(), packageFile.get()})
            if (f && !f->commit())
                throw EInOutError(QStringLiteral("Unable to put the file in place\n\n") + f->fileName() + QStringLiteral("\n\n") + f->errorString());
    } catch (const EAbort&) {
        Cancelled = true;
    } catch (const std::exception& e) {
        Cancelled = true;
        ResetBusyCursor();
        ShowError(e, QStringLiteral("Exchange Data With Revavaz"));
    }
    DropRevavazWorkTables();
    if (!committed) {
        // A rolled back batch number must not stay in the settings' cache.
        if (TDBDataSet* config = GetConfigQuery(clDataset); config && config->Active()) {
            config->Close();
            config->Open();
        }
    }
    return committed && !Cancelled;
}

// --- the ID file ----------------------------------------------------------------------------------

void TRevavazExchange::ShowIncompatible(const QString& fileName)
{
    ShowInfoMessage(Caption, QStringLiteral("Please Note"),
                    QStringLiteral("TAV is unable to process the file...\n\n\"%1\"\n\nThis version of TAV is not compatible with your current version of "
                                   "Revavaz.\n\nPlease contact %2 or your dealer if you require further assistance.")
                        .arg(fileName, GetCompanyName()),
                    5);
}

bool TRevavazExchange::ReadFileInto(const QString& fileName, bool idFile)
{
    const TRevavazFile file = ReadRevavazFile(fileName);
    if (!SameText(file.Root, idFile ? QStringLiteral("IDFILE") : QStringLiteral("PEXFILE"))) {
        ShowIncompatible(fileName);
        return false;
    }
    bool ok = false;
    const double compatibility = file.Compatibility.trimmed().toDouble(&ok);
    if (!ok || compatibility > 1.0) {
        ShowIncompatible(fileName);
        return false;
    }
    const auto take = [&](const QString& section, TRevavazRows& rows, const QStringList& columns) {
        rows = TRevavazRows();
        if (file.Sections.contains(section))
            rows = file.Sections.value(section);
        if (rows.Columns.isEmpty())
            rows.Columns = columns;
        else
            rows.EnsureColumns(columns);
    };
    if (idFile) {
        take(QStringLiteral("INC-EXP"), IncExp, RevavazItemColumns());
        take(QStringLiteral("USAGE"), Usage, RevavazItemColumns());
        take(QStringLiteral("ACCOUNTS"), Accounts, RevavazAccountColumns());
    } else {
        take(QStringLiteral("TAV"), Pex, RevavazPexColumns());
    }
    return true;
}

void TRevavazExchange::LoadMappings()
{
    if (FMappingsLoaded)
        return;
    FItems.clear();
    FAccounts.clear();
    auto items = OpenQuery(QStringLiteral("SELECT ID, ItemName, IsConsumable FROM ExportRevavaz_ID_IncExp"), ooReRaise);
    for (; !items->Eof(); items->Next()) {
        const int id = items->FieldByName(QStringLiteral("ID"))->AsInteger();
        if (!FItems.contains(id))
            FItems.insert(id, {items->FieldByName(QStringLiteral("ItemName"))->AsString(), items->FieldByName(QStringLiteral("IsConsumable"))->AsInteger() != 0});
    }
    auto accounts = OpenQuery(QStringLiteral("SELECT Account, Acc_Desc FROM ExportRevavaz_ID_Acc"), ooReRaise);
    for (; !accounts->Eof(); accounts->Next()) {
        const int id = accounts->FieldByName(QStringLiteral("Account"))->AsInteger();
        if (!FAccounts.contains(id))
            FAccounts.insert(id, accounts->FieldByName(QStringLiteral("Acc_Desc"))->AsString());
    }
    FMappingsLoaded = true;
}

bool TRevavazExchange::ValidateIDFile()
{
    if (!DataRecovery && QFileInfo(IDFileName).isFile()) {
        if (!ReadFileInto(IDFileName, true))
            return false;
    } else {
        IncExp = TRevavazRows();
        IncExp.Columns = RevavazItemColumns();
        Usage = TRevavazRows();
        Usage.Columns = RevavazItemColumns();
        Accounts = TRevavazRows();
        Accounts.Columns = RevavazAccountColumns();
    }
    if (!Step(40, QString()))
        return false;
    FMappingsLoaded = false;
    LoadMappings();

    // What the program has now, by key.
    TRevavazRows items, usages, accounts;
    items.Columns = RevavazItemColumns();
    usages.Columns = RevavazItemColumns();
    accounts.Columns = RevavazAccountColumns();
    AppendQueryRows(items, QStringLiteral("SELECT ID,ItemName,PXID,PXDescription,Expiry FROM ExportRevavaz_ID_IncExp WHERE (ID > 0)"));
    AppendQueryRows(usages, QStringLiteral("SELECT ID,ItemName,PXID,PXDescription,Expiry FROM ExportRevavaz_ID_Usage WHERE (ID > 0)"));
    AppendQueryRows(accounts, QStringLiteral("SELECT Account,Acc_Desc,PXACCID,PxSubAccID,PXACCDESC,Expiry FROM ExportRevavaz_ID_Acc WHERE (Account > 0)"));

    // Rows that have left the program go; the others keep the package's codes and take the program's
    // names and expiry.
    const auto merge = [](TRevavazRows& work, const TRevavazRows& current, const QString& key, const QStringList& kept) {
        QHash<int, int> currentRow;
        for (int r = 0; r < current.Count(); ++r)
            currentRow.insert(RevavazWholeNumber(current.Value(r, key)), r);
        std::vector<QStringList> rows;
        for (int r = 0; r < work.Count(); ++r) {
            const int id = RevavazWholeNumber(work.Value(r, key));
            if (id > 0 && currentRow.contains(id))
                rows.push_back(work.Rows[r]);
        }
        work.Rows = std::move(rows);
        QHash<int, int> workRow;
        for (int r = 0; r < work.Count(); ++r)
            workRow.insert(RevavazWholeNumber(work.Value(r, key)), r);
        for (int r = 0; r < current.Count(); ++r) {
            const int id = RevavazWholeNumber(current.Value(r, key));
            int w = workRow.value(id, -1);
            if (w < 0) {
                w = work.Append();
                workRow.insert(id, w);
            }
            for (const QString& c : current.Columns)
                if (!kept.contains(c, Qt::CaseInsensitive))
                    work.SetValue(w, c, current.Value(r, c));
        }
    };
    const QStringList kept{QStringLiteral("PXID"), QStringLiteral("PXDescription"), QStringLiteral("PXACCID"), QStringLiteral("PxSubAccID"),
                           QStringLiteral("PXACCDESC")};
    merge(IncExp, items, QStringLiteral("ID"), kept);
    merge(Usage, usages, QStringLiteral("ID"), kept);
    merge(Accounts, accounts, QStringLiteral("Account"), kept);
    return Step(100, QString());
}

void TRevavazExchange::WriteIDFile()
{
    IDText = RevavazIDFileText(IncExp, Usage, Accounts);
}

// --- the program's PEX file -----------------------------------------------------------------------

bool TRevavazExchange::ValidateDataFile(bool ownFile, const QString& fileName)
{
    if (!ownFile) {
        // The purchases entered in the package.
        if (!QFileInfo(fileName).isFile())
            return true;
        if (!ReadFileInto(fileName, false))
            return false;
        Incoming = Pex;
        Pex = TRevavazRows();
        if (Incoming.Count() == 0 || !Step(30, QString()))
            return !Cancelled;

        // The batch, imported once.
        const int batchID = RevavazWholeNumber(Incoming.Value(0, QStringLiteral("BatchID")));
        const QString batchDate = Incoming.Value(0, QStringLiteral("BatchDate"));
        TDateTime date = RevavazDate(batchDate);
        bool timeOk = false;
        if (date > 0 && batchDate.size() >= 12) {
            bool hOk = false, mOk = false;
            const int h = batchDate.mid(8, 2).toInt(&hOk), m = batchDate.mid(10, 2).toInt(&mOk);
            timeOk = hOk && mOk && h >= 0 && h < 24 && m >= 0 && m < 60;
        }
        if (batchID <= 0 || !timeOk) {
            ShowInfoMessage(Caption, QStringLiteral("Error"), QStringLiteral("Unable to extract Batch data from Work Table.\n\nProcess Cancelled"), 1);
            return false;
        }
        const TSQLParams batch{{"BatchID", QString::number(batchID)}, {"BatchDate", batchDate}};
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM InvExport WHERE (BatchID = :BatchID) AND (BatchDate = :BatchDate)"), batch) > 0)
            return Step(35, QString());

        CreateInvImportTable();
        LoadUnitsAndPackages();
        LoadMappings();
        FResolved.clear();
        for (int r = 0; r < Incoming.Count(); ++r) {
            if (!SameText(Incoming.Value(r, QStringLiteral("Type")), QStringLiteral("P")) || !SameText(Incoming.Value(r, QStringLiteral("Status")), QStringLiteral("O")))
                continue;
            TInvRec rec;
            const QString reason = ValidatePexPurchase(r, rec);
            if (reason.isEmpty()) {
                AddInvImportRow(rec);
                Incoming.SetValue(r, QStringLiteral("URI"), rec.URI);
                FResolved.push_back(rec);
            } else {
                Incoming.SetValue(r, QStringLiteral("Status"), QStringLiteral("R"));
                Incoming.SetValue(r, QStringLiteral("ReasonFailed"), reason);
            }
        }
        if (!Step(60, QString()))
            return false;
        if (!FResolved.empty()) {
            if (!ChooseIncoming || !ChooseIncoming()) {
                Cancelled = true;
                return false;
            }
            QSet<QString> chosen;
            auto marks = OpenWorkQuery(QStringLiteral("SELECT URI, ExportStatusCode FROM InvImport"));
            for (; !marks->Eof(); marks->Next())
                if (SameText(marks->FieldByName(QStringLiteral("ExportStatusCode"))->AsString(), QStringLiteral("I")))
                    chosen.insert(marks->FieldByName(QStringLiteral("URI"))->AsString());
            for (const TInvRec& rec : FResolved) {
                int line = -1;
                for (int r = 0; r < Incoming.Count() && line < 0; ++r)
                    if (Incoming.Value(r, QStringLiteral("URI")) == rec.URI)
                        line = r;
                if (line < 0)
                    throw Exception(QStringLiteral("Unable to Locate Pex record?"));
                if (!chosen.contains(rec.URI)) {
                    Incoming.SetValue(line, QStringLiteral("Status"), QStringLiteral("R"));
                    Incoming.SetValue(line, QStringLiteral("ReasonFailed"), QStringLiteral("User Rejected"));
                    continue;
                }
                const int inventoryID = GetNextPrimaryID();
                const int mergeJob = GetNextPrimaryID();
                const auto key = [](int id) { return id > 0 ? Variant(id) : Null(); };
                ExecuteSQL(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, VarietyID, TheDate, Quantity, Cost, Purchase, "
                                          "PackID, Package, SupplierID, Comment, URI, ExportStatusCode, TransGroup, Finished, MergeJobNo) "
                                          "VALUES (:ClientID, :InventoryID, :ConID, :VarietyID, :TheDate, :Quantity, :Cost, :Purchase, :PackID, "
                                          ":Package, :SupplierID, :Comment, :URI, 'X', :TransGroup, :Finished, :MergeJobNo)"),
                           {{"ClientID", CurrentClientID()},
                            {"InventoryID", inventoryID},
                            {"ConID", key(rec.ConID), ftInteger},
                            {"VarietyID", key(rec.VarietyID), ftInteger},
                            {"TheDate", rec.TheDate, ftDate},
                            {"Quantity", rec.Quantity, ftFloat},
                            {"Cost", rec.Cost, ftFloat},
                            {"Purchase", rec.Quantity >= 0, ftBoolean},
                            {"PackID", key(rec.PackID), ftInteger},
                            {"Package", TextOrNull(rec.Package), ftString},
                            {"SupplierID", key(rec.SupplierID), ftInteger},
                            {"Comment", TextOrNull(rec.Comment), ftString},
                            {"URI", rec.URI, ftString},
                            {"TransGroup", TextOrNull(rec.TransGroup), ftString},
                            {"Finished", false, ftBoolean},
                            {"MergeJobNo", mergeJob}});
                Incoming.SetValue(line, QStringLiteral("Status"), QStringLiteral("X"));
                Incoming.SetValue(line, QStringLiteral("ReasonFailed"), QString());
                if (rec.ConID > 0 && rec.Quantity >= 0)
                    InsertDefaultActivesForConsumable(inventoryID, rec.ConID);
            }
        }
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM InvExport WHERE (BatchID = :BatchID) AND (BatchDate = :BatchDate)"), batch) == 0)
            ExecuteSQL(QStringLiteral("INSERT INTO InvExport (ClientID, BatchID, BatchDate) VALUES (:ClientID, :BatchID, :BatchDate)"),
                       {{"ClientID", CurrentClientID()}, {"BatchID", QString::number(batchID)}, {"BatchDate", batchDate}});
        return Step(100, QString());
    }

    // The program's own file as the package left it: the states it wrote back.
    Pex = TRevavazRows();
    Pex.Columns = RevavazPexColumns();
    if (!DataRecovery && QFileInfo(fileName).isFile()) {
        if (!ReadFileInto(fileName, false))
            return false;
        for (int r = 0; r < Pex.Count(); ++r) {
            const QString status = Pex.Value(r, QStringLiteral("Status")).toUpper();
            if (!SameText(Pex.Value(r, QStringLiteral("Type")), QStringLiteral("P")) || (status != QLatin1String("X") && status != QLatin1String("R")))
                continue;
            const QString uri = Pex.Value(r, QStringLiteral("URI"));
            if (uri.isEmpty())
                continue;
            const QString reason = Pex.Value(r, QStringLiteral("ReasonFailed"));
            if (status == QLatin1String("R") && !reason.isEmpty())
                ExecuteSQL(QStringLiteral("UPDATE Inventory SET ExportStatusCode = :Status, TransGroup = :TransGroup, Reason = :Reason WHERE (URI = :URI)"),
                           {{"Status", status}, {"TransGroup", TextOrNull(Pex.Value(r, QStringLiteral("TransGroup"))), ftString}, {"Reason", reason}, {"URI", uri}});
            else
                ExecuteSQL(QStringLiteral("UPDATE Inventory SET ExportStatusCode = :Status, TransGroup = :TransGroup WHERE (URI = :URI)"),
                           {{"Status", status}, {"TransGroup", TextOrNull(Pex.Value(r, QStringLiteral("TransGroup"))), ftString}, {"URI", uri}});
        }
        if (!Step(60, QString()))
            return false;

        // Usages: the record they came from is found by its date and item through the look-up.
        struct TLookUp {
            TDateTime Date;
            int Item;
            QString Table, Field;
            bool HasPABRID;
        };
        std::vector<TLookUp> lookUps;
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ExportRevavaz_UsageLookUp WHERE (ExportStatusCode = 'O')")) > 0) {
            auto q = OpenQuery(QStringLiteral("SELECT * FROM ExportRevavaz_UsageLookUp"), ooReRaise);
            for (; !q->Eof(); q->Next())
                lookUps.push_back({std::floor(q->FieldByName(QStringLiteral("TheDate"))->AsFloat()), q->FieldByName(QStringLiteral("ItemID"))->AsInteger(),
                                   q->FieldByName(QStringLiteral("SrcTable"))->AsString(), q->FieldByName(QStringLiteral("SrcIDField"))->AsString(),
                                   q->FieldByName(QStringLiteral("HasPABRID"))->AsInteger() != 0});
        }
        for (int r = 0; !lookUps.empty() && r < Pex.Count(); ++r) {
            const QString status = Pex.Value(r, QStringLiteral("Status")).toUpper();
            if (!SameText(Pex.Value(r, QStringLiteral("Type")), QStringLiteral("U")) || (status != QLatin1String("X") && status != QLatin1String("R")))
                continue;
            const TDateTime date = RevavazDate(Pex.Value(r, QStringLiteral("Date")));
            if (date <= 0) {
                if (AskYesNo(Caption, QStringLiteral("Please Note"),
                             QStringLiteral("Invalid Date value in Pex file...\n\n%1\n\nDo you wish to continue?").arg(fileName)) != mrYes) {
                    Cancelled = true;
                    return false;
                }
                continue;
            }
            // The item is a key of the program: anything but a whole number finds no record.
            const int item = RevavazWholeNumber(Pex.Value(r, QStringLiteral("ItemID")));
            if (item <= 0)
                continue;
            const QString comment = Pex.Value(r, QStringLiteral("Comment"));
            const TLookUp* found = nullptr;
            for (const TLookUp& l : lookUps)
                if (l.Date == date && l.Item == item && (!found || (SameText(l.Table, comment) && !SameText(found->Table, comment))))
                    found = &l;
            if (!found || !PlainName(found->Table) || !PlainName(found->Field))
                continue;
            ExecuteSQL(QStringLiteral("UPDATE [%1] SET ExportStatusCode = :Status WHERE (TheDate = :TheDate) AND ([%2] = :Item)%3")
                           .arg(found->Table, found->Field, found->HasPABRID ? QStringLiteral(" AND (PABRID = 0)") : QString()),
                       {{"Status", status}, {"TheDate", date, ftDate}, {"Item", item}});
        }
        if (!Step(70, QString()))
            return false;
    }

    // The lines to send: what is open (every line in a Data Recovery run).
    Pex = TRevavazRows();
    Pex.Columns = RevavazPexColumns();
    AppendQueryRows(Pex, DataRecovery ? QStringLiteral("SELECT * FROM ExportRevavaz_Data WHERE (PEXAccountID > 0)")
                                      : QStringLiteral("SELECT * FROM ExportRevavaz_Data WHERE (PEXAccountID > 0) AND (Status = 'O')"));
    AppendQueryRows(Pex, DataRecovery ? QStringLiteral("SELECT * FROM ExportRevavaz_Usage")
                                      : QStringLiteral("SELECT * FROM ExportRevavaz_Usage WHERE (Status = 'O')"));
    if (DataRecovery)
        for (int r = 0; r < Pex.Count(); ++r)
            Pex.SetValue(r, QStringLiteral("Status"), QStringLiteral("O"));
    return Step(100, QString());
}

void TRevavazExchange::WritePexFile()
{
    if (Pex.Count() > 0) {
        // One new batch for the lines sent.
        const QDateTime now = QDateTime::currentDateTime();
        const TDateTime batchTime = EncodeDateTime(now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(), 0, 0);
        const int batch = GetConfigInteger(clDataset, QStringLiteral("ExportAccBatchID"), 0) + 1;
        SetConfigInteger(clDataset, QStringLiteral("ExportAccBatchID"), batch);
        const QString batchDate = FormatDateTime(QStringLiteral("yyyymmddhhnn"), batchTime);
        for (int r = 0; r < Pex.Count(); ++r) {
            Pex.SetValue(r, QStringLiteral("BatchID"), QString::number(batch));
            Pex.SetValue(r, QStringLiteral("BatchDate"), batchDate);
        }
    }
    PexText = RevavazPexFileText(Pex, OrderBy(Pex, {QStringLiteral("Type"), QStringLiteral("Date")}), true);
}

void TRevavazExchange::WritePackageFile()
{
    PackageText = RevavazPexFileText(Incoming, OrderBy(Incoming, {QStringLiteral("Date")}), false);
}

} // namespace Exchange
