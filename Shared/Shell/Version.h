#pragma once

#include <QString>

// The edition and feature flags of the program, plain program-wide values that every area reads.
// All are false until the edition file beside the program (or the built-in edition) has been read.
struct TEditionFlags {
    bool UseVeriTrak = false;
    bool UseViticulture = false;
    bool UsePeakfield = false;
    bool UseCropOnly = false;
    bool UseStandard = false;
    bool UseMTE = false;
    bool UseMTESingleLogin = false;
    bool UseEnterprise = false;
    // Data in the server database (Enterprise or Mid Tier Enterprise).
    bool SqlServerEdition = false;
    // The crop-diary (lite) edition.
    bool CropDiaryEdition = false;
    bool UseMapping = false;
    bool UsePrecisionMaps = false;
    bool UseLivestock = false;
    bool LivestockInUse = false;
    // Individual-animal records.
    bool UseSA = false;
    bool IndividualAnimalsInUse = false;
    bool UseMultiClient = false;
    bool UseNet = false;
    bool Network1 = false;
    bool Network2 = false;
    bool UseHarvestTests = false;
    bool UseMacadamia = false;
    bool UseMultipleDatabases = false;
    bool UseRestoreMultipleClients = false;
    bool UseEnterpriseBackupAndRestore = false;
    bool UseDataMerging = false;
    bool UseCentral = false;
    bool UseCapitalPaddocks = false;
    bool UseConsumableInterfacing = false;
    bool Horticulture = false;
    bool BureauClient = false;
    bool VitOnly = false;
    bool Maxilune = false;
    // The beta marker of the splash form; never set in a release.
    bool BetaRelease = false;
    bool RemoteActive = false;
    // 0 none, 1 a remote site, 2 the server of remote sites.
    int RemoteMode = 0;
    int AccessMode = 0;
    // The edition derived from the flags.
    int EditionKind = 0;
};

extern TEditionFlags EditionFlags;

// The derived edition: the standard edition, Skarn (only the built-in edition gives it), Peakfield
// with every viticulture edition, and the crop diary.
enum TEditionKind { ekStandard = 0, ekSkarn = 1, ekPeakfield = 2, ekCropDiary = 3 };

// Reads the edition file TAVExe.config beside the program (or, when it is missing, takes the built-in
// edition) into EditionFlags, derives the secondary flags, builds the edition description and mirrors
// the features into the machine registry. A file that cannot be read raises; start-up reports it and
// ends the program. A file without its closing "</Function>" gets one appended and saved first.
void ExtractVersionInfo();
// Secondary flags: horticulture for the viticulture and Peakfield editions, the network modes, the
// quality-assurance edition's multi-client rule and individual animals with livestock.
void DeriveFeatureFlags();
// Builds the description of the edition and its features ("TAV Veri Trak with Livestock and IAR").
void MakeEditionDescription();
// The description built last.
QString EditionDescription();
// Writes the feature values under the machine key "\Software\Brindell\TAV\"; errors are ignored.
void WriteFeaturesIntoRegistry();
// The edition compiled into the program, used when no edition file is found.
void ApplyBuiltInEdition();

// Remote modes of the edition file.
constexpr int RemoteModeRemote = 1;
constexpr int RemoteModeServer = 2;

// The program's version and the date of its release, as the datasets it writes are stamped with them.
QString ProgramVersion();
QString ProgramVersionDate();
