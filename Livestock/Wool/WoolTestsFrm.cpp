/*
 * Edits the test results, greasy price and sale of a shearing's wool lots, one lot at a time, and
 * shows the clean weight, clean price and hauteur worked out from them. The lot IDs are read once
 * when the form is built, and moving through that list stores the lot being left before the next
 * is loaded. Typing marks the lot as changed and refreshes the derived labels, while a loading
 * flag keeps the form's own filling of controls from counting as a change. When the form has
 * closed and something was stored, the shearing is recalculated once.
 */
#include "Livestock/Wool/WoolTestsFrm.h"

#include "Livestock/Wool/WoolBook.h"
#include "Livestock/Wool/WoolForms.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopedValueRollback>

namespace {

// One edited column of LS_WoolLots. The order of the table below matters: the first six entries
// form the left column of the dialog, and ShowLot addresses the yield as index 2.
struct TTestField {
    // Used as column name, as SQL parameter name and as the key for Value, so it must match the
    // database column exactly.
    const char* Field;
    const char* Caption;
};
// The edited fields of a lot, in the dialog's reading order.
const TTestField TestFields[TWoolTestsForm::FieldCount] = {
    {"GWeight", "Greasy &Kg."},      {"Micron", "&Avg. Micron"},          {"SchYld", "&Yield (%)"},        {"Vmb", "&Vegetable Matter (%)"},
    {"Length", "&Length (mm)"},      {"Strength", "St&rength (kN)"},      {"BreakT", "Break Postion (%) &Top"}, {"BreakM", "(%) &Middle"},
    {"BreakB", "(%) &Bottom"},       {"CvLength", "CV of L&ength"},       {"CvDiameter", "CV of Micron"},  {"GPrice", "$ / kg &Greasy"},
};

} // namespace

// The controls are created first, because reading the sales fills the sale combo. The list of lots
// is fixed from here on, so the order of moving does not shift while lots are edited.
TWoolTestsForm::TWoolTestsForm(TComponent* owner, int shearingID) : T_KeyDlgForm(owner, QStringLiteral("WoolTestsForm")), FShearingID(shearingID)
{
    SetCaption(QStringLiteral("Wool Lots Test Results"));
    SetHelpContext(2003);
    SetDialogLook(*this, 560, 410);
    btOK->SetCaption(QStringLiteral("&Close"));
    btCancel->SetVisible(false);
    // Makes a caption with a value label beside it and returns the value label, the one that is
    // updated later.
    const auto info = [this](const char* name, const QString& caption, int x, int y) {
        auto* l = new TLabel(this, QString::fromLatin1(name) + QStringLiteral("Caption"), caption);
        l->SetBounds(x, y, 100, 16);
        auto* v = new TLabel(this, QString::fromLatin1(name), QString());
        v->SetBounds(x + 104, y, 150, 16);
        return v;
    };
    lbBrand = info("lbBrand", QStringLiteral("Brand"), 10, 10);
    lbType = info("lbType", QStringLiteral(" Wool Type"), 10, 30);
    lbLotNumber = info("lbLotNumber", QStringLiteral("Lot #"), 280, 10);
    for (int i = 0; i < FieldCount; ++i) {
        // Six fields to a column: index 7 is the second field of the right column, at x 280, y 88.
        const int x = i < 6 ? 10 : 280, y = 60 + (i % 6) * 28;
        auto* l = new TLabel(this, QStringLiteral("lb") + QString::fromLatin1(TestFields[i].Field), QString::fromLatin1(TestFields[i].Caption));
        l->SetBounds(x, y + 3, 150, 16);
        Edits[i] = new TEdit(this, QStringLiteral("ed") + QString::fromLatin1(TestFields[i].Field));
        Edits[i]->SetBounds(x + 155, y, 100, 22);
        l->SetFocusControl(Edits[i]);
        // ShowLot sets these texts as well. It raises FLoading meanwhile, so that showing a lot
        // neither marks it as changed nor derives from half-filled edits.
        Edits[i]->OnChange = [this](TObject*) {
            if (FLoading)
                return;
            FDirty = true;
            Derive();
        };
    }
    lbCWeight = info("lbCWeight", QStringLiteral("Clean Kg."), 10, 232);
    lbCPrice = info("lbCPrice", QStringLiteral("$ / kg Clean"), 280, 232);
    lbHauteur = info("lbHauteur", QStringLiteral("Hauteur"), 10, 256);
    auto* ls = new TLabel(this, QStringLiteral("cbSaleCaption"), QStringLiteral("&Sale # and Date"));
    ls->SetBounds(10, 288, 110, 16);
    cbSale = new TComboBox(this, QStringLiteral("cbSale"));
    cbSale->SetStyle(csDropDownList);
    cbSale->SetBounds(125, 284, 200, 22);
    ls->SetFocusControl(cbSale);
    btnNewSale = new TButton(this, QStringLiteral("btnNewSale"), QStringLiteral("&New Sale..."));
    btnNewSale->SetBounds(335, 283, 100, 25);
    int x = 10;
    for (auto [button, name, caption, hint] : {std::tuple{&btnFirst, "btnFirst", "|<", "First Lot"}, std::tuple{&btnPrior, "btnPrior", "<", "Previous Lot"},
                                               std::tuple{&btnNext, "btnNext", ">", "Next Lot"}, std::tuple{&btnLast, "btnLast", ">|", "Last Lot"}}) {
        *button = new TButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        (*button)->SetBounds(x, 320, 30, 25);
        (*button)->SetHint(QString::fromLatin1(hint));
        x += 32;
    }
    btnFirst->OnClick = [this](TObject*) { Move(-1, true); };
    btnPrior->OnClick = [this](TObject*) { Move(-1, false); };
    btnNext->OnClick = [this](TObject*) { Move(1, false); };
    btnLast->OnClick = [this](TObject*) { Move(1, true); };
    cbSale->OnChange = [this](TObject*) {
        if (!FLoading)
            FDirty = true;
    };
    // Refilling the combo loses its selection, so the new sale is looked up by ID and selected, or
    // "No Sale" if it is not in the list. The lot is marked as changed here directly, as its sale
    // now differs. Cancelling the dialog leaves list and choice alone.
    btnNewSale->OnClick = [this](TObject*) {
        int sale = 0;
        if (!ShowNewWoolSaleDialog(sale))
            return;
        FillSales();
        const auto it = std::find(FSaleIDs.begin(), FSaleIDs.end(), sale);
        cbSale->SetItemIndex(it == FSaleIDs.end() ? 0 : int(it - FSaleIDs.begin()));
        FDirty = true;
    };
    btOK->OnClick = [this](TObject*) { PostIfEditing(); };
    auto q = OpenQuery(QStringLiteral("SELECT WoolLotID FROM LS_WoolLots WHERE ShearingID = :Shearing ORDER BY LotNumber, WoolLotID"),
                       {{"Shearing", shearingID}}, ooReRaise);
    for (; !q->Eof(); q->Next())
        FLots.push_back(q->FieldByName("WoolLotID")->AsInteger());
    FillSales();
    DoCreate();
}

// Combo item i stands for FSaleIDs[i], with -1 for "No Sale" in front: sales 7 and 9 give -1, 7,
// 9. The rollback object puts FLoading back to its former value on leaving, also when the query
// throws.
void TWoolTestsForm::FillSales()
{
    QScopedValueRollback<bool> loading(FLoading, true);
    cbSale->Items().Clear();
    FSaleIDs = {-1};
    cbSale->Items().Add(QStringLiteral("No Sale"));
    auto q = OpenQuery(QStringLiteral("SELECT SaleNumber, TheDate, SaleID FROM LS_WoolSales WHERE ShearingID = :Shearing ORDER BY TheDate, SaleNumber"),
                       {{"Shearing", FShearingID}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        cbSale->Items().Add(q->FieldByName("SaleNumber")->AsString() + QStringLiteral(" / ") + DateToStr(q->FieldByName("TheDate")->AsDateTime()));
        FSaleIDs.push_back(q->FieldByName("SaleID")->AsInteger());
    }
}

// Gives 0 for an empty or unreadable text, and also for a name that is not in the table, so a
// misspelt field name passes silently as 0.
double TWoolTestsForm::Value(const char* field) const
{
    for (int i = 0; i < FieldCount; ++i)
        if (qstrcmp(TestFields[i].Field, field) == 0)
            return Edits[i]->Text().toDouble();
    return 0;
}

// Works from the texts on screen, not from the stored row, so the labels follow each keystroke.
// Nothing is written here; PostIfEditing computes the weight and prices again for storing.
void TWoolTestsForm::Derive()
{
    const TLotValues v = LotValues(Value("GWeight"), Value("GPrice"), Value("SchYld"));
    lbCWeight->SetCaption(QString::asprintf("%.1f", v.CWeight));
    lbCPrice->SetCaption(QString::asprintf("%.2f", v.CPrice));
    lbHauteur->SetCaption(QString::asprintf("%.1f", TestsHauteur(Value("Micron"), Value("Vmb"), Value("Length"), Value("Strength"), Value("BreakM"),
                                                                 Value("CvDiameter"), Value("CvLength"))));
}

// Overwrites all edits and clears the changed mark, so a changed lot must be posted before another
// is shown. An ID outside this shearing's list returns false and leaves the display as it is.
bool TWoolTestsForm::ShowLot(int lotID)
{
    const auto it = std::find(FLots.begin(), FLots.end(), lotID);
    if (it == FLots.end())
        return false;
    FIndex = int(it - FLots.begin());
    QScopedValueRollback<bool> loading(FLoading, true);
    auto q = OpenQuery(QStringLiteral("SELECT LS_WoolLots.*, LS_WoolList.Descr, LS_WoolList.LongName FROM LS_WoolLots LEFT JOIN LS_WoolList ON "
                                      "LS_WoolLots.WoolBrandID = LS_WoolList.WoolBrandID WHERE LS_WoolLots.WoolLotID = :Lot"),
                       {{"Lot", lotID}}, ooReRaise);
    if (q->Eof())
        return false;
    lbBrand->SetCaption(WoolBrandText(q->FieldByName("Descr")->AsString(), q->FieldByName("LongName")->AsString()));
    lbType->SetCaption(q->FieldByName("Buyerstype")->AsString());
    lbLotNumber->SetCaption(q->FieldByName("LotNumber")->AsString());
    for (int i = 0; i < FieldCount; ++i) {
        TField* f = q->FieldByName(QString::fromLatin1(TestFields[i].Field));
        // Null shows as an empty edit, which keeps a value never entered apart from a stored 0. Up
        // to two decimals are shown, without trailing zeros: 65.5 and not 65.50.
        Edits[i]->SetText(f->IsNull() ? QString() : FormatFloat(QStringLiteral("0.##"), f->AsFloat()));
    }
    // A lot whose yield was never entered takes 100.
    if (q->FieldByName("SchYld")->IsNull())
        Edits[2]->SetText(QStringLiteral("100"));
    // SummaryID holds the ID of the lot's sale. The stored -1 finds the first entry, and an ID
    // that is not in the list also falls back to "No Sale".
    const int sale = q->FieldByName("SummaryID")->AsInteger();
    const auto s = std::find(FSaleIDs.begin(), FSaleIDs.end(), sale);
    cbSale->SetItemIndex(s == FSaleIDs.end() ? 0 : int(s - FSaleIDs.begin()));
    // Cleared only after all controls are set, so the default yield of 100 does not count as an
    // edit and merely looking at a lot writes nothing. Derive is called by hand because the change
    // handlers were muted.
    FDirty = false;
    Derive();
    return true;
}

// Does nothing unless a lot is shown and changed, so it can be called on every way out of a lot.
void TWoolTestsForm::PostIfEditing()
{
    if (!FDirty || FIndex < 0)
        return;
    const TLotValues v = LotValues(Value("GWeight"), Value("GPrice"), Value("SchYld"));
    TSQLParams p{{"CWeight", v.CWeight, ftFloat}, {"CPrice", v.CPrice, ftFloat}, {"TotVal", v.TotVal, ftFloat}};
    QString set;
    for (int i = 0; i < FieldCount; ++i) {
        // Builds "GWeight = :GWeight, Micron = :Micron, " and so on. The trailing comma is needed,
        // as the derived columns are appended to this text.
        set += QStringLiteral("%1 = :%1, ").arg(QString::fromLatin1(TestFields[i].Field));
        // Negative entries are stored as 0, and so are empty ones: a field that was null reads 0
        // once its lot has been stored.
        p.push_back({TestFields[i].Field, std::max(0.0, Edits[i]->Text().toDouble()), ftFloat});
    }
    const int index = cbSale->ItemIndex();
    // Turns the combo position back into a sale ID, with -1 for no selection as for "No Sale".
    p.push_back({"Sale", index >= 0 && index < int(FSaleIDs.size()) ? FSaleIDs[index] : -1});
    // The lot's row written to the edit/delete log with its edit.
    UpdateWoolRows(QStringLiteral("LS_WoolLots"), set + QStringLiteral("CWeight = :CWeight, CPrice = :CPrice, TotVal = :TotVal, SummaryID = :Sale"), p,
                   QStringLiteral("WoolLotID = :Lot"), {{"Lot", FLots[FIndex]}});
    // Reached only when the update did not throw; after a failure the lot stays marked and can be
    // posted again. Changed tells the caller that a recalculation is due.
    FDirty = false;
    Changed = true;
}

// With toEnd only the sign of delta counts. Otherwise the target is clamped to the list, so
// stepping back from the first lot gives -1, then 0, and shows the same lot again. Posting comes
// first because ShowLot replaces the edits.
void TWoolTestsForm::Move(int delta, bool toEnd)
{
    if (FLots.empty())
        return;
    PostIfEditing();
    int target = toEnd ? (delta < 0 ? 0 : int(FLots.size()) - 1) : FIndex + delta;
    target = std::clamp(target, 0, int(FLots.size()) - 1);
    ShowLot(FLots[target]);
}

bool ShowWoolTestResults(int lotID)
{
    const int shearing = CurrentWoolShearing();
    if (shearing <= 0 || !CanEditWoolRecords())
        return false;
    bool changed = false;
    {
        // The inner block destroys the form before the shearing is recalculated.
        TWoolTestsForm form(nullptr, shearing);
        if (!form.ShowLot(lotID))
            return false;
        form.ShowModal();
        // Stores the last lot however the dialog was closed. After the Close button it finds
        // nothing left to do, since that has posted already.
        form.PostIfEditing();
        changed = form.Changed;
    }
    // Done once for the whole session instead of after each lot, and skipped when nothing was
    // stored.
    if (changed)
        RecalculateShearing(shearing, false);
    return changed;
}
