#pragma once

#include "Setup/Project.h"
#include "Shared/Shell/BaseForms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TPanel;

// Adds or edits a project: its name, and in the server editions its code, period, capital flag and
// business unit, otherwise whether it is offered in the pick lists. OK is offered only while the
// entries make a valid project whose code no other active project holds.
class TfrmProjects : public T_KeyDlgForm {
public:
    TfrmProjects(TComponent* owner, const TProject& project);
    QString ClassName() const override { return QStringLiteral("TfrmProjects"); }

    TkxPanel* paTitle = nullptr;
    TPanel* paData = nullptr;
    TPanel* paName = nullptr;
    TEdit* edProjectName = nullptr;
    TPanel* paCapital = nullptr;
    TCheckBox* cbIsCapex = nullptr;
    TEdit* edCode = nullptr;
    TEdit* edStartDate = nullptr;
    TButton* btClearStart = nullptr;
    TEdit* edEndDate = nullptr;
    TButton* btClearEnd = nullptr;
    TComboBox* cbBusinessUnit = nullptr;
    TPanel* paCurrent = nullptr;
    TCheckBox* cbIsCurrent = nullptr;

    // The dates the edits show (0 for "None" or no date).
    TDateTime StartDate() const;
    TDateTime EndDate() const;
    void SetStartDate(TDateTime date);
    void SetEndDate(TDateTime date);
    // Enables OK while the entries would make a valid project.
    void CheckEntries();
    void StartDateExit();
    void EndDateExit();
    // Copies the entries into the project; a value it refuses stops the copying.
    void CopyTo(TProject& project) const;

private:
    int FProjectID;
    int SelectedBusinessUnit() const;
};

// The dialogs of the projects page: true when the project was saved (errors are shown, "Saving
// Project" or "Modify Project", and give false).
bool AddProject(TProject& project);
bool EditProject(TProject& project);
