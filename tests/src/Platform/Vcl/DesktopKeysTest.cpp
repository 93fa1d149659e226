#include "src/Platform/Vcl/Vcl.h"
#include "tests/Support/DesktopKeys.h"

#include <QApplication>
#include <gtest/gtest.h>

// Keys pressed through the X server reach a form as a person's keys do: the form's key preview, then
// the control with the focus; a modal form takes the keys while it shows.

namespace {

class TKeyForm : public TForm {
public:
    TKeyForm() : TForm(nullptr, "KeyForm")
    {
        SetCaption("Keys");
        SetClientWidth(300);
        SetClientHeight(120);
        SetKeyPreview(true);
        edName = new TEdit(this, "edName");
        edName->SetBounds(10, 10, 200, 21);
        btOK = new TButton(this, "btOK", "&OK");
        btOK->SetBounds(10, 80, 75, 25);
        btOK->SetModalResult(mrOk);
        btOK->SetDefault(true);
        btCancel = new TButton(this, "btCancel", "&Cancel");
        btCancel->SetBounds(100, 80, 75, 25);
        btCancel->SetModalResult(mrCancel);
        btCancel->SetCancel(true);
        OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { Downs << QStringLiteral("%1/%2").arg(key).arg(int(shift & (ssShift | ssCtrl | ssAlt))); };
        OnKeyPress = [this](TObject*, QChar& key) { Presses += key; };
        DoCreate();
    }
    TEdit* edName;
    TButton* btOK;
    TButton* btCancel;
    QStringList Downs;
    QString Presses;
};

} // namespace

TEST(DesktopKeys, TypedKeysReachThePreviewAndTheFocusedEdit)
{
    TAV_ON_A_DESKTOP();
    TKeyForm form;
    form.Show();
    ASSERT_TRUE(DesktopKeys::Activate(&form));
    form.edName->SetFocus();
    DesktopKeys::Type(QStringLiteral("Ab1,"));
    EXPECT_EQ(form.edName->Text().toStdString(), "Ab1,");
    EXPECT_EQ(form.Presses.toStdString(), "Ab1,");
    // Shift's own key comes first, then the letter with Shift held.
    EXPECT_EQ(form.Downs, QStringList({"16/1", "65/1", "66/0", "49/0", "188/0"}));
    form.Downs.clear();
    DesktopKeys::Press(QStringLiteral("F10"));
    EXPECT_EQ(form.Downs, QStringList({"121/0"}));
}

TEST(DesktopKeys, EscapeOnAModalFormAnswersItsCancelButton)
{
    TAV_ON_A_DESKTOP();
    TKeyForm form;
    DesktopKeys::PressWhen([&] { return form.isVisible() && DesktopKeys::KeyboardWindow() == &form; }, QStringLiteral("Escape"));
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_TRUE(DesktopKeys::AllPressed());
}
