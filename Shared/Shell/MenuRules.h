#pragma once

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"

#include <QSet>
#include <QString>

// The main window's menus and tool bar as the rules see them: items by component name. The main
// window gives its components; a test gives a plain table.
class TMenuTarget {
public:
    virtual ~TMenuTarget() = default;
    virtual bool Visible(const QString& name) const = 0;
    virtual bool Enabled(const QString& name) const = 0;
    virtual QString Caption(const QString& name) const = 0;
    virtual void SetVisible(const QString& name, bool visible) = 0;
    virtual void SetEnabled(const QString& name, bool enabled) = 0;
    virtual void SetCaption(const QString& name, const QString& caption) = 0;
    virtual void SetHint(const QString& name, const QString& hint) = 0;
    // Removes the item's shortcut.
    virtual void ClearShortCut(const QString& name) = 0;
    // The item and every item below it enabled or disabled.
    virtual void SetEnabledTree(const QString& name, bool enabled) = 0;
    // The drop-down copies of the Backup, Restore and Transfer Data menu and of the Help menu.
    virtual void RebuildUtilitiesDropDown() {}
    virtual void RebuildHelpDropDown() {}
};

// Everything the rules read besides the option values, the edition flags and the firm switches.
struct TMenuContext {
    TEditionFlags Edition;
    TProgramFlags Firm;
    TProgramOptions Options;
    bool Full = true;
    bool MultiUserMode = false;
    bool IsAdminUser = false;
    bool IsReadOnlySession = false;
    // The session may change data (neither a reporter nor read-only).
    bool MayWrite = true;
    // The areas the user may write ("Cropping", "Livestock", "Tests", "GPDiary", "Pasture", "Mapping",
    // "IARAdmin", "ConfigAdmin", "IslandManager", "OperationsManager", "RegionalAdmin", "LivestockEOMLocking").
    QSet<QString> WriteRights;
    // Member 4 of the record rights (importing configuration lists).
    bool ImportListsRight = false;
    int Country = -1;
    bool CottonCropsPresent = false;
    bool StaffHours = false;
    bool LivestockLoggedOut = false;
    bool LivestockEditAllowed = true;
    bool RecordEditsDeletes = false;
    bool SwardLookoutAvailable = false;
    bool HasMultipleClients = false;
    bool CanCreateClients = false;
    bool RemoteSupportAvailable = false;
    bool HasBreedValues = false;
    bool VitOnlyPromoted = false;
    QString ApplicationTitle = QStringLiteral("TAV");
    QString PaddockTermCapitalised = QStringLiteral("Paddock");
    bool Write(const char* area) const { return WriteRights.contains(QString::fromLatin1(area)); }
};

// The 43 texts of the main window's list that captions and messages take by index.
QString MainWindowText(int index);

// The national livestock identification entries (hidden and disabled, with their separator) and the
// hand-held animal records file entry are hidden when the main window is made.
void HideNLISMenuItems(TMenuTarget& menus);
void HidePocketIARMenuItem(TMenuTarget& menus);

// Switches the menus and the tool bar to the edition, options, firm and rights: the defaults set at
// creation, then every rule of the options pass, then the end of the pass.
void ApplyCreationMenuDefaults(TMenuTarget& menus);
void ApplyMenuRules(const TMenuContext& context, TMenuTarget& menus);
void ApplyFinalMenuRules(const TMenuContext& context, TMenuTarget& menus);

// The groups of items that commands and other areas switch between passes.
void SetDataMergeMenuItems(const TMenuContext& context, TMenuTarget& menus);
void SetStaffHoursMenuItems(bool staffHours, TMenuTarget& menus);
void SAMenuItems(bool show, TMenuTarget& menus);
void SetCottonMenuItems(const TMenuContext& context, TMenuTarget& menus);
