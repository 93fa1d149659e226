// The XML and text services of the file service: the element tree of a parsed file and what is
// taken out of it into lists, datasets and work tables; text files; path shortening.

#include "Exchange/Backup/fmGlobalFileIO.h"

#include "Exchange/XMLBase.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FileIO.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLSimpleDoc.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>

namespace {

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsElement(const TXMLElement* e)
{
    return e && e->ElementType == xtElement;
}

bool IsTextLike(const TXMLElement* e)
{
    return e && (e->ElementType == xtText || e->ElementType == xtComment);
}

// A comma-separated list of names (fields end at a comma or a tab outside double quotes).
QStringList TagList(const QString& text)
{
    if (text.isEmpty())
        return {};
    TStringList list;
    ParseStringEx(text, &list, false, false);
    return list.ToQStringList();
}

int IndexOfName(const QStringList& names, const QString& name)
{
    for (int i = 0; i < names.size(); ++i)
        if (Same(names[i], name))
            return i;
    return -1;
}

bool InEditing(TDataSet* d)
{
    return d->State() == dsEdit || d->State() == dsInsert;
}

void CancelEditing(TDataSet* d)
{
    if (InEditing(d))
        d->Cancel();
}

[[noreturn]] void NotDefined(const QString& context, const char* parameter)
{
    throw Exception(context + QStringLiteral(" - %1 not defined").arg(QLatin1String(parameter)));
}

// The target of an extraction made ready: a list emptied, a dataset opened.
void PrepareTarget(TObject* object, bool freeObjects)
{
    if (auto* list = dynamic_cast<TStringList*>(object)) {
        if (freeObjects)
            ClearList(list, false, true);
        else
            list->Clear();
    } else if (auto* dataSet = dynamic_cast<TDataSet*>(object)) {
        if (!dataSet->Active())
            OpenDataset(dataSet);
    }
}

} // namespace

TXMLElement* TfmGlobalFileIO::DocumentRoot() const
{
    return FDocHandler ? FDocHandler->Root() : nullptr;
}

// --- 1: parsing -----------------------------------------------------------------------------------

bool TfmGlobalFileIO::ParseXMLFile(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    try {
        PushBusyCursor();
        try {
            FParser->Parse(fileName);
        } catch (...) {
            PopBusyCursor();
            throw;
        }
        PopBusyCursor();
        // The declaration alone (which the parser reports as an instruction) is no data.
        TXMLElement* root = DocumentRoot();
        bool data = false;
        for (int i = 0; root && i < root->Children.Count(); ++i)
            data = data || root->Children.Items(i)->ElementType != xtInstruction;
        if (!data)
            throw Exception(QStringLiteral("No Data found in File"));
        return true;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowInfoMessage(Application ? Application->Title() : QStringLiteral("TAV"), QStringLiteral("Error"),
                        QStringLiteral("\nUnable to open or read %1 File...\n\n").arg(QStringLiteral(".XML")) + fileName
                            + QStringLiteral("\n\n") + ErrorMessage(e),
                        1);
        return false;
    }
}

// --- 2: tag names ---------------------------------------------------------------------------------

bool TfmGlobalFileIO::ExtractTagNamesFromXMLToObject(TObject* object, const QString& parentStartTag, const QString& tagNames,
                                                     bool& abort)
{
    const QString context = QStringLiteral("ExtractTagNamesFromXMLToObject()");
    try {
        if (!object)
            NotDefined(context, "AObject");
        if (parentStartTag.isEmpty())
            NotDefined(context, "AParentStartTag");
        PrepareTarget(object, false);
        TXMLElement* root = DocumentRoot();
        if (!root || root->Children.Count() == 0)
            return false;
        auto* list = dynamic_cast<TStringList*>(object);
        const QStringList wanted = TagList(tagNames);
        bool found = false;
        std::function<void(TXMLElement*)> walk = [&](TXMLElement* e) {
            if (found || abort)
                return;
            Breathe();
            if (abort)
                return;
            if (IsElement(e) && Same(e->Name(), parentStartTag)) {
                found = true;
                for (TXMLElement* c : e->Children)
                    if (IsElement(c) && (wanted.isEmpty() || IndexOfName(wanted, c->Name()) >= 0) && list
                        && list->IndexOf(c->Name()) < 0)
                        list->Add(c->Name());
                return;
            }
            for (TXMLElement* c : e->Children)
                if (IsElement(c) && c->Children.Count() > 0)
                    walk(c);
        };
        for (TXMLElement* top : root->Children)
            if (top->Children.Count() > 0)
                walk(top);
        return found && !abort;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, context);
        return false;
    }
}

// --- 3: attribute names ---------------------------------------------------------------------------

bool TfmGlobalFileIO::ExtractAttributeNamesFromXMLToObject(TObject* object, const QString& parentTag, const QString& recordTag,
                                                           bool& abort)
{
    const QString context = QStringLiteral("ExtractAttributeNamesFromXMLToObject()");
    try {
        if (!object)
            NotDefined(context, "AObject");
        if (recordTag.isEmpty())
            NotDefined(context, "ARecordTag");
        PrepareTarget(object, false);
        TXMLElement* root = DocumentRoot();
        if (!root || root->Children.Count() == 0)
            return false;
        auto* list = dynamic_cast<TStringList*>(object);
        bool found = false;
        std::function<void(TXMLElement*)> walk = [&](TXMLElement* e) {
            if (found || abort)
                return;
            Breathe();
            if (IsElement(e) && Same(e->Name(), recordTag)
                && (parentTag.isEmpty() || (IsElement(e->Parent) && Same(e->Parent->Name(), parentTag)))) {
                found = true;
                for (int i = 0; list && i < e->Attributes.Count(); ++i)
                    if (list->IndexOf(e->Attributes.Names(i)) < 0)
                        list->Add(e->Attributes.Names(i));
                return;
            }
            for (TXMLElement* c : e->Children)
                if (IsElement(c))
                    walk(c);
        };
        for (TXMLElement* top : root->Children)
            if (top->Children.Count() > 0)
                walk(top);
        return found && !abort;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, context);
        return false;
    }
}

// --- 4: groups of tag values ----------------------------------------------------------------------

bool TfmGlobalFileIO::ExtractTagDataFromXMLToStringList(const QString& tagNames, TStringList* list, bool includeEmpty, bool& abort)
{
    const QString context = QStringLiteral("ExtractTagDataFromXMLToStringList()");
    try {
        if (!list)
            NotDefined(context, "AStringList");
        PrepareTarget(list, true);
        TXMLElement* root = DocumentRoot();
        if (!root || root->Children.Count() == 0)
            return false;
        const QStringList names = TagList(tagNames);
        const int n = int(names.size());
        std::function<void(TXMLElement*)> walk = [&](TXMLElement* e) {
            if (abort)
                return;
            Breathe();
            if (abort)
                return;
            QString line;
            int counter = 0;
            for (TXMLElement* c : e->Children) {
                if (!IsElement(c) || IndexOfName(names, c->Name()) < 0)
                    continue;
                ++counter;
                const QString comma = counter < n ? QStringLiteral(",") : QString();
                if (c->Children.Count() == 0) {
                    if (includeEmpty)
                        line += comma;
                    else
                        line.clear();
                }
                for (TXMLElement* v : c->Children) {
                    if (IsTextLike(v) && (!v->TextView().isEmpty() || includeEmpty)) {
                        QString value = v->Text();
                        if (!value.startsWith(QLatin1Char('"')) && (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('%'))))
                            value = QLatin1Char('"') + value + QLatin1Char('"');
                        line += value + comma;
                    } else {
                        line.clear();
                    }
                }
                if (counter == n) {
                    auto* group = new TStringList;
                    ParseStringEx(line, group, false, false);
                    list->AddObject(QString(), group);
                    line.clear();
                    counter = 0;
                }
            }
            for (TXMLElement* c : e->Children)
                if (IsElement(c) && c->Children.Count() > 0)
                    walk(c);
        };
        for (TXMLElement* top : root->Children)
            if (top->Children.Count() > 0)
                walk(top);
        return !abort;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, context);
        return false;
    }
}

// --- 5: records from tags -------------------------------------------------------------------------

bool TfmGlobalFileIO::ExtractRecordsFromXMLToObject(TObject* object, const QString& parentStartTag, const QString& tagNames,
                                                    int firstTagIndex, int lastTagIndex, bool skipRepeatedTags,
                                                    const QString& carriedTags, bool& abort)
{
    const QString context = QStringLiteral("ExtractRecordsFromXMLToObject()");
    try {
        if (!object)
            NotDefined(context, "AObject");
        if (parentStartTag.isEmpty())
            NotDefined(context, "AParentStartTag");
        PrepareTarget(object, false);
        TXMLElement* root = DocumentRoot();
        if (!root || root->Children.Count() == 0)
            return false;
        auto* list = dynamic_cast<TStringList*>(object);
        auto* dataSet = dynamic_cast<TDataSet*>(object);
        const QStringList tags = TagList(tagNames);
        const QStringList carried = TagList(carriedTags);
        QStringList assigned;
        QStringList carriedValues;

        const auto process = [&](TXMLElement* e) {
            bool anyAssigned = false;
            QList<TXMLElement*> children;
            for (TXMLElement* c : e->Children)
                if (IsElement(c))
                    children << c;
            for (int k = 0; k < children.size(); ++k) {
                TXMLElement* c = children[k];
                const int found = IndexOfName(tags, c->Name());
                const bool listed = tags.isEmpty() || found >= 0;
                const int position = found >= 0 ? found : 0;
                if ((!tags.isEmpty() && position == firstTagIndex) || (tags.isEmpty() && k == 0)) {
                    anyAssigned = false;
                    if (dataSet) {
                        CancelEditing(dataSet);
                        dataSet->Append();
                    }
                }
                if (!listed)
                    continue;
                for (TXMLElement* v : c->Children) {
                    if (!IsTextLike(v))
                        continue;
                    if (skipRepeatedTags && assigned.contains(c->Name(), Qt::CaseInsensitive))
                        continue;
                    if (list) {
                        list->Add(v->Text());
                        assigned << c->Name();
                        anyAssigned = true;
                    } else if (dataSet) {
                        TField* f = dataSet->FindField(c->Name());
                        if (!f)
                            continue;
                        if (InEditing(dataSet)) {
                            f->SetAsString(v->Text());
                            assigned << c->Name();
                            anyAssigned = true;
                        }
                        if (!carried.isEmpty() && !tags.isEmpty() && IndexOfName(carried, tags[position]) >= 0)
                            carriedValues << v->Text();
                    }
                }
                if (dataSet && ((!tags.isEmpty() && position == lastTagIndex) || (tags.isEmpty() && k == children.size() - 1))) {
                    assigned.clear();
                    if (InEditing(dataSet)) {
                        if (anyAssigned) {
                            if (carriedValues.size() >= carried.size())
                                for (int i = 0; i < carried.size(); ++i)
                                    if (TField* f = dataSet->FindField(carried[i]))
                                        f->SetAsString(carriedValues[i]);
                            dataSet->Post();
                        } else {
                            dataSet->Cancel();
                        }
                    }
                }
                if (list)
                    assigned.clear();
            }
            carriedValues.clear();
        };
        std::function<void(TXMLElement*)> walk = [&](TXMLElement* e) {
            if (abort)
                return;
            Breathe();
            if (abort)
                return;
            if (IsElement(e) && Same(e->Name(), parentStartTag)) {
                process(e);
                return;
            }
            for (TXMLElement* c : e->Children) {
                if (dataSet) {
                    carriedValues.clear();
                    CancelEditing(dataSet);
                }
                if (IsElement(c) && c->Children.Count() > 0)
                    walk(c);
            }
        };
        for (TXMLElement* top : root->Children)
            if (top->Children.Count() > 0)
                walk(top);
        return !abort;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, context);
        return false;
    }
}

// --- 6: records from attributes -------------------------------------------------------------------

bool TfmGlobalFileIO::ExtractAttributeRecordsFromXMLToObject(TObject* object, const QString& parentTag, const QString& recordTag,
                                                             bool& abort)
{
    const QString context = QStringLiteral("ExtractAttributeRecordsFromXMLToObject()");
    try {
        if (!object)
            NotDefined(context, "AObject");
        if (recordTag.isEmpty())
            NotDefined(context, "ARecordTag");
        PrepareTarget(object, false);
        TXMLElement* root = DocumentRoot();
        if (!root || root->Children.Count() == 0)
            return false;
        auto* list = dynamic_cast<TStringList*>(object);
        auto* dataSet = dynamic_cast<TDataSet*>(object);
        std::function<void(TXMLElement*)> walk = [&](TXMLElement* e) {
            if (abort)
                return;
            Breathe();
            if (abort)
                return;
            if (IsElement(e) && Same(e->Name(), recordTag)
                && (parentTag.isEmpty() || (IsElement(e->Parent) && Same(e->Parent->Name(), parentTag)))) {
                if (dataSet) {
                    CancelEditing(dataSet);
                    dataSet->Append();
                    bool set = false;
                    for (int i = 0; i < e->Attributes.Count(); ++i)
                        if (TField* f = dataSet->FindField(e->Attributes.Names(i)); f && InEditing(dataSet)) {
                            f->SetAsString(e->Attributes.ValueFromIndex(i));
                            set = true;
                        }
                    set ? dataSet->Post() : dataSet->Cancel();
                } else if (list) {
                    for (int i = 0; i < e->Attributes.Count(); ++i)
                        list->Add(e->Attributes.Strings(i));
                }
                return;
            }
            for (TXMLElement* c : e->Children)
                if (IsElement(c))
                    walk(c);
        };
        for (TXMLElement* top : root->Children)
            if (top->Children.Count() > 0)
                walk(top);
        return !abort;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, context);
        return false;
    }
}

// --- 7 to 9: work tables --------------------------------------------------------------------------

QString TfmGlobalFileIO::WorkName(const QString& name)
{
    for (const QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127)
            throw Exception(QStringLiteral("The name \"%1\" holds a control character").arg(QString(name).replace(c, QLatin1Char('?'))));
    if (name.trimmed().isEmpty())
        throw Exception(QStringLiteral("A table or column name is empty"));
    return QLatin1Char('[') + QString(name).replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
}

QString TfmGlobalFileIO::CreateTableSQL(const QString& tableName, const QStringList& columns)
{
    return QStringLiteral("CREATE TABLE ") + WorkName(tableName) + QStringLiteral(" (") + columns.join(QLatin1Char(','))
           + QStringLiteral(") ");
}

namespace {

// " [Name] TEXT(size)", the size a whole number (50 when none is given).
QString TextColumn(const QString& name, const QString& size)
{
    bool ok = false;
    const int n = size.trimmed().toInt(&ok);
    return QLatin1Char(' ') + TfmGlobalFileIO::WorkName(name) + QStringLiteral(" TEXT(")
           + (ok && n > 0 ? QString::number(n) : QStringLiteral("50")) + QLatin1Char(')');
}

QString SizeAt(const TStringList* sizes, int i)
{
    return sizes && i < sizes->Count() ? sizes->Strings(i) : QString();
}

void CloseWorkDataSets()
{
    if (TDatabase* work = WorkConnection())
        work->CloseDataSets();
}

} // namespace

bool TfmGlobalFileIO::MakeWorkTable(const QString& tableName, const QStringList& columns)
{
    try {
        if (columns.isEmpty())
            return false;
        const QString create = CreateTableSQL(tableName, columns);
        CloseWorkDataSets();
        ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE ") + WorkName(tableName) + QLatin1Char(' '));
        CloseWorkDataSets();
        ExecuteWorkSQL(create);
        CloseWorkDataSets();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TfmGlobalFileIO::CreateWorkTableFromXMLTags(const QString& tableName, const QString& parentStartTag, const QString& tagNames,
                                                 const TStringList* fieldSizes, bool& abort)
{
    const QString context = QStringLiteral("CreateWorkTableFromXMLTags()");
    if (tableName.isEmpty())
        NotDefined(context, "ATableName");
    if (parentStartTag.isEmpty())
        NotDefined(context, "AParentStartTag");
    try {
        TStringList names;
        if (!ExtractTagNamesFromXMLToObject(&names, parentStartTag, tagNames, abort) || abort)
            return false;
        QStringList columns;
        for (int i = 0; i < names.Count(); ++i)
            columns << TextColumn(names.Strings(i), SizeAt(fieldSizes, i));
        return MakeWorkTable(tableName, columns);
    } catch (const std::exception&) {
        return false;
    }
}

bool TfmGlobalFileIO::CreateWorkTableFromXMLAttributes(const QString& tableName, const QString& parentTag, const QString& recordTag,
                                                       const TStringList* fieldSizes, bool& abort, const TStringList* extraFields)
{
    const QString context = QStringLiteral("CreateWorkTableFromXMLAttributes()");
    if (tableName.isEmpty())
        NotDefined(context, "ATableName");
    if (recordTag.isEmpty())
        NotDefined(context, "ARecordTag");
    try {
        TStringList names;
        if (!ExtractAttributeNamesFromXMLToObject(&names, parentTag, recordTag, abort) || abort)
            return false;
        if (extraFields)
            for (int i = 0; i < extraFields->Count(); ++i)
                if (names.IndexOf(extraFields->Strings(i)) < 0)
                    names.Add(extraFields->Strings(i));
        QStringList columns;
        for (int i = 0; i < names.Count(); ++i)
            columns << TextColumn(names.Strings(i), SizeAt(fieldSizes, i));
        return MakeWorkTable(tableName, columns);
    } catch (const std::exception&) {
        return false;
    }
}

bool TfmGlobalFileIO::CreateWorkTableFromStringList(const QString& tableName, const TStringList* fieldDefs)
{
    const QString context = QStringLiteral("CreateWorkTableFromStringList()");
    if (tableName.isEmpty())
        NotDefined(context, "ATableName");
    if (!fieldDefs || fieldDefs->Count() == 0)
        throw Exception(context + QStringLiteral(" - No Field Definitions defined!?"));
    try {
        QStringList columns;
        for (int i = 0; i < fieldDefs->Count(); i += 3) {
            const QString name = fieldDefs->Strings(i);
            const QString code = i + 1 < fieldDefs->Count() ? fieldDefs->Strings(i + 1).trimmed().toUpper() : QString();
            const QString size = i + 2 < fieldDefs->Count() ? fieldDefs->Strings(i + 2) : QString();
            QString type = QStringLiteral("TEXT");
            if (code == QLatin1String("I"))
                type = QStringLiteral("INT");
            else if (code == QLatin1String("F"))
                type = QStringLiteral("FLOAT");
            else if (code == QLatin1String("D"))
                type = QStringLiteral("DATETIME");
            else if (code == QLatin1String("B"))
                type = QStringLiteral("BIT");
            columns << (type == QLatin1String("TEXT") ? TextColumn(name, size) : QLatin1Char(' ') + WorkName(name) + QLatin1Char(' ') + type);
        }
        return MakeWorkTable(tableName, columns);
    } catch (const std::exception&) {
        return false;
    }
}

// --- 10: version check ----------------------------------------------------------------------------

bool TfmGlobalFileIO::CheckXMLVersionInfo(const QString& recordTag, const QString& exactAttribute, double exactValue,
                                          const QString& maximumAttribute, double maximumValue, bool abort)
{
    bool exactPassed = exactAttribute.isEmpty();
    bool maximumPassed = maximumAttribute.isEmpty();
    if (exactPassed && maximumPassed)
        return true;
    try {
        TStringList attributes;
        if (!ExtractAttributeRecordsFromXMLToObject(&attributes, QString(), recordTag, abort))
            throw Exception(QStringLiteral("Unable to extract version information from file"));
        if (abort)
            return false;
        if (attributes.Count() == 0)
            throw Exception(QStringLiteral("No Version information found in file"));
        for (int i = 0; i < attributes.Count(); ++i) {
            const QString name = attributes.Names(i);
            const double value = SafeStrToFloat(attributes.ValueFromIndex(i), -1);
            if (!exactAttribute.isEmpty() && Same(name, exactAttribute) && value == exactValue)
                exactPassed = true;
            if (!maximumAttribute.isEmpty() && Same(name, maximumAttribute) && value <= maximumValue)
                maximumPassed = true;
            if (exactPassed && maximumPassed)
                return true;
        }
        return exactPassed && maximumPassed;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowInfoMessage(Application ? Application->Title() : QStringLiteral("TAV"), QStringLiteral("Error"),
                        ErrorMessage(e) + QStringLiteral("...\n\nProcess Cancelled"), 1);
        return false;
    }
}

// --- 11 to 13: text files -------------------------------------------------------------------------

void TfmGlobalFileIO::OpenTextFile(TextFile& file, const QString& fileName, int mode)
{
    file.Assign(fileName);
    file.SetLineBreak(QStringLiteral("\r\n"));
    try {
        if (mode == 0)
            file.Reset();
        else if (mode == 1)
            file.Rewrite();
        else if (mode == 2 || QFileInfo(fileName).isFile())
            file.Append();
        else
            file.Rewrite();
    } catch (const EInOutError&) {
        throw Exception(QStringLiteral("Unable to open or create the file...\r\r") + fileName + QStringLiteral("\r\r")
                        + (mode == 0 ? QStringLiteral("Please check that the file exists, and that it is not being used by another application.")
                                     : QStringLiteral("Please check that the drive and directory exists, and, if the file already exists, "
                                                      "that it is not being used by another application.")));
    }
}

void TfmGlobalFileIO::CloseTextFile(TextFile& file)
{
    if (file.IsOpen())
        file.Close();
}

QString TfmGlobalFileIO::EscapeXMLText(const QString& text)
{
    return Exchange::TXMLExportBase::EscapeXMLText(text);
}

void TfmGlobalFileIO::WriteDatasetRecordToTextFile(TextFile& file, TDataSet* dataSet, const QString& prefix, const QString& suffix,
                                                   const QString& fieldName, const QString& fieldValue)
{
    try {
        QString attributes;
        const auto pair = [](const QString& name, const QString& value) {
            return QLatin1Char(' ') + EscapeXMLText(name) + QStringLiteral("=\"") + EscapeXMLText(value) + QLatin1Char('"');
        };
        bool named = false;
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            TField* f = dataSet->Fields().Fields(i);
            if (!fieldName.isEmpty() && Same(f->FieldName(), fieldName)) {
                attributes += pair(fieldName, fieldValue);
                named = true;
            } else {
                attributes += pair(f->FieldName(), f->AsString());
            }
        }
        if (!fieldName.isEmpty() && !named)
            attributes += pair(fieldName, fieldValue);
        file.WriteLn(prefix + QLatin1Char(' ') + attributes + QLatin1Char(' ') + suffix);
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("WriteDatasetRecordToTextFile()"));
    }
}

// --- 16: path shortening --------------------------------------------------------------------------

void ShortenPathToWidth(const QString& path, const QFont& font, int maxWidth, QString& result)
{
    const QFontMetrics metrics(font);
    result = path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    QString folder = slash >= 0 ? path.left(slash + 1) : QString();
    const QString name = slash >= 0 ? path.mid(slash + 1) : path;
    while (!folder.isEmpty() && metrics.horizontalAdvance(result) > maxWidth) {
        if (folder == QLatin1String("/.../")) {
            folder = QStringLiteral(".../");
        } else if (folder == QLatin1String("/")) {
            folder.clear();
        } else {
            const bool rooted = folder.startsWith(QLatin1Char('/'));
            QString rest = rooted ? folder.mid(1) : folder;
            if (rest.startsWith(QLatin1Char('.')))
                rest = rest.mid(4);
            const int cut = rest.indexOf(QLatin1Char('/'));
            rest = cut >= 0 ? QStringLiteral(".../") + rest.mid(cut + 1) : QString();
            folder = rest.isEmpty() ? QString() : (rooted ? QStringLiteral("/") : QString()) + rest;
        }
        result = folder + name;
    }
}
