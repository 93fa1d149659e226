/*
 * Works out which edition of the program is running and which features it has, and leaves the
 * answer in the program-wide EditionFlags. ExtractVersionInfo drives the work: it takes the flags
 * from the XML edition file or else from the built-in edition, narrows them for the crop diary,
 * and has MakeEditionDescription derive the secondary flags and compose the display text. The
 * features go to the registry last, because the derivation can still change some of them. Later
 * steps read flags set by earlier ones, so the order of the assignments matters.
 */
#include "Shared/Shell/Version.h"

#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Xml/XmlDocument.h"
#include "src/Shared/NTRegistry.h"

#include <QFile>
#include <optional>

TEditionFlags EditionFlags;

namespace {

QString Description;

void ApplyEditionRules();

const QString VersionContext = QStringLiteral("Version.ExtractVersionInfo()");

// The edition compiled into the program: the standard edition with livestock, individual animals and
// several client datasets.
struct TBuiltInEdition {
    int EditionKind = ekStandard;
    bool Horticulture = false;
    bool Viticulture = false;
    bool MultiClient = true;
    bool DataMerging = false;
    bool PrecisionMaps = false;
    bool Livestock = true;
    bool IndividualAnimals = true;
    bool Network = false;
    bool BureauClient = false;
};
constexpr TBuiltInEdition BuiltInEdition{};

// Finds the first direct child element with exactly this name; deeper levels and nodes that are
// not elements are passed over. A null parent gives no result, so callers may look inside a node
// that was itself not found.
std::optional<TXmlNode> ChildElement(const TXmlNode& parent, const QString& name)
{
    if (parent.IsNull())
        return std::nullopt;
    for (const TXmlNode& child : parent.Children())
        if (child.Type() == xntElement && child.TagName() == name)
            return child;
    return std::nullopt;
}

// A missing element gives an empty string, which is why a feature left out of the file counts as
// off.
QString ChildText(const TXmlNode& parent, const QString& name)
{
    const auto node = ChildElement(parent, name);
    return node ? node->Text() : QString();
}

// A feature is on only for the exact text "1".
bool FeatureOn(const TXmlNode& config, const QString& name)
{
    return ChildText(config, name) == QStringLiteral("1");
}

// The content of the section is not looked at: whatever it holds, the company switches are
// cleared.
void ReadCompanySettingsNode(const std::optional<TXmlNode>&)
{
    ClearCompanySwitches();
}

void ReadRemoteNode(const std::optional<TXmlNode>& node)
{
    if (!node || !EditionFlags.UseEnterprise)
        return;
    EditionFlags.RemoteActive = ChildText(*node, QStringLiteral("Active")) == QStringLiteral("1");
    EditionFlags.RemoteMode = 0;
    if (EditionFlags.RemoteActive) {
        const QString mode = ChildText(*node, QStringLiteral("Mode"));
        if (mode == QStringLiteral("Remote"))
            EditionFlags.RemoteMode = RemoteModeRemote;
        else if (mode == QStringLiteral("Server"))
            EditionFlags.RemoteMode = RemoteModeServer;
    }
}

void ReadAccessModeNode(const std::optional<TXmlNode>& node)
{
    // Cleared before the early exit, so a missing node, an edition without server data and a text
    // other than 1, 2 or 3 all end in mode 0. SqlServerEdition must have been derived before this
    // runs.
    EditionFlags.AccessMode = 0;
    if (!node || !EditionFlags.SqlServerEdition)
        return;
    const QString text = node->Text();
    if (text == QStringLiteral("1"))
        EditionFlags.AccessMode = 1;
    else if (text == QStringLiteral("2"))
        EditionFlags.AccessMode = 2;
    else if (text == QStringLiteral("3"))
        EditionFlags.AccessMode = 3;
}

// The file's text must close its root element; an edition file cut short is mended and saved before
// it is read.
void RepairConfigFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    file.close();
    if (bytes.contains("</Function>"))
        return;
    bytes.append(" </Function>");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void ReadConfigFile(const QString& fileName)
{
    TEditionFlags& f = EditionFlags;
    LogDebugMsg(QStringLiteral("Found Config File - \"%1\"").arg(fileName));
    LogDebugMsg(QStringLiteral("Creating XML Object"));
    LogDebugMsg(QStringLiteral("Loading XML into StringList"));
    RepairConfigFile(fileName);
    LogDebugMsg(QStringLiteral("Activating XML Object"));
    TXmlDocument doc;
    LogDebugMsg(QStringLiteral("Setting XML Options"));
    LogDebugMsg(QStringLiteral("Loading Config File into XML object"));
    doc.SetURL(fileName);
    LogDebugMsg(QStringLiteral("Reading Nodes"));
    // Without a Config element a null node takes its place. Lookups in a null node find nothing,
    // so the switches below then read as off.
    const TXmlNode config = ChildElement(doc.Root(), QStringLiteral("Config")).value_or(TXmlNode());

    auto on = [&](const char* name) { return FeatureOn(config, QString::fromLatin1(name)); };
    f.UseVeriTrak = on("UseVeriTrak");
    f.UseViticulture = on("UseViticulture");
    f.UsePeakfield = on("UsePeakfield");
    f.UseCropOnly = on("UseCropOnly");
    f.UseStandard = on("UseStandard");
    f.UseMTE = on("UseMTE");
    f.UseMTESingleLogin = f.UseMTE && on("UseMTESingleLogin");
    f.UseEnterprise = on("UseEnterprise");
    f.UsePrecisionMaps = on("UsePrecisionMaps");
    f.UseLivestock = on("UseLivestock");
    f.LivestockInUse = f.UseLivestock;
    f.UseSA = on("UseSA");
    f.UseMultiClient = on("UseMultiClient");
    f.UseNet = on("UseNet");
    f.UseHarvestTests = on("UseHarvestTests");
    f.UseMacadamia = on("UseMacadamia");
    f.UseMultipleDatabases = on("UseMultipleDatabases");
    f.UseRestoreMultipleClients = on("UseRestoreMultipleClients");
    f.UseEnterpriseBackupAndRestore = on("UseEnterpriseBackupAndRestore");
    // This flag and UseCentral are only turned on here; an absent or different value keeps what
    // they held before, unlike the plain assignments above.
    if (on("UseDataMerging"))
        f.UseDataMerging = true;
    if (on("UseCentral"))
        f.UseCentral = true;
    bool converts = false;
    // A number in ExeTarget overrules the UsePeakfield element: 2 turns the flag on, another
    // number turns it off. A missing or non-numeric text fails the conversion and leaves the
    // element's own value in place.
    const int target = ChildText(config, QStringLiteral("ExeTarget")).trimmed().toInt(&converts);
    if (converts)
        f.UsePeakfield = target == 2;
    if (on("UseVitOnly"))
        f.UseViticulture = true;
    if (f.UseViticulture)
        f.UseCropOnly = true;

    // Peakfield and viticulture are tested first because viticulture has just forced UseCropOnly
    // on; the other order would make each viticulture edition a crop diary. UseViticulture alone
    // gives ekPeakfield, UseCropOnly alone ekCropDiary, and none of the three ekStandard.
    f.EditionKind = f.UsePeakfield || f.UseViticulture ? ekPeakfield : f.UseCropOnly ? ekCropDiary : ekStandard;
    f.SqlServerEdition = f.UseEnterprise || f.UseMTE;
    // UseCropOnly together with UsePeakfield has the kind ekPeakfield at this point but still sets
    // this flag, and ExtractVersionInfo then changes the kind to ekCropDiary.
    f.CropDiaryEdition = (f.UseCropOnly && !f.UseViticulture) || f.EditionKind == ekCropDiary;

    ReadCompanySettingsNode(ChildElement(config, QStringLiteral("CompanySettings")));
    f.UseCapitalPaddocks = on("UseCapitalPaddocks");
    f.UseConsumableInterfacing = on("UseConsumableInterfacing");
    // Reset here because ReadRemoteNode returns without touching it when the section is missing or
    // the edition is not Enterprise.
    f.RemoteActive = false;
    ReadRemoteNode(ChildElement(config, QStringLiteral("TAVRemote")));
    ReadAccessModeNode(ChildElement(config, QStringLiteral("AccessMode")));

    ApplyEditionRules();
}

// What the editions outside Enterprise leave out: livestock in the viticulture editions; precision
// maps, livestock, several datasets and the network in the crop diary. No network with a server.
void ApplyEditionRules()
{
    TEditionFlags& f = EditionFlags;
    if (!f.UseEnterprise) {
        if (f.UseViticulture) {
            f.UseLivestock = f.UseSA = f.IndividualAnimalsInUse = f.LivestockInUse = false;
        } else if (f.CropDiaryEdition) {
            f.UsePrecisionMaps = f.UseLivestock = f.UseSA = f.IndividualAnimalsInUse = f.LivestockInUse = false;
            f.UseMultiClient = f.UseNet = false;
        }
    }
    f.UseNet = f.UseNet && !f.SqlServerEdition;
}

} // namespace

// Assigns only the fields that the built-in edition has. Other flags, such as UseEnterprise and
// UseVeriTrak, keep the value they had, which is false at the first start.
void ApplyBuiltInEdition()
{
    TEditionFlags& f = EditionFlags;
    const TBuiltInEdition& e = BuiltInEdition;
    f.EditionKind = e.EditionKind;
    f.Horticulture = e.Horticulture;
    f.UseViticulture = e.Viticulture;
    f.UseMultiClient = e.MultiClient;
    f.UseDataMerging = e.DataMerging;
    f.UsePrecisionMaps = e.PrecisionMaps;
    f.UseLivestock = e.Livestock;
    f.LivestockInUse = e.Livestock;
    f.UseSA = e.Livestock && e.IndividualAnimals;
    f.UseNet = e.Network;
    f.BureauClient = e.BureauClient;
}

void ExtractVersionInfo()
{
    LogDebug(VersionContext, QStringLiteral("Start"));
    TEditionFlags& f = EditionFlags;
    // Cleared up front because ApplyBuiltInEdition does not set these two, while the crop-diary
    // test further down reads CropDiaryEdition for both sources.
    f.UseCropOnly = false;
    f.CropDiaryEdition = false;
    const QString fileName = GetAppPath() + QStringLiteral("TAVExe.config");
    LogDebugMsg(QStringLiteral("Searching for Config File - ") + fileName);
    try {
        if (QFile::exists(fileName)) {
            ReadConfigFile(fileName);
        } else {
            LogDebugMsg(QStringLiteral("Config File not found using exe Version string : ") + fileName);
            ApplyBuiltInEdition();
        }
    } catch (...) {
        LogDebug(VersionContext, QStringLiteral("End"));
        throw;
    }
    // The last cut for the crop diary, whichever source the flags came from. It also covers an
    // Enterprise file with UseCropOnly, which ApplyEditionRules leaves alone.
    if (f.CropDiaryEdition || f.EditionKind == ekCropDiary) {
        f.EditionKind = ekCropDiary;
        f.UseMultiClient = f.UseDataMerging = f.UsePrecisionMaps = f.UseLivestock = f.UseSA = false;
        f.LivestockInUse = f.IndividualAnimalsInUse = f.UseNet = f.BureauClient = false;
        f.UseHarvestTests = f.UseMacadamia = false;
    }
    f.VitOnly = f.UseViticulture;
    f.Maxilune = f.Maxilune && f.UseViticulture;
    // Must run before the registry is written: it calls DeriveFeatureFlags, which under
    // UseVeriTrak switches data merging off and can switch several clients on.
    MakeEditionDescription();
    LogDebugMsg(QStringLiteral("WriteFeaturesIntoRegistry()"));
    WriteFeaturesIntoRegistry();
    LogDebug(VersionContext, QStringLiteral("End"));
}

void DeriveFeatureFlags()
{
    TEditionFlags& f = EditionFlags;
    if (f.UseViticulture || f.VitOnly || f.UsePeakfield || f.EditionKind == ekPeakfield)
        f.Horticulture = true;
    f.Network1 = f.Network2 = f.UseNet;
    if (f.UseVeriTrak) {
        f.UseMultiClient = f.SqlServerEdition || f.UseMultiClient;
        f.UseDataMerging = false;
    }
    f.IndividualAnimalsInUse = f.UseLivestock && f.UseSA;
}

// Starts with the product name, works a server edition into it and appends the features. For the
// built-in edition the text first reads "TAV Veri Trak , Livestock, IAR, MultiClient" and ends as
// "TAV Veri Trak with Livestock, IAR and MultiClient".
void MakeEditionDescription()
{
    DeriveFeatureFlags();
    TEditionFlags& f = EditionFlags;
    QString text = QStringLiteral("TAV Veri Trak");
    // Comes before the name is chosen, so that a viticulture edition gets the Tendro or Maxilune
    // name whatever kind was set earlier.
    if (f.UseViticulture)
        f.EditionKind = ekPeakfield;
    if (f.EditionKind == ekPeakfield)
        text = !f.UseViticulture ? QStringLiteral("TAV Peakfield")
               : f.Maxilune     ? QStringLiteral("TAV Maxilune")
                                : QStringLiteral("TAV Tendro");
    else if (f.EditionKind == ekCropDiary)
        text = QStringLiteral("TAV CropDiary");

    auto serverEdition = [&](const QString& name) {
        // Position 3 is just behind "TAV". "TAV Veri Trak" becomes "TAV Enterprise Veri Trak" and,
        // once the product name is removed, "TAV Enterprise"; "TAV Peakfield" becomes "TAV
        // Enterprise Peakfield".
        text.insert(3, name);
        text.remove(QStringLiteral("Veri Trak"), Qt::CaseInsensitive);
        text = text.trimmed();
    };
    if (f.UseEnterprise)
        serverEdition(QStringLiteral(" Enterprise"));
    else if (f.UseMTE)
        serverEdition(QStringLiteral(" Mid Tier Enterprise"));
    if (f.UseCentral)
        text += QStringLiteral(" Central");

    QString list;
    if (f.UseLivestock)
        list += QStringLiteral(", Livestock");
    if (!f.UseEnterprise) {
        if (f.UseDataMerging)
            list += QStringLiteral(", DataMerge");
        if (f.UseSA)
            list += QStringLiteral(", IAR");
        if (f.UseMultiClient && !f.SqlServerEdition)
            list += QStringLiteral(", MultiClient");
        if (f.UseNet && !f.SqlServerEdition)
            list += QStringLiteral(", Network");
    }
    text += QLatin1Char(' ') + list.trimmed();
    // Each feature was added with a leading comma, so the first comma marks the start of the list
    // and turns into "with".
    const int first = text.indexOf(QLatin1Char(','));
    if (first >= 0)
        text.replace(first, 1, QStringLiteral("with"));
    // A comma is left only with two or more features. The last one and the space behind it, two
    // characters, give way to " and ".
    const int last = text.lastIndexOf(QLatin1Char(','));
    if (last >= 0)
        text = text.left(last) + QStringLiteral(" and ") + text.mid(last + 2);
    Description = text;
}

QString EditionDescription()
{
    return Description;
}

void WriteFeaturesIntoRegistry()
{
    // Errors end here so that they cannot stop ExtractVersionInfo; the flags in memory do not
    // depend on the registry.
    try {
        const TEditionFlags& f = EditionFlags;
        TNTRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(QStringLiteral("\\Software\\Brindell\\TAV\\"), true))
            return;
        // The values of every start go to the file in one save.
        reg.BeginWrites();
        reg.WriteBool(QStringLiteral("FeatureCropping"), true);
        reg.WriteBool(QStringLiteral("FeatureLivestock"), f.UseLivestock);
        reg.WriteBool(QStringLiteral("FeatureVitiSpecific"), f.UseViticulture);
        reg.WriteBool(QStringLiteral("FeatureMultiClient"), f.UseMultiClient);
        reg.WriteBool(QStringLiteral("FeatureDataMerge"), f.UseDataMerging);
        reg.WriteBool(QStringLiteral("FeatureIAR"), f.UseSA);
        reg.WriteBool(QStringLiteral("FeatureTillvane"), f.UsePrecisionMaps);
        reg.WriteBool(QStringLiteral("FeatureBureauClient"), f.BureauClient);
        reg.WriteBool(QStringLiteral("FeatureNetworkClient"), f.UseNet);
        reg.WriteBool(QStringLiteral("FeatureCentral"), f.UseCentral);
        reg.WriteBool(QStringLiteral("FeatureHarvestTests"), f.UseHarvestTests);
        reg.WriteBool(QStringLiteral("FeatureMacadamia"), f.UseMacadamia);
        reg.WriteInteger(QStringLiteral("FeatureAreaSelectionMode"), 0);
        reg.WriteInteger(QStringLiteral("FeaturePaddockCostsAllocationMode"), 1);
        reg.WriteInteger(QStringLiteral("FeaturePaddockYearViewListMode"), 0);
        reg.CommitWrites();
        reg.CloseKey();
    } catch (...) {
    }
}

QString ProgramVersion()
{
    return QStringLiteral("7.2.9");
}

QString ProgramVersionDate()
{
    return QStringLiteral("9/07/2012");
}
