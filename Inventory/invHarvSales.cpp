// The movements of stored harvest of a crop and variety and their deletion.

#include "Inventory/invHarvSales.h"

#include "Shared/CropAreas/HarvestUse.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

QString HarvestMovementKindName(const QString& soldTo)
{
    const QString k = soldTo.trimmed().toUpper();
    if (k == QLatin1String("T"))
        return QStringLiteral("Transfer");
    if (k == QLatin1String("F") || k == QLatin1String("S"))
        return QStringLiteral("On Farm Use");
    if (k == QLatin1String("A") || k.isEmpty())
        return QStringLiteral("Adjusted");
    if (k == QLatin1String("M"))
        return QStringLiteral("Added");
    if (k == QLatin1String("E"))
        return QStringLiteral("Empty Silo");
    return QStringLiteral("Sale");
}

void DeleteHarvestMovement(int mergeJobNo)
{
    const auto row = OpenQuery(QStringLiteral("SELECT * FROM HarvInvSales WHERE MergeJobNo = :ID"), {{"ID", mergeJobNo}}, ooReRaise);
    if (row->IsEmpty())
        return;
    int partner = 0;
    if (row->FieldByName(QStringLiteral("SoldTo"))->AsString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0) {
        QString where = QStringLiteral("(ClientID = :ClientID) AND (CropID = :CropID) AND (VarietyID = :VarietyID) AND (UCase(SoldTo) = 'L') AND "
                                       "(MergeJobNo > :ID) AND (HarvDestID = :To) AND (PrevHarvDestID = :From) AND (TotUnits + :Units > -0.0000001) AND (TotUnits + :Units2 < 0.0000001)");
        TSQLParams params{{"ClientID", row->FieldByName(QStringLiteral("ClientID"))->AsInteger()},
                          {"CropID", row->FieldByName(QStringLiteral("CropID"))->AsInteger()},
                          {"VarietyID", row->FieldByName(QStringLiteral("VarietyID"))->AsInteger()},
                          {"ID", mergeJobNo},
                          {"To", row->FieldByName(QStringLiteral("NewHarvDestID"))->AsInteger()},
                          {"From", row->FieldByName(QStringLiteral("HarvDestID"))->AsInteger()},
                          {"Units", row->FieldByName(QStringLiteral("TotUnits"))->AsFloat()},
                          {"Units2", row->FieldByName(QStringLiteral("TotUnits"))->AsFloat()}};
        // A value the transfer lacks is lacking on its receiving row too.
        for (const char* name : {"Class", "TheDate", "TheTime"}) {
            TField* f = row->FieldByName(QString::fromLatin1(name));
            if (f->IsNull()) {
                where += QStringLiteral(" AND ([%1] IS NULL)").arg(QLatin1String(name));
            } else {
                where += QStringLiteral(" AND ([%1] = :%1)").arg(QLatin1String(name));
                params.push_back({QString::fromLatin1(name), f->Value(), f->DataType()});
            }
        }
        partner = GetIntegerFromSQL(QStringLiteral("SELECT MIN(MergeJobNo) FROM HarvInvSales WHERE ") + where, params, 0);
        if (partner <= 0)
            throw Exception(QStringLiteral("Unable to locate Destination Transfer Record!?"));
    }
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ExecuteSQL(QStringLiteral("DELETE FROM HarvInvSales WHERE MergeJobNo = :ID"), {{"ID", mergeJobNo}});
    if (partner > 0) {
        transaction.CheckOpen();
        ExecuteSQL(QStringLiteral("DELETE FROM HarvInvSales WHERE MergeJobNo = :ID"), {{"ID", partner}});
    }
    transaction.Commit();
}

TinvHarvSales::TinvHarvSales(TComponent* owner, TDataSet* row) : T_KeyForm(owner, QStringLiteral("invHarvSales"))
{
    SetCaption(QStringLiteral("Delete Harvest Inventory Records..."));
    SetBorderStyle(bsSizeable);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(640);
    SetClientHeight(380);
    SetHelpContext(11421);
    FCropID = row->FieldByName(QStringLiteral("CropId"))->AsInteger();
    FVarietyID = row->FieldByName(QStringLiteral("VarietyId"))->AsInteger();
    FCropName = row->FieldByName(QStringLiteral("CropName"))->AsString();
    FVariety = row->FieldByName(QStringLiteral("Variety"))->AsString();
    paTitle = new TPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(28);
    paButtons = new TPanel(this, QStringLiteral("paButtons"));
    paButtons->SetAlign(alBottom);
    paButtons->SetHeight(38);
    paButtons->SetBevelOuter(bvNone);
    btnDelete = new TButton(paButtons, QStringLiteral("btnDelete"), QStringLiteral("&Delete"));
    btnDelete->SetBounds(8, 6, 90, 25);
    btnClose = new TButton(paButtons, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(540, 6, 90, 25);
    btnClose->SetAnchors(akRight | akTop);
    btnClose->SetDefault(true);
    btnClose->SetCancel(true);
    btnClose->SetModalResult(mrOk);
    auto* source = new TDataSource(this);
    source->SetName(QStringLiteral("dsHarvestInventoryRecords"));
    grd = new TwwDBGrid(this, QStringLiteral("grd"));
    grd->SetAlign(alClient);
    grd->SetDataSource(source);
    grd->SetOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgRowSelect);
    grd->SetReadOnly(true);
    grd->OnCellClick = [this](TObject*, TColumn*) { RefreshTitle(); };
    btnDelete->OnClick = [this](TObject*) { btnDeleteClick(); };
    Reopen();
    DoCreate();
}

TinvHarvSales::~TinvHarvSales()
{
    if (qryHarvestIventoryRecords)
        qryHarvestIventoryRecords->Close();
}

void TinvHarvSales::Reopen()
{
    // Every store and class of the crop and variety; the receiving rows of transfers go with them.
    qryHarvestIventoryRecords = OpenQuery(
        QStringLiteral("SELECT HarvInvSales.MergeJobNo, HarvInvSales.SoldTo, HarvInvSales.Class, HarvInvSales.TheDate, F.Destination AS FromStore, "
                       "T.Destination AS ToStore, -HarvInvSales.TotUnits AS Quantity, HarvInvSales.UnitPrice FROM (HarvInvSales LEFT JOIN HarDsLst AS F "
                       "ON HarvInvSales.HarvDestID = F.HarvDestID) LEFT JOIN HarDsLst AS T ON HarvInvSales.NewHarvDestID = T.HarvDestID WHERE "
                       "(HarvInvSales.ClientID = :ClientID) AND (HarvInvSales.CropID = :CropID) AND (HarvInvSales.VarietyID = :VarietyID) AND "
                       "(UCase(Nz(HarvInvSales.SoldTo,'')) <> 'L') ORDER BY HarvInvSales.TheDate DESC, HarvInvSales.TheTime DESC, "
                       "HarvInvSales.MergeJobNo DESC"),
        {{"ClientID", CurrentClientID()}, {"CropID", FCropID}, {"VarietyID", FVarietyID}}, ooReRaise);
    TkxQuery* q = qryHarvestIventoryRecords.get();
    q->FieldByName(QStringLiteral("SoldTo"))->OnGetText = [](TField* f, QString& text, bool) { text = HarvestMovementKindName(f->AsString()); };
    q->FieldByName(QStringLiteral("TheDate"))->OnGetText = [](TField* f, QString& text, bool) { text = f->IsNull() ? QString() : DateToStr(f->AsDateTime()); };
    q->FieldByName(QStringLiteral("ToStore"))->OnGetText = [](TField* f, QString& text, bool) {
        text = f->AsString();
        if (text.isEmpty())
            text = GetHarvestUseText(f->DataSet()->FieldByName(QStringLiteral("SoldTo"))->AsString());
    };
    q->FieldByName(QStringLiteral("Quantity"))->SetDisplayFormat(QStringLiteral("########0.0##"));
    grd->DataSource()->SetDataSet(q);
    TStrings& selected = grd->Selected();
    selected.BeginUpdate();
    selected.Clear();
    for (const char* line : {"SoldTo\t12\tType", "Class\t8\tClass", "TheDate\t10\tDate", "FromStore\t16\tFrom", "ToStore\t16\tTo", "Quantity\t10\tQuantity",
                             "UnitPrice\t10\tUnit Price"})
        selected.Add(QString::fromLatin1(line));
    selected.EndUpdate();
    grd->ApplySelected();
    RefreshTitle();
}

void TinvHarvSales::RefreshTitle()
{
    const bool empty = !qryHarvestIventoryRecords || qryHarvestIventoryRecords->IsEmpty();
    paTitle->SetCaption(empty ? QStringLiteral("No Harvest Inventory Records") : QStringLiteral("%1 : %2").arg(FCropName, FVariety));
    btnDelete->SetEnabled(!empty);
}

bool TinvHarvSales::btnDeleteClick()
{
    const auto refresh = [this] {
        RefreshTitle();
        if (grd->isVisible())
            grd->setFocus();
    };
    if (!qryHarvestIventoryRecords || qryHarvestIventoryRecords->IsEmpty()) {
        refresh();
        return false;
    }
    if (AskYesNoCancel(Caption(), QStringLiteral("Confirmation"), QStringLiteral("\n") + QStringLiteral("Are you sure you want to Delete this record?")) !=
        TavMsgYes) {
        refresh();
        return false;
    }
    const int id = qryHarvestIventoryRecords->FieldByName(QStringLiteral("MergeJobNo"))->AsInteger();
    try {
        DeleteHarvestMovement(id);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowDatasetError(e, qryHarvestIventoryRecords.get(), Caption());
        refresh();
        return false;
    }
    FDeleted = true;
    Reopen();
    refresh();
    return true;
}

bool ShowDeleteHarvestInventoryRecords(TDataSet* row)
{
    TinvHarvSales form(nullptr, row);
    form.ShowModal();
    return form.Deleted();
}
