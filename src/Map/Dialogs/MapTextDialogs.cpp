/*
 * Asks for the text and font of a note or a text object in one modal form that serves both. The
 * two public functions differ only in the flag and caption they pass to ShowTextForm, which checks
 * the object, runs the form and writes the result back on OK. Until then the form works on its own
 * copy of the style and on the text in its input control.
 */
#include "src/Map/Dialogs/MapTextDialogs.h"

#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Dialogs/MapStyle.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

class TMapTextForm : public TForm {
public:
    TMapTextForm(TMapObject* object, TMapCoordSystem system, bool note, const QString& caption)
        : TForm(nullptr, note ? QStringLiteral("MapGetNoteForm") : QStringLiteral("MapGetTextForm")), Style(object->Style())
    {
        if (!note)
            SetCaption(QStringLiteral("Get Text..."));
        SetHelpContext(32600);
        MapDialogLook(*this, 340, note ? 230 : 140);
        auto* header = new TPanel(this, QStringLiteral("pnHeader"), !note && !caption.isEmpty() ? caption
                                                                   : note                       ? QStringLiteral("Note")
                                                                                                : QStringLiteral("Text Input"));
        header->SetBounds(8, 8, 324, 22);
        MapDialogLabel(this, "lbInput", note ? QStringLiteral("Enter your text:") : QStringLiteral("Text:"), 8, 38, 200);
        const QString text = object->GetText();
        // Top of the font row, just under the input: the memo ends at 56 + 90 = 146 and the edit
        // at 56 + 21 = 77. The buttons follow 30 lower, at 180 or 110.
        const int bottom = note ? 150 : 80;
        if (note) {
            auto* memo = new TMemo(this, QStringLiteral("meText"));
            memo->SetBounds(8, 56, 324, 90);
            memo->setPlainText(text);
            Input = memo;
            // Read hides which control is in use, so the OK check and ShowTextForm need not know
            // whether this is a note.
            Read = [memo] { return memo->toPlainText(); };
        } else {
            auto* edit = new TEdit(this, QStringLiteral("edText"));
            edit->setMaxLength(50);
            edit->SetBounds(8, 56, 324, 21);
            edit->SetText(text);
            Input = edit;
            Read = [edit] { return edit->Text(); };
        }
        lbFont = MapDialogLabel(this, "lbFont", FontStyleDesc(Style, object->Layer() ? object->Layer()->Manager() : nullptr), 8, bottom + 4, 230);
        auto* font = MapDialogButton(this, "btFont", QStringLiteral("Pick Font..."), 244, bottom, 88);
        // The picker changes the form's copy of the style. Its answer is not needed, as the label
        // is rewritten either way.
        font->OnClick = [this, system, object](TObject*) {
            ShowPickFontDialog(Style, system, object);
            lbFont->SetCaption(FontStyleDesc(Style, object->Layer() ? object->Layer()->Manager() : nullptr));
        };
        const int buttons = bottom + 30;
        MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, buttons);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 176, buttons);
        // In a note Enter has to start a new line, so OK is the default button only for the
        // one-line edit.
        ok->SetDefault(!note);
        ok->OnClick = [this](TObject*) {
            // The throw leaves before the modal result is set, which keeps the form open; the
            // focus must therefore be moved first. The text is not trimmed, so a single space
            // counts as text.
            if (Read().isEmpty()) {
                Input->Widget()->setFocus();
                throw Exception(QStringLiteral("No text entered!"));
            }
            SetModalResult(mrOk);
        };
        MapDialogCancel(this, 257, buttons);
        SetActiveControl(Input);
        DoCreate();
    }
    TMapObjectStyle Style;
    TControl* Input = nullptr;
    std::function<QString()> Read;
    TLabel* lbFont;
};

bool ShowTextForm(TMapObject* object, TMapCoordSystem system, bool note, const QString& caption)
{
    // The text is kept in the first point, so an object without points is refused before the form
    // reads or shows anything.
    if (object->PointCount() < 1)
        throw EMapError(note ? QStringLiteral("no points in note object") : QStringLiteral("no points in text object"));
    TMapTextForm form(object, system, note, caption);
    if (form.ShowModal() != mrOk)
        return false;
    // The form is a local that outlives ShowModal, so its input and style can still be read here.
    if (auto* point = dynamic_cast<TMapPointText*>(object->Point(0)))
        point->SetText(form.Read());
    object->SetStyle(form.Style);
    return true;
}

} // namespace

bool ShowMapNoteDlg(TMapObject* note, TMapCoordSystem system)
{
    return ShowTextForm(note, system, true, QString());
}

bool ShowMapTextDlg(TMapObject* text, TMapCoordSystem system, const QString& caption)
{
    return ShowTextForm(text, system, false, caption);
}
