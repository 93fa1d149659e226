#pragma once

#include "Reports/StdListingForm.h"

#include <QStringList>

#include <functional>
#include <memory>

class TAreaInfo;
class TAreaList;
class TStringList;

// "Planned Chemical Spraying Worksheet": the paper of one planned spray job (or one per area of it) for
// those who spray it: the products with their quantities per full and part tank and for the job, the
// water and tanks, machines with their planned hours, operators, targets, areas, the planned
// conditions and lines to fill in by hand. The horticulture worksheet is the same form with its own
// columns (TChemSprayWorkFormHort).
class TChemSprayWorkForm : public T_StdListingForm {
public:
    explicit TChemSprayWorkForm(TComponent* owner, bool Horticulture = false);
    ~TChemSprayWorkForm() override;
    QString ClassName() const override { return FHortForm ? QStringLiteral("TChemSprayWorkFormHort") : QStringLiteral("TChemSprayWorkForm"); }

    // The options the worksheet was opened with.
    int JobNo = 0;
    bool PagePerArea = false;
    bool HideCropNames = false;
    bool ManagementGroups = false;
    int TemplateID = -999;
    QString JobWhere;

    // The job's areas and, with management groups, the season's groups that cover them.
    TAreaList* AreaList = nullptr;
    TStringList* MngtGroups = nullptr;
    QStringList Products;
    QString LastCategory;
    // Total area, band and configuration factors, water rate and tank volume (both only grow), total
    // water, tanks, the area a tank covers and the job's sprayer type (-999 none known).
    double A = 0, B = 1, C = 1, W = 0, V = 0, T = 0, N = 0;
    QString AreaPerTank;
    int SprayerType = -999;

    // Bands and elements.
    TQRChildBand *ChildBand5 = nullptr, *TankVolumeBand = nullptr, *DatesBand = nullptr, *ProblemBand = nullptr, *AreasBand = nullptr,
                 *OperatorBand = nullptr, *MethodNotes = nullptr, *JobDetails = nullptr, *JobNotes = nullptr;
    TQRLabel *lblPlanNo = nullptr, *lblHerbicide = nullptr, *lblFungicide = nullptr, *lblInsecticide = nullptr, *lblOther = nullptr,
             *lblOtherTypes = nullptr, *lblMachines = nullptr, *lblGenerated = nullptr, *lblStartDate = nullptr, *lblTankVolume = nullptr,
             *lblGrowthStage = nullptr, *lblAreas = nullptr, *lblMethodNotes = nullptr, *lblJobNotes = nullptr;
    TQRMemo *MachinesMemo = nullptr, *TargetsMemo = nullptr, *AreasMemo = nullptr, *OperatorsMemo = nullptr, *MethodNotesMemo = nullptr,
            *NotesMemo = nullptr;
    // Column headings and cells, in column order.
    TQRLabel *hdBrand = nullptr, *hdCF = nullptr, *hdRate = nullptr, *hdRate100 = nullptr, *hdFullTank = nullptr, *hdPartTank = nullptr,
             *hdTotal = nullptr, *hdBatch = nullptr, *hdActual = nullptr, *hdREI = nullptr, *hdPHI = nullptr, *hdReg = nullptr;
    TQRLabel *lblCategory = nullptr, *cBrand = nullptr, *cCF = nullptr, *cRate = nullptr, *cRate100 = nullptr, *cFullTank = nullptr,
             *cPartTank = nullptr, *cTotal = nullptr, *cREI = nullptr, *cPHI = nullptr, *cReg = nullptr;
    // Footer.
    TQRLabel *lblWaterCaption = nullptr, *lblWaterPerArea = nullptr, *lblAdjusted = nullptr, *lblTotalWaterCaption = nullptr,
             *lblTotalWater = nullptr, *lblTanks = nullptr, *lblJobArea = nullptr, *lblGear = nullptr, *lblSpeed = nullptr,
             *lblSpeedUnit = nullptr, *lblRevs = nullptr, *lblPressure = nullptr, *lblPressureUnit = nullptr;
    // Planned conditions and the banding note.
    TQRLabel *lblBandCaption = nullptr, *lblConfigCaption = nullptr, *lblBandingNote = nullptr;
    QList<TQRLabel*> ConditionValues;

    // The quantities of one product row: rate R per area unit with concentration factor CF (at most 0
    // counts as 1), water rate W, tank volume V, tanks N, total area A, band B and configuration C.
    struct TQuantities {
        double Rate = 0, RatePer100 = 0, PerFullTank = 0, PerPartTank = 0, ForJob = 0;
    };
    static TQuantities ProductQuantities(double R, double CF, double W, double V, double N, double A, double B, double C);
    // The total water and the tanks: with a water rate (or a spot sprayer, which uses the planned total
    // water) T and N = T / V, and the area a full tank covers; all 0 otherwise.
    static void WaterAndTanks(bool HasWaterRate, int SprayerType, double TotalWater, double W, double V, double A, double B, double C,
                              const QString& AreaMask, double& T, double& N, QString& AreaPerTank);
    // A percentage column as a factor: above 0 its hundredth, else 1.
    static double PercentFactor(double Percent);

    // Report steps.
    void Prepare(int JobNo, bool PagePerArea, bool HideCropNames, bool ManagementGroups, int TemplateID);
    void CalcWaterAndTanks();
    void FillMachinesMemo();

private:
    bool FHortForm = false;
    struct TColumn {
        TQRLabel* Head;
        TQRLabel* Cell;
        double Left, Width;
    };
    QList<TColumn> FColumns;
    double FFooterHeight = 0;
    void BuildColumns();
    void ApplySprayerLayout();
    void QRBeforePrint();
    void TitleBeforePrint(TQRBand* band);
    void ProblemBandBeforePrint(TQRBand* band);
    void AreasBandBeforePrint(TQRBand* band);
    void OperatorBandBeforePrint(TQRBand* band);
    void PdkGroupBeforePrint();
    void DetailsBeforePrint(TQRBand* band, bool& printBand);
    void FooterBeforePrint();
    void ShowMachineNotes();
    TAreaInfo* FindPageArea();
};

// Previews the worksheet of the planned spray job (nothing for a job number below 1).
void ShowChemSprayWorkSheet(int JobNo, bool PagePerArea, bool HideCropNames, bool ManagementGroups, int TemplateID);
// The same for a worksheet form the function makes.
void PreviewChemSprayWorkSheet(const std::function<std::unique_ptr<TChemSprayWorkForm>()>& Create, int JobNo, bool PagePerArea,
                               bool HideCropNames, bool ManagementGroups, int TemplateID);
