/*
 * Checks projects and writes them to the Projects table, with the business unit of a capital
 * project held in ClientProjects. The setters of TProject check single values; Insert and Update
 * then check what depends on the database or on several fields and hand the object to TProjectDA,
 * which checks the name and runs the SQL. The ID has to be settled before the data layer is
 * reached, because it goes into both tables. TProjectDA throws ERecordExists without naming the
 * object, so TProject adds itself to the exception on the way out.
 */
#include "Setup/Project.h"

#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/Variant.h"

#include <cmath>

namespace {

// With allowNull, a date of 0 or less is sent as a null typed as a date. Otherwise the time of day
// is cut off, so 45000.75 becomes 45000 and compares cleanly with stored whole days.
TSQLParam DateParam(const char* name, TDateTime date, bool allowNull)
{
    if (allowNull && date <= 0)
        return TSQLParam(name, Null(), ftDate);
    return TSQLParam(name, std::floor(date), ftDate);
}

// Insert and Update share this list, so its names must match the placeholders of both statements.
TSQLParams ProjectParams(const TProject& p)
{
    return {{"ClientID", p.ClientID()},
            {"ProjectID", p.ProjectID()},
            {"ProjectName", TextOrNull(p.ProjectName())},
            {"Code", TextOrNull(p.Code())},
            {"IsCapex", p.IsCapex(), ftBoolean},
            {"IsCurrent", p.IsCurrent(), ftBoolean},
            DateParam("TheDate", p.TheDate(), true),
            {"Notes", TextOrNull(p.Notes())},
            {"LinkedDocuments", TextOrNull(p.LinkedDocuments())},
            DateParam("StartDate", p.StartDate(), true),
            DateParam("EndDate", p.EndDate(), true)};
}

// The business unit of a capital project; a failure here never fails the save.
void SaveBusinessUnit(const TProject& p, bool existing)
{
    if (!p.IsCapex())
        return;
    // In ClientProjects the ClientID column holds the business unit, unlike ClientID in Projects,
    // which comes from p.ClientID().
    const TSQLParams params{{"ClientID", p.BusinessUnit()}, {"ProjectID", p.ProjectID()}};
    try {
        // An update may concern a project that has only now become capital and has no row yet, so
        // the row is counted first and inserted when there is none. A new project skips the count.
        if (existing && GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ClientProjects WHERE ProjectID = :ProjectID "),
                                          TSQLParams{{"ProjectID", p.ProjectID()}})
                            > 0)
            ExecuteSQL(QStringLiteral("UPDATE ClientProjects SET ClientID = :ClientID WHERE ProjectID = :ProjectID"), params);
        else
            ExecuteSQL(QStringLiteral("INSERT INTO ClientProjects (ClientID, ProjectID) VALUES (:ClientID, :ProjectID) "), params);
    } catch (const std::exception&) {
    }
}

} // namespace

TProject::TProject() : FTheDate(Date()), FStartDate(Date()) {}

TProject::TProject(int projectID, const QString& name, const QString& code, bool isCapex, bool isCurrent, TDateTime theDate,
                   TDateTime startDate, TDateTime endDate, const QString& notes, const QString& linkedDocuments, int businessUnit)
    : TProject()
{
    SetProjectID(projectID);
    SetProjectName(name);
    SetCode(code);
    SetIsCapex(isCapex);
    SetIsCurrent(isCurrent);
    SetTheDate(theDate);
    FEndDate = 0;
    // The start goes in before the end. The default start is today, so setting the end first would
    // refuse a project that finished last year.
    SetStartDate(startDate);
    SetEndDate(endDate);
    SetNotes(notes);
    SetLinkedDocuments(linkedDocuments);
    SetBusinessUnit(businessUnit);
}

void TProject::SetProjectName(const QString& name)
{
    // Length is measured on the name as typed, spaces included: 50 characters pass, 51 do not. A
    // name of spaces alone is refused, but outer spaces of a valid name are kept.
    if (name.size() > 50)
        throw EValidationError(QStringLiteral("A Project Name cannot contain more than 50 characters"), this);
    if (name.trimmed().isEmpty())
        throw EValidationError(QStringLiteral("A Project Name must be specified"), this);
    FProjectName = name;
}

void TProject::SetCode(const QString& code)
{
    if (code.size() > 7)
        throw EValidationError(QStringLiteral("A Project Code cannot contain more than 7 characters"), this);
    FCode = code;
}

void TProject::SetStartDate(TDateTime date)
{
    // An end date of 0 means open-ended and skips the check. Start and end on the same day are
    // allowed.
    if (FEndDate > 0 && date > FEndDate)
        throw EValidationError(QStringLiteral("A Project Start Date cannot be after the Projects End Date"), this);
    FStartDate = date;
}

void TProject::SetEndDate(TDateTime date)
{
    // A date of 0 clears the end without a check. To move a whole period later, set the end first;
    // to move it earlier, set the start first.
    if (date > 0 && date < FStartDate)
        throw EValidationError(QStringLiteral("A Project End Date cannot be less than the Projects Start Date"), this);
    FEndDate = date;
}

bool TProject::CodeInUse() const { return TProjectDA::CodeInUse(FCode, ClientID(), FProjectID, FStartDate); }

void TProject::CheckBeforeSave()
{
    if (CodeInUse())
        throw ERecordExists(QStringLiteral("The Project Code %1 is already being used by another active project").arg(FCode), this);
    if (FIsCapex && BusinessUnit() == 0)
        throw EValidationError(QStringLiteral("This Project is a CAPEX project and must be associated with a Business Unit"), this);
}

void TProject::Insert()
{
    // The checks come before an ID is taken, so a refused project uses none up. If the SQL fails
    // later, the object keeps its ID and a second try reuses it.
    CheckBeforeSave();
    if (FProjectID <= 0)
        FProjectID = GetNextPrimaryID();
    try {
        TProjectDA::Insert(*this);
    } catch (ERecordExists& e) {
        e.Item = this;
        throw;
    }
}

void TProject::Update()
{
    CheckBeforeSave();
    try {
        TProjectDA::Update(*this);
    } catch (ERecordExists& e) {
        e.Item = this;
        throw;
    }
}

// The project's own ID is left out, so saving it under an unchanged name is no clash.
bool TProjectDA::NameExists(const TProject& p)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Projects WHERE ClientID = :ClientID AND ProjectName = :ProjectName AND "
                                            "ProjectID <> :ProjectID "),
                             TSQLParams{{"ClientID", p.ClientID()}, {"ProjectName", p.ProjectName()}, {"ProjectID", p.ProjectID()}})
           > 0;
}

// Another project with the code clashes when it covers the start date, both ends included: one
// running from day 100 to day 200 clashes with a start on 200 but not on 201. One without an end
// clashes from its start onwards. If the code goes in as null, the equality matches no row.
bool TProjectDA::CodeInUse(const QString& code, int clientID, int projectID, TDateTime startDate)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Projects WHERE Code = :Code AND ((:Start1 BETWEEN StartDate AND EndDate) OR "
                                            "(:Start2 >= StartDate AND EndDate IS NULL)) AND (ClientID = :ClientID AND ProjectID <> :ProjectID) "),
                             TSQLParams{{"Code", TextOrNull(code)},
                                        DateParam("Start1", startDate, false),
                                        DateParam("Start2", startDate, false),
                                        {"ClientID", clientID},
                                        {"ProjectID", projectID}})
           > 0;
}

void TProjectDA::Insert(TProject& p)
{
    if (NameExists(p))
        throw ERecordExists(QStringLiteral("Project \"%1\" already exists").arg(p.ProjectName()));
    ExecuteSQL(QStringLiteral("INSERT INTO Projects (ClientID, ProjectID, ProjectName, Code, IsCapex, IsCurrent, TheDate, Notes, LinkedDocuments, "
                              "StartDate, EndDate) VALUES (:ClientID, :ProjectID, :ProjectName, :Code, :IsCapex, :IsCurrent, :TheDate, :Notes, "
                              ":LinkedDocuments, :StartDate, :EndDate) "),
               ProjectParams(p));
    // Runs after the Projects row is written, so a failed insert leaves ClientProjects untouched.
    SaveBusinessUnit(p, false);
}

void TProjectDA::Update(TProject& p)
{
    if (NameExists(p))
        throw ERecordExists(QStringLiteral("Project \"%1\" already exists").arg(p.ProjectName()));
    ExecuteSQL(QStringLiteral("UPDATE Projects SET   ProjectName = :ProjectName,   Code = :Code,   IsCapex = :IsCapex,   IsCurrent = :IsCurrent,   "
                              "TheDate = :TheDate,   Notes = :Notes,   LinkedDocuments = :LinkedDocuments,   StartDate = :StartDate,   "
                              "EndDate = :EndDate WHERE   ClientID = :ClientID AND   ProjectID = :ProjectID"),
               ProjectParams(p));
    SaveBusinessUnit(p, true);
}

int ProjectBusinessUnit(int projectID)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT ClientID FROM ClientProjects WHERE ProjectID = :ProjectID"), {{"ProjectID", projectID}}, 0);
}

QString BusinessUnitName(int businessUnit)
{
    // IDs of 0 or less mean no unit and are answered without a query. The names are read from the
    // TavCBDBName database.
    if (businessUnit <= 0)
        return QString();
    return VarToStr(GetValueFromSQL(QStringLiteral("SELECT ChildName FROM ClientBudget WHERE [ID] = :ID"), {{"ID", businessUnit}}, Variant(), TavCBDBName));
}
