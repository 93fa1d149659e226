#pragma once

#include "src/Platform/Vcl/Forms.h"

// The look the map library's small dialogs share: a dialog border, Arial 8, the client size given,
// centred over the window that opened it.
inline void MapDialogLook(TForm& form, int clientWidth, int clientHeight)
{
    form.SetBorderStyle(bsDialog);
    form.SetBorderIcons(biSystemMenu);
    form.SetPosition(poOwnerFormCenter);
    TFont font = form.Font();
    font.Name = QStringLiteral("Arial");
    font.Size = 8;
    form.SetFont(font);
    form.SetClientWidth(clientWidth);
    form.SetClientHeight(clientHeight);
}
