#include "src/Xml/XmlDataFile.h"

#include "src/Db/kxDBTables.h"
#include "src/Db/kxDBUtil.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Xml/XmlWriter.h"

#include <QRegularExpression>
#include <QStringConverter>

namespace {

const QString FileCodePage = QStringLiteral("Windows-1252");

bool& ContinueOnError()
{
    static bool flag = false;
    return flag;
}

QStringList& LastFailures()
{
    static QStringList list;
    return list;
}

// The text as the file holds it: the Windows code page, characters it cannot hold as references.
QByteArray EncodeLine(const QString& line)
{
    QByteArray out;
    out.reserve(line.size() + 2);
    bool plain = true;
    for (const QChar c : line)
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    if (plain)
        return line.toLatin1();
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        const QByteArray b = EncodeText(QString(c), FileCodePage);
        if (b == "?")
            out += "&#" + QByteArray::number(int(u)) + ';';
        else
            out += b;
    }
    return out;
}

QString FormatFileDate(const QString& pattern, TDateTime value)
{
    return FormatDateTime(pattern, value);
}

// The text written for a field, empty for a field left out; an empty element for dates not after
// 30 December 1899 (isEmptyElement).
QString FieldText(TField* f, bool& emptyElement)
{
    emptyElement = false;
    if (f->IsNull())
        return QString();
    switch (f->DataType()) {
    case ftDate: {
        const double v = f->AsDateTime();
        if (v > 0)
            return FormatFileDate(QStringLiteral("DD/MM/YYYY"), v);
        emptyElement = true;
        return QString();
    }
    case ftTime: {
        const double v = f->AsDateTime();
        if (v > 0)
            return FormatFileDate(QStringLiteral("HH:NN:SS"), v);
        emptyElement = true;
        return QString();
    }
    case ftDateTime:
    case ftTimeStamp: {
        const double v = f->AsDateTime();
        if (v <= 0) {
            emptyElement = true;
            return QString();
        }
        const double frac = v - std::floor(v);
        if (frac * double(MSecsPerDay) > 999.0)
            return FormatFileDate(QStringLiteral("DD/MM/YYYY HH:NN:SS"), v);
        return FormatFileDate(QStringLiteral("DD/MM/YYYY"), v);
    }
    default: return f->AsString();
    }
}

QString ReplaceNames(QString text, const QStringList& names, int base)
{
    for (int i = 0; i < names.size(); ++i)
        text.replace(names[i], QString::number(base + i), Qt::CaseInsensitive);
    return text;
}

bool ReadDatePositional(const QString& t, bool withTime, TDateTime& out)
{
    auto num = [&](int from, int len) {
        bool ok = false;
        const int v = t.mid(from - 1, len).toInt(&ok);
        return ok ? v : 0;
    };
    TDateTime d = 0;
    if (!TryEncodeDate(num(7, 4), num(4, 2), num(1, 2), d))
        return false;
    if (withTime) {
        TDateTime tm = 0;
        if (!TryEncodeTime(num(12, 2), num(15, 2), num(18, 2), 0, tm))
            return false;
        d += tm;
    }
    out = d;
    return true;
}

// A date, time or date-and-time text of a file as the field's value; an unreadable text raises.
TDateTime ReadFileDate(const QString& text, TFieldType type)
{
    const QString t = text.trimmed();
    TDateTime v = 0;
    if (type == ftTime) {
        if (TryStrToTime(t, v))
            return v;
        auto num = [&](int from) {
            bool ok = false;
            const int n = t.mid(from - 1, 2).toInt(&ok);
            return ok ? n : -1;
        };
        if (t.size() >= 5 && TryEncodeTime(num(1), num(4), t.size() >= 8 ? num(7) : 0, 0, v))
            return v;
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    }
    const bool withTime = type != ftDate;
    // The form the files are written in ("DD/MM/YYYY", "DD/MM/YYYY HH:NN:SS") is day first whatever
    // the settings; read in the settings' order first it would swap day and month.
    static const QRegularExpression fileForm(QStringLiteral("^\\d\\d\\D\\d\\d\\D\\d\\d\\d\\d( \\d\\d\\D\\d\\d\\D\\d\\d)?$"));
    if (fileForm.match(t).hasMatch() && ReadDatePositional(t, withTime && t.size() >= 19, v))
        return v;
    if (withTime ? TryStrToDateTime(t, v) : TryStrToDate(t, v))
        return v;
    QString alt = t;
    const QChar sep = FormatSettings.DateSeparator;
    alt.replace(QLatin1Char('.'), sep).replace(QLatin1Char('-'), sep).replace(QLatin1Char('/'), sep);
    alt = ReplaceNames(alt, FormatSettings.LongDayNames, 1);
    alt = ReplaceNames(alt, FormatSettings.ShortDayNames, 1);
    alt = ReplaceNames(alt, FormatSettings.LongMonthNames, 1);
    alt = ReplaceNames(alt, FormatSettings.ShortMonthNames, 1);
    if (withTime ? TryStrToDateTime(alt, v) : TryStrToDate(alt, v))
        return v;
    if (ReadDatePositional(t, withTime && t.size() >= 19, v))
        return v;
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

TDatabase* FindDatabaseOf(const QString& name, TXMLDBType type)
{
    TSession* session = type == dbBrindell ? static_cast<TSession*>(kxSession()) : Session();
    TDatabase* db = session ? session->FindDatabase(name) : nullptr;
    if (!db)
        throw Exception(QStringLiteral("Database %1 not found!").arg(name));
    db->Open();
    return db;
}

std::unique_ptr<TQuery> NewQuery(TXMLDBType type, const QString& databaseName)
{
    std::unique_ptr<TQuery> q;
    if (type == dbBrindell)
        q = std::make_unique<TkxQuery>();
    else
        q = std::make_unique<TQuery>();
    q->SetDatabaseName(databaseName);
    return q;
}

void Log(const TOnLogEvent& onLog, const QString& text)
{
    if (onLog)
        onLog(nullptr, text);
}

} // namespace

// --- escaping -------------------------------------------------------------------------------------

QString XMLDataEscape(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    s.replace(QChar(173), QLatin1String("&#173;"));
    s.replace(QChar(176), QLatin1String("&#176;"));
    s.replace(QChar(178), QLatin1String("&#178;"));
    return s;
}

QString XMLDataUnescape(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString s = text;
    s.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    s.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    s.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
    s.replace(QLatin1String("&apos;"), QLatin1String("'"), Qt::CaseInsensitive);
    s.replace(QLatin1String("&shy;"), QString(QChar(173)), Qt::CaseInsensitive);
    s.replace(QLatin1String("&deg;"), QString(QChar(176)), Qt::CaseInsensitive);
    s.replace(QLatin1String("&sup2;"), QString(QChar(178)), Qt::CaseInsensitive);
    // Numeric references (the three above and the characters the code page cannot hold).
    static const QRegularExpression numeric(QStringLiteral("&#(x[0-9A-Fa-f]+|[0-9]+);"));
    QString out;
    int last = 0;
    for (auto it = numeric.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        const QString body = m.captured(1);
        bool ok = false;
        const uint code = body.startsWith(QLatin1Char('x')) ? body.mid(1).toUInt(&ok, 16) : body.toUInt(&ok, 10);
        out += QStringView(s).mid(last, m.capturedStart() - last);
        if (ok && code > 0 && code <= 0x10FFFF)
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        else
            out += m.captured(0);
        last = int(m.capturedEnd());
    }
    out += QStringView(s).mid(last);
    out.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    return out;
}

// --- files ----------------------------------------------------------------------------------------

TXMLBase::TXMLBase() = default;

TXMLBase::~TXMLBase()
{
    CloseFile();
}

void TXMLBase::OpenFile(const QString& fileName, TAccessMode mode)
{
    FFile.setFileName(fileName);
    const bool ok = mode == amRead ? FFile.open(QIODevice::ReadOnly) : FFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!ok)
        throw Exception(Format(QStringLiteral("Unable to open the file named %s"), {fileName})
                        + QStringLiteral("\r\nPerhaps it is being used by another application?"));
}

void TXMLBase::CloseFile()
{
    if (FFile.isOpen())
        FFile.close();
}

// --- export ---------------------------------------------------------------------------------------

bool TXMLExportBase::ExportField(const QString&)
{
    return true;
}

void TXMLExportBase::WriteExtraInformation(TDataSet*) {}

void TXMLExportBase::WriteLine(const QString& line)
{
    QByteArray b = EncodeLine(line);
    b.append("\r\n", 2);
    if (FFile.write(b) != b.size())
        throw EWriteError(QStringLiteral("Cannot write to %1").arg(FFile.fileName()));
}

void TXMLExportBase::WriteHeaders()
{
    WriteLine(QStringLiteral("<?xml version=\"1.0\"?>"));
    WriteLine(QStringLiteral("<root>"));
    if (OnBeforeFirstTag) {
        if (OnLog)
            OnLog(nullptr, QStringLiteral("DBtoXML - OnBeforeFirstTag"));
        OnBeforeFirstTag(this, &FFile);
    }
    WriteLine(QStringLiteral("  <parameters>"));
    for (int i = 0; i < Params.Count(); ++i) {
        const QString name = Params.Names(i);
        WriteLine(QStringLiteral("    <%1>%2</%1>").arg(name, XMLDataEscape(Params.ValueFromIndex(i))));
    }
    WriteLine(QStringLiteral("  </parameters>"));
    WriteLine(QStringLiteral("<tables>"));
}

int TXMLExportBase::ExportTableContents(const QString& tableName, TDataSet* dataSet)
{
    WriteLine(QStringLiteral("  <%1>").arg(tableName));
    std::vector<TField*> fields;
    for (TField* f : dataSet->Fields())
        if (ExportField(f->FieldName()))
            fields.push_back(f);
    int count = 0;
    QString line;
    while (!dataSet->Eof()) {
        WriteLine(QStringLiteral("    <record>"));
        for (TField* f : fields) {
            bool emptyElement = false;
            const QString text = FieldText(f, emptyElement);
            if (text.isEmpty() && !emptyElement)
                continue;
            const QString& name = f->FieldName();
            line.clear();
            line += QLatin1String("      <") + name + QLatin1Char('>') + XMLDataEscape(text) + QLatin1String("</") + name + QLatin1Char('>');
            WriteLine(line);
        }
        WriteExtraInformation(dataSet);
        WriteLine(QStringLiteral("    </record>"));
        dataSet->Next();
        ++count;
    }
    WriteLine(QStringLiteral("  </%1>").arg(tableName));
    return count;
}

bool DBtoXML(const QString& databaseName, const QString& fileName, const TStringList* tableList, const TOnLogEvent& onLog,
             const TOnProgressEvent& onProgress, TXMLDBType type, const TBeforeTableOpenEvent& beforeTableOpen)
{
    return DBtoXMLWithParams(databaseName, fileName, TStringList(), tableList, onLog, onProgress, type, beforeTableOpen);
}

bool DBtoXMLWithParams(const QString& databaseName, const QString& fileName, const TStringList& params,
                       const TStringList* tableList, const TOnLogEvent& onLog, const TOnProgressEvent& onProgress,
                       TXMLDBType type, const TBeforeTableOpenEvent& beforeTableOpen)
{
    return DBtoXMLEx(databaseName, fileName, params, tableList, onLog, onProgress, type, {}, {}, beforeTableOpen);
}

bool DBtoXMLEx(const QString& databaseName, const QString& fileName, const TStringList& params,
               const TStringList* tableList, const TOnLogEvent& onLog, const TOnProgressEvent& onProgress,
               TXMLDBType type, const TXMLExportTagEvent& beforeFirstTag, const TXMLExportTagEvent& afterLastTag,
               const TBeforeTableOpenEvent& beforeTableOpen)
{
    Log(onLog, QStringLiteral("DBtoXML - Begin - ") + databaseName + QStringLiteral(" to ") + fileName);
    TDatabase* db = FindDatabaseOf(databaseName, type);
    struct EndLog {
        const TOnLogEvent& onLog;
        ~EndLog() { Log(onLog, QStringLiteral("DBtoXML - End")); }
    } endLog{onLog};
    TStringList names;
    try {
        db->GetTableNames(names, false);
    } catch (const std::exception&) {
        if (type != dbBorland)
            throw;
        Log(onLog, QStringLiteral("Warning: Refreshing database as failed to get TableNames (known bug)..")
                       + CurrentExceptionMessage());
        db->Close();
        db->Open();
        db->GetTableNames(names, false);
    }
    names.SetCaseSensitive(false);
    names.Sort();
    std::unique_ptr<TQuery> query = NewQuery(type, databaseName);

    TXMLExportBase writer;
    writer.OnLog = onLog;
    writer.OnBeforeFirstTag = beforeFirstTag;
    writer.OnAfterLastTag = afterLastTag;
    writer.Params.Assign(params);
    writer.Params.SetValues(QStringLiteral("TimeStamp"), XMLDateTimeToStr(Now()));
    writer.OpenFile(fileName, amWrite);
    writer.WriteHeaders();
    const int n = names.Count();
    for (int i = 0; i < n; ++i) {
        const QString name = names.Strings(i);
        if (onProgress)
            onProgress(nullptr, int(Trunc(double(i) / double(n) * 100)), i, n);
        int listIndex = -1;
        if (tableList && tableList->Count() > 0) {
            for (int k = 0; k < tableList->Count() && listIndex < 0; ++k)
                if (tableList->Strings(k).compare(name, Qt::CaseInsensitive) == 0)
                    listIndex = k;
            if (listIndex < 0)
                continue;
        }
        QString sql = QStringLiteral("SELECT * FROM [") + name + QLatin1Char(']');
        if (listIndex >= 0)
            if (auto* info = dynamic_cast<TXMLSQLInfo*>(tableList->Objects(listIndex)); info && !info->OrderByColumns().isEmpty())
                sql += info->GetOrderBy();
        try {
            query->SetSQLText(sql);
            if (beforeTableOpen) {
                beforeTableOpen(nullptr, sql, query.get(), name);
                query->SetSQLText(sql);
            }
            query->Open();
            const int count = writer.ExportTableContents(name, query.get());
            query->Close();
            Log(onLog, QStringLiteral("Exported ") + sql + QStringLiteral("     (") + QString::number(count) + QStringLiteral(" records)"));
        } catch (const std::exception&) {
            const QString message = CurrentExceptionMessage();
            Log(onLog, QStringLiteral("Export Failed - ") + message + QStringLiteral(" -- ") + sql);
            writer.CloseFile();
            throw;
        }
    }
    writer.WriteLine(QStringLiteral("</tables>"));
    if (afterLastTag) {
        Log(onLog, QStringLiteral("DBtoXML - OnAfterLastTag"));
        afterLastTag(&writer, writer.Stream());
    }
    writer.WriteLine(QStringLiteral("</root>"));
    writer.CloseFile();
    return true;
}

// --- reader ---------------------------------------------------------------------------------------

TXMLImportBase::TXMLImportBase() = default;

TXMLImportBase::~TXMLImportBase() = default;

bool TXMLImportBase::GetNextLine()
{
    if (FAtEnd)
        return false;
    if (FBuffer.isEmpty() && FBufferPos == 0) {
        FBuffer = FFile.readAll();
        // Files of this program are in the Windows code page; a file written as UTF-8 is read as such.
        auto decoder = QStringDecoder(QStringDecoder::Utf8);
        (void)decoder.decode(FBuffer);
        FUtf8 = !decoder.hasError();
    }
    if (FBufferPos >= FBuffer.size()) {
        FAtEnd = true;
        return false;
    }
    qint64 end = FBuffer.indexOf('\n', FBufferPos);
    if (end < 0)
        end = FBuffer.size();
    qint64 stop = end;
    if (stop > FBufferPos && FBuffer[stop - 1] == '\r')
        --stop;
    const QByteArray raw = FBuffer.mid(FBufferPos, stop - FBufferPos);
    FBufferPos = end + 1;
    FLine = FUtf8 ? QString::fromUtf8(raw) : DecodeText(raw, FileCodePage);
    const int lt = int(FLine.indexOf(QLatin1Char('<')));
    const int gt = int(FLine.indexOf(QLatin1Char('>')));
    if (lt >= 0 && gt >= 0) {
        FTag = FLine.mid(lt + 1, gt - lt - 1);
        FTagPos = lt;
    }
    return true;
}

bool TXMLImportBase::FileContainsTableData()
{
    Params.Clear();
    while (GetNextLine()) {
        if (FTag == QLatin1String("parameters")) {
            while (GetNextLine()) {
                if (FTag.compare(QLatin1String("/parameters"), Qt::CaseInsensitive) == 0)
                    break;
                TFieldDefinition field;
                if (ReadField(field))
                    Params.Add(field.FieldName + QLatin1Char('=') + field.Value);
            }
        } else if (FTag == QLatin1String("tables")) {
            return true;
        }
    }
    return false;
}

bool TXMLImportBase::ReadField(TFieldDefinition& field)
{
    if (FTag.isEmpty() || FTag.endsWith(QLatin1Char('/')))
        return false;
    field.FieldName = FTag;
    const QString open = QLatin1Char('<') + FTag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + FTag + QLatin1Char('>');
    QString text = FLine.mid(FTagPos + open.size());
    while (!text.endsWith(close)) {
        const int at = int(text.lastIndexOf(close));
        if (at >= 0) {
            text = text.left(at + close.size());
            break;
        }
        if (!GetNextLine())
            return false;
        text += QStringLiteral("\r\n") + FLine;
    }
    text.chop(close.size());
    field.Value = XMLDataUnescape(text);
    return !field.Value.isEmpty();
}

bool TXMLImportBase::GetNextRecord()
{
    FRecord.reset();
    for (;;) {
        if (!GetNextLine())
            return false;
        if (FTag == QLatin1Char('/') + FCurrentTable)
            return false;
        if (FTag == QLatin1String("record"))
            break;
        if (FTag.compare(QLatin1String("/tables"), Qt::CaseInsensitive) == 0)
            return false;
    }
    auto record = std::make_unique<TTableRecord>();
    while (GetNextLine()) {
        if (FTag == QLatin1String("/record") || FTag.compare(QLatin1String("/parameters"), Qt::CaseInsensitive) == 0)
            break;
        TFieldDefinition field;
        if (ReadField(field))
            record->Fields.push_back(field);
    }
    ++FRecordsRead;
    if (record->Fields.empty())
        return GetNextRecord();
    FRecord = std::move(record);
    return true;
}

bool TXMLImportBase::NextTable()
{
    FRecords.clear();
    FRecord.reset();
    if (!GetNextLine())
        return false;
    if (FTag.compare(QLatin1String("/tables"), Qt::CaseInsensitive) == 0
        || FTag.compare(QLatin1String("/parameters"), Qt::CaseInsensitive) == 0)
        return false;
    FCurrentTable = FTag;
    if (!OneRecordAtATime) {
        while (GetNextRecord())
            FRecords.push_back(std::move(FRecord));
    }
    return true;
}

// --- import ---------------------------------------------------------------------------------------

bool XMLtoDB(const QString& fileName, const QString& databaseName, const TStringList* tableList, const TOnLogEvent& onLog,
             const TOnProgressEvent& onProgress, TXMLDBType type, const TBeforeTableClearEvent& beforeTableClear,
             const TBeforeRecordInsertEvent& beforeRecordInsert)
{
    TStringList params;
    return XMLtoDBWithParams(fileName, databaseName, tableList, onLog, onProgress, params, type, beforeTableClear,
                             beforeRecordInsert);
}

namespace {

// Sets a field from the text of a file; a database error leaves the field empty.
void SetFieldFromText(TField* f, const QString& text)
{
    try {
        switch (f->DataType()) {
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd: {
            QString t = text;
            t.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
            f->SetAsString(t);
            break;
        }
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp: f->SetAsDateTime(ReadFileDate(text, f->DataType())); break;
        default: f->SetAsString(text); break;
        }
    } catch (const EDatabaseError&) {
        f->SetRawValue(Variant());
    }
}

} // namespace

bool XMLtoDBWithParams(const QString& fileName, const QString& databaseName, const TStringList* tableList,
                       const TOnLogEvent& onLog, const TOnProgressEvent& onProgress, TStringList& params, TXMLDBType type,
                       const TBeforeTableClearEvent& beforeTableClear, const TBeforeRecordInsertEvent& beforeRecordInsert)
{
    Log(onLog, QStringLiteral("XMLtoDB - Begin - ") + fileName + QStringLiteral(" to ") + databaseName);
    params.Clear();
    LastFailures().clear();
    Log(onLog, type == dbBrindell ? QStringLiteral("Using TkxQuery") : QStringLiteral("Using TQuery"));
    try {
        TDatabase* db = FindDatabaseOf(databaseName, type);
        std::unique_ptr<TQuery> query = NewQuery(type, databaseName);
        query->SetRequestLive(true);
        TXMLDBImport reader;
        reader.OneRecordAtATime = true;
        reader.OpenFile(fileName, amRead);
        if (!reader.FileContainsTableData()) {
            params.Assign(reader.Params);
            reader.CloseFile();
            Log(onLog, QStringLiteral("XMLtoDB - End"));
            return true;
        }
        params.Assign(reader.Params);

        // The tables that may be touched: the database's own, narrowed to the caller's list when it
        // names any.
        TStringList dbTables;
        db->GetTableNames(dbTables, false);
        dbTables.SetCaseSensitive(false);
        dbTables.Sort();
        QStringList allowed;
        if (tableList && tableList->Count() > 0) {
            TStringList sorted(*tableList);
            sorted.SetCaseSensitive(false);
            sorted.Sort();
            for (int i = 0; i < sorted.Count(); ++i) {
                const int at = dbTables.IndexOf(sorted.Strings(i));
                if (at >= 0)
                    allowed << dbTables.Strings(at);
            }
        } else {
            allowed = dbTables.ToQStringList();
        }
        auto* kxdb = dynamic_cast<TkxDatabase*>(db);
        const bool stamping = kxdb && kxdb->FilterIDActive();
        if (kxdb)
            kxdb->SetFilterIDActive(false);
        struct RestoreStamp {
            TkxDatabase* db;
            bool on;
            ~RestoreStamp()
            {
                if (db)
                    db->SetFilterIDActive(on);
            }
        } restore{kxdb, stamping};

        TDbConnection& conn = *db->Connection();
        const int count = int(allowed.size());
        while (reader.NextTable()) {
            const QString fileTable = reader.CurrentTable();
            int index = -1;
            for (int i = 0; i < allowed.size() && index < 0; ++i)
                if (allowed[i].compare(fileTable, Qt::CaseInsensitive) == 0)
                    index = i;
            if (index < 0) {
                while (reader.GetNextRecord()) {
                }
                continue;
            }
            const QString table = allowed[index]; // the database's own spelling, never the file's text
            if (onProgress)
                onProgress(nullptr, int(Trunc(double(index) / double(count) * 100)), index, count);
            const bool started = db->StartTransactionIfNone();
            try {
                const QString select = QStringLiteral("SELECT TOP 1 * FROM [") + table + QLatin1Char(']');
                query->Close();
                query->SetSQLText(select);
                query->Open();
                QString clear = QStringLiteral("DELETE FROM [") + table + QLatin1Char(']');
                if (beforeTableClear)
                    beforeTableClear(nullptr, clear, query.get(), table);
                db->Execute(clear);
                query->Close();
                query->Open();
                query->Edit();
                // The parameterised statement that stores each record, over the query's fields.
                std::vector<TField*> fields;
                QStringList cols, marks;
                for (TField* f : query->Fields())
                    if (f->FieldKind() == fkData) {
                        fields.push_back(f);
                        cols << conn.QuoteIdentifier(f->FieldName());
                        marks << QStringLiteral("?");
                    }
                TDbStatementPtr insert = conn.Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                          .arg(conn.QuoteIdentifier(table), cols.join(QLatin1Char(',')),
                                                               marks.join(QLatin1Char(','))));
                int imported = 0;
                QString lastInsert;
                while (reader.GetNextRecord()) {
                    const TTableRecord& rec = *reader.CurrentRecord();
                    try {
                        for (TField* f : fields)
                            f->SetRawValue(Variant());
                        for (const TFieldDefinition& fd : rec.Fields)
                            if (TField* f = query->FindField(fd.FieldName); f && f->FieldKind() == fkData)
                                SetFieldFromText(f, fd.Value);
                        if (beforeRecordInsert)
                            beforeRecordInsert(nullptr, query.get());
                        lastInsert = BuildInsertSQLFromDataset(table, query.get(), QStringLiteral("[]"));
                        for (size_t i = 0; i < fields.size(); ++i)
                            insert->Bind(int(i), fields[i]->Value(), fields[i]->DataType());
                        try {
                            insert->Step();
                        } catch (...) {
                            insert->Reset();
                            throw;
                        }
                        insert->Reset();
                        ++imported;
                    } catch (const std::exception&) {
                        const QString message = QStringLiteral("Error adding record ") + QString::number(imported + 1)
                                                + QStringLiteral(" to ") + table + QStringLiteral(" - ")
                                                + CurrentExceptionMessage();
                        Log(onLog, message);
                        if (!lastInsert.isEmpty())
                            Log(onLog, lastInsert);
                        LastFailures() << message;
                        if (!ContinueOnError())
                            throw Exception(message);
                    }
                }
                Log(onLog, QStringLiteral("Imported ") + table + QStringLiteral("     (") + QString::number(imported)
                               + QStringLiteral(" records)"));
                query->Cancel();
                query->Close();
                if (started)
                    db->Commit();
            } catch (...) {
                if (started && db->InTransaction())
                    db->Rollback();
                throw;
            }
        }
        reader.CloseFile();
    } catch (const std::exception&) {
        Log(onLog, QStringLiteral("Fatal Error: ") + CurrentExceptionMessage());
        throw;
    }
    Log(onLog, QStringLiteral("XMLtoDB - End"));
    return LastFailures().isEmpty();
}

TDateTime XMLGetFileTimeStamp(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(Format(QStringLiteral("Unable to open the file named %s"), {fileName})
                        + QStringLiteral("\r\nPerhaps it is being used by another application?"));
    while (!f.atEnd()) {
        const QString line = QString::fromLatin1(f.readLine());
        const int at = int(line.indexOf(QLatin1String("<TimeStamp>")));
        if (at < 0)
            continue;
        const int start = at + 11;
        const int end = int(line.indexOf(QLatin1String("</TimeStamp>"), start));
        if (end < 0)
            break;
        return XMLStrToDateTime(line.mid(start, end - start));
    }
    throw Exception(QStringLiteral("No, or incorrect timestamp"));
}

void XMLSetContinueOnError(bool continueOnError)
{
    ContinueOnError() = continueOnError;
}

QStringList XMLLastImportFailures()
{
    return LastFailures();
}
