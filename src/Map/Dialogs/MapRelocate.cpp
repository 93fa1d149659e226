#include "src/Map/Dialogs/MapRelocate.h"

#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

namespace {

bool Contains(const TMapRect& outer, double x, double y)
{
    return x >= std::min(outer.West, outer.East) && x <= std::max(outer.West, outer.East) && y >= std::min(outer.North, outer.South) &&
           y <= std::max(outer.North, outer.South);
}

class TMapRelocateForm : public TForm {
public:
    TMapRelocateForm(TMapView* view, std::vector<TMapObject*> candidates)
        : TForm(nullptr, QStringLiteral("MapRelocateForm")), FView(view), Candidates(std::move(candidates))
    {
        SetCaption(QStringLiteral("Map Relocate"));
        MapDialogLook(*this, 440, 210);
        SetPosition(poDesigned);
        SetLeft(0);
        SetTop(0);
        const auto row = [this](const char* label, const char* edit, const QString& text, const QString& after, int top) {
            MapDialogLabel(this, label, text, 8, top + 4, 230);
            auto* box = new TEdit(this, QString::fromLatin1(edit));
            box->SetText(QStringLiteral("0"));
            box->SetBounds(242, top, 70, 21);
            auto* note = new TLabel(this, QString::fromLatin1(edit) + QStringLiteral("Note"));
            note->SetCaption(after);
            note->SetBounds(318, top + 4, 116, 13);
            box->OnChange = [this](TObject*) {
                if (cbUpdate && cbUpdate->Checked())
                    Apply();
            };
            return box;
        };
        Edit1 = row("lbEast", "Edit1", QStringLiteral("East/West Offset from original location:"), QStringLiteral("m    East is +"), 8);
        Edit2 = row("lbNorth", "Edit2", QStringLiteral("North/South Offset from original location:"), QStringLiteral("m    North is +"), 36);
        Edit3 = row("lbRotation", "Edit3", QStringLiteral("Clockwise Rotation (0.00-360.00):"), QString(), 64);
        MapDialogLabel(this, "lbRelative", QStringLiteral("(Rotation relative to left most point of valid objects)"), 8, 92, 424);
        MapDialogLabel(this, "lbSelect", QStringLiteral("Select Offset, and choose apply to preview movement"), 8, 112, 300);
        laHowMany = MapDialogLabel(this, "laHowMany", QStringLiteral("(%1 objects)").arg(Candidates.size()), 312, 112, 120);
        cbUpdate = new TCheckBox(this, QStringLiteral("cbUpdate"), QStringLiteral("Instant update when values change"));
        cbUpdate->SetBounds(8, 136, 300, 17);
        cbUpdate->SetChecked(true);
        MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 178)->SetVisible(false);
        MapDialogButton(this, "btApply", QStringLiteral("Apply"), 196, 178)->OnClick = [this](TObject*) { Apply(); };
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 277, 178);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) {
            Apply();
            SetModalResult(mrOk);
        };
        auto* cancel = MapDialogCancel(this, 358, 178);
        cancel->SetModalResult(mrNone);
        cancel->OnClick = [this](TObject*) {
            // Back exactly where the objects started (undoing a turn by the inverse turn would leave
            // rounding in the last digits).
            if (TotalEast != 0 || TotalNorth != 0 || TotalRotation != 0)
                Restore();
            SetModalResult(mrCancel);
        };
        for (TMapObject* object : Candidates)
            for (int i = 0; i < object->PointCount(); ++i)
                FStart.emplace_back(object->Point(i)->GetX(), object->Point(i)->GetY());
        // The origin of the turn: the candidates' point furthest west in the grid.
        bool first = true;
        for (TMapObject* object : Candidates)
            for (int i = 0; i < object->PointCount(); ++i) {
                double e = 0, n = 0;
                ToGrid(object->Point(i), e, n);
                if (first || e < OriginEast) {
                    OriginEast = e;
                    OriginNorth = n;
                    first = false;
                }
            }
        DoCreate();
    }

    void RelocateMap(double dx, double dy, double rotation)
    {
        PushCursorWait();
        const double theta = rotation * M_PI / 180;
        for (TMapObject* object : Candidates) {
            const bool turns = object->ObjectType() != otCircle && object->ObjectType() != otMapSection && object->ObjectType() != otRectangle;
            for (int i = 0; i < object->PointCount(); ++i) {
                TMapPoint* point = object->Point(i);
                double e = 0, n = 0;
                ToGrid(point, e, n);
                e -= TotalEast;
                n -= TotalNorth;
                if (turns && theta != 0) {
                    const double de = e - OriginEast, dn = n - OriginNorth;
                    e = OriginEast + std::cos(theta) * de + std::sin(theta) * dn;
                    n = OriginNorth - std::sin(theta) * de + std::cos(theta) * dn;
                }
                e += TotalEast + dx;
                n += TotalNorth + dy;
                double x = 0, y = 0, zone = FZone;
                ConvertCoords(mcMGA94, e, n, FZone, FView->CoordSystem, x, y, zone);
                point->SetX(x);
                point->SetY(y);
            }
            object->UpdateBounds();
        }
        TotalEast += dx;
        TotalNorth += dy;
        TotalRotation += rotation;
        PopCursorWait();
        FView->InvalidateMap();
    }

    TEdit *Edit1, *Edit2, *Edit3;
    TCheckBox* cbUpdate = nullptr;
    TLabel* laHowMany;
    double TotalEast = 0, TotalNorth = 0, TotalRotation = 0;

private:
    void Restore()
    {
        size_t k = 0;
        for (TMapObject* object : Candidates) {
            for (int i = 0; i < object->PointCount() && k < FStart.size(); ++i, ++k) {
                object->Point(i)->SetX(FStart[k].first);
                object->Point(i)->SetY(FStart[k].second);
            }
            object->UpdateBounds();
        }
        TotalEast = TotalNorth = TotalRotation = 0;
        FView->InvalidateMap();
    }
    void ToGrid(const TMapPoint* point, double& e, double& n)
    {
        double zone = FZone;
        ConvertCoords(FView->CoordSystem, point->GetX(), point->GetY(), FView->GetViewZone(), mcMGA94, e, n, zone);
        FZone = zone;
    }
    // The boxes hold the offsets from where the objects started; a text that is no number moves nothing.
    void Apply()
    {
        try {
            for (TEdit* box : {Edit1, Edit2, Edit3})
                if (box->Text().trimmed().isEmpty())
                    box->SetText(QStringLiteral("0"));
            const double east = StrToFloat(Edit1->Text()), north = StrToFloat(Edit2->Text()), rotation = StrToFloat(Edit3->Text());
            RelocateMap(east - TotalEast, north - TotalNorth, rotation - TotalRotation);
        } catch (const Exception&) {
        }
    }
    TMapView* FView;
    std::vector<TMapObject*> Candidates;
    double OriginEast = 0, OriginNorth = 0;
    double FZone = 0;
    std::vector<std::pair<double, double>> FStart;
};

} // namespace

bool ShowMapRelocateDlg(TMapView* view)
{
    if (MessageDlg(QStringLiteral("The relocate function enables you to relocate multiple map objects.\r\rTo achieve this, first draw or "
                                  "choose a rectangle that surrounds all the objects that you want to move.\rOnly visible objects "
                                  "entirely inside the rectangle on non-locked layers will be affected.\r\rOk to proceed?"),
                   mtInformation, mbYesNo) != mrYes)
        return false;
    TMapObject* rectangle = view->Editor ? view->Editor->ActiveObject : nullptr;
    if (!rectangle) {
        MessageDlg(QStringLiteral("You need to select an object first..."), mtInformation, mbOK);
        return false;
    }
    if (rectangle->ObjectType() != otRectangle) {
        MessageDlg(QStringLiteral("Selected object is not a rectangle!?"), mtInformation, mbOK);
        return false;
    }
    std::vector<TMapObject*> candidates;
    PushCursorWait();
    const TMapRect area = rectangle->Bounds;
    for (int v = 0; v < view->VisibleLayerCount(); ++v) {
        const TVisibleLayer& shown = view->GetVisibleLayer(v);
        if (!shown.Shown || !shown.Layer || !shown.Layer->Flags().Contains(lfEditable))
            continue;
        for (int o = 0; o < shown.Layer->Objects.Count(); ++o) {
            TMapObject* object = shown.Layer->Objects.GetObject(o);
            if (object == rectangle || !object->Flags().Contains(ofInMemory) || object->PointCount() == 0)
                continue;
            const bool inside = object->ObjectType() == otPoint
                                    ? Contains(area, object->Point(0)->GetX(), object->Point(0)->GetY())
                                    : Contains(area, object->Bounds.West, object->Bounds.North) &&
                                          Contains(area, object->Bounds.East, object->Bounds.South);
            if (inside)
                candidates.push_back(object);
        }
    }
    PopCursorWait();
    if (candidates.empty())
        throw Exception(QStringLiteral("No objects within rectangle!"));
    TMapRelocateForm form(view, std::move(candidates));
    return form.ShowModal() == mrOk;
}

bool ShowMapMoveLayersDlg()
{
    TForm form(nullptr, QStringLiteral("MapExportLayersForm1"));
    form.SetCaption(QStringLiteral("Relocate Map"));
    MapDialogLook(form, 380, 270);
    auto* header = new TPanel(&form, QStringLiteral("pnHeader"), QStringLiteral("Relocate Map Data"));
    header->SetBounds(8, 8, 364, 22);
    const auto note = [&form](const char* name, const QString& text, int top, int height = 28) {
        auto* label = new TLabel(&form, QString::fromLatin1(name));
        label->SetWordWrap(true);
        label->SetCaption(text);
        label->SetBounds(8, top, 364, height);
    };
    note("lbIntro", QStringLiteral("This relocate function will move your map data to the new format based on WGS84. You can restrict this "
                                   "function by zooming into a section of your map.   "), 36, 44);
    note("lbUnlocked", QStringLiteral("Please Note: Objects to be moved must be unlocked and visible. "), 84);
    note("lbAmg", QStringLiteral("Please Note: If you set up your map(s) using AMG84 Northings and Eastings then you may need this facility."), 114);
    note("lbPartial", QStringLiteral("Please Note: Partially visible objets will be moved."), 146);
    auto* restrict = new TRadioButton(&form, QStringLiteral("rbRestrict"));
    restrict->SetCaption(QStringLiteral("&Restrict to currently visible objects"));
    restrict->SetBounds(8, 178, 364, 17);
    restrict->SetChecked(true);
    auto* choice = new TComboBox(&form, QStringLiteral("cbRestrict"), csDropDownList);
    choice->Items().Add(QStringLiteral("Include partially displayed objects"));
    choice->Items().Add(QStringLiteral("Exclude partially displayed objects"));
    choice->SetItemIndex(0);
    choice->SetBounds(24, 200, 240, 21);
    restrict->OnClick = [restrict, choice](TObject*) { choice->SetEnabled(restrict->Checked()); };
    auto* ok = MapDialogButton(&form, "btOK", QStringLiteral("Relocate... "), 216, 238);
    ok->SetModalResult(mrOk);
    MapDialogCancel(&form, 297, 238);
    form.DoCreate();
    return form.ShowModal() == mrOk;
}
