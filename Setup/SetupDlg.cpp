#include "Setup/SetupDlg.h"

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Vcl/Controls.h"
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
