#include "LabTests/frmNutrientRecs.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "LabTests/CSVFileExport.h"
#include "LabTests/TextFileImport.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

TTestRecsForm::TConfig NutrientConfig()
{
    TTestRecsForm::TConfig c;
    c.Kind = TTestKind::Nutrient;
    c.FormName = QStringLiteral("frmNutrientRecs");
    c.Caption = QStringLiteral("Nutrient Test Records");
    c.HelpContext = 7060;
    c.SortFirst = QStringLiteral("By Year");
    c.Separator = QLatin1Char('\\');
    c.ListSQL = QStringLiteral("SELECT NutrientRecs.*, PaddockList.Farm, PaddockList.Pdk FROM NutrientRecs INNER JOIN PaddockList ON "
                               "NutrientRecs.PdkID = PaddockList.PdkID WHERE (((NutrientRecs.PdkID)=:pPdkId) AND ((NutrientRecs.Year)=:pYear)) "
                               "AND (NutrientRecs.ClientID = :ClientID) ORDER BY NutrientRecs.TheDate, NutrientRecs.Site");
    c.SetupPage = 3;
    c.DeleteOneQuestion = QStringLiteral("Are you sure you want to Delete this record?");
    c.DeleteContext = QStringLiteral("Delete Nutrient Test Record");
    c.NotFoundText = QStringLiteral("Unable to locate Nutrient Test record (JobNo : ");
    c.BrowseQuery = QStringLiteral("NutrientTest");
    c.GuideColumn = false;
    c.ResultAlwaysEditable = true;
    c.ResultWidth = 9;
    c.CommentWidth = 37;
    return c;
}

} // namespace

TfrmNutrientRecsMaint::TfrmNutrientRecsMaint(TComponent* owner)
    : TTestRecMaintForm(TTestKind::Nutrient, QStringLiteral("frmNutrientRecsMaint"), QStringLiteral("Nutrient Test Record"), owner)
{
    SetHelpContext(7110);
    AddRow(QStringLiteral("&Farm/Paddock"), cbxPdkId, 280, "lblPdkId");
    AddRow(QStringLiteral("&Date"), cbxDate, 110, "lblDate");
    AddRow(QStringLiteral("S&eason"), cbxYear, 80, "lblYear");
    AddRow(QStringLiteral("Cro&p"), lkupCropCode, 280, "lblCropCode");
    lblSite = AddRow(QStringLiteral("&Site"), edtSite, 160, "lblSite");
    DoCreate();
}

void TfrmNutrientRecsMaint::BeforeWrite()
{
    SetPABRIDField(tblRecs.get(), -999);
}

void TfrmNutrientRecsMaint::WriteDetails(int jobNo)
{
    WriteTestRecDetails(TTestKind::Nutrient, jobNo);
}

bool AddNutrientRec(TIF_NutrientRec* info)
{
    return AddTestRecWith<TfrmNutrientRecsMaint>(info);
}

bool EditNutrientRec(int jobNo, TIF_NutrientRec* info)
{
    return EditTestRecWith<TfrmNutrientRecsMaint>(jobNo, info);
}

int GenerateNutrientRecDetails(int jobNo)
{
    return GenerateTestRecDetails(TTestKind::Nutrient, jobNo, QStringLiteral("Writing NutrientRecsDet items"));
}

TfrmNutrientRecs::TfrmNutrientRecs(TComponent* owner) : TTestRecsForm(NutrientConfig(), owner)
{
    btRpts->SetVisible(false);
    AddToolsSeparator();
    mniSetup = AddToolsEntry(QStringLiteral("Nutrient Test Setup"), "NutrientSetup", [this] { SetupClick(); });
    AddToolsSeparator();
    mniImport = AddToolsEntry(QStringLiteral("Import"), "mniImport", [] {});
    auto* generic = new TMenuItem(this, QStringLiteral("mniGenericCSV"), QStringLiteral("Generic CSV Data"));
    generic->OnClick = [this](TObject*) {
        // The nutrients an import picked join the current record.
        if (ShowDataFileImport(8) && CurrentJobNo() > 0)
            GenerateNutrientRecDetails(CurrentJobNo());
        OpenDetailRows();
        TrySetFocus(DBGrid1);
    };
    mniImport->Add(generic);
    mniExport = AddToolsEntry(QStringLiteral("Export Data"), "mniExport", [] { ShowTestRecordsCSVExport(3); });
    Start();
}

bool TfrmNutrientRecs::AddRecord(TIF_TestRec* info)
{
    return AddNutrientRec(info);
}

bool TfrmNutrientRecs::EditRecord(int jobNo, TIF_TestRec* info)
{
    return EditNutrientRec(jobNo, info);
}

int TfrmNutrientRecs::GenerateDetails(int jobNo)
{
    return GenerateNutrientRecDetails(jobNo);
}

void ShowNutrientTestRecords()
{
    ShowTestRecordsWith<TfrmNutrientRecs>();
}
