#include "Setup/SetupDlg.h"

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/StdCtrls.h"

void RefuseSetupInput(const QString& caption, const QString& message, TControl* focus)
{
    ShowInfoMessage(caption, QStringLiteral("Please Note"), message + QStringLiteral("\n\nPlease try again."));
    if (focus && focus->CanFocus())
        focus->SetFocus();
}

bool IsEditing(TDataSet* dataSet)
{
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

void CapitaliseTypedKey(TEdit* edit, QChar& key)
{
    CapitaliseTypedKey(static_cast<QLineEdit*>(edit), key);
}

void CapitaliseTypedKey(QLineEdit* edit, QChar& key)
{
    if (!edit)
        return;
    const int pos = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (pos == 0 || edit->text().at(pos - 1).isSpace())
        key = key.toUpper();
}

bool SetupVitOnly()
{
    return ProgramFlags.ViticultureOnlyFlag;
}

void CloseUpControl(TForm* dialog, QWidget* control)
{
    if (!control || !control->isVisibleTo(dialog))
        return;
    const int top = control->y();
    // A row's controls lie within a few design pixels of each other's tops, at any font.
    const int slack = ScaleY(dialog, 4);
    const QList<QWidget*> widgets = dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The row's height: down to the next row below it (the dialog's buttons count as one).
    int next = -1;
    for (QWidget* w : widgets)
        if (auto* c = dynamic_cast<TControl*>(w); w->isVisibleTo(dialog) && w->y() > top + slack && !(c && c->Align() != alNone) && (next < 0 || w->y() < next))
            next = w->y();
    // The last row: as high as the row above it.
    int previous = -1;
    for (QWidget* w : widgets)
        if (auto* c = dynamic_cast<TControl*>(w); w->isVisibleTo(dialog) && !dynamic_cast<TLabel*>(w) && w->y() < top - slack && !(c && c->Align() != alNone) && w->y() > previous)
            previous = w->y();
    const int gap = next >= 0 ? next - top : previous >= 0 ? top - previous : control->height();
    control->setVisible(false);
    for (QWidget* w : widgets) {
        if (w == control || !w->isVisibleTo(dialog))
            continue;
        if (dynamic_cast<TLabel*>(w) && qAbs(w->y() - top) <= slack && w->x() < control->x())
            w->setVisible(false);
        else if (auto* c = dynamic_cast<TControl*>(w); w->y() > top + slack && !(c && c->Align() != alNone))
            w->move(w->x(), w->y() - gap);
    }
    dialog->SetClientHeight(dialog->ClientHeight() - gap);
}
