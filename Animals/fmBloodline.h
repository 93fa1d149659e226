#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QString>
#include <memory>

class QGraphicsScene;
class QGraphicsView;
class TButton;
class TCheckListBox;
class TLabel;
class TPanel;

// An animal's pedigree: the animal, its parents, grandparents and great-grandparents, fifteen boxes.

// The thirteen items a box or the report can show, in their fixed order (0-based).
constexpr int BloodlineItemCount = 13;
QString BloodlineItemCaption(int item);
// Whether the report (report) or the tree shows the item: the user's setting, else the system-wide one.
bool IsBloodlineItemShown(int item, bool report);
void SetBloodlineItemShown(int item, bool report, bool shown);

// One animal of a pedigree, owning its parents' nodes.
class TBloodlineNode {
public:
    // Reads the animal and, up to the given number of generations above it, its known ancestors. The
    // bound keeps a stored loop of parents from making the load endless; the chart shows three.
    void LoadPedigree(int animalID, int generations = 3);
    // The first node of that animal among the node and its ancestors, sire side first.
    TBloodlineNode* FindAnimal(int animalID);

    int AnimalID = 0;
    bool Found = false;     // the animal has a row
    QString VisualID, ElectronicID, OtherID, NLISID, Nickname, Tattoo;
    TDateTime BirthDate = 0;
    int Status = 0;
    QString StatusText;
    TDateTime StatusDate = 0;
    QString MobCode, Pdk, Comments;
    double Age = 0;
    int AgeDays = 0;
    QString Sex;
    int SireAID = 0, DamAID = 0;
    std::unique_ptr<TBloodlineNode> Sire, Dam;
};

// The text of a box: one line per item the tree shows, each ended by a line break; the birth date and
// ages give an empty line for an animal without a birth date.
QString BloodlineNodeText(const TBloodlineNode& node);

// "Bloodline": the pedigree drawn from left to right, fifteen fixed boxes (the animal, then under each
// box of the first two generations its sire's box and its dam's box), with stepping to an ancestor's
// own pedigree and back.
class TfmBloodline : public T_KeyForm {
public:
    explicit TfmBloodline(TComponent* owner);
    ~TfmBloodline() override;
    QString ClassName() const override { return QStringLiteral("TfmBloodline"); }

    static constexpr int BoxCount = 15;
    // Loads and shows the animal's pedigree.
    void ShowAnimal(int animalID);
    // What a box shows: its text, the animal it carries (0 none) and its icon (0 sire, 1 dam, 2 to 5 the
    // animal's sex Male, Female, Neuter, Unknown; -1 none).
    QString BoxText(int box) const;
    int BoxAnimal(int box) const;
    int BoxIcon(int box) const;
    // The box's centre in the chart's viewport, where a person clicks it.
    QPoint BoxPoint(int box) const;
    int SelectedBox() const { return Remembered; }
    const TBloodlineNode* Pedigree() const { return Root.get(); }

    TPanel* pnlButtons = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnHelp = nullptr;
    TButton* btnPrint = nullptr;
    TButton* btnBloodline = nullptr;
    TButton* btnSettings = nullptr;
    TButton* btnBack = nullptr;
    QGraphicsView* Chart = nullptr;

private:
    struct TBox;
    void ShowPedigree();
    void ResetPedigreeChart();
    void FillPedigreeChart(const TBloodlineNode* node, int box);
    void ChartMouseUp(const QPoint& at);
    void BloodlineClick();
    void BackClick();
    void SettingsClick();

    QGraphicsScene* Scene = nullptr;
    QList<TBox*> Boxes;
    std::unique_ptr<TBloodlineNode> Root;
    QList<int> BackList;
    int Remembered = -1;
    friend class TBloodlineChartView;
};

// "Boodline" settings: the items of the report and of the tree (three at most on the tree); true on OK.
class TfmBloodlineSettings : public TForm {
public:
    explicit TfmBloodlineSettings(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmBloodlineSettings"); }

    TCheckListBox* clbReport = nullptr;
    TCheckListBox* clbTree = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

private:
    void OKClick();
};

bool ShowBloodlineSettings();
// The animal's bloodline, modally.
void ShowBloodline(int animalID);
