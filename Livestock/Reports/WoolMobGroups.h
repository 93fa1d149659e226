#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <QStringList>
#include <vector>

class TButton;
class TComboBox;
class TMultiOutline;

// Named groups of contributing mobs across shearings, for the mob wool groups report.

// A contributing mob of a shearing with its greasy kilograms in the shearing.
struct TMobWool {
    int ShearingID = 0, PdkID = 0, MobID = 0, Tally = 0;
    QString ShearingName, Group, MobCode;
    double Kg = 0;
    QString Text() const;
    bool SameAs(const TMobWool& other) const { return ShearingID == other.ShearingID && PdkID == other.PdkID && MobID == other.MobID; }
};
// The contributing mobs of the shearings (IDs as text), newest shearing first.
std::vector<TMobWool> ContributingMobWool(const QStringList& shearingIDs);
// The group's members among those mobs.
std::vector<TMobWool> WoolGroupMembers(int groupID, const std::vector<TMobWool>& mobs);
// A new group named so; its ID.
int AddWoolMobGroup(const QString& name);
// Replaces the group's members (of every shearing) by these, in one transaction.
void SaveWoolMobGroup(int groupID, const std::vector<TMobWool>& members);
// Deletes the group and its members, in one transaction.
void DeleteWoolMobGroup(int groupID);

// "Wool Mob Groups selection...": the groups, the mobs of the chosen shearings on the left and the
// group's members on the right; OK runs the report on every group measured against this group.
class TfmWoolMobGroups : public TForm {
public:
    TfmWoolMobGroups(TComponent* owner, const QStringList& shearingIDs, bool summaryOnly);
    QString ClassName() const override { return QStringLiteral("TfmWoolMobGroups"); }

    TComboBox* cbGroups = nullptr;
    TButton* btnNew = nullptr;
    TButton* btnDelete = nullptr;
    // The mobs under a node per shearing: those of the chosen shearings outside the group, and the
    // group's members.
    TMultiOutline* moAvailable = nullptr;
    TMultiOutline* moChosen = nullptr;
    TButton* btnInclude = nullptr;
    TButton* btnIncludeAll = nullptr;
    TButton* btnExclude = nullptr;
    TButton* btnExcludeAll = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnClose = nullptr;

    void FillGroups(int pick);
    void ShowGroup();
    bool SaveMembers();

private:
    void Move(bool toChosen, bool all);
    void Refill();
    void UpdateButtons();
    // Fills an outline with the mobs, a node per shearing in their order; rows names each item's mob
    // (-1 for a shearing's node), by item from 1.
    static void FillOutline(TMultiOutline* outline, const std::vector<TMobWool>& mobs, std::vector<int>& rows);
    std::vector<TMobWool> FMobs, FAvailable, FChosen;
    std::vector<int> FAvailableRows, FChosenRows;
    std::vector<int> FGroupIDs;
    int FGroupID = 0;
    bool FChanged = false;
    bool FSummaryOnly = false;
};

void ShowWoolMobGroups(const QStringList& shearingIDs, bool summaryOnly);
