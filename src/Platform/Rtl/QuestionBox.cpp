/*
 * Keeps one handler slot for the process and passes questions through it, or logs the text and
 * takes the unattended answer while the slot is empty.
 */
#include "src/Platform/Rtl/QuestionBox.h"

#include <QtGlobal>

namespace {

// Built on first use, so a handler can be installed even during static initialisation of another
// source file.
TQuestionHandler& QuestionHandler()
{
    static TQuestionHandler handler;
    return handler;
}

} // namespace

TQuestionButton AskQuestion(const TQuestion& question)
{
    if (QuestionHandler())
        return QuestionHandler()(question);
    qWarning("%s: %s [%s]", qUtf8Printable(question.Caption), qUtf8Printable(question.Text),
             qUtf8Printable(QuestionButtonCaption(question.Unattended)));
    return question.Unattended;
}

TQuestionHandler SetQuestionHandler(TQuestionHandler handler)
{
    // The old handler is handed back so that a caller can restore it later.
    TQuestionHandler previous = std::move(QuestionHandler());
    QuestionHandler() = std::move(handler);
    return previous;
}

QString QuestionButtonCaption(TQuestionButton button)
{
    switch (button) {
    case qbOK: return QStringLiteral("OK");
    case qbCancel: return QStringLiteral("Cancel");
    case qbYes: return QStringLiteral("Yes");
    case qbNo: return QStringLiteral("No");
    case qbAbort: return QStringLiteral("Abort");
    case qbRetry: return QStringLiteral("Retry");
    case qbIgnore: return QStringLiteral("Ignore");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}
