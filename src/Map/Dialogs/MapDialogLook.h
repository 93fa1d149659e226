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

#include "src/Platform/Vcl/StdCtrls.h"

// A push button of the usual height placed on the form.
inline TButton* MapDialogButton(TForm* form, const char* name, const QString& caption, int left, int top, int width = 75)
{
    auto* button = new TButton(form, QString::fromLatin1(name), caption);
    button->SetBounds(left, top, width, 25);
    return button;
}

// A one-line label placed on the parent.
inline TLabel* MapDialogLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* label = new TLabel(parent, QString::fromLatin1(name));
    label->SetCaption(text);
    label->SetBounds(left, top, width, 13);
    return label;
}

// The Cancel button: closes with mrCancel, answers Escape.
inline TButton* MapDialogCancel(TForm* form, int left, int top, int width = 75)
{
    auto* cancel = MapDialogButton(form, "btCancel", QStringLiteral("Cancel"), left, top, width);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    return cancel;
}
