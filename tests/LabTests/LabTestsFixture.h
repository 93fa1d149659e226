#pragma once

// A dataset as a fresh install builds it (with the shipped test items), an administrator at work, a
// farm and its paddocks, and the means to drive the test-record forms.

#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QString>
#include <ostream>

// Texts in test messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class TCustomMultiOutline;
class TListBox;
class TScafoldForm;
class TForm;

class LabTestsFixture : public DatasetFixture {
protected:
    LabTestsFixture() { ShippedDataset = true; }
    void SetUp() override;
    void TearDown() override;

    // A farm and a paddock of a client.
    void AddPaddock(int clientID, int farmID, const QString& farm, int pdkID, const QString& pdk);
    // Runs a main-window command by its entry's component name.
    void RunEntry(const QString& entry);

    TScafoldForm* Main = nullptr;
};

// Selects an outline node by its full path as a person does (a click on its row, its parent
// expanded first); false when there is no such node.
bool ClickNode(TCustomMultiOutline* outline, const QString& path);
// The outline's nodes as "text|text|..." by level ("  " before a child).
QString OutlineText(TCustomMultiOutline* outline);
// Types into a line edit after selecting what it holds, as a person replaces a value.
void Retype(QWidget* edit, const QString& text);
// Chooses the combo box item whose text starts with the text, as a person does; false when none.
bool ChooseItem(QWidget* combo, const QString& text);
// Clicks the line of a list that reads the text (Ctrl held, so that earlier lines stay chosen); false
// when there is none.
bool ClickLine(TListBox* list, const QString& text);
