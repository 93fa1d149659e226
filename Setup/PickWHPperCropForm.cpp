/*
 * Shows one chemical's withholding periods and rate limits as an editable grid with a row per
 * crop. ShowCropWithholdingPeriods builds the form, calls Prepare and then runs it modally.
 * Prepare brings the stored rows into line with the crop list and opens them as a live query, so
 * the grid edits the table itself. The general period is kept in the form because it both fills
 * new rows and decides which cells are drawn grey.
 */
#include "Setup/PickWHPperCropForm.h"

#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "Setup/ListsSetup.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

TPickWHPperCropForm::TPickWHPperCropForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("PickWHPperCropForm"))
{
    SetCaption(QStringLiteral("Assign Crop Withholding Periods and Restrictions for a Chemical"));
    SetClientWidth(560);
    SetClientHeight(340);
    btHelp->hide();
    paTitle = new TPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(30);
    dsWHP = new TDataSource(this);
    grdWHP = new TwwDBGrid(this, QStringLiteral("grdWHP"));
    grdWHP->SetAlign(alClient);
    grdWHP->SetDataSource(dsWHP);
    grdWHP->SetOptions(dgEditing | dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgAlwaysShowEditor);
    for (const char* column : {"CropName\t27\tCrop Name\tT", "RegisteredForCrop\t17\tRegistered~for Crop?", "WHP\t11\tWithholding~Period",
                               "MaxApplicationRate\t13\tMaximum Rate", "MaxUnitsPerSeason\t16\tMaximum~for Season"})
        grdWHP->Selected().Add(QString::fromLatin1(column));
    grdWHP->ControlType().Add(QStringLiteral("RegisteredForCrop;CheckBox;True;False"));
    // The test reads the query's current record, not the cell handed in, so the colour is right
    // when the query stands on the row being drawn.
    grdWHP->OnCalcCellColors = [this](TObject*, TField* field, bool, TColor&, TFont& font) {
        if (field && field->FieldName().compare(QStringLiteral("WHP"), Qt::CaseInsensitive) == 0 && FollowsGeneralPeriod())
            font.Color = clGrayText;
    };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

TPickWHPperCropForm::~TPickWHPperCropForm() = default;

// False without an open query or rows, and for a null period. The comparison is exact and looks at
// the value alone: with a general period of 14, a row of 14 counts as following it even if the
// user typed it, and 14.5 does not.
bool TPickWHPperCropForm::FollowsGeneralPeriod() const
{
    if (!FQuery || !FQuery->Active() || FQuery->IsEmpty())
        return false;
    TField* whp = FQuery->FieldByName("WHP");
    return !whp->IsNull() && whp->AsFloat() == FDefaultWHP;
}

void TPickWHPperCropForm::Prepare(int ConID, const QString& consumableName, double defaultWHP)
{
    FDefaultWHP = defaultWHP;
    paTitle->SetText(consumableName);
    PushBusyCursor();
    try {
        const QString id = QString::number(ConID);
        // With crops 1, 2 and 3 and rows for 1 and 3, this finds crop 2 alone, so running Prepare
        // again adds no duplicates.
        const auto missing = OpenQuery(QStringLiteral("SELECT CropName, CropID FROM CropNames WHERE CropID NOT IN "
                                                      "(SELECT CropID FROM ConsumablesWHPperCrop WHERE ConID = ")
                                           + id + QLatin1Char(')'),
                                       ooReRaise);
        for (; !missing->Eof(); missing->Next())
            ExecuteSQL(QStringLiteral("INSERT INTO ConsumablesWHPperCrop (ClientID, ConID, CropID, WHP, URI) VALUES (%1, %2, %3, %4, %5)")
                           .arg(CurrentClientID())
                           .arg(ConID)
                           .arg(missing->FieldByName("CropID")->AsInteger())
                           .arg(FloatToSQLStr(defaultWHP), Quote(NewURI())));
        // The inner join below would hide rows of removed crops but leave them in the table, so
        // they are deleted first.
        ExecuteSQL(QStringLiteral("DELETE FROM ConsumablesWHPperCrop WHERE (ConID = ") + id
                   + QStringLiteral(") AND (CropID NOT IN (SELECT CropID FROM CropNames))"));
        // The rows of the chemical with their crop's name, editable through the table they come from.
        FQuery = OpenQuery(QStringLiteral("SELECT ConsumablesWHPperCrop.ClientID, CropNames.CropName, ConsumablesWHPperCrop.RegisteredForCrop, "
                                          "ConsumablesWHPperCrop.WHP, ConsumablesWHPperCrop.MaxApplicationRate, "
                                          "ConsumablesWHPperCrop.MaxUnitsPerSeason, ConsumablesWHPperCrop.URI, ConsumablesWHPperCrop.ConID, "
                                          "ConsumablesWHPperCrop.CropID FROM ConsumablesWHPperCrop INNER JOIN CropNames ON "
                                          "ConsumablesWHPperCrop.CropID = CropNames.CropID WHERE ConsumablesWHPperCrop.ConID = :AConID "
                                          "ORDER BY CropName"),
                           TSQLParams{{"AConID", ConID}}, ooLive | ooReRaise);
        dsWHP->SetDataSet(FQuery.get());
        grdWHP->ApplySelected();
        grdWHP->ApplyControlTypes();
        grdWHP->setEnabled(!FQuery->IsEmpty());
    } catch (...) {
        // The busy cursor is popped on this path too, because the exception goes on to the caller.
        PopBusyCursor();
        throw;
    }
    PopBusyCursor();
}

void TPickWHPperCropForm::btOKClick()
{
    // The pending row is posted before the result is set, so if Post throws, the dialog stays open
    // with the row still in edit.
    if (FQuery && IsEditingRow(FQuery.get()))
        FQuery->Post();
    SetModalResult(mrOk);
}

bool ShowCropWithholdingPeriods(int ConID, const QString& ConsumableName, double DefaultWHP)
{
    TPickWHPperCropForm form;
    form.Prepare(ConID, ConsumableName, DefaultWHP);
    const bool result = form.ShowModal() == mrOk;
    // After any close but OK, a row still in edit is dropped. Rows posted earlier, and those
    // Prepare added or removed, stay as they are, so false does not mean an unchanged table.
    if (form.Query() && IsEditingRow(form.Query()))
        form.Query()->Cancel();
    return result;
}
