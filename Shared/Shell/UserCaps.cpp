/*
 * Answers what the session may do, from the command-line switches and the edition's flags. The
 * administrator, read-only and edit answers are kept at file level: the first question fills each
 * one, and UpdateUserIsAdmin works them out again with the access mode taken into account. That
 * call then replaces the whole tree of areas and passes the user to the configuration store. The
 * tree is built with every Write false; AssignAdmin or RevokeAll then walks it through
 * SetAllWrite. Session answers, area rights and record rights are separate, so one does not imply
 * another.
 */
#include "Shared/Shell/UserCaps.h"

#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/Shell/WindowsUtils.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Shared/SystemInfo.h"

#include <QScopeGuard>
#include <QSysInfo>
#include <memory>
#include <optional>

namespace {

// Empty means not worked out yet. Once filled, an answer stays until SetUserIsAdmin or
// UpdateUserIsAdmin replaces it.
std::optional<bool> AdminAnswer;
std::optional<bool> ReadOnlyAnswer;
std::optional<bool> EditAnswer;
// Bit n stands for record operation n and bit 0 is not used. It starts at zero, so HasRecordRight
// refuses everything until rights are granted.
unsigned RecordRightBits = 0;

std::unique_ptr<TTavPermission>& Tree()
{
    static std::unique_ptr<TTavPermission> tree;
    return tree;
}

} // namespace

bool IsAdminUser()
{
    if (EditionFlags.SqlServerEdition) {
        // A shared server's data: until the user's rights are worked out after the switch to a dataset
        // the switch "admin" decides, and only for an administrator of this machine (a command-line
        // switch alone never makes a user an administrator of the shared data).
        if (!AdminAnswer)
            AdminAnswer = FindCmdLineSwitch(QStringLiteral("admin")) && IsUserAnAdminCompat() && !IsReporterSession();
        return *AdminAnswer;
    }
    // Both editions share one stored answer, so a value set by SetUserIsAdmin or UpdateUserIsAdmin
    // takes precedence over the switches here.
    if (!AdminAnswer)
        AdminAnswer = !IsReporterSession();
    return *AdminAnswer;
}

bool IsReporterSession()
{
    return FindCmdLineSwitch(QStringLiteral("reporter"));
}

bool IsReadOnlySession()
{
    // The first question looks at the switch alone; access mode 3 makes a session read-only only
    // once UpdateUserIsAdmin has run.
    if (!ReadOnlyAnswer)
        ReadOnlyAnswer = FindCmdLineSwitch(QStringLiteral("readonly"));
    return *ReadOnlyAnswer;
}

bool CanEditData()
{
    if (!EditAnswer)
        EditAnswer = !FindCmdLineSwitch(QStringLiteral("readonly"));
    return *EditAnswer;
}

bool SessionMayWrite()
{
    // The reporter test is needed on its own: a reporter started without "readonly" still has an
    // edit answer of true.
    return !IsReporterSession() && !IsReadOnlySession() && CanEditData();
}

void SetUserIsAdmin(bool admin)
{
    AdminAnswer = admin;
}

void UpdateUserIsAdmin()
{
    const QString context = QStringLiteral("UserCaps.UpdateUserIsAdmin()");
    LogDebug(context, QStringLiteral("Start"));
    // The guard writes the closing log line even when a call below throws.
    const auto end = qScopeGuard([&] { LogDebug(context, QStringLiteral("End")); });
    const bool readOnly = FindCmdLineSwitch(QStringLiteral("readonly"));
    // A reporter reads and prints: never an administrator, whatever else the session may do.
    bool admin = !readOnly && !IsReporterSession();
    ReadOnlyAnswer = readOnly;
    EditAnswer = !readOnly;
    // The switch "readonly" outranks the access mode; otherwise mode 2 would turn editing back on.
    if (!readOnly) {
        // Mode 2 edits without being administrator and mode 3 only reads. With mode 3 and no
        // switches the answers become admin false, edit false, read-only true, so SessionMayWrite
        // returns false.
        if (EditionFlags.AccessMode == 2) {
            admin = false;
            EditAnswer = true;
            ReadOnlyAnswer = false;
        } else if (EditionFlags.AccessMode == 3) {
            admin = false;
            EditAnswer = false;
            ReadOnlyAnswer = true;
        }
    }
    // Must be stored before the configuration store is told below, because IsAdminUser reads this
    // answer there.
    AdminAnswer = admin;
    RebuildUserRights();
    SetConfigUserName(IsMultiClientMultiUser() ? GetWindowsUserName() : QString(), IsAdminUser());
}

QString GetServerName()
{
    try {
        return QSysInfo::machineHostName();
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("Error in GetServerName: ") + QString::fromUtf8(e.what()));
    }
}

// --- the tree ---------------------------------------------------------------------------------------

TPermission::TPermission(TComponent* owner, bool enabled, const QString& caption)
    : TComponent(owner), FEnabled(enabled), FCaption(caption)
{
}

// Enabling an area again does not bring its Write back; it stays false until something sets it.
void TPermission::SetEnabled(bool value)
{
    FEnabled = value;
    if (!value)
        Write = false;
}

TCropPermission::TCropPermission(TComponent* owner, bool enabled, const QString& caption) : TPermission(owner, enabled, caption)
{
    // Passing this as the owner is what places a child in the tree: SetAllWrite finds nodes
    // through the owner's component list, not through these fields.
    const bool brenmoor = ProgramFlags.BrenmoorCompanyFlag;
    Budgeting = new TPermission(this, true, QStringLiteral("Budgeting"));
    CreateChemMixes = new TPermission(this, brenmoor, QStringLiteral("Create Chemical Mixes"));
    ConfigureCroppingLists = new TPermission(this, false, QStringLiteral("Maintain Configuration"));
    ConsumablesInventory = new TPermission(this, brenmoor, QStringLiteral("Inventory of Consumables"));
    HarvestInventory = new TPermission(this, brenmoor, QStringLiteral("Inventory of Harvest Produce"));
}

bool TCropPermission::GetWrite() const
{
    // The cropping areas are in use unless the program options settle otherwise.
    return Write || !ProgramOptions.CroppingInUse;
}

TLivestockPermission::TLivestockPermission(TComponent* owner, bool enabled, const QString& caption)
    : TPermission(owner, enabled, caption)
{
    const bool livestockSide = !EditionFlags.UseCropOnly;
    Wool = new TPermission(this, livestockSide, QStringLiteral("Wool"));
    Budgeting = new TPermission(this, livestockSide, QStringLiteral("Budgeting"));
    // Disabled from the start, so AssignAdmin leaves it without write. The caption takes the term
    // as it stands now; a later change shows only after the tree is rebuilt.
    SANEditing = new TPermission(this, false, QStringLiteral("%1 Editing").arg(ProgramFlags.LSLongSAN));
}

bool TLivestockPermission::GetWrite() const
{
    return Write || !EditionFlags.LivestockInUse;
}

TLivestockEOMLocking::TLivestockEOMLocking(TComponent* owner, bool enabled, const QString& caption)
    : TPermission(owner, enabled, caption)
{
    const bool kelm = ProgramFlags.KelmCompanyFlag;
    const bool orvane = ProgramFlags.OrvaneCompanyFlag;
    // The first flag decides the caption when both are set: "Station Manager" rather than the farm
    // term followed by "Manager".
    FarmManager = new TPermission(this, kelm || orvane,
                                  kelm ? QStringLiteral("Station Manager") : QStringLiteral("%1 Manager").arg(FarmTerm));
    FarmManagerSupervisor = new TPermission(this, orvane, QStringLiteral("%1 Manager Supervisor").arg(FarmTerm));
    OperationsManager = new TPermission(this, orvane, QStringLiteral("Operations Manager"));
    IslandManager = new TPermission(this, orvane, QStringLiteral("Island Manager"));
    MachineryEvents = new TPermission(this, orvane, QStringLiteral("Machinery Events"));
}

// Not a TPermission itself: it has no Write or Enabled of its own and only groups nodes, which is
// why SetAllWrite handles it in a separate branch.
TGlobalPermission::TGlobalPermission(TComponent* owner) : TComponent(owner)
{
    const bool orvane = ProgramFlags.OrvaneCompanyFlag;
    CropQuickAdd = new TPermission(this, orvane, QStringLiteral("Cropping Quick Add"));
    IARAdmin = new TPermission(this, EditionFlags.UseSA && !ProgramFlags.KelmCompanyFlag, QStringLiteral("IAR Administrator"));
    LSQuickAdd = new TPermission(this, orvane, QStringLiteral("Livestock Quick Add"));
    MachineryEvents = new TPermission(this, false, QStringLiteral("Machinery Events"));
    MapAdmin = new TPermission(this, false, QStringLiteral("Mapping Administrator"));
    RegionalAdmin = new TPermission(this, orvane, QStringLiteral("Regional Administrator"));
    SeedAndFertAgronomist = new TPermission(this, orvane, QStringLiteral("Seed & Fertilizer Agronomist"));
    ConfigAdmin = new TPermission(this, ProgramFlags.BrenmoorCompanyFlag, QStringLiteral("Maintain Configuration"));
    PocketTAVSyncUser = new TPermission(this, true, QStringLiteral("PocketTAV Synchronization"));
}

TTavPermission::TTavPermission() : TComponent(nullptr)
{
    const bool livestockSide = !EditionFlags.UseCropOnly;
    GlobalRights = new TGlobalPermission(this);
    Cropping = new TCropPermission(this, true, QStringLiteral("Cropping"));
    LivestockEOMLocking = new TLivestockEOMLocking(this, false, QStringLiteral("EOM Locking"));
    GPDiary = new TPermission(this, true, QStringLiteral("General Purpose Diary"));
    Livestock = new TLivestockPermission(this, livestockSide, QStringLiteral("Livestock"));
    MachineryEvents = new TPermission(this, false, QStringLiteral("Machinery Events"));
    Mapping = new TPermission(this, EditionFlags.UseMapping, QStringLiteral("Mapping"));
    Pasture = new TPermission(this, livestockSide, QStringLiteral("Pasture Monitoring"));
    Tests = new TPermission(this, true, QStringLiteral("Laboratory Test Results"));
    Weather = new TPermission(this, true, QStringLiteral("Weather"));
    FarmManager = new TPermission(this, false, QStringLiteral("%1 Manager").arg(FarmTerm));
}

// Sets the nodes below the component, not the component itself, depth first. A disabled node's
// children are still visited and judged by their own Enabled: the EOM locking node is disabled,
// yet its enabled FarmManager receives write.
void TTavPermission::SetAllWrite(TComponent* component, bool value)
{
    for (int i = 0; i < component->ComponentCount(); ++i) {
        TComponent* child = component->Components(i);
        if (auto* node = dynamic_cast<TPermission*>(child)) {
            // The value goes in first and is taken back from a disabled node, so granting to a
            // disabled area ends with Write false.
            node->Write = value;
            if (!node->Enabled() && node->GetWrite())
                node->Write = false;
            SetAllWrite(node, value);
        } else if (dynamic_cast<TGlobalPermission*>(child)) {
            SetAllWrite(child, value);
        }
    }
}

void TTavPermission::AssignAdmin()
{
    const QString context = QStringLiteral("UserCaps.TTavPermission.AssignAdmin()");
    LogDebug(context, QStringLiteral("Start"));
    TTavPermission* tree = TavPermission();
    SetAllWrite(tree, true);
    SetAllWrite(tree->GlobalRights, true);
    // Has to follow the walks above, which clear this node whenever it is disabled.
    tree->GlobalRights->LSQuickAdd->Write = true;
    LogDebug(context, QStringLiteral("End"));
}

void TTavPermission::RevokeAll()
{
    SetAllWrite(this, false);
    SetAllWrite(GlobalRights, false);
}

// The tree stays owned here and is destroyed by the next RebuildUserRights, so callers should ask
// again rather than keep the pointer or one of its nodes.
TTavPermission* TavPermission()
{
    if (!Tree())
        Tree() = std::make_unique<TTavPermission>();
    return Tree().get();
}

void GrantAllRecordRights()
{
    // 0x3E is binary 111110: bits 1 to 5 set, bit 0 clear.
    RecordRightBits = 0x3E; // members 1 to 5
}

bool HasRecordRight(int member)
{
    // The range test comes first and keeps the shift within the width of the type. For member 4
    // the mask is 16, which 0x3E contains, so the answer is true.
    return member >= 1 && member <= 5 && (RecordRightBits & (1u << member));
}

// Looks only at the reporter switch: a read-only session also gets a tree with write granted, so
// SessionMayWrite must be asked besides the area's right.
void RebuildUserRights(int)
{
    Tree().reset();
    GrantAllRecordRights();
    // The new tree must be in place before AssignAdmin, which works on whatever TavPermission
    // returns.
    Tree() = std::make_unique<TTavPermission>();
    if (IsReporterSession()) {
        RecordRightBits = 0;
        Tree()->RevokeAll();
    } else {
        Tree()->AssignAdmin();
    }
}
