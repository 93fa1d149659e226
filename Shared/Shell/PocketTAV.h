#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QString>

class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TPanel;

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
