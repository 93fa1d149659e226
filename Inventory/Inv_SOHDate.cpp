// The options of the stock-on-hand report.

#include "Inventory/Inv_SOHDate.h"

#include "Inventory/InvReportParts.h"
#include "Inventory/Inv_Globals.h"
#include "Inventory/qrep_soh.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/CheckCombo.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TInv_SOHDate::TInv_SOHDate(TComponent* owner, bool byBatch) : T_KeyDlgForm(owner, QStringLiteral("Inv_SOHDate")), FByBatch(byBatch)
{
    SetCaption(QStringLiteral("Inventory of Consumables Report Options") + QStringLiteral("..."));
    SetDialogLook(*this, 560, 440);
    SetHelpContext(11402);
    btOK->SetCaption(QStringLiteral("&Generate"));
    btOK->SetModalResult(mrNone);
    lblTitle = new TLabel(this, QStringLiteral("lblTitle"),
                          byBatch ? QStringLiteral("Stock on Hand by Batch Number") : QStringLiteral("Stock on Hand As At") + QStringLiteral("..."));
    lblTitle->SetBounds(8, 10, 240, 16);
    (new TLabel(this, QStringLiteral("lblDate"), QStringLiteral("&Report Date")))->SetBounds(260, 10, 90, 16);
    dDate = new TDateTimePicker(this, QStringLiteral("dDate"));
    dDate->SetBounds(356, 6, 120, 21);
    dDate->SetDate(Date());
    (new TLabel(this, QStringLiteral("lblItems"), QStringLiteral("Item &selection...")))->SetBounds(8, 36, 200, 16);
    mo = new TMultiOutline(this, QStringLiteral("mo"));
    mo->SetBounds(8, 56, 420, 220);
    auto button = [this](const char* name, const QString& caption, int top, int tag) {
        auto* b = new TButton(this, QString::fromLatin1(name), caption);
        b->SetBounds(440, top, 110, 25);
        b->SetTag(tag);
        return b;
    };
    btnSelAll = button("btnSelAll", QStringLiteral("Select &All"), 56, 0);
    btnSelNone = button("btnSelNone", QStringLiteral("Select &None"), 86, 1);
    btnInvert = button("btnInvert", QStringLiteral("&Invert"), 116, 2);
    btnExpand = button("btnExpand", QStringLiteral("&Expand All"), 156, 0);
    btnCollapse = button("btnCollapse", QStringLiteral("Colla&pse All"), 186, 1);
    for (TButton* b : {btnSelAll, btnSelNone, btnInvert})
        b->OnClick = [this, b](TObject*) { btnSelAllClick(b->Tag()); };
    btnExpand->OnClick = [this](TObject*) { mo->FullExpand(); };
    btnCollapse->OnClick = [this](TObject*) { mo->FullCollapse(); };
    ShowCosts = new TCheckBox(this, QStringLiteral("ShowCosts"), QStringLiteral("S&how Purchase Prices and Total Costs?  "));
    ShowCosts->SetBounds(8, 284, 320, 17);
    cbxSummaryReport = new TCheckBox(this, QStringLiteral("cbxSummaryReport"), QStringLiteral("Su&mmary Report Only?"));
    cbxSummaryReport->SetBounds(8, 306, 320, 17);
    cbxExcludeZeroSOH = new TCheckBox(this, QStringLiteral("cbxExcludeZeroSOH"), QStringLiteral("E&xclude Items with a zero Stock On Hand Value?"));
    cbxExcludeZeroSOH->SetBounds(8, 328, 360, 17);
    rbType = new TRadioButton(this, QStringLiteral("rbType"), QStringLiteral("Group report by Item &Type or by"));
    rbType->SetBounds(8, 354, 230, 17);
    rbLocation = new TRadioButton(this, QStringLiteral("rbLocation"), QStringLiteral("&Location"));
    rbLocation->SetBounds(244, 354, 90, 17);
    lblLocations = new TLabel(this, QStringLiteral("lblLocations"), QStringLiteral("Locations :"));
    lblLocations->SetBounds(26, 380, 70, 16);
    cbLocations = new TCheckedComboBox(this, QStringLiteral("cbLocations"));
    cbLocations->SetBounds(100, 376, 250, 21);
    rbType->OnClick = [this](TObject*) { rbTypeClick(); };
    rbLocation->OnClick = [this](TObject*) { rbTypeClick(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };

    ShowCosts->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("InvRepConsohroShowCosts"), true));
    cbxSummaryReport->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("InvRepConSOHSummary"), false));
    cbxExcludeZeroSOH->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("InvRepConSOHHideZero"), true));
    const bool locations = ProgramOptions.InvLocationTracking;
    (GetConfigInteger(clUserOrSystem, QStringLiteral("InvRepConSOHGroupBy"), 0) == 1 && locations ? rbLocation : rbType)->SetChecked(true);
    for (TControl* c : std::initializer_list<TControl*>{rbType, rbLocation, lblLocations, cbLocations})
        c->SetVisible(locations);
    if (!locations)
        SetClientHeight(ClientHeight() - 50);
    FillInventoryItemsByType(mo, 0);
    mo->FullCollapse();
    if (locations) {
        cbLocations->Items().Add(UnspecifiedText);
        FLocationIDs << UnspecifiedLocID;
        const auto q = OpenQuery(QStringLiteral("SELECT Destination, HarvDestID FROM HarDsLst WHERE (ClientID = :ClientID) AND (InventoryStore <> 0) ORDER BY "
                                                "Destination"),
                                 {{"ClientID", CurrentClientID()}}, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            cbLocations->Items().Add(q->FieldByName(QStringLiteral("Destination"))->AsString());
            FLocationIDs << q->FieldByName(QStringLiteral("HarvDestID"))->AsInteger();
        }
        for (int i = 0; i < cbLocations->Items().Count(); ++i)
            cbLocations->SetChecked(i, true);
    }
    rbTypeClick();
    DoCreate();
}

void TInv_SOHDate::btnSelAllClick(int tag)
{
    MarkOutlineItems(mo, tag);
}

void TInv_SOHDate::rbTypeClick()
{
    const bool enabled = rbLocation->Checked() && rbLocation->Enabled();
    lblLocations->SetEnabled(enabled);
    cbLocations->SetEnabled(enabled);
}

int TInv_SOHDate::Options() const
{
    int options = 0;
    if (FByBatch)
        options |= sohrByBatch;
    if (ShowCosts->Checked())
        options |= sohrShowCosts;
    if (cbxSummaryReport->Checked())
        options |= sohrSummary;
    if (cbxExcludeZeroSOH->Checked())
        options |= sohrHideZero;
    options |= rbLocation->Checked() && rbLocation->Visible() ? sohrByLocation : sohrByType;
    return options;
}

QStringList TInv_SOHDate::ChosenItems() const
{
    return ChosenOutlineItems(mo);
}

QList<QPair<QString, int>> TInv_SOHDate::ChosenLocations() const
{
    QList<QPair<QString, int>> chosen, all;
    for (int i = 0; i < cbLocations->Items().Count(); ++i) {
        const QPair<QString, int> entry{cbLocations->Items()[i], FLocationIDs.value(i)};
        all << entry;
        if (cbLocations->Checked(i))
            chosen << entry;
    }
    return chosen.isEmpty() ? all : chosen;
}

void TInv_SOHDate::btOKClick()
{
    try {
        const int options = Options();
        SetConfigBoolean(clUserOrSystem, QStringLiteral("InvRepConsohroShowCosts"), ShowCosts->Checked());
        SetConfigBoolean(clUserOrSystem, QStringLiteral("InvRepConSOHSummary"), cbxSummaryReport->Checked());
        SetConfigBoolean(clUserOrSystem, QStringLiteral("InvRepConSOHHideZero"), cbxExcludeZeroSOH->Checked());
        SetConfigInteger(clUserOrSystem, QStringLiteral("InvRepConSOHGroupBy"), (options & sohrByLocation) ? 1 : 0);
        PrintStockOnHandReport(options, ChosenItems(), ChosenLocations(), dDate->Date());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TInv_SOHDate.btOKClick()"));
    }
}

void ShowStockOnHandReportOptions(bool byBatchNumber)
{
    TInv_SOHDate form(nullptr, byBatchNumber);
    form.ShowModal();
}
