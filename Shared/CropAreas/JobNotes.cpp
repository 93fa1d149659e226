/*
 * Reads, writes and edits notes, with a job's kept in a JobNotes row found by JobNo. The loader
 * and saver for plain lines hand on to LoadJobNotes and SaveJobNotes with no control. The dialog
 * looks for a job first, then a paddock-season, then a paddock, fills a line list and a hidden
 * rich text control from the row, and opens the editor on them. A job's result goes back through
 * SaveJobNotes, while the other two are posted through the live query that read them.
 */
#include "Shared/CropAreas/JobNotes.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/RichText/RichText.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"

#include <QTextEdit>
#include <memory>

namespace {

const QString JobCondition = QStringLiteral(" WHERE (JobNo = :JobNo)");

// The lines as one text, one line per line break.
QString LinesText(const TStringList& lines)
{
    // Only one trailing break is dropped, so a blank last line survives: "a\r\n\r\n" becomes
    // "a\r\n".
    QString text = lines.Text();
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

bool HasRichText(const QTextEdit* richText)
{
    // Goes by the characters, so a control that is missing or holds formatting without text counts
    // as having no documents.
    return richText && !richText->toPlainText().isEmpty();
}

void LoadRichText(QTextEdit* richText, const TField* linkedDocuments)
{
    if (richText && linkedDocuments && !linkedDocuments->IsNull())
        RtfToDocument(linkedDocuments->AsString(), *richText->document());
}

// A job number written as text; false when the text is no number.
bool JobNumber(const QString& text, int& job)
{
    bool ok = false;
    job = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

QString GetJobNotesText(int JobNo)
{
    return VarToStr(GetValueFromSQL(QStringLiteral("SELECT Notes FROM JobNotes") + JobCondition, {{"JobNo", JobNo}}, Null()));
}

bool JobHasNotes(int JobNo)
{
    // Looks for the row, not its content, so a job whose Notes are null still counts.
    const auto q = OpenQuery(QStringLiteral("SELECT JobNo FROM JobNotes") + JobCondition, {{"JobNo", JobNo}}, ooReRaise);
    return !q->Eof();
}

void LoadJobNotes(int JobNo, TStringList* Lines, QTextEdit* RichText)
{
    // Both are emptied before the query, so a job without a row does not keep showing what an
    // earlier load left behind.
    if (Lines)
        Lines->Clear();
    if (RichText)
        RichText->clear();
    const auto q = OpenQuery(QStringLiteral("SELECT Notes, LinkedDocuments FROM JobNotes") + JobCondition, {{"JobNo", JobNo}}, ooReRaise);
    if (q->Eof())
        return;
    if (Lines)
        Lines->SetText(q->FieldByName("Notes")->AsString());
    LoadRichText(RichText, q->FieldByName("LinkedDocuments"));
}

void LoadJobNotesLines(int JobNo, TStringList* Lines)
{
    LoadJobNotes(JobNo, Lines, nullptr);
}

void SaveJobNotes(int JobNo, TStringList* Lines, QTextEdit* RichText, int ClientID)
{
    try {
        // Only zero or not matters here. A single blank line counts as one, so it keeps the row
        // although its text is empty.
        int size = Lines ? Lines->Count() : 0;
        if (HasRichText(RichText))
            size += RichText->document()->blockCount();
        const bool exists = JobHasNotes(JobNo);
        TSQLParams job{{"JobNo", JobNo}};
        if (size <= 0) {
            if (exists)
                ExecuteSQL(QStringLiteral("DELETE FROM JobNotes") + JobCondition, job);
            return;
        }
        // The row's values, written by statements so that the client given stands.
        TSQLParams values = job;
        values.emplace_back("ClientID", ClientID > 0 ? ClientID : CurrentClientID());
        values.emplace_back("LinkedDocuments", HasRichText(RichText) ? Variant(DocumentToRtf(*RichText->document())) : Null(), ftMemo);
        if (Lines)
            values.emplace_back("Notes", LinesText(*Lines), ftMemo);
        if (!exists) {
            // Bound for a new row only; the UPDATE does not name the column, so an existing row
            // keeps its URI.
            values.emplace_back("URI", NewURI());
            ExecuteSQL(Lines ? QStringLiteral("INSERT INTO JobNotes (JobNo, ClientID, Notes, LinkedDocuments, URI) VALUES (:JobNo, :ClientID, "
                                              ":Notes, :LinkedDocuments, :URI)")
                             : QStringLiteral("INSERT INTO JobNotes (JobNo, ClientID, LinkedDocuments, URI) VALUES (:JobNo, :ClientID, "
                                              ":LinkedDocuments, :URI)"),
                       values);
        } else {
            // Without Lines no Notes value was bound, so the assignment is left out of the
            // statement as well and the stored notes stand.
            ExecuteSQL(QStringLiteral("UPDATE JobNotes SET ClientID = :ClientID, ") + (Lines ? QStringLiteral("Notes = :Notes, ") : QString())
                           + QStringLiteral("LinkedDocuments = :LinkedDocuments") + JobCondition,
                       values);
        }
    } catch (const EAbort&) {
        // An abort goes on to the caller with no message; this handler has to stay ahead of the
        // general one.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadGlobals.SaveJobNotes()"));
    }
}

void SaveJobNotesLines(int JobNo, TStringList* Lines, int ClientID)
{
    SaveJobNotes(JobNo, Lines, nullptr, ClientID);
}

bool ShowNotesEditorDlgForKey(const QString& PdkText, const QString& SeasonText, const QString& JobText, int Options)
{
    TStringList lines;
    // The form is its parent and the unique_ptr its owner: deleting the control on return also
    // takes it off the form, so it is not deleted twice.
    std::unique_ptr<QTextEdit> richText(new QTextEdit(ScafoldForm()));
    richText->setObjectName(QStringLiteral("EditNotesLinkedDocsRichEditCtrl1"));
    richText->hide();

    int job = 0;
    const bool forJob = !JobText.trimmed().isEmpty();
    // A job text that is no number ends here and does not fall through to the paddock branches.
    if (forJob && !JobNumber(JobText, job))
        return false;
    const int pdkID = PdkText.trimmed().toInt();
    QString sql;
    TSQLParams params;
    if (forJob) {
        sql = QStringLiteral("SELECT * FROM JobNotes") + JobCondition;
        params.emplace_back("JobNo", job);
    } else if (!PdkText.trimmed().isEmpty() && !SeasonText.trimmed().isEmpty()) {
        // In budget mode the season text only picks this branch; the row is found by the budget
        // and the paddock.
        sql = InBudgetMode() ? QStringLiteral("SELECT * FROM FPYStats_Budget ") + MakeBudgetIDPdkWhere(PABRState.PABRID, pdkID, true)
                             : QStringLiteral("SELECT * FROM FPYStats ") + PdkYearWhere(pdkID, SeasonText.trimmed(), true);
    } else if (!PdkText.trimmed().isEmpty()) {
        sql = QStringLiteral("SELECT * FROM PdkStats ") + PdkWhere(pdkID, true);
    } else {
        return false;
    }

    const auto q = OpenQuery(sql, params, ooLive | ooReRaise);
    TField* notes = q->FindField(QStringLiteral("Notes"));
    if (!notes)
        return false;
    // Notes belong to a row: a job's row is made when its notes are saved, a paddock's or
    // paddock-season's must exist.
    if (!forJob && q->Eof())
        return false;
    if (!q->Eof()) {
        lines.SetText(notes->AsString());
        LoadRichText(richText.get(), q->FindField(QStringLiteral("LinkedDocuments")));
    }
    if (!ShowNotesEditor(&lines, Options, richText.get()))
        return false;
    if (forJob) {
        SaveJobNotes(job, &lines, richText.get(), CurrentClientID());
        return true;
    }
    try {
        q->Edit();
        // Notes emptied in the editor are stored as null, not as an empty text.
        const QString text = LinesText(lines);
        if (text.isEmpty())
            notes->Clear();
        else
            notes->SetAsString(text);
        q->Post();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Drops the pending edit before the message is shown.
        q->Cancel();
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadGlobals.ShowNotesEditorDlgForKey()"));
        return false;
    }
}
