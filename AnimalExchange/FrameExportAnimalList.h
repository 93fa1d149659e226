#pragma once

#include "src/Platform/Vcl/ExtCtrls.h"

#include <memory>
#include <vector>

class TAnimalObj;
class TButton;
class TListBox;
class TMenuItem;
class TPopupMenu;
class TProgressBar;

// The animals an export goes to: a list of the client's animals from one of the ready-made selections
// (all assigned, unassigned, a filter, by sex, by status), of which the user picks some or all; the
// picked animals are handed to the export as the user's rows of RptFilter1.
class TFrameExportAnimalList : public TPanel {
public:
    explicit TFrameExportAnimalList(QWidget* parent, const QString& name = QStringLiteral("frExportAnimalList"));
    ~TFrameExportAnimalList() override;
    QString ClassName() const override { return QStringLiteral("TFrameExportAnimalList"); }

    TListBox* lstAnimals = nullptr;
    TButton* btnShowAnimals = nullptr;
    TButton* btnToolsAnimals = nullptr;
    TButton* btnSelectAll = nullptr;
    TButton* btnSelNone = nullptr;
    TButton* btnInvert = nullptr;
    TPopupMenu* popmShowAnimals = nullptr;
    TPopupMenu* popmToolsAnimals = nullptr;

    // The Tools ticks from the stored display options.
    void LoadDisplayOptions();
    // Fills the list as the Show entry of the Tag does, without the filter dialog (the last criteria);
    // nothing for a Tag no entry has.
    void ShowAnimalsByTag(int tag);
    // The picked animals (every entry when none is picked) as the user's rows of RptFilter1, the user's
    // earlier rows removed; the count written. The caller holds the transaction.
    int WriteSelectionToFilter(TProgressBar* progress);
    // The first ticked Show entry; nullptr when none.
    TMenuItem* ActiveShowItem() const;
    // The animal of an entry.
    const TAnimalObj* Animal(int index) const;
    int Count() const { return int(FAnimals.size()); }

    void ShowAnimalsClick(TMenuItem* item);
    void ShowAnimalInfoClick(TMenuItem* item);
    void popmToolsAnimalsPopup();

private:
    TMenuItem* AddShowItem(const char* name, const QString& caption, int tag);
    TMenuItem* AddToolsItem(const char* name, const char* caption, int tag);
    bool Fill(TMenuItem* item, bool quiet);
    std::vector<std::unique_ptr<TAnimalObj>> FAnimals;
    TMenuItem* FTools[5] = {};
};
