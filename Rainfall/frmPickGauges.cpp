/*
 * Builds a small modal picker around one drop-down list and turns the choice into a GaugeID.
 * PickRainGauge creates the form, fills the list, runs it and reads the selected entry while the
 * form still exists. The list entries carry their IDs as the objects beside their texts, so no
 * second lookup by name is needed.
 */
#include "Rainfall/frmPickGauges.h"

#include "Shared/db/dbListsCrops.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/StdCtrls.h"

TfrmPickGauges::TfrmPickGauges(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmPickGauges"))
{
    SetCaption(QStringLiteral("Select Rain Gauge to include"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(370);
    SetClientHeight(130);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetBounds(8, 8, 264, 24);
    paTitle->SetCaption(QStringLiteral("Select Rain Gauge"));
    lbGauge = new TLabel(this, QStringLiteral("lbGauge"), QStringLiteral("Gauge :"));
    lbGauge->SetBounds(8, 52, 50, 16);
    cbGauges = new TComboBox(this, QStringLiteral("cbGauges"));
    cbGauges->SetStyle(csDropDownList);
    cbGauges->SetBounds(64, 48, 208, 21);
    cbGauges->SetDropDownCount(16);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(282, 8, 80, 25);
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(282, 40, 80, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    SetActiveControl(btOK);
    new TkxGlobalForm(this);
    DoCreate();
}

bool PickRainGauge(int& gaugeID, bool includeAll)
{
    TfrmPickGauges picker;
    // Set before the dialog runs, so a cancel also replaces the value the caller passed in.
    gaugeID = -999;
    FillRainGauges(picker.cbGauges);
    // Inserted after the fill so that it stands above the stations and moves each of them down by
    // one: index 3 is then the third station, without it the fourth.
    if (includeAll)
        picker.cbGauges->Items().InsertObject(0, QStringLiteral("All Rain Gauges"), IntToObj(0));
    if (picker.cbGauges->Items().Count() > 0)
        picker.cbGauges->SetItemIndex(0);
    if (picker.ShowModal() != mrOk)
        return false;
    const int chosen = picker.cbGauges->ItemIndex();
    if (chosen == 0 && includeAll)
        gaugeID = 0;
    else if (chosen >= 0)
        gaugeID = int(ObjToInt(picker.cbGauges->Items().Objects(chosen)));
    return true;
}
