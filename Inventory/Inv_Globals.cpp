// The inventory rules of batch-number and storage-location tracking, the transaction kinds and the
// interface database of the consumable-interfacing mode.

#include "Inventory/Inv_Globals.h"

#include "Inventory/StockOnHand.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/BatchNoTracking.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QStringList>

bool IsBatchNumberMandatory(int area, const QString& chemType)
{
    if (EditionFlags.CropDiaryEdition)
        return false;
    TInventoryBatchNoTracking& tracking = InvBatchNoTracking();
    if (!tracking.IsMandatory())
        return false;
    switch (area) {
    case itaFertiliser:
        return tracking.Fertilisers.IsMandatory();
    case itaChemical: {
        const TMandatoryTracking* type = chemType.trimmed().isEmpty() ? nullptr : tracking.Chemicals.ForType(chemType.trimmed());
        return type && type->IsMandatory();
    }
    case itaSundry:
        return tracking.Sundries.IsMandatory();
    case itaVetTreatment:
        return tracking.VetTreatments.IsMandatory();
    case itaSuppFeed:
        return tracking.SupplementaryFeeds.IsMandatory();
    case itaCropSeed:
        return tracking.CropSeeds.IsMandatory();
    default:
        return false;
    }
}

bool IsBatchOrLocationRequired(int area, const QString& chemType)
{
    if (EditionFlags.CropDiaryEdition)
        return false;
    return IsBatchNumberMandatory(area, chemType) || ProgramOptions.InvLocationTracking;
}

bool IsItemHeldInInventory(int area, int itemID)
{
    if (EditionFlags.CropDiaryEdition || !ProgramOptions.Inventory || itemID <= 0)
        return false;
    const QString column = area == itaCropSeed ? QStringLiteral("VarietyID") : QStringLiteral("ConID");
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE (ClientID = :ClientID) AND (%1 = :ItemID)").arg(column),
                             {{"ClientID", CurrentClientID()}, {"ItemID", itemID}}, 0)
           > 0;
}

QString GetTransactionTypeName(const QString& code, bool purchase)
{
    const QString c = code.trimmed().toUpper();
    if (c.isEmpty())
        return purchase ? QStringLiteral("Purchase") : QStringLiteral("Adjustment");
    if (c == QLatin1String("A"))
        return purchase ? QString() : QStringLiteral("Adjustment");
    if (c == QLatin1String("P"))
        return purchase ? QStringLiteral("Purchase") : QString();
    if (c == QLatin1String("C"))
        return QStringLiteral("Consumption");
    if (c == QLatin1String("S"))
        return QStringLiteral("StockTake");
    if (c == QLatin1String("T"))
        return QStringLiteral("Transfer");
    if (c == QLatin1String("W"))
        return QStringLiteral("Write On/Off");
    return QString();
}

bool IsIventoryTransferRecord(TDataSet* dataSet, const QString& typeCode)
{
    QString code;
    if (dataSet) {
        if (dataSet->IsEmpty())
            return false;
        TField* field = dataSet->FindField(QStringLiteral("TransactionType"));
        if (!field)
            throw Exception(QStringLiteral("Inv_Globals.IsIventoryTransferRecord  - \"TransactionType\" field not found!?"));
        code = field->AsString();
    } else {
        if (typeCode.trimmed().isEmpty())
            throw Exception(QStringLiteral("Inv_Globals.IsIventoryTransferRecord  - Dataset is nil and TypeCode is empty!?"));
        code = typeCode;
    }
    code = code.trimmed();
    return !code.isEmpty() && code.at(0).toUpper() == QLatin1Char('T');
}

bool UsesNameTheirBatches()
{
    return !EditionFlags.CropDiaryEdition && ProgramOptions.InvLocationTracking;
}

QString StockBatchNoExpression(const QString& table)
{
    return UsesNameTheirBatches() ? QStringLiteral("(%1.BatchNo)").arg(table) : BuildTrackedBatchNoExpression(table, false);
}

int StockBatchOption()
{
    return UsesNameTheirBatches() ? sohByAnyBatch : sohByBatch;
}

QString GetBatchNoMandatoryConTypes()
{
    if (EditionFlags.CropDiaryEdition)
        return QString();
    TInventoryBatchNoTracking& t = InvBatchNoTracking();
    QStringList types;
    if (t.Fertilisers.IsMandatory())
        types << QStringLiteral("1, 9");
    if (t.Sundries.IsMandatory())
        types << QStringLiteral("4");
    if (t.VetTreatments.IsMandatory())
        types << QStringLiteral("16");
    if (t.SupplementaryFeeds.IsMandatory())
        types << QStringLiteral("32");
    if (t.CropSeeds.IsMandatory())
        types << QStringLiteral("64");
    if (!GetBatchNoMandatoryChemTypes().isEmpty())
        types << QStringLiteral("2");
    return types.join(QStringLiteral(", "));
}

QString GetBatchNoMandatoryChemTypes()
{
    if (EditionFlags.CropDiaryEdition)
        return QString();
    TInventoryBatchNoTracking& t = InvBatchNoTracking();
    QStringList letters;
    for (const QChar letter : QStringLiteral("ADEFGHIORSTW"))
        if (t.Chemicals.ForType(letter)->IsMandatory())
            letters << QLatin1Char('\'') + letter + QLatin1Char('\'');
    return letters.join(QStringLiteral(", "));
}

QString BuildTrackedBatchNoExpression(const QString& table, bool withAlias, const QString& replacement)
{
    return TrackedBatchNoExpression(table, GetBatchNoMandatoryConTypes(), GetBatchNoMandatoryChemTypes(), withAlias, replacement);
}

QString TrackedBatchNoExpression(const QString& table, const QString& types, const QString& chems, bool withAlias, const QString& replacement)
{
    const QString& t = table;
    QString e;
    if (types.isEmpty() && chems.isEmpty())
        e = QStringLiteral("NULL");
    else if (chems.isEmpty())
        e = QStringLiteral("IIF(") + t + QStringLiteral(".Type IN (") + types + QStringLiteral("), ") + t + QStringLiteral(".BatchNo, NULL) ");
    else if (!types.isEmpty())
        e = QStringLiteral("IIF(") + t + QStringLiteral(".Type IN (") + types + QStringLiteral("), ") + QStringLiteral("IIF(") + QStringLiteral("(") +
            t + QStringLiteral(".Type <> ") + QString::number(itaChemical) + QStringLiteral(") OR ") + QStringLiteral("((") + t +
            QStringLiteral(".Type = ") + QString::number(itaChemical) + QStringLiteral(") AND ") + t + QStringLiteral(".ChemType IN (") + chems +
            QStringLiteral(")), ") + t + QStringLiteral(".BatchNo, NULL), NULL) ");
    else
        e = QStringLiteral("IIF(") + t + QStringLiteral(".ChemType IN (") + chems + QStringLiteral("), ") + t + QStringLiteral(".BatchNo, NULL) ");
    if (!replacement.isEmpty())
        e.replace(QStringLiteral("NULL"), QLatin1Char('\'') + replacement + QLatin1Char('\''));
    e = QLatin1Char('(') + e + QLatin1Char(')');
    if (withAlias)
        e += QStringLiteral(" AS BatchNo ");
    return e;
}

bool ConsumableInterfacingMode()
{
    return EditionFlags.UseConsumableInterfacing || ProgramFlags.HaldenCompanyFlag;
}

TDateTime GetInventoryStartDate()
{
    if (ProgramFlags.HaldenCompanyFlag)
        return EncodeDate(2009, 10, 31);
    // The client's own purchases (a purchase is any true Boolean, however the engine stores it).
    const Variant first = GetValueFromSQL(QStringLiteral("SELECT MIN(TheDate) FROM Inventory WHERE (Purchase <> 0) AND (ClientID = :ClientID)"),
                                          {{"ClientID", CurrentClientID()}}, Variant());
    return VarIsNull(first) ? TDateTime(0) : TDateTime(first.toDouble());
}

namespace {

// The interface database is a schema of the server database; a file-based dataset has none.
void RequireInterfaceDatabase()
{
    TDatabase* db = CurrentDatabase();
    if (!db || !db->Connection() || db->Connection()->EngineName() == QLatin1String("SQLite"))
        throw Exception(QStringLiteral("The interface database TAV_Interfacing is only reached in the server editions."));
}

} // namespace

int InsertConsumptionTrigger(const QString& messageType)
{
    RequireInterfaceDatabase();
    const int id = GetIntegerFromSQL(QStringLiteral("SELECT MAX(TransactionID) FROM TAV_Interfacing..Consumption_Trigger /*KX*/"), {}, 0) + 1;
    ExecuteSQL(QStringLiteral("INSERT INTO Tav_Interfacing..Consumption_Trigger (TransactionID, TheDate, MessageType, ProcessFlag) "
                              "VALUES (:TransactionID, :TheDate, :MessageType, NULL) /*KX*/"),
               {{"TransactionID", id}, {"TheDate", double(Now()), ftDateTime}, {"MessageType", TextOrNull(messageType), ftString}});
    return id;
}

void InsertConsumptionInterfaceRow(int transactionID, int clientID, const QString& consumableCode, TDateTime activityDate,
                                   double quantity, const QString& batchNo, const QString& messageType,
                                   const QString& toBusinessUnit, const QString& projectCode)
{
    RequireInterfaceDatabase();
    const QString businessUnit =
        GetValueFromSQL(QStringLiteral("SELECT CustomerNum FROM ClientBudget WHERE [ID] = :ID"), {{"ID", clientID}}, Variant()).toString();
    ExecuteSQL(QStringLiteral("INSERT INTO TAV_Interfacing..Consumption_Interface (BusinessUnit, TransactionID, TAVActivityDate, "
                              "ConsumableCode, Quantity, BatchNumber, MessageType, ToBusinessUnit, ProjectCode) VALUES (:BusinessUnit, "
                              ":TransactionID, :ActivityDate, :ConsumableCode, :Quantity, :BatchNumber, :MessageType, :ToBusinessUnit, "
                              ":ProjectCode) /*KX*/"),
               {{"BusinessUnit", TextOrNull(businessUnit), ftString},
                {"TransactionID", transactionID},
                {"ActivityDate", double(activityDate), ftDateTime},
                {"ConsumableCode", TextOrNull(consumableCode), ftString},
                {"Quantity", quantity, ftFloat},
                {"BatchNumber", TextOrNull(batchNo), ftString},
                {"MessageType", TextOrNull(messageType), ftString},
                {"ToBusinessUnit", TextOrNull(toBusinessUnit), ftString},
                {"ProjectCode", TextOrNull(projectCode), ftString}});
}

void ReleaseConsumptionTrigger(int transactionID)
{
    RequireInterfaceDatabase();
    ExecuteSQL(QStringLiteral("UPDATE Tav_Interfacing..Consumption_Trigger SET ProcessFlag = 'N' WHERE TransactionID = :TransactionID /*KX*/"),
               {{"TransactionID", transactionID}});
}
