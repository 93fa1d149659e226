#include "Cropping/Entry/PickTargetsForm.h"

#include "Setup/CropSetupForm.h"
#include "Setup/fmWeedsPastureAndPestStagesList.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

QString TargetsSummary(int Count, const QString& OnlyName)
{
    if (Count <= 0)
        return QStringLiteral("(space)");
    if (Count == 1)
        return OnlyName;
    return QStringLiteral("(") + Format(QStringLiteral("%s Selected"), {Count}) + QStringLiteral(")");
}

TPickTargetsForm::TPickTargetsForm(TComponent* owner) : T_PickRecsForm(owner, QStringLiteral("PickTargetsForm"))
{
    SetCaption(QStringLiteral("Pick Targets"));
    Panel3->SetCaption(QStringLiteral("Chemical Application Targets"));
    SetHelpContext(9833);
    tbPickRecs->SetTableName(QStringLiteral("ChemRecsTgtWork"));
    Targets = new TwwDBComboBox(pnlGrid, QStringLiteral("Targets"));
    Targets->SetMapList(true);
    Targets->SetVisible(false);
    Results = new TwwDBComboBox(pnlGrid, QStringLiteral("Results"));
    Results->SetVisible(false);
    for (const char* r : {"Too Late", "No Effect", "Poor", "Fair", "Good", "Very Good", "Excellent"})
        Results->Items().Add(QString::fromLatin1(r));
    btnPests = new TButton(this, QStringLiteral("btnPests"), QStringLiteral("&Pests..."));
    btnPests->SetBounds(512, 120, 75, 25);
    btnPests->OnClick = [this](TObject*) { btnPestsClick(); };
    btnWeeds = new TButton(this, QStringLiteral("btnWeeds"), QStringLiteral("&Weeds..."));
    btnWeeds->SetBounds(512, 152, 75, 25);
    btnWeeds->OnClick = [this](TObject*) { btnWeedsClick(); };
    tbPickRecs->OnNewRecord = [this](TDataSet* ds) {
        ds->FieldByName("ChemRecsKey")->SetAsInteger(FKey);
        ds->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
    };
    tbPickRecs->BeforeEdit = [](TDataSet* ds) { GetEditOrDelete()->BeforeEdit(ds, QStringLiteral("ChemRecsTgtWork")); };
    // A target twice is refused with a word and the row stays open.
    tbPickRecs->OnPostError = [this](TDataSet* ds, EDatabaseError& error, TDataAction& action) {
        if (IsKeyViolation(error)) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            Format(QStringLiteral("%s \"%s\" already exists"), {QStringLiteral("Target"), QStringLiteral("Target Name")})
                                + QStringLiteral("\n\n") + Format(QStringLiteral("Please specify another %s before proceeding."), {QStringLiteral("Target")}));
            action = daAbort;
            return;
        }
        ShowDatasetError(error, ds, QStringLiteral("TPickTargetsForm"));
        action = daFail;
    };
    OK->SetModalResult(mrNone);
    OK->OnClick = [this](TObject*) {
        if (PostIfEditing(tbPickRecs))
            SetModalResult(mrOk);
    };
    TheGrid->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_DELETE && (shift & ssCtrl) && tbPickRecs->IsEmpty())
            key = 0;
    };
}

void TPickTargetsForm::RefillTargets()
{
    FillTargetsList(Targets, FChemType, FCropID);
}

void TPickTargetsForm::Prepare(int TargetKey, const QString& ChemType, int CropID)
{
    FKey = TargetKey;
    FChemType = ChemType;
    FCropID = EditionFlags.VitOnly ? -999 : CropID;
    const QString condition = QStringLiteral("ChemRecsKey=%1").arg(TargetKey);
    SetDBAlias(PickRecsWorkDatabase);
    TakeSnapShot(QStringLiteral("ChemRecsTgtWork"), condition, 0);
    RefillTargets();
    SetRecordFilter(QStringLiteral("ChemRecsKey = %1").arg(TargetKey));
    for (int i = 0; i < tbPickRecs->FieldCount(); ++i)
        tbPickRecs->Fields().Fields(i)->SetVisible(false);
    TField* target = tbPickRecs->FieldByName("TargetID");
    target->SetVisible(true);
    target->SetDisplayLabel(QStringLiteral("Target"));
    TField* result = tbPickRecs->FieldByName("Result");
    result->SetVisible(true);
    result->SetDisplayLabel(QStringLiteral("Result / Comment"));
    TheGrid->SetDefaultColumns(false);
    TheGrid->Columns().Clear();
    TheGrid->Columns().Add(QStringLiteral("TargetID"));
    TheGrid->Columns().Add(QStringLiteral("Result"));
    TheGrid->Columns()[0]->SetCombo(QStringLiteral("Targets"));
    TheGrid->Columns()[0]->SetMapList(true);
    TheGrid->Columns()[1]->SetCombo(QStringLiteral("Results"));
    btnPests->SetVisible(FChemType.toUpper() != QLatin1String("H"));
    btnWeeds->SetVisible(FChemType.toUpper() == QLatin1String("H"));
}

void TPickTargetsForm::PickRecsBeforePost()
{
    TField* target = tbPickRecs->FieldByName("TargetID");
    if (target->IsNull() || target->AsInteger() <= 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        Format(QStringLiteral("Please specify the %s before proceeding."), {QStringLiteral("Target Name")}));
        Abort();
    }
    GetEditOrDelete()->BeforePost(tbPickRecs, QStringLiteral("ChemRecsTgtWork"));
}

QString TPickTargetsForm::Summary() const
{
    const auto rows = OpenWorkQuery(QStringLiteral("SELECT TargetID FROM ChemRecsTgtWork WHERE ChemRecsKey = %1").arg(FKey));
    int count = 0;
    int only = 0;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        ++count;
        only = rows->Fields().Fields(0)->AsInteger();
    }
    QString name;
    if (count == 1)
        name = GetValueFromSQL(QStringLiteral("SELECT ItemName FROM TargetsList WHERE ItemID = :ItemID"), {{"ItemID", only}}, QString()).toString();
    return TargetsSummary(count, name);
}

void TPickTargetsForm::btnPestsClick()
{
    PostIfEditing(tbPickRecs);
    ShowCropSetupForCrop(FCropID, 4, 9);
    RefillTargets();
    tbPickRecs->Refresh();
}

void TPickTargetsForm::btnWeedsClick()
{
    PostIfEditing(tbPickRecs);
    ShowWeedsList();
    RefillTargets();
    tbPickRecs->Refresh();
}

bool PickChemTargets(int TargetKey, const QString& ChemType, int CropID, QString& Summary)
{
    TPickTargetsForm form(nullptr);
    form.Prepare(TargetKey, ChemType, CropID);
    const bool ok = form.ShowModal() == mrOk;
    if (!ok) {
        CancelIfEditing(form.tbPickRecs);
        form.RestoreSnapShot(QStringLiteral("ChemRecsTgtWork"), QStringLiteral("ChemRecsKey=%1").arg(TargetKey), 0);
    }
    Summary = form.Summary();
    return ok;
}
