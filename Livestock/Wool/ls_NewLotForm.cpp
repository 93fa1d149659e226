#include "Livestock/Wool/ls_NewLotForm.h"

#include "Livestock/Wool/WoolBook.h"
#include "Livestock/Wool/WoolForms.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString LotCaption = QStringLiteral("Wool Lot Maintenance") + QStringLiteral("...");

} // namespace

Tls_NewLotForm::Tls_NewLotForm(TComponent* owner, int shearingID, int lotID)
    : T_KeyDlgForm(owner, QStringLiteral("ls_NewLotForm")), LotID(lotID), FShearingID(shearingID)
{
    const QString title = lotID > 0 ? QStringLiteral("Edit Wool Lot") : QStringLiteral("New Lot");
    SetCaption(title);
    SetDialogLook(*this, 300, 200);
    auto* heading = new TPanel(this, QStringLiteral("paHeading"), title);
    heading->SetAlign(alTop);
    heading->SetHeight(26);
    int y = 34;
    const auto row = [&](const char* name, const QString& caption) {
        auto* l = new TLabel(this, QString::fromLatin1(name) + QStringLiteral("Caption"), caption);
        l->SetBounds(10, y + 3, 100, 16);
        auto* e = new TEdit(this, QString::fromLatin1(name));
        e->SetBounds(120, y, 160, 22);
        l->SetFocusControl(e);
        y += 26;
        return e;
    };
    edLotNumber = row("edLotNumber", QStringLiteral("&Lot Number"));
    edLotNumber->SetMaxLength(20);
    edGreasyKg = row("edGreasyKg", QStringLiteral("&Greasy Kg"));
    edGreasyKg->SetText(QStringLiteral("0.00"));
    edType = row("edType", QStringLiteral(" Wool &Type"));
    edType->SetMaxLength(9);
    auto* lb = new TLabel(this, QStringLiteral("cbBrandCaption"), QStringLiteral("&Brand"));
    lb->SetBounds(10, y + 3, 100, 16);
    cbBrand = new TComboBox(this, QStringLiteral("cbBrand"));
    cbBrand->SetStyle(csDropDownList);
    cbBrand->SetBounds(120, y, 160, 22);
    lb->SetFocusControl(cbBrand);
    y += 26;
    edBales = row("edBales", QStringLiteral("Bale Cou&nt"));
    edBales->SetText(QStringLiteral("0"));
    auto q = OpenQuery(QStringLiteral("SELECT WoolBrandID, Descr, LongName FROM LS_WoolList ORDER BY Descr"), {}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        cbBrand->Items().Add(WoolBrandText(q->FieldByName("Descr")->AsString(), q->FieldByName("LongName")->AsString()));
        FBrandIDs.push_back(q->FieldByName("WoolBrandID")->AsInteger());
    }
    if (!FBrandIDs.empty())
        cbBrand->SetItemIndex(0);
    if (lotID > 0) {
        auto lot = OpenQuery(QStringLiteral("SELECT * FROM LS_WoolLots WHERE WoolLotID = :Lot"), {{"Lot", lotID}}, ooReRaise);
        if (!lot->Eof()) {
            FOldNumber = lot->FieldByName("LotNumber")->AsString();
            edLotNumber->SetText(FOldNumber);
            edType->SetText(lot->FieldByName("Buyerstype")->AsString());
            edGreasyKg->SetText(QString::asprintf("%.2f", lot->FieldByName("GWeight")->AsFloat()));
            edBales->SetText(QString::number(qRound(lot->FieldByName("Bales")->AsFloat())));
            const auto it = std::find(FBrandIDs.begin(), FBrandIDs.end(), lot->FieldByName("WoolBrandID")->AsInteger());
            if (it != FBrandIDs.end())
                cbBrand->SetItemIndex(int(it - FBrandIDs.begin()));
        }
    } else {
        edLotNumber->SetText(NextLotNumber(shearingID));
    }
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    SetActiveControl(edLotNumber);
    DoCreate();
}

void Tls_NewLotForm::btOKClick()
{
    SetModalResult(mrNone);
    const QString number = edLotNumber->Text().trimmed();
    if ((LotID <= 0 || number != FOldNumber) && LotNumberTaken(FShearingID, number, LotID)
        && AskYesNoCancel(LotCaption, QStringLiteral("Please Note"),
                          QStringLiteral("Lot number: ") + number + QStringLiteral("... has already been defined.") + QStringLiteral("\n\n")
                              + QStringLiteral("Do you wish to proceed?"))
               != mrYes)
        return;
    const double kg = std::max(0.0, edGreasyKg->Text().toDouble());
    const int bales = std::max(0, edBales->Text().toInt());
    const int index = cbBrand->ItemIndex();
    const int brand = index >= 0 && index < int(FBrandIDs.size()) ? FBrandIDs[index] : 0;
    if (LotID > 0)
        UpdateWoolLot(LotID, number, kg, edType->Text(), brand, bales);
    else
        LotID = AddWoolLot(FShearingID, number, kg, edType->Text(), brand, bales);
    SetModalResult(mrOk);
}

namespace {

bool RunLotDialog(int& lotID)
{
    const int shearing = CurrentWoolShearing();
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_WoolList"), {}, 0) == 0)
        ShowInfoMessage(LotCaption, QStringLiteral("Please Note"),
                        QStringLiteral("You have no Wool Brands defined.") + QStringLiteral("\n\n") + QStringLiteral("To add a Wool Brand, please select")
                            + QStringLiteral("\n\n") + QStringLiteral("\"Livestock Produce Items\"") + QStringLiteral("\n\n")
                            + QStringLiteral(".. from the Configuration Menu."));
    Tls_NewLotForm form(nullptr, shearing, lotID);
    if (form.ShowModal() != mrOk)
        return false;
    lotID = form.LotID;
    return true;
}

} // namespace

bool AddWoolLotDialog(int& lotID)
{
    lotID = 0;
    return RunLotDialog(lotID);
}

bool EditWoolLotDialog(int lotID)
{
    return RunLotDialog(lotID);
}
