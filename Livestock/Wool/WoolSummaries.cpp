/*
 * Totals and averages a chosen set of wool lots of the current shearing and shows them in a modal
 * window. The user picks lots in a separate list form, the selected rows are turned into lot IDs,
 * each lot is read from the database and summed, and the sums are formatted into labels. The pick
 * form is held by one file-wide pointer, so a choice survives between openings of the list until
 * the summary window closes and the form is freed. The list must be built for the current shearing
 * before its selection can mean anything.
 */
#include "Livestock/Wool/WoolSummaries.h"

#include "Livestock/Reports/WoolReportSelect.h"
#include "Livestock/Wool/WoolBook.h"
#include "Livestock/Wool/WoolForms.h"
#include "Livestock/Wool/lsWoolSuperSummaries.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QPointer>

namespace {

// QPointer becomes null by itself when the form it points to is destroyed. The other helpers rely
// on this: after a delete, the next test of the pointer sees that no form exists, without anyone
// resetting it.
QPointer<TWoolPick>& PickForm()
{
    static QPointer<TWoolPick> form;
    return form;
}

// A rebuild replaces the form, so its list and IDs start empty and can be filled without clearing
// them first. Without a rebuild the existing form comes back with its selection intact. Deleting a
// null pointer does nothing, which covers the first call. The form has no owner, so its lifetime
// is managed by these helpers alone.
TWoolPick* NewPickForm(bool rebuild)
{
    if (rebuild || !PickForm()) {
        delete PickForm().data();
        PickForm() = new TWoolPick(nullptr);
    }
    return PickForm().data();
}

void FreePickForm()
{
    delete PickForm().data();
}

// Returns 0 for a zero divisor, so that averages stay printable when no lot is chosen: 0 kg over 0
// bales shows 0.0 instead of a NaN.
double SumDiv(double a, double b)
{
    return b == 0 ? 0.0 : a / b;
}

} // namespace

TWoolPick::TWoolPick(TComponent* owner) : TForm(owner, QStringLiteral("WoolPick"))
{
    SetCaption(QStringLiteral("Wool Summary items selection..."));
    SetDialogLook(*this, 460, 360);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QString());
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(26);
    lbHeading = new TLabel(this, QStringLiteral("lbHeading"), QString());
    lbHeading->SetBounds(8, 32, 440, 16);
    lbItems = new TListBox(this, QStringLiteral("lbItems"));
    lbItems->SetBounds(8, 50, 444, 260);
    // Several rows must be selectable at once, because SelectedIDs collects every selected row.
    lbItems->SetMultiSelect(true);
    btnAll = new TButton(this, QStringLiteral("btnAll"), QStringLiteral("Select &All"));
    btnAll->SetBounds(8, 322, 80, 25);
    btnClear = new TButton(this, QStringLiteral("btnClear"), QStringLiteral("Cl&ear"));
    btnClear->SetBounds(92, 322, 80, 25);
    auto* ok = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    ok->SetBounds(284, 322, 80, 25);
    // A modal result on the button ends ShowModal with that value. PickWoolLots compares it with
    // mrOk to tell a confirmed choice from a cancelled one.
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    auto* cancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    cancel->SetBounds(372, 322, 80, 25);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    btnAll->OnClick = [this](TObject*) {
        for (int i = 0; i < lbItems->Count(); ++i)
            lbItems->SetSelected(i, true);
    };
    btnClear->OnClick = [this](TObject*) {
        for (int i = 0; i < lbItems->Count(); ++i)
            lbItems->SetSelected(i, false);
    };
    DoCreate();
}

// Row i of the list belongs to IDs[i], so the two must be filled in step and the list must not be
// sorted afterwards. With IDs 11, 12, 15 and the first and last rows selected the result is 11,
// 15. The loop ends at the shorter of the two.
std::vector<int> TWoolPick::SelectedIDs() const
{
    std::vector<int> out;
    for (int i = 0; i < lbItems->Count() && i < int(IDs.size()); ++i)
        if (lbItems->Selected(i))
            out.push_back(IDs[i]);
    return out;
}

// Reads the lots one query at a time and adds them up. An empty list runs no query and returns all
// zeros, which the caller's divisions must allow for.
TLotSummaryFigures GetLotSummaryFigures(const std::vector<int>& lotIDs)
{
    TLotSummaryFigures f;
    for (const int lot : lotIDs) {
        auto q = OpenQuery(QStringLiteral("SELECT LS_WoolLots.*, LS_WoolList.WoolType FROM LS_WoolLots LEFT JOIN LS_WoolList ON LS_WoolLots.WoolBrandID = "
                                          "LS_WoolList.WoolBrandID WHERE LS_WoolLots.WoolLotID = :Lot"),
                           {{"Lot", lot}}, ooReRaise);
        // A lot that no longer exists adds nothing, not even to the lot count N.
        if (q->Eof())
            continue;
        const double g = q->FieldByName("GWeight")->AsFloat(), bales = q->FieldByName("Bales")->AsFloat(), micron = q->FieldByName("Micron")->AsFloat();
        f.G += g;
        f.C += q->FieldByName("CWeight")->AsFloat();
        // Income is weight times price lot by lot, since prices differ between lots: 1000 kg at
        // 5.00 and 500 kg at 4.00 make 7000.
        f.Gross += g * q->FieldByName("GPrice")->AsFloat();
        f.B += bales;
        f.N += 1;
        // MG and GM together give a micron average weighted by greasy weight. A lot with micron 0
        // adds nothing to either, so it does not pull the average down. Lots of 1000 kg at 20, 500
        // kg at 23 and 300 kg at 0 give MG 31500 and GM 1500, an average of 21.0.
        f.MG += micron * g;
        if (micron > 0)
            f.GM += g;
        // The type is compared in upper case, so "f" counts as "F". Bales of other types, or of a
        // lot without a brand row, are in B but in neither F nor P, so F plus P can be less than
        // B.
        const QString type = q->FieldByName("WoolType")->AsString().toUpper();
        if (type == QLatin1String("F"))
            f.F += bales;
        else if (type == QLatin1String("P"))
            f.P += bales;
    }
    return f;
}

// With rebuild the list is read afresh from the current shearing; without it the form opens again
// as it was left. A call without rebuild when no form exists would show an empty list, so callers
// ask for a rebuild in that case.
bool PickWoolLots(bool rebuild, const QString& title)
{
    TWoolPick* pick = NewPickForm(rebuild);
    pick->paTitle->SetCaption(title);
    if (rebuild) {
        pick->lbHeading->SetCaption(QStringLiteral("Lot Number                              Description          Brand     Buyers Type"));
        auto q = OpenQuery(QStringLiteral("SELECT LS_WoolLots.LotNumber, LS_WoolLots.WoolLotID, LS_WoolLots.Buyerstype, LS_WoolList.WoolType, "
                                          "LS_WoolList.Descr FROM LS_WoolLots LEFT JOIN LS_WoolList ON LS_WoolLots.WoolBrandID = LS_WoolList.WoolBrandID "
                                          "WHERE ShearingID = :Shearing ORDER BY LS_WoolLots.LotNumber"),
                           {{"Shearing", CurrentWoolShearing()}}, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            const QString brand = q->FieldByName("Descr")->AsString();
            QString text = q->FieldByName("LotNumber")->AsString().leftJustified(20) + QLatin1Char('\t')
                           + (brand.isEmpty() ? QStringLiteral("[No Brand]") : brand.leftJustified(7));
            if (!q->FieldByName("WoolType")->AsString().isEmpty())
                text += QStringLiteral("\t\t") + q->FieldByName("WoolType")->AsString();
            if (!q->FieldByName("Buyerstype")->AsString().isEmpty())
                text += QLatin1Char('\t') + q->FieldByName("Buyerstype")->AsString().leftJustified(9);
            // The item and its ID are added together, also for a lot without a brand, to keep rows
            // and IDs aligned for SelectedIDs.
            pick->lbItems->Items().Add(text);
            pick->IDs.push_back(q->FieldByName("WoolLotID")->AsInteger());
        }
        for (int i = 0; i < pick->lbItems->Count(); ++i)
            pick->lbItems->SetSelected(i, true);
    }
    return pick->ShowModal() == mrOk;
}


// --- the custom lot summary ---------------------------------------------------------------------

void ShowWoolLotSummary(const QString& shearingName)
{
    const int shearing = CurrentWoolShearing();
    if (shearing <= 0)
        return;
    TForm form(nullptr, QStringLiteral("fmWoolLotSummary"));
    form.SetCaption(QStringLiteral("Custom Wool Lot Summary..."));
    SetDialogLook(form, 520, 300);
    auto* title = new TLabel(&form, QStringLiteral("lbTitle"), QStringLiteral("Custom Lot Summary for ") + shearingName);
    title->SetBounds(10, 8, 500, 16);
    auto* unsold = new TLabel(&form, QStringLiteral("lbUnsold"), QStringLiteral("Please note: Not all Lots have been sold"));
    unsold->SetBounds(10, 28, 400, 16);
    // The note is decided once, for the whole shearing and not for the chosen lots, so a new
    // choice does not change it.
    unsold->SetVisible(HasUnsoldLots(shearing));
    const char* const captions[] = {"Total Greasy Kilograms", "Total Bales",           "Average Bale Weight",   "Number Bales: Fleeces",
                                    "Average Bales per Lot",  "Average Yield %",       "Total Kilograms Clean", "Number Bales: Pieces",
                                    "Gross Income",           "Average Micron",        "Number of Lots"};
    TLabel* values[11];
    for (int i = 0; i < 11; ++i) {
        // Even indexes go to the left column and odd ones to the right, two to a row: index 5
        // lands at x 265, y 102.
        const int x = (i % 2) * 255 + 10, y = 54 + (i / 2) * 24;
        auto* l = new TLabel(&form, QStringLiteral("lbCaption%1").arg(i), QString::fromLatin1(captions[i]));
        l->SetBounds(x, y, 150, 16);
        values[i] = new TLabel(&form, QStringLiteral("lbValue%1").arg(i), QString());
        values[i]->SetBounds(x + 155, y, 90, 16);
    }
    auto* pick = new TButton(&form, QStringLiteral("btnPick"), QStringLiteral("&Select Wool Lots to include in Summary..."));
    pick->SetBounds(10, 262, 260, 25);
    auto* ok = new TButton(&form, QStringLiteral("btOK"), QStringLiteral("&OK"));
    ok->SetBounds(430, 262, 80, 25);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    // Recomputes all figures from the current selection. The texts are complete before a label is
    // touched, so a failed query leaves the former figures standing. EAbort is passed on, while
    // other exceptions are shown as an error.
    const auto figures = [&] {
        try {
            TWoolPick* p = PickForm().data();
            const TLotSummaryFigures f = GetLotSummaryFigures(p ? p->SelectedIDs() : std::vector<int>{});
            // The texts must stay in the order of the captions above, as both are matched by index
            // alone. Yield is clean over greasy weight: 650 kg from 1000 kg shows 65.0.
            const QString texts[11] = {QString::asprintf("%.2f ", f.G),           QString::asprintf("%.2f ", f.B),
                                       QString::asprintf("%.1f ", SumDiv(f.G, f.B)), QString::asprintf("%.2f ", f.F),
                                       QString::asprintf("%.1f ", SumDiv(f.B, f.N)), QString::asprintf("%.1f ", SumDiv(f.C, f.G) * 100),
                                       QString::asprintf("%.2f ", f.C),           QString::asprintf("%.2f ", f.P),
                                       Format(QStringLiteral("%m "), {f.Gross}),  QString::asprintf("%.1f ", SumDiv(f.MG, f.GM)),
                                       QString::number(p ? p->lbItems->Count() : 0)};
            for (int i = 0; i < 11; ++i)
                values[i]->SetCaption(texts[i]);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("GetLotSummaryfigures()"));
        }
    };
    pick->OnClick = [&](TObject*) {
        TWoolPick* p = PickForm().data();
        // Keeps the earlier choice when there is a filled list, and reads the lots again only when
        // the form is gone or its list is empty.
        if (PickWoolLots(!p || p->lbItems->Count() == 0, QStringLiteral("Select Wool Lots")))
            figures();
    };
    // The choice is asked for as soon as the window shows. If it is cancelled the value labels
    // stay blank until lots are picked with the button.
    form.OnShow = [&](TObject*) {
        if (PickWoolLots(true, QStringLiteral("Select Wool Lots")))
            figures();
    };
    form.DoCreate();
    form.ShowModal();
    // The choice lasts only as long as this window; the next summary, perhaps for another
    // shearing, starts with a new list.
    FreePickForm();
}

// --- super summaries ----------------------------------------------------------------------------

