#pragma once

#include "Shared/Shell/BaseForms.h"

class TCheckBox;
class TkxPanel;
class TLabel;
class TRadioButton;
class TwwDBComboBox;

// Answers of the existing-crop dialog.
constexpr int ccAnotherMainCrop = 0;    // the sowing gets a crop code of its own
constexpr int ccReseeding = 1;          // the sowing joins the chosen existing crop
constexpr int ccCheckAreas = 2;         // back to the area selection (also Cancel)
constexpr int ccReplaceWithAnnual = 3;  // an annual replaces the existing perennial planting
constexpr int ccReplaceWithPerennial = 4; // a perennial replaces the existing perennial planting

// The replacement the dialog offers: when the existing crop is perennial and both the existing crop
// and the sowing cover at least 90 % of the paddock's arable area, 3 for an annual sowing and 4 for a
// perennial one; otherwise 0 (none).
int CropClashReplacementOption(double ArableArea, double ExistingArea, double SownArea, bool ExistingPerennial, bool SownPerennial);

// "Existing Crop...": asked when a main crop is sown on a paddock-season that already has crops, what
// the sowing is. A replacement of a perennial planting is recorded in the wizard's state
// (WizardData.PlantingRetirements) and written by the sowing post of that paddock, so a cancelled or
// failed entry retires nothing.
class TCropClashForm : public T_KeyDlgForm {
public:
    explicit TCropClashForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TCropClashForm"); }

    TkxPanel* paTitle = nullptr;
    TLabel *WhereLabel = nullptr, *lbOptions = nullptr, *Label1 = nullptr;
    TRadioButton *rbReplacingCrop = nullptr, *rbAnotherCrop = nullptr, *rbReseeding = nullptr, *rbWhoops = nullptr;
    TwwDBComboBox* cbExisting = nullptr;
    TCheckBox* cbApplyToAll = nullptr;

    // Sets the dialog up for one showing (see ShowExistingCropDialog).
    void Prepare(const QString& Caption, int PdkID, int ExistingCropID, int SownCropID, int ExistingPerennialID, double SownArea,
                 int ExistingArea, const QString& Season, const QString& CropCode);
    // The chosen option's code; -1 when none is chosen.
    int Option() const;
    QString CropCode() const { return FCropCode; }
    void OKClick();

private:
    void FillExistingCrops();
    void OptionClick();
    int FPdkID = -1;
    int FExistingPerennialID = -1;
    QString FSeason;
    QString FCropCode;
    bool FExistingPerennial = false;
    bool FSownPerennial = false;
};

// Shows the dialog for a sowing over the existing crop of the paddock-season; the answer 0 to 4 (2 on
// Cancel). On OK CropCode receives the chosen existing crop's code for answer 1 and stays as it was
// otherwise. A replacement (3 or 4) records the planting's retirement in the season before.
int ShowExistingCropDialog(const QString& Caption, int PdkID, int ExistingCropID, int SownCropID, int ExistingPerennialID, double SownArea,
                           int ExistingArea, const QString& Season, QString& CropCode);
// The same without an existing crop, perennial keys or areas, so without the replacement options.
int ShowExistingCropDialogSimple(const QString& Caption, int PdkID, const QString& Season, QString& CropCode);

// Records (or replaces) the retirement of the planting for the paddock's next sowing post; Forget drops
// it again when a later answer about that planting is not a replacement.
void RecordPlantingRetirement(int PdkID, int PerennialID, const QString& RetiredYear);
void ForgetPlantingRetirement(int PdkID, int PerennialID);
// Writes the recorded retirements of the paddock (RetiredYear of their PerennialCrops rows); the sowing
// post calls it inside the job's transaction for each area. The record lasts until the entry ends
// (a new entry leaving the first page clears it).
void WritePlantingRetirements(int PdkID);
