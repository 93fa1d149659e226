#include "tests/Map/View/ViewFixture.h"

#include "src/Map/Dialogs/MapLayerDialogs.h"
#include "src/Map/Dialogs/MapTextDialogs.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Map/Dialogs/DialogDriving.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using LayerDialogsTest = ViewFixture;

namespace {

} // namespace

// Bad inputs typed into the layer dialogs: each shows its message, keeps the dialog open and, once
// cancelled, nothing has changed.
TEST_F(LayerDialogsTest, BadInputsChangeNothing)
{
    struct TCase {
        const char* Form;
        const char* Field;
        const char* Text;
        const char* Message;
    };
    const TCase cases[] = {
        {"MapRenameForm", "edName", "", "Please supply a new name, or select Cancel..."},
        {"NewLayerForm", "edName", "Print Areas", "That layer name is reserved for system use - please choose a different name"},
        {"NewLayerForm", "edName", "  Boundaries ", "A Layer called \"Boundaries\" already exists."},
        {"MapGetTextForm", "edText", "", "No text entered!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QString::fromLatin1(c.Form))
            .Do([&](TForm& form) {
                Type(form, c.Field, QString::fromLatin1(c.Text));
                script.ExpectMessage(QString::fromLatin1(c.Message)).Answer(mrOk);
                Press(form, "btOK");
                EXPECT_TRUE(form.isVisible()) << "kept open";
            })
            .Click(QStringLiteral("btCancel"));
        QString name = QStringLiteral("Fences");
        TMapLayer* layer = nullptr;
        const int layers = Paddocks->Layers.Count();
        const QString form = QString::fromLatin1(c.Form);
        TMapObject* label = form == QStringLiteral("MapGetTextForm")
                                ? TMapObject::CreateLabel(Boundaries, 5, 5, 0, QStringLiteral("Gate"), 0, 10, fuFontFixed)
                                : nullptr;
        if (label)
            EXPECT_FALSE(ShowMapTextDlg(label, mcMGA94));
        else if (form == QStringLiteral("MapRenameForm"))
            EXPECT_FALSE(ShowRenameDlg(name));
        else
            EXPECT_FALSE(CreateNewLayerDialog(Farm, Paddocks, layer));
        EXPECT_EQ(name, QStringLiteral("Fences"));
        if (label) {
            EXPECT_EQ(label->GetText(), QStringLiteral("Gate"));
        }
        EXPECT_EQ(Paddocks->Layers.Count(), layers);
        if (label)
            delete label;
        EXPECT_EQ(Farm->LayerGroups.Count(), 1);
        script.Verify();
    }
}

// A new layer: the proposed name replaced, a type chosen; a group name typed that no group has asks
// first (No keeps the dialog open), then makes the group.
TEST_F(LayerDialogsTest, NewLayerInANewGroup)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("NewLayerForm"))
        .Do([&script](TForm& form) {
            auto* name = form.findChild<QLineEdit*>(QStringLiteral("edName"));
            ASSERT_TRUE(name);
            EXPECT_TRUE(name->text().startsWith(QStringLiteral("Layer "))) << name->text().toStdString();
            Type(form, "edName", QStringLiteral("Troughs"));
            auto* group = form.findChild<QComboBox*>(QStringLiteral("cbGroup"));
            ASSERT_TRUE(group);
            EXPECT_EQ(group->currentText(), QStringLiteral("Paddocks"));
            group->lineEdit()->selectAll();
            QTest::keyClicks(group->lineEdit(), QStringLiteral("Water"));
            for (QRadioButton* button : form.findChildren<QRadioButton*>())
                if (button->text() == ObjectTypeToStr(otSymbol))
                    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
            script.ExpectMessage(QStringLiteral("Create the new layer group \"Water\"?")).Answer(mrNo);
            Press(form, "btOK");
            EXPECT_TRUE(form.isVisible());
            script.ExpectMessage(QStringLiteral("Create the new layer group \"Water\"?")).Answer(mrYes);
            Press(form, "btOK");
        });
    TMapLayer* layer = nullptr;
    ASSERT_TRUE(CreateNewLayerDialog(Farm, Paddocks, layer));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->Description(), QStringLiteral("Troughs"));
    ASSERT_TRUE(layer->LayerGroup());
    EXPECT_EQ(layer->LayerGroup()->Description(), QStringLiteral("Water"));
    EXPECT_EQ(layer->RestrictedObjectType(), otSymbol);
    EXPECT_EQ(layer->CurrentObjectType, otSymbol) << "a restricted layer draws its own type";
    script.Verify();
}

// Move or merge: the texts name both layers; move is the first choice, merge by a click, Cancel -1.
TEST_F(LayerDialogsTest, MoveOrMergeChoice)
{
    TMapLayer* fences = Farm->CreateLayer(Paddocks, QStringLiteral("Fences"));
    struct TCase {
        const char* Click;
        const char* Button;
        bool Result;
        int Choice;
    };
    for (const TCase& c : {TCase{nullptr, "btOK", true, 0}, TCase{"rbMerge", "btOK", true, 1}, TCase{"rbMerge", "btCancel", false, -1}}) {
        SCOPED_TRACE(c.Button);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("MapLayerMoveForm"))
            .Do([&c](TForm& form) {
                auto* move = form.findChild<QRadioButton*>(QStringLiteral("rbMove"));
                ASSERT_TRUE(move);
                EXPECT_EQ(move->text(), QStringLiteral("MOVE \"Fences\" above \"Boundaries\""));
                EXPECT_TRUE(move->isChecked());
                if (c.Click)
                    Press(form, c.Click);
            })
            .Click(QString::fromLatin1(c.Button));
        int choice = 7;
        EXPECT_EQ(ShowLayerMoveDlg(fences, Boundaries, choice), c.Result);
        EXPECT_EQ(choice, c.Choice);
        script.Verify();
    }
}

// The view widths: 0.5 and 2000 typed are stored; reopened the 0.5 shows empty and OK stores 0;
// with the group box every layer of the group gets the limits; a bad number keeps the dialog open.
TEST_F(LayerDialogsTest, LayerViewSizes)
{
    TMapLayer* fences = Farm->CreateLayer(Paddocks, QStringLiteral("Fences"));
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapLayerViewSizeForm"))
        .Do([](TForm& form) {
            Type(form, "edMin", QStringLiteral("0.5"));
            Type(form, "edMax", QStringLiteral("2000"));
        })
        .Click(QStringLiteral("btOK"));
    ShowMapLayerViewRestrict(Boundaries);
    EXPECT_DOUBLE_EQ(Boundaries->MinViewSize(), 0.5);
    EXPECT_DOUBLE_EQ(Boundaries->MaxViewSize(), 2000);
    EXPECT_DOUBLE_EQ(fences->MaxViewSize(), 0);

    script.ExpectForm(QStringLiteral("MapLayerViewSizeForm"))
        .Do([&script](TForm& form) {
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edMin"))->text(), QString());
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edMax"))->text(), QStringLiteral("2000"));
            Type(form, "edMin", QStringLiteral("abc"));
            script.ExpectMessage(QStringLiteral("abc")).Answer(mrOk);
            Press(form, "btOK");
            EXPECT_TRUE(form.isVisible());
            Type(form, "edMin", QStringLiteral("100"));
            Press(form, "cbGroup");
        })
        .Click(QStringLiteral("btOK"));
    ShowMapLayerViewRestrict(Boundaries);
    EXPECT_DOUBLE_EQ(Boundaries->MinViewSize(), 100);
    EXPECT_DOUBLE_EQ(fences->MinViewSize(), 100);
    EXPECT_DOUBLE_EQ(fences->MaxViewSize(), 2000);
    script.Verify();
}

// A note's lines typed into its memo and a text's single line reach the object's first point on OK,
// the caption given heads the text dialog; an emptied note is refused.
TEST_F(LayerDialogsTest, NoteAndTextEntry)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    auto* note = new TMapObject(Boundaries, otNote);
    new TMapPointText(note, 5, 5, 0, QStringLiteral("Old"));
    script.ExpectForm(QStringLiteral("MapGetNoteForm"))
        .Do([&script](TForm& form) {
            auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("meText"));
            ASSERT_TRUE(memo);
            memo->selectAll();
            QTest::keyClick(memo, Qt::Key_Delete);
            script.ExpectMessage(QStringLiteral("No text entered!")).Answer(mrOk);
            Press(form, "btOK");
            QTest::keyClicks(memo, QStringLiteral("Dam"));
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, QStringLiteral("full"));
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowMapNoteDlg(note, mcMGA94));
    EXPECT_EQ(note->GetText(), QStringLiteral("Dam\nfull"));

    TMapObject* label = TMapObject::CreateLabel(Boundaries, 5, 5, 0, QStringLiteral("Gate"), 0, 10, fuFontFixed);
    script.ExpectForm(QStringLiteral("MapGetTextForm"))
        .WithText(QStringLiteral("Name the gate"))
        .Do([](TForm& form) { Type(form, "edText", QStringLiteral("North gate")); })
        .Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowMapTextDlg(label, mcMGA94, QStringLiteral("Name the gate")));
    EXPECT_EQ(label->GetText(), QStringLiteral("North gate"));
    script.Verify();
}
