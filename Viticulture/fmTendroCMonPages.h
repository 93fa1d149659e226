#pragma once

// The observation pages of the pests and diseases wizard, one per target: each edits its work table's
// template row (JobNo -999, starting from the last job's answers) and, for four of them, the block's
// planting; on Finish each writes the crop-monitoring record of its job, block and problem and gives
// its work row the job's number, inside the job's one transaction.

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TDataSet;
class TDataSource;
class TDBCheckBox;
class TDBEdit;
class TkxQuery;
class TkxWizardPanel;
class TLabel;
class TPanel;
class TwwDBComboBox;

// The item of TargetsList that carries the target's model number (the largest), -1 when none.
int GetTargetItemID(int targetID);
// Prepares the target's template row from the newest row of its work table (or the defaults), and
// deletes every other row; a failure is shown ("CopyLastModelSettings()").
void CopyLastModelSettings(int targetID, TkxQuery* workQuery);
// "dddd, d mmmm yyyy h:nn am/pm" of the model's last run for the block, or
// "** Unavailable for this Paddock/Season **"; the note shows while the run is older than the station's
// converted weather.
void ShowLastModelUpdate(int targetID, TLabel* dateLabel, TLabel* noteLabel);
// The work table of a target.
QString TendroWorkTable(int targetID);

class TTendroCMonPage : public TForm {
public:
    TTendroCMonPage(TComponent* owner, const QString& name, int targetID, bool withPlanting);
    QString ClassName() const override { return QStringLiteral("TTendroCMonPage"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* DialogTitle = nullptr;
    TPanel* DialogBody = nullptr;
    TkxQuery* qryWork = nullptr;
    TkxQuery* qryPerennials = nullptr;
    TDataSource* dsWork = nullptr;
    TDataSource* dsPerennials = nullptr;
    // The black spot and downy mildew pages: the model's last run and its update.
    TLabel* lblLastUpdated = nullptr;
    TLabel* lblUpdate = nullptr;
    TButton* btnRunModel = nullptr;
    int TargetID() const { return FTargetID; }

    void kxWizardPanel1New();
    void kxWizardPanel1Entry();
    void kxWizardPanel1Exit();
    void kxWizardPanel1Post();
    void kxWizardPanel1CanFinish(bool& canFinish);
    void qryWorkNewRecord(TDataSet* dataSet);
    void RefreshLastUpdate();

protected:
    // The reading and the comment the crop-monitoring record takes.
    virtual double Reading() const = 0;
    virtual QString Comment() const = 0;
    // The controls of the block's planting, disabled when the block has none.
    virtual QList<QWidget*> PlantingControls() const { return {}; }
    // The defaults of a new template row besides its job number.
    virtual void WorkDefaults(TDataSet* dataSet) = 0;
    // A label, and a coded choice (display and value pairs), an edit or a check box bound to a field of
    // the work row (W) or the planting (P), placed from the top of the page's body.
    TLabel* AddLabel(const char* name, const QString& caption, int left, int top, int width);
    TwwDBComboBox* AddChoice(const char* name, TDataSource* source, const char* field, const QStringList& items, int left, int top, int width);
    TDBEdit* AddEdit(const char* name, TDataSource* source, const char* field, int left, int top, int width);
    TDBCheckBox* AddCheck(const char* name, TDataSource* source, const char* field, const QString& caption, int left, int top, int width);
    void AddModelUpdate(int top);
    // The display text of a coded choice, the chosen one.
    static QString ChoiceText(const TwwDBComboBox* box);
    // The coded value of the work row's field, 0 when empty.
    int WorkCode(const char* field) const;
    double WorkNumber(const char* field) const;

private:
    int FTargetID;
};

class TfmTendroCMonBS : public TTendroCMonPage {
public:
    explicit TfmTendroCMonBS(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmTendroCMonBS"); }
    TwwDBComboBox *cbBlackSpot = nullptr, *cbGRAfterFlowering = nullptr, *cbPdkStatsMaxLevel = nullptr;
    TDBEdit* seBlackSpotCount = nullptr;
    void btnRunModelClick();

protected:
    double Reading() const override;
    QString Comment() const override;
    QList<QWidget*> PlantingControls() const override;
    void WorkDefaults(TDataSet* dataSet) override;
};

class TfmTendroCMonBot : public TTendroCMonPage {
public:
    explicit TfmTendroCMonBot(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmTendroCMonBot"); }
    TDBEdit *edBotIncidence = nullptr, *edBotBenzRes = nullptr, *edBotDicarb = nullptr;
    TwwDBComboBox* cbPdkStatsMaxLevel = nullptr;
    TDBCheckBox *cbxBotrytis = nullptr, *cbBotBerryDamage = nullptr;

protected:
    double Reading() const override;
    QString Comment() const override;
    QList<QWidget*> PlantingControls() const override;
    void WorkDefaults(TDataSet* dataSet) override;
};

class TfmTendroCMonDMildew : public TTendroCMonPage {
public:
    explicit TfmTendroCMonDMildew(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmTendroCMonDMildew"); }
    TDBEdit* edDownyOilSpots = nullptr;
    TDBCheckBox *LongRainPredChk = nullptr, *WarmWetNightPredChk = nullptr;
    TwwDBComboBox* cbGRAfterFlowering = nullptr;
    void btnRunModelClick();

protected:
    double Reading() const override;
    QString Comment() const override;
    QList<QWidget*> PlantingControls() const override;
    void WorkDefaults(TDataSet* dataSet) override;
};

class TfmTendroCMonPMildew : public TTendroCMonPage {
public:
    explicit TfmTendroCMonPMildew(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmTendroCMonPMildew"); }
    TwwDBComboBox *cbPowderyIncidence = nullptr, *cbGRAfterFlowering = nullptr, *cbPowderySrcDistance = nullptr, *cbPowderyMildew = nullptr;

protected:
    double Reading() const override;
    QString Comment() const override;
    QList<QWidget*> PlantingControls() const override;
    void WorkDefaults(TDataSet* dataSet) override;
};

class TfmTendroCMonLBAM : public TTendroCMonPage {
public:
    explicit TfmTendroCMonLBAM(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmTendroCMonLBAM"); }
    TDBEdit *edLBAM1 = nullptr, *edLBAM2 = nullptr, *edLBAM3 = nullptr, *edLBAM4 = nullptr, *edLBAM5 = nullptr, *edLBAM6 = nullptr, *edLBAM7 = nullptr;
    TDBEdit* edAvgMoths = nullptr;

protected:
    double Reading() const override;
    QString Comment() const override;
    void WorkDefaults(TDataSet* dataSet) override;
};

class TfmTendroCMonMBugs : public TTendroCMonPage {
public:
    explicit TfmTendroCMonMBugs(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmTendroCMonMBugs"); }
    TDBEdit *edMB1 = nullptr, *edMB2 = nullptr;

protected:
    double Reading() const override;
    QString Comment() const override;
    void WorkDefaults(TDataSet* dataSet) override;
};

// The page of an activity of the wizard (21 to 26); nullptr for any other.
TForm* CreateTendroCMonPage(int activityID);
