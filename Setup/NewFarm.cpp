#include "Setup/NewFarm.h"

#include "Setup/PdkSetup.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

bool IsNewZealand()
{
    return CurrentCountry() && CurrentCountry()->IsCountry(1);
}

} // namespace

TNewFarmForm::TNewFarmForm(TComponent* owner, const QString& farmName) : T_KeyDlgForm(owner, QStringLiteral("NewFarmForm"))
{
    SetCaption(QStringLiteral("Farms"));
    FNewZealand = IsNewZealand();
    SetDialogLook(*this, 420, FNewZealand ? 450 : 170);

    int top = 12;
    auto row = [this, &top](const QString& name, const QString& caption, int maxLength) {
        auto* label = new TLabel(this, QStringLiteral("lb") + name.mid(2), caption);
        label->SetBounds(12, top + 4, 140, 16);
        auto* edit = new TEdit(this, name);
        edit->SetBounds(160, top, 240, 21);
        edit->SetMaxLength(maxLength);
        top += 30;
        return edit;
    };
    edFarm = row(QStringLiteral("edFarm"), QStringLiteral("Farm &Name"), 20);
    edFarm->OnKeyPress = [this](TObject*, QChar& key) { NameKeyPress(edFarm, key); };
    if (FNewZealand) {
        edFarmcode = row(QStringLiteral("edFarmcode"), QStringLiteral("Business Unit Number"), 20);
        edFarmcode->SetReadOnly(true);
        edAgribase = row(QStringLiteral("edAgribase"), QStringLiteral("Agribase No."), 50);
        edNLN = row(QStringLiteral("edNLN"), QStringLiteral("National Livestock No."), 50);
        edNLN->SetCharCase(ecUpperCase);
        cbxDairy = new TCheckBox(this, QStringLiteral("cbxDairy"), QStringLiteral("Is A Dairy Farm? "));
        cbxDairy->SetBounds(160, top, 200, 17);
        top += 28;
        Supply = {QStringLiteral("FarmSupplyNumbers"), QStringLiteral("SupplyNumberID"), QStringLiteral("SupplyNumber"), nullptr, {}, {}, {}};
        Licence = {QStringLiteral("FarmLicenceNumbers"), QStringLiteral("FarmLicenceNumberID"), QStringLiteral("LicenceNumber"), nullptr, {}, {}, {}};
        HealthBoard = {QStringLiteral("FarmHealthBoardNumbers"), QStringLiteral("FarmHealthBoardID"), QStringLiteral("AHBNumber"), nullptr, {}, {}, {}};
        BuildNumberList(Supply, QStringLiteral("Supply Numbers"), QStringLiteral("Supply"), top);
        BuildNumberList(Licence, QStringLiteral("LIC Numbers"), QStringLiteral("Licence"), top + 80);
        BuildNumberList(HealthBoard, QStringLiteral("AHB #'s"), QStringLiteral("HealthBoard"), top + 160);
        // The species of each health board number.
        auto* species = new TLabel(this, QStringLiteral("lbSpecies"), QStringLiteral("Species"));
        species->SetBounds(12, top + 236, 140, 16);
        cbSpecies = new TComboBox(this, QStringLiteral("cbSpecies"));
        cbSpecies->SetBounds(160, top + 232, 160, 21);
        cbSpecies->SetStyle(csDropDownList);
        const auto types = OpenQuery(QStringLiteral("SELECT TypeID, TypeName FROM LiveStockTypes"), ooReRaise);
        for (types->First(); !types->Eof(); types->Next())
            cbSpecies->Items().AddObject(types->FieldByName("TypeName")->AsString(), IntToObj(types->FieldByName("TypeID")->AsInteger()));
        HealthBoard.List->OnClick = [this](TObject*) { ShowSpecies(); };
        cbSpecies->OnChange = [this](TObject*) {
            const int i = HealthBoard.List->ItemIndex();
            if (i >= 0 && cbSpecies->ItemIndex() >= 0)
                HealthBoard.Species[i] = int(ObjToInt(cbSpecies->Items().Objects(cbSpecies->ItemIndex())));
        };
    } else {
        edNearestTown = row(QStringLiteral("edNearestTown"), QStringLiteral("Nearest &Town"), 50);
        if (ShowCACode)
            edFarmcode = row(QStringLiteral("edFarmcode"), QStringLiteral("Farm Cod&e"), 20);
        if (CurrentCountry() && CurrentCountry()->IsCountry(0) && ProgramOptions.LivestockInUse)
            edPIC = row(QStringLiteral("edPIC"), QStringLiteral("P.I.C."), 50);
    }

    FFarms = OpenQuery(QStringLiteral("SELECT Farms.* FROM Farms WHERE ClientID = :ClientID"), TSQLParams{{"ClientID", CurrentClientID()}},
                       ooLive | ooReRaise);
    AttachEditDeleteLog(FFarms.get(), QStringLiteral("Farms"));
    for (FFarms->First(); !FFarms->Eof(); FFarms->Next())
        if (FFarms->FieldByName("Farm")->AsString().trimmed().compare(farmName.trimmed(), Qt::CaseInsensitive) == 0) {
            FEditMode = true;
            break;
        }
    if (FEditMode) {
        FFarms->Edit();
        edFarm->SetText(FFarms->FieldByName("Farm")->AsString());
        if (edNearestTown)
            edNearestTown->SetText(FFarms->FieldByName("NearestTown")->AsString());
        if (edFarmcode)
            edFarmcode->SetText(FFarms->FieldByName("Farmcode")->AsString());
        if (edPIC)
            edPIC->SetText(FFarms->FieldByName("NationalLivestockNumber")->AsString());
        // The firm's farms carry the business's customer number as their code.
        if (edFarmcode && ProgramFlags.OrvaneCompanyFlag) {
            edFarmcode->SetText(GetClientBudgetField(13));
            edFarmcode->SetReadOnly(true);
        }
        if (FNewZealand) {
            edAgribase->SetText(FFarms->FieldByName("AgribaseNumber")->AsString());
            edNLN->SetText(FFarms->FieldByName("NationalLivestockNumber")->AsString());
            cbxDairy->SetChecked(FFarms->FieldByName("IsDairyFarm")->AsBoolean());
            for (TNumberList* list : {&Supply, &Licence, &HealthBoard})
                LoadNumbers(*list);
        }
    } else {
        FFarms->Append();
        edFarm->SetText(farmName.trimmed());
        if (edFarmcode && ProgramFlags.OrvaneCompanyFlag) {
            edFarmcode->SetText(GetClientBudgetField(13));
            edFarmcode->SetReadOnly(true);
        }
    }
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

TNewFarmForm::~TNewFarmForm()
{
    if (FFarms && (FFarms->State() == dsEdit || FFarms->State() == dsInsert))
        FFarms->Cancel();
}

void TNewFarmForm::BuildNumberList(TNumberList& list, const QString& caption, const QString& prefix, int top)
{
    auto* label = new TLabel(this, QStringLiteral("lb") + prefix, caption);
    label->SetBounds(12, top, 140, 16);
    list.List = new TListBox(this, QStringLiteral("lst") + prefix);
    list.List->SetBounds(160, top, 160, 70);
    TNumberList* l = &list;
    auto* add = new TButton(this, QStringLiteral("btAdd") + prefix, QStringLiteral("Add"));
    add->SetBounds(330, top, 70, 21);
    add->OnClick = [this, l, caption](TObject*) {
        QString value;
        if (InputQuery(caption, caption, value) && !value.trimmed().isEmpty()) {
            l->List->Items().Add(value.trimmed().left(50));
            l->IDs.append(0);
            l->Species.append(l == &HealthBoard && cbSpecies && cbSpecies->ItemIndex() >= 0
                                  ? int(ObjToInt(cbSpecies->Items().Objects(cbSpecies->ItemIndex())))
                                  : 0);
            l->List->SetItemIndex(l->List->Items().Count() - 1);
            if (l == &HealthBoard)
                ShowSpecies();
        }
    };
    auto* edit = new TButton(this, QStringLiteral("btEdit") + prefix, QStringLiteral("Edit"));
    edit->SetBounds(330, top + 24, 70, 21);
    edit->OnClick = [l, caption](TObject*) {
        const int i = l->List->ItemIndex();
        if (i < 0)
            return;
        QString value = l->List->Items().Strings(i);
        if (InputQuery(caption, caption, value) && !value.trimmed().isEmpty())
            l->List->Items().SetStrings(i, value.trimmed().left(50));
    };
    auto* del = new TButton(this, QStringLiteral("btDelete") + prefix, QStringLiteral("Delete"));
    del->SetBounds(330, top + 48, 70, 21);
    del->OnClick = [l](TObject*) {
        const int i = l->List->ItemIndex();
        if (i < 0)
            return;
        if (l->IDs.at(i) > 0)
            l->Deleted.append(l->IDs.at(i));
        l->IDs.removeAt(i);
        l->Species.removeAt(i);
        l->List->Items().Delete(i);
    };
}

void TNewFarmForm::LoadNumbers(TNumberList& list)
{
    const bool species = &list == &HealthBoard;
    const auto q = OpenQuery(QStringLiteral("SELECT %1, %2%4 FROM %3 WHERE FarmID = :FarmID ORDER BY %2")
                                 .arg(list.KeyField, list.NumberField, list.Table, species ? QStringLiteral(", LivestockTypeID") : QString()),
                             TSQLParams{{"FarmID", FFarms->FieldByName("FarmID")->AsInteger()}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        list.List->Items().Add(q->FieldByName(list.NumberField)->AsString());
        list.IDs.append(q->FieldByName(list.KeyField)->AsInteger());
        list.Species.append(species ? q->FieldByName("LivestockTypeID")->AsInteger() : 0);
    }
}

void TNewFarmForm::SaveNumbers(TNumberList& list, int FarmID)
{
    const QString byKey = QStringLiteral("SELECT * FROM %1 WHERE %2 = :ID").arg(list.Table, list.KeyField);
    for (int id : list.Deleted) {
        GetEditOrDelete()->LogDeleteBySQL(list.Table, byKey, TSQLParams{{"ID", id}});
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = :ID").arg(list.Table, list.KeyField), TSQLParams{{"ID", id}});
    }
    for (int i = 0; i < list.IDs.size(); ++i) {
        const QString number = list.List->Items().Strings(i);
        if (list.IDs.at(i) > 0) {
            // Only a changed number is written (and logged).
            const auto stored = OpenQuery(byKey, TSQLParams{{"ID", list.IDs.at(i)}}, ooReRaise);
            if (!stored->Eof() && stored->FieldByName(list.NumberField)->AsString() != number) {
                GetEditOrDelete()->LogEditBySQL(list.Table, byKey, TSQLParams{{"ID", list.IDs.at(i)}});
                ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 = :Number WHERE %3 = :ID").arg(list.Table, list.NumberField, list.KeyField),
                           TSQLParams{{"Number", number}, {"ID", list.IDs.at(i)}});
            }
        } else {
            const int id = GetNextPrimaryID();
            ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, FarmID, ClientID, %3) VALUES (:ID, :FarmID, :ClientID, :Number)")
                           .arg(list.Table, list.KeyField, list.NumberField),
                       TSQLParams{{"ID", id}, {"FarmID", FarmID}, {"ClientID", CurrentClientID()}, {"Number", number}});
            list.IDs[i] = id;
        }
        if (&list == &HealthBoard) {
            const int species = list.Species.value(i);
            ExecuteSQL(QStringLiteral("UPDATE FarmHealthBoardNumbers SET LivestockTypeID = :Species WHERE FarmHealthBoardID = :ID"),
                       TSQLParams{{"Species", species > 0 ? Variant(species) : Null()}, {"ID", list.IDs.at(i)}});
        }
    }
    list.Deleted.clear();
}

void TNewFarmForm::ShowSpecies()
{
    const int i = HealthBoard.List->ItemIndex();
    const int species = i >= 0 ? HealthBoard.Species.value(i) : 0;
    int index = -1;
    for (int j = 0; j < cbSpecies->Items().Count(); ++j)
        if (int(ObjToInt(cbSpecies->Items().Objects(j))) == species)
            index = j;
    cbSpecies->SetItemIndex(index);
}

void TNewFarmForm::NameKeyPress(TEdit* edit, QChar& key)
{
    key = TypedNameKey(edit->Text(), edit->cursorPosition(), key, true);
}

void TNewFarmForm::btOKClick()
{
    const QString farmTerm = CapitalisedTerm(FarmTerm);
    const QString name = edFarm->Text().trimmed();
    auto refuse = [this](const QString& message) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message, 0);
        SetModalResult(mrNone);
        edFarm->SetFocus();
    };
    if (name.isEmpty()) {
        refuse(QStringLiteral("Please specify the %1 before proceeding.").arg(farmTerm));
        return;
    }
    const int ownID = FEditMode ? FFarms->FieldByName("FarmID")->AsInteger() : 0;
    // The name is compared as a bound value, so no name can change what the count selects.
    const TSQLParams params{{"Farm", name.toUpper()}, {"FarmID", ownID}, {"ClientID", CurrentClientID()}};
    const int others = GetIntegerFromSQL(FEditMode ? QStringLiteral("SELECT COUNT(*) FROM Farms WHERE (UCase(Trim(Farm)) = :Farm) AND "
                                                                    "(FarmID <> :FarmID) AND (ClientID = :ClientID)")
                                                   : QStringLiteral("SELECT COUNT(*) FROM Farms WHERE (UCase(Trim(Farm)) = :Farm) AND "
                                                                    "(ClientID = :ClientID)"),
                                         params);
    if (others > 0) {
        refuse(QStringLiteral("%1 \"%2\" already exists").arg(farmTerm, name) + QStringLiteral("\n\n") +
               QStringLiteral("Please specify another %1 before proceeding.").arg(farmTerm));
        return;
    }
    try {
        FFarms->FieldByName("Farm")->SetAsString(name);
        if (edNearestTown)
            FFarms->FieldByName("NearestTown")->SetAsString(edNearestTown->Text());
        if (edFarmcode && !edFarmcode->ReadOnly())
            FFarms->FieldByName("Farmcode")->SetAsString(edFarmcode->Text());
        if (edPIC)
            FFarms->FieldByName("NationalLivestockNumber")->SetAsString(edPIC->Text());
        if (FNewZealand) {
            FFarms->FieldByName("AgribaseNumber")->SetAsString(edAgribase->Text());
            FFarms->FieldByName("NationalLivestockNumber")->SetAsString(edNLN->Text().toUpper());
            FFarms->FieldByName("IsDairyFarm")->SetAsBoolean(cbxDairy->Checked());
        }
        const bool newFarm = !FEditMode || FFarms->FieldByName("FarmID")->IsNull();
        if (newFarm) {
            const bool agistment =
                ProgramOptions.LivestockInUse && name.compare(GetAgistmentFarmName(), Qt::CaseInsensitive) == 0;
            FFarms->FieldByName("FarmID")->SetAsInteger(agistment ? AgistmentFarmID : GetNextPrimaryID());
            FFarms->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
        }
        {
            // In the server editions the reports offer what the user's farm filter holds, which the
            // start (or the switch to a business unit) filled with the farms there were: a new farm
            // joins it with its row, both or neither.
            TTransactionScope transaction(CurrentDatabase(), StartWriteTransaction(CurrentDatabase()));
            if (newFarm && EditionFlags.SqlServerEdition)
                ExecuteSQL(QStringLiteral("INSERT INTO rptFarmFilter (ClientID, UserID, Filter) VALUES (:ClientID, :UserID, :FarmID)"),
                           {{"ClientID", CurrentClientID()}, {"UserID", GetCurrentUserID()}, {"FarmID", FFarms->FieldByName("FarmID")->AsInteger()}});
            FFarms->Post();
            transaction.Commit();
        }
        if (FNewZealand)
            for (TNumberList* list : {&Supply, &Licence, &HealthBoard})
                SaveNumbers(*list, FFarms->FieldByName("FarmID")->AsInteger());
        FSavedName = name;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        SetModalResult(mrNone);
        ShowDatasetError(e, FFarms.get(), QStringLiteral("New %1").arg(farmTerm));
    }
}

bool ShowFarmDetails(QString& farmName)
{
    TNewFarmForm form(nullptr, farmName);
    if (form.ShowModal() != mrOk)
        return false;
    farmName = form.SavedName();
    return true;
}
