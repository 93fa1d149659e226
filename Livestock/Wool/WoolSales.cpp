/*
 * Provides two dialogs for the wool sales of a shearing: one adds a sale, the other steps through
 * the stored sales and can remove the one shown. Both entry functions take the shearing from
 * CurrentWoolShearing and do nothing unless it is above zero. The viewer holds only a list of sale
 * IDs and an index into it; ShowSale reads the row again on each move, and Reload rebuilds the
 * list after a removal. Adding and removing require CanEditWoolRecords, while viewing does not.
 */
#include "Livestock/Wool/WoolSales.h"

#include "Livestock/Wool/WoolBook.h"
#include "Livestock/Wool/WoolForms.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TWoolSaleForm::TWoolSaleForm(TComponent* owner, int shearingID) : T_KeyDlgForm(owner, QStringLiteral("WoolSaleForm")), FShearingID(shearingID)
{
    SetCaption(QStringLiteral("New Wool Sale ..."));
    SetDialogLook(*this, 300, 130);
    btHelp->SetVisible(false);
    auto* heading = new TPanel(this, QStringLiteral("paHeading"), QStringLiteral("Sale Information..."));
    heading->SetAlign(alTop);
    heading->SetHeight(26);
    auto* l1 = new TLabel(this, QStringLiteral("lbSaleDate"), QStringLiteral("New Wool Sale &Date"));
    l1->SetBounds(10, 40, 130, 16);
    dtSaleDate = new TDateTimePicker(this, QStringLiteral("dtSaleDate"));
    dtSaleDate->SetBounds(150, 36, 130, 22);
    dtSaleDate->SetDate(Date());
    l1->SetFocusControl(dtSaleDate);
    auto* l2 = new TLabel(this, QStringLiteral("lbSaleNumber"), QStringLiteral("Sale &Number"));
    l2->SetBounds(10, 68, 130, 16);
    edSaleNumber = new TEdit(this, QStringLiteral("edSaleNumber"));
    edSaleNumber->SetBounds(150, 64, 130, 22);
    edSaleNumber->SetMaxLength(10);
    edSaleNumber->SetText(QStringLiteral("none"));
    l2->SetFocusControl(edSaleNumber);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

// Adds the sale while the dialog is still open, so a duplicate or a failure leaves the date and
// number on screen for another try.
void TWoolSaleForm::btOKClick()
{
    // The result stays mrNone on each path except the last, which keeps the dialog open.
    SetModalResult(mrNone);
    // A blank number becomes "none" before the lookup. Two sales without a number on the same date
    // therefore count as the same pair, and the second is refused.
    if (edSaleNumber->Text().trimmed().isEmpty())
        edSaleNumber->SetText(QStringLiteral("none"));
    try {
        if (WoolSaleExists(FShearingID, dtSaleDate->Date(), edSaleNumber->Text())) {
            ShowInfoMessage(QStringLiteral("Add New Wool Sale") + QStringLiteral("..."), QStringLiteral("Please Note"),
                            QStringLiteral("This Sale Date and Number has already been defined.") + QStringLiteral("\n\n")
                                + QStringLiteral("Please select another combination."));
            dtSaleDate->SetFocus();
            return;
        }
        // The new ID is stored before mrOk is set, since the caller reads SaleID as soon as the
        // dialog closes with that result.
        SaleID = AddWoolSale(FShearingID, dtSaleDate->Date(), edSaleNumber->Text());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Add New Wool Sale"));
        return;
    }
    SetModalResult(mrOk);
}

bool ShowNewWoolSaleDialog(int& saleID)
{
    const int shearing = CurrentWoolShearing();
    // The caller's saleID is left untouched here and on cancel; it is written only after OK.
    if (shearing <= 0 || !CanEditWoolRecords())
        return false;
    TWoolSaleForm form(nullptr, shearing);
    if (form.ShowModal() != mrOk)
        return false;
    saleID = form.SaleID;
    return true;
}

namespace {

struct TSaleValue {
    const char* Caption;
    const char* Field;
};
// The position of each entry matters: ShowSale fills Values by number, 0 to 11, so moving an entry
// here without moving its line there would put a figure beside the wrong caption.
const TSaleValue SaleValues[12] = {{"Sale Date", "TheDate"},           {"Sale Number", "SaleNumber"},         {"Total Greasy Kilograms", "TotalGreasyKg"},
                                   {"Total Bales", "Bales"},           {"Gross Income", "Gross"},             {"Total Kilograms Clean", "TotalCleanKg"},
                                   {"Number Bales: Fleeces", "Flcs"},  {"Number Bales: Pieces", "Pcs"},       {"Average Micron", "AvgMicron"},
                                   {"Average Yield %", "AvgYield"},    {"Average Bale Weight", "AvWgt"},      {"Average Bales per Lot", "AvLot"}};

} // namespace

TfmWoolSalesdetails::TfmWoolSalesdetails(TComponent* owner, int shearingID, const QString& shearingName)
    : TForm(owner, QStringLiteral("fmWoolSalesdetails")), FShearingID(shearingID)
{
    SetCaption(QStringLiteral("Wool Sale by Sale Details..."));
    SetDialogLook(*this, 480, 330);
    lbTitle = new TLabel(this, QStringLiteral("lbTitle"), QStringLiteral("Wool Sales details for ") + shearingName);
    lbTitle->SetBounds(10, 8, 400, 16);
    lbViewOnly = new TLabel(this, QStringLiteral("lbViewOnly"), QStringLiteral(" View Mode Only "));
    lbViewOnly->SetBounds(360, 28, 110, 16);
    lbViewOnly->SetVisible(!CanEditWoolRecords());
    for (int i = 0; i < 12; ++i) {
        // Entries run left to right in two columns. Entry 5 has column 1 and row 2, which gives x
        // = 245 and y = 98.
        const int x = (i % 2) * 235 + 10, y = 50 + (i / 2) * 24;
        auto* l = new TLabel(this, QStringLiteral("lb%1Caption").arg(QLatin1String(SaleValues[i].Field)), QString::fromLatin1(SaleValues[i].Caption));
        l->SetBounds(x, y, 140, 16);
        Values[i] = new TLabel(this, QStringLiteral("lb%1").arg(QLatin1String(SaleValues[i].Field)), QString());
        Values[i]->SetBounds(x + 142, y, 85, 16);
    }
    auto* note = new TLabel(this, QStringLiteral("lbNote"), QStringLiteral("Please note: Sales figures are automatically generated from your Wool Lot Tests figures."));
    note->SetBounds(10, 200, 460, 32);
    note->SetWordWrap(true);
    int x = 10;
    // Each tuple carries the address of a button member, so the loop both creates the button and
    // stores it in the form.
    for (auto [button, name, caption, hint] :
         {std::tuple{&btnFirst, "btnFirst", "|<", "First Sale"}, std::tuple{&btnPrior, "btnPrior", "<", "Previous Sale"},
          std::tuple{&btnNext, "btnNext", ">", "Next Sale"}, std::tuple{&btnLast, "btnLast", ">|", "Last Sale"}, std::tuple{&btnDelete, "btnDelete", "-", "Remove Sale"}}) {
        *button = new TButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        (*button)->SetBounds(x, 250, 30, 25);
        (*button)->SetHint(QString::fromLatin1(hint));
        x += 32;
    }
    btnDelete->SetVisible(CanEditWoolRecords());
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(390, 295, 80, 25);
    btnOK->SetModalResult(mrOk);
    btnOK->SetDefault(true);
    // The handlers pass the wanted index without checking it; ShowSale brings it into range.
    btnFirst->OnClick = [this](TObject*) { ShowSale(0); };
    btnPrior->OnClick = [this](TObject*) { ShowSale(FIndex - 1); };
    btnNext->OnClick = [this](TObject*) { ShowSale(FIndex + 1); };
    btnLast->OnClick = [this](TObject*) { ShowSale(int(FSales.size()) - 1); };
    btnDelete->OnClick = [this](TObject*) { DeleteClick(); };
    // Loading comes after the labels and the delete button are created, because ShowSale writes to
    // them at once.
    Reload();
    DoCreate();
}

void TfmWoolSalesdetails::Reload()
{
    FSales.clear();
    // This sort order is the order in which the four navigation buttons step through the sales.
    auto q = OpenQuery(QStringLiteral("SELECT SaleID FROM LS_WoolSales WHERE ShearingID = :Shearing ORDER BY TheDate, SaleNumber"), {{"Shearing", FShearingID}},
                       ooReRaise);
    for (; !q->Eof(); q->Next())
        FSales.push_back(q->FieldByName("SaleID")->AsInteger());
    // After a removal the view returns to the first sale; with no sales left, the same call blanks
    // the figures.
    ShowSale(0);
}

void TfmWoolSalesdetails::ShowSale(int index)
{
    // The labels are cleared first, so neither early return below leaves the figures of the
    // previous sale on screen.
    for (TLabel* v : Values)
        v->SetCaption(QString());
    // With 3 sales, Next on the last one asks for 3 and gets 2, and Previous on the first asks for
    // -1 and gets 0. The empty list is handled apart, because clamp needs an upper bound that is
    // not below the lower one.
    FIndex = FSales.empty() ? -1 : std::clamp(index, 0, int(FSales.size()) - 1);
    btnDelete->SetEnabled(FIndex >= 0);
    if (FIndex < 0)
        return;
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_WoolSales WHERE SaleID = :Sale"), {{"Sale", FSales[FIndex]}}, ooReRaise);
    // A sale whose row has gone since the list was read shows as blanks, and its place in the list
    // remains.
    if (q->Eof())
        return;
    Values[0]->SetCaption(FormatDateTime(QStringLiteral("ddd d/m/yyyy"), q->FieldByName("TheDate")->AsDateTime()));
    Values[1]->SetCaption(q->FieldByName("SaleNumber")->AsString());
    Values[2]->SetCaption(QString::asprintf("%.1f", q->FieldByName("TotalGreasyKg")->AsFloat()));
    Values[3]->SetCaption(QString::asprintf("%.1f", q->FieldByName("Bales")->AsFloat()));
    Values[4]->SetCaption(Format(QStringLiteral("%m"), {q->FieldByName("Gross")->AsFloat()}));
    Values[5]->SetCaption(QString::asprintf("%.1f", q->FieldByName("TotalCleanKg")->AsFloat()));
    Values[6]->SetCaption(QString::asprintf("%.1f", q->FieldByName("Flcs")->AsFloat()));
    Values[7]->SetCaption(QString::asprintf("%.1f", q->FieldByName("Pcs")->AsFloat()));
    // The # places drop trailing zeros, so 21.50 shows as 21.5, while the %.1f figures keep their
    // one decimal.
    Values[8]->SetCaption(FormatFloat(QStringLiteral("########.##"), q->FieldByName("AvgMicron")->AsFloat()));
    Values[9]->SetCaption(FormatFloat(QStringLiteral("########.##"), q->FieldByName("AvgYield")->AsFloat()));
    Values[10]->SetCaption(FormatFloat(QStringLiteral("########.#"), q->FieldByName("AvWgt")->AsFloat()));
    Values[11]->SetCaption(FormatFloat(QStringLiteral("########.#"), q->FieldByName("AvLot")->AsFloat()));
}

void TfmWoolSalesdetails::DeleteClick()
{
    if (FIndex < 0 || !CanEditWoolRecords())
        return;
    // The row is read again to name the sale in the question; if it no longer exists, nothing is
    // asked or removed.
    auto q = OpenQuery(QStringLiteral("SELECT SaleNumber, TheDate FROM LS_WoolSales WHERE SaleID = :Sale"), {{"Sale", FSales[FIndex]}}, ooReRaise);
    if (q->Eof())
        return;
    const QString text = q->FieldByName("SaleNumber")->AsString() + QStringLiteral(" on ")
                         + FormatDateTime(QStringLiteral("ddd "), q->FieldByName("TheDate")->AsDateTime()) + DateToStr(q->FieldByName("TheDate")->AsDateTime());
    // The query is released before the question, so it is not held open while the user decides or
    // while the sale is removed.
    q.reset();
    // Only Yes goes on; No and Cancel both leave the sale in place.
    if (AskYesNoCancel(QStringLiteral("Wool Sales details..."), QStringLiteral("Confirmation"),
                       QStringLiteral("Are you sure you wish to remove this Wool Sale?") + QStringLiteral("\n\n") + text)
        != mrYes)
        return;
    try {
        RemoveWoolSale(FSales[FIndex]);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Remove Wool Sale"));
        // After a failed removal the list and the index stay as they were, with the same sale on
        // screen.
        return;
    }
    Reload();
}

void ShowWoolSaleDetails(const QString& shearingName)
{
    const int shearing = CurrentWoolShearing();
    if (shearing <= 0)
        return;
    // This runs before the form is created, so the list loaded by its constructor reflects the
    // deletion. It changes records, so a user without edit rights skips it.
    if (CanEditWoolRecords())
        DeleteOrphanWoolSales(shearing);
    TfmWoolSalesdetails form(nullptr, shearing, shearingName);
    form.ShowModal();
}
