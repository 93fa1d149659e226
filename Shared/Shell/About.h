#pragma once

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TCheckBox;
class TLabel;
class TPanel;
class TTimer;

// The About box: the edition, release, build date, data mode and firm of the installation, the
// maker's contact block and a scrolling credits line. An administrator's hidden keys switch the
// project-data-dump and Tarsen Grains features and reveal the button that opens the debug log; on the
// maker's own computers Ctrl+Shift+F11 offers to make every season a financial year.
class TAboutBox : public TForm {
public:
    explicit TAboutBox(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TAboutBox"); }

    TButton* OKButton = nullptr;
    TButton* btShowConfig = nullptr;
    TPanel* Panel1 = nullptr;
    TPanel* paAbout = nullptr;
    TLabel* lProd2 = nullptr;
    TLabel* lRel2 = nullptr;
    TLabel* lBuildDate2 = nullptr;
    TLabel* lDataMode = nullptr;
    TLabel* lblCompany = nullptr;
    TLabel* laDevelopers = nullptr;
    TLabel* lNotice = nullptr;
    TTimer* TimerDevelopers = nullptr;
    // Re-applies the program options after a hidden key changed a switch (the main window's pass).
    std::function<void()> OnOptionsChanged;

    // The firm line, shown only when there is a firm.
    void ShowCompany();

private:
    void FormKeyDown(Word& key, TShiftState shift);
    void btShowConfigClick();
};

void ShowAboutBox();
// Every record of the current dataset with a date and a season takes the financial year of its date
// as its season (the calendar year of the date plus 183 days); false when a table failed (reported).
bool ChangeSeasonsToFinancialYear();

// The tip window: a one-time message with an optional link and an optional box with which the user
// stops it from coming back; 7 when that box was ticked, else 0.
int ShowTip(const QString& caption, const QString& heading, const QString& infoHeading, const QString& message,
            bool showCheckBox, const QString& linkText, const QString& linkAddress);
// The start-up tips: 0 the demonstration data, 1 the inventory tracking; any other kind shows nothing
// and gives 0.
int ShowStartupTip(int kind);

// The maker's inventory help note (a setting with this default).
QString InventoryHelpNoteAddress();
