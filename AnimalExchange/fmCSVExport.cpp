#include "AnimalExchange/fmCSVExport.h"

#include "AnimalExchange/FrameExportAnimalList.h"
#include "AnimalExchange/FrameFieldFormats.h"
#include "AnimalExchange/GridFields.h"
#include "AnimalExchange/TraitFilter.h"
#include "AnimalExchange/ImportRecords.h"
#include "Animals/sa_ExportLookups.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Traits.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ActnList.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>

using namespace GridFields;

namespace {

const char* const ExportTypes[] = {"Animal", "Trait", "Trait Date", "Weight", "Weight Date", "Breed Value", "Breed Value Date", "Constant"};

QString KindCaption(int kind)
{
    return kind == 1 ? QStringLiteral("Export to Fixed Width File") : QStringLiteral("Export to CSV File");
}

} // namespace

TfmCSVExport::TfmCSVExport(TComponent* owner) : TForm(owner, QStringLiteral("fmCSVExport"))
{
    SetCaption(KindCaption(0));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(600);
    SetClientHeight(420);

    memExportData = new TMemTable(this);
    memExportData->SetName(QStringLiteral("memExportData"));
    AddField<TStringField>(memExportData, "Type", 16);
    AddField<TStringField>(memExportData, "Field", 255)->SetDisplayLabel(QStringLiteral("Field / Constant Value"));
    AddField<TStringField>(memExportData, "Title", 100)->SetDisplayLabel(QStringLiteral("Column Heading"));
    AddField<TBooleanField>(memExportData, "QuoteField")->SetDisplayLabel(QStringLiteral("Quote"));
    AddField<TStringField>(memExportData, "DefaultValue", 10)->SetDisplayLabel(QStringLiteral("Default"));
    AddField<TIntegerField>(memExportData, "FieldID")->SetVisible(false);
    AddField<TIntegerField>(memExportData, "TypeID")->SetVisible(false);
    AddField<TIntegerField>(memExportData, "StartingPosition")->SetDisplayLabel(QStringLiteral("Start Pos"));
    AddField<TIntegerField>(memExportData, "EndingPosition")->SetDisplayLabel(QStringLiteral("End Pos"));
    auto* length = AddField<TIntegerField>(memExportData, "FieldLength");
    length->SetFieldKind(fkCalculated);
    length->SetDisplayLabel(QStringLiteral("Length"));
    length->SetReadOnly(true);
    AddField<TStringField>(memExportData, "TableFieldName", 50)->SetVisible(false);
    dsExportData = new TDataSource(this);
    dsExportData->SetName(QStringLiteral("dsExportData"));
    dsExportData->SetDataSet(memExportData);

    pnlHeader = new TPanel(this, QStringLiteral("pnlHeader"));
    pnlHeader->SetBounds(0, 0, 600, 32);
    lblHeader = new TLabel(pnlHeader, QStringLiteral("lblHeader"), QStringLiteral("Select Format"));
    TFont headerFont = lblHeader->Font();
    headerFont.Style = headerFont.Style | fsBold;
    lblHeader->SetFont(headerFont);
    lblHeader->SetBounds(8, 8, 580, 16);

    Notebook1 = new TNotebook(this, QStringLiteral("Notebook1"));
    Notebook1->SetBounds(0, 36, 600, 340);
    TPage* format = Notebook1->AddPage(QStringLiteral("Format"), QStringLiteral("pgFormat"));
    TPage* columns = Notebook1->AddPage(QStringLiteral("Columns"), QStringLiteral("pgColumns"));
    TPage* animals = Notebook1->AddPage(QStringLiteral("Animals"), QStringLiteral("pgAnimals"));
    TPage* setup = Notebook1->AddPage(QStringLiteral("Setup"), QStringLiteral("pgSetup"));
    TPage* progress = Notebook1->AddPage(QStringLiteral("Progress"), QStringLiteral("pgProgress"));

    frFieldFormats = new TFrameFieldFormats(format, QStringLiteral("frFieldFormats"));
    frFieldFormats->SetBounds(8, 4, 360, 330);

    grdData = new TwwDBGrid(columns, QStringLiteral("grdData"));
    grdData->SetBounds(8, 4, 460, 296);
    grdData->SetDataSource(dsExportData);
    dbcType = new TwwDBComboBox(columns, QStringLiteral("dbcType"));
    dbcType->SetVisible(false);
    dbcField = new TwwDBComboBox(columns, QStringLiteral("dbcField"));
    dbcField->SetVisible(false);
    DBNavigator1 = new TDBNavigator(columns, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(8, 306, 120, 25);
    DBNavigator1->SetDataSource(dsExportData);
    DBNavigator1->SetVisibleButtons((1u << nbInsert) | (1u << nbDelete) | (1u << nbPost) | (1u << nbCancel));
    btnUp = new TButton(columns, QStringLiteral("btnUp"), QStringLiteral("Up"));
    btnUp->SetHint(QStringLiteral("Move selected item up"));
    btnUp->SetBounds(476, 4, 110, 25);
    btnDown = new TButton(columns, QStringLiteral("btnDown"), QStringLiteral("Down"));
    btnDown->SetHint(QStringLiteral("Move selected item down"));
    btnDown->SetBounds(476, 34, 110, 25);
    btnFilter = new TButton(columns, QStringLiteral("btnFilter"), QStringLiteral("&Filter "));
    btnFilter->SetBounds(476, 74, 110, 25);
    pmFilter = new TPopupMenu(this, QStringLiteral("pmFilter"));
    TraitFilter::MakeItems(this, pmFilter, miShowBP, miShowLP, miShowOther);

    frExportAnimalList = new TFrameExportAnimalList(animals, QStringLiteral("frExportAnimalList"));
    frExportAnimalList->SetBounds(8, 4, 584, 330);

    lblFileName = new TLabel(setup, QStringLiteral("lblFileName"), QStringLiteral("Export filename"));
    lblFileName->SetBounds(8, 8, 200, 16);
    eFileName = new TEdit(setup, QStringLiteral("eFileName"));
    eFileName->SetBounds(8, 26, 500, 24);
    lblFileName->setBuddy(eFileName);
    btnBrowse = new TButton(setup, QStringLiteral("btnBrowse"), QStringLiteral("..."));
    btnBrowse->SetBounds(514, 26, 30, 24);
    gbYesNo = new TGroupBox(setup, QStringLiteral("gbYesNo"), QStringLiteral("Export Yes/No Traits Text"));
    gbYesNo->SetBounds(8, 60, 270, 60);
    cbxYes = new TComboBox(gbYesNo, QStringLiteral("cbxYes"));
    cbxYes->SetBounds(10, 24, 110, 24);
    cbxNo = new TComboBox(gbYesNo, QStringLiteral("cbxNo"));
    cbxNo->SetBounds(140, 24, 110, 24);
    for (const char* text : {"1", "T", "True", "Y", "Yes"})
        cbxYes->Items().Add(QString::fromLatin1(text));
    for (const char* text : {"0", "F", "False", "N", "No"})
        cbxNo->Items().Add(QString::fromLatin1(text));
    gbDateFormat = new TGroupBox(setup, QStringLiteral("gbDateFormat"), QStringLiteral("Export Date Format"));
    gbDateFormat->SetBounds(290, 60, 300, 60);
    eDateFormat = new TEdit(gbDateFormat, QStringLiteral("eDateFormat"));
    eDateFormat->SetBounds(10, 24, 120, 24);
    eDateFormat->SetCharCase(ecUpperCase);
    lblExample = new TLabel(gbDateFormat, QStringLiteral("lblExample"), QString());
    lblExample->SetBounds(140, 28, 150, 16);
    chkHeadings = new TCheckBox(setup, QStringLiteral("chkHeadings"), QStringLiteral("Include column headings in export file"));
    chkHeadings->SetBounds(8, 132, 300, 20);
    lblQuoteChar = new TLabel(setup, QStringLiteral("lblQuoteChar"), QStringLiteral("Quote Character"));
    lblQuoteChar->SetBounds(8, 164, 110, 16);
    cbxQuoteChar = new TComboBox(setup, QStringLiteral("cbxQuoteChar"));
    cbxQuoteChar->SetBounds(124, 160, 50, 24);
    cbxQuoteChar->SetMaxLength(1);
    cbxQuoteChar->Items().Add(QStringLiteral("'"));
    cbxQuoteChar->Items().Add(QStringLiteral("\""));
    lblQuoteChar->setBuddy(cbxQuoteChar);
    chkEIDSpace = new TCheckBox(setup, QStringLiteral("chkEIDSpace"), QStringLiteral("Add space character to Electronic ID"));
    chkEIDSpace->SetBounds(8, 196, 300, 20);

    lblProgress = new TLabel(progress, QStringLiteral("lblProgress"), QString());
    lblProgress->SetBounds(8, 100, 580, 16);
    pg = new TProgressBar(progress, QStringLiteral("pg"));
    pg->SetBounds(8, 124, 580, 20);
    pg->SetStep(1);

    btnSaveFormat = new TButton(this, QStringLiteral("btnSaveFormat"), QStringLiteral("Save Format"));
    btnSaveFormat->SetBounds(8, 386, 90, 25);
    btnBack = new TButton(this, QStringLiteral("btnBack"), QStringLiteral("Back"));
    btnBack->SetBounds(272, 386, 75, 25);
    btnNext = new TButton(this, QStringLiteral("btnNext"), QStringLiteral("Next"));
    btnNext->SetBounds(353, 386, 75, 25);
    btnNext->SetDefault(true);
    btnExport = new TButton(this, QStringLiteral("btnExport"), QStringLiteral("Export"));
    btnExport->SetBounds(434, 386, 75, 25);
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    btnClose->SetBounds(515, 386, 75, 25);
    btnClose->SetCancel(true);
    btnClose->SetModalResult(mrCancel);
    SaveDialog1 = new TSaveDialog(this, QStringLiteral("SaveDialog1"));

    // Back, Next and Export are actions of the form, so that F5, F8 and F10 work wherever the focus is,
    // each only while its button is enabled.
    ActionList1 = new TActionList(this, QStringLiteral("ActionList1"));
    const auto action = [this](const char* name, const QString& caption, Word key, TButton* button, std::function<void()> execute) {
        auto* a = new TAction(ActionList1, QString::fromLatin1(name), caption);
        a->SetShortCut(ShortCut(key, 0));
        a->OnExecute = [execute](TObject*) { execute(); };
        a->OnUpdate = [this](TObject*) { UpdateButtons(); };
        button->SetAction(a);
        return a;
    };
    actBack = action("actBack", QStringLiteral("Back"), VK_F5, btnBack, [this] { actBackExecute(); });
    actNext = action("actNext", QStringLiteral("Next"), VK_F8, btnNext, [this] { actNextExecute(); });
    actExport = action("actExport", QStringLiteral("Export"), VK_F10, btnExport, [this] { actExportExecute(); });
    btnSaveFormat->OnClick = [this](TObject*) { actSaveFormatExecute(); };
    btnBrowse->OnClick = [this](TObject*) { btnBrowseClick(); };
    btnUp->OnClick = [this](TObject*) { btnUpClick(); };
    btnDown->OnClick = [this](TObject*) { btnDownClick(); };
    btnFilter->OnClick = [this](TObject*) { PopupMenuBelow(pmFilter, btnFilter); };
    miShowBP->OnClick = [this](TObject*) { miFilterClick(miShowBP, QStringLiteral("SA_CSVEx_ShowBP")); };
    miShowLP->OnClick = [this](TObject*) { miFilterClick(miShowLP, QStringLiteral("SA_CSVEx_ShowLP")); };
    miShowOther->OnClick = [this](TObject*) { miFilterClick(miShowOther, QStringLiteral("SA_CSVEx_ShowOthers")); };
    eDateFormat->OnChange = [this](TObject*) { eDateFormatChange(); };
    Notebook1->OnPageChanged = [this](TObject*) { Notebook1PageChanged(); };
    frFieldFormats->lstFormats->OnDblClick = [this](TObject*) { actNextExecute(); };
    dbcField->OnDropDown = [this](TObject*) { dbcFieldDropDown(); };
    memExportData->FieldByName("Type")->OnChange = [this](TField*) { dbcTypeChange(); };
    memExportData->FieldByName("Field")->OnChange = [this](TField*) {
        // A field chosen anew takes its heading again when the row is posted.
        if (!FLoading && !FTitleFromPost && memExportData->State() != dsBrowse)
            memExportData->FieldByName("Title")->Clear();
    };
    memExportData->BeforePost = [this](TDataSet*) { memExportDataBeforePost(); };
    memExportData->AfterScroll = [this](TDataSet* ds) { FRowType = GridText(ds, "Type"); };
    memExportData->OnCalcFields = [](TDataSet* ds) {
        if (!ds->FieldByName("StartingPosition")->IsNull() && !ds->FieldByName("EndingPosition")->IsNull())
            ds->FieldByName("FieldLength")->SetAsInteger(GridNumber(ds, "EndingPosition") - GridNumber(ds, "StartingPosition") + 1);
    };
    grdData->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_DELETE && (shift & ssCtrl) && memExportData->IsEmpty())
            key = 0;
    };
    DBNavigator1->BeforeAction = [this](TObject*, TNavigateBtn button) {
        if (button == nbInsert) {
            // A new row goes at the end of the grid.
            PostIfEditing();
            memExportData->Append();
            throw EAbort(QString());
        }
    };
    OnCreate = [this](TObject*) { FormCreate(); };
    SetActiveControl(frFieldFormats->lstFormats);
    DoCreate();
}

TfmCSVExport::~TfmCSVExport()
{
    // The pages go with the form: no page change is handled on the way out.
    Notebook1->OnPageChanged = nullptr;
    FormDestroy();
}

void TfmCSVExport::FormCreate()
{
    FLastPath = GetPrivateConfigString(QStringLiteral("SA_CSVExLastPath"), GetUserPath());
    SaveDialog1->SetFilterIndex(GetPrivateConfigInteger(QStringLiteral("SA_CSVExLastFileType"), 1));
    memExportData->CreateTable();
    const bool breedPlan = ProgramOptions.SA_BreedPlan, lambPlan = ProgramOptions.SA_LambPlan;
    miShowBP->SetVisible(breedPlan);
    miShowLP->SetVisible(lambPlan);
    btnFilter->SetVisible(breedPlan || lambPlan);
    miShowBP->SetChecked(GetPrivateConfigBoolean(QStringLiteral("SA_CSVEx_ShowBP"), true));
    miShowLP->SetChecked(GetPrivateConfigBoolean(QStringLiteral("SA_CSVEx_ShowLP"), true));
    miShowOther->SetChecked(!(breedPlan || lambPlan) || GetPrivateConfigBoolean(QStringLiteral("SA_CSVEx_ShowOthers"), true));
    frFieldFormats->SetIsExport(-1);
    dbcType->Items().Clear();
    for (const char* t : ExportTypes)
        dbcType->Items().Add(QString::fromLatin1(t));
    FillLists();
    frExportAnimalList->LoadDisplayOptions();
    const int tag = GetConfigInteger(clPrivate, QStringLiteral("ShowAnimalsMenuTag"), -1);
    if (tag >= 0)
        frExportAnimalList->ShowAnimalsByTag(tag);
    Notebook1->SetPageIndex(0);
    Notebook1PageChanged();
}

void TfmCSVExport::FormDestroy()
{
    if (ModalResult() != mrOk || FWritten.isEmpty())
        return;
    const QString folder = QFileInfo(FWritten).absolutePath();
    if (folder.compare(QDir(FLastPath).absolutePath(), Qt::CaseInsensitive) != 0 && QFileInfo(folder).isDir())
        SetPrivateConfigString(QStringLiteral("SA_CSVExLastPath"), folder);
    SetPrivateConfigInteger(QStringLiteral("SA_CSVExLastFileType"), SaveDialog1->FilterIndex());
}

void TfmCSVExport::SetKind(int kind)
{
    FKind = kind;
    grdData->SetDefaultColumns(false);
    grdData->Selected().Clear();
    if (kind == 1) {
        for (const char* c : {"Type\t19\tType", "Field\t23\tField / Constant Value", "DefaultValue\t14\tDefault", "StartingPosition\t8\tStart Pos",
                              "EndingPosition\t8\tEnd Pos", "FieldLength\t6\tLength"})
            grdData->Selected().Add(QString::fromLatin1(c));
        SaveDialog1->SetFilter(QStringLiteral("Fixed Width File|*.dat"));
        SaveDialog1->SetTitle(QStringLiteral("Fixed Width Export Filename"));
        SaveDialog1->SetDefaultExt(QStringLiteral("DAT"));
    } else {
        for (const char* c : {"Type\t18\tType", "Field\t20\tField / Constant Value", "Title\t22\tColumn Heading", "QuoteField\t5\tQuote",
                              "DefaultValue\t14\tDefault"})
            grdData->Selected().Add(QString::fromLatin1(c));
        SaveDialog1->SetFilter(QStringLiteral("CSV File|*.csv|Text File|*.txt"));
        SaveDialog1->SetTitle(QStringLiteral("CSV Export Filename"));
        SaveDialog1->SetDefaultExt(QStringLiteral("CSV"));
    }
    grdData->ApplySelected();
    if (TColumn* type = grdData->Columns().Find(QStringLiteral("Type")))
        type->SetCombo(QStringLiteral("dbcType"));
    if (TColumn* field = grdData->Columns().Find(QStringLiteral("Field")))
        field->SetCombo(QStringLiteral("dbcField"));
    for (TControl* c : std::initializer_list<TControl*>{lblQuoteChar, cbxQuoteChar, chkHeadings})
        c->SetVisible(kind != 1);
    frFieldFormats->SetExportKind(ExportKindText);
    frFieldFormats->SetCSVType(kind);
    frFieldFormats->RefreshFormats();
    Notebook1PageChanged();
}

bool TfmCSVExport::Problem(const QString& message)
{
    ShowInfoMessage(Caption(), QStringLiteral("Problem"), message, 1, 2);
    return false;
}

void TfmCSVExport::PostIfEditing()
{
    if (grdData->Editing())
        grdData->EndCellEdit();
    if (memExportData->State() == dsEdit || memExportData->State() == dsInsert)
        memExportData->Post();
}

// --- lists ---------------------------------------------------------------------------------------------

void TfmCSVExport::FillLists()
{
    FAnimalColumns = LoadAnimalFieldList(true);
    const QString where =
        TraitFilter::Clause(ProgramOptions.SA_BreedPlan && miShowBP->Checked(), ProgramOptions.SA_LambPlan && miShowLP->Checked(), miShowOther->Checked());
    FTraitNames.clear();
    auto traits = OpenQuery(QStringLiteral("SELECT TraitLongName, TraitID FROM SA_TraitList ") + where + QStringLiteral(" ORDER BY TraitLongName"), ooReRaise);
    for (; !traits->Eof(); traits->Next())
        FTraitNames << traits->FieldByName("TraitLongName")->AsString();
    FWeightNames.clear();
    if (ProgramFlags.OrvaneCompanyFlag)
        FWeightNames << QStringLiteral("Weight");
    auto weights = OpenQuery(QStringLiteral("SELECT WeightName, WeightID FROM SA_WeightList ") + where + QStringLiteral(" ORDER BY WeightName"), ooReRaise);
    for (; !weights->Eof(); weights->Next())
        FWeightNames << weights->FieldByName("WeightName")->AsString();
    FBreedValueNames.clear();
    auto values = OpenQuery(QStringLiteral("SELECT BreedValueID, LongName FROM SA_BreedValues Where IsCurrent<>0 ORDER BY LongName"), ooReRaise);
    for (; !values->Eof(); values->Next())
        FBreedValueNames << values->FieldByName("LongName")->AsString();
}

void TfmCSVExport::miFilterClick(TMenuItem* item, const QString& setting)
{
    item->SetChecked(!item->Checked());
    SetPrivateConfigBoolean(setting, item->Checked());
    FillLists();
}

// --- pages ---------------------------------------------------------------------------------------------

void TfmCSVExport::Notebook1PageChanged()
{
    const int page = Notebook1->PageIndex();
    btnSaveFormat->SetVisible(page == 1 || page == 3);
    static const char* const headers[] = {"Select Format", "Select Columns", "Select Animals", "Configuration", "Export"};
    lblHeader->SetCaption(QString::fromLatin1(headers[std::clamp(page, 0, 4)]));
    QString caption = KindCaption(FKind);
    if (page >= 1)
        caption += QStringLiteral(": ") + frFieldFormats->SelectedFormatName();
    SetCaption(caption);
    UpdateButtons();
}

void TfmCSVExport::UpdateButtons()
{
    if (!actBack)
        return;
    const int page = Notebook1->PageIndex();
    actBack->SetEnabled(page > 0);
    actNext->SetEnabled(page >= 0 && page <= 2);
    actExport->SetEnabled(page == 3);
    btnExport->SetDefault(page == 3);
    btnNext->SetDefault(page != 3);
}

void TfmCSVExport::actBackExecute()
{
    const int page = Notebook1->PageIndex();
    if (page <= 0)
        return;
    PostIfEditing();
    Notebook1->SetPageIndex(page - 1);
    Notebook1PageChanged();
}

bool TfmCSVExport::ValidatePage(int page)
{
    switch (page) {
    case 0:
        if (frFieldFormats->SelectedFormatID() <= 0)
            return Problem(QStringLiteral("Please select a format"));
        return true;
    case 1: {
        if (grdData->Editing())
            grdData->EndCellEdit();
        if (memExportData->IsEmpty() && memExportData->State() != dsInsert)
            return Problem(QStringLiteral("Please select columns to export"));
        if (memExportData->IsEmpty())
            return Problem(QStringLiteral("You must define at least one fixed width field."));
        if (FKind == 1) {
            PostIfEditing();
            TFrameFieldFormats* f = frFieldFormats;
            if (f->HasEmptyStart(memExportData) || f->HasEmptyEnd(memExportData) || !f->CheckEndsNotBeforeStarts(memExportData) ||
                !f->CheckNoOverlap(memExportData) || !f->CheckStartsAscending(memExportData) || !f->CheckEndsAscending(memExportData) ||
                !f->CheckPositionsPositive(memExportData))
                return false;
        }
        return true;
    }
    case 2: {
        TListBox* list = frExportAnimalList->lstAnimals;
        if (list->Count() == 0)
            return Problem(QStringLiteral("Please select animals to export"));
        if (list->SelCount() == 0)
            list->SelectAll();
        return true;
    }
    default: return true;
    }
}

void TfmCSVExport::actNextExecute()
{
    const int page = Notebook1->PageIndex();
    if (page > 2 || !ValidatePage(page))
        return;
    if (page == 0)
        LoadSelectedFormat();
    else if (page == 1)
        PostIfEditing();
    Notebook1->SetPageIndex(page + 1);
    Notebook1PageChanged();
}

void TfmCSVExport::LoadSelectedFormat()
{
    const int id = frFieldFormats->SelectedFormatID();
    if (id == FLoadedFormat)
        return;
    const QScopedValueRollback<bool> loading(FLoading, true);
    FLoadedFormat = id;
    auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_CSVFormats WHERE (FormatID = :FormatID)"), {{"FormatID", id}}, ooReRaise);
    if (!q->Eof()) {
        eFileName->SetText(GridText(q.get(), "FileName"));
        cbxYes->SetText(GridText(q.get(), "YesText"));
        cbxNo->SetText(GridText(q.get(), "NoText"));
        eDateFormat->SetText(GridText(q.get(), "DateFormat"));
        chkHeadings->SetChecked(!q->FieldByName("ColumnHeadings")->IsNull() && q->FieldByName("ColumnHeadings")->AsBoolean());
        cbxQuoteChar->SetText(GridText(q.get(), "QuoteStr"));
        chkEIDSpace->SetChecked(!q->FieldByName("EIDSpace")->IsNull() && q->FieldByName("EIDSpace")->AsBoolean());
    }
    LoadFormatColumns(id, memExportData, false);
}

// --- the grid ------------------------------------------------------------------------------------------

void TfmCSVExport::dbcTypeChange()
{
    const QString type = GridText(memExportData, "Type");
    if (!FLoading && type != FRowType)
        memExportData->FieldByName("Field")->Clear();
    FRowType = type;
}

void TfmCSVExport::dbcFieldDropDown()
{
    dbcField->Items().Clear();
    const QString type = GridText(memExportData, "Type");
    QStringList values;
    if (type == QLatin1String("Animal")) {
        for (const TAnimalColumn& c : FAnimalColumns)
            values << c.Caption;
        values.sort(Qt::CaseInsensitive);
    } else if (type == QLatin1String("Trait") || type == QLatin1String("Trait Date"))
        values = FTraitNames;
    else if (type == QLatin1String("Weight") || type == QLatin1String("Weight Date"))
        values = FWeightNames;
    else if (type == QLatin1String("Breed Value") || type == QLatin1String("Breed Value Date"))
        values = FBreedValueNames;
    for (const QString& v : values)
        dbcField->Items().Add(v);
}

void TfmCSVExport::memExportDataBeforePost()
{
    TDataSet* d = memExportData;
    const QString type = GridText(d, "Type");
    const QString field = GridText(d, "Field");
    if (FLoading) {
        const int typeID = GridNumber(d, "TypeID");
        const int fieldID = GridNumber(d, "FieldID");
        d->FieldByName("Type")->SetAsString(ColumnTypeCaption(typeID));
        const QScopedValueRollback<bool> keep(FTitleFromPost, true);
        if (typeID == ectTrait || typeID == ectTraitDate)
            d->FieldByName("Field")->SetAsString(GetTraitName(fieldID));
        else if (typeID == ectWeight || typeID == ectWeightDate)
            d->FieldByName("Field")->SetAsString(GetWeightName(fieldID));
        else if (typeID == ectBreedValue || typeID == ectBreedValueDate)
            d->FieldByName("Field")->SetAsString(GetBreedValueName(fieldID));
        return;
    }
    int typeID = 0;
    QString id;
    if (type == QLatin1String("Animal"))
        typeID = ectAnimal;
    else if (type == QLatin1String("Trait") || type == QLatin1String("Trait Date")) {
        typeID = type == QLatin1String("Trait") ? ectTrait : ectTraitDate;
        id = GetTraitIDByName(field);
    } else if (type == QLatin1String("Weight") || type == QLatin1String("Weight Date")) {
        typeID = type == QLatin1String("Weight") ? ectWeight : ectWeightDate;
        id = GetWeightIDByName(field);
    } else if (type == QLatin1String("Breed Value") || type == QLatin1String("Breed Value Date")) {
        typeID = type == QLatin1String("Breed Value") ? ectBreedValue : ectBreedValueDate;
        id = GetBreedValueIDByName(field);
    } else if (type == QLatin1String("Constant")) {
        typeID = ectConstant;
        d->FieldByName("DefaultValue")->SetAsString(field.left(10));
    }
    const int fieldID = id.toInt();
    d->FieldByName("TypeID")->SetAsInteger(typeID);
    d->FieldByName("FieldID")->SetAsInteger(fieldID);
    if (fieldID > 0 && GridText(d, "Title").isEmpty())
        d->FieldByName("Title")->SetAsString(GetItemExportName(fieldID));
    if (GridText(d, "Title").isEmpty())
        d->FieldByName("Title")->SetAsString(field);
    if (typeID == ectAnimal) {
        const QString column = GetAnimalColumnByCaption(field, FAnimalColumns);
        if (!column.isEmpty())
            d->FieldByName("TableFieldName")->SetAsString(column);
    }
}

void TfmCSVExport::MoveRow(int by)
{
    PostIfEditing();
    if (memExportData->IsEmpty())
        return;
    const int from = memExportData->RecNo() - 1;
    const int to = from + by;
    if (to < 0 || to >= memExportData->RecordCount())
        return;
    // The rows as they stand, the two swapped, written back in order.
    std::vector<QVariantList> rows;
    const QStringList names{"Type", "Field", "Title", "QuoteField", "DefaultValue", "FieldID", "TypeID", "StartingPosition", "EndingPosition",
                            "TableFieldName"};
    memExportData->DisableControls();
    const auto enable = qScopeGuard([this] { memExportData->EnableControls(); });
    for (memExportData->First(); !memExportData->Eof(); memExportData->Next()) {
        QVariantList row;
        for (const QString& n : names)
            row << (memExportData->FieldByName(n)->IsNull() ? QVariant() : memExportData->FieldByName(n)->Value());
        rows.push_back(row);
    }
    std::swap(rows[size_t(from)], rows[size_t(to)]);
    const QScopedValueRollback<bool> loading(FLoading, true);
    const QScopedValueRollback<bool> keep(FTitleFromPost, true);
    int i = 0;
    for (memExportData->First(); !memExportData->Eof(); memExportData->Next(), ++i) {
        memExportData->Edit();
        for (int n = 0; n < names.size(); ++n) {
            TField* f = memExportData->FieldByName(names[n]);
            if (rows[size_t(i)][n].isNull())
                f->Clear();
            else
                f->SetValue(rows[size_t(i)][n]);
        }
        memExportData->Post();
    }
    memExportData->SetRecNo(to + 1);
}

void TfmCSVExport::btnUpClick()
{
    MoveRow(-1);
}

void TfmCSVExport::btnDownClick()
{
    MoveRow(1);
}

void TfmCSVExport::eDateFormatChange()
{
    const QString pattern = eDateFormat->Text();
    QString example;
    try {
        example = pattern.isEmpty() ? QString() : FormatDateTime(pattern, Now());
    } catch (const Exception&) {
        example = QStringLiteral("Invalid Date Format");
    }
    lblExample->SetCaption(example);
}

std::vector<TExportColumn> TfmCSVExport::GridColumns()
{
    PostIfEditing();
    std::vector<TExportColumn> columns;
    TDataSet* d = memExportData;
    for (d->First(); !d->Eof(); d->Next()) {
        TExportColumn c;
        c.TypeID = GridNumber(d, "TypeID");
        c.Field = GridText(d, "Field");
        c.Title = GridText(d, "Title");
        c.Quote = !d->FieldByName("QuoteField")->IsNull() && d->FieldByName("QuoteField")->AsBoolean();
        c.DefaultValue = GridText(d, "DefaultValue");
        c.FieldID = GridNumber(d, "FieldID");
        c.Start = GridNumber(d, "StartingPosition");
        c.End = GridNumber(d, "EndingPosition");
        c.TableFieldName = GridText(d, "TableFieldName");
        columns.push_back(c);
    }
    return columns;
}

TExportSetup TfmCSVExport::Setup() const
{
    TExportSetup s;
    s.Kind = FKind;
    s.FileName = eFileName->Text().trimmed();
    s.YesText = cbxYes->Text();
    s.NoText = cbxNo->Text();
    s.DateFormat = eDateFormat->Text();
    s.Headings = FKind != 1 && chkHeadings->Checked();
    s.QuoteChar = FKind != 1 ? cbxQuoteChar->Text() : QString();
    s.EIDSpace = chkEIDSpace->Checked();
    return s;
}

// --- saving the layout -----------------------------------------------------------------------------------

void TfmCSVExport::actSaveFormatExecute()
{
    PostIfEditing();
    const bool passes = FKind == 1 ? frFieldFormats->ValidateFixedColumns(memExportData, true) : frFieldFormats->ValidateCSVColumns(memExportData, true);
    if (!passes || FLoadedFormat <= 0)
        return;
    try {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        ExecuteSQL(QStringLiteral("DELETE FROM SA_CSVColumns WHERE (FormatID = :FormatID)"), {{"FormatID", FLoadedFormat}});
        TDataSet* d = memExportData;
        int order = 0;
        const QScopedValueRollback<bool> loading(FLoading, true);
        d->First();
        while (!d->Eof()) {
            if (GridNumber(d, "TypeID") == 0 && GridText(d, "Field").isEmpty()) {
                d->Delete();
                continue;
            }
            AddFormatColumn(FLoadedFormat, QString::number(GridNumber(d, "TypeID")), GridText(d, "Field"), GridNumber(d, "FieldID"), GridText(d, "Title"),
                            !d->FieldByName("QuoteField")->IsNull() && d->FieldByName("QuoteField")->AsBoolean(), GridText(d, "DefaultValue"), ++order,
                            GridText(d, "TableFieldName"), GridNumber(d, "StartingPosition"), GridNumber(d, "EndingPosition"));
            d->Next();
        }
        const TExportSetup s = Setup();
        ExecuteSQL(QStringLiteral("UPDATE SA_CSVFormats SET FileName = :FileName, YesText = :YesText, NoText = :NoText, DateFormat = :DateFormat, "
                                  "ColumnHeadings = :ColumnHeadings, QuoteStr = :QuoteStr, EIDSpace = :EIDSpace WHERE (FormatID = :FormatID)"),
                   {{"FileName", TextOrNull(s.FileName), ftString},
                    {"YesText", cbxYes->Text()},
                    {"NoText", cbxNo->Text()},
                    {"DateFormat", eDateFormat->Text()},
                    {"ColumnHeadings", chkHeadings->Checked(), ftBoolean},
                    {"QuoteStr", cbxQuoteChar->Text()},
                    {"EIDSpace", chkEIDSpace->Checked(), ftBoolean},
                    {"FormatID", FLoadedFormat}});
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("SaveFormat"));
    }
}

// --- the file ------------------------------------------------------------------------------------------

void TfmCSVExport::btnBrowseClick()
{
    const QString current = eFileName->Text().trimmed();
    SaveDialog1->SetInitialDir(!current.isEmpty() ? QFileInfo(current).absolutePath() : FLastPath);
    SaveDialog1->SetFileName(QFileInfo(current).fileName());
    if (!SaveDialog1->Execute())
        return;
    QString name = SaveDialog1->FileName();
    if (!name.contains(QLatin1Char('.')))
        name += FKind == 1 ? QStringLiteral(".dat") : QStringLiteral(".csv");
    eFileName->SetText(name);
}

void TfmCSVExport::actExportExecute()
{
    if (Notebook1->PageIndex() != 3)
        return;
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    const std::vector<TExportColumn> columns = GridColumns();
    const TExportSetup setup = Setup();
    const QString fileProblem = CheckExportFile(setup.FileName);
    if (!fileProblem.isEmpty()) {
        Problem(fileProblem);
        return;
    }
    QString columnProblem = CheckExportAnimalColumns(columns, AnimalViewColumns());
    if (columnProblem.isEmpty())
        columnProblem = CheckExportMeasureColumns(columns, ProgramFlags.OrvaneCompanyFlag);
    if (!columnProblem.isEmpty()) {
        Problem(columnProblem);
        return;
    }
    QList<int> animals;
    TListBox* list = frExportAnimalList->lstAnimals;
    const bool all = list->SelCount() == 0;
    for (int i = 0; i < frExportAnimalList->Count(); ++i)
        if (all || list->Selected(i))
            animals << frExportAnimalList->Animal(i)->AnimalID;
    Notebook1->SetPageIndex(4);
    Notebook1PageChanged();
    lblProgress->SetCaption(QStringLiteral("Preparing For Export..."));
    const auto back = qScopeGuard([this] {
        Notebook1->SetPageIndex(0);
        Notebook1PageChanged();
    });
    int count = 0;
    std::vector<bool> filled;
    try {
        const int user = GetCurrentUserID();
        QStringList lines;
        {
            TDatabase* db = CurrentDatabase();
            TTransactionScope transaction(db, StartWriteTransaction(db));
            frExportAnimalList->WriteSelectionToFilter(pg);
            pg->SetMax(int(animals.size()));
            PrepareExportFilters(columns, user);
            transaction.CheckOpen();
            lblProgress->SetCaption(QStringLiteral("Exporting Records..."));
            pg->SetPosition(0);
            lines = BuildAnimalExportLines(columns, setup, animals, user, count, [this] { pg->StepIt(); }, &filled);
            transaction.Commit();
        }
        SaveExportLines(setup.FileName, lines);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("actExportExecute"));
        return;
    }
    FWritten = setup.FileName;
    QString finished = QStringLiteral("Records: %1\nFile: %2").arg(count).arg(setup.FileName);
    if (const QString empty = EmptyExportColumnsText(columns, filled); !empty.isEmpty())
        finished += QStringLiteral("\n\n") + empty;
    ShowInfoMessage(Caption(), QStringLiteral("Export Finished"), finished, 5, 2);
    SetModalResult(mrOk);
}

QString ShowCSVExport(int kind)
{
    TfmCSVExport form(nullptr);
    form.ExportKindText = QStringLiteral("default");
    form.SetKind(kind);
    form.ShowModal();
    return form.WrittenFile();
}
