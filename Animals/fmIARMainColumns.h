#pragma once

#include "Animals/IARColumnLayout.h"
#include "Shared/Shell/BaseForms.h"

class TButton;
class TCheckListBox;
class TGroupBox;

// Select Columns: the columns of the Individual Animal Records list a user may show, each with a check
// mark for shown, sorted by caption. Visual ID cannot be hidden; Flagged and its comment, and the fate
// name and its date, are shown and hidden together.
class TfmIARMainColumns : public T_KeyForm {
public:
    // Works on a copy of the fields; Fields() holds the choice.
    TfmIARMainColumns(TComponent* owner, const TIARFields& fields);
    QString ClassName() const override { return QStringLiteral("TfmIARMainColumns"); }
    const TIARFields& Fields() const { return Working; }

    // Offers the fields a user may show (the view's columns, fixed identity columns under their fixed
    // titles, the others as their column settings allow), checked when shown.
    void FillColumnList();
    // Every field offered becomes shown or hidden by its check mark, under its title.
    void ApplyColumnChoice();

    TGroupBox* grpColumns = nullptr;
    TCheckListBox* cbxColumns = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnSetup = nullptr;
    TButton* btnSelectAll = nullptr;
    TButton* btnDeselectAll = nullptr;

private:
    void cbxColumnsClickCheck();
    void SetAllChecks(bool checked);
    // The list item of a field (-1 when not offered) and the field of an item.
    int ItemOfField(const QString& name) const;
    TIARField& FieldOfItem(int item);

    TIARFields Working;
};

// Lets the user choose the shown columns of the list. On OK the fields take the choice and the user's
// layout is written; Cancel leaves both as they were. True when OK was pressed.
bool ShowColumnChooser(TComponent* owner, TIARFields& fields);
