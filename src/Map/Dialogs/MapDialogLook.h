#pragma once

#include "src/Platform/Vcl/Forms.h"

// The map library's forms are written in Arial 8, at the client size given.
inline void MapFormFontAndSize(TForm& form, int clientWidth, int clientHeight)
{
    TFont font = form.Font();
    font.Name = QStringLiteral("Arial");
    font.Size = 8;
    form.SetFont(font);
    form.SetClientWidth(clientWidth);
    form.SetClientHeight(clientHeight);
}

// The look the map library's small dialogs share: a dialog border, Arial 8, the client size given,
// centred over the window that opened it.
inline void MapDialogLook(TForm& form, int clientWidth, int clientHeight)
{
    form.SetBorderStyle(bsDialog);
    form.SetBorderIcons(biSystemMenu);
    form.SetPosition(poOwnerFormCenter);
    MapFormFontAndSize(form, clientWidth, clientHeight);
}

// The look of the library's tool windows: a tool-window border above the other windows, Arial 8.
inline void MapToolWindowLook(TForm& form, const QString& caption, int clientWidth, int clientHeight)
{
    form.SetCaption(caption);
    form.SetBorderStyle(bsToolWindow);
    form.SetFormStyle(fsStayOnTop);
    MapFormFontAndSize(form, clientWidth, clientHeight);
}

#include "src/Db/ConfigFiler.h"

#include <algorithm>

// A tool window's stored place (the top by default at 0, the left at the screen's right edge), pulled
// back so that the whole window shows; once shown it is kept on the screen.
inline void MapToolWindowPlace(TForm& form, const QString& topKey, const QString& leftKey)
{
    const int right = Screen->Width() - form.Width();
    form.SetTop(std::max(0, std::min(GetConfigInteger(topKey, 0), Screen->Height() - form.Height())));
    form.SetLeft(std::max(0, std::min(GetConfigInteger(leftKey, right), right)));
    form.OnShow = [&form](TObject*) { form.KeepOnScreen(); };
}

inline void MapToolWindowStorePlace(const TForm& form, const QString& topKey, const QString& leftKey)
{
    SetConfigInteger(topKey, form.Top());
    SetConfigInteger(leftKey, form.Left());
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

#include "src/Platform/Vcl/Dialogs.h"

// A note the user confirms, through the modal seam as every message of the map library.
inline void MapInform(const QString& text)
{
    MessageDlg(text, mtInformation, mbOK);
}
