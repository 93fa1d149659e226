#include "src/Map/Dialogs/MapLayerDialogs.h"

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cassert>

namespace {

class TMapRenameForm : public TForm {
public:
    TMapRenameForm() : TForm(nullptr, QStringLiteral("MapRenameForm"))
    {
        SetCaption(QStringLiteral("Rename"));
        MapDialogLook(*this, 280, 96);
        MapDialogLabel(this, "lbName", QStringLiteral("Enter the new name..."), 8, 10, 264);
        edName = new TEdit(this, QStringLiteral("edName"));
        edName->SetBounds(8, 28, 264, 21);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 116, 62);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) {
            if (edName->Text().isEmpty())
                throw Exception(QStringLiteral("Please supply a new name, or select Cancel..."));
            SetModalResult(mrOk);
        };
        MapDialogCancel(this, 197, 62);
        SetActiveControl(edName);
        DoCreate();
    }
    TEdit* edName;
};

// The types a new layer may be restricted to, in the list's order.
const int RestrictTypes[] = {otAny, otPolygon, otCircle, otLine, otRectangle, otPoint, otSymbol, otLabel, otImage};

class TNewLayerForm : public TForm {
public:
    TNewLayerForm(TMap* map, TMapLayerGroup* group) : TForm(nullptr, QStringLiteral("NewLayerForm")), FMap(map)
    {
        SetCaption(QStringLiteral("New Layer"));
        SetHelpContext(33003);
        MapDialogLook(*this, 340, 260);
        MapDialogLabel(this, "lbGroup", QStringLiteral("Layer Group:"), 8, 12, 100);
        cbGroup = new TComboBox(this, QStringLiteral("cbGroup"), csDropDown);
        cbGroup->SetSorted(true);
        cbGroup->SetBounds(112, 8, 220, 21);
        for (int i = 0; i < map->LayerGroups.Count(); ++i)
            cbGroup->Items().Add(map->LayerGroups.GetLayerGroup(i)->Description());
        if (group)
            cbGroup->SetText(group->Description());
        MapDialogLabel(this, "lbName", QStringLiteral("New Layer Name:"), 8, 42, 100);
        edName = new TEdit(this, QStringLiteral("edName"));
        edName->SetBounds(112, 38, 220, 21);
        edName->SetText(QStringLiteral("Layer ") + QString::number(map->Manager()->GetNextID(QStringLiteral("UsrLayerID"))));
        rgType = new TRadioGroup(this, QStringLiteral("rgType"), QStringLiteral("Restrict this layer to contain only objects of type:"));
        rgType->SetColumns(2);
        for (int type : RestrictTypes)
            rgType->Items().Add(type == otAny ? QStringLiteral("Any") : ObjectTypeToStr(type));
        rgType->SetItemIndex(0);
        rgType->SetBounds(8, 70, 324, 146);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 176, 226);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) { Accept(); };
        MapDialogCancel(this, 257, 226);
        SetActiveControl(edName);
        DoCreate();
    }
    TComboBox* cbGroup;
    TEdit* edName;
    TRadioGroup* rgType;
    TMapLayer* Layer = nullptr;

private:
    void Accept()
    {
        const QString name = edName->Text().trimmed();
        if (name.compare(QStringLiteral("Print Areas"), Qt::CaseInsensitive) == 0) {
            MessageDlg(QStringLiteral("That layer name is reserved for system use - please choose a different name"), mtWarning, mbOK);
            return;
        }
        if (FMap->FindLayer(name)) {
            MessageDlg(QStringLiteral("A Layer called \"%1\" already exists.").arg(name), mtWarning, mbOK);
            return;
        }
        const QString groupName = cbGroup->Text().trimmed();
        TMapLayerGroup* group = FMap->FindLayerGroup(groupName);
        if (!group) {
            if (MessageDlg(QStringLiteral("Create the new layer group \"%1\"?").arg(groupName), mtConfirmation, mbYesNo) != mrYes)
                return;
            group = FMap->CreateLayerGroup(groupName);
        }
        Layer = FMap->CreateLayer(group, name);
        Layer->CurrentObjectType = otPolygon;
        Layer->SetRestrictedObjectType(RestrictTypes[std::max(0, rgType->ItemIndex())]);
        SetModalResult(mrOk);
    }
    TMap* FMap;
};

class TMapLayerMoveForm : public TForm {
public:
    TMapLayerMoveForm(TMapLayer* dragged, TMapLayer* target) : TForm(nullptr, QStringLiteral("MapLayerMoveForm"))
    {
        SetCaption(QStringLiteral("Move or Merge"));
        SetHelpContext(33002);
        MapDialogLook(*this, 360, 170);
        MapDialogLabel(this, "lbWhat", QStringLiteral("What would you like to do?"), 8, 10, 344);
        rbMove = new TRadioButton(this, QStringLiteral("rbMove"));
        rbMove->SetCaption(QStringLiteral("MOVE \"%1\" above \"%2\"").arg(dragged->Description(), target->Description()));
        rbMove->SetBounds(16, 32, 336, 17);
        rbMove->SetChecked(true);
        MapDialogLabel(this, "lbOr", QStringLiteral("or"), 32, 54, 40);
        rbMerge = new TRadioButton(this, QStringLiteral("rbMerge"));
        rbMerge->SetCaption(QStringLiteral("MERGE \"%1\" into \"%2\"").arg(dragged->Description(), target->Description()));
        rbMerge->SetBounds(16, 72, 336, 17);
        MapDialogLabel(this, "lbWarning", QStringLiteral("Warning:  You cannot easily reverse merging of two layers!"), 8, 100, 344);
        MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 136)->SetVisible(false);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 196, 136);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) {
            if (!rbMove->Checked() && !rbMerge->Checked()) {
                MessageDlg(QStringLiteral("Please choose an option..."), mtWarning, mbOK);
                return;
            }
            SetModalResult(mrOk);
        };
        MapDialogCancel(this, 277, 136);
        DoCreate();
    }
    TRadioButton *rbMove, *rbMerge;
};

class TMapLayerViewSizeForm : public TForm {
public:
    TMapLayerViewSizeForm() : TForm(nullptr, QStringLiteral("MapLayerViewSizeForm"))
    {
        SetCaption(QStringLiteral("Layer View"));
        MapDialogLook(*this, 320, 170);
        auto* header = new TPanel(this, QStringLiteral("pnHeader"), QStringLiteral("Layer Visibility"));
        header->SetBounds(8, 8, 304, 22);
        MapDialogLabel(this, "lbDisplay", QStringLiteral("Display layer if display width is:"), 8, 40, 304);
        MapDialogLabel(this, "lbMin", QStringLiteral("wider than"), 16, 64, 100);
        edMin = new TEdit(this, QStringLiteral("edMin"));
        edMin->SetBounds(120, 60, 100, 21);
        MapDialogLabel(this, "lbMinUnits", QStringLiteral("metres"), 226, 64, 80);
        MapDialogLabel(this, "lbMax", QStringLiteral("..and less than"), 16, 90, 100);
        edMax = new TEdit(this, QStringLiteral("edMax"));
        edMax->SetBounds(120, 86, 100, 21);
        MapDialogLabel(this, "lbMaxUnits", QStringLiteral("metres"), 226, 90, 80);
        cbGroup = new TCheckBox(this, QStringLiteral("cbGroup"), QStringLiteral("Apply to all Layers in this Group"));
        cbGroup->SetBounds(8, 114, 304, 17);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 156, 138);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) {
            // A bad number keeps the dialog open with the conversion's message.
            Min = Read(edMin);
            Max = Read(edMax);
            SetModalResult(mrOk);
        };
        MapDialogCancel(this, 237, 138);
        SetActiveControl(edMin);
        DoCreate();
    }
    static double Read(TEdit* edit)
    {
        const QString text = edit->Text().trimmed();
        return text.isEmpty() ? 0 : StrToFloat(text);
    }
    static QString Show(double value) { return value >= 1 ? FloatToStr(value) : QString(); }
    TEdit *edMin, *edMax;
    TCheckBox* cbGroup;
    double Min = 0, Max = 0;
};

} // namespace

bool ShowRenameDlg(QString& name)
{
    TMapRenameForm form;
    form.edName->SetText(name);
    if (form.ShowModal() != mrOk)
        return false;
    name = form.edName->Text();
    return true;
}

bool CreateNewLayerDialog(TMap* map, TMapLayerGroup* group, TMapLayer*& layer)
{
    assert(map);
    TNewLayerForm form(map, group);
    if (form.ShowModal() != mrOk || !form.Layer)
        return false;
    layer = form.Layer;
    return true;
}

bool ShowLayerMoveDlg(TMapLayer* dragged, TMapLayer* target, int& choice)
{
    choice = -1;
    TMapLayerMoveForm form(dragged, target);
    if (form.ShowModal() != mrOk)
        return false;
    choice = form.rbMove->Checked() ? 0 : 1;
    return true;
}

void ShowMapLayerViewRestrict(TMapLayer* layer)
{
    TMapLayerViewSizeForm form;
    form.edMin->SetText(TMapLayerViewSizeForm::Show(layer->MinViewSize()));
    form.edMax->SetText(TMapLayerViewSizeForm::Show(layer->MaxViewSize()));
    if (form.ShowModal() != mrOk)
        return;
    const auto apply = [&](TMapLayer* target) {
        target->SetMinViewSize(form.Min);
        target->SetMaxViewSize(form.Max);
    };
    if (form.cbGroup->Checked() && layer->LayerGroup()) {
        for (int i = 0; i < layer->LayerGroup()->Layers.Count(); ++i)
            apply(layer->LayerGroup()->Layers.GetLayer(i));
    } else
        apply(layer);
}
