#pragma once

// The test item dialog: the name, short name, guide range, type (text or number), notes and, by table
// and setting, the viticulture models' nutrient number, the virus test type, the recycled-water flag
// and the CA code of one item of a test-item table.

#include "Shared/Shell/BaseForms.h"

class TButton;
class TDBCheckBox;
class TDBEdit;
class TDBMemo;
class TkxPanel;
class TRadioGroup;
class TwwDBComboBox;

class TfrmSoilTestEdit : public T_KeyDlgDBTranForm {
public:
    // The dialog over an item of the table ("SoilTest", "VirusTest", ...); the opening name is empty
    // when an item is added.
    TfrmSoilTestEdit(const QString& table, const QString& openingName, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmSoilTestEdit"); }

    TkxPanel* Panel2 = nullptr;
    TDBEdit* edtLongName = nullptr;
    TDBEdit* edtShortName = nullptr;
    TDBEdit* edtTendroNutrientID = nullptr;
    TwwDBComboBox* cbVirusTestTypes = nullptr;
    TButton* btnNewVirusTestType = nullptr;
    TDBEdit* edtGuideLow = nullptr;
    TDBEdit* edtGuideHigh = nullptr;
    TRadioGroup* rdgTextOrNum = nullptr;
    TDBMemo* memNotes = nullptr;
    TDBCheckBox* cbRecycledWater = nullptr;
    TDBEdit* edtCACode = nullptr;

    // Binds the controls to the dataset's fields and arranges the panels (before the dialog shows).
    void Prepare(bool adding);

private:
    void FillVirusTestTypes();
    void btOKClick();
    bool Refuse(const QString& caption, const QString& message);

    QString FTable;
    QString FOpeningName;
    bool FAdding = false;
    TkxPanel *pnlNames = nullptr, *pnlTendro = nullptr, *pnlVirus = nullptr, *pnlGuides = nullptr, *pnlRecycled = nullptr,
             *pnlCACode = nullptr;
};

// Appends an item to the open item dataset of the table through the dialog; true when saved.
bool AddTestItem(TDataSet* items, const QString& table);
// Edits the dataset's current item; true when saved.
bool EditTestItem(TDataSet* items, const QString& table);
// Whether another item of the table (not the one keyed id) has the name, without regard to case;
// virus items count within their test type.
bool TestItemNameTaken(const QString& table, const QString& name, int id, int virusTestTypeID = -1);
