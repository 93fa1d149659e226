/*
 * Answers modal dialogs from a list of rules. While a script object lives it is the installed
 * modal handler: a request reaches Execute, which picks the first rule that Matches, and Run turns
 * that rule into a result, a change to the request or actions on the open form. The rule setters
 * return the rule itself, so calls can be chained, and they must run before the dialog they are
 * meant for appears. Problems are gathered through Fail, and the destructor puts the former
 * handler back before it looks for leftover rules.
 */
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QWidget>
#include <cstdio>

namespace {

// An empty part matches everything, so a matcher that was not set puts no limit on the rule.
bool ContainsText(const QString& haystack, const QString& part)
{
    return part.isEmpty() || haystack.contains(part, Qt::CaseInsensitive);
}

QString KindName(TModalKind kind)
{
    switch (kind) {
    case mkForm: return QStringLiteral("form");
    case mkMessage: return QStringLiteral("message");
    case mkInput: return QStringLiteral("input");
    case mkOpenFile: return QStringLiteral("open file");
    case mkSaveFile: return QStringLiteral("save file");
    case mkFolder: return QStringLiteral("folder");
    }
    return QString();
}

} // namespace

QString FormTexts(TForm& form)
{
    // The caption goes in as it is, while control texts lose their accelerator marks, so "&Save"
    // is found as "Save". Hidden controls are left out. One text per line means that a search part
    // without a line break cannot match across two controls.
    QStringList texts;
    texts << form.Caption();
    for (QWidget* w : form.findChildren<QWidget*>()) {
        TControl* c = dynamic_cast<TControl*>(w);
        if (!c || !c->Visible())
            continue;
        const QString t = c->Text();
        if (!t.isEmpty())
            texts << StripAccelChars(t);
    }
    return texts.join(QLatin1Char('\n'));
}

// A name match wins over a caption match and may be any control: one that is not a Qt button gets
// Click() instead. The caption search takes visible buttons only and ignores case and accelerator
// marks, so "ok" finds "&OK". True means that a control was found.
bool ClickFormButton(TForm& form, const QString& nameOrCaption)
{
    auto click = [](TControl* c) {
        if (auto* b = dynamic_cast<QAbstractButton*>(c->Widget())) {
            b->click();
            return true;
        }
        c->Click();
        return true;
    };
    if (TControl* c = FindControlByName(&form, nameOrCaption))
        return click(c);
    const QString wanted = StripAccelChars(nameOrCaption);
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
        TControl* c = dynamic_cast<TControl*>(b);
        if (c && c->Visible() && StripAccelChars(c->Text()).compare(wanted, Qt::CaseInsensitive) == 0)
            return click(c);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------

TModalRule& TModalRule::WithText(const QString& part) { FText = part; return *this; }
TModalRule& TModalRule::WithCaption(const QString& part) { FCaption = part; return *this; }

TModalRule& TModalRule::Answer(TModalResult result)
{
    // The flag records that a result was given; Run tests it, not the value, to tell an answer
    // from the default mrNone.
    FHasResult = true;
    FResult = result;
    return *this;
}

TModalRule& TModalRule::Answer(const QString& value)
{
    FHasValue = true;
    FValue = value;
    return *this;
}

TModalRule& TModalRule::AnswerFiles(const QStringList& files)
{
    FHasValue = true;
    FFiles = files;
    // The first file also becomes the single value, for callers that read Value and not Files.
    FValue = files.isEmpty() ? QString() : files.first();
    return *this;
}

TModalRule& TModalRule::Click(const QString& button) { FButton = button; return *this; }
TModalRule& TModalRule::Do(std::function<void(TForm&)> action) { FAction = std::move(action); return *this; }

TModalRule& TModalRule::Handle(std::function<TModalResult(TModalRequest&)> handler)
{
    FHandler = std::move(handler);
    return *this;
}

TModalRule& TModalRule::Times(int count)
{
    FRemaining = count;
    return *this;
}

TModalRule& TModalRule::Always()
{
    FAlways = true;
    return *this;
}

bool TModalRule::Matches(const TModalRequest& r) const
{
    // A used-up rule stops matching, which lets a later rule of the same kind take the next
    // dialog.
    if (r.Kind != FKind || (!FAlways && FRemaining <= 0))
        return false;
    if (!ContainsText(r.Caption, FCaption))
        return false;
    if (FKind == mkForm) {
        // Run dereferences the form without a test of its own and relies on this check.
        if (!r.Form)
            return false;
        if (!FName.isEmpty() && r.Name.compare(FName, Qt::CaseInsensitive) != 0
            && r.Form->ClassName().compare(FName, Qt::CaseInsensitive) != 0)
            return false;
        // The empty test comes first to avoid collecting all the texts of the form when no text
        // was asked for.
        return FText.isEmpty() || ContainsText(FormTexts(*r.Form), FText);
    }
    return ContainsText(r.Text, FText);
}

// ---------------------------------------------------------------------------------------------------

TModalScript::TModalScript(std::function<void(const QString&)> onFailure)
    : FOnFailure(std::move(onFailure)), FPrevious(SetModalHandler(this))
{
}

TModalScript::~TModalScript()
{
    // Handlers are restored like a stack, so nested scripts must be destroyed in the reverse order
    // of their creation.
    SetModalHandler(FPrevious);
    Verify();
}

TModalRule& TModalScript::AddRule(TModalKind kind, const QString& name, const QString& text)
{
    // Each rule has its own heap object, so the reference handed out stays valid when FRules
    // grows.
    auto rule = std::make_unique<TModalRule>();
    rule->FKind = kind;
    rule->FName = name;
    rule->FText = text;
    FRules.push_back(std::move(rule));
    return *FRules.back();
}

TModalRule& TModalScript::ExpectMessage(const QString& textPart) { return AddRule(mkMessage, QString(), textPart); }
TModalRule& TModalScript::ExpectForm(const QString& nameOrClass) { return AddRule(mkForm, nameOrClass, QString()); }
TModalRule& TModalScript::ExpectInput(const QString& promptPart) { return AddRule(mkInput, QString(), promptPart); }
TModalRule& TModalScript::ExpectOpenFile() { return AddRule(mkOpenFile, QString(), QString()); }
TModalRule& TModalScript::ExpectSaveFile() { return AddRule(mkSaveFile, QString(), QString()); }
TModalRule& TModalScript::ExpectFolder() { return AddRule(mkFolder, QString(), QString()); }

void TModalScript::Fail(const QString& message)
{
    FFailures << message;
    if (FOnFailure)
        FOnFailure(message);
    else
        std::fprintf(stderr, "Modal script: %s\n", qPrintable(message));
}

void TModalScript::Verify()
{
    for (const auto& rule : FRules) {
        // A rule used too few times is reported too: Times(3) answered once gives "2 time(s)
        // left".
        if (rule->FAlways || rule->FRemaining <= 0)
            continue;
        QString what = KindName(rule->FKind);
        if (!rule->FName.isEmpty())
            what += QLatin1Char(' ') + rule->FName;
        if (!rule->FText.isEmpty())
            what += QStringLiteral(" with \"%1\"").arg(rule->FText);
        if (!rule->FCaption.isEmpty())
            what += QStringLiteral(" captioned \"%1\"").arg(rule->FCaption);
        Fail(QStringLiteral("expected %1, but it was not shown (%2 time(s) left)").arg(what).arg(rule->FRemaining));
        // Clearing the count keeps a later Verify, such as the one in the destructor, from
        // reporting the rule again.
        rule->FRemaining = 0;
    }
}

TModalResult TModalScript::Execute(TModalRequest& request)
{
    const QString description = request.Describe();
    for (const auto& rule : FRules) {
        if (!rule->Matches(request))
            continue;
        // Counted down before Run, because an action may open another dialog and come back into
        // Execute; a rule for one dialog must be spent by then.
        if (!rule->FAlways)
            --rule->FRemaining;
        ++rule->FUsed;
        const int logLine = int(FLog.size());
        FLog << description;
        const TModalResult result = Run(*rule, request);
        FLog[logLine] = description + QStringLiteral(" -> ") + ModalResultName(result);
        return result;
    }
    const TModalResult answer = request.Kind == mkMessage && request.Buttons.Bits == mbOK ? mrOk : mrCancel;
    FLog << description + QStringLiteral(" -> ") + ModalResultName(answer) + QStringLiteral(" (unexpected)");
    Fail(QStringLiteral("unexpected %1").arg(description));
    return answer;
}

TModalResult TModalScript::Run(TModalRule& rule, TModalRequest& request)
{
    // A handler replaces everything else in the rule: actions, buttons and fixed answers are not
    // looked at.
    if (rule.FHandler)
        return rule.FHandler(request);
    switch (request.Kind) {
    case mkForm: {
        TForm& form = *request.Form;
        bool timedOut = false;
        const QString name = request.Name;
        const TModalResult result = form.ExecuteModal(
            [&] {
                if (rule.FAction)
                    rule.FAction(form);
                // The action may already have closed the form, in which case neither the click nor
                // the answer may touch it.
                if (!form.Modal() || !form.isVisible())
                    return;
                if (!rule.FButton.isEmpty() && !form.CheckModalResult()) {
                    if (!ClickFormButton(form, rule.FButton))
                        Fail(QStringLiteral("form %1 has no button \"%2\"").arg(name, rule.FButton));
                }
                // The fixed result is a fallback: a result already set by the action or the button
                // click is kept.
                if (rule.FHasResult && form.Modal() && form.isVisible() && form.ModalResult() == mrNone)
                    form.SetModalResult(rule.FResult);
                form.CheckModalResult();
            },
            FormTimeoutMs, &timedOut);
        if (timedOut)
            Fail(QStringLiteral("form %1 was still open after %2 ms and was closed with mrCancel").arg(name).arg(FormTimeoutMs));
        return result;
    }
    case mkMessage: {
        // A button named by Click takes precedence over Answer, and only buttons this message
        // really offers can match. A wrong caption is reported and gives mrCancel.
        if (!rule.FButton.isEmpty()) {
            const QString wanted = StripAccelChars(rule.FButton);
            for (TMsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll})
                if (request.Buttons.Contains(b) && StripAccelChars(ButtonCaption(b)).compare(wanted, Qt::CaseInsensitive) == 0)
                    return ButtonResult(b);
            Fail(QStringLiteral("%1 has no button \"%2\"").arg(request.Describe(), rule.FButton));
            return mrCancel;
        }
        if (rule.FHasResult)
            return rule.FResult;
        return request.DefaultResult != mrNone ? request.DefaultResult : mrOk;
    }
    default: {
        // For input, file and folder dialogs a result other than mrOk beats a value, so
        // Answer(mrCancel) cancels even when a value was set. With no value, Answer(mrOk) leaves
        // the request as it was, and a rule with no answer cancels.
        if (rule.FHasResult && rule.FResult != mrOk)
            return rule.FResult;
        if (!rule.FHasValue)
            return rule.FHasResult ? rule.FResult : mrCancel;
        request.Value = rule.FValue;
        request.Files = rule.FFiles.isEmpty() ? QStringList{rule.FValue} : rule.FFiles;
        return mrOk;
    }
    }
}
