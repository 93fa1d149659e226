#pragma once

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TComboBox;
class TDataSource;
class TDBGrid;
class TkxQuery;

// The frame the two growth stage guide windows share: an item box, a grid of the chosen item's guide
// rows ("Stage", "Low Value", "High Value") of one crop variety, Close and Help. The windows create
// the guide rows themselves; the grid only edits their values and deletes rows after a question.
class TCropGuideForm : public T_KeyDlgForm {
public:
    TCropGuideForm(TComponent* owner, const QString& name);
    ~TCropGuideForm() override;

    TComboBox* cbItem = nullptr;
    TDBGrid* grGuide = nullptr;
    TDataSource* dsGuide = nullptr;
    // The guide rows of the variety and item shown.
    std::unique_ptr<TkxQuery> qGuide;

    // The text the "Stage" column shows for a guide row whose growth stage is not in the master list.
    static QString UnavailableStage();
    // Whether the item box shows its drop-down button.
    bool ItemButtonShown() const;

protected:
    // Shows the guide rows of the table for the variety and item, in growth stage order.
    void ShowGuideRows(const QString& table, int varietyID, int itemID);
    // The item box shows its drop-down button only when it holds more than one item.
    void UpdateItemButton();
    // Posts a changed guide row (leaving the grid, closing).
    void PostGuide();
};
