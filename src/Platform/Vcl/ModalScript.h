#pragma once

#include "src/Platform/Vcl/Dialogs.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// One dialog a script expects and how it answers it. Matchers narrow which dialog it takes; the
// answer says what happens there.
class TModalRule {
public:
    // The message text (message boxes), the prompt (input boxes) or any text on the form (its caption,
    // labels, panels, buttons and edits) contains this, without regard to case.
    TModalRule& WithText(const QString& part);
    // The window caption contains this, without regard to case.
    TModalRule& WithCaption(const QString& part);

    // Message boxes: the button's result. Forms: sets ModalResult (the form closes unless it refuses).
    TModalRule& Answer(TModalResult result);
    // Input boxes: the text entered; file and folder dialogs: the path chosen (mrOk).
    TModalRule& Answer(const QString& value);
    // File dialogs with multiple selection: the files chosen.
    TModalRule& AnswerFiles(const QStringList& files);
    // Forms: clicks the button with this component name, or else with this caption (accelerator marks
    // ignored). Message boxes: the button with this caption ("Yes", "&No").
    TModalRule& Click(const QString& button);
    // Forms: runs the action on the open form (drive its controls by name, click its buttons) before
    // the answer above, if any, is given.
    TModalRule& Do(std::function<void(TForm& form)> action);
    // Any request: answers it completely (the result is returned as the dialog's result).
    TModalRule& Handle(std::function<TModalResult(TModalRequest& request)> handler);
    // The rule answers this many dialogs (1 by default), or every matching one.
    TModalRule& Times(int count);
    TModalRule& Always();

private:
    friend class TModalScript;
    bool Matches(const TModalRequest& request) const;
    TModalKind FKind = mkMessage;
    QString FName;
    QString FText;
    QString FCaption;
    bool FHasResult = false;
    TModalResult FResult = mrNone;
    bool FHasValue = false;
    QString FValue;
    QStringList FFiles;
    QString FButton;
    std::function<void(TForm&)> FAction;
    std::function<TModalResult(TModalRequest&)> FHandler;
    int FRemaining = 1;
    bool FAlways = false;
    int FUsed = 0;
};

// A modal handler for tests and scripted runs. While it lives it answers every modal form and dialog
// by its rules, in the order they were added (the first unused rule that matches takes a dialog),
// keeps a log of every dialog it saw, and reports each dialog no rule expected (answered with mrCancel,
// or mrOk when OK is its only button) and, when it ends, each rule no dialog used.
//
//   TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
//   script.ExpectMessage("Save changes").Answer(mrYes);
//   script.ExpectForm("TPickForm").Do([](TForm& f) {
//       FindControl<TComboBox>(&f, "cbSeason")->UserSelect(2);
//   }).Click("btOK");
//
// A form is shown (offscreen in tests), its rule runs, and when it has not closed by then the event
// loop runs until it does, for at most FormTimeoutMs (a form still open then is reported and closed
// with mrCancel).
class TModalScript : public TModalHandler {
public:
    // onFailure receives each report; without it reports go to the error output and are kept in
    // Failures().
    explicit TModalScript(std::function<void(const QString&)> onFailure = {});
    ~TModalScript() override;
    TModalScript(const TModalScript&) = delete;
    TModalScript& operator=(const TModalScript&) = delete;

    TModalRule& ExpectMessage(const QString& textPart = QString());
    // A form by component name or class name ("PickForm" or "TPickForm").
    TModalRule& ExpectForm(const QString& nameOrClass);
    TModalRule& ExpectInput(const QString& promptPart = QString());
    TModalRule& ExpectOpenFile();
    TModalRule& ExpectSaveFile();
    TModalRule& ExpectFolder();

    // Every dialog seen, one line each: "message "Save changes?" [Yes No] -> mrYes".
    const QStringList& Log() const { return FLog; }
    // Reports so far (unexpected dialogs, forms left open, rules never used at Verify).
    const QStringList& Failures() const { return FFailures; }
    // Reports the rules that were never used (other than Always rules), and forgets them.
    void Verify();
    int FormTimeoutMs = 5000;

    TModalResult Execute(TModalRequest& request) override;

private:
    TModalRule& AddRule(TModalKind kind, const QString& name, const QString& text);
    void Fail(const QString& message);
    TModalResult Run(TModalRule& rule, TModalRequest& request);
    std::vector<std::unique_ptr<TModalRule>> FRules;
    QStringList FLog;
    QStringList FFailures;
    std::function<void(const QString&)> FOnFailure;
    TModalHandler* FPrevious;
};

// Every text shown on a form: caption, labels, panels, buttons, check boxes, edits; one per line.
QString FormTexts(TForm& form);
// Clicks a form's button by component name, or else by caption; false when there is none.
bool ClickFormButton(TForm& form, const QString& nameOrCaption);
