#include "Shared/Shell/BaseForms.h"

#include "Shared/Shell/ErrorTrap.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

TButton* RowButton(QWidget* row, const char* name, const QString& caption, TModalResult result)
{
    auto* button = new TButton(row, QString::fromLatin1(name), caption);
    button->SetBounds(0, 6, 83, 24);
    button->SetModalResult(result);
    return button;
}

TDataSource* NewDataSource(TComponent* owner, const char* name)
{
    auto* source = new TDataSource(owner);
    source->SetName(QString::fromLatin1(name));
    return source;
}

bool BeingEdited(TDataSet* dataSet)
{
    const TDataSetState state = dataSet->State();
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

} // namespace

void SetFormFont(TForm& form, const QString& name, int size)
{
    TFont font = form.Font();
    font.Name = name;
    font.Size = size;
    form.SetFont(font);
}

void SetDialogLook(TForm& form, int clientWidth, int clientHeight)
{
    form.SetBorderStyle(bsDialog);
    form.SetBorderIcons(biSystemMenu);
    form.SetPosition(poOwnerFormCenter);
    SetFormFont(form, QStringLiteral("Arial"), 8);
    form.SetClientWidth(clientWidth);
    form.SetClientHeight(clientHeight);
}

// --- T_KeyForm -------------------------------------------------------------------------------------

T_KeyForm::T_KeyForm(TComponent* owner, const QString& name) : TForm(owner, name)
{
    SetKeyPreview(true);
    SetBorderIcons(biSystemMenu | biHelp);
    SetFormFont(*this, QStringLiteral("Arial"), 8);
    TFont black = Font();
    black.Color = clBlack;
    SetFont(black);
    SetWidth(435);
    SetHeight(296);
    OnCreate = [this](TObject*) { FormCreate(); };
    OnKeyPress = [this](TObject*, QChar& key) { FormKeyPress(key); };
}

// --- T_KeyDlgForm ----------------------------------------------------------------------------------

T_KeyDlgForm::T_KeyDlgForm(TComponent* owner, const QString& name) : T_KeyForm(owner, name)
{
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poOwnerFormCenter);
    paKeyButtons = new TkxPanel(this, QStringLiteral("paKeyButtons"));
    paKeyButtons->SetAlign(alBottom);
    paKeyButtons->SetHeight(34);
    paKeyButtons->SetBevelOuter(bvNone);
    paKeyButtons->SetParentColor(true);
    btOK = RowButton(paKeyButtons, "btOK", QStringLiteral("&OK"), mrOk);
    btCancel = RowButton(paKeyButtons, "btCancel", QStringLiteral("&Cancel"), mrCancel);
    btCancel->SetCancel(true);
    btHelp = new TBitBtn(paKeyButtons, QStringLiteral("btHelp"), QStringLiteral("&Help"));
    btHelp->SetBounds(0, 6, 83, 24);
    btHelp->OnClick = [this](TObject*) { btHelpClick(); };
    FormResize();
}

void T_KeyDlgForm::FormResize()
{
    if (!btHelp)
        return;
    for (TButton* button : {btOK, btCancel, static_cast<TButton*>(btHelp)})
        button->SetWidth(83);
    btHelp->SetLeft(Width() - SizingFrameWidth - 91);
    btCancel->SetLeft(btHelp->Left() - 90);
    btOK->SetLeft(btCancel->Left() - 90);
}

void T_KeyDlgForm::btHelpClick()
{
    Application->HelpContext(HelpContext());
}

void T_KeyDlgForm::resizeEvent(QResizeEvent* event)
{
    T_KeyForm::resizeEvent(event);
    FormResize();
}

// --- T_KeyDlgDBForm --------------------------------------------------------------------------------

T_KeyDlgDBForm::T_KeyDlgDBForm(TComponent* owner, const QString& name) : T_KeyDlgForm(owner, name)
{
    DataSource = NewDataSource(this, "DataSource");
    SetClientWidth(323);
    SetClientHeight(178);
}

// --- T_KeyDlgDBTranForm ----------------------------------------------------------------------------

T_KeyDlgDBTranForm::T_KeyDlgDBTranForm(TComponent* owner, const QString& name) : T_KeyDlgForm(owner, name)
{
    DataSource = NewDataSource(this, "DataSource");
    wwDataSource = NewDataSource(this, "wwDataSource");
    SetClientWidth(323);
    SetClientHeight(178);
}

bool T_KeyDlgDBTranForm::ShowForm(TDataSet* DataSet, int Mode)
{
    try {
        if (dynamic_cast<TkxTable*>(DataSet) || dynamic_cast<TkxQuery*>(DataSet))
            wwDataSource->SetDataSet(DataSet);
        else
            DataSource->SetDataSet(DataSet);
        if (Mode == 0)
            DataSet->Append();
        else if (Mode == 1)
            DataSet->Edit();
        if (ShowModal() == mrOk) {
            if (BeingEdited(DataSet))
                DataSet->Post();
            return true;
        }
        if (BeingEdited(DataSet))
            DataSet->Cancel();
        return false;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const QString context = Name() + QStringLiteral(".ShowForm()");
        if (dynamic_cast<const EDatabaseError*>(&e))
            ShowDatasetError(e, DataSet, context);
        else
            ShowError(e, context);
        return false;
    }
}

// --- T_KeyDlgDBwwForm ------------------------------------------------------------------------------

T_KeyDlgDBwwForm::T_KeyDlgDBwwForm(TComponent* owner, const QString& name) : T_KeyDlgForm(owner, name)
{
    DataSource = NewDataSource(this, "DataSource");
}

bool T_KeyDlgDBwwForm::ShowForm(TDataSet* Query, bool Append)
{
    DataSource->SetDataSet(Query);
    if (Append) {
        Query->Append();
        if (TField* date = Query->FindField("TheDate"))
            date->SetAsDateTime(Date());
    } else {
        Query->Edit();
    }
    if (ShowModal() != mrOk) {
        Query->Cancel();
        return false;
    }
    if (Query->State() == dsEdit || Query->State() == dsInsert)
        Query->Post();
    return true;
}

// --- T_PickForm ------------------------------------------------------------------------------------

T_PickForm::T_PickForm(TComponent* owner, const QString& name) : TForm(owner, name)
{
    SetBorderIcons(biSystemMenu | biMaximize);
    SetBorderStyle(bsSizeable);
    SetPosition(poOwnerFormCenter);
    SetFormFont(*this, QStringLiteral("MS Sans Serif"), 8);
    SetClientWidth(318);
    SetClientHeight(273);
    kxGlobalForm1 = new TkxGlobalForm(this);
    kx = new TkxPanel(this, QStringLiteral("kx"));
    kx->SetTag(6);
    kx->SetBounds(10, 10, 298, 214);
    paButtons = new TkxPanel(this, QStringLiteral("paButtons"));
    paButtons->SetTag(8);
    paButtons->SetAlign(alBottom);
    paButtons->SetHeight(34);
    paButtons->SetBevelOuter(bvNone);
    btOK = RowButton(paButtons, "btOK", QStringLiteral("&OK"), mrOk);
    btOK->SetDefault(true);
    btCancel = RowButton(paButtons, "btCancel", QStringLiteral("&Cancel"), mrCancel);
    btCancel->SetCancel(true);
    btHelp = RowButton(paButtons, "btHelp", QStringLiteral("&Help"), mrNone);
    FormResize();
}

void T_PickForm::FormResize()
{
    if (!btHelp)
        return;
    for (TButton* button : {btOK, btCancel, btHelp})
        button->SetWidth(83);
    kx->SetHeight(paButtons->Top() - 25);
    kx->SetWidth(Width() - 35);
    btHelp->SetLeft(kx->Left());
    btOK->SetLeft(kx->Left() + kx->Width() - 83);
    btCancel->SetLeft(btOK->Left() - 90);
}

void T_PickForm::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    FormResize();
}
