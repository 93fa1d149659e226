#include "Setup/inv_Lists.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/ClientData.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"

#include <QStringList>

namespace {

const char* const ContactTypeFields[] = {"",           "Is_Vendor", "Is_Client", "Is_Manufacturer", "Is_Staff",
                                         "Is_Contractor", "Is_Agent", "Is_Carrier", "Is_WoolAgent"};

// The first characters of a text, trimmed.
QString Cut(const QString& text, int length)
{
    return text.left(length).trimmed();
}

void SetFlag(TDataSet* ds, const char* field, bool value)
{
    ds->FieldByName(field)->SetAsBoolean(value);
}

// Points every reference of a table's field from the old ID to the new one.
void Repoint(const char* table, const char* field, int newID, int oldID)
{
    ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 = %4")
                   .arg(QLatin1String(table), QLatin1String(field))
                   .arg(newID)
                   .arg(oldID));
}

} // namespace

void GetContactTypeFieldName(int kind, QString& name)
{
    if (kind < 0 || kind > ctWoolAgent)
        throw Exception(QStringLiteral("Unknown Contact Type"));
    name = QLatin1String(ContactTypeFields[kind]);
}

void GetContactTypeFieldNames(TStringList* list)
{
    if (!list)
        throw Exception(QStringLiteral("Inv_Lists.GetContactTypeFieldNames() - StringList not assigned!"));
    list->Clear();
    for (int kind = ctVendor; kind <= ctCarrier; ++kind)
        list->AddObject(QLatin1String(ContactTypeFields[kind]), IntToObj(kind));
}

QString ContactListCondition(TContactTypes kinds, bool currentOnly)
{
    QStringList terms;
    for (int kind = ctNone; kind <= ctWoolAgent; ++kind) {
        QString field;
        GetContactTypeFieldName(kind, field);
        if (kinds.Contains(kind) && !field.isEmpty())
            terms << QStringLiteral("(%1 <> 0)").arg(field);
    }
    // Rows that only carry the legacy kind code still count.
    if (kinds.Contains(ctManufacturer))
        terms << QStringLiteral(" ((SupplierType > 0) AND ((SupplierType = 1) OR (SupplierType = 3))) ");
    if (kinds.Contains(ctVendor))
        terms << QStringLiteral(" ((SupplierType > 0) AND (SupplierType >= 2)) ");
    QString condition = terms.join(QStringLiteral(" OR "));
    if (currentOnly) {
        const QString current = QStringLiteral(" (IsCurrent <> False) ");
        condition = condition.isEmpty() ? current : QStringLiteral("(%1) AND %2").arg(condition, current);
    }
    return condition;
}

QString ContactListSQL(TContactTypes kinds, bool currentOnly)
{
    const QString name =
        ProgramFlags.OrvaneCompanyFlag
            ? QStringLiteral("Supplier & IIf(Postal_Address_Line3 IS NULL OR Postal_Address_Line3 = '', '', ', ' & "
                             "Postal_Address_Line3) & IIf(SupplierNumber IS NULL OR SupplierNumber = '', '', ' (' & "
                             "SupplierNumber & ')') AS Supplier")
            : QStringLiteral("Supplier");
    QString sql = QStringLiteral("SELECT DISTINCT %1, SupplierID FROM ContactsBrowse ").arg(name);
    InsertSQLWhere(sql, ContactListCondition(kinds, currentOnly));
    return sql + QStringLiteral(" ORDER BY Supplier, SupplierID");
}

void FillContactList(TObject* list, TContactTypes kinds, bool currentOnly)
{
    FillObjectFromSQLMapped(list, ContactListSQL(kinds, currentOnly), QStringLiteral("Supplier"),
                            QStringLiteral("SupplierID"), ListKind(list) == TListKind::DBCombo);
}

void ImportContacts(const QString& sourceTableName, const QString& nameField, TContactTypes kinds)
{
    if (nameField.isEmpty())
        throw Exception(QStringLiteral("Inv_Lists.ImportContacts() - Contact Name field from Source Dataset not specified"));
    if (sourceTableName.isEmpty())
        throw Exception(QStringLiteral("Inv_Lists.ImportContacts() - Source Dataset Name not specified"));
    std::unique_ptr<TkxQuery> source = OpenQuery(QStringLiteral("SELECT * FROM ") + sourceTableName, ooReRaise);
    source->SetName(sourceTableName);
    ImportContacts(source.get(), nameField, kinds);
}

void ImportContacts(TDataSet* source, const QString& nameField, TContactTypes kinds)
{
    if (!source)
        return;
    if (nameField.isEmpty())
        throw Exception(QStringLiteral("Inv_Lists.ImportContacts() - Contact Name field from Source not specified"));
    try {
        if (!source->Active())
            source->Open();
        if (source->IsEmpty()) {
            source->Close();
            return;
        }
        const QString from = source->Name();
        const bool acquirers = from.compare(QStringLiteral("Acquirers"), Qt::CaseInsensitive) == 0;
        const bool labour = from.compare(QStringLiteral("LabrList"), Qt::CaseInsensitive) == 0;
        const bool pastoral = from.compare(QStringLiteral("QV_Suppliers"), Qt::CaseInsensitive) == 0;
        std::unique_ptr<TkxQuery> dest = OpenQuery(QStringLiteral("SELECT * FROM InvSuppliers"), ooLive | ooReRaise);
        const bool hasType = dest->FindField("SupplierType") != nullptr;

        for (source->First(); !source->Eof(); source->Next()) {
            const QString name = source->FieldByName(nameField)->AsString();
            const bool found = dest->Locate(QStringLiteral("Supplier"), name, loCaseInsensitive);
            int id = 0;
            if (found) {
                id = dest->FieldByName("SupplierID")->AsInteger();
                dest->Edit();
            } else {
                id = GetNextPrimaryID();
                dest->Append();
            }
            CopyRecordValues(source, dest.get(), QStringLiteral("ClientID,SupplierID,URI"));
            if (!found)
                dest->FieldByName("Supplier")->SetAsString(name);
            dest->FieldByName("SupplierID")->SetAsInteger(id);
            dest->FieldByName("ClientID")->SetAsInteger(EditionFlags.SqlServerEdition ? 0 : CurrentClientID());
            for (int kind = ctVendor; kind <= ctWoolAgent; ++kind)
                if (kinds.Contains(kind))
                    SetFlag(dest.get(), ContactTypeFields[kind], true);

            if (hasType && !pastoral) {
                dest->FieldByName("SupplierType")->SetAsInteger((kinds.Contains(ctManufacturer) ? 1 : 0) +
                                                                (kinds.Contains(ctVendor) ? 2 : 0));
            } else if (hasType) {
                // The pastoral firm's kind code: 8 agent, 4 vendor, 2 customer (and vendor), 1 carrier.
                int t = source->FindField("SupplierType") ? source->FieldByName("SupplierType")->AsInteger() : 0;
                dest->FieldByName("SupplierType")->Clear();
                SetFlag(dest.get(), "Is_Agent", t >= 8);
                if (t >= 8)
                    t -= 8;
                const bool vendor = t >= 4;
                SetFlag(dest.get(), "Is_Vendor", vendor);
                if (vendor)
                    t -= 4;
                SetFlag(dest.get(), "Is_Client", t >= 2);
                if (!vendor)
                    SetFlag(dest.get(), "Is_Vendor", t >= 2);
                if (t >= 2)
                    t -= 2;
                SetFlag(dest.get(), "Is_Carrier", t >= 1);
            }
            if (TField* userDefined = source->FindField("UserDefined"))
                dest->FieldByName("UserDefined")->SetAsVariant(userDefined->AsVariant());

            int oldID = 0;
            if (labour) {
                oldID = source->FieldByName("LabrID")->AsInteger();
                const bool staff = source->FieldByName("Staff")->AsBoolean();
                SetFlag(dest.get(), staff ? "Is_Staff" : "Is_Contractor", true);
            }
            if (!found) {
                if (acquirers) {
                    oldID = source->FieldByName("AcquirerID")->AsInteger();
                    dest->FieldByName("SupplierNumber")->SetAsString(Cut(source->FieldByName("AcquirerCode")->AsString(), 20));
                    dest->FieldByName("AccountNumber")
                        ->SetAsString(Cut(source->FieldByName("AcquirerClientCode")->AsString(), 50));
                    const QString mail = Cut(source->FieldByName("AcquirerEmail")->AsString(), 50);
                    dest->FieldByName("BToBDataAddress")->SetAsString(mail);
                    dest->FieldByName("EMail")->SetAsString(mail);
                    dest->FieldByName("URI")->SetAsVariant(source->FieldByName("URI")->AsVariant());
                } else if (labour) {
                    dest->FieldByName("SupplierNumber")->SetAsString(Cut(source->FieldByName("EmployeeID")->AsString(), 20));
                    const QString full = source->FieldByName("LabrName")->AsString();
                    const int blank = full.indexOf(QLatin1Char(' '));
                    dest->FieldByName("Contact_First_Name")->SetAsString(blank < 0 ? QString() : Cut(full.left(blank), 50));
                    dest->FieldByName("Contact_Surname")->SetAsString(blank < 0 ? QString() : Cut(full.mid(blank + 1), 50));
                    for (const char* f : {"ChemicalUseCertified", "CertificationExpiryDate", "HourlyRate", "Notes", "URI"})
                        dest->FieldByName(f)->SetAsVariant(source->FieldByName(f)->AsVariant());
                } else if (pastoral) {
                    oldID = source->FieldByName("SupplierID")->AsInteger();
                    if (TField* pid = source->FindField("PID"); pid && !Cut(pid->AsString(), 20).isEmpty())
                        dest->FieldByName("SupplierNumber")->SetAsString(Cut(pid->AsString(), 20));
                    dest->FieldByName("URI")->SetAsVariant(source->FieldByName("URI")->AsVariant());
                }
            }
            dest->Post();

            if (!found && acquirers) {
                // Both the actual and the budget crop statistics name the acquirer.
                Repoint("CropStats", "AcquirerID", id, oldID);
                Repoint("CropStats_Budget", "AcquirerID", id, oldID);
            } else if (!found && pastoral) {
                Repoint("QV_SAN", "ConsigneeID", id, oldID);
                Repoint("QV_SAN", "ConsignedToID", id, oldID);
                Repoint("QV_SANOtherCharges", "OCSupplierID", id, oldID);
                Repoint("QV_Transport", "CarrierID", id, oldID);
            } else if (labour) {
                for (const char* t : {"CMonRecs", "InvChemRecs", "Inventory", "LabrRecs", "LabrRowRecs"})
                    Repoint(t, "LabrID", id, oldID);
                Repoint("MachineryQARecs", "LabourID", id, oldID);
                for (const char* t : {"CorrectiveActionRec", "MaintenanceRec", "TrainingRec"})
                    Repoint(t, "SignedByID", id, oldID);
                Repoint("TrainingRec", "TraineeID", id, oldID);
            }
        }
        dest.reset();
        source->Close();
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Inv_Lists.ImportContacts()"));
    }
}

namespace {

// The client data steps move the old lists into the contacts through the import above.
const bool ContactImporterInstalled = [] {
    SetContactImporter([](const QString& table, const QString& nameField, unsigned kinds) {
        ImportContacts(table, nameField, TContactTypes::FromBits(quint16(kinds)));
    });
    return true;
}();

} // namespace
