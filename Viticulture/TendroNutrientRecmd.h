#pragma once

// The petiole nutrient advice of a leaf test: the petiole result of one nutrient is classed against
// the bands of the reference table, and the class, the grower's answers and the planting's attributes
// choose the advice codes whose paragraphs are shown and printed.

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <memory>

class TButton;
class TCheckBox;
class TComboBox;
class TDataSource;
class TDBCheckBox;
class TDBEdit;
class TGroupBox;
class TkxPanel;
class TkxQuery;
class TMemo;
class TPageControl;
class TRadioButton;
class TTabSheet;

// The petiole nutrients by their numbers in the advice scheme.
constexpr int PetioleChloride = 194;
constexpr int PetioleCopper = 195;
constexpr int PetioleIron = 197;
constexpr int PetioleMagnesium = 198;
constexpr int PetioleManganese = 199;
constexpr int PetioleNitrogen = 202;
constexpr int PetiolePhosphorus = 203;
constexpr int PetiolePotassium = 205;
constexpr int PetioleBoron = 192;
constexpr int PetioleZinc = 210;

// The grower's answers for one leaf test, and the classes of the levels entered.
struct TPetioleAnswers {
    bool PhosphorusSymptoms = false;
    bool PhosphorusHistoryOK = false;
    bool PhosphorusTestsOK = false;
    bool BoronSoilTreat = false;
    bool BoronSymptoms = false;
    bool MagnesiumSymptoms = false;
    bool ManganeseSprayed = false;
    bool ManganeseSymptoms = false;
    bool ZincSprayed = false;
    bool IronSymptoms = false;
    bool CopperSprayed = false;
    bool PotassiumEarlySymptoms = false;
    bool PotassiumVeraisonSymptoms = false;
    bool ChlorideSymptoms = false;
    QString SoilPH;         // the soil pH class: "Acid", "Neutral", "Alkaline", or empty when unknown
    QString ExtractablePot; // the extractable potassium class: "Low" or "High"
    QString NitrogenLevel;  // the nitrogen applied: "Low", "Medium" or "High"
    QString Vigour;         // the vigour wanted: "More", "Less" or "Same"
    QString State;          // the state chosen ("WA", ...)
};

// What the advice reads of the planting.
struct TPlantingAttributes {
    QString RootStock;
    QString CropName;
    bool WaterLogging = false;
};

// The advice codes of a nutrient for its petiole class, the answers and the planting: each once,
// sorted as texts without regard to case ("11" < "110" < "12"). A nutrient or class without rules
// gives none.
QStringList PetioleAdviceCodes(int nutrientID, const QString& outcome, const TPetioleAnswers& answers, const TPlantingAttributes& planting);
// The codes in the order their paragraphs are shown: as texts, without regard to case.
void SortAdviceCodes(QStringList& codes);
// Adds the code unless the list holds it.
void AddAdviceCode(QStringList& codes, const QString& code);
// The band set of the planting's variety for nitrogen and phosphorus: "PinotNoir", "RedGlobe" or
// "Ramsey" when its crop, variety, clone and rootstock (without blanks, any case) name one, in that
// order; else "Normal".
QString GetVarietyGroup(const QString& cropName, const QString& variety, const QString& clone, const QString& rootStock);
// The lowest and highest bound of a band set over all its range types; 0 and 0 without bands.
void GetOutcomeRange(const QString& bandSet, double& lowest, double& highest);
// The class of a value: the band of the nutrient (or of the band set named, with nutrient 0) and range
// type holding it, the narrowest upper bound first; empty when none does.
QString LookUpOutcome(int nutrientID, const QString& bandSet, const QString& rangeType, double value);
// The text word-wrapped at the width, each paragraph's lines in turn, its empty lines kept.
QStringList WrapAdviceText(const QString& text, int width);

class TTendroNutrientRecmd : public T_KeyForm {
public:
    explicit TTendroNutrientRecmd(TComponent* owner = nullptr);
    ~TTendroNutrientRecmd() override;
    QString ClassName() const override { return QStringLiteral("TTendroNutrientRecmd"); }

    // Opens the leaf test record and gives it the opening defaults; false when there is no record.
    bool OpenRecord(int jobNo);
    // The advice of the nutrient of the button's tag.
    void DoAdviceClick(TObject* sender);
    void btnPrintClick();
    // A column of the leaf record's planting; Null (or an empty text when asked) when there is none.
    Variant GetCropInfo(const QString& column, bool emptyAsText);
    // Whether the number in the edit lies in the range; otherwise says so and puts the focus there.
    bool CheckLevelInRange(TDBEdit* edit, const QString& itemName, double highest, double lowest);

    TkxPanel* paTitle = nullptr;
    TPageControl* pcNutrients = nullptr;
    TButton* btnPhosRex = nullptr;
    TButton* btnBoronRex = nullptr;
    TButton* btnMagRex = nullptr;
    TButton* btnMangRex = nullptr;
    TButton* btnZincRex = nullptr;
    TButton* btnIronRex = nullptr;
    TButton* btnCopperRex = nullptr;
    TButton* btnPotRex = nullptr;
    TButton* btnChlorideRex = nullptr;
    TButton* btnNitrRex = nullptr;
    TDBEdit* edPhosPHLevel = nullptr;
    TDBEdit* edMagPHLevel = nullptr;
    TDBEdit* edMangPHLevel = nullptr;
    TDBEdit* edPotExPot = nullptr;
    TDBEdit* edNitrAcNitrogen = nullptr;
    TComboBox* cbNitrClimate = nullptr;
    TComboBox* cbNitrState = nullptr;
    TRadioButton* rbNitrMore = nullptr;
    TRadioButton* rbNitrLess = nullptr;
    TRadioButton* rbNitrSame = nullptr;
    TMemo* memRex = nullptr;
    TButton* btnPrint = nullptr;
    TButton* btnOk = nullptr;
    std::unique_ptr<TkxQuery> qry;

private:
    void qryBeforePost();
    void SetOpeningDefaults();
    void ShowAdvice(int nutrientID);
    TPetioleAnswers Answers() const;
    TDBCheckBox* Check(const char* field) const;
    QString AreaText();
    TDataSource* FSource = nullptr;
    bool FCropInfoFailed = false;
};

// Opens the petiole advice of the leaf test of the job number; the record is saved on closing.
void ShowPetioleNutrientRecommendations(int jobNo);
