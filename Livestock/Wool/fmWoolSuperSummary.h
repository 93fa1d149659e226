#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QMap>
#include <vector>

class TButton;
class TLabel;
class TListBox;
class TPageControl;
class TTabSheet;

// The wool super summaries: named totals across the summaries of chosen shearings (LS_WoolSummaries
// rows with IsSuperSummary, their members linked by LS_WoolSummariesToSuperSummaries). The form lists
// them, shows the chosen one's income and expenses read-only, adds one under a name no summary has
// (without regard to case), deletes one with its links, and lets the user choose the shearings a super
// summary takes in; the links and the figures are then written in one transaction.
class TfmWoolSuperSummary : public T_KeyForm {
public:
    explicit TfmWoolSuperSummary(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmWoolSuperSummary"); }

    TLabel* stViewOnly = nullptr;
    TLabel* lbSummaries = nullptr;
    TListBox* lbxSummaries = nullptr;
    TButton* btAdd = nullptr;
    TButton* btDelete = nullptr;
    TButton* btSelect = nullptr;
    TButton* btReports = nullptr;
    TButton* btOK = nullptr;
    TPageControl* pcPages = nullptr;
    TTabSheet* tsIncome = nullptr;
    TTabSheet* tsExpenses = nullptr;
    // The shown figures by field (and calculated name), as the labels show them.
    QMap<QString, TLabel*> Values;

    // The list of super summaries filled again, the named one chosen (none: the first).
    void FillList(const QString& choose = QString());
    // The chosen super summary's ID (0 none).
    int SummaryID() const { return FSummaryID; }
    void AddClick();
    void DeleteClick();
    void SelectClick();
    // The shown figures of the chosen super summary.
    void ShowFigures();

private:
    void ListClick();
    void EnableControls();
    TLabel* AddValue(TTabSheet* page, const char* field, const char* caption, int column, int row);
    int FSummaryID = 0;
    bool FViewOnly = false;
};

void ShowWoolSuperSummaries();

// The shearings' summaries the super summary takes in, chosen in the pick form ("Select Wool
// Shearings"): every shearing's summary listed by start date, the super summary's members selected.
// True with the chosen summaries on OK (at once, with the members, when not shown). A shearing whose
// summary row has no ID is given one.
bool PickShearingSummaries(bool show, int superSummaryID, std::vector<int>& chosen);

// The super summary's members made the summaries given, and its figures computed from them, in one
// transaction; an error reaches the caller.
void SetSuperSummaryMembers(int superSummaryID, const std::vector<int>& summaryIDs);
