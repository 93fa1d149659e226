#pragma once

#include "Shared/Shell/BaseForms.h"

class TButton;
class TkxPanel;
class TListBox;

// Assign Project for Job: links one diary job to a project, or removes its link.
class TfmAssignProject : public T_KeyForm {
public:
    explicit TfmAssignProject(int JobNo, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmAssignProject"); }

    TkxPanel* pnlTitle = nullptr;
    TListBox* lb = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnNone = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnProjects = nullptr;

    void lbClick();
    void btnOkClick();
    void btnNoneClick();
    void btnProjectsClick();

private:
    // Selects the project in the list when it is there (and shows its name).
    void SelectProject(int ProjectID);
    int SelectedProject() const;
    int FJobNo;
};

// Shows Assign Project for Job for a job above 0; does nothing otherwise.
void ShowAssignProject(int JobNo);
// Writes the job's project link: its ProjectJobs row is changed, or one is added.
void SaveProjectJob(int ProjectID, int JobNo);
// Removes the job's project link (logged as deleted).
void ClearProjectJob(int JobNo);
