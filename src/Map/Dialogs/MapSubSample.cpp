/*
 * Shows a modal form that thins the points of the selected object or active layer and reports how
 * many went after each press of Apply. ShowSubSampleDlg first makes sure that there is an editor
 * with an editable active layer, and Apply relies on that when it uses the editor untested. The
 * thinning is done by SubSampleObject and SubSampleLayer; the form supplies the percentage and
 * keeps the editor's selection valid around the call.
 */
#include "src/Map/Dialogs/MapSubSample.h"

#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QIntValidator>

namespace {

class TMapSubSampleForm : public TForm {
public:
    // withObject only picks the note's wording; Apply decides what to thin from the editor's
    // selection at each press.
    TMapSubSampleForm(TMapView* view, bool withObject) : TForm(nullptr, QStringLiteral("MapSubSampleForm")), FView(view)
    {
        SetCaption(QStringLiteral("Sub Sample"));
        SetHelpContext(34510);
        MapDialogLook(*this, 420, 250);
        // Wrapped blocks get a fixed height that ends above the next one: the intro runs from 8 to
        // 52 and the warning starts at 56.
        const auto text = [this](const char* name, const QString& caption, int top, int height) {
            auto* label = MapDialogLabel(this, name, caption, 8, top, 404);
            label->SetWordWrap(true);
            label->SetHeight(height);
            return label;
        };
        text("lbIntro",
             QStringLiteral("Sub sampling is used to reduce the number of points in objects.   If you have imported a data file with more points than needed, then this function can reduce the size of the data."),
             8, 44);
        text("lbWarning", QStringLiteral("Warning:  If you set the % to a very small amount, then objects which result in no points will be completely removed."), 56, 30);
        text("lbApplies", QStringLiteral("Sub sampling only applies to Polygons and Lines when applied to individual objects, or to Points when applied to an entire layer."), 90, 30);
        MapDialogLabel(this, "lbPercent", QStringLiteral("% of points to retain:"), 8, 132, 140);
        edPercent = new TEdit(this, QStringLiteral("edPercent"));
        edPercent->setValidator(new QIntValidator(0, 100, edPercent));
        edPercent->SetText(QStringLiteral("100"));
        edPercent->SetBounds(152, 128, 50, 21);
        udPercent = new TUpDown(this, QStringLiteral("udPercent"));
        udPercent->SetMin(50);
        udPercent->SetMax(100);
        udPercent->SetPosition(100);
        udPercent->SetAssociate(edPercent);
        auto* note = text(withObject ? "laObject" : "laLayer",
                          withObject ? QStringLiteral("Note: An object is selected, so sub sampling will occur only on this object. ")
                                     : QStringLiteral("Note: No object is selected, so sub sampling will occur on the entire layer"),
                          160, 30);
        note->SetVisible(true);
        auto* apply = MapDialogButton(this, "btApply", QStringLiteral("Apply"), 256, 216);
        apply->SetDefault(true);
        apply->OnClick = [this](TObject*) { Apply(); };
        auto* close = MapDialogButton(this, "btClose", QStringLiteral("Close"), 337, 216);
        close->SetModalResult(mrCancel);
        close->SetCancel(true);
        SetActiveControl(edPercent);
        DoCreate();
    }

private:
    // The percentage typed, within the up-down's range.
    int Percent() const
    {
        // The edit's validator accepts numbers below the up-down's minimum, so the clamp sets the
        // real limit: 30 becomes 50, 80 stays 80. Text that is no number, such as an empty field,
        // falls back to the up-down's position.
        bool ok = false;
        const int typed = edPercent->Text().trimmed().toInt(&ok);
        return std::clamp(ok ? typed : udPercent->Position(), udPercent->Min(), udPercent->Max());
    }

    void Apply()
    {
        TMapEdit* editor = FView->Editor.get();
        TMapObject* object = editor->ActiveObject;
        TMapLayer* layer = editor->ActiveLayer;
        // Both pointers are read before this call, which clears the selection so that the editor
        // holds no pointer to an object that thinning may delete.
        editor->SetActiveObject(nullptr);
        int removed = 0;
        if (object) {
            // Layer and ID are noted while the object surely exists, since its pointer may dangle
            // afterwards. Selecting the object found by ID lets the next Apply thin it further.
            TMapLayer* home = object->Layer();
            const int id = object->GetID();
            removed = SubSampleObject(object, Percent());
            // The object may have gone with its last points.
            if (TMapObject* kept = home ? home->FindObjectID(id) : nullptr)
                editor->SetActiveObject(kept);
        } else if (layer)
            removed = SubSampleLayer(layer, Percent());
        FView->InvalidateMap();
        MessageDlg(QString::number(removed) + QStringLiteral(" points removed.."), mtInformation, mbOK);
    }

    TMapView* FView;
    TEdit* edPercent;
    TUpDown* udPercent;
};

} // namespace

bool ShowSubSampleDlg(TMapView* view)
{
    TMapEdit* editor = view->Editor.get();
    TMapLayer* layer = editor ? editor->ActiveLayer : nullptr;
    // A view without an editor ends here too. The layer is required even when an object is active.
    if (!layer)
        throw Exception(QStringLiteral("Please select a layer or object to sub sample first..."));
    if (!layer->Flags().Contains(lfEditable))
        throw Exception(QStringLiteral("The current layer is not editable..."));
    TMapSubSampleForm form(view, editor->ActiveObject != nullptr);
    form.ShowModal();
    return false;
}
