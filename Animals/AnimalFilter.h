#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>
#include <array>

// The conditions of the animal filter over SA_AllAnimalsDetails, built from the ticked criteria. Texts
// typed by the user go in as literals of the dialect with their quotes doubled; a visual ID is matched
// as typed, every wildcard character of it taken literally, followed by anything.

// The criteria of the filter by their number (1 to 31; 13 to 15 are not used).
enum TAnimalCriterion {
    acMob = 1, acPaddock, acBirthDate, acAge, acNickname, acBreed, acStatus, acSex, acSire, acDam, acVisualID, acLocation,
    acFate = 16, acFateDate, acSeason, acIntroCode, acIntroDate, acBirthRank, acWeanRank, acRearType, acBLUP, acSet, acTattoo,
    acFlagged, acBornBy, acPerfGroup, acParty, acPartyDate
};
constexpr int AnimalCriterionCount = 31;

// The "Bought, Sold Transferred" choices.
enum TPartyChoice { pcNone = -1, pcSold, pcPurchased, pcTransferredOut, pcTransferredIn };

struct TAnimalFilterCriteria {
    std::array<bool, AnimalCriterionCount + 1> Ticked{};
    // The user's mob filter condition (empty: no mob chosen).
    QString MobCondition;
    // The paddock's text and ID (text empty: none chosen).
    QString PdkText;
    int PdkID = 0;
    TDateTime BirthFrom = 0, BirthTo = 0;
    double AgeFrom = 0, AgeTo = 0;
    QString Nickname;
    int BreedID = -1;          // -1: none chosen
    int StatusIndex = -1;      // -1: none chosen; 8 "Not Current"
    QString SexText;
    int SireAID = 0, DamAID = 0;
    QString VisualID;
    int LocationIndex = 2;     // "On Farm", "Off Farm", "All Locations", "Away on Agistment"
    int FateID = -1;           // -1: none chosen
    bool FateIsDeathCause = false;
    TDateTime FateFrom = 0, FateTo = 0;
    int SeasonID = 0;          // 0: the empty entry
    QString IntroductionCode;
    TDateTime IntroductionDate = 0;
    int BirthRank = 0, WeanRank = 0;
    QString RearType;
    bool BLUP = false;
    int Set = 0;
    QString Tattoo;
    bool Flagged = false;
    QString BornByText;
    int PerformanceGroup = 0;
    TDateTime PerformanceAsAt = 0;
    int PartyChoice = pcNone;
    QList<int> PartyIDs;       // the parties chosen (all of them when "All" is chosen)
    bool NoticesOn = false;
    TDateTime PartyFrom = 0, PartyTo = 0;
};

struct TAnimalFilterResult {
    QStringList Conditions;
    // The names of the criteria used, "Mob, Sex".
    QString Description;
    // The parties of "Transferred Out" and "Transferred In", joined with ",".
    QString TransferredOutIDs, TransferredInIDs;
};

TAnimalFilterResult BuildAnimalFilter(const TAnimalFilterCriteria& criteria);
// "SELECT * FROM SA_AllAnimalsDetails " with the FROM text, and " WHERE " with the initial condition
// and the conditions joined by " AND " when there is any.
QString AnimalFilterStatement(const QString& fromText, const QString& initialCondition, const QStringList& conditions);
// Adds the condition with " AND " between two conditions.
void AppendAndCondition(QString& where, const QString& condition);
