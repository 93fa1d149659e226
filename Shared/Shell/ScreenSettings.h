#pragma once

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TCheckBox;
class TGroupBox;
class TPanel;
class TRadioGroup;

// Screen settings: the main window's tool bar and status bar shown or hidden, the flat style and the
// colour scheme, each change taking effect at once. There is no Cancel: every change stays.
class TPagesDlg1 : public TForm {
public:
    explicit TPagesDlg1(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TPagesDlg1"); }

    TPanel* Panel2 = nullptr;
    TButton* OKBtn = nullptr;
    TPanel* Panel1 = nullptr;
    TPanel* Panel4 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TCheckBox* ToolBarVisible = nullptr;
    TCheckBox* StatusBarVisible = nullptr;
    TCheckBox* cbFlat = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    // Set while the dialog fills itself: the handlers set values but apply nothing to other forms.
    bool Loading = false;

private:
    void ToolBarVisibleClick();
    void StatusBarVisibleClick();
    void cbFlatClick();
    void RadioGroup1Click();
};

// The schemes in the order of the dialog's choices.
QStringList ScreenSchemeNames();

// Opens the dialog on the stored settings and stores them when it closes.
void ShowScreenSettings();
