/*
 * Runs a modal picker over cancelled notices and hands the picked number to ReuseCancelledSAN. The
 * constructor opens the query once and hangs the grid on it, so OKClick reads whichever row the
 * query stands on as the user's choice. The outcome leaves in two ways: the modal result, and
 * glsWizardData.SANID, which NoneClick sets to -1. None and Cancel both make ShowCancelledSANList
 * return false, so a caller that must tell them apart has to look at that -1.
 */
#include "Livestock/View/CancelledSANList.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/View/SANRecs.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

TfmCancelledSANList::TfmCancelledSANList(TComponent* owner, int sanID, int sanType, TDateTime date, int jobNo)
    : T_KeyForm(owner, QStringLiteral("fmCancelledSANList")), FSANID(sanID), FJobNo(jobNo)
{
    const QString shortName = ProgramFlags.LSShortSAN;
    SetCaption(QStringLiteral("Re-Use Cancelled %1").arg(shortName) + QStringLiteral("..."));
    SetDialogLook(*this, 560, 300);
    SetPosition(poOwnerFormCenter);
    auto* title = new TPanel(this, QStringLiteral("paTitle"), SANTypeName(sanType));
    title->SetAlign(alTop);
    title->SetHeight(26);
    auto* bar = new TPanel(this, QStringLiteral("paButtons"), QString());
    bar->SetAlign(alBottom);
    bar->SetHeight(36);
    bar->SetBevelOuter(bvNone);
    btOK = new TButton(bar, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(300, 6, 75, 24);
    btNone = new TButton(bar, QStringLiteral("btNone"), QStringLiteral("&None"));
    btNone->SetBounds(381, 6, 75, 24);
    btCancel = new TButton(bar, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    btCancel->SetBounds(462, 6, 75, 24);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);

    // Cancelled notices of the same type and day; never the notice itself.
    SANs = OpenQuery(QStringLiteral("SELECT [San No], [Date], [Time], ConsignedFrom, ConsignedTo, JobNo FROM QV_AllSANS WHERE ([San No] <> :SANID) AND "
                                    "(Cancelled <> 0) AND (SANType = :SANType) AND ([Date] = :TheDate) ORDER BY [Date] DESC, JobNo DESC, [San No] DESC"),
                     {{"SANID", sanID}, {"SANType", sanType}, {"TheDate", std::floor(double(date)), ftDateTime}}, ooReRaise);
    // The flag changes only the wording of two headings here; the rows come from the same query
    // either way.
    const bool firm = ProgramFlags.KelmCompanyFlag;
    const std::pair<const char*, QString> titles[] = {
        {"San No", shortName + QStringLiteral("~Number")},
        {"Date", shortName + QStringLiteral("~Date")},
        {"Time", shortName + QStringLiteral("~Time")},
        {"ConsignedFrom", firm ? QStringLiteral("Consigned~From or Herd") : QStringLiteral("Consigned~From")},
        {"ConsignedTo", firm ? QStringLiteral("Consigned~To or Herd") : QStringLiteral("Consigned~To")}};
    for (const auto& [field, caption] : titles)
        SANs->FieldByName(QString::fromLatin1(field))->SetDisplayLabel(caption);
    // JobNo is selected for the sort order alone. The query fixes the date, so the rows in effect
    // run from the highest job number down, then from the highest notice number down.
    SANs->FieldByName(QStringLiteral("JobNo"))->SetVisible(false);
    dsSANs = new TDataSource(this);
    dsSANs->SetDataSet(SANs.get());
    grdSANs = new TwwDBGrid(this, QStringLiteral("grdSANs"));
    grdSANs->SetAlign(alClient);
    grdSANs->SetTitleLines(2);
    grdSANs->SetReadOnly(true);
    grdSANs->SetOptions(grdSANs->Options() | dgRowSelect);
    grdSANs->SetDataSource(dsSANs);
    // With no rows OK is neither enabled nor the default button, which leaves None and Cancel as
    // the ways out.
    const bool any = !SANs->IsEmpty();
    btOK->SetEnabled(any);
    grdSANs->SetEnabled(any);
    btOK->SetDefault(any);

    btOK->OnClick = [this](TObject*) { OKClick(); };
    btNone->OnClick = [this](TObject*) { NoneClick(); };
    DoCreate();
}

void TfmCancelledSANList::NoneClick()
{
    glsWizardData.SANID = -1;
    SetModalResult(mrCancel);
}

void TfmCancelledSANList::OKClick()
{
    // OKClick is public and can be called without the button, so the empty list is tested here
    // again.
    if (SANs->IsEmpty())
        return;
    const int chosen = SANs->FieldByName(QStringLiteral("San No"))->AsInteger();
    const QString shortName = ProgramFlags.LSShortSAN;
    // With notice 120 open and 95 picked, the question names 120 first and 95 second. An answer
    // other than yes leaves the list open for another pick.
    if (AskYesNo(Caption(), QStringLiteral("Confirmation"),
                 QStringLiteral("Are you sure you wish to replace %1 Number...\n\n%2\n\n...with %1 Number...\n\n%3 ?").arg(shortName).arg(FSANID).arg(chosen)) !=
        mrYes)
        return;
    // An abort passes through without a message. Other errors are shown and the list stays open,
    // because no modal result has been set yet.
    try {
        ReuseCancelledSAN(chosen, FSANID, FJobNo);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, Caption() + QStringLiteral(" - btnOKClick()"));
        return;
    }
    // Reached only after ReuseCancelledSAN has returned, so a true result from
    // ShowCancelledSANList means the reuse went through.
    SetModalResult(mrOk);
}

bool ShowCancelledSANList(int sanID, int sanType, TDateTime date, int jobNo)
{
    TfmCancelledSANList form(nullptr, sanID, sanType, date, jobNo);
    return form.ShowModal() == mrOk;
}
