#include "LabTests/TestRecsForm.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Setup/SoilList.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/StdCtrls.h"

void MakeFieldsWithCalculated(TDataSet* dataSet, const QList<QPair<QString, TFieldType>>& calculated)
{
    dataSet->FieldDefs().Clear();
    dataSet->UpdateFieldDefs();
    for (int i = 0; i < dataSet->FieldDefs().Count(); ++i) {
        TField* f = dataSet->FieldDefs().Items(i)->CreateField(dataSet);
        f->SetRequired(false);
        f->SetDataSet(dataSet);
    }
    for (const auto& [name, type] : calculated) {
        TField* f = CreateFieldOfType(type, dataSet, type == ftString ? 50 : 0);
        f->SetFieldName(name);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(dataSet);
    }
}

TTestRecMaintForm::TTestRecMaintForm(TTestKind kind, const QString& name, const QString& recordName, TComponent* owner)
    : T_KeyDlgForm(owner, name), FKind(kind), FRecordName(recordName), FCaptionName(recordName)
{
    SetDialogLook(*this, 440, 300);
    Panel1 = new TkxPanel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(30);
    Panel1->SetCaption(recordName);
    Panel1->SetColor(clInfoBk);
    pnlFields = new TkxPanel(this, QStringLiteral("pnlFields"));
    pnlFields->SetAlign(alClient);
    pnlFields->SetBevelOuter(bvNone);

    tblRecs = std::make_unique<TkxQuery>(this);
    tblRecs->SetName(QStringLiteral("tblRecs"));
    tblRecs->SetDatabaseName(CurrentDatabaseName());
    tblRecs->SetSQLText(QStringLiteral("SELECT * FROM %1 WHERE JobNo = :JobNo").arg(TestTables(kind).Header));
    tblRecs->SetRequestLive(true);
    dsRecs = new TDataSource(this);
    dsRecs->SetDataSet(tblRecs.get());
    const QString header = TestTables(kind).Header;
    tblRecs->BeforeEdit = [header](TDataSet* ds) { GetEditOrDelete()->BeforeEdit(ds, header); };
    tblRecs->BeforePost = [this, header](TDataSet* ds) {
        BeforeWrite();
        if (ds->State() == dsEdit)
            GetEditOrDelete()->BeforePost(ds, header);
    };

    qryCropCodes = std::make_unique<TkxQuery>(this);
    qryCropCodes->SetName(QStringLiteral("qryCropCodes"));
    qryCropCodes->SetDatabaseName(CurrentDatabaseName());
    qryCropCodes->SetSQLText(CropCodesSQL(false));
    dsCropCodes = new TDataSource(this);
    dsCropCodes->SetDataSet(qryCropCodes.get());

    cbxPdkId = new TwwDBComboBox(pnlFields, QStringLiteral("cbxPdkId"));
    cbxPdkId->SetMapList(true);
    cbxPdkId->SetDataSource(dsRecs);
    cbxPdkId->SetDataField(QStringLiteral("PdkID"));
    cbxPdkId->OnChange = [this](TObject*) { RefreshCropCodes(); };
    cbxDate = new TkxDBDateEdit(pnlFields, QStringLiteral("cbxDate"));
    cbxDate->SetDataSource(dsRecs);
    cbxDate->SetDataField(QStringLiteral("TheDate"));
    cbxDate->OnEnter = [this](TObject*) { DateEnter(); };
    cbxYear = new TComboBox(pnlFields, QStringLiteral("cbxYear"));
    cbxYear->SetStyle(csDropDown);
    cbxYear->OnEnter = [this](TObject*) { SeasonEnter(); };
    cbxYear->OnExit = [this](TObject*) { SeasonExit(); };
    cbxYear->OnSelect = [this](TObject*) {
        WriteSeasonToRecord();
        RefreshCropCodes();
    };
    lkupCropCode = new TDBLookupComboBox(pnlFields, QStringLiteral("lkupCropCode"));
    lkupCropCode->SetDataSource(dsRecs);
    lkupCropCode->SetDataField(QStringLiteral("CropCode"));
    lkupCropCode->SetListSource(dsCropCodes);
    lkupCropCode->SetKeyField(QStringLiteral("CropCode"));
    SetCropCodeLookupColumns(lkupCropCode);
    lkupCropCode->OnDropDown = [this](TObject*) { RefreshCropCodes(); };
    lkupCropCode->OnExit = [this](TObject*) { CropExit(); };
    edtSite = new TDBEdit(pnlFields, QStringLiteral("edtSite"));
    edtSite->SetDataSource(dsRecs);
    edtSite->SetDataField(QStringLiteral("Site"));
    edtSite->SetMaxLength(20);
    for (QWidget* w : std::initializer_list<QWidget*>{cbxPdkId, cbxDate, cbxYear, lkupCropCode, edtSite})
        w->setVisible(false);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    OnShow = [this](TObject*) { FormShowing(); };
}

TTestRecMaintForm::~TTestRecMaintForm()
{
    tblRecs->BeforePost = nullptr;
    tblRecs->BeforeEdit = nullptr;
}

TLabel* TTestRecMaintForm::AddRow(const QString& caption, QWidget* control, int width, const char* labelName)
{
    auto* label = new TLabel(pnlFields, QString::fromLatin1(labelName), caption);
    label->SetBounds(12, FNextTop + 3, 110, 16);
    auto* c = dynamic_cast<TControl*>(control);
    if (c) {
        c->SetBounds(128, FNextTop, width, 22);
        label->SetFocusControl(c);
    }
    control->setVisible(true);
    FNextTop += 30;
    return label;
}

void TTestRecMaintForm::AddZoneRow(const QString& caption, const QString& buttonCaption, bool buttonShown)
{
    cbxSoilType = new TwwDBComboBox(pnlFields, QStringLiteral("cbxSoilType"));
    cbxSoilType->SetMapList(true);
    cbxSoilType->SetDataSource(dsRecs);
    cbxSoilType->SetDataField(QStringLiteral("SoilTypeID"));
    const int top = FNextTop;
    AddRow(caption, cbxSoilType, 160, "lblSoilType");
    btnSoilTypes = new TButton(pnlFields, QStringLiteral("btnSoilTypes"), buttonCaption);
    btnSoilTypes->SetBounds(296, top - 1, 120, 25);
    btnSoilTypes->SetVisible(buttonShown);
    btnSoilTypes->OnClick = [this](TObject*) {
        ShowSoilTypesList();
        FillZones();
    };
}

void TTestRecMaintForm::FillZones()
{
    FillSoils(cbxSoilType);
    cbxSoilType->ApplyList();
}

QString TTestRecMaintForm::AddContext() const
{
    return QStringLiteral("Add%1Rec() - Add Records").arg(TestTables(FKind).Header.chopped(4));
}

QString TTestRecMaintForm::EditContext() const
{
    return QStringLiteral("Editing %1 item").arg(TestTables(FKind).Header);
}

void TTestRecMaintForm::BeforeWrite()
{
    SetPABRIDField(tblRecs.get(), 0);
}

void TTestRecMaintForm::FormShowing()
{
    SetClientHeight(Panel1->Height() + ScaleY(this, FNextTop + 8) + paKeyButtons->Height());
    FillFarmsAndPaddocks(cbxPdkId, FAdding ? fpCurrentOnly : 0);
    cbxPdkId->ApplyList();
    if (HasSeasonList()) {
        FillYears(cbxYear);
        cbxYear->SetText(tblRecs->FieldByName("Year")->AsString());
    }
    if (cbxSoilType)
        FillZones();
    Showing();
    RefreshCropCodes();
    SetActiveControl(cbxPdkId);
}

void TTestRecMaintForm::RefreshCropCodes()
{
    if (!tblRecs->Active())
        return;
    const int pdk = tblRecs->FieldByName("PdkID")->AsInteger();
    const QString season = tblRecs->FieldByName("Year")->AsString().trimmed();
    qryCropCodes->Close();
    if (pdk > 0 && !season.isEmpty() && CheckSeasonForPaddockPerennials(pdk, season, false))
        MakePerennialCropStatsForPaddock(pdk, season);
    qryCropCodes->ParamByName("pPdkId")->SetAsInteger(pdk);
    qryCropCodes->ParamByName("pYear")->SetAsString(season);
    qryCropCodes->Open();
    lkupCropCode->RebuildList();
    lkupCropCode->setMaxVisibleItems(std::clamp(qryCropCodes->RecordCount(), 1, 10));
    DefaultCropCode();
}

void TTestRecMaintForm::DefaultCropCode()
{
    const bool editing = tblRecs->State() == dsEdit || tblRecs->State() == dsInsert;
    if (editing && qryCropCodes->IsEmpty() && tblRecs->FieldByName("CropCode")->AsString() != QLatin1String("#"))
        tblRecs->FieldByName("CropCode")->SetAsString(QStringLiteral("#"));
}

void TTestRecMaintForm::SeasonEnter()
{
    if (FAdding && cbxYear->Text().trimmed().isEmpty() && cbxYear->Items().Count() > 0)
        cbxYear->SetItemIndex(0);
}

void TTestRecMaintForm::SeasonExit()
{
    const QString season = cbxYear->Text().trimmed();
    bool ok = false;
    const int year = season.toInt(&ok);
    if (ok && cbxYear->Items().IndexOf(season) < 0 && UpdateFormulaeYearRange(year)) {
        FillYears(cbxYear);
        cbxYear->SetText(season);
    }
    WriteSeasonToRecord();
    RefreshCropCodes();
}

void TTestRecMaintForm::WriteSeasonToRecord()
{
    if (!HasSeasonList() || !tblRecs->Active())
        return;
    const QString season = cbxYear->Text().trimmed();
    if (tblRecs->FieldByName("Year")->AsString() == season)
        return;
    if (tblRecs->State() != dsEdit && tblRecs->State() != dsInsert)
        tblRecs->Edit();
    tblRecs->FieldByName("Year")->SetAsString(season);
}

void TTestRecMaintForm::DateEnter()
{
    const bool editing = tblRecs->State() == dsEdit || tblRecs->State() == dsInsert;
    if (editing && tblRecs->FieldByName("TheDate")->AsFloat() <= 0 && cbxDate->Text().trimmed().isEmpty()) {
        cbxDate->DblClick();
        cbxDate->SetFocus();
    }
}

void TTestRecMaintForm::CropExit()
{
    if (FAdding && tblRecs->FieldByName("CropCode")->AsString().trimmed().isEmpty())
        tblRecs->FieldByName("CropCode")->SetAsString(QStringLiteral("#"));
}

bool TTestRecMaintForm::Refuse(const QString& message, QWidget* focus)
{
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message, 2, 5);
    SetModalResult(mrNone);
    if (focus && focus->isVisible())
        focus->setFocus();
    return false;
}

bool TTestRecMaintForm::SiteFree()
{
    const int jobNo = FAdding ? 0 : tblRecs->FieldByName("JobNo")->AsInteger();
    if (TestRecordTaken(FKind, jobNo, tblRecs->FieldByName("PdkID")->AsInteger(), tblRecs->FieldByName("TheDate")->AsDateTime(),
                        tblRecs->FieldByName("Site")->AsString()))
        return Refuse(QStringLiteral("A record for this Farm / Paddock, Date and Site already exists."), edtSite);
    return true;
}

void TTestRecMaintForm::btOKClick()
{
    cbxPdkId->UpdateRecord();
    cbxDate->UpdateRecord();
    lkupCropCode->UpdateRecord();
    edtSite->UpdateRecord();
    WriteSeasonToRecord();
    BeforeChecks();
    if (tblRecs->FieldByName("PdkID")->AsInteger() <= 0) {
        Refuse(QStringLiteral("Please specify a Farm / Paddock before proceeding."), cbxPdkId);
        return;
    }
    if (tblRecs->FieldByName("TheDate")->IsNull() || tblRecs->FieldByName("TheDate")->AsFloat() <= 0) {
        Refuse(QStringLiteral("Please specify a Date before proceeding."), cbxDate);
        return;
    }
    if (tblRecs->FieldByName("Year")->AsString().trimmed().isEmpty()) {
        Refuse(QStringLiteral("Please specify a Season before proceeding."), cbxYear);
        return;
    }
    if (tblRecs->FieldByName("Site")->AsString().trimmed().isEmpty()) {
        Refuse(QStringLiteral("Please specify a Site Number before proceeding."), edtSite);
        return;
    }
    if (!SiteFree() || !CheckFields())
        return;
    if (tblRecs->FieldByName("CropCode")->AsString().trimmed().isEmpty())
        tblRecs->FieldByName("CropCode")->SetAsString(QStringLiteral("#"));
}

bool TTestRecMaintForm::AddRecord(TIF_TestRec* info)
{
    FAdding = true;
    SetCaption(QStringLiteral("Add a %1").arg(FCaptionName));
    tblRecs->ParamByName("JobNo")->SetAsInteger(-1);
    tblRecs->Open();
    tblRecs->Append();
    if (info) {
        if (info->PdkID > 0)
            tblRecs->FieldByName("PdkID")->SetAsInteger(info->PdkID);
        if (!info->Year.trimmed().isEmpty())
            tblRecs->FieldByName("Year")->SetAsString(info->Year.trimmed());
        if (info->TheDate > 0)
            tblRecs->FieldByName("TheDate")->SetAsDateTime(info->TheDate);
        if (!info->Site.isEmpty())
            tblRecs->FieldByName("Site")->SetAsString(info->Site);
    }
    Preset(info);
    if (ShowModal() != mrOk) {
        tblRecs->Cancel();
        return false;
    }
    RefreshActiveForm(false);
    TCursorGuard busy;
    int jobNo = 0;
    try {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        jobNo = GetNextPrimaryID();
        tblRecs->FieldByName("JobNo")->SetAsInteger(jobNo);
        tblRecs->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
        if (TField* uri = tblRecs->FindField("URI"))
            uri->SetAsString(NewURI());
        tblRecs->Post();
        WriteDetails(jobNo);
        transaction.Commit();
    } catch (const EAbort&) {
        tblRecs->Cancel();
        throw;
    } catch (const std::exception& e) {
        tblRecs->Cancel();
        ShowTestRecordError(e, tblRecs.get(), AddContext());
        return false;
    }
    if (info) {
        info->PdkID = tblRecs->FieldByName("PdkID")->AsInteger();
        GetFarmAndPdkForPdkID(info->PdkID, info->Pdk, info->Farm, info->FarmID);
        info->Year = tblRecs->FieldByName("Year")->AsString();
        info->TheDate = tblRecs->FieldByName("TheDate")->AsDateTime();
        info->Site = tblRecs->FieldByName("Site")->AsString();
        CopyBack(info);
        info->JobNo = jobNo;
        info->IsNew = true;
    }
    return true;
}

bool TTestRecMaintForm::EditRecord(int jobNo, TIF_TestRec* info)
{
    if (jobNo <= 0)
        return false;
    FAdding = false;
    SetCaption(QStringLiteral("Edit a %1").arg(FCaptionName));
    tblRecs->ParamByName("JobNo")->SetAsInteger(jobNo);
    tblRecs->Open();
    if (tblRecs->IsEmpty())
        return false;
    tblRecs->Edit();
    if (ShowModal() != mrOk || !tblRecs->Modified()) {
        tblRecs->Cancel();
        return false;
    }
    try {
        tblRecs->Post();
    } catch (const EAbort&) {
        tblRecs->Cancel();
        throw;
    } catch (const std::exception& e) {
        tblRecs->Cancel();
        ShowTestRecordError(e, tblRecs.get(), EditContext());
        return false;
    }
    if (info) {
        info->JobNo = jobNo;
        info->PdkID = tblRecs->FieldByName("PdkID")->AsInteger();
        info->Year = tblRecs->FieldByName("Year")->AsString();
        info->TheDate = tblRecs->FieldByName("TheDate")->AsDateTime();
        info->Site = tblRecs->FieldByName("Site")->AsString();
        CopyBack(info);
        info->IsNew = false;
    }
    return true;
}
