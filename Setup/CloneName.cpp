#include "Setup/CloneName.h"

#include "Setup/SetupDlg.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TAddCloneName::TAddCloneName(TComponent* owner, bool rootstock, const QString& name, int varietyID)
    : T_KeyDlgDBTranForm(owner, QStringLiteral("AddCloneName")), Rootstock(rootstock), Adding(name.isEmpty()), OldName(name), VarietyID(varietyID)
{
    SetCaption((Adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(Noun()));
    SetClientWidth(320);
    SetClientHeight(110);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    paTitle->SetCaption(QStringLiteral("%1 Maintenance").arg(Noun()));
    lbName = new TLabel(this, QStringLiteral("lbName"), Noun());
    lbName->SetBounds(10, 40, 70, 16);
    qryNames = OpenQuery(QStringLiteral("SELECT * FROM [%1]").arg(Table()), ooLive | ooReRaise);
    qryNames->BeforePost = [this](TDataSet* data) {
        const QString key = Rootstock ? QStringLiteral("RootstockID") : QStringLiteral("CloneID");
        if (data->FieldByName(key)->IsNull() || data->FieldByName(key)->AsInteger() == 0)
            data->FieldByName(key)->SetAsInteger(GetNextPrimaryID());
        if (!Rootstock && data->FieldByName("VarietyID")->IsNull())
            data->FieldByName("VarietyID")->SetAsInteger(VarietyID);
        if (data->FieldByName("ClientID")->IsNull())
            data->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
        SetURIField(data, false);
    };
    edName = new TDBEdit(this, QStringLiteral("edName"));
    edName->SetBounds(86, 36, 220, 21);
    edName->SetMaxLength(50);
    edName->SetDataSource(wwDataSource);
    edName->SetDataField(NameField());
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

QString TAddCloneName::Noun() const
{
    return Rootstock ? QStringLiteral("Rootstock") : QStringLiteral("Clone");
}

QString TAddCloneName::Table() const
{
    return Rootstock ? QStringLiteral("Vit_Rootstocks") : QStringLiteral("Vit_Clones");
}

QString TAddCloneName::NameField() const
{
    return Rootstock ? QStringLiteral("Rootstock") : QStringLiteral("Clone");
}

void TAddCloneName::btOKClick()
{
    SetModalResult(mrNone);
    TDataSet* names = qryNames.get();
    const QString name = edName->Text().trimmed();
    auto refuse = [this](const QString& message) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message);
        if (edName->CanFocus())
            edName->SetFocus();
    };
    if (name.isEmpty()) {
        refuse(QStringLiteral("Please specify the %1 before proceeding.").arg(Noun()));
        return;
    }
    if (Adding || name.compare(OldName.trimmed(), Qt::CaseInsensitive) != 0) {
        const bool taken = Rootstock ? RecordExists(Table(), {NameField()}, {name})
                                     : RecordExists(Table(), {QStringLiteral("VarietyID"), NameField()}, {VarietyID, name});
        if (taken) {
            refuse(QStringLiteral("%1 \"%2\" already exists").arg(Noun(), name));
            return;
        }
    }
    if (!Adding)
        GetEditOrDelete()->LogKeyChangeBySQL(Table(), QStringLiteral("SELECT * FROM [%1] WHERE %2 = :Old").arg(Table(), NameField()), NameField(),
                                             name, TSQLParams{{"Old", OldName}});
    if (!IsEditing(names))
        names->Edit();
    names->FieldByName(NameField())->SetAsString(name);
    names->Post();
    SetModalResult(mrOk);
}

namespace {

bool RunNameDialog(TAddCloneName& dlg, TDataSet* names, int mode)
{
    if (mode == 0)
        names->Append();
    dlg.wwDataSource->SetDataSet(names);
    if (mode == 1)
        names->Edit();
    if (dlg.ShowModal() == mrOk)
        return true;
    if (IsEditing(names))
        names->Cancel();
    return false;
}

} // namespace

bool EditCloneName(QString& Name, int& VarietyID, int& CloneID)
{
    TAddCloneName dlg(nullptr, false, Name, VarietyID);
    TDataSet* names = dlg.qryNames.get();
    if (dlg.Adding) {
        VarietyID = -1;
        CloneID = -1;
    } else {
        const bool found = CloneID > 0 ? names->Locate(QStringLiteral("VarietyID;CloneID"), QVariantList{dlg.VarietyID, CloneID})
                                       : names->Locate(QStringLiteral("VarietyID"), dlg.VarietyID);
        if (!found)
            throw Exception(QStringLiteral("Unable to locate Edit Record"));
    }
    if (!RunNameDialog(dlg, names, dlg.Adding ? 0 : 1))
        return false;
    Name = names->FieldByName("Clone")->AsString();
    VarietyID = names->FieldByName("VarietyID")->AsInteger();
    if (!dlg.Adding)
        CloneID = names->FieldByName("CloneID")->AsInteger();
    return true;
}

bool AddRootstockName()
{
    TAddCloneName dlg(nullptr, true, QString(), -1);
    return RunNameDialog(dlg, dlg.qryNames.get(), 0);
}
