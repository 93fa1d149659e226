/*
 * Passes the visible words of a window through an installed rewriting function. TerminologyHook
 * starts from any widget, finds its window, leaves listed classes alone, and then goes through the
 * window's caption, its controls and the menus it owns. The class name of the form travels along
 * as the context, so the function can decide by form. Texts are written back only when the
 * function reports a change.
 */
#include "Shared/Shell/ScafoldTerminology.h"

#include "Shared/Shell/GlobalDisplay.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

TTerminologyFunction MainWindowTerminology;

const char* const TerminologySkipList =
    "Tpt_BackupProgressForm,Tpt_RestoreProgressForm,Tpt_BackupDataForm,TRestoreDatasetOptions,TfrmLogData,"
    "TfrmLogOutData,TfrmLogOutCurrent,TfrmImportFromMaster,TXMLProgressForm,TfrmSelectAClient,TfrmSelectABudget,"
    "TfmSel_CreateClient,TfrmClientMaint,TfrmBudgetMaint,TfrmSendEmail,TDataMaintenance,TfrmConnection,"
    "TNewExistingMobFrm,TAddFrm";

namespace {

bool Apply(QString& text, const QString& context)
{
    if (!MainWindowTerminology || text.isEmpty())
        return false;
    // The function gets a copy, so a text it alters while returning false never reaches the
    // caller.
    QString changed = text;
    if (!MainWindowTerminology(changed, context))
        return false;
    text = changed;
    return true;
}

QString ContextOf(TControl* control)
{
    if (auto* form = dynamic_cast<TForm*>(control))
        return form->ClassName();
    if (TForm* form = control->ParentForm())
        return form->ClassName();
    return QString();
}

bool IsFarmOrPaddockInfo(const QString& name)
{
    // An empty name is contained in every string, so without the first test all unnamed controls
    // would count as one of these.
    return !name.isEmpty() && QStringLiteral("PdkInfo,FarmInfo").contains(name, Qt::CaseInsensitive);
}

void ApplyToMenuItem(TMenuItem* item, const QString& context)
{
    if (!item || item->Caption() == QLatin1String("-"))
        return;
    QString caption = item->Caption();
    if (ApplyTerminologyToMenuCaption(caption, context))
        item->SetCaption(caption);
    QString hint = item->Hint();
    if (Apply(hint, context))
        item->SetHint(hint);
}

} // namespace

bool ApplyTerminologyToMenuCaption(QString& caption, const QString& context)
{
    // The accelerator marks go (a doubled "&" stays); most captions have none to take out.
    QString text = caption;
    if (text.contains(QLatin1Char('&'))) {
        const QString token = QStringLiteral("!KWD_STRAMP!");
        // Doubled marks hide behind a token while single ones are removed: "Save && E&xit" becomes
        // "Save !KWD_STRAMP! Exit" and then "Save && Exit".
        text.replace(QStringLiteral("&&"), token);
        text.remove(QLatin1Char('&'));
        text.replace(token, QStringLiteral("&&"));
    }
    if (!Apply(text, context))
        return false;
    caption = text;
    return true;
}

void ApplyTerminologyToChildControls(TControl* container)
{
    for (int i = 0; i < container->ControlCount(); ++i)
        ApplyTerminologyToControlTree(container->Controls(i));
}

void ApplyTerminologyToControlTree(TControl* control)
{
    if (!control)
        return;
    if (control->ControlCount() > 0)
        ApplyTerminologyToChildControls(control);
    // Tested after the descent: a memo or a farm or paddock info control keeps its own text and
    // hint, but the controls inside it have been rewritten already.
    if (dynamic_cast<TMemo*>(control) || IsFarmOrPaddockInfo(control->Name()))
        return;
    const QString context = ContextOf(control);
    if (auto* grid = dynamic_cast<TkxCellGrid*>(control)) {
        for (int row = 0; row < grid->FixedRows(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col) {
                QString cell = grid->Cells(col, row);
                if (Apply(cell, context))
                    grid->SetCells(col, row, cell);
            }
        // Header cells only; the data cells keep their text. Cells in both a fixed row and a fixed
        // column pass through twice, the second time with the first result.
        for (int col = 0; col < grid->FixedCols(); ++col)
            for (int row = 0; row < grid->RowCount(); ++row) {
                QString cell = grid->Cells(col, row);
                if (Apply(cell, context))
                    grid->SetCells(col, row, cell);
            }
        return;
    }
    if (dynamic_cast<TForm*>(control))
        return;  // a form's own caption is the hook's
    QString text = control->Text();
    if (Apply(text, context))
        control->SetText(text);
    QString hint = control->Hint();
    if (Apply(hint, context))
        control->SetHint(hint);
}

void ApplyTerminologyToOwnedMenus(TComponent* owner, const QString& context)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* c = owner->Components(i);
        if (auto* item = dynamic_cast<TMenuItem*>(c)) {
            ApplyToMenuItem(item, context);
        } else if (auto* popup = dynamic_cast<TPopupMenu*>(c)) {
            // Only the first level of a pop-up's entries is reached this way; deeper ones are
            // rewritten if the owner also owns them as components.
            for (int k = 0; k < popup->Items()->Count(); ++k)
                ApplyToMenuItem(popup->Items()->Items(k), context);
        }
    }
}

void TerminologyHook(QWidget* control)
{
    if (!control)
        return;
    QWidget* window = control->window();
    auto* owner = dynamic_cast<TComponent*>(window);
    if (!owner)
        return;
    const QString className = owner->ClassName();
    if (QString::fromLatin1(TerminologySkipList).contains(className))
        return;
    if (!QStringLiteral("TScafoldForm").contains(className)) {
        QString caption = window->windowTitle();
        if (Apply(caption, className))
            window->setWindowTitle(caption);
    }
    if (auto* form = dynamic_cast<TControl*>(window)) {
        ApplyTerminologyToChildControls(form);
    } else {
        for (QWidget* child : window->findChildren<QWidget*>()) {
            auto* c = dynamic_cast<TControl*>(child);
            // findChildren lists nested widgets too, so only controls without a Parent() start a
            // walk; ApplyTerminologyToControlTree then descends by itself.
            if (c && !c->Parent())
                ApplyTerminologyToControlTree(c);
        }
    }
    ApplyTerminologyToOwnedMenus(owner, className);
}
