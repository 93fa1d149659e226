#include "PastureBudget/fmPastureBudgetSave.h"

#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <memory>

TfmPastureBudgetSave::TfmPastureBudgetSave(TComponent* owner) : TCheckListBoxForm(owner, QStringLiteral("fmPastureBudgetSave"))
{
    SetCaption(QStringLiteral("Pasture Budgets"));
    SetClientHeight(340);
    PanelTitle->SetCaption(QStringLiteral("Unsaved Pasture Budgets!"));
    lstBox->SetSorted(true);
    edtInfo->SetEnabled(true);
    edtInfo->SetHeight(96);
    edtInfo->SetText(QStringLiteral("<font color=\"red\">Notes:</font><br><font color=\"navy\">You have not saved your changes to some pasture "
                                    "budgets...<br>&nbsp;1.&nbsp;Tick the pasture budgets you want to <b>save</b><br>&nbsp;2.&nbsp;Remove "
                                    "ticks where you want to <b>undo</b> changes to a pasture budget</font>"));
    DoCreate();
}

bool ShowPastureBudgetSave(TStringList& list)
{
    auto form = std::make_unique<TfmPastureBudgetSave>();
    for (int i = 0; i < list.Count(); ++i) {
        const int at = form->lstBox->Items().AddObject(list.Strings(i), list.Objects(i));
        form->lstBox->SetChecked(at, true);
    }
    list.Clear();
    if (form->ShowModal() != mrOk)
        return false;
    list.Clear();
    for (int i = 0; i < form->lstBox->Items().Count(); ++i)
        if (form->lstBox->Checked(i))
            list.AddObject(form->lstBox->Items().Strings(i), form->lstBox->Items().Objects(i));
    return true;
}
