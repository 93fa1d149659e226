#include "Shared/Shell/PocketTAV.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

QList<TPPUser> LoadPocketTavUsers()
{
    QList<TPPUser> users;
    auto q = OpenQueryOn(TavCBDBName,
                         QStringLiteral("SELECT Username, UserID, GUID, Active FROM CurrentUsers WHERE (PPUser = 1) ORDER BY Username"), {});
    for (q->First(); !q->Eof(); q->Next()) {
        TPPUser u;
        u.UserName = q->FieldByName(QStringLiteral("Username"))->AsString();
        u.UserID = q->FieldByName(QStringLiteral("UserID"))->AsInteger();
        u.GUID = q->FieldByName(QStringLiteral("GUID"))->AsString();
        u.Active = q->FieldByName(QStringLiteral("Active"))->AsBoolean();
        users << u;
    }
    return users;
}

bool SetPPUserPermission(int userID, bool grant)
{
    try {
        return StoreUserRight(userID, QStringLiteral("PocketTAVSyncUser"), grant);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PPAddUser.SetPPUserPermission()"));
        return false;
    }
}

bool AddPocketTavUserNamed(const QString& userName, int userID)
{
    const QString name = userName.trimmed();
    if (name.isEmpty())
        return false;
    if (EditionFlags.SqlServerEdition) {
        ExecuteSQLAlias(QStringLiteral("UPDATE CurrentUsers SET PPUser = 1 WHERE (UserName = :Name)"), TavCBDBName,
                        TSQLParams{{"Name", name}});
        SetPPUserPermission(userID, true);
        return true;
    }
    if (GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM CurrentUsers WHERE (UserName = %1)").arg(Quote(name)), 0, TavCBDBName) > 0) {
        ShowInfoMessage(QStringLiteral("Add PocketTAV User"), QStringLiteral("Please Note"),
                        QStringLiteral("%1 \"%2\" already exists").arg(QStringLiteral("PocketTAV User"), name)
                            + QStringLiteral("\n\n") + QStringLiteral("Please specify another %1 before proceeding.").arg(QStringLiteral("PocketTAV User")),
                        5, 2);
        return false;
    }
    ExecuteSQLAlias(QStringLiteral("INSERT INTO CurrentUsers (UserID, GUID, CreatedTime, UserName, PPUser, Active) VALUES (:ID, :GUID, "
                                   ":Created, :Name, 1, True)"),
                    TavCBDBName,
                    TSQLParams{{"ID", GetNextUserID()}, {"GUID", NewGUIDString()}, {"Created", double(Now()), ftDateTime}, {"Name", name}});
    return true;
}

void RemovePocketTavUser(const TPPUser& user)
{
    const TSQLParams name{{"Name", user.UserName}};
    if (EditionFlags.SqlServerEdition) {
        ExecuteSQLAlias(QStringLiteral("UPDATE CurrentUsers SET PPUser = 0 WHERE (UserName = :Name)"), TavCBDBName, name);
        SetPPUserPermission(user.UserID, false);
    } else {
        ExecuteSQLAlias(QStringLiteral("DELETE FROM CurrentUsers WHERE (UserName = :Name)"), TavCBDBName, name);
    }
}

void IntervalRange(int intervalType, int& minimum, int& maximum, int& step)
{
    step = 1;
    switch (intervalType) {
    case 2: minimum = 1; maximum = 24; break;
    case 3: minimum = 1; maximum = 7; break;
    case 4: minimum = 1; maximum = 52; break;
    case 5: minimum = 1; maximum = 12; break;
    default: minimum = 15; maximum = 720; step = 15; break;
    }
}

TPocketTavSettings LoadPocketTavSettings(bool withSchedule)
{
    TPocketTavSettings s;
    s.CroppingMonths = GetConfigInteger(clSystem, QStringLiteral("PocketTAV.CroppingData.SyncMonths"), 0);
    s.WeatherMonths = GetConfigInteger(clSystem, QStringLiteral("PocketTAV.WeatherData.SyncMonths"), 0);
    s.GPDiaryMonths = GetConfigInteger(clSystem, QStringLiteral("PocketTAV.GPDiaryData.SyncMonths"), 0);
    if (withSchedule) {
        s.AutoSync = GetConfigBoolean(clSystem, QStringLiteral("PocketTAV.AutoSync.Enabled"), false);
        const int type = GetConfigInteger(clSystem, QStringLiteral("PocketTAV.AutoSync.IntervalType"), 1) & 0x7F;
        s.IntervalType = type >= 1 && type <= 5 ? type : 1;
        int minimum = 0, maximum = 0, step = 0;
        IntervalRange(s.IntervalType, minimum, maximum, step);
        s.Interval = GetConfigInteger(clSystem, QStringLiteral("PocketTAV.AutoSync.Interval"), minimum);
        s.StartDateTime = GetConfigDateTime(clSystem, QStringLiteral("PocketTAV.AutoSync.StartDateTime"), Now());
    }
    return s;
}

void SavePocketTavSettings(const TPocketTavSettings& s, bool withSchedule)
{
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.CroppingData.SyncMonths"), s.CroppingMonths);
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.WeatherData.SyncMonths"), s.WeatherMonths);
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.GPDiaryData.SyncMonths"), s.GPDiaryMonths);
    if (!withSchedule)
        return;
    SetConfigBoolean(clSystem, QStringLiteral("PocketTAV.AutoSync.Enabled"), s.AutoSync);
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.AutoSync.IntervalType"), s.IntervalType);
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.AutoSync.Interval"), s.Interval);
    SetConfigDateTime(clSystem, QStringLiteral("PocketTAV.AutoSync.StartDateTime"), s.StartDateTime);
}

TfmPPAddUser::TfmPPAddUser(TComponent* owner) : TForm(owner, QStringLiteral("fmPPAddUser"))
{
    SetCaption(QStringLiteral("Add PocketTAV User"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(320);
    SetClientHeight(120);
    paHeading = new TPanel(this, QStringLiteral("paHeading"), QStringLiteral("Add PocketTAV User"));
    paHeading->SetBounds(8, 8, 304, 26);
    paHeading->SetColor(clYellow);
    lbUserName = new TLabel(this, QStringLiteral("lbUserName"), QStringLiteral("&Username :"));
    lbUserName->SetBounds(8, 48, 70, 16);
    cbUserName = new TComboBox(this, QStringLiteral("cbUserName"));
    cbUserName->SetStyle(csDropDownList);
    cbUserName->SetBounds(84, 44, 228, 21);
    edtUserName = new TEdit(this, QStringLiteral("edtUserName"));
    edtUserName->SetBounds(84, 44, 228, 21);
    edtUserName->SetMaxLength(50);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(156, 84, 75, 25);
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btOK->SetEnabled(false);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(237, 84, 75, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    // The server editions choose among the system's users who are not companion users yet.
    const bool server = EditionFlags.SqlServerEdition;
    cbUserName->SetVisible(server);
    edtUserName->SetVisible(!server);
    if (server) {
        auto q = OpenQueryOn(TavCBDBName,
                             QStringLiteral("SELECT Username, UserID FROM CurrentUsers WHERE (PPUser = 0) OR (PPUser IS NULL) ORDER BY Username"), {});
        for (q->First(); !q->Eof(); q->Next())
            cbUserName->Items().AddObject(q->FieldByName(QStringLiteral("Username"))->AsString(),
                                          IntToObj(q->FieldByName(QStringLiteral("UserID"))->AsInteger()));
    }
    cbUserName->OnChange = [this](TObject*) { NameChange(); };
    edtUserName->OnChange = [this](TObject*) { NameChange(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

QString TfmPPAddUser::UserName() const
{
    if (!EditionFlags.SqlServerEdition)
        return edtUserName->Text();
    return cbUserName->ItemIndex() < 0 ? QStringLiteral("Unknown User!") : cbUserName->Text();
}

void TfmPPAddUser::NameChange()
{
    const QString name = EditionFlags.SqlServerEdition && cbUserName->ItemIndex() < 0 ? QString() : UserName();
    btOK->SetEnabled(!name.trimmed().isEmpty());
}

void TfmPPAddUser::btOKClick()
{
    const int id = EditionFlags.SqlServerEdition && cbUserName->ItemIndex() >= 0
                       ? int(ObjToInt(cbUserName->Items().Objects(cbUserName->ItemIndex())))
                       : -999;
    // A name that is taken keeps the dialog open for another.
    if (!AddPocketTavUserNamed(UserName(), id))
        SetModalResult(mrNone);
}

bool AddPocketTavUser()
{
    TfmPPAddUser dialog(nullptr);
    return dialog.ShowModal() == mrOk;
}
