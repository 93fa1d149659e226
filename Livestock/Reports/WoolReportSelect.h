#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QStringList>
#include <vector>

class TButton;
class TCheckBox;
class TLabel;
class TListBox;

// "Wool Reports...": the report, the shearings (or super summaries) to include and the options;
// Generate runs the report on the chosen entries, or on every entry when none is chosen.
class Trep_SelectShearing : public TForm {
public:
    explicit Trep_SelectShearing(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("Trep_SelectShearing"); }

    TListBox* lbReports = nullptr;
    TLabel* lbStep2 = nullptr;
    TListBox* lbShearings = nullptr;
    TButton* btnAll = nullptr;
    TButton* btnNone = nullptr;
    TCheckBox* cbSummaryOnly = nullptr;
    TCheckBox* cbExcludeCrutching = nullptr;
    TCheckBox* cbGroupShearings = nullptr;
    TButton* btnGenerate = nullptr;
    TButton* btnClose = nullptr;

    // The report picked: its list refilled and its options shown.
    void ReportClick();
    // The IDs of the entries chosen (all when none is), without the 0 keys.
    QStringList ChosenIDs() const;
    void Generate();

private:
    std::vector<int> FIDs;
};
void ShowWoolReports();
