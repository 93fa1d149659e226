#include "Livestock/Lists/LSProduceFrm.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/PictureMask.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>

const QString LivestockListNameMask = QStringLiteral("*[&[*?]*[{#, ,.,;,,;;,:,;[,;],(,),}]]");

namespace {

TLabel* RowLabel(TForm* form, const char* name, const QString& text, int top)
{
    auto* label = new TLabel(form, QLatin1String(name), text);
    label->SetBounds(10, top + 4, 110, 16);
    return label;
}

TEdit* RowEdit(TForm* form, const char* name, int top, int width, int maxLength)
{
    auto* edit = new TEdit(form, QLatin1String(name));
    edit->SetBounds(124, top, width, 22);
    edit->SetMaxLength(maxLength);
    return edit;
}

// A name the table already has in another row: '<kind> "<name>" already exists'; the dialog stays.
bool RefuseTakenName(TForm& form, TEdit* edit, const QString& caption, const QString& table, const QString& field, const QString& kind,
                     const QString& oldName)
{
    const QString name = edit->Text().trimmed();
    if (!oldName.isEmpty() && name == oldName)
        return false;
    const int same = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UCase(%2) = UCase(:Name)").arg(table, field),
                                       {{"Name", name, ftString}}, 0);
    if (same == 0)
        return false;
    ShowInfoMessage(caption, QStringLiteral("Please Note"),
                    QStringLiteral("%1 \"%2\" already exists").arg(kind, name) + QStringLiteral("\n\n")
                        + QStringLiteral("Please specify another %1 before proceeding.").arg(kind));
    form.SetModalResult(mrNone);
    edit->SetFocus();
    return true;
}

int ChosenObject(const TComboBox* combo)
{
    return combo->ItemIndex() < 0 ? -1 : int(ObjToInt(combo->Items().Objects(combo->ItemIndex())));
}

// Rows that are shown and rows that are hidden: the dialog shrinks by the hidden rows' height.
void ShowRow(bool visible, std::initializer_list<TControl*> controls)
{
    for (TControl* c : controls)
        if (c)
            c->SetVisible(visible);
}

QString ProduceCaption()
{
    return QStringLiteral("Livestock Produce Maintenance");
}

} // namespace

// --- Produce items --------------------------------------------------------------------------------

TLSProduceForm::TLSProduceForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("LSProduceForm"))
{
    SetHelpContext(15554);
    paHeading = new TPanel(this, QStringLiteral("paHeading"), QStringLiteral("New Livestock Produce..."));
    paHeading->SetAlign(alTop);
    paHeading->SetHeight(28);
    paHeading->SetColor(clYellow);
    int top = 36;
    RowLabel(this, "lbItem", QStringLiteral("&Commodity"), top);
    edItem = RowEdit(this, "edItem", top, 220, 33);
    edItem->setValidator(new TPictureValidator(LivestockListNameMask, edItem));
    top += 26;
    RowLabel(this, "lbUnits", QStringLiteral("&Unit"), top);
    cbUnits = new TComboBox(this, QStringLiteral("cbUnits"));
    cbUnits->SetStyle(csDropDownList);
    cbUnits->SetBounds(124, top, 220, 22);
    top += 26;
    lbPrice = RowLabel(this, "lbPrice", QStringLiteral("Price") + QStringLiteral(" (") + FormatSettings.CurrencyString + QLatin1Char(')'), top);
    edPrice = RowEdit(this, "edPrice", top, 100, 20);
    edPrice->OnExit = [this](TObject*) { edPrice->SetText(QString::asprintf("%.4f", StrToFloatDef(edPrice->Text().trimmed(), 0))); };
    top += 26;
    const bool caCode = ShowCACode;
    const bool orvane = ProgramFlags.OrvaneCompanyFlag;
    lbCACode = RowLabel(this, "lbCACode", QStringLiteral("C.A. Code"), top);
    edCACode = RowEdit(this, "edCACode", top, 100, 10);
    ShowRow(caCode, {lbCACode, edCACode});
    if (caCode)
        top += 26;
    lbItemCode = RowLabel(this, "lbItemCode", QStringLiteral("Item Code"), top);
    edItemCode = RowEdit(this, "edItemCode", top, 60, 4);
    cbIsMilk = new TCheckBox(this, QStringLiteral("cbIsMilk"), QStringLiteral("Is Milk"));
    cbIsMilk->SetBounds(200, top, 100, 20);
    ShowRow(orvane, {lbItemCode, edItemCode, cbIsMilk});
    if (orvane)
        top += 26;
    SetDialogLook(*this, 360, top + 40);
    for (TEdit* e : {edItem, edPrice, edCACode, edItemCode})
        e->OnChange = [this](TObject*) { EnableOK(); };
    cbUnits->OnChange = [this](TObject*) { EnableOK(); };
    cbIsMilk->OnClick = [this](TObject*) { EnableOK(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    SetActiveControl(edItem);
    DoCreate();
}

void TLSProduceForm::EnableOK()
{
    bool ok = !edItem->Text().trimmed().isEmpty() && cbUnits->ItemIndex() >= 0;
    if (ShowCACode)
        ok = ok && !edCACode->Text().trimmed().isEmpty();
    if (ProgramFlags.OrvaneCompanyFlag)
        ok = ok && !edItemCode->Text().trimmed().isEmpty();
    btOK->SetEnabled(ok);
}

void TLSProduceForm::btOKClick()
{
    if (RefuseTakenName(*this, edItem, ProduceCaption(), QStringLiteral("LS_HarvestTypes"), QStringLiteral("Item"), QStringLiteral("Commodity"), OldName))
        return;
    SetModalResult(mrOk);
}

namespace {

// The units of types M, L and O of both measurement systems (only those of one type when asked).
void FillProduceUnits(TComboBox* combo, const QString& onlyType)
{
    combo->Items().Clear();
    const QString sql = onlyType.isEmpty()
                            ? QStringLiteral("SELECT UnitID, LongUnit FROM Units WHERE [Type] IN ('M', 'L', 'O') ORDER BY LongUnit")
                            : QStringLiteral("SELECT UnitID, LongUnit FROM Units WHERE [Type] = :UnitType ORDER BY LongUnit");
    auto q = onlyType.isEmpty() ? OpenQuery(sql, ooReRaise) : OpenQuery(sql, {{"UnitType", onlyType, ftString}}, ooReRaise);
    for (; !q->Eof(); q->Next())
        combo->Items().AddObject(q->FieldByName("LongUnit")->AsString(), IntToObj(q->FieldByName("UnitID")->AsInteger()));
}

bool RunProduceDialog(int& unitID, QString& name, const QString& longUnit, bool adding)
{
    TLSProduceForm form(nullptr);
    int harvestID = 0;
    if (adding) {
        form.SetCaption(QStringLiteral("New..."));
        FillProduceUnits(form.cbUnits, QString());
        if (form.cbUnits->Items().Count() > 0)
            form.cbUnits->SetItemIndex(0);
    } else {
        auto row = OpenQuery(QStringLiteral("SELECT HarvestID, Item, UnitID, Price, CACode, ItemCode, IsMilk FROM LS_HarvestTypes WHERE Item = :Item"),
                             {{"Item", name, ftString}}, ooReRaise);
        if (row->Eof()) {
            QApplication::beep();
            ShowInfoMessage(ProduceCaption() + QStringLiteral("..."), QStringLiteral("Problem"),
                            QStringLiteral("Error : Unable to Locate Commodity") + QStringLiteral("...") + QStringLiteral("\n\n") + name
                                + QStringLiteral("\n\n") + QStringLiteral("Process Cancelled"));
            return false;
        }
        harvestID = row->FieldByName("HarvestID")->AsInteger();
        form.SetCaption(QStringLiteral("Edit %1 Details").arg(QStringLiteral("Livestock Produce")) + QStringLiteral("..."));
        form.paHeading->SetText(name);
        form.OldName = row->FieldByName("Item")->AsString();
        const QString type = GetStringFromSQL(QStringLiteral("SELECT [Type] FROM Units WHERE UnitID = ") + QString::number(unitID), QString());
        FillProduceUnits(form.cbUnits, type);
        if (form.cbUnits->Items().Count() == 0)
            FillProduceUnits(form.cbUnits, QString());
        form.cbUnits->SetItemIndex(form.cbUnits->Items().IndexOf(longUnit));
        form.edItem->SetText(form.OldName);
        form.edPrice->SetText(QString::asprintf("%.4f", row->FieldByName("Price")->AsFloat()));
        form.edCACode->SetText(row->FieldByName("CACode")->AsString());
        form.edItemCode->SetText(row->FieldByName("ItemCode")->AsString());
        form.cbIsMilk->SetChecked(row->FieldByName("IsMilk")->AsBoolean());
    }
    form.EnableOK();
    if (form.ShowModal() != mrOk)
        return false;
    name = form.edItem->Text().trimmed();
    unitID = ChosenObject(form.cbUnits);
    const double price = StrToFloatDef(form.edPrice->Text().trimmed(), 0);
    try {
        TSQLParams params{{"Item", name, ftString},
                          {"UnitID", unitID},
                          {"TheDate", double(Date()), ftDateTime},
                          {"Price", price, ftFloat},
                          {"CACode", form.edCACode->Text().trimmed(), ftString},
                          {"ItemCode", form.edItemCode->Text().trimmed(), ftString},
                          {"IsMilk", form.cbIsMilk->Checked(), ftBoolean}};
        if (adding) {
            params.push_back({"HarvestID", GetNextPrimaryID()});
            params.push_back({"Client", CurrentClientID()});
            ExecuteSQL(QStringLiteral("INSERT INTO LS_HarvestTypes (ClientID, HarvestID, Item, UnitID, TheDate, Price, CACode, ItemCode, IsMilk) "
                                      "VALUES (:Client, :HarvestID, :Item, :UnitID, :TheDate, :Price, :CACode, :ItemCode, :IsMilk)"),
                       params);
        } else {
            params.push_back({"HarvestID", harvestID});
            ExecuteSQL(QStringLiteral("UPDATE LS_HarvestTypes SET Item = :Item, UnitID = :UnitID, TheDate = :TheDate, Price = :Price, CACode = :CACode, "
                                      "ItemCode = :ItemCode, IsMilk = :IsMilk WHERE HarvestID = :HarvestID"),
                       params);
        }
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, adding ? QStringLiteral("Add LS Commodity") : QStringLiteral("Edit LS Commodity"));
        return false;
    }
}

} // namespace

bool AddLivestockProduceItem(int& unitID, QString& name)
{
    return RunProduceDialog(unitID, name, QString(), true);
}

bool EditLivestockProduceItem(int& unitID, QString& name, const QString& longUnit)
{
    return RunProduceDialog(unitID, name, longUnit, false);
}

// --- Breeds ---------------------------------------------------------------------------------------

TBreedsMaintForm::TBreedsMaintForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("BreedsMaintForm"))
{
    SetHelpContext(15554);
    SetCaption(QStringLiteral("New..."));
    paHeading = new TPanel(this, QStringLiteral("paHeading"), QStringLiteral("New Breed ..."));
    paHeading->SetAlign(alTop);
    paHeading->SetHeight(28);
    paHeading->SetColor(clYellow);
    const bool kelm = ProgramFlags.KelmCompanyFlag;
    const bool iar = EditionFlags.IndividualAnimalsInUse && !ProgramOptions.SA_PastoralMode;
    int top = 36;
    RowLabel(this, "lbBreed", QStringLiteral("&Breed"), top);
    edBreed = RowEdit(this, "edBreed", top, 220, 33);
    edBreed->setValidator(new TPictureValidator(LivestockListNameMask, edBreed));
    top += 26;
    RowLabel(this, "lbShortName", QStringLiteral("&Short Name"), top);
    edShortName = RowEdit(this, "edShortName", top, 60, 5);
    top += 26;
    lbMasterBreed = RowLabel(this, "lbMasterBreed", QStringLiteral("Master Breed"), top);
    cbMasterBreed = new TComboBox(this, QStringLiteral("cbMasterBreed"));
    cbMasterBreed->SetStyle(csDropDownList);
    cbMasterBreed->SetBounds(124, top, 220, 22);
    ShowRow(kelm, {lbMasterBreed, cbMasterBreed});
    if (kelm) {
        auto q = OpenQuery(QStringLiteral("Select MasterBreed, MasterBreedID from LS_MasterBreeds order by MasterBreed"), ooReRaise);
        for (; !q->Eof(); q->Next())
            cbMasterBreed->Items().AddObject(q->FieldByName("MasterBreed")->AsString(), IntToObj(q->FieldByName("MasterBreedID")->AsInteger()));
        top += 26;
    }
    lbSocietyCode = RowLabel(this, "lbSocietyCode", QStringLiteral("&Breed Society Code"), top);
    edSocietyCode = RowEdit(this, "edSocietyCode", top, 80, 6);
    const bool society = iar && ProgramOptions.SA_BreedPlan && !kelm;
    ShowRow(society, {lbSocietyCode, edSocietyCode});
    if (society)
        top += 26;
    cbPrimary = new TCheckBox(this, QStringLiteral("cbPrimary"), QStringLiteral("Is Primary Breed?"));
    cbPrimary->SetBounds(124, top, 160, 20);
    ShowRow(iar, {cbPrimary});
    if (iar)
        top += 26;
    SetDialogLook(*this, 360, top + 40);
    btOK->SetEnabled(false);
    edBreed->OnChange = [this](TObject*) { btOK->SetEnabled(!edBreed->Text().trimmed().isEmpty()); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    SetActiveControl(edBreed);
    DoCreate();
}

void TBreedsMaintForm::btOKClick()
{
    if (ProgramFlags.KelmCompanyFlag && cbMasterBreed->Items().Count() > 0 && cbMasterBreed->ItemIndex() < 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Master Breed")));
        SetModalResult(mrNone);
        cbMasterBreed->SetFocus();
        return;
    }
    if (RefuseTakenName(*this, edBreed, QStringLiteral("Livestock Breeds Maintenance"), QStringLiteral("QV_Breeds"), QStringLiteral("Breed"),
                        QStringLiteral("Breed"), OldName))
        return;
    SetModalResult(mrOk);
}

namespace {

bool RunBreedDialog(QString& name, const QString& masterBreed, bool adding)
{
    TBreedsMaintForm form(nullptr);
    int breedID = 0;
    if (!adding) {
        auto row = OpenQuery(QStringLiteral("SELECT BreedID, Breed, BreedShortName, BreedSocietyCode, IsPrimaryBreed FROM QV_Breeds WHERE Breed = :Breed"),
                             {{"Breed", name, ftString}}, ooReRaise);
        if (row->Eof()) {
            QApplication::beep();
            ShowInfoMessage(QStringLiteral("Livestock Breeds Maintenance") + QStringLiteral("..."), QStringLiteral("Problem"),
                            QStringLiteral("Error : Unable to Locate Breed") + QStringLiteral("...") + QStringLiteral("\n\n") + name
                                + QStringLiteral("\n\n") + QStringLiteral("Process Cancelled"));
            return false;
        }
        breedID = row->FieldByName("BreedID")->AsInteger();
        form.SetCaption(QStringLiteral("Edit %1 Details").arg(QStringLiteral("Livestock Breed")) + QStringLiteral("..."));
        form.paHeading->SetText(name);
        form.OldName = row->FieldByName("Breed")->AsString();
        form.edBreed->SetText(form.OldName);
        form.edShortName->SetText(row->FieldByName("BreedShortName")->AsString());
        if (ProgramOptions.SA_BreedPlan)
            form.edSocietyCode->SetText(row->FieldByName("BreedSocietyCode")->AsString());
        form.cbPrimary->SetChecked(row->FieldByName("IsPrimaryBreed")->AsBoolean());
        if (!masterBreed.isEmpty())
            form.cbMasterBreed->SetItemIndex(form.cbMasterBreed->Items().IndexOf(masterBreed));
    }
    if (form.ShowModal() != mrOk)
        return false;
    name = form.edBreed->Text().trimmed();
    try {
        const bool iar = EditionFlags.IndividualAnimalsInUse;
        const int master = ProgramFlags.KelmCompanyFlag ? ChosenObject(form.cbMasterBreed) : -1;
        if (adding) {
            breedID = GetNextPrimaryID();
            ExecuteSQL(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (:Client, :BreedID, :Breed)"),
                       {{"Client", CurrentClientID()}, {"BreedID", breedID}, {"Breed", name, ftString}});
        }
        ExecuteSQL(QStringLiteral("UPDATE QV_Breeds SET Breed = :Breed, BreedShortName = :ShortName WHERE BreedID = :BreedID"),
                   {{"Breed", name, ftString}, {"ShortName", form.edShortName->Text().trimmed(), ftString}, {"BreedID", breedID}});
        if (iar)
            ExecuteSQL(QStringLiteral("UPDATE QV_Breeds SET BreedSocietyCode = :Code, IsPrimaryBreed = :Primary WHERE BreedID = :BreedID"),
                       {{"Code", form.edSocietyCode->Text().trimmed(), ftString}, {"Primary", form.cbPrimary->Checked(), ftBoolean}, {"BreedID", breedID}});
        if (master >= 0)
            ExecuteSQL(QStringLiteral("UPDATE QV_Breeds SET MasterBreedID = :Master WHERE BreedID = :BreedID"), {{"Master", master}, {"BreedID", breedID}});
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, adding ? QStringLiteral("Add LS Breed") : QStringLiteral("Edit LS Breeds"));
        return false;
    }
}

} // namespace

bool AddLivestockBreed(int&, QString& name)
{
    return RunBreedDialog(name, QString(), true);
}

bool EditLivestockBreed(int&, QString& name, const QString& masterBreed)
{
    return RunBreedDialog(name, masterBreed, false);
}

// --- One-field rows -------------------------------------------------------------------------------

TNewClassForm::TNewClassForm(TComponent* owner, const QString& itemKind, const QString& labelCaption, bool adding)
    : T_KeyDlgForm(owner, QStringLiteral("NewClassForm")), ItemKind(itemKind), Adding(adding)
{
    SetHelpContext(15556);
    SetDialogLook(*this, 340, 98);
    const QString caption = (adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(itemKind);
    SetCaption(caption);
    paHeading = new TPanel(this, QStringLiteral("paHeading"), (adding ? QStringLiteral("New %1") : QStringLiteral("Edit a %1")).arg(itemKind));
    paHeading->SetAlign(alTop);
    paHeading->SetHeight(28);
    paHeading->SetColor(clYellow);
    lbName = RowLabel(this, "lbName", labelCaption, 36);
    edName = RowEdit(this, "edName", 36, 200, 20);
    edName->setValidator(new TPictureValidator(LivestockListNameMask, edName));
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    SetActiveControl(edName);
    DoCreate();
}

void TNewClassForm::btOKClick()
{
    const QString value = edName->Text().trimmed();
    SetModalResult(mrNone);
    if (value.isEmpty()) {
        ShowInfoMessage(ItemKind, QStringLiteral("Please Note"), QStringLiteral("\"%1\" must have a value").arg(ItemKind) + QStringLiteral("\n\n")
                                                                     + QStringLiteral("Please try again."));
        edName->SetFocus();
        return;
    }
    if (!Adding && value == OldName) {
        SetModalResult(mrOk);
        return;
    }
    // Compared without regard to case: a sales class differing only in case is the same class.
    const int same = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UCase(%2) = UCase(:Name)").arg(Table, NameField)
                                           + (Adding ? QString() : QStringLiteral(" AND UCase(%1) <> UCase(:Old)").arg(NameField)),
                                       Adding ? TSQLParams{{"Name", value, ftString}} : TSQLParams{{"Name", value, ftString}, {"Old", OldName, ftString}}, 0);
    if (same > 0) {
        const QString message = Adding ? QStringLiteral("%1 \"%2\" already exists").arg(ItemKind, value) : QStringLiteral("Edited %1 already exists").arg(ItemKind);
        ShowInfoMessage(ItemKind, QStringLiteral("Please Note"),
                        message + QStringLiteral("\n\n") + QStringLiteral("Please specify another %1 before proceeding.").arg(ItemKind));
        if (!Adding)
            edName->SetText(OldName);
        edName->SetFocus();
        return;
    }
    SetModalResult(mrOk);
}

namespace {

bool RunListItemDialog(TDataSet* dataSet, const QString& itemKind, const QString& labelCaption, const QString& keyField, const QString& table,
                       const QString& nameField, bool adding)
{
    TNewClassForm form(nullptr, itemKind, labelCaption, adding);
    form.Table = table;
    form.KeyField = keyField;
    form.NameField = nameField;
    if (!adding) {
        form.OldName = dataSet->FieldByName(nameField)->AsString();
        form.edName->SetText(form.OldName);
    }
    if (form.ShowModal() != mrOk)
        return false;
    const QString value = form.edName->Text().trimmed();
    if (!adding && value == form.OldName)
        return false;
    try {
        if (adding) {
            dataSet->Append();
            dataSet->FieldByName(keyField)->SetAsInteger(GetNextPrimaryID());
        } else {
            dataSet->Edit();
        }
        dataSet->FieldByName(nameField)->SetAsString(value);
        dataSet->Post();
        if (!adding)
            RefreshMainPanelView();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (dataSet->State() != dsBrowse)
            dataSet->Cancel();
        ShowDatasetError(e, dataSet, adding ? QStringLiteral("Add New Item") : QStringLiteral("TNewClassForm.ShowForm()"));
        return false;
    }
}

} // namespace

bool AddLivestockListItem(TDataSet* dataSet, const QString& itemKind, const QString& labelCaption, const QString&, const QString& keyField,
                          const QString& table, const QString& nameField)
{
    return RunListItemDialog(dataSet, itemKind, labelCaption, keyField, table, nameField, true);
}

bool EditLivestockListItem(TDataSet* dataSet, const QString& itemKind, const QString& labelCaption, const QString&, const QString& keyField,
                           const QString& table, const QString& nameField)
{
    return RunListItemDialog(dataSet, itemKind, labelCaption, keyField, table, nameField, false);
}
