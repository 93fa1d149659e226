#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>

class TButton;
class TDataSource;
class TDBCheckBox;
class TDBEdit;
class TDBMemo;
class TkxDBDateEdit;
class TkxGlobalForm;
class TkxTable;
class TLabel;
class TObject;
class TPageControl;
class TTabSheet;
class TwwDBComboBox;

// What is wrong with a seed contract number (the message to show), empty when it is good: it must be
// given, begin with B or C (either case) and follow "A9999" or "A9999A". FirstLetter is set when the
// first letter is what is wrong.
QString ContractNumberProblem(const QString& ContractNo, bool* FirstLetter = nullptr);

// The payment types (current ones, by name) and the parent base payment types, value-mapped.
void FillPaymentTypes(TObject* Combo);
void FillBasePaymentTypes(TObject* Combo);

// The next line number of a seed crop's lines in the paddock-season ("1" for the first line): one above
// the highest saved line of the paddock, season, crop and variety.
QString NextSeedLineNo(int PdkID, const QString& Season, int CropID, int VarietyID);

// Copies the seed-detail rows of one job to another: from SeedRecs of the current dataset (alias empty
// or "TavLocal") or SeedRecsWork of the work database ("TavWorkLocal"), to either. Only when both jobs
// are above 0, and only when the destination job has no rows yet; the copies get the destination job
// and, when it is above 0, the paddock. Another alias raises "Unsupported Database Name" with it;
// errors are shown.
void CopySeedRecs(const QString& SourceAlias, const QString& DestinationAlias, int SourceJob, int DestinationJob, int PdkID);

// "Seed Details": the seed-production details of a seed crop's sowing, one work row of SeedRecsWork.
class TfmCropSeedInfo : public TForm {
public:
    explicit TfmCropSeedInfo(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmCropSeedInfo"); }

    TPageControl* PageControl1 = nullptr;
    TTabSheet *tsSetup = nullptr, *tsContract = nullptr, *tsPaddock = nullptr;
    TkxTable* tbSeedRecs = nullptr;
    TDataSource* dsSeedRecs = nullptr;
    TDBEdit *edVarietyCode = nullptr, *edRawSeedLotNo = nullptr, *edContactNo = nullptr, *edWorkOrderNo = nullptr, *edCycle = nullptr,
            *edLineNo = nullptr, *edTarget = nullptr, *edDaysToHarvest = nullptr, *edContractGrowerPayment = nullptr, *edArea = nullptr,
            *edBasePayment = nullptr, *edNoHives = nullptr, *edPollinationPeriod = nullptr, *edApiaristPayment = nullptr,
            *edRatioFemale = nullptr, *edRatioMale = nullptr, *edLastUpdateUser = nullptr;
    TDBEdit* edTarget0[3] = {nullptr, nullptr, nullptr};
    TDBEdit* edActual0[3] = {nullptr, nullptr, nullptr};
    TDBCheckBox *cbContractReceived = nullptr, *cbContractRequired = nullptr, *cbBeeContractReceived = nullptr, *cbBeeContractRequired = nullptr,
                *cbCertified = nullptr, *cbEndosulfan = nullptr, *cbIsolation = nullptr;
    TkxDBDateEdit *edAnticHarvestDate = nullptr, *edConfirmationDate = nullptr, *edLastUpdateDate = nullptr;
    TwwDBComboBox *cbContractGrowerPaymentType = nullptr, *cbPaymentBasis = nullptr, *cbFreightCosts = nullptr, *cbDeliveryLocation = nullptr,
                  *cbPollinator = nullptr, *cbBasePaymentTypes = nullptr, *cbApiaristPaymentTerms = nullptr, *cbApiarists = nullptr,
                  *cbHiveConfig = nullptr;
    TButton *btNewPaymentType = nullptr, *btNewBasePaymentType = nullptr, *btNewPaymentTerms = nullptr, *btNewApiarist = nullptr,
            *btNewHiveConfig = nullptr;
    TLabel *lbArea = nullptr, *lbAreaUnit = nullptr;
    TButton *btOK = nullptr, *btCancel = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

    // Sets the form up for the sowing page (line mode off) or the diary's new line (line mode on, the
    // area below AreaLimit).
    void Prepare(int PdkID, int CropID, int VarietyID, bool LineMode, double AreaLimit);
    // Gives a new work row its first values.
    void InitialiseRow();
    bool LineMode() const { return FLineMode; }

    void VarietyCodeExit();
    void ContactNoExit();
    void RawSeedLotNoExit();
    void CycleExit();
    void HarvestDateExit();
    void DaysToHarvestExit();
    void AreaExit();
    void OKClick();
    void CancelClick();
    void NewListClick(int Tag);

private:
    void Warn(const QString& text);
    void FillLookups();
    int FPdkID = -1;
    int FCropID = -1;
    int FVarietyID = -1;
    double FAreaLimit = 0;
    bool FLineMode = false;
};

// The seed details of the sowing page's entry (its first selected area's paddock).
void ShowSeedDetails(int CropID, int VarietyID);
// The seed details of a new line split off a seed crop (its work row filled beforehand); true on OK
// with Area the new line's area. Cancel deletes the work row.
bool ShowSeedDetailsForNewLine(int PdkID, int CropID, double& Area);
