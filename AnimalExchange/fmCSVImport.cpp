#include "AnimalExchange/fmCSVImport.h"

#include "AnimalExchange/FrameFieldFormats.h"
#include "AnimalExchange/GridFields.h"
#include "AnimalExchange/TraitFilter.h"
#include "AnimalExchange/fmFileEditor.h"
#include "AnimalExchange/fmImportBreedPlanMatch.h"
#include "AnimalExchange/frmSaveLoadImportFormat.h"
#include "Animals/fmIARMain.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Traits/TraitForms.h"
#include "Livestock/Traits/TraitRules.h"
#include "Animals/sa_Objects.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/Wwdate.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>

using namespace GridFields;

namespace {

const QString BackupAdvice = QStringLiteral("We strongly recommend that you backup your data before proceeding with this import.");

} // namespace

TfmCSVImport::TfmCSVImport(TComponent* owner, bool wizardPage) : TForm(owner, QStringLiteral("fmCSVImport"))
{
    SetCaption(QStringLiteral("Import From CSV File"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(580);
    SetClientHeight(492);

    memImportData = new TMemTable(this);
    memImportData->SetName(QStringLiteral("memImportData"));
    AddField<TStringField>(memImportData, "Title", 100)->SetDisplayLabel(QStringLiteral("Name"));
    AddField<TStringField>(memImportData, "Type", 255);
    AddField<TStringField>(memImportData, "Field", 255);
    AddField<TIntegerField>(memImportData, "StartingPosition")->SetDisplayLabel(QStringLiteral("Start Pos"));
    AddField<TIntegerField>(memImportData, "EndingPosition")->SetDisplayLabel(QStringLiteral("End Pos"));
    AddField<TIntegerField>(memImportData, "TypeID")->SetVisible(false);
    auto* length = AddField<TIntegerField>(memImportData, "FieldLength");
    length->SetFieldKind(fkCalculated);
    length->SetDisplayLabel(QStringLiteral("Length"));
    length->SetReadOnly(true);
    AddField<TStringField>(memImportData, "TableFieldName", 50)->SetVisible(false);
    AddField<TIntegerField>(memImportData, "FieldPosition")->SetVisible(false);
    dsImportData = new TDataSource(this);
    dsImportData->SetName(QStringLiteral("dsImportData"));
    dsImportData->SetDataSet(memImportData);

    QWidget* host = this;
    if (wizardPage) {
        kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
        kxWizardPanel1->SetBounds(0, 0, ClientWidth(), ClientHeight());
        kxWizardPanel1->SetAlign(alClient);
        host = kxWizardPanel1;
    }
    lblStep1 = new TLabel(host, QStringLiteral("lblStep1"), QStringLiteral("Step &1) Select File to Import"));
    lblStep1->SetBounds(8, 8, 300, 16);
    edFileName = new TEdit(host, QStringLiteral("edFileName"));
    edFileName->SetBounds(8, 26, 400, 24);
    edFileName->SetReadOnly(true);
    lblStep1->setBuddy(edFileName);
    btnBrowse = new TButton(host, QStringLiteral("btnBrowse"), QStringLiteral("..."));
    btnBrowse->SetBounds(412, 26, 30, 24);
    btnViewFile = new TButton(host, QStringLiteral("btnViewFile"), QStringLiteral("View File..."));
    btnViewFile->SetBounds(450, 26, 90, 24);
    lblStep2 = new TLabel(host, QStringLiteral("lblStep2"), QStringLiteral("Step &2) Number of lines before column headings"));
    lblStep2->SetBounds(8, 60, 290, 16);
    spnLines = new TSpinEdit(host, QStringLiteral("spnLines"));
    spnLines->SetBounds(300, 56, 60, 24);
    lblStep2->setBuddy(spnLines);
    lblStep3 = new TLabel(host, QStringLiteral("lblStep3"), QStringLiteral("Step &3) Decide where data is to be copied"));
    lblStep3->SetBounds(8, 88, 300, 16);
    grdImport = new TwwDBGrid(host, QStringLiteral("grdImport"));
    grdImport->SetBounds(8, 106, 440, 224);
    grdImport->SetDataSource(dsImportData);
    lblStep3->setBuddy(grdImport);
    dbcType = new TwwDBComboBox(host, QStringLiteral("dbcType"));
    dbcType->SetVisible(false);
    dbcField = new TwwDBComboBox(host, QStringLiteral("dbcField"));
    dbcField->SetVisible(false);
    btnNewTrait = new TButton(host, QStringLiteral("btnNewTrait"), QStringLiteral("New Trait..."));
    btnNewTrait->SetBounds(456, 106, 116, 25);
    btnNewBreedValue = new TButton(host, QStringLiteral("btnNewBreedValue"), QStringLiteral("New BV..."));
    btnNewBreedValue->SetBounds(456, 135, 116, 25);
    btnAnimalFields = new TButton(host, QStringLiteral("btnAnimalFields"), QStringLiteral("Animal Fields..."));
    btnAnimalFields->SetBounds(456, 164, 116, 25);
    btnLoadFormat = new TButton(host, QStringLiteral("btnLoadFormat"), QStringLiteral("Load Format..."));
    btnLoadFormat->SetBounds(456, 204, 116, 25);
    btnSaveFormat = new TButton(host, QStringLiteral("btnSaveFormat"), QStringLiteral("Save Format..."));
    btnSaveFormat->SetBounds(456, 233, 116, 25);
    btnFilter = new TButton(host, QStringLiteral("btnFilter"), QStringLiteral("&Filter "));
    btnFilter->SetBounds(456, 272, 116, 25);
    pmFilter = new TPopupMenu(this, QStringLiteral("pmFilter"));
    TraitFilter::MakeItems(this, pmFilter, miShowBP, miShowLP, miShowOther);
    pnlProgress = new TPanel(host, QStringLiteral("pnlProgress"), QStringLiteral("Processing CSV File..."));
    pnlProgress->SetBounds(8, 336, 564, 20);
    pnlProgress->SetVisible(false);
    ProgressBar1 = new TProgressBar(pnlProgress, QStringLiteral("ProgressBar1"));
    ProgressBar1->SetBounds(300, 2, 260, 16);
    lblStep4 = new TLabel(host, QStringLiteral("lblStep4"), QStringLiteral("Step &4) Default date for trait and weight records"));
    lblStep4->SetBounds(8, 366, 290, 16);
    edDefaultDate = new TwwDBDateEdit(host, QStringLiteral("edDefaultDate"));
    edDefaultDate->SetUnboundDataType(wwDTEdtDate);
    edDefaultDate->SetBounds(300, 362, 110, 24);
    lblStep4->setBuddy(edDefaultDate);
    chkImportDuplicateWeightTraits =
        new TCheckBox(host, QStringLiteral("chkImportDuplicateWeightTraits"), QStringLiteral("Step &5) Import duplicate multiple trait / multiple weight records"));
    chkImportDuplicateWeightTraits->SetBounds(8, 394, 440, 18);
    lblStep5 = new TLabel(host, QStringLiteral("lblStep5"), QStringLiteral("Step &5) Select Reproductive Season"));
    lblStep5->SetBounds(8, 396, 290, 16);
    lblStep5->SetVisible(false);
    cbReproSeason = new TComboBox(host, QStringLiteral("cbReproSeason"));
    cbReproSeason->SetStyle(csDropDownList);
    cbReproSeason->SetBounds(300, 392, 220, 24);
    cbReproSeason->SetVisible(false);
    lblImportant = new TLabel(host, QStringLiteral("lblImportant"), QStringLiteral("IMPORTANT:"));
    lblImportant->SetFont(TFont{QStringLiteral("MS Sans Serif"), 8, clRed, fsBold});
    lblImportant->SetBounds(8, 424, 80, 16);
    lblBackup = new TLabel(host, QStringLiteral("lblBackup"), BackupAdvice);
    lblBackup->SetFont(TFont{QStringLiteral("MS Sans Serif"), 8, clNavy, 0});
    lblBackup->SetWordWrap(true);
    lblBackup->SetBounds(92, 424, 480, 30);
    btnCancel = new TButton(host, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnCancel->SetBounds(416, 458, 75, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnImport = new TButton(host, QStringLiteral("btnImport"), QStringLiteral("Continue"));
    btnImport->SetBounds(497, 458, 75, 25);
    btnImport->SetDefault(true);
    OpenDialog1 = new TOpenDialog(this, QStringLiteral("OpenDialog1"));
    FormatsDialog = new TfrmSaveLoadImportFormat(this);
    FormatsDialog->frFormats->SetIsExport(0);

    btnBrowse->OnClick = [this](TObject*) { btnBrowseClick(); };
    btnViewFile->OnClick = [this](TObject*) { btnViewFileClick(); };
    spnLines->OnChange = [this](TObject*) { spnLinesChange(); };
    btnNewTrait->OnClick = [this](TObject*) { btnNewTraitClick(); };
    btnNewBreedValue->OnClick = [this](TObject*) { btnNewBreedValueClick(); };
    btnAnimalFields->OnClick = [this](TObject*) { btnAnimalFieldsClick(); };
    btnLoadFormat->OnClick = [this](TObject*) { btnLoadFormatClick(); };
    btnSaveFormat->OnClick = [this](TObject*) { btnSaveFormatClick(); };
    btnFilter->OnClick = [this](TObject*) { btnFilterClick(); };
    btnImport->OnClick = [this](TObject*) { btnImportClick(); };
    miShowBP->OnClick = [this](TObject*) { miFilterClick(miShowBP, QStringLiteral("SA_CSV_ShowBP")); };
    miShowLP->OnClick = [this](TObject*) { miFilterClick(miShowLP, QStringLiteral("SA_CSV_ShowLP")); };
    miShowOther->OnClick = [this](TObject*) { miFilterClick(miShowOther, QStringLiteral("SA_CSV_ShowOthers")); };
    dbcField->OnDropDown = [this](TObject*) { dbcFieldDropDown(); };
    memImportData->FieldByName("Type")->OnChange = [this](TField*) { dbcTypeChange(); };
    memImportData->FieldByName("Field")->OnChange = [this](TField* f) {
        if (!FLoading && !f->AsString().isEmpty() && f->AsString() != FLastField) {
            FLastField = f->AsString();
            FChanged = true;
        }
    };
    grdImport->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        // Down on a fixed-width field being typed in the last row keeps it and starts the next one.
        if (FKind != ikFixedWidth || key != VK_DOWN || shift != 0 || memImportData->State() != dsInsert)
            return;
        if (grdImport->Editing())
            grdImport->EndCellEdit();
        if (memImportData->State() == dsInsert && memImportData->Modified()) {
            memImportData->Post();
            memImportData->Append();
        }
        key = 0;
    };
    memImportData->BeforePost = [this](TDataSet*) { memImportDataBeforePost(); };
    memImportData->AfterPost = [this](TDataSet*) { memImportDataAfterPost(); };
    memImportData->AfterScroll = [this](TDataSet* ds) { FRowType = GridText(ds, "Type"); };
    memImportData->OnCalcFields = [](TDataSet* ds) {
        if (!ds->FieldByName("StartingPosition")->IsNull() && !ds->FieldByName("EndingPosition")->IsNull())
            ds->FieldByName("FieldLength")->SetAsInteger(GridNumber(ds, "EndingPosition") - GridNumber(ds, "StartingPosition") + 1);
    };
    if (kxWizardPanel1) {
        kxWizardPanel1->OnEntry = [this](TObject*) { kxWizardPanel1Entry(); };
        kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
        kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) { canFinish = kxWizardPanel1CanFinish(); };
        kxWizardPanel1->OnCanChange = [](TObject*, bool& forwards, bool& backwards) { forwards = backwards = true; };
    }
    OnCreate = [this](TObject*) { FormCreate(); };
    SetActiveControl(btnBrowse);
    DoCreate();
}

TfmCSVImport::~TfmCSVImport()
{
    // Here rather than in OnDestroy, which the base runs once this form's own members are gone.
    FormDestroy();
}

void TfmCSVImport::FormCreate()
{
    FWizardMode = false;
    FLastPath = GetPrivateConfigString(QStringLiteral("SA_CSVLastPath"), GetUserPath());
    FLastFileType = GetPrivateConfigInteger(QStringLiteral("SA_CSVLastFileType"), 1);
    memImportData->CreateTable();
    FKeys = TImportKeyColumns();
    const bool breedPlan = ProgramOptions.SA_BreedPlan, lambPlan = ProgramOptions.SA_LambPlan;
    miShowBP->SetVisible(breedPlan);
    miShowLP->SetVisible(lambPlan);
    btnFilter->SetVisible(breedPlan || lambPlan);
    miShowBP->SetChecked(GetPrivateConfigBoolean(QStringLiteral("SA_CSV_ShowBP"), true));
    miShowLP->SetChecked(GetPrivateConfigBoolean(QStringLiteral("SA_CSV_ShowLP"), true));
    miShowOther->SetChecked(GetPrivateConfigBoolean(QStringLiteral("SA_CSV_ShowOthers"), true));
    FKind = -1;
    btnLoadFormat->SetVisible(HasSavedFormats());
    FCurrentFormat = -1;
    edDefaultDate->SetText(QString());
    FNewFile = FChanged = false;
}

void TfmCSVImport::FormDestroy()
{
    memImportData->Close();
    FRows.clear();
    if (!FFileName.isEmpty()) {
        const QString folder = QFileInfo(FFileName).absolutePath();
        if (folder.compare(QDir(FLastPath).absolutePath(), Qt::CaseInsensitive) != 0 && QFileInfo(folder).isDir())
            SetPrivateConfigString(QStringLiteral("SA_CSVLastPath"), folder);
    }
    SetPrivateConfigInteger(QStringLiteral("SA_CSVLastFileType"), OpenDialog1->FilterIndex());
    RefreshIARMainList();
}

bool TfmCSVImport::Problem(const QString& message)
{
    ShowInfoMessage(Caption(), QStringLiteral("Problem"), message, 1, 2);
    return false;
}

// --- the kind's layout ---------------------------------------------------------------------------------------------

void TfmCSVImport::SetImportKind(int kind)
{
    FKind = kind;
    const QScopedValueRollback<bool> loading(FLoading, true);
    grdImport->SetDefaultColumns(false);
    grdImport->Selected().Clear();
    int width = 580;
    if (kind == ikFixedWidth) {
        lblStep2->SetCaption(QStringLiteral("Step &2) Number of lines before data"));
        memImportData->EmptyTable();
        for (const char* column : {"Title\t20\tName", "Type\t24\tType", "Field\t21\tField", "StartingPosition\t8\tStart Pos", "EndingPosition\t8\tEnd Pos",
                                   "FieldLength\t6\tLength"})
            grdImport->Selected().Add(QString::fromLatin1(column));
        grdImport->ApplySelected();
        grdImport->SetKeyOptions(dgAllowDelete | dgAllowInsert);
        SetCaption(QStringLiteral("Import From Fixed Width File"));
        OpenDialog1->SetFilter(QStringLiteral("Fixed Width Files|*.DAT|All Files|*.*"));
        width = 728;
    } else {
        lblStep2->SetCaption(QStringLiteral("Step &2) Number of lines before column headings"));
        grdImport->Selected().Add(QStringLiteral("Title\t20\tName"));
        if (kind != ikPregnancyTests)
            grdImport->Selected().Add(QStringLiteral("Type\t24\tType"));
        grdImport->Selected().Add(QStringLiteral("Field\t21\tField"));
        grdImport->ApplySelected();
        if (TColumn* name = grdImport->Columns().Find(QStringLiteral("Title")))
            name->SetReadOnly(true);
        grdImport->SetKeyOptions(0);
        if (kind == ikCSV)
            SetCaption(QStringLiteral("Import From CSV File"));
        else if (kind == ikPregnancyTests) {
            SetCaption(QStringLiteral("Import Pregnancy Tests"));
            lblStep4->SetCaption(QStringLiteral("Step &4) Default Pregnancy Test Date"));
            edDefaultDate->SetLeft(lblStep4->Left() + lblStep4->Width() + ScaleX(this, 15));
            chkImportDuplicateWeightTraits->SetVisible(false);
            lblStep5->SetVisible(true);
            cbReproSeason->SetVisible(true);
            FillMatingSeasonList(cbReproSeason, true, 0, -1, true);
        } else if (kind == ikTruTest) {
            SetCaption(QStringLiteral("Import Tru-Test CSV file"));
            SetLinesBefore(4);
        }
        OpenDialog1->SetFilter(QStringLiteral("CSV Files|*.CSV|Text Files|*.TXT|All Files|*.*"));
    }
    if (TColumn* type = grdImport->Columns().Find(QStringLiteral("Type"))) {
        type->SetCombo(QStringLiteral("dbcType"));
    }
    if (TColumn* field = grdImport->Columns().Find(QStringLiteral("Field")))
        field->SetCombo(QStringLiteral("dbcField"));
    const int grown = ScaleX(this, width) - ClientWidth();
    if (grown != 0) {
        SetClientWidth(ScaleX(this, width));
        grdImport->SetWidth(grdImport->Width() + grown);
        for (TControl* c : std::initializer_list<TControl*>{btnNewTrait, btnNewBreedValue, btnAnimalFields, btnLoadFormat, btnSaveFormat, btnFilter, btnCancel,
                                                           btnImport})
            c->SetLeft(c->Left() + grown);
        pnlProgress->SetWidth(pnlProgress->Width() + grown);
    }
    pnlProgress->SetVisible(FWizardMode);
    dbcType->Items().Clear();
    for (const QString& caption : ImportTypeCaptions())
        dbcType->Items().Add(caption);
    if (FWizardMode)
        dbcType->Items().Add(GetCaptionForRecsID(23));
    FillAnimalFields();
    FillTraitList();
    FillBreedValueList();
    btnSaveFormat->SetVisible(false);
    FormatsDialog->frFormats->SetCSVType(kind);
}

void TfmCSVImport::FillAnimalFields()
{
    FAnimalColumns = LoadAnimalFieldList(true);
}

void TfmCSVImport::FillTraitList()
{
    const QString where = TraitFilter::Clause(ProgramOptions.SA_BreedPlan && miShowBP->Checked(), ProgramOptions.SA_LambPlan && miShowLP->Checked(),
                                              !btnFilter->isVisibleTo(this) || miShowOther->Checked());
    FTraitNames.clear();
    auto q = OpenQuery(QStringLiteral("SELECT TraitLongName, TraitID FROM SA_TraitList ") + where + QStringLiteral(" ORDER BY TraitLongName"), ooReRaise);
    for (; !q->Eof(); q->Next())
        FTraitNames << q->FieldByName("TraitLongName")->AsString();
}

void TfmCSVImport::FillBreedValueList()
{
    FBreedValueNames.clear();
    auto q = OpenQuery(QStringLiteral("SELECT LongName, BreedValueID FROM SA_BreedValues WHERE (IsCurrent<>0) ORDER BY LongName"), ooReRaise);
    for (; !q->Eof(); q->Next())
        FBreedValueNames << q->FieldByName("LongName")->AsString();
}

bool TfmCSVImport::HasSavedFormats() const
{
    return !FFileName.isEmpty() && FormatsDialog->frFormats->SavedFormatCount() > 0;
}

void TfmCSVImport::ShowLoadFormat()
{
    btnLoadFormat->SetVisible(HasSavedFormats());
}

void TfmCSVImport::SetLinesBefore(int lines)
{
    const QScopedValueRollback<bool> program(FProgramLines, true);
    spnLines->SetValue(lines);
}

// --- the file ----------------------------------------------------------------------------------------------------------

void TfmCSVImport::btnBrowseClick()
{
    OpenDialog1->SetInitialDir(!FFileName.isEmpty() ? QFileInfo(FFileName).absolutePath() : FLastPath);
    OpenDialog1->SetFileName(FFileName);
    OpenDialog1->SetFilterIndex(FLastFileType);
    if (OpenDialog1->Execute()) {
        if (FKind != ikTruTest)
            SetLinesBefore(0);
        FFileName = OpenDialog1->FileName();
        edFileName->SetText(FFileName);
        edFileName->SetHint(FFileName);
        LoadCSVFile();
        FNewFile = true;
    }
    ShowLoadFormat();
}

void TfmCSVImport::ForgetFile()
{
    FLines.clear();
    FRows.clear();
    FShortRows.clear();
    FLeftOutLines.clear();
    FHeaders.clear();
    const QScopedValueRollback<bool> loading(FLoading, true);
    if (memImportData->State() == dsEdit || memImportData->State() == dsInsert)
        memImportData->Cancel();
    if (FKind != ikFixedWidth)
        memImportData->EmptyTable();
}

void TfmCSVImport::LoadCSVFile()
{
    try {
        try {
            FLines = ReadImportFileLines(FFileName, FKind == ikFixedWidth ? '\0' : ',');
        } catch (const EImportFileRefused& e) {
            // Nothing of a refused file stays to be imported, nor of the file chosen before it.
            ForgetFile();
            Problem(QStringLiteral("The file \"%1\" cannot be imported.\n\n").arg(QFileInfo(FFileName).fileName()) + e.Message());
            return;
        }
        {
            // The grid is filled once, below, whatever the bound does to the count.
            const QScopedValueRollback<bool> reading(FReading, true);
            spnLines->SetMaxValue(std::max(0, int(FLines.size()) - 1));
        }
        const int kind = DetectedFileKind(FLines, FKind);
        if ((FKind == ikCSV || FKind == ikFixedWidth) && kind != FKind)
            SetImportKind(kind);
        if (FKind == ikTruTest) {
            const TDateTime date = TruTestFileDate(FLines);
            if (date > 0)
                edDefaultDate->SetText(DateToStr(date));
        }
        if (FKind != ikFixedWidth) {
            // A quote left open runs the rest of its line into one field: a file cut short, or damaged.
            int field = 0;
            if (const int line = FirstUnclosedQuoteLine(FLines, field); line > 0) {
                ForgetFile();
                Problem(QStringLiteral("The file \"%1\" cannot be imported.\n\n").arg(QFileInfo(FFileName).fileName())
                        + QStringLiteral("%1: a quote opens and is not closed before the line ends.").arg(FilePlace(line, field)));
                return;
            }
            const QScopedValueRollback<bool> loading(FLoading, true);
            if (!FillColumnGrid(true))
                Problem(QStringLiteral("This is not a valid CSV file for importing") + QStringLiteral("\n\n")
                        + (FLines.isEmpty() ? QStringLiteral("The file holds no lines.")
                                            : QStringLiteral("Line %1, where its headings should stand, is past the end of the file.").arg(spnLines->Value() + 1)));
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("LoadCSVFile"));
    }
}

bool TfmCSVImport::FillColumnGrid(bool reset)
{
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    const QScopedValueRollback<bool> loading(FLoading, true);
    if (memImportData->State() == dsEdit || memImportData->State() == dsInsert)
        memImportData->Post();
    memImportData->DisableControls();
    const auto enable = qScopeGuard([this] { memImportData->EnableControls(); });
    if (reset) {
        memImportData->EmptyTable();
        FChanged = false;
    } else
        for (memImportData->First(); !memImportData->Eof(); memImportData->Next()) {
            memImportData->Edit();
            memImportData->FieldByName("Title")->Clear();
            memImportData->Post();
        }
    QStringList heading;
    FLeftOutLines.clear();
    if (!SplitImportLines(FLines, spnLines->Value(), heading, FRows, FShortRows))
        return false;
    FHeaders.clear();
    for (int i = 0; i < heading.size(); ++i)
        FHeaders.push_back({heading[i], QString(), QString(), i + 1});
    memImportData->First();
    for (const QString& name : heading) {
        if (memImportData->Eof())
            memImportData->Append();
        else
            memImportData->Edit();
        memImportData->FieldByName("Title")->SetAsString(name);
        memImportData->Post();
        memImportData->Next();
    }
    memImportData->First();
    return true;
}

void TfmCSVImport::spnLinesChange()
{
    if (FReading || FFileName.isEmpty() || FKind == ikFixedWidth)
        return;
    FillColumnGrid(FProgramLines);
}

void TfmCSVImport::btnViewFileClick()
{
    if (FFileName.isEmpty()) {
        Problem(QStringLiteral("Please select an import file first"));
        return;
    }
    // A file mended in the editor is read again.
    if (ShowFileEditor(FFileName, FKind == ikFixedWidth ? fefFixedWidth : fefDelimited))
        LoadCSVFile();
}

// --- the grid --------------------------------------------------------------------------------------------------------

void TfmCSVImport::dbcTypeChange()
{
    const QString type = GridText(memImportData, "Type");
    if (FLoading) {
        FRowType = type;
        return;
    }
    if (type == QLatin1String("Weight") || type == QLatin1String("Weight Date"))
        memImportData->FieldByName("Field")->SetAsString(QStringLiteral("Weight"));
    else if (type != FRowType)
        memImportData->FieldByName("Field")->Clear();
    if (!FLoading && !type.isEmpty() && type != FLastType) {
        FLastType = type;
        FChanged = true;
    }
    FRowType = type;
}

void TfmCSVImport::dbcFieldDropDown()
{
    dbcField->Items().Clear();
    QStringList values;
    const QString type = GridText(memImportData, "Type");
    if (FKind == ikPregnancyTests)
        values = PregTestFieldNames();
    else if (type == QLatin1String("Animal"))
        for (const TAnimalColumn& c : FAnimalColumns)
            values << c.Caption;
    else if (type == QLatin1String("Trait") || type == QLatin1String("Trait Date"))
        values = FTraitNames;
    else if (type == QLatin1String("Weight") || type == QLatin1String("Weight Date")) {
        // "Weight": the weight type of the animal's age; or the weight type the file's column holds.
        values << QStringLiteral("Weight");
        auto types = OpenQuery(QStringLiteral("SELECT WeightName FROM SA_WeightList WHERE (IsCurrent <> 0) ORDER BY WeightName"), ooReRaise);
        for (; !types->Eof(); types->Next())
            if (const QString name = types->FieldByName("WeightName")->AsString().trimmed(); !name.isEmpty() && !values.contains(name, Qt::CaseInsensitive))
                values << name;
    } else if (type == QLatin1String("Breed Value") || type == QLatin1String("Breed Value Date"))
        values = FBreedValueNames;
    else if (type == QLatin1String("Performance Group"))
        values << QStringLiteral("PerformanceGroup");
    else if (type == QLatin1String("Performance Group Date"))
        values << QStringLiteral("StartDate");
    else if (FWizardMode && type == GetCaptionForRecsID(23))
        values = TreatmentFieldNames();
    for (const QString& v : values)
        dbcField->Items().Add(v);
}

void TfmCSVImport::memImportDataBeforePost()
{
    if (FLoading)
        return;
    const QString field = GridText(memImportData, "Field");
    const QString column = GetAnimalColumnByCaption(field, FAnimalColumns);
    if (!column.isEmpty())
        memImportData->FieldByName("TableFieldName")->SetAsString(column);
    if (!memImportData->FieldByName("TypeID")->IsNull()) {
        const QString caption = ColumnTypeCaption(GridNumber(memImportData, "TypeID"));
        if (!caption.isEmpty())
            memImportData->FieldByName("Type")->SetAsString(caption);
    }
}

void TfmCSVImport::memImportDataAfterPost()
{
    btnSaveFormat->SetVisible(!memImportData->IsEmpty());
}

void TfmCSVImport::btnNewTraitClick()
{
    ShowTraitSetup(0);
    FillTraitList();
}

void TfmCSVImport::btnNewBreedValueClick()
{
    ShowTraitSetup(3);
    FillBreedValueList();
}

void TfmCSVImport::btnAnimalFieldsClick()
{
    ShowTraitSetup(5);
    FillAnimalFields();
}

void TfmCSVImport::btnFilterClick()
{
    const QPoint p = btnFilter->ClientToScreen(QPoint(0, btnFilter->Height()));
    pmFilter->Popup(p.x(), p.y());
}

void TfmCSVImport::miFilterClick(TMenuItem* item, const QString& setting)
{
    item->SetChecked(!item->Checked());
    SetPrivateConfigBoolean(setting, item->Checked());
    FillTraitList();
}

// --- layouts ------------------------------------------------------------------------------------------------------------

void TfmCSVImport::btnLoadFormatClick()
{
    FormatsDialog->SetSaveMode(false);
    FormatsDialog->frFormats->RefreshFormats();
    FormatsDialog->ShowModal();
    if (!FormatsDialog->Accepted || FormatsDialog->frFormats->SelectedFormatID() <= 0)
        return;
    FCurrentFormat = FormatsDialog->frFormats->SelectedFormatID();
    {
        // A delimited file's columns take the saved columns of their names; a fixed-width file has no
        // names to match, so its layout's fields fill the grid in their order.
        const QScopedValueRollback<bool> loading(FLoading, true);
        LoadFormatColumns(FCurrentFormat, memImportData, FKind != ikFixedWidth);
    }
    FNewFile = FChanged = false;
}

void TfmCSVImport::btnSaveFormatClick()
{
    const QScopedValueRollback<bool> loading(FLoading, true);
    TFrameFieldFormats* frame = FormatsDialog->frFormats;
    if (FKind == ikFixedWidth ? !frame->ValidateFixedColumns(memImportData, false) : !frame->ValidateCSVColumns(memImportData, false))
        return;
    FormatsDialog->SetSaveMode(true);
    frame->NewlyCreated = false;
    frame->RefreshFormats();
    FormatsDialog->ShowModal();
    FCurrentFormat = frame->SelectedFormatID();
    if (FormatsDialog->Accepted && FCurrentFormat > 0)
        SaveColumnsToFormat();
    FNewFile = false;
    ShowLoadFormat();
}

bool TfmCSVImport::SaveColumnsToFormat()
{
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    const QScopedValueRollback<bool> loading(FLoading, true);
    if (memImportData->State() == dsEdit || memImportData->State() == dsInsert)
        memImportData->Post();
    const int at = memImportData->RecNo();
    memImportData->DisableControls();
    const auto back = qScopeGuard([this, at] {
        if (at > 0 && at <= memImportData->RecordCount())
            memImportData->SetRecNo(at);
        memImportData->EnableControls();
    });
    try {
        // The layout's columns are replaced whole, or stay as they were.
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        ExecuteSQL(QStringLiteral("DELETE FROM SA_CSVColumns WHERE (FormatID = :FormatID)"), {{"FormatID", FCurrentFormat}});
        int order = 0;
        for (memImportData->First(); !memImportData->Eof(); memImportData->Next()) {
            const QString title = GridText(memImportData, "Title");
            const int start = GridNumber(memImportData, "StartingPosition");
            const int end = GridNumber(memImportData, "EndingPosition");
            if (title.isEmpty() || (FKind == ikFixedWidth && (start <= 0 || end <= 0)))
                continue;
            const QString field = GridText(memImportData, "Field");
            if (field.isEmpty())
                continue;
            AddFormatColumn(FCurrentFormat, GridText(memImportData, "Type"), field, 0, title, false, QString(), ++order,
                            GridText(memImportData, "TableFieldName"), start, end);
        }
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("SaveColumnsToFormat"));
        return false;
    }
    FChanged = false;
    return true;
}

// --- checks and the hand-over ----------------------------------------------------------------------------------------------

bool TfmCSVImport::ValidateImport()
{
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    if (grdImport->Editing())
        grdImport->EndCellEdit();
    if (memImportData->State() == dsEdit || memImportData->State() == dsInsert)
        memImportData->Post();
    const QScopedValueRollback<bool> loading(FLoading, true);
    FDateNeeded = false;
    if (FKind == ikFixedWidth) {
        if (memImportData->IsEmpty())
            return Problem(QStringLiteral("You must define at least one fixed width field."));
        TFrameFieldFormats* frame = FormatsDialog->frFormats;
        if (frame->HasEmptyStart(memImportData) || frame->HasEmptyEnd(memImportData) || !frame->CheckEndsNotBeforeStarts(memImportData)
            || !frame->CheckNoOverlap(memImportData) || !frame->CheckStartsAscending(memImportData) || !frame->CheckEndsAscending(memImportData)
            || !frame->CheckPositionsPositive(memImportData))
            return false;
        FHeaders.clear();
    }
    FKeys = TImportKeyColumns();
    FPregTestColumns.assign(9, -1);
    FTreatmentColumns.assign(5, -1);
    struct TChecked {
        QString Type, Target;
    };
    std::vector<TChecked> checked;
    std::vector<TFixedField> fixed;
    int position = 0;
    for (memImportData->First(); !memImportData->Eof(); memImportData->Next(), ++position) {
        const QString title = GridText(memImportData, "Title");
        const QString type = GridText(memImportData, "Type");
        const QString field = GridText(memImportData, "Field");
        const QString tableField = GridText(memImportData, "TableFieldName");
        if (FKind == ikFixedWidth) {
            FHeaders.push_back({title, QString(), QString(), position + 1});
            fixed.push_back({GridNumber(memImportData, "StartingPosition"), GridNumber(memImportData, "EndingPosition")});
        }
        const QString target = !tableField.isEmpty() ? tableField : field;
        if (position >= int(FHeaders.size()))
            return Problem(QStringLiteral("Number of header columns does not match number of data columns"));
        // Each column keeps its own place in the file, whatever order a loaded layout saved it in.
        FHeaders[size_t(position)].DataType = type;
        FHeaders[size_t(position)].FieldName = target;
        FHeaders[size_t(position)].Column = position + 1;
        if (FKind != ikPregnancyTests && type.isEmpty() != field.isEmpty())
            return Problem(QStringLiteral("\"Field\" cannot be empty if \"Type\" has a value"));
        if (!FWizardMode
            && (type == QLatin1String("Trait") || type == QLatin1String("Weight") || type == QLatin1String("Breed Value")
                || type == QLatin1String("Performance Group") || tableField.compare(QLatin1String("FateName"), Qt::CaseInsensitive) == 0))
            FDateNeeded = true;
        if (type.isEmpty() && field.isEmpty())
            continue;
        for (const TChecked& c : checked)
            if (c.Type == type
                && (field.compare(c.Target, Qt::CaseInsensitive) == 0 || (!tableField.isEmpty() && tableField.compare(c.Target, Qt::CaseInsensitive) == 0)))
                return Problem(QStringLiteral("%1 field \"%2\" is already selected").arg(type, field));
        checked.push_back({type, target});
        switch (KeyFieldIndex(FKind, type, field)) {
        case 1:
            FKeys.VisualID = position;
            break;
        case 2:
            FKeys.ElectronicID = position;
            break;
        case 3:
            FKeys.ComputerID = position;
            break;
        default:
            break;
        }
        if (FKind == ikPregnancyTests) {
            const int p = PregTestFieldIndex(field);
            if (p > 0)
                FPregTestColumns[size_t(p)] = position;
        } else if (FKind == ikCSV && FWizardMode) {
            const int t = TreatmentFieldIndex(field);
            if (t > 0)
                FTreatmentColumns[size_t(t)] = position;
        }
    }
    if (FKind == ikFixedWidth) {
        FRows.clear();
        FShortRows.clear();
        FLeftOutLines.clear();
        int line = spnLines->Value();
        for (QStringList& fields : CutFixedWidthLines(FLines, spnLines->Value(), fixed)) {
            auto row = std::make_unique<TImportRecord>();
            row->Fields = std::move(fields);
            while (line < FLines.size() && FLines.at(line).isEmpty())
                ++line;
            row->Line = ++line;
            FRows.push_back(std::move(row));
        }
    }
    if (FKeys.VisualID < 0 && FKeys.ElectronicID < 0 && FKeys.ComputerID < 0)
        return Problem(QStringLiteral("Cannot import animal data without a key field"));
    // A file of headings alone (or one refused as it was read) has nothing to import.
    if (FRows.empty()) {
        const int before = spnLines->Value() + (FKind == ikFixedWidth ? 0 : 1);
        return Problem(FLines.isEmpty() ? QStringLiteral("Please select an import file first")
                       : before > 0    ? QStringLiteral("There is nothing to import: the file holds no lines of data after line %1.").arg(before)
                                       : QStringLiteral("There is nothing to import: the file holds no lines of data."));
    }
    if (FKeys.VisualID >= 0) {
        for (auto& row : FRows) {
            if (FKeys.VisualID >= row->Fields.size())
                return Problem(QStringLiteral("Cannot import animal data.  Invalid number of columns.") + QLatin1Char('\n')
                               + QStringLiteral("List index out of bounds (%1)").arg(FKeys.VisualID));
            row->Key = row->Fields.at(FKeys.VisualID);
        }
    }
    // Tests without a date of their own (no date column, or a blank cell) take the default date.
    if (FKind == ikPregnancyTests) {
        const int dateColumn = FPregTestColumns[4];
        FDateNeeded = dateColumn < 0 || std::any_of(FRows.begin(), FRows.end(), [dateColumn](const std::unique_ptr<TImportRecord>& row) {
                          return dateColumn >= row->Fields.size() || row->Fields.at(dateColumn).trimmed().isEmpty();
                      });
    }
    return true;
}

const std::vector<std::pair<int, int>>& TfmCSVImport::DropShortRows()
{
    const int last = LastMappedColumn(FHeaders);
    for (auto it = FShortRows.rbegin(); it != FShortRows.rend(); ++it) {
        const int index = *it;
        if (index < 0 || index >= int(FRows.size()) || FRows[size_t(index)]->Fields.size() >= last)
            continue;
        FLeftOutLines.push_back({FRows[size_t(index)]->Line, int(FRows[size_t(index)]->Fields.size())});
        FRows.erase(FRows.begin() + index);
    }
    FShortRows.clear();
    std::sort(FLeftOutLines.begin(), FLeftOutLines.end());
    return FLeftOutLines;
}

void TfmCSVImport::RemoveEIDBlanks()
{
    if (FKeys.ElectronicID < 0)
        return;
    for (auto& row : FRows)
        if (FKeys.ElectronicID < row->Fields.size())
            row->Fields[FKeys.ElectronicID].remove(QLatin1Char(' '));
}

void TfmCSVImport::btnImportClick()
{
    if (!ValidateImport())
        return;
    TDateTime date = 0;
    const bool dated = TryStrToDate(edDefaultDate->Text().trimmed(), date);
    if (FDateNeeded && (!dated || date < EncodeDate(1960, 1, 1))) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please specify a valid date in Step 4) before proceeding."), 1, 2);
        return;
    }
    int season = -1;
    if (FKind == ikPregnancyTests) {
        if (cbReproSeason->ItemIndex() < 0) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please specify a reproductive season in Step 5) before proceeding."), 1,
                            2);
            return;
        }
        season = int(ObjToInt(cbReproSeason->Items().Objects(cbReproSeason->ItemIndex())));
    }
    if (!FNewFile && FChanged && FCurrentFormat > 0) {
        const int answer = AskYesNoCancelDefaultYes(Caption(), QStringLiteral("Import Format"), QStringLiteral("Would you like to save changes to this import format?"));
        if (answer == TavMsgCancel)
            return;
        if (answer == TavMsgYes && !SaveColumnsToFormat())
            return;
    }
    if (FNewFile) {
        const int answer = AskYesNoCancelDefaultYes(Caption(), QStringLiteral("Save Import Format"), QStringLiteral("Would you like to save this import format?"));
        if (answer == TavMsgCancel)
            return;
        if (answer == TavMsgYes)
            btnSaveFormatClick();
    }
    // Once nothing more is asked before the matching; a try given up and made again reports them again.
    const std::vector<std::pair<int, int>>& leftOut = DropShortRows();
    if (!leftOut.empty())
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("%1 line(s) of the file end before the last column mapped and are left out of this import; the import's event "
                                       "log lists them.")
                            .arg(leftOut.size()),
                        5, 2);
    RemoveEIDBlanks();
    TImportMatchRequest request;
    request.Records = &FRows;
    request.FileName = FFileName;
    request.Description = FKind == ikCSV            ? QStringLiteral("From CSV File")
                          : FKind == ikFixedWidth   ? QStringLiteral("From Fixed Width File")
                          : FKind == ikPregnancyTests ? QStringLiteral("Pregnancy Tests From CSV File")
                                                      : QStringLiteral("Tru-Test data from CSV File");
    request.ReproSeason = season;
    request.ImportDupTraitWeight = chkImportDuplicateWeightTraits->Checked();
    request.Columns = &FHeaders;
    request.ImportDate = dated ? date : 0;
    request.PregTestColumns = FPregTestColumns;
    request.Keys = FKeys;
    request.LeftOutLines = leftOut;
    if (ShowImportMatchForCSV(request, FKind))
        SetModalResult(mrOk);
}

// --- the livestock wizard's page ---------------------------------------------------------------------

void TfmCSVImport::kxWizardPanel1Entry()
{
    if (!FWizardMode) {
        FWizardMode = true;
        SetImportKind(ikCSV);
    }
    for (TControl* c : std::initializer_list<TControl*>{lblStep4, edDefaultDate, chkImportDuplicateWeightTraits, lblStep5, cbReproSeason, lblImportant,
                                                       lblBackup, btnCancel, btnImport})
        c->SetVisible(false);
    pnlProgress->SetVisible(true);
}

void TfmCSVImport::kxWizardPanel1Exit()
{
    // Back keeps what the last forward move read.
    if (!WizardForm || !WizardForm->MovingForward)
        return;
    if (!ValidateImport())
        Abort();
    SetWizardPage(HasTreatmentColumns());
    // A reader writes the electronic ID with a blank after its country code, as the register never
    // holds it: the blanks go before the look-up, as they do before an import.
    RemoveEIDBlanks();
    LoadWizardAnimals();
}

bool TfmCSVImport::HasTreatmentColumns() const
{
    return FTreatmentColumns.size() > 1 && FTreatmentColumns[1] >= 0;
}

void TfmCSVImport::SetWizardPage(bool needed)
{
    // The treatment page of the job stands right after this page. The wizard has already chosen the page
    // it moves to when this page is left, so an entry is never taken out here: without an Operation
    // column the treatment page starts without a line from the file.
    if (!needed || !WizardForm)
        return;
    auto& list = WizardForm->ActivityList;
    if (std::any_of(list.begin(), list.end(), [](const std::unique_ptr<TActivity>& a) { return a->ActivityID == LSPageTreatmentCSV; }))
        return;
    const size_t at = std::min(list.size(), size_t(std::max(0, WizardForm->CurrentIndex)));
    list.insert(list.begin() + std::ptrdiff_t(at), std::make_unique<TActivity>(LSPageTreatmentCSV));
}

void TfmCSVImport::LoadWizardAnimals()
{
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    TAnimalList& animals = LSWizardAnimals();
    animals.DeleteAll();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LS_TreatmentCSV"));
    int keyKind = 0, keyColumn = FKeys.VisualID;
    if (keyColumn < 0) {
        keyKind = 1;
        keyColumn = FKeys.ElectronicID;
    }
    if (keyColumn < 0) {
        keyKind = 2;
        keyColumn = FKeys.ComputerID;
    }
    pnlProgress->SetCaption(QStringLiteral("Processing CSV File..."));
    ProgressBar1->SetMax(int(FRows.size()));
    ProgressBar1->SetPosition(0);
    const bool treatment = HasTreatmentColumns();
    for (const auto& row : FRows) {
        const QString key = keyColumn < row->Fields.size() ? row->Fields.at(keyColumn).trimmed() : QString();
        if (!key.isEmpty()) {
            auto animal = std::make_unique<TAnimalObj>();
            animal->MobID = SaLocation::None;
            animal->PdkID = SaLocation::None;
            LoadAnimalByID(keyKind, key, animal.get());
            animals.Add(std::move(animal));
            if (treatment)
                AddTreatmentRow(*row);
        }
        ProgressBar1->StepIt();
    }
    pnlProgress->SetCaption(QStringLiteral("Finding Animals Whereabouts..."));
    animals.FindWhereabouts(glsWizardData.Sequence, ProgressBar1, glsWizardData.GetTheDate());
}

void TfmCSVImport::AddTreatmentRow(const TImportRecord& row)
{
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LS_TreatmentCSV"));
    const auto cell = [&row, this](int slot) {
        const int column = FTreatmentColumns[size_t(slot)];
        return column >= 0 && column < row.Fields.size() ? row.Fields.at(column).trimmed() : QString();
    };
    const QString operation = cell(1);
    if (operation.isEmpty())
        return;
    bool ok = false;
    double rate = cell(3).toDouble(&ok);
    if (!ok)
        rate = 0;
    const auto textOrNull = [](const QString& text) { return text.isEmpty() ? Variant() : Variant(text); };
    ExecuteWorkSQL(QStringLiteral("INSERT INTO LS_TreatmentCSV (CSVOperation, CSVBatchNo, RatePerHead, CSVConsumable) VALUES "
                                  "(:Operation, :BatchNo, :Rate, :Consumable)"),
                   {{"Operation", operation}, {"BatchNo", textOrNull(cell(4)), ftString}, {"Rate", rate}, {"Consumable", textOrNull(cell(2)), ftString}});
}

void RegisterCSVImportWizardPage()
{
    SetLivestockPageFactory(LSPageImportCSV, [](int) -> TForm* { return new TfmCSVImport(nullptr, true); });
}

void ShowCSVImport(int kind)
{
    ShowInfoMessage(QStringLiteral("Import CSV File"), QStringLiteral("Important"), BackupAdvice, 5, 2);
    TfmCSVImport form(nullptr);
    form.SetImportKind(kind);
    form.ShowModal();
}
