// The Weight Item dialog: a named live weight of one livestock type within an age band.

#include "Livestock/Traits/TraitForms.h"
#include "Livestock/Traits/TraitRules.h"

#include "Animals/sa_FormUtils.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QIntValidator>

namespace {

class TfmWeightListEdit : public T_KeyForm {
public:
    explicit TfmWeightListEdit(int weightID)
        : T_KeyForm(nullptr, QStringLiteral("fmWeightListEdit")), FWeightID(weightID), FAdding(weightID < 0)
    {
        SetCaption(QStringLiteral("Weight Item"));
        SetDialogLook(*this, 400, 220);
        SetPosition(poOwnerFormCenter);
        SetKeyPreview(true);
        pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), FAdding ? QStringLiteral("Add Weight Item") : QStringLiteral("Edit Weight Item"));
        pnlTitle->SetBounds(0, 0, 400, 28);
        const auto label = [this](const char* name, const char* text, int top) {
            auto* l = new TLabel(this, QString::fromLatin1(name), QString::fromLatin1(text));
            l->SetBounds(12, top, 110, 16);
        };
        label("lblLongName", "Long Name", 42);
        edtLongName = new TEdit(this, QStringLiteral("edtLongName"));
        edtLongName->SetBounds(130, 38, 250, 22);
        edtLongName->SetMaxLength(30);
        label("lblShortName", "Short Name", 68);
        edtShortName = new TEdit(this, QStringLiteral("edtShortName"));
        edtShortName->SetBounds(130, 64, 250, 22);
        edtShortName->SetMaxLength(30);
        label("lblLivestockType", "Livestock Type", 94);
        cbxLivestockType = new TComboBox(this, QStringLiteral("cbxLivestockType"));
        cbxLivestockType->SetStyle(csDropDownList);
        cbxLivestockType->SetBounds(130, 90, 180, 22);
        label("lblStartAge", "Start Age", 120);
        edtStartAge = new TEdit(this, QStringLiteral("edtStartAge"));
        edtStartAge->SetBounds(130, 116, 70, 22);
        label("lblEndAge", "End Age", 146);
        edtEndAge = new TEdit(this, QStringLiteral("edtEndAge"));
        edtEndAge->SetBounds(130, 142, 70, 22);
        for (TEdit* e : {edtStartAge, edtEndAge}) {
            e->setValidator(new QIntValidator(0, 999999, e));
            e->setAlignment(Qt::AlignRight);
        }
        btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
        btnOK->SetBounds(224, 184, 75, 25);
        btnOK->SetDefault(true);
        btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
        btnCancel->SetBounds(305, 184, 75, 25);
        btnCancel->SetModalResult(mrCancel);
        btnCancel->SetCancel(true);
        btnOK->OnClick = [this](TObject*) { OKClick(); };
        {
            auto q = OpenQuery(QStringLiteral("Select TypeID, TypeName From LivestockTypes Order by TypeName"), ooReRaise);
            for (; !q->Eof(); q->Next()) {
                cbxLivestockType->Items().Add(q->FieldByName("TypeName")->AsString());
                FTypeIDs << q->FieldByName("TypeID")->AsInteger();
            }
        }
        if (!FAdding) {
            auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_WeightList WHERE (WeightID = :ID)"), {{"ID", FWeightID}}, ooReRaise);
            if (!q->Eof()) {
                FOriginalName = q->FieldByName("WeightName")->AsString();
                edtLongName->SetText(FOriginalName);
                edtShortName->SetText(q->FieldByName("WeightShortName")->AsString());
                cbxLivestockType->SetItemIndex(int(FTypeIDs.indexOf(q->FieldByName("LivestockTypeID")->AsInteger())));
                edtStartAge->SetText(QString::number(q->FieldByName("StartAge")->AsInteger()));
                edtEndAge->SetText(QString::number(q->FieldByName("EndAge")->AsInteger()));
            }
        }
        SetActiveControl(edtLongName);
        DoCreate();
    }

    QString SavedName;
    TPanel* pnlTitle = nullptr;
    TEdit *edtLongName = nullptr, *edtShortName = nullptr, *edtStartAge = nullptr, *edtEndAge = nullptr;
    TComboBox* cbxLivestockType = nullptr;
    TButton *btnOK = nullptr, *btnCancel = nullptr;

private:
    bool Refuse(QWidget* focus, const QString& title, const QString& message)
    {
        ShowInfoMessage(Caption(), title, message);
        focus->setFocus();
        return false;
    }

    // A breeding-scheme weight type of the same name goes first, with its records, when the person agrees.
    bool RemoveSchemeItem(const QString& name, const char* flag, const QString& scheme)
    {
        const int old = GetIntegerFromSQL(QStringLiteral("SELECT WeightID FROM SA_WeightList WHERE (WeightName = :Name) AND (%1 <> 0)").arg(QLatin1String(flag)),
                                          {{"Name", name, ftString}}, -1);
        if (old < 0)
            return true;
        const int used = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_WeightRecs WHERE (WeightID = :ID)"), {{"ID", old}}, 0)
                       + GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_TaskRecs WHERE (TraitID = :ID)"), {{"ID", old}}, 0);
        QString question = QStringLiteral("A BreedPlan Weight item already exists with this name and has already been used to record weights for animals.\n\n"
                                          "Do you wish to remove this BreedPlan Weight item and its associated records before adding this new Weight item?");
        question.replace(QStringLiteral("breedplan"), scheme, Qt::CaseInsensitive);
        if (used > 0 && AskYesNoCancelDefaultNo(Caption(), QStringLiteral("Confirmation"), question) != mrYes)
            return false;
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        ExecuteSQL(QStringLiteral("DELETE FROM SA_WeightRecs WHERE (WeightID = :ID)"), {{"ID", old}});
        ExecuteSQL(QStringLiteral("DELETE FROM SA_TaskRecs WHERE (TraitID = :ID)"), {{"ID", old}});
        ExecuteSQL(QStringLiteral("DELETE FROM SA_WeightList WHERE (WeightID = :ID)"), {{"ID", old}});
        transaction.Commit();
        return true;
    }

    bool Checks()
    {
        const QString name = edtLongName->Text().trimmed();
        if (FAdding || name != FOriginalName) {
            if (!ProgramOptions.SA_BreedPlan && !RemoveSchemeItem(name, "IsBreedPlan", QStringLiteral("BreedPlan")))
                return false;
            if (!ProgramOptions.SA_LambPlan && !RemoveSchemeItem(name, "IsLambPlan", QStringLiteral("LambPlan")))
                return false;
            if (!CheckNameUnique(QStringLiteral("SA_WeightList"), QStringLiteral("WeightName"), edtLongName, Caption(),
                                 QStringLiteral("The weight name \"%1\" already exists.\r\rPlease enter another name for this weight.").arg(name),
                                 QStringLiteral("WeightID"), FWeightID))
                return false;
        }
        if (EditTextMissing(edtLongName, Caption(), QStringLiteral("\"Long Name\" must have a value."))
            || EditTextMissing(edtShortName, Caption(), QStringLiteral("\"Short Name\" must have a value."))
            || ComboSelectionMissing(cbxLivestockType, Caption(), QStringLiteral("Please make a Livestock Type selection")))
            return false;
        const int start = edtStartAge->Text().toInt(), end = edtEndAge->Text().toInt();
        if (start == 0 && end == 0)
            return Refuse(edtStartAge, QStringLiteral("Error"), QStringLiteral("No Start and End age entered\r\rPlease configure and Start and End age"));
        if (start > end)
            return Refuse(edtStartAge, QStringLiteral("Error"), QStringLiteral("Start age must be less than End age\r\rPlease configure and Start and End age"));
        return true;
    }

    void OKClick()
    {
        if (!Checks())
            return;
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const int id = FAdding ? GetNextPrimaryID() : FWeightID;
        TSQLParams p{{"ID", id},
                           {"Name", edtLongName->Text().trimmed(), ftString},
                           {"ShortName", edtShortName->Text().trimmed().left(8), ftString},
                           {"Type", FTypeIDs.at(cbxLivestockType->ItemIndex())},
                           {"Start", edtStartAge->Text().toInt()},
                           {"End", edtEndAge->Text().toInt()}};
        if (FAdding) {
            p.push_back({"ClientID", CurrentClientID()});
            ExecuteSQL(QStringLiteral("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, WeightShortName, LivestockTypeID, StartAge, EndAge, ApplyRange, "
                                      "IsCurrent, IsBreedPlan, IsLambPlan, AllowMultiple) VALUES (:ClientID, :ID, :Name, :ShortName, :Type, :Start, :End, 0, -1, 0, "
                                      "0, 0)"),
                       p);
        } else
            ExecuteSQL(QStringLiteral("UPDATE SA_WeightList SET WeightName = :Name, WeightShortName = :ShortName, LivestockTypeID = :Type, StartAge = :Start, "
                                      "EndAge = :End WHERE (WeightID = :ID)"),
                       p);
        // A weight type added or edited is no longer marked as used at the client until it is marked again.
        SetTraitUsedInClient(id, false);
        transaction.Commit();
        SavedName = edtLongName->Text().trimmed();
        SetModalResult(mrOk);
    }

    int FWeightID;
    bool FAdding;
    QString FOriginalName;
    QList<int> FTypeIDs;
};

} // namespace

bool AddWeightItem(QString& name)
{
    TfmWeightListEdit form(-1);
    if (form.ShowModal() != mrOk)
        return false;
    name = form.SavedName;
    return true;
}

bool EditWeightItem(int weightID, QString& name)
{
    TfmWeightListEdit form(weightID);
    if (form.ShowModal() != mrOk)
        return false;
    name = form.SavedName;
    return true;
}
