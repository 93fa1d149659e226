#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Object.h"

#include <QString>

// A project gathers work done for one purpose so that its costs can be reported together. In the
// server editions it also has a short code, a period and, for capital expenditure, one business unit.
// Setters refuse an invalid value with EValidationError and keep the old one.
class TProject : public TObject {
public:
    // An empty, current project starting today, not yet saved (ID -1).
    TProject();
    // A project of the values, each through its setter.
    TProject(int projectID, const QString& name, const QString& code, bool isCapex, bool isCurrent, TDateTime theDate,
             TDateTime startDate, TDateTime endDate, const QString& notes, const QString& linkedDocuments, int businessUnit);

    int ClientID() const { return 0; }
    int ProjectID() const { return FProjectID; }
    void SetProjectID(int id) { FProjectID = id; }
    const QString& ProjectName() const { return FProjectName; }
    void SetProjectName(const QString& name);
    const QString& Code() const { return FCode; }
    void SetCode(const QString& code);
    bool IsCapex() const { return FIsCapex; }
    void SetIsCapex(bool capex) { FIsCapex = capex; }
    bool IsCurrent() const { return FIsCurrent; }
    void SetIsCurrent(bool current) { FIsCurrent = current; }
    TDateTime TheDate() const { return FTheDate; }
    void SetTheDate(TDateTime date) { FTheDate = date; }
    TDateTime StartDate() const { return FStartDate; }
    void SetStartDate(TDateTime date);
    // 0 for none.
    TDateTime EndDate() const { return FEndDate; }
    void SetEndDate(TDateTime date);
    const QString& Notes() const { return FNotes; }
    void SetNotes(const QString& notes) { FNotes = notes; }
    const QString& LinkedDocuments() const { return FLinkedDocuments; }
    void SetLinkedDocuments(const QString& documents) { FLinkedDocuments = documents; }
    // The business unit (its ClientBudget ID) of a capital project; 0 for others.
    int BusinessUnit() const { return FIsCapex ? FBusinessUnit : 0; }
    void SetBusinessUnit(int id) { FBusinessUnit = id; }

    // Whether another project of the same code is active on this project's start date.
    bool CodeInUse() const;
    // Saves a new project (taking the next record ID when it has none) or the changes of a saved one.
    // ERecordExists for a code in use or a name another project has; EValidationError for a capital
    // project without a business unit.
    void Insert();
    void Update();

private:
    void CheckBeforeSave();
    int FProjectID = -1;
    QString FProjectName;
    QString FCode;
    bool FIsCapex = false;
    bool FIsCurrent = true;
    TDateTime FTheDate = 0;
    TDateTime FStartDate = 0;
    TDateTime FEndDate = 0;
    QString FNotes;
    QString FLinkedDocuments;
    int FBusinessUnit = 0;
};

// The SQL of projects; holds no state.
class TProjectDA {
public:
    static bool NameExists(const TProject& project);
    static bool CodeInUse(const QString& code, int clientID, int projectID, TDateTime startDate);
    static void Insert(TProject& project);
    static void Update(TProject& project);
};

// The business unit (its ClientBudget ID) a capital project is recorded under; 0 for none.
int ProjectBusinessUnit(int projectID);
// The name of a business unit; blank for one that is not listed.
QString BusinessUnitName(int businessUnit);
