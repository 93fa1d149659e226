#pragma once

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TDataSource;
class TDBNavigator;
class TkxTable;
class TPanel;
class TwwDBComboBox;
class TwwDBGrid;

// "Edit Breeding Information": the breed shares of one animal, edited in a grid over the work copy and
// saved on OK when they pass the checks.
class TfmBreeding : public TForm {
public:
    TfmBreeding(TComponent* owner, int animalID);
    QString ClassName() const override { return QStringLiteral("TfmBreeding"); }

    TPanel* pnlTitle = nullptr;
    TwwDBGrid* grdBreeds = nullptr;
    TDBNavigator* navBreeds = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnBreeds = nullptr;
    TwwDBComboBox* cboBreed = nullptr;
    TkxTable* tblBreeds = nullptr;
    TDataSource* dsBreeds = nullptr;

private:
    // The breeds of the grid's drop-down, as "name<TAB>BreedID".
    void FillBreeds();
    void OKClick();
    void BreedsClick();

    int AnimalID = 0;
};

// Opens the dialog on the animal's shares (the work copy built first; an error there reaches the caller
// and no dialog shows); true when the shares were saved.
bool EditBreedComposition(int animalID);
