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
    bool RemoteActive = false;
    // 0 none, 1 a remote site, 2 the server of remote sites.
    int RemoteMode = 0;
    int AccessMode = 0;
};

extern TEditionFlags EditionFlags;

// Remote modes of the edition file.
constexpr int RemoteModeRemote = 1;
constexpr int RemoteModeServer = 2;

// The program's version and the date of its release, as the datasets it writes are stamped with them.
QString ProgramVersion();
QString ProgramVersionDate();
