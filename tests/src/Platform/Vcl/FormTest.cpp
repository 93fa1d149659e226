#include "src/Platform/Vcl/Vcl.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// A small dialog as the system writes them: an edit, OK (default, modal result OK) and Cancel
// (answers Escape), each handler writing into a log.
class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* owner = nullptr) : TForm(owner, "ProbeForm")
    {
        SetCaption("Probe");
        SetClientWidth(300);
        SetClientHeight(120);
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
        OnCreate = [this](TObject*) { Log << "create"; };
        OnShow = [this](TObject*) { Log << "show"; };
        OnActivate = [this](TObject*) { Log << "activate"; };
        OnCloseQuery = [this](TObject*, bool& canClose) {
            Log << "closequery";
            canClose = !RefuseClose;
        };
        OnClose = [this](TObject*, TCloseAction&) { Log << "close"; };
        DoCreate();
    }
    TEdit* edName;
    TButton* btOK;
    TButton* btCancel;
    QStringList Log;
    bool RefuseClose = false;
};

} // namespace

TEST(Form, ModalRunFiresTheEventsInOrderAndReturnsTheButtonsResult)
{
    TTestScript script;
    script.ExpectForm("ProbeForm").Do([](TForm& f) {
        FindControl<TEdit>(&f, "edName")->SetText("Wheat");
    }).Click("btOK");
    TProbeForm form;
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.edName->Text(), QString("Wheat"));
    EXPECT_EQ(form.Log, QStringList({"create", "show", "activate", "closequery", "close"}));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Modal());
    EXPECT_EQ(script.Log().size(), 1);
    EXPECT_TRUE(script.Log()[0].contains("mrOk")) << script.Log()[0].toStdString();
}

TEST(Form, CloseQueryRefusalKeepsTheFormOpenUntilItAgrees)
{
    TTestScript script;
    bool refusedOnce = false;
    script.ExpectForm("ProbeForm").Do([&](TForm& f) {
        auto& form = static_cast<TProbeForm&>(f);
        form.RefuseClose = true;
        form.btOK->click();
        EXPECT_FALSE(form.CheckModalResult());
        refusedOnce = form.isVisible() && form.ModalResult() == mrNone;
        form.RefuseClose = false;
        form.btCancel->click();
    });
    TProbeForm form;
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_TRUE(refusedOnce);
    EXPECT_EQ(form.Log.count("closequery"), 2);
    EXPECT_EQ(form.Log.count("close"), 1);
}

TEST(Form, ClickHandlerCanKeepTheFormOpenBySettingModalResultBack)
{
    TTestScript script;
    int clicks = 0;
    script.ExpectForm("ProbeForm").Do([&](TForm& f) {
        auto& form = static_cast<TProbeForm&>(f);
        form.btOK->OnClick = [&form, &clicks](TObject*) {
            ++clicks;
            if (form.edName->Text().isEmpty())
                form.SetModalResult(mrNone); // validation failed
        };
        form.btOK->click();
        EXPECT_FALSE(form.CheckModalResult());
        form.edName->SetText("ok now");
        form.btOK->click();
    });
    TProbeForm form;
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(clicks, 2);
}

TEST(Form, CloseOnAModalFormCancelsAndOnCloseCanRefuse)
{
    TTestScript script;
    script.ExpectForm("ProbeForm").Do([](TForm& f) {
        int tries = 0;
        f.OnClose = [&tries](TObject*, TCloseAction& action) {
            if (++tries == 1)
                action = caNone;
        };
        f.Close();
        EXPECT_FALSE(f.CheckModalResult());
        EXPECT_TRUE(f.isVisible());
        f.Close();
        EXPECT_TRUE(f.CheckModalResult());
        f.OnClose = nullptr;
    });
    TProbeForm form;
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(Form, ModelessCloseHidesOrFreesAsTheActionSays)
{
    TProbeForm form;
    form.Show();
    EXPECT_TRUE(form.isVisible());
    form.RefuseClose = true;
    form.Close();
    EXPECT_TRUE(form.isVisible());
    form.RefuseClose = false;
    form.Close();
    EXPECT_FALSE(form.isVisible());

    QPointer<TProbeForm> freed = new TProbeForm;
    freed->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    freed->Show();
    freed->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(freed.isNull());
}

TEST(Form, ShowModalOfAVisibleFormIsRefused)
{
    TProbeForm form;
    form.Show();
    EXPECT_THROW(form.ExecuteModal(), EInvalidOperation);
}

TEST(Form, FindComponentFindsControlsByNameEvenWhenMovedElsewhere)
{
    TProbeForm form;
    TPanel* panel = new TPanel(&form, "pnlPage");
    TEdit* inner = new TEdit(panel, "edInner");
    EXPECT_EQ(form.FindComponent("EDNAME"), static_cast<TComponent*>(form.edName));
    EXPECT_EQ(form.FindComponent("edInner"), static_cast<TComponent*>(inner));
    EXPECT_EQ(inner->Owner(), static_cast<TComponent*>(&form));
    // A panel lent to another window (as a wizard does with its pages) still belongs to its form.
    TForm other(nullptr, "Other");
    panel->SetParent(&other);
    EXPECT_EQ(form.FindComponent("pnlPage"), static_cast<TComponent*>(panel));
    EXPECT_EQ(FindControl<TEdit>(&other, "edInner"), inner);
    EXPECT_EQ(inner->ParentForm(), &other);
    EXPECT_EQ(form.FindComponent("nothing"), nullptr);
}

TEST(Form, FreeingTheOwnerFreesWhatItOwns)
{
    auto* owner = new TProbeForm;
    QPointer<TProbeForm> child = new TProbeForm(owner);
    QPointer<TEdit> edit = owner->edName;
    delete owner;
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(edit.isNull());
}

TEST(Form, KeyPreviewSeesKeysFirstAndCanSwallowOrChangeThem)
{
    TProbeForm form;
    form.Show();
    QStringList order;
    form.SetKeyPreview(true);
    form.OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        order << QString("form down %1").arg(key);
        if (key == VK_F10)
            key = 0;
    };
    form.OnKeyPress = [&](TObject*, QChar& key) {
        order << QString("form press %1").arg(key);
        if (key == QChar('x'))
            key = QChar();
        else
            key = key.toUpper();
    };
    form.OnKeyUp = [&](TObject*, Word& key, TShiftState) { order << QString("form up %1").arg(key); };
    form.edName->OnKeyDown = [&](TObject*, Word& key, TShiftState) { order << QString("edit down %1").arg(key); };
    form.edName->OnKeyPress = [&](TObject*, QChar& key) { order << QString("edit press %1").arg(key); };

    SimulateKey(form.edName, 'A', 0, QChar('a'));
    EXPECT_EQ(form.edName->Text(), QString("A"));
    EXPECT_EQ(order, QStringList({"form down 65", "edit down 65", "form press a", "edit press A", "form up 65"}));

    order.clear();
    SimulateKey(form.edName, 'X', 0, QChar('x'));
    EXPECT_EQ(form.edName->Text(), QString("A")) << "a character zeroed by the preview is not typed";
    EXPECT_EQ(order, QStringList({"form down 88", "edit down 88", "form press x", "form up 88"}));

    order.clear();
    SimulateKey(form.edName, VK_F10);
    EXPECT_EQ(order, QStringList({"form down 121", "form up 121"})) << "a key zeroed in key down reaches nobody else";

    form.SetKeyPreview(false);
    order.clear();
    SimulateKey(form.edName, 'B', 0, QChar('b'));
    EXPECT_EQ(order, QStringList({"edit down 66", "edit press b"}));
}

TEST(Form, EnterAndEscapeGoToTheDefaultAndCancelButtons)
{
    struct Case {
        const char* name;
        Word key;
        bool cancelVisible;
        bool inMemo;
        TModalResult expected;
    };
    const Case cases[] = {
        {"Enter in an edit clicks the default button", VK_RETURN, true, false, mrOk},
        {"Escape clicks the cancel button", VK_ESCAPE, true, false, mrCancel},
        {"Escape does nothing when the cancel button is hidden", VK_ESCAPE, false, false, mrNone},
        {"Enter in a memo is a line break", VK_RETURN, true, true, mrNone},
    };
    for (const Case& c : cases) {
        TTestScript script;
        TMemo* memo = nullptr;
        script.ExpectForm("ProbeForm").Do([&](TForm& f) {
            auto& form = static_cast<TProbeForm&>(f);
            form.btCancel->SetVisible(c.cancelVisible);
            memo = new TMemo(&form, "mmNotes");
            QWidget* target = c.inMemo ? static_cast<QWidget*>(memo) : form.edName;
            SimulateKey(target, c.key);
            EXPECT_EQ(form.ModalResult(), c.expected) << c.name;
            if (!form.CheckModalResult())
                form.SetModalResult(mrAbort);
        });
        TProbeForm form;
        const TModalResult r = form.ShowModal();
        EXPECT_EQ(r, c.expected == mrNone ? mrAbort : c.expected) << c.name;
        if (c.inMemo) {
            EXPECT_EQ(memo->Text(), QString("\n")) << c.name;
        }
    }
}

TEST(Form, FocusedButtonTakesEnter)
{
    TTestScript script;
    script.ExpectForm("ProbeForm").Do([](TForm& f) {
        auto& form = static_cast<TProbeForm&>(f);
        SimulateKey(form.btCancel, VK_RETURN);
    });
    TProbeForm form;
    // The key goes to the button it is sent to, which has the focus in a person's use.
    form.btCancel->setFocus();
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

// F1 asks the program's help for the focused control's help context, else its nearest parent's, else
// the form's; a key handler that takes F1 keeps it; Shift+F1 is no help key.
TEST(Form, F1AsksForTheHelpOfTheFocusedControlOrItsParents)
{
    QList<int> asked;
    Application->OnHelp = [&](int context) { asked << context; };
    TProbeForm form;
    form.SetHelpContext(500);
    auto* panel = new TPanel(&form, "Panel1");
    panel->SetBounds(10, 40, 200, 30);
    panel->SetHelpContext(600);
    auto* edInPanel = new TEdit(panel, "edInPanel");
    edInPanel->SetBounds(4, 4, 100, 21);
    form.Show();

    SimulateKey(form.edName, VK_F1);
    SimulateKey(edInPanel, VK_F1);
    form.edName->SetHelpContext(700);
    SimulateKey(form.edName, VK_F1);
    SimulateKey(form.edName, VK_F1, ssShift);
    form.SetKeyPreview(true);
    form.OnKeyDown = [](TObject*, Word& key, TShiftState) {
        if (key == VK_F1)
            key = 0;
    };
    SimulateKey(form.edName, VK_F1);
    Application->OnHelp = nullptr;
    EXPECT_EQ(asked, (QList<int>{500, 600, 700}));
}

// A window's place is its frame's, read and given alike: a window shown, placed where its place was
// read the last time and shown again opens where it was, however often (a place read back would
// otherwise move a title bar each time).
TEST(Form, AWindowPlacedWhereItWasReadOpensThereEachTime)
{
    QRect stored;
    QList<QRect> frames;
    for (int i = 0; i < 5; ++i) {
        TProbeForm form;
        form.SetPosition(poScreenCenter);
        form.OnShow = [&](TObject*) {
            if (stored.isValid())
                form.SetBounds(stored.left(), stored.top(), stored.width(), stored.height());
        };
        form.Show();
        frames << form.frameGeometry();
        stored = QRect(form.Left(), form.Top(), form.Width(), form.Height());
        form.Close();
    }
    for (const QRect& f : frames)
        EXPECT_EQ(f, frames.first());
    EXPECT_EQ(stored.topLeft(), frames.first().topLeft()) << "Left and Top are the frame's";
}
