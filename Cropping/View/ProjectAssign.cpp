#include "Cropping/View/ProjectAssign.h"

#include "Setup/Lists2Form.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TfmAssignProject::TfmAssignProject(int JobNo, TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmAssignProject")), FJobNo(JobNo)
{
    SetCaption(QStringLiteral("Assign Project for Job..."));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(360);
    SetClientHeight(300);
    pnlTitle = new TkxPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(26);
    pnlTitle->SetTag(1);
    pnlTitle->SetCaption(QStringLiteral("Please select a Project"));
    auto* bottom = new TkxPanel(this, QStringLiteral("pnlButtons"));
    bottom->SetAlign(alBottom);
    bottom->SetHeight(36);
    bottom->SetBevelOuter(bvNone);
    btnProjects = new TButton(bottom, QStringLiteral("btnProjects"), QStringLiteral("&Projects..."));
    btnProjects->SetBounds(6, 6, 80, 25);
    btnOk = new TButton(bottom, QStringLiteral("btnOk"), QStringLiteral("&OK"));
    btnOk->SetBounds(96, 6, 80, 25);
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
    btnNone = new TButton(bottom, QStringLiteral("btnNone"), QStringLiteral("&None"));
    btnNone->SetBounds(184, 6, 80, 25);
    btnNone->SetModalResult(mrOk);
    btnCancel = new TButton(bottom, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(272, 6, 80, 25);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    lb = new TListBox(this, QStringLiteral("lb"));
    lb->SetAlign(alClient);
    lb->OnClick = [this](TObject*) { lbClick(); };
    btnOk->OnClick = [this](TObject*) { btnOkClick(); };
    btnNone->OnClick = [this](TObject*) { btnNoneClick(); };
    btnProjects->OnClick = [this](TObject*) { btnProjectsClick(); };
    DoCreate();

    FillProjects(lb, 0);
    const int current = GetIntegerFromSQLAlias(QStringLiteral("SELECT ProjectID FROM ProjectJobsBrowse WHERE Jobno = %1").arg(JobNo), 0, TavLocalDBName);
    if (current > 0)
        SelectProject(current);
}

int TfmAssignProject::SelectedProject() const
{
    const int index = lb->ItemIndex();
    return index >= 0 ? int(ObjToInt(lb->Items().Objects(index))) : 0;
}

void TfmAssignProject::SelectProject(int ProjectID)
{
    for (int i = 0; i < lb->Items().Count(); ++i)
        if (ObjToInt(lb->Items().Objects(i)) == ProjectID) {
            lb->SetItemIndex(i);
            lbClick();
            return;
        }
}

void TfmAssignProject::lbClick()
{
    const int index = lb->ItemIndex();
    pnlTitle->SetCaption(index >= 0 && lb->Items().Count() > 0 ? lb->Items()[index] : QStringLiteral("Please select a Project"));
}

void TfmAssignProject::btnOkClick()
{
    if (const int project = SelectedProject(); project > 0)
        SaveProjectJob(project, FJobNo);
}

void TfmAssignProject::btnNoneClick()
{
    ClearProjectJob(FJobNo);
}

void TfmAssignProject::btnProjectsClick()
{
    const int keep = SelectedProject();
    ShowOperationsLists(3, 1);
    FillProjects(lb, 2);
    if (keep > 0)
        SelectProject(keep);
    else
        lbClick();
}

void ShowAssignProject(int JobNo)
{
    if (JobNo <= 0)
        return;
    TfmAssignProject form(JobNo);
    form.ShowModal();
}

void SaveProjectJob(int ProjectID, int JobNo)
{
    TkxQuery q;
    q.SetDatabaseName(TavLocalDBName);
    q.SetRequestLive(true);
    try {
        q.SetSQLText(QStringLiteral("SELECT ProjectJobs.* FROM ProjectJobs WHERE JobNo = :JobNo"));
        q.ParamByName(QStringLiteral("JobNo"))->SetAsInteger(JobNo);
        q.Open();
        TEditOrDelete* log = GetEditOrDelete();
        if (q.IsEmpty()) {
            q.Append();
            q.FieldByName(QStringLiteral("ProjectJobID"))->SetAsInteger(GetNextPrimaryID());
            q.FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
        } else {
            log->BeforeEdit(&q, QStringLiteral("ProjectJobs"));
            q.Edit();
        }
        q.FieldByName(QStringLiteral("ProjectID"))->SetAsInteger(ProjectID);
        q.FieldByName(QStringLiteral("JobNo"))->SetAsInteger(JobNo);
        q.Post();
        log->BeforePost(&q, QStringLiteral("ProjectJobs"));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (q.Active() && q.State() != dsBrowse)
            q.Cancel();
        ShowDatasetError(e, &q, QStringLiteral("ProjectAssign.SaveProjectJob()"));
    }
}

void ClearProjectJob(int JobNo)
{
    const TSQLParams params{{"JobNo", JobNo}};
    GetEditOrDelete()->LogDeleteBySQL(QStringLiteral("ProjectJobs"), QStringLiteral("SELECT * FROM ProjectJobs WHERE JobNo = :JobNo"), params);
    ExecuteSQL(QStringLiteral("DELETE FROM ProjectJobs WHERE JobNo = :JobNo"), params);
}
