#include "Cropping/View/PdkYearSetupNew.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Shared/Dates.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {
const QString PdkYearSetupNewItem = QStringLiteral("Paddock") + QStringLiteral("/") + QStringLiteral("Season");
}

TPdkYearSetupNewForm::TPdkYearSetupNewForm(int FarmID_, int PdkID_, const QString& Season_, TComponent* owner)
    : T_KeyForm(owner, QStringLiteral("PdkYearSetupNewForm")), FarmID(FarmID_), PdkID(PdkID_), SeasonValue(Season_)
{
    SetCaption(QStringLiteral("Create Paddock/Season Record..."));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(380);
    SetClientHeight(150);
    SetHelpContext(9506);
    pnlTitle = new TkxPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(26);
    pnlTitle->SetTag(1);
    pnlTitle->SetCaption(QStringLiteral("New Paddock/Season"));
    auto* farmLabel = new TLabel(this, QStringLiteral("lblFarmPdk"), QStringLiteral("Farm/Paddock :"));
    farmLabel->SetBounds(10, 42, 90, 16);
    cbFarmPdk = new TComboBox(this, QStringLiteral("cbFarmPdk"));
    cbFarmPdk->SetStyle(csDropDownList);
    cbFarmPdk->SetBounds(104, 38, 266, 22);
    cbFarmPdk->SetDropDownCount(16);
    farmLabel->SetFocusControl(cbFarmPdk);
    auto* seasonLabel = new TLabel(this, QStringLiteral("lblSeason"), QStringLiteral("Season :"));
    seasonLabel->SetBounds(10, 74, 90, 16);
    SeasonText = new TEdit(this, QStringLiteral("SeasonText"));
    SeasonText->SetBounds(104, 70, 60, 22);
    Season = new TUpDown(this, QStringLiteral("Season"));
    Season->SetMin(1900);
    Season->SetMax(3000);
    Season->SetThousands(false);
    Season->SetAssociate(SeasonText);
    seasonLabel->SetFocusControl(SeasonText);
    auto* bottom = new TkxPanel(this, QStringLiteral("pnlButtons"));
    bottom->SetAlign(alBottom);
    bottom->SetHeight(36);
    bottom->SetBevelOuter(bvNone);
    OK = new TButton(bottom, QStringLiteral("OK"), QStringLiteral("&OK"));
    OK->SetBounds(110, 6, 83, 25);
    OK->SetDefault(true);
    Cancel = new TButton(bottom, QStringLiteral("Cancel"), QStringLiteral("&Cancel"));
    Cancel->SetBounds(200, 6, 83, 25);
    Cancel->SetModalResult(mrCancel);
    Cancel->SetCancel(true);
    Help = new TButton(bottom, QStringLiteral("Help"), QStringLiteral("&Help"));
    Help->SetBounds(290, 6, 83, 25);
    qryFPYStats = new TkxQuery(this);
    qryFPYStats->SetName(QStringLiteral("qryFPYStats"));
    qryFPYStats->SetDatabaseName(TavLocalDBName);
    qryFPYStats->SetRequestLive(true);
    qryFPYStats->SetSQLText(QStringLiteral("Select -999 from FPYStats"));
    OK->OnClick = [this](TObject*) { OKClick(); };
    Help->OnClick = [this](TObject*) { HelpClick(); };
    DoCreate();

    bool isNumber = false;
    const int year = Season_.trimmed().toInt(&isNumber);
    Season->SetPosition(isNumber ? year : Year(Now()));
    FillFarmsAndPaddocks(cbFarmPdk, fpFarmFirst);
    if (cbFarmPdk->Items().Count() > 0) {
        cbFarmPdk->SetItemIndex(0);
        for (int i = 0; i < cbFarmPdk->Items().Count(); ++i) {
            auto* area = dynamic_cast<TAreaInfo*>(cbFarmPdk->Items().Objects(i));
            if (area && area->FarmID == FarmID && area->PdkID == PdkID) {
                cbFarmPdk->SetItemIndex(i);
                break;
            }
        }
    }
}

TPdkYearSetupNewForm::~TPdkYearSetupNewForm()
{
    FreeAreaInfoObjects(cbFarmPdk);
}

void TPdkYearSetupNewForm::OKClick()
{
    const QString season = QString::number(Season->Position());
    const int index = cbFarmPdk->ItemIndex();
    auto* area = index >= 0 ? dynamic_cast<TAreaInfo*>(cbFarmPdk->Items().Objects(index)) : nullptr;
    if (!area)
        return;
    qryFPYStats->Close();
    qryFPYStats->SetSQLText(QStringLiteral("Select * from FPYStats ") + PdkYearWhere(area->PdkID, season, true));
    qryFPYStats->Open();
    if (!qryFPYStats->IsEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("%1 \"%2\" already exists").arg(PdkYearSetupNewItem, cbFarmPdk->Items()[index] + QStringLiteral(" - ") + season) +
                            QStringLiteral("\n\n") + QStringLiteral("Please specify another %1 before proceeding.").arg(PdkYearSetupNewItem));
        return;
    }
    qryFPYStats->Append();
    for (TField* f : qryFPYStats->Fields())
        if (f->DataType() == ftFloat || f->DataType() == ftCurrency || f->DataType() == ftBCD)
            f->SetAsFloat(0);
    qryFPYStats->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    qryFPYStats->FieldByName(QStringLiteral("PdkID"))->SetAsInteger(area->PdkID);
    qryFPYStats->FieldByName(QStringLiteral("Year"))->SetAsString(season);
    qryFPYStats->Post();
    FarmID = area->FarmID;
    PdkID = area->PdkID;
    SeasonValue = season;
    UpdateFormulaeYearRange(Season->Position());
    SetModalResult(mrOk);
}

void TPdkYearSetupNewForm::HelpClick()
{
    Application->HelpContext(HelpContext());
}

bool ShowPdkYearSetupNew(int& FarmID, int& PdkID, QString& Season)
{
    TPdkYearSetupNewForm form(FarmID, PdkID, Season);
    if (form.cbFarmPdk->Items().Count() == 0) {
        ShowInfoMessage(form.Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("Please configure at least one %1 via the Configuration menu before proceeding.").arg(PdkYearSetupNewItem));
        return false;
    }
    if (form.ShowModal() != mrOk)
        return false;
    FarmID = form.FarmID;
    PdkID = form.PdkID;
    Season = form.SeasonValue;
    return true;
}
