#pragma once

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TCheckBox;
class TComboBox;
class TDBGrid;
class TDataSource;
class TEdit;
class TPanel;
class TkxQuery;

// "Livestock Reproductive Seasons": the seasons (LS_MatingSeasons) that the births, matings and stock
// advice notice health details of one breeding cycle carry, for one livestock type or for all (-1).
class TfmMatingSeasons : public T_KeyForm {
public:
    explicit TfmMatingSeasons(TComponent* owner);
    ~TfmMatingSeasons() override;
    QString ClassName() const override { return QStringLiteral("TfmMatingSeasons"); }

    TPanel* pnlTitle = nullptr;
    TDBGrid* grdMatingSeasons = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnDelete = nullptr;
    std::unique_ptr<TkxQuery> qryMatingSeasons;

    // Reopens the list on the season, when it is still there.
    void Reopen(int matingID);

private:
    int CurrentMatingID() const;
    void EnableButtons();
    TDataSource* FSource = nullptr;
};

// The season's name, livestock type, Active and Default, added or edited.
class TfmAddMatingSeason : public T_KeyDlgForm {
public:
    explicit TfmAddMatingSeason(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmAddMatingSeason"); }

    TPanel* pnlTitle = nullptr;
    TEdit* edReproductiveSeason = nullptr;
    TComboBox* cbLivestockType = nullptr;
    TCheckBox* cbxActive = nullptr;
    TCheckBox* cbxDefault = nullptr;
    int MatingID = -1;

    void SetTitle(const QString& caption);
    // The chosen type: -1 for "(All)", else the entry's TypeID; -2 while none is chosen.
    int ChosenTypeID() const;
    void ChooseType(int typeID);
    void DecideOK();
    // Writes the season (a new one takes a record ID) and clears Default on the type's other seasons,
    // in one transaction.
    void Save();

private:
    void btOKClick();
};

// Opens the list; nothing for a user who is neither an administrator nor holds the configuration
// administrator's write.
void ShowMatingSeasons();
// The dialog for a new season; true on OK with its MatingID.
bool AddMatingSeason(int& matingID);
bool EditMatingSeason(int matingID);
// Asks and deletes a season no birth, mating or notice health detail uses; true when deleted.
bool DeleteMatingSeason(int matingID);
