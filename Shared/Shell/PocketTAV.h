#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QString>

class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TLabel;
class TListBox;
class TPageControl;
class TPanel;
class TSpinEdit;
class TTabSheet;

// The hand-held companion program's users and the system-wide synchronisation settings, as the
// "PocketTAV2 Utilities" dialog keeps them. Users are rows of CurrentUsers of the clients-and-budgets
// database whose PPUser is 1.

struct TPPUser {
    int UserID = 0;
    QString GUID;
    QString UserName;
    bool Active = true;
};

// The companion users, by name.
QList<TPPUser> LoadPocketTavUsers();
// Adds a companion user. In the server editions an existing system user becomes a companion user and
// gets the synchronisation right; otherwise a new row is added, refused (false, with the message)
// when the name is taken.
bool AddPocketTavUserNamed(const QString& userName, int userID = -999);
// Removes a companion user: in the server editions the user stays a user of the system and loses the
// synchronisation right; otherwise the row goes.
void RemovePocketTavUser(const TPPUser& user);
// Gives or takes the user's synchronisation right; false (the error shown) when it could not be
// stored.
bool SetPPUserPermission(int userID, bool grant);

// The synchronisation settings (system-wide).
struct TPocketTavSettings {
    int CroppingMonths = 0, WeatherMonths = 0, GPDiaryMonths = 0;
    bool AutoSync = false;
    int IntervalType = 1;  // 1 minutes, 2 hours, 3 days, 4 weeks, 5 months
    int Interval = 15;
    double StartDateTime = 0;
};
// Reads the settings; the scheduled-synchronisation keys only with withSchedule.
TPocketTavSettings LoadPocketTavSettings(bool withSchedule);
void SavePocketTavSettings(const TPocketTavSettings& settings, bool withSchedule);
// The interval type's minimum, maximum and step: minutes 15 to 720 by 15, hours 1 to 24, days 1 to 7,
// weeks 1 to 52, months 1 to 12; a type outside 1 to 5 counts as minutes.
void IntervalRange(int intervalType, int& minimum, int& maximum, int& step);

// "Add PocketTAV User": the name of a new companion user (the server editions pick one of the system's
// users instead); OK is offered once a name is given and stays open on a name that is taken.
class TfmPPAddUser : public TForm {
public:
    explicit TfmPPAddUser(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmPPAddUser"); }

    TPanel* paHeading = nullptr;
    TLabel* lbUserName = nullptr;
    TComboBox* cbUserName = nullptr;
    TEdit* edtUserName = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;

    // The name as given: the edit's text, or the chosen user's ("Unknown User!" while none is chosen).
    QString UserName() const;

private:
    void NameChange();
    void btOKClick();
};

// Shows "Add PocketTAV User"; true when a user was added.
bool AddPocketTavUser();

// "PocketTAV2 Utilities": the companion users (added and removed here), the months of history sent to
// the hand-held, and, with option bit 0, the schedule of synchronisation through the exchange service.
// "&OK" stores the settings; "&Cancel" stores nothing.
class TfmPocketTAV2Utilities : public TForm {
public:
    TfmPocketTAV2Utilities(TComponent* owner, int options);
    QString ClassName() const override { return QStringLiteral("TfmPocketTAV2Utilities"); }

    TPageControl* pcMain = nullptr;
    TTabSheet* tsUsers = nullptr;
    TTabSheet* tsSync = nullptr;
    TTabSheet* tsExchange = nullptr;
    TListBox* lbUsers = nullptr;
    TButton* btAdd = nullptr;
    TButton* btDelete = nullptr;
    TLabel* lbCropping = nullptr;
    TLabel* lbWeather = nullptr;
    TLabel* lbGPDiary = nullptr;
    TSpinEdit* seCropping = nullptr;
    TSpinEdit* seWeather = nullptr;
    TSpinEdit* seGPDiary = nullptr;
    TCheckBox* cbAutoSync = nullptr;
    TLabel* lbEvery = nullptr;
    TComboBox* cbIntervalType = nullptr;
    TSpinEdit* seInterval = nullptr;
    TLabel* lbStarting = nullptr;
    TDateTimePicker* dtpStartDate = nullptr;
    TDateTimePicker* dtpStartTime = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;

    // The users as listed, in the order of the list.
    const QList<TPPUser>& Users() const { return FUsers; }
    void LoadSettings();
    void LoadUsers();
    void SaveSettings();

private:
    void UpdateButtons();
    void AutoSyncClick();
    void IntervalTypeChange();
    void btDeleteClick();
    int FOptions = 0;
    QList<TPPUser> FUsers;
};

// Shows "PocketTAV2 Utilities" with the options (bit 0: the exchange-service page); the main menu
// passes 0.
void ShowPocketTavUtilities(int options);
