#pragma once

// The farm dialog: a new farm, or a farm's name, nearest town, farm code and livestock numbers; in New
// Zealand also its supply, licence and animal health board numbers, loaded from and saved to the farm's
// rows.

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TCheckBox;
class TEdit;
class TkxQuery;
class TListBox;
class TPanel;
class TButton;
class TComboBox;

class TNewFarmForm : public T_KeyDlgForm {
public:
    TNewFarmForm(TComponent* owner, const QString& farmName);
    ~TNewFarmForm() override;
    QString ClassName() const override { return QStringLiteral("TNewFarmForm"); }

    TEdit* edFarm = nullptr;
    TEdit* edNearestTown = nullptr;
    TEdit* edFarmcode = nullptr;
    TEdit* edPIC = nullptr;
    // The New Zealand page.
    TPanel* paNZ = nullptr;
    TEdit* edAgribase = nullptr;
    TEdit* edNLN = nullptr;
    TCheckBox* cbxDairy = nullptr;
    // One list of registration numbers of the farm: its table, key and number fields.
    struct TNumberList {
        QString Table, KeyField, NumberField;
        TListBox* List = nullptr;
        QList<int> IDs;         // 0 for a number added in the dialog
        QList<int> Species;     // the livestock type of each health board number (0 when none)
        QList<int> Deleted;     // rows to delete on OK
    };
    TNumberList Supply, Licence, HealthBoard;
    // The species of the selected health board number, picked from the livestock types.
    TComboBox* cbSpecies = nullptr;

    bool EditMode() const { return FEditMode; }
    QString SavedName() const { return FSavedName; }

private:
    void BuildNumberList(TNumberList& list, const QString& caption, const QString& prefix, int top);
    void LoadNumbers(TNumberList& list);
    void SaveNumbers(TNumberList& list, int FarmID);
    void btOKClick();
    void NameKeyPress(TEdit* edit, QChar& key);
    void ShowSpecies();

    std::unique_ptr<TkxQuery> FFarms;
    bool FEditMode = false;
    bool FNewZealand = false;
    QString FSavedName;
};

// Edits the farm of that name (found without regard to case) or adds a new one; on OK gives true and
// the name as saved.
bool ShowFarmDetails(QString& farmName);
