#include "Setup/AddNewPdk.h"
#include "Setup/PdkSetup.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/RecordSaving.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/PgEngine.h"

#include <utility>
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <memory>

namespace {

double Typed(const TEdit* edit)
{
    bool ok = false;
    const double value = edit->Text().trimmed().toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

TAddNewPdkForm::TAddNewPdkForm(TComponent* owner, bool editMode, const QString& farmName)
    : T_KeyDlgDBTranForm(owner, QStringLiteral("AddNewPdkForm")), FEditMode(editMode)
{
    const QString term = PaddockTerm;
    // The farm's term whole: cut to four letters a vineyard read as a vine ("Vine.").
    const QString farmTerm = FarmTerm;
    SetCaption(editMode ? QStringLiteral("Edit %1 Details").arg(term) : QStringLiteral("Add a %1").arg(term));
    SetDialogLook(*this, 380, 250);
    SetHelpContext(15004);

    lbFarm = new TLabel(this, QStringLiteral("lbFarm"), QStringLiteral("%1 is located on %2").arg(CapitalisedTerm(term), farmTerm));
    lbFarm->SetBounds(12, 14, 150, 16);
    cbFarm = new TComboBox(this, QStringLiteral("cbFarm"));
    cbFarm->SetBounds(170, 10, 196, 21);
    cbFarm->SetStyle(csDropDownList);
    lbPdk = new TLabel(this, QStringLiteral("lbPdk"), editMode ? QStringLiteral("%1 &Name").arg(term) : QStringLiteral("&Name"));
    lbPdk->SetBounds(12, 44, 150, 16);
    edPdk = new TEdit(this, QStringLiteral("edPdk"));
    edPdk->SetBounds(170, 40, 196, 21);
    edPdk->SetMaxLength(50);
    auto* lbSize = new TLabel(this, QStringLiteral("lbSize"), QStringLiteral("Total &Area"));
    lbSize->SetBounds(12, 74, 150, 16);
    edSize = new TEdit(this, QStringLiteral("edSize"));
    edSize->SetBounds(170, 70, 100, 21);
    edSize->SetMaxLength(10);
    auto* lbAArea = new TLabel(this, QStringLiteral("lbAArea"), QStringLiteral("A&rable Area"));
    lbAArea->SetBounds(12, 104, 150, 16);
    edAArea = new TEdit(this, QStringLiteral("edAArea"));
    edAArea->SetBounds(170, 100, 100, 21);
    edAArea->SetMaxLength(10);
    auto* lbSeedArea = new TLabel(this, QStringLiteral("lbSeedArea"), QStringLiteral("Maximum &Workable Area"));
    lbSeedArea->SetBounds(12, 134, 150, 16);
    edSeedArea = new TEdit(this, QStringLiteral("edSeedArea"));
    edSeedArea->SetBounds(170, 130, 100, 21);
    edSeedArea->SetMaxLength(10);
    // Each area in the dataset's area unit, named beside its box.
    for (const auto& [name, top] : {std::pair{"lbSizeUnit", 74}, std::pair{"lbAAreaUnit", 104}, std::pair{"lbSeedAreaUnit", 134}}) {
        auto* unit = new TLabel(this, QString::fromLatin1(name), AreaUnitShort());
        unit->SetBounds(276, top, 60, 16);
    }
    lbNote = new TLabel(this, QStringLiteral("lbNote"),
                        QStringLiteral("Note: Maximum Workable Area is the upper limit for machinery operations on this paddock. "));
    lbNote->SetBounds(12, 162, 354, 32);
    lbNote->SetWordWrap(true);

    FillFarms(cbFarm, 4);
    const QString chosen = editMode || !farmName.isEmpty() ? farmName : GetConfigString(clUser, QStringLiteral("LastAddFarm"), QString());
    int index = -1;
    for (int i = 0; i < cbFarm->Items().Count(); ++i)
        if (cbFarm->Items().Strings(i).compare(chosen.trimmed(), Qt::CaseInsensitive) == 0)
            index = i;
    if (index < 0 && cbFarm->Items().Count() > 0)
        index = 0;
    cbFarm->SetItemIndex(index);
    cbFarm->SetEnabled(!editMode);

    edPdk->OnKeyPress = [this](TObject*, QChar& key) { NameKeyPress(key); };
    edSize->OnChange = [this](TObject*) {
        if (!FEditMode) {
            edAArea->SetText(edSize->Text());
            edSeedArea->SetText(edAArea->Text());
        }
    };
    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

TDataSet* TAddNewPdkForm::Data() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

int TAddNewPdkForm::FarmID() const
{
    const int i = cbFarm->ItemIndex();
    return i < 0 ? 0 : int(ObjToInt(cbFarm->Items().Objects(i)));
}

void TAddNewPdkForm::FormShow()
{
    FKeys = ReadPdkNameKeys();
    TDataSet* data = Data();
    if (FEditMode && data) {
        edPdk->SetText(data->FieldByName("Pdk")->AsString());
        edSize->SetText(data->FieldByName("Size")->AsString());
        edAArea->SetText(data->FieldByName("AArea")->AsString());
        edSeedArea->SetText(data->FieldByName("SeedArea")->AsString());
        FOwnKey = PdkNameKey(data->FieldByName("FarmID")->AsInteger(), data->FieldByName("Pdk")->AsString());
        FOldArable = data->FieldByName("AArea")->AsFloat();
    }
    edPdk->SetFocus();
}

void TAddNewPdkForm::NameKeyPress(QChar& key)
{
    key = TypedNameKey(edPdk->Text(), edPdk->cursorPosition(), key, true);
}

void TAddNewPdkForm::Refuse(const QString& message, TEdit* focus)
{
    ShowInfoMessage(QStringLiteral("%1 Details").arg(PaddockTerm), QStringLiteral("Please Note"), message, 0);
    SetModalResult(mrNone);
    if (focus && focus->CanFocus())
        focus->SetFocus();
}

bool TAddNewPdkForm::Validate()
{
    const QString term = PaddockTerm;
    const QString lower = term.toLower();
    if (cbFarm->Text().isEmpty() || FarmID() == 0) {
        Refuse(QStringLiteral("Please select a Farm before continuing."), edPdk);
        return false;
    }
    const QString name = edPdk->Text().trimmed();
    if (name.isEmpty()) {
        Refuse(QStringLiteral("Please enter a %1 name first before continuing.").arg(lower), edPdk);
        return false;
    }
    const TPdkNameKey key = PdkNameKey(FarmID(), name);
    if (FKeys.contains(key) && !(FEditMode && key == FOwnKey)) {
        Refuse(QStringLiteral("This Farm - %1 combination already exists.").arg(term) + QStringLiteral("\n\n") +
                   QStringLiteral("Please select another Farm or change the %1 name.").arg(term),
               edPdk);
        return false;
    }
    // Every area typed must be a number the dataset can hold, before anything is written.
    for (const auto& [edit, what] : {std::pair<TEdit*, QString>{edSize, QStringLiteral("Total Area")},
                                     std::pair<TEdit*, QString>{edAArea, QStringLiteral("Arable Area")},
                                     std::pair<TEdit*, QString>{edSeedArea, QStringLiteral("Maximum Workable Area")}}) {
        if (!IsStorableArea(Typed(edit))) {
            Refuse(UnstorableAreaText(what, edit->Text().trimmed()), edit);
            return false;
        }
    }
    const double size = Typed(edSize);
    if (edSize->Text().trimmed().isEmpty() || size <= AreaTolerance) {
        Refuse(QStringLiteral("Please enter an area for this %1 before continuing ...").arg(lower), edSize);
        return false;
    }
    const double arable = Typed(edAArea);
    if (arable - size > AreaTolerance) {
        Refuse(QStringLiteral("The Arable Area you have entered for this %1 is %2").arg(lower, QString::number(arable)) +
                   QStringLiteral("\n\n") + QStringLiteral("... which is greater than the Total Area of ") + QStringLiteral("\n\n") +
                   QString::number(size),
               edAArea);
        return false;
    }
    // The workable area may reach one and a half times the total: 150 on a total of 100 is allowed.
    const double workable = Typed(edSeedArea);
    if (workable - 1.5 * size > AreaTolerance) {
        Refuse(QStringLiteral("The Maximum Workable Area you have entered for this %1 is %2").arg(lower, QString::number(workable)) +
                   QStringLiteral("\n\n") + QStringLiteral("... which is greater than the maximum allowable area of ") +
                   QStringLiteral("\n\n") + QString::number(1.5 * size),
               edSeedArea);
        return false;
    }
    return true;
}

void TAddNewPdkForm::btOKClick()
{
    if (!Validate())
        return;
    TDataSet* data = Data();
    const double size = RoundPaddockArea(Typed(edSize));
    const double arable = RoundPaddockArea(Typed(edAArea));
    const double workable = RoundPaddockArea(Typed(edSeedArea));
    if (!FEditMode) {
        try {
            data->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
            data->FieldByName("FarmID")->SetAsInteger(FarmID());
            data->FieldByName("PdkID")->SetAsInteger(GetNextPrimaryID());
            data->FieldByName("Pdk")->SetAsString(edPdk->Text().trimmed());
            data->FieldByName("IsCurrent")->SetAsBoolean(true);
            data->FieldByName("HasADG")->SetAsBoolean(true);
            data->FieldByName("LifeBegin")->SetAsDateTime(Date());
            data->FieldByName("LifeEnd")->Clear();
            data->FieldByName("Size")->SetAsFloat(size);
            data->FieldByName("AArea")->SetAsFloat(arable);
            data->FieldByName("SeedArea")->SetAsFloat(workable);
            data->FieldByName("DSEArea")->SetAsFloat(size);
            data->Post();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            SetModalResult(mrNone);
            ShowDatasetError(e, data, QStringLiteral("TAddNewPdkForm.btOKClick()"));
        }
        return;
    }
    // The areas' checks read the dataset too: a server that cannot be reached meanwhile is told as a
    // change not saved, and the dialog stays with what was typed.
    try {
        if (data->State() != dsEdit && data->State() != dsInsert)
            data->Edit();
        data->FieldByName("Pdk")->SetAsString(edPdk->Text().trimmed());
        data->FieldByName("Size")->SetAsFloat(size);
        data->FieldByName("AArea")->SetAsFloat(arable);
        data->FieldByName("SeedArea")->SetAsFloat(workable);
        RoundPaddockAreas(data);
        if (ApplyAreaChange(data->FieldByName("PdkID")->AsInteger(), -1, 1, FOldArable, arable) == 2) {
            SetModalResult(mrNone);
            return;
        }
        if (arable - FOldArable > AreaTolerance) {
            data->FieldByName("SeedArea")->SetAsFloat(arable);
            data->FieldByName("DSEArea")->SetAsFloat(arable);
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (!ShowPlainSaveError(e, data))
            throw;
        SetModalResult(mrNone);
        return;
    }
    // Another desk's change of the paddock meanwhile, or a server that cannot be reached, is told
    // plainly and the dialog stays with what was typed, to save again.
    if (!PostKeepingTyping(data))
        SetModalResult(mrNone);
}

void TAddNewPdkForm::FormClose()
{
    // The farm last chosen is a convenience: a server that cannot be reached does not keep the dialog open.
    try {
        SetConfigString(clUser, QStringLiteral("LastAddFarm"), cbFarm->ItemIndex() < 0 ? QString() : cbFarm->Text());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (!IsServerUnreachable(e))
            throw;
    }
}

bool ShowAddPaddock(TDataSet* paddocks, const QString& farmName, int& FarmID, QString& farm, QString& paddock, int& PdkID)
{
    std::unique_ptr<TkxQuery> own;
    if (!paddocks) {
        own = OpenQuery(QStringLiteral("SELECT PdkStats.* FROM PdkStats WHERE PdkID = -9999"), ooLive | ooReRaise);
        paddocks = own.get();
        AttachPaddockSaveRules(paddocks);
    }
    TAddNewPdkForm form(nullptr, false, farmName);
    if (!form.ShowForm(paddocks, 0))
        return false;
    FarmID = paddocks->FieldByName("FarmID")->AsInteger();
    PdkID = paddocks->FieldByName("PdkID")->AsInteger();
    farm = form.cbFarm->Text().trimmed();
    paddock = paddocks->FieldByName("Pdk")->AsString().trimmed();
    return true;
}

bool ShowEditPaddock(TDataSet* paddocks, const QString& farmName)
{
    TAddNewPdkForm form(nullptr, true, farmName);
    const bool saved = form.ShowForm(paddocks, 1);
    if (!saved && (paddocks->State() == dsEdit))
        paddocks->Cancel();
    return saved;
}
