#pragma once

// Machinery types: the groups of machines with the service interval that the service reminder works
// from (hours worked, odometer increments or days, and how early the reminder comes). Types are
// shared by every business unit of a dataset (ClientID 0).

#include "src/Platform/Rtl/Object.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDataSet;
class TkxQuery;

// The wording of the service bases, in the order of ServiceIntervalType.
QStringList ServiceIntervalBasisNames();

// One machinery type.
class TMachineryType : public TObject {
public:
    TMachineryType() = default;
    // The dataset's current row.
    explicit TMachineryType(TDataSet* dataSet);

    int MachineryTypeID = 0;
    int ServiceInterval = 0;
    int ServiceIntervalType = 0;
    int ReminderInterval = 0;

    const QString& Name() const { return FName; }
    // A name above 50 characters is cut to 50 and refused (EValidationError with this object).
    void SetName(const QString& name);

    // Saves a new type (it takes the next record ID when it has none), or this type's changes; a name
    // another type has raises ERecordExists with this object.
    void Insert();
    void Update();
    // Deletes the type; one that any machine uses raises ERecordHasAssociatedRecords with this object.
    void Delete();
    // Every type in name order; the caller owns the query.
    static std::unique_ptr<TkxQuery> GetList();

    // The edit dialog on this object, captioned "Add Machinery Type" or "Edit Machinery Type"; on OK
    // the dialog's values are taken and the type is inserted or updated. True when OK was pressed.
    bool ShowAdd();
    bool ShowEdit();

private:
    bool ShowDialog(const QString& caption);
    QString FName;
};

// The SQL of the machinery types; it keeps no state.
class TMachineryTypeDA : public TObject {
public:
    static void Insert(int clientID, const TMachineryType& type);
    static void Update(int clientID, const TMachineryType& type);
    static void Delete(int clientID, int machineryTypeID);
    // Whether another type of the client has the name.
    static bool NameExists(int clientID, const QString& name, int machineryTypeID);
    static std::unique_ptr<TkxQuery> GetAll();
    // Whether any machine of any business unit is of the type.
    static bool IsUsed(int machineryTypeID);
};
