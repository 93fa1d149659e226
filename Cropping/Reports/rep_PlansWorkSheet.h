#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TkxPanel;
class TkxQuery;

// "Report Options...": the printed papers of one planned job, chosen by what the job holds: the
// spraying worksheet for a job with chemicals, the planned event worksheet for fertiliser or sowing,
// else the Paddock Plans listing of the job's date. "&Generate Report" prints and leaves the dialog
// open; every option is kept for the user at once.
class Trep_PlansWorkSheetForm : public T_KeyDlgForm {
public:
    explicit Trep_PlansWorkSheetForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("Trep_PlansWorkSheetForm"); }

    TCheckBox* cbxPagePerArea = nullptr;
    TCheckBox* cbxHideCropNames = nullptr;
    TCheckBox* cbxManagementGroups = nullptr;
    TkxPanel* pnlTemplates = nullptr;
    TCheckBox* cbxUseTemplateNotes = nullptr;
    TLabel* lblTemplates = nullptr;
    TComboBox* cbTemplates1 = nullptr;
    TButton* btDoIt = nullptr;
    TkxQuery* qryTemplates = nullptr;

    int JobNo = 0;
    TDateTime JobDate = 0;
    int TemplateID = -999;
    bool HasChemicals = false;

    // Reads the user's options and the templates for the job.
    void Prepare(int JobNo, TDateTime JobDate);

    void cbxPagePerAreaClick();
    void cbxHideCropNamesClick();
    void cbxManagementGroupsClick();
    void cbxUseTemplateNotesClick();
    void cbTemplates1Change();
    void btDoItClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButtons();
};

// The report options of the planned job (nothing for a job number below 1).
void ShowPlansWorkSheetOptions(int JobNo, TDateTime JobDate);
// The number of the job's records in the table.
int JobRecordCount(const QString& Table, int JobNo);
