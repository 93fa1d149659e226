#include "Setup/OverheadsEdit.h"

#include "Setup/SetupDlg.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/PictureMask.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString OverheadWord = QStringLiteral("General Overhead");
const QString OverheadsCaption = QStringLiteral("General Overheads");

} // namespace

const TSpreadMethod SpreadMethods[7] = {
    {1, "Operating Blocks - Pro rata by Area"},
    {2, "All Blocks - Pro rata by Area"},
    {4, "Selected Blocks - Pro rata by Harvest Tonnes"},
    {8, "Capital Projects - Allocated by Capex Code"},
    {16, "Operating Blocks - By own labour (hours worked)"},
    {32, "Operating Blocks - By contract labour (hours worked)"},
    {64, "Operating blocks - by contract labour (costs)"},
};

QString SpreadMethodText(int value)
{
    for (const TSpreadMethod& m : SpreadMethods)
        if (m.Value == value)
            return QString::fromLatin1(m.Text);
    return QString();
}

bool ParseSpreadWhenDate(const QString& text, TDateTime& date)
{
    const QString t = text.trimmed();
    if (t.size() != 5 || t.at(2) != QLatin1Char('/'))
        return false;
    bool dayOk = false, monthOk = false;
    const int day = t.left(2).toInt(&dayOk);
    const int month = t.mid(3).toInt(&monthOk);
    if (!dayOk || !monthOk || day <= 0 || month <= 0)
        return false;
    const QDate d(2000, month, day);
    if (!d.isValid())
        return false;
    date = EncodeDate(2000, month, day);
    return true;
}

QString SpreadWhenDateText(TDateTime date)
{
    if (date <= 0)
        return QString();
    return (FormatDateTime(QStringLiteral("d"), date) + OrdinalSuffix(date) + QLatin1Char(' ') + FormatDateTime(QStringLiteral("mmm"), date)).trimmed();
}

void SetOverheadAreaDefaults(TDataSet* overhead)
{
    for (const char* name : {"RemnantVegArea", "TreeArea", "WaterSaltArea", "AArea", "Size", "DseArea", "DevelopedArea", "SprayArea",
                             "IrrigatedArea", "SeedArea"}) {
        TField* f = overhead->FieldByName(QString::fromLatin1(name));
        if (f->IsNull() || f->AsFloat() <= 0.000001)
            f->SetAsFloat(qstrcmp(name, "SeedArea") == 0 ? 9999 : 1);
    }
}

QString OverheadsListSQL()
{
    return QStringLiteral("SELECT  ClientID, PdkID, FarmID, Pdk, IsCurrent, ACCode, SpreadMethod, SpreadWhenDate, RemnantVegArea, TreeArea,  "
                          "WaterSaltArea,  AArea, Size, DseArea, DevelopedArea, SprayArea, SeedArea, IrrigatedArea, IsIndicatorPdk\n"
                          "FROM PdkStats \nWHERE FarmID = -20");
}

// ---------------------------------------------------------------------------------------------------
// The list

TfrmOverheads::TfrmOverheads(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmOverheads"))
{
    SetCaption(QStringLiteral("General Overheads List"));
    const bool halden = ProgramFlags.HaldenCompanyFlag;
    SetDialogLook(*this, halden ? 760 : 500, 340);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("General Overheads"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(30);
    dsOverheads = new TDataSource(this);
    grdOverheads = new TDBGrid(this, QStringLiteral("grdOverheads"));
    grdOverheads->SetBounds(8, 38, ClientWidth() - 110, 294);
    grdOverheads->SetAnchors(akLeft | akTop | akRight | akBottom);
    grdOverheads->SetDataSource(dsOverheads);
    grdOverheads->SetReadOnly(true);
    grdOverheads->SetOptions(TDBGridOptions(dgRowSelect | dgTitles | dgColLines | dgRowLines));
    grdOverheads->SetKeyOptions(0);
    auto button = [this](const char* name, const QString& caption, int top, bool bottom) {
        auto* b = new TButton(this, QString::fromLatin1(name), caption);
        b->SetBounds(ClientWidth() - 94, top, 84, 25);
        b->SetAnchors(bottom ? (akRight | akBottom) : (akRight | akTop));
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("&Add..."), 38, false);
    btnEdit = button("btnEdit", QStringLiteral("&Edit..."), 70, false);
    btnDelete = button("btnDelete", QStringLiteral("&Delete..."), 102, false);
    btnClose = button("btnClose", QStringLiteral("&Close"), 307, true);
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);

    qryOverheads = std::make_unique<TkxQuery>(nullptr);
    qryOverheads->SetName(QStringLiteral("qryOverheads"));
    qryOverheads->SetDatabaseName(CurrentDatabaseName());
    qryOverheads->SetRequestLive(true);
    qryOverheads->SetSQLText(OverheadsListSQL());
    qryOverheads->OnNewRecord = [](TDataSet* d) {
        d->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
        d->FieldByName(QStringLiteral("FarmID"))->SetAsInteger(-20);
        d->FieldByName(QStringLiteral("IsCurrent"))->SetAsBoolean(true);
        SetOverheadAreaDefaults(d);
        d->FieldByName(QStringLiteral("IsIndicatorPdk"))->SetAsBoolean(false);
        d->FieldByName(QStringLiteral("SpreadMethod"))->SetAsInteger(2);
    };
    qryOverheads->BeforePost = [](TDataSet* d) {
        if (d->FieldByName(QStringLiteral("SpreadMethod"))->AsInteger() == 2)
            SetOverheadAreaDefaults(d);
    };
    qryOverheads->AfterScroll = [this](TDataSet*) { UpdateButtons(); };
    ReOpen();

    btnAdd->OnClick = [this](TObject*) {
        const int recNo = qryOverheads->IsEmpty() ? 0 : qryOverheads->RecNo();
        if (!AddOverhead(qryOverheads.get()) && recNo > 0 && !qryOverheads->IsEmpty())
            qryOverheads->SetRecNo(std::min(recNo, qryOverheads->RecordCount()));
        UpdateButtons();
    };
    btnEdit->OnClick = [this](TObject*) {
        if (!qryOverheads->IsEmpty())
            EditOverhead(qryOverheads.get());
        UpdateButtons();
    };
    btnDelete->OnClick = [this](TObject*) {
        if (qryOverheads->IsEmpty())
            return;
        DeleteOverHead(qryOverheads.get());
        ReOpen();
    };
    grdOverheads->OnDblClick = [this](TObject*) {
        if (btnEdit->Enabled())
            btnEdit->Click();
    };
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_DELETE && (shift & ssCtrl)) {
            key = 0;
            if (btnDelete->Enabled())
                btnDelete->Click();
        }
    };
    DoCreate();
}

TfrmOverheads::~TfrmOverheads()
{
    dsOverheads->SetDataSet(nullptr);
    if (qryOverheads)
        qryOverheads->Close();
}

void TfrmOverheads::ReOpen()
{
    dsOverheads->SetDataSet(nullptr);
    qryOverheads->Close();
    OpenDataset(qryOverheads.get());
    if (TField* f = qryOverheads->FindField(QStringLiteral("SpreadWhenDate")))
        f->OnGetText = [](TField* field, QString& text, bool) { text = field->IsNull() ? QString() : SpreadWhenDateText(field->AsDateTime()); };
    if (TField* f = qryOverheads->FindField(QStringLiteral("SpreadMethod")))
        f->OnGetText = [](TField* field, QString& text, bool) { text = field->IsNull() ? QString() : SpreadMethodText(field->AsInteger()); };
    dsOverheads->SetDataSet(qryOverheads.get());
    grdOverheads->Columns().Clear();
    const bool halden = ProgramFlags.HaldenCompanyFlag;
    auto column = [this](const char* field, const QString& title, int width) {
        TColumn* c = grdOverheads->Columns().Add(QString::fromLatin1(field));
        c->SetTitle(title);
        c->SetWidth(width);
    };
    // Outside the Halden set-up the account code and the spreading are hidden and the name is wider.
    column("Pdk", QStringLiteral("Overhead Name"), halden ? 220 : 300);
    column("IsCurrent", QStringLiteral("Include in Pick lists?"), 90);
    if (halden) {
        column("ACCode", QStringLiteral("Account Code"), 80);
        column("SpreadMethod", QStringLiteral("Spread Method"), 220);
        column("SpreadWhenDate", QStringLiteral("Spread When Date"), 80);
    }
    UpdateButtons();
}

void TfrmOverheads::UpdateButtons()
{
    const bool rows = qryOverheads && qryOverheads->Active() && !qryOverheads->IsEmpty();
    btnEdit->SetEnabled(rows);
    btnDelete->SetEnabled(rows);
}

// ---------------------------------------------------------------------------------------------------
// The dialog

TfrmOverheadsEdit::TfrmOverheadsEdit(TComponent* owner, bool adding, const QString& oldName)
    : T_KeyDlgDBTranForm(owner, QStringLiteral("frmOverheadsEdit")), FAdding(adding), FOldName(oldName),
      FHalden(ProgramFlags.HaldenCompanyFlag)
{
    SetCaption((adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(OverheadWord));
    SetDialogLook(*this, 440, FHalden ? 230 : 150);
    auto* body = new TPanel(this, QStringLiteral("paBody"));
    body->SetAlign(alClient);
    body->SetBevelOuter(bvNone);
    auto label = [body](const char* name, const QString& caption, int top) {
        auto* l = new TLabel(body, QString::fromLatin1(name), caption);
        l->SetBounds(10, top + 3, 130, 16);
        return l;
    };
    label("lbName", QStringLiteral("Overhead &Name"), 10);
    edName = new TDBEdit(body, QStringLiteral("edName"));
    edName->SetBounds(150, 10, 270, 21);
    edName->SetMaxLength(50);
    edName->SetDataSource(wwDataSource);
    edName->SetDataField(QStringLiteral("Pdk"));
    edName->setValidator(new TPictureValidator(QStringLiteral("*[![*?]*[{#, ,.,;,,;;,:,;[,;],(,),}],#,@]"), edName));
    cbIsCurrent = new TDBCheckBox(body, QStringLiteral("cbIsCurrent"), QStringLiteral("&Include in current data entry picklist?"));
    cbIsCurrent->SetBounds(150, 40, 270, 17);
    cbIsCurrent->SetDataSource(wwDataSource);
    cbIsCurrent->SetDataField(QStringLiteral("IsCurrent"));
    lbSpreadWhen = label("lbSpreadWhen", QStringLiteral("Spread &When Date"), 66);
    edSpreadWhen = new TEdit(body, QStringLiteral("edSpreadWhen"));
    edSpreadWhen->SetBounds(150, 66, 60, 21);
    edSpreadWhen->SetMaxLength(5);
    lbSpreadMethod = label("lbSpreadMethod", QStringLiteral("Spread &Method"), 94);
    cbSpreadMethod = new TComboBox(body, QStringLiteral("cbSpreadMethod"));
    cbSpreadMethod->SetStyle(csDropDownList);
    cbSpreadMethod->SetBounds(150, 94, 270, 21);
    for (const TSpreadMethod& m : SpreadMethods)
        cbSpreadMethod->Items().Add(QString::fromLatin1(m.Text));
    lbACCode = label("lbACCode", QStringLiteral("&Account Code"), 122);
    edACCode = new TEdit(body, QStringLiteral("edACCode"));
    edACCode->SetBounds(150, 122, 100, 21);
    edACCode->SetMaxLength(10);
    for (QWidget* w : {static_cast<QWidget*>(lbSpreadWhen), static_cast<QWidget*>(edSpreadWhen), static_cast<QWidget*>(lbSpreadMethod),
                       static_cast<QWidget*>(cbSpreadMethod), static_cast<QWidget*>(lbACCode), static_cast<QWidget*>(edACCode)})
        w->setVisible(FHalden);
    edSpreadWhen->OnExit = [this](TObject*) { SpreadWhenValid(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    DoCreate();
}

TDataSet* TfrmOverheadsEdit::Overhead() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

void TfrmOverheadsEdit::FormShow()
{
    TDataSet* d = Overhead();
    if (FHalden && d) {
        TField* when = d->FieldByName(QStringLiteral("SpreadWhenDate"));
        edSpreadWhen->SetText(!FAdding && !when->IsNull() && when->AsDateTime() > 0 ? FormatDateTime(QStringLiteral("dd/mm"), when->AsDateTime())
                                                                                      : QString());
        int index = 1;
        for (int i = 0; i < 7; ++i)
            if (SpreadMethods[i].Value == d->FieldByName(QStringLiteral("SpreadMethod"))->AsInteger())
                index = i;
        cbSpreadMethod->SetItemIndex(index);
        edACCode->SetText(d->FieldByName(QStringLiteral("ACCode"))->AsString());
    }
    edName->SetFocus();
}

bool TfrmOverheadsEdit::SpreadWhenValid()
{
    if (!edSpreadWhen->isVisible() || edSpreadWhen->Text().trimmed().isEmpty())
        return true;
    TDateTime date = 0;
    if (ParseSpreadWhenDate(edSpreadWhen->Text(), date))
        return true;
    RefuseSetupInput(OverheadsCaption, QStringLiteral("The General Overhead \"Spread When Date\" value is not in the correct format DD/MM"),
                     edSpreadWhen);
    return false;
}

void TfrmOverheadsEdit::btOKClick()
{
    SetModalResult(mrNone);
    TDataSet* d = Overhead();
    if (!IsEditing(d))
        d->Edit();
    TField* name = d->FieldByName(QStringLiteral("Pdk"));
    const QString typed = edName->Text().trimmed();
    if (typed.isEmpty()) {
        RefuseSetupInput(OverheadsCaption, QStringLiteral("\"%1\" must have a value").arg(OverheadWord), edName);
        return;
    }
    // A renaming that only changes the letter case is no new name.
    const bool newName = FAdding || (typed != FOldName && typed.compare(FOldName, Qt::CaseInsensitive) != 0);
    if (newName && RecordExists(QStringLiteral("PdkStats"), {QStringLiteral("Pdk")}, {typed})) {
        if (!FAdding)
            name->SetAsString(FOldName);
        RefuseSetupInput(OverheadsCaption, QStringLiteral("%1 \"%2\" already exists").arg(OverheadWord, typed), edName);
        return;
    }
    if (!SpreadWhenValid())
        return;
    try {
        name->SetAsString(typed);
        if (FHalden) {
            const int method = cbSpreadMethod->ItemIndex();
            d->FieldByName(QStringLiteral("SpreadMethod"))->SetAsInteger(method >= 0 ? SpreadMethods[method].Value : 2);
            TDateTime when = 0;
            if (ParseSpreadWhenDate(edSpreadWhen->Text(), when))
                d->FieldByName(QStringLiteral("SpreadWhenDate"))->SetAsDateTime(when);
            else
                d->FieldByName(QStringLiteral("SpreadWhenDate"))->Clear();
            d->FieldByName(QStringLiteral("ACCode"))->SetAsString(edACCode->Text().trimmed());
        }
        if (FAdding) {
            d->FieldByName(QStringLiteral("PdkID"))->SetAsInteger(GetNextPrimaryID());
            d->FieldByName(QStringLiteral("FarmID"))->SetAsInteger(-20);
        } else {
            d->Post();
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (!FAdding)
            throw;
        ShowDatasetError(e, d, QStringLiteral("Add New Overhead"));
        SetModalResult(mrCancel);
        return;
    }
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------------------------------
// Routines

void ShowOverheadsList()
{
    PushBusyCursor();
    TfrmOverheads form;
    PopBusyCursor();
    form.ShowModal();
}

bool AddOverhead(TDataSet* list)
{
    TfrmOverheadsEdit dlg(nullptr, true, QString());
    return dlg.ShowForm(list, 0);
}

bool EditOverhead(TDataSet* list)
{
    TfrmOverheadsEdit dlg(nullptr, false, list->FieldByName(QStringLiteral("Pdk"))->AsString());
    return dlg.ShowForm(list, 1);
}

bool DeleteOverHead(TDataSet* list)
{
    const int pdkID = list->FieldByName(QStringLiteral("PdkID"))->AsInteger();
    const QString name = list->FieldByName(QStringLiteral("Pdk"))->AsString();
    const QString id = QString::number(pdkID);
    bool deleted = false;
    try {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // An overhead that records already use cannot go: its own row and one more are allowed.
        const bool used = (ProgramFlags.HaldenCompanyFlag && DBDelAll(QStringLiteral("*"), QStringLiteral("OverheadID"), id, true) > 1)
                          || DBDelAll(QStringLiteral("*"), QStringLiteral("PdkID"), id, true) > 2;
        if (used) {
            ShowInfoMessage(QStringLiteral(" "), QStringLiteral("Problem"),
                            QStringLiteral("The General Overhead you are attempting to remove has already been used"), 4, 2);
            return false;
        }
        if (!DeleteWithAssociatedData(list, QStringLiteral("Remove a %1").arg(OverheadWord), OverheadWord, name, QStringLiteral("PdkID"), id,
                                      false, true))
            return false;
        ExecuteSQL(QStringLiteral("DELETE FROM PdkStats WHERE (FarmID = -20) AND (PdkID = :PdkID)"), TSQLParams{{"PdkID", pdkID}});
        transaction.Commit();
        deleted = true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("OverheadsEdit.DeleteOverHead()"));
        return false;
    }
    if (deleted)
        MarkAllDatasetsStale();
    return deleted;
}
