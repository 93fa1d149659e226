/*
 * Loads, edits, checks and saves machinery types. TMachineryType holds the values and runs the
 * dialog, while TMachineryTypeDA holds the SQL and the checks that need the database. ShowAdd and
 * ShowEdit pass through ShowDialog, then Insert or Update, then the matching DA method, which
 * looks for a duplicate name before writing. Errors travel back up as exceptions that carry the
 * type concerned. The object's own saves and deletes use ClientID 0.
 */
#include "Setup/MachineryType.h"

#include "Setup/frmMachTypesMaint.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"

namespace {

// SetName's limit; its message states the number 50 separately, so change both together.
constexpr int MachTypeNameLength = 50;

// An empty name is stored as NULL.
Variant MachTypeNameValue(const QString& name)
{
    return name.isEmpty() ? Variant() : Variant(name);
}

} // namespace

QStringList ServiceIntervalBasisNames()
{
    // The position in this list is the stored ServiceIntervalType (0 is hours, 2 is days), so
    // reordering would change the meaning of saved rows.
    return {QStringLiteral("Hours Worked"), QStringLiteral("Odometer Increments"), QStringLiteral("Days")};
}

TMachineryType::TMachineryType(TDataSet* dataSet)
{
    // The dataset must be on a row and contain all five columns read here; the query from GetAll
    // selects them.
    MachineryTypeID = dataSet->FieldByName("MachineryTypeID")->AsInteger();
    FName = dataSet->FieldByName("Name")->AsString();
    ServiceInterval = dataSet->FieldByName("ServiceInterval")->AsInteger();
    ServiceIntervalType = dataSet->FieldByName("ServiceIntervalType")->AsInteger();
    ReminderInterval = dataSet->FieldByName("ReminderInterval")->AsInteger();
}

void TMachineryType::SetName(const QString& name)
{
    if (name.length() > MachTypeNameLength) {
        // The shortened name is kept before the throw, so after a 53-character entry the object
        // holds its first 50 characters and not the previous name.
        FName = name.left(MachTypeNameLength);
        throw EValidationError(QStringLiteral("A Machinery Type Name can only be a maximum of 50 characters"), this);
    }
    FName = name;
}

void TMachineryType::Insert()
{
    // The ID is needed before the DA call, which uses it both in the name check and as the key. It
    // stays on the object if the insert fails, so a second attempt reuses it.
    if (MachineryTypeID == 0)
        MachineryTypeID = GetNextPrimaryID();
    try {
        TMachineryTypeDA::Insert(0, *this);
    } catch (ERecordExists& e) {
        // The DA layer throws without an Item, having only a const reference to the type. It is
        // added here, and the bare throw passes on the same exception object.
        e.Item = this;
        throw;
    }
}

void TMachineryType::Update()
{
    try {
        TMachineryTypeDA::Update(0, *this);
    } catch (ERecordExists& e) {
        e.Item = this;
        throw;
    }
}

void TMachineryType::Delete()
{
    // The usage check has to be here, since the DA's Delete removes the row without looking at
    // WorkList.
    if (TMachineryTypeDA::IsUsed(MachineryTypeID))
        throw ERecordHasAssociatedRecords(this);
    TMachineryTypeDA::Delete(0, MachineryTypeID);
}

std::unique_ptr<TkxQuery> TMachineryType::GetList()
{
    return TMachineryTypeDA::GetAll();
}

bool TMachineryType::ShowDialog(const QString& caption)
{
    TfrmMachTypesMaint dlg(nullptr);
    dlg.SetCaption(caption);
    dlg.LoadFrom(*this);
    // Closing the dialog any other way than OK skips SaveTo, so its entries are not copied to this
    // object.
    if (dlg.ShowModal() != mrOk)
        return false;
    dlg.SaveTo(*this);
    return true;
}

bool TMachineryType::ShowAdd()
{
    if (!ShowDialog(QStringLiteral("Add Machinery Type")))
        return false;
    // Runs after the dialog has closed and its values are in the object. A duplicate name
    // therefore leaves as an exception with the new values still held, and true means the row was
    // written.
    Insert();
    return true;
}

bool TMachineryType::ShowEdit()
{
    if (!ShowDialog(QStringLiteral("Edit Machinery Type")))
        return false;
    Update();
    return true;
}

void TMachineryTypeDA::Insert(int clientID, const TMachineryType& type)
{
    if (NameExists(clientID, type.Name(), type.MachineryTypeID))
        throw ERecordExists(QStringLiteral("Machinery Type \"%1\" already exists").arg(type.Name()));
    // Name gets an explicit ftString because a NULL value carries no type of its own.
    ExecuteSQL(QStringLiteral("INSERT INTO MachineryTypes (ClientID, MachineryTypeID, [Name], ServiceInterval, ServiceIntervalType, "
                              "ReminderInterval) VALUES (:ClientID, :MachineryTypeID, :Name, :ServiceInterval, :ServiceIntervalType, "
                              ":ReminderInterval) "),
               TSQLParams{{"ClientID", clientID},
                          {"MachineryTypeID", type.MachineryTypeID},
                          {"Name", MachTypeNameValue(type.Name()), ftString},
                          {"ServiceInterval", type.ServiceInterval},
                          {"ServiceIntervalType", type.ServiceIntervalType},
                          {"ReminderInterval", type.ReminderInterval}});
}

void TMachineryTypeDA::Update(int clientID, const TMachineryType& type)
{
    // The type's own ID is passed along, so saving it under an unchanged name is not taken for a
    // duplicate.
    if (NameExists(clientID, type.Name(), type.MachineryTypeID))
        throw ERecordExists(QStringLiteral("Machinery Type \"%1\" already exists").arg(type.Name()));
    ExecuteSQL(QStringLiteral("UPDATE MachineryTypes SET   [Name] = :Name,   ServiceInterval = :ServiceInterval,   "
                              "ServiceIntervalType = :ServiceIntervalType,   ReminderInterval = :ReminderInterval WHERE   "
                              "ClientID = :ClientID AND   MachineryTypeID = :MachineryTypeID"),
               TSQLParams{{"Name", MachTypeNameValue(type.Name()), ftString},
                          {"ServiceInterval", type.ServiceInterval},
                          {"ServiceIntervalType", type.ServiceIntervalType},
                          {"ReminderInterval", type.ReminderInterval},
                          {"ClientID", clientID},
                          {"MachineryTypeID", type.MachineryTypeID}});
}

void TMachineryTypeDA::Delete(int clientID, int machineryTypeID)
{
    ExecuteSQL(QStringLiteral("DELETE FROM MachineryTypes WHERE ClientID = :ClientID AND MachineryTypeID = :MachineryTypeID"),
               TSQLParams{{"ClientID", clientID}, {"MachineryTypeID", machineryTypeID}});
}

bool TMachineryTypeDA::NameExists(int clientID, const QString& name, int machineryTypeID)
{
    // With "Tractor" stored as type 7, checking that name for type 7 counts 0 and for type 9
    // counts 1.
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM MachineryTypes WHERE ClientID = :ClientID AND [Name] = :Name AND "
                                            "MachineryTypeID <> :MachineryTypeID "),
                             TSQLParams{{"ClientID", clientID}, {"Name", MachTypeNameValue(name), ftString}, {"MachineryTypeID", machineryTypeID}})
           > 0;
}

std::unique_ptr<TkxQuery> TMachineryTypeDA::GetAll()
{
    return OpenQuery(QStringLiteral("SELECT   ClientID,   MachineryTypeID,   [Name],   ServiceInterval,   ServiceIntervalType,   "
                                    "ReminderInterval FROM   MachineryTypes ORDER BY [Name] "),
                     ooReRaise);
}

bool TMachineryTypeDA::IsUsed(int machineryTypeID)
{
    // One WorkList row of this type is enough to block the deletion.
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM WorkList WHERE MachineryTypeID = :MachineryTypeID"),
                             TSQLParams{{"MachineryTypeID", machineryTypeID}})
           > 0;
}
