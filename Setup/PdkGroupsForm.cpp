#include "Setup/PdkGroupsForm.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/StdCtrls.h"

TGroupBaseForm::TGroupBaseForm(TComponent* owner, const QString& name) : T_KeyDlgForm(owner, name.isEmpty() ? QStringLiteral("GroupBaseForm") : name)
{
    SetCaption(QStringLiteral("Area Groups"));
    SetClientWidth(400);
    SetClientHeight(330);
    lbHeader = new TLabel(this, QStringLiteral("lbHeader"), QString());
    lbHeader->SetBounds(10, 8, 380, 16);
    lbPrompt = new TLabel(this, QStringLiteral("lbPrompt"), QString());
    lbPrompt->SetBounds(10, 34, 110, 16);
    edName = new TEdit(this, QStringLiteral("edName"));
    edName->SetBounds(124, 30, 266, 21);
    olGroups = new TMultiOutline(this);
    olGroups->setObjectName(QStringLiteral("olGroups"));
    olGroups->SetItemSeparator(QStringLiteral("²"));
    olGroups->SetBounds(10, 96, 290, 190);
}

// The area objects that the outline's entries carry are the form's to free.
TGroupBaseForm::~TGroupBaseForm()
{
    TObject* list = olGroups;
    ClearList(list, false, true);
}

TPdkGroupsForm::TPdkGroupsForm(TComponent* owner, TAreaList* areas, const QString& season)
    : TGroupBaseForm(owner, QStringLiteral("PdkGroupsForm")), FAreas(areas), FSeason(season)
{
    SetCaption(QStringLiteral("Management Groups"));
    lbHeader->SetCaption(QStringLiteral("Save Areas As..."));
    lbPrompt->SetCaption(QStringLiteral("New Group Name :"));
    edName->SetMaxLength(30);
    btOK->SetCaption(QStringLiteral("Save"));
    btOK->SetModalResult(mrNone);
    btCancel->SetCaption(QStringLiteral("Close"));
    lbSeason = new TLabel(this, QStringLiteral("lbSeason"), QStringLiteral("Existing groups for the %1 season.").arg(season));
    lbSeason->SetBounds(10, 76, 290, 16);
    lbNote = new TLabel(this, QStringLiteral("lbNote"),
                        QStringLiteral("(New Management Group consists of %1 areas)").arg(areas ? areas->Count() : 0));
    lbNote->SetBounds(10, 56, 380, 16);
    btDelete = new TButton(this, QStringLiteral("btDelete"), QStringLiteral("&Delete"));
    btDelete->SetBounds(310, 96, 80, 25);
    btRename = new TButton(this, QStringLiteral("btRename"), QStringLiteral("&Rename"));
    btRename->SetBounds(310, 128, 80, 25);

    btOK->OnClick = [this](TObject*) { btOKClick(); };
    btDelete->OnClick = [this](TObject*) { btDeleteClick(); };
    btRename->OnClick = [this](TObject*) { btRenameClick(); };
    edName->OnChange = [this](TObject*) { UpdateButtons(); };
    olGroups->OnSelect = [this](TObject*) { UpdateButtons(); };
    olGroups->OnChange = [this](TObject*, TOutlineNode*) { UpdateButtons(); };
    DoCreate();

    // Rows that lost their group name belong to no group.
    DeleteRecords(QStringLiteral("PdkGroups"), QStringLiteral("GroupName IS NULL"));
    FillGroups();
}

void TPdkGroupsForm::FillGroups()
{
    FillPdkGroups(olGroups, 0, FSeason, 0);
    UpdateButtons();
}

void TPdkGroupsForm::UpdateButtons()
{
    btOK->SetEnabled(!edName->Text().isEmpty());
    const bool selected = olGroups->SelectedItem() > 0;
    btDelete->SetEnabled(selected);
    btRename->SetEnabled(selected);
}

void TPdkGroupsForm::btOKClick()
{
    const QString name = edName->Text();
    if (name.trimmed().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please enter a Group name before continuing ..."));
        edName->SetFocus();
        return;
    }
    for (int i = 1; i <= olGroups->ItemCount(); ++i) {
        TOutlineNode* node = olGroups->Items(i);
        if (node->GetLevel() == 1 && node->Text().compare(name, Qt::CaseInsensitive) == 0) {
            if (AskYesNoCancel(Caption(), QStringLiteral("Confirmation"),
                               QStringLiteral("\n") + QStringLiteral("Replace existing group ") + QStringLiteral("\"%1\"").arg(name)
                                   + QStringLiteral("?"))
                != TavMsgYes)
                return;
            break;
        }
    }
    try {
        if (TLists* lists = Lists())
            lists->Query(QStringLiteral("PdkGroups"))->Close();  // read afresh by whoever needs it next
        const TSQLParams group{{"GroupName", name}, {"Year", FSeason}};
        DeleteRecords(QStringLiteral("PdkGroups"), QStringLiteral("GroupName=:GroupName and Year=:Year"), group);
        auto rows = OpenQuery(QStringLiteral("Select * from PdkGroups Where (GroupName = :GroupName) and (Year = :Year)"), group, ooLive | ooReRaise);
        for (int i = 0; FAreas && i < FAreas->Count(); ++i) {
            const TAreaInfo* area = FAreas->Items(i);
            const bool wholePaddock = area->CropCode.compare(QStringLiteral("#"), Qt::CaseInsensitive) == 0
                                      || area->CropCode.compare(QStringLiteral("@"), Qt::CaseInsensitive) == 0;
            rows->Append();
            rows->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
            rows->FieldByName("GroupName")->SetAsString(name);
            rows->FieldByName("Year")->SetAsString(FSeason);
            rows->FieldByName("PdkID")->SetAsInteger(area->PdkID);
            rows->FieldByName("CropCode")->SetAsString(area->CropCode);
            rows->FieldByName("Area")->SetAsFloat(wholePaddock ? area->AArea : area->CroppedArea);
            rows->FieldByName("MergeJobNo")->SetAsInteger(GetNextPrimaryID());
            rows->Post();
        }
        Changed = true;
        SetModalResult(mrOk);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Save Group"));
    }
}

void TPdkGroupsForm::btDeleteClick()
{
    const QString group = GetOutlinePathPart(olGroups, 1);
    if (group.isEmpty())
        return;
    if (AskYesNoCancel(Caption(), QStringLiteral("Confirmation"),
                       QStringLiteral("\n") + QStringLiteral("Delete group %1 for %2 season ?").arg(QStringLiteral("\"%1\"").arg(group), FSeason))
        != TavMsgYes)
        return;
    Changed = true;
    DeleteRecords(QStringLiteral("PdkGroups"), QStringLiteral("(GroupName=:GroupName) and (Year=:Year)"), {{"GroupName", group}, {"Year", FSeason}});
    FillGroups();
}

void TPdkGroupsForm::btRenameClick()
{
    const QString group = GetOutlinePathPart(olGroups, 1);
    if (group.isEmpty())
        return;
    const QString shown = group.size() >= 8 ? group.left(7) + QStringLiteral("...") : group;
    QString answer;
    if (!InputTextLimited(QStringLiteral("New name for group ") + QStringLiteral("\"%1\"").arg(shown) + QStringLiteral(":"), answer, 30))
        return;
    answer = answer.trimmed();
    if (answer.isEmpty())
        return;
    Changed = true;
    const TSQLParams params{{"Old", group}, {"Year", FSeason}};
    GetEditOrDelete()->LogKeyChangeBySQL(QStringLiteral("PdkGroups"),
                                         QStringLiteral("SELECT PdkGroups.* FROM PdkGroups WHERE (GroupName = :Old) AND ([Year] = :Year)"),
                                         QStringLiteral("GroupName"), answer, params);
    ExecuteSQL(QStringLiteral("UPDATE PdkGroups SET GroupName = :New WHERE (GroupName = :Old) AND ([Year] = :Year)"),
               {{"New", answer}, {"Old", group}, {"Year", FSeason}});
    FillGroups();
}

bool ShowManagementGroups(TAreaList* areas, const QString& season)
{
    TPdkGroupsForm form(nullptr, areas, season);
    form.ShowModal();
    return form.Changed;
}
