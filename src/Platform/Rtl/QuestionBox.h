#pragma once

#include <QString>
#include <functional>
#include <vector>

// A message box that offers a choice of buttons, for code that has no windows of its own (the data
// and schema libraries). The interface layer installs the handler that shows it to the user; without
// one nobody can be asked, so the text goes to the program's warning output and the question's
// unattended answer is taken. Tests install a handler to answer and to see what was asked.

enum TQuestionButton { qbOK, qbCancel, qbYes, qbNo, qbAbort, qbRetry, qbIgnore };
enum TQuestionIcon { qiInformation, qiWarning, qiError, qiQuestion };

struct TQuestion {
    QString Caption;
    QString Text;
    TQuestionIcon Icon = qiQuestion;
    // The buttons in the order they are shown.
    std::vector<TQuestionButton> Buttons;
    // The button Enter chooses, as an index into Buttons.
    int DefaultButton = 0;
    // The answer when no handler is installed; it must be one that cannot repeat the question for
    // ever (never Retry).
    TQuestionButton Unattended = qbCancel;
};

using TQuestionHandler = std::function<TQuestionButton(const TQuestion& question)>;

// Asks through the installed handler; returns the button chosen.
TQuestionButton AskQuestion(const TQuestion& question);
// Installs the handler and returns the one it replaces; an empty handler puts back the default.
TQuestionHandler SetQuestionHandler(TQuestionHandler handler);
// The caption of a button as the message boxes show it ("Retry").
QString QuestionButtonCaption(TQuestionButton button);
