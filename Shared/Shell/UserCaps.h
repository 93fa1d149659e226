#pragma once

#include "src/Platform/Rtl/Component.h"

#include <QString>

// The session's rights: whether the user is an administrator, a read-only user or a data editor, from
// the switches "admin", "reporter" and "readonly" (each with a leading "/" or "-") and the access mode
// of the edition; and the tree of areas the user may write in, which in this version grants write
// everywhere, or nowhere for a reporter.

// In the Access editions every user but a reporter; in the server editions the switch "admin" until
// the rights are worked out, then every user who is neither read-only, a reporter nor of access mode 2
// or 3. A reporter is never an administrator.
bool IsAdminUser();
// Whether the program was started with the switch "reporter": it reads and prints, and writes nowhere.
bool IsReporterSession();
bool IsReadOnlySession();
bool CanEditData();
// Whether the session may change data at all: neither a reporter nor a read-only session. Every
// command that writes asks it (with the right of its area where it has one).
bool SessionMayWrite();
// Settles the administrator answer (tests, and the rights worked out elsewhere).
void SetUserIsAdmin(bool admin);
// Works the three answers out again, rebuilds the tree and tells the configuration store the user.
void UpdateUserIsAdmin();
// The name of this computer as the network knows it; empty when it cannot be told.
QString GetServerName();

// One area of the tree: whether the user may write in it. A disabled area never grants write.
class TPermission : public TComponent {
public:
    TPermission(TComponent* owner, bool enabled, const QString& caption);
    QString ClassName() const override { return QStringLiteral("TPermission"); }
    bool Write = false;
    bool Enabled() const { return FEnabled; }
    // Disabling also takes write away.
    virtual void SetEnabled(bool value);
    virtual bool GetWrite() const { return Write; }
    bool ReadOnly() const { return !GetWrite(); }
    QString Caption() const { return FCaption; }

private:
    bool FEnabled;
    QString FCaption;
};

class TCropPermission : public TPermission {
public:
    TCropPermission(TComponent* owner, bool enabled, const QString& caption);
    QString ClassName() const override { return QStringLiteral("TCropPermission"); }
    // Writing is granted while the cropping areas are not in use.
    bool GetWrite() const override;
    TPermission* Budgeting = nullptr;
    TPermission* CreateChemMixes = nullptr;
    TPermission* ConfigureCroppingLists = nullptr;
    TPermission* ConsumablesInventory = nullptr;
    TPermission* HarvestInventory = nullptr;
};

class TLivestockPermission : public TPermission {
public:
    TLivestockPermission(TComponent* owner, bool enabled, const QString& caption);
    QString ClassName() const override { return QStringLiteral("TLivestockPermission"); }
    // Writing is granted while livestock is not in use.
    bool GetWrite() const override;
    TPermission* Wool = nullptr;
    TPermission* Budgeting = nullptr;
    TPermission* SANEditing = nullptr;
};

class TLivestockEOMLocking : public TPermission {
public:
    TLivestockEOMLocking(TComponent* owner, bool enabled, const QString& caption);
    QString ClassName() const override { return QStringLiteral("TLivestockEOMLocking"); }
    TPermission* FarmManager = nullptr;
    TPermission* FarmManagerSupervisor = nullptr;
    TPermission* OperationsManager = nullptr;
    TPermission* IslandManager = nullptr;
    TPermission* MachineryEvents = nullptr;
};

// Program-wide rights.
class TGlobalPermission : public TComponent {
public:
    explicit TGlobalPermission(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TGlobalPermission"); }
    int UserID = 0;
    TPermission* CropQuickAdd = nullptr;
    TPermission* IARAdmin = nullptr;
    TPermission* LSQuickAdd = nullptr;
    TPermission* MachineryEvents = nullptr;
    TPermission* MapAdmin = nullptr;
    TPermission* RegionalAdmin = nullptr;
    TPermission* SeedAndFertAgronomist = nullptr;
    TPermission* ConfigAdmin = nullptr;
    TPermission* PocketTAVSyncUser = nullptr;
    bool IsAdmin() const { return IsAdminUser(); }
    bool CanEditData() const { return ::CanEditData(); }
    bool IsReadOnly() const { return IsReadOnlySession(); }
};

// The root of the tree.
class TTavPermission : public TComponent {
public:
    TTavPermission();
    QString ClassName() const override { return QStringLiteral("TTavPermission"); }
    int UserID = 0;
    int ClientID = 0;
    int AccessMode = 0;
    TGlobalPermission* GlobalRights = nullptr;
    TCropPermission* Cropping = nullptr;
    TLivestockEOMLocking* LivestockEOMLocking = nullptr;
    TPermission* GPDiary = nullptr;
    TLivestockPermission* Livestock = nullptr;
    TPermission* MachineryEvents = nullptr;
    TPermission* Mapping = nullptr;
    TPermission* Pasture = nullptr;
    TPermission* Tests = nullptr;
    TPermission* Weather = nullptr;
    TPermission* FarmManager = nullptr;

    // Write everywhere the areas are enabled, and the livestock quick add always (on the current tree).
    static void AssignAdmin();
    void RevokeAll();
    // Write := value for every node owned under the component (a disabled node keeps none).
    static void SetAllWrite(TComponent* component, bool value);
};

// The current tree; rebuilt by UpdateUserIsAdmin.
TTavPermission* TavPermission();
void RebuildUserRights(int userID = 0);

// Record operations 1 to 5 the user may do (4: delete); none for a reporter.
bool HasRecordRight(int member);
void GrantAllRecordRights();
