/*
 * Opens, closes, posts and cancels datasets with failures turned into message boxes, and builds on
 * this the ad-hoc queries and list filling of the chemical database, beside helpers for SQL text
 * and the busy cursor. Errors run through ShowChemDBError to ShowChemDBMessage, which calls the
 * installed routine or falls back to the program's own box. The dataset helpers pass EAbort on to
 * the caller and report other standard exceptions, so callers must check the result or the
 * dataset's state. The shared state is the message routine and the cursor depth, which the error
 * paths reset to 0.
 */
#include "Shared/Common/ChemDBGlobal.h"

#include "Shared/Common/ChemDBLink.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFontMetrics>

// Counts the PushCursorWait calls not yet popped. Code that changes it directly must also set the
// screen cursor, since nothing watches the value.
int gCursorStackIndex = 0;

namespace ChemDB {

namespace {

TChemDBMessageRoutine& MessageRoutine()
{
    static TChemDBMessageRoutine routine;
    return routine;
}

QString ErrorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

void SetChemDBMessageRoutine(TChemDBMessageRoutine routine)
{
    // Installing an empty routine brings the fallback box back, because ShowChemDBMessage tests it
    // on each call.
    MessageRoutine() = std::move(routine);
}

void ShowChemDBMessage(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type, TpmAlignment align)
{
    if (MessageRoutine())
        MessageRoutine()(caption, title, message, type, align);
    else
        ShowInfoMessage(caption, title, message, int(type), int(align));
}

void ShowChemDBError(const QString& message)
{
    ShowChemDBMessage(Application->Title(), QStringLiteral("Error"), message, pmError, pmCenter);
}

bool OpenTb(TDataSet* dataSet)
{
    if (!dataSet)
        return false;
    try {
        if (!dataSet->Active())
            dataSet->Open();
    } catch (const EAbort&) {
        // EAbort is the VCL's silent exception: it ends the operation without a message, so it
        // goes on to the caller unreported.
        throw;
    } catch (const std::exception& e) {
        QString text = QStringLiteral("Open Dataset\n\n") + ErrorText(e);
        if (auto* q = dynamic_cast<TQuery*>(dataSet))
            text += QStringLiteral("\n\nDataset Name : \"%1\"\n\n%2").arg(q->Name(), q->Text());
        // Comes before the box, so the user doesn't answer it under an hourglass. It drops the
        // whole depth, not one level.
        ForceDefaultCursor();
        ShowChemDBError(text);
        // A failure while closing is swallowed, so the user sees only the first error, the one
        // that explains the problem.
        try {
            dataSet->Close();
        } catch (const std::exception&) {
        }
    }
    return dataSet->Active();
}

void CloseTb(TDataSet* dataSet)
{
    if (!dataSet)
        return;
    try {
        dataSet->Close();
        // Only queries are prepared; this comes after Close, when the statement is no longer in
        // use.
        if (auto* q = dynamic_cast<TQuery*>(dataSet))
            q->UnPrepare();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ForceDefaultCursor();
        ShowChemDBError(QStringLiteral("Close Dataset\n\n") + ErrorText(e));
    }
}

void PostIfEditing(TDataSet* dataSet)
{
    if (!dataSet)
        return;
    try {
        // In any other state, browsing or closed included, the call does nothing, so it can be
        // made without checking first.
        if (dataSet->State() == dsEdit || dataSet->State() == dsInsert || dataSet->State() == dsSetKey)
            dataSet->Post();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ForceDefaultCursor();
        ShowChemDBError(QStringLiteral("Save Dataset : %1\n\n%2").arg(dataSet->Name(), ErrorText(e)));
    }
}

void CancelIfEditing(TDataSet* dataSet)
{
    if (!dataSet)
        return;
    try {
        // The same three states as in PostIfEditing, so whatever that would post, this discards.
        if (dataSet->State() == dsEdit || dataSet->State() == dsInsert || dataSet->State() == dsSetKey)
            dataSet->Cancel();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ForceDefaultCursor();
        ShowChemDBError(QStringLiteral("Cancel Dataset : %1\n\n%2").arg(dataSet->Name(), ErrorText(e)));
    }
}

TkxQuery* CreateQuery(const QString& sql, bool requestLive)
{
    auto* q = new TkxQuery;
    q->SetDatabaseName(gDatabaseName);
    q->SetRequestLive(requestLive);
    const QString text = sql.trimmed();
    // "Animals" becomes "SELECT * FROM Animals", while "select Name from Animals" runs as given.
    // The trimming above lets a statement that starts with a space or line break still be
    // recognised.
    q->SetSQLText(text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ? text : QStringLiteral("SELECT * FROM ") + text);
    // The result isn't tested: after a failed opening the caller still receives, and owns, a query
    // that is closed.
    OpenTb(q);
    return q;
}

void SetFormTableActive(TComponent* owner, bool active)
{
    if (!owner)
        return;
    // Looks only at the owner's direct components; datasets owned by one of those are not reached.
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* ds = dynamic_cast<TDataSet*>(owner->Components(i));
        if (!ds)
            continue;
        if (active)
            OpenTb(ds);
        else
            CloseTb(ds);
    }
}

void CloseDatabase(const QString& aliasName)
{
    TSessionList* sessions = Sessions();
    for (int s = 0; sessions && s < sessions->Count(); ++s) {
        TSession* session = sessions->Sessions(s);
        // Counts down, so that a connection leaving the list as it closes doesn't shift those
        // still to be visited.
        for (int d = session->DatabaseCount() - 1; d >= 0; --d) {
            TDatabase* db = session->Databases(d);
            if (db->AliasName().compare(aliasName, Qt::CaseInsensitive) == 0)
                db->Close();
        }
    }
}

QString Quote(const QString& text)
{
    const bool single = text.contains(QLatin1Char('\''));
    // Nothing is escaped or doubled, so a text with both marks has no quoted form.
    if (single && text.contains(QLatin1Char('"')))
        throw Exception(QStringLiteral("Sorry, but you can't have a ' and \" in your name"));
    const QChar mark = single ? QLatin1Char('"') : QLatin1Char('\'');
    return mark + text + mark;
}

QString SQLLike(const QString& text)
{
    // Only quotes the text; wildcards must already be in it.
    return ChemDB::Quote(text);
}

// Cuts the text into head, grouping and ordering, and puts the condition after the head. With
// "z=3", "select a from t where x=1 or y=2 order by a" becomes, spacing aside, "SELECT A FROM T
// WHERE (X=1 OR Y=2) AND (z=3) ORDER BY A".
void InsertSQLWhere(QString& sql, const QString& condition)
{
    const QString fallback = sql.toUpper();
    if (fallback.isEmpty()) {
        sql = fallback;
        return;
    }
    try {
        QString text = fallback;
        // A closing semicolon would otherwise end the statement ahead of the condition appended
        // after it.
        text.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString tail;
        const int order = text.indexOf(QLatin1String("ORDER BY"));
        if (order >= 0) {
            tail = QLatin1Char(' ') + text.mid(order);
            text = text.left(order);
        }
        QString head = text, middle;
        int cut = text.indexOf(QLatin1String("GROUP BY"));
        // PIVOT is sought only without a GROUP BY; where both occur in that order, the cut at
        // GROUP BY already carries PIVOT along in the middle part.
        if (cut < 0)
            cut = text.indexOf(QLatin1String("PIVOT"));
        if (cut >= 0) {
            head = text.left(cut);
            middle = text.mid(cut);
        }
        const int where = head.indexOf(QLatin1String("WHERE"));
        if (where >= 0) {
            // The brackets hold the old condition together: without them an OR in it would bind
            // more loosely than the added AND. The 5 is the length of "WHERE".
            head.insert(where + 5, QLatin1String(" ("));
            head += QLatin1String(") AND ");
        } else {
            head += QLatin1String(" WHERE ");
        }
        sql = head + QLatin1String(" (") + condition + QLatin1Char(')') + (middle.isEmpty() ? QString() : QLatin1Char(' ') + middle) + tail;
    } catch (const std::exception&) {
        sql = fallback;
    }
}

namespace {

// Fills the items with the text of every row, each with its identifier as "text<TAB>id" when mapped.
QStringList RowTexts(TDataSet* dataSet, const QString& textField, const QString& idField, bool mapped)
{
    QStringList texts;
    TField* text = dataSet->FieldByName(textField);
    // A null id means text only, which is how callers without a mapped list get plain rows.
    TField* id = (mapped && !idField.isEmpty()) ? dataSet->FieldByName(idField) : nullptr;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        texts << (id ? text->AsString() + QLatin1Char('\t') + id->AsString() : text->AsString());
    return texts;
}

} // namespace

void FillObject(QObject* target, TDataSet* dataSet, const QString& textField, const QString& idField, bool mappedList)
{
    if (!dataSet)
        return;
    // Closing first makes the opening run again, so the list shows current rows. If it fails,
    // OpenTb has already told the user and the target keeps its old content.
    CloseTb(dataSet);
    if (!OpenTb(dataSet))
        return;
    if (auto* list = dynamic_cast<TListBox*>(target)) {
        list->Clear();
        // List boxes get the text alone, whatever idField and mappedList say.
        const QStringList texts = RowTexts(dataSet, textField, idField, false);
        list->Items().AddStrings(texts);
        const QFontMetrics metrics(list->font());
        int widest = 0;
        for (const QString& t : texts) {
            const int w = metrics.horizontalAdvance(t);
            if (w > widest + 10) {
                widest = w + 10;
                list->SetScrollWidth(widest);
            }
        }
    } else if (auto* ww = dynamic_cast<TwwDBComboBox*>(target)) {
        ww->Items().Clear();
        // The map mode must agree with the form of the items added next: "text<TAB>id" when
        // mapped, plain text otherwise. ApplyList follows once the list is complete.
        ww->SetMapList(mappedList);
        for (const QString& t : RowTexts(dataSet, textField, idField, mappedList))
            ww->Items().Add(t);
        ww->ApplyList();
    } else if (auto* combo = dynamic_cast<TComboBox*>(target)) {
        combo->Clear();
        for (const QString& t : RowTexts(dataSet, textField, idField, false))
            combo->Items().Add(t);
    } else {
        throw Exception(QStringLiteral("Fill Object : Unknown Object Type"));
    }
}

void FillObject(QObject* target, const QString& sql, const QString& textField, const QString& idField, bool mappedList)
{
    TkxQuery q;
    q.SetDatabaseName(gDatabaseName);
    q.SetSQLText(sql);
    FillObject(target, &q, textField, idField, mappedList);
    CloseTb(&q);
}

void FillObject(TStringList& target, const QString& sql, const QString& textField)
{
    TkxQuery q;
    q.SetDatabaseName(gDatabaseName);
    q.SetSQLText(sql);
    // Cleared before opening, so a failed query leaves the list empty rather than holding old
    // rows.
    target.Clear();
    if (OpenTb(&q))
        for (const QString& t : RowTexts(&q, textField, QString(), false))
            target.Add(t);
    CloseTb(&q);
}

void PushCursorWait()
{
    ++gCursorStackIndex;
    Screen->SetCursor(crHourGlass);
}

void PopCursorWait()
{
    // After ForceDefaultCursor, pops from outer callers still arrive; the test keeps the depth
    // from going below 0, which would upset the next push.
    if (gCursorStackIndex > 0)
        --gCursorStackIndex;
    // After two pushes the first pop leaves 1 and the hourglass stays; the second reaches 0 and
    // restores the default.
    if (gCursorStackIndex == 0)
        Screen->SetCursor(crDefault);
}

void ForceDefaultCursor()
{
    // Without zeroing the depth, the next push and pop pair would end above 0 and leave the
    // hourglass showing.
    gCursorStackIndex = 0;
    Screen->SetCursor(crDefault);
}

} // namespace ChemDB
