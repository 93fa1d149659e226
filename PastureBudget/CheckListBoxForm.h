#pragma once

#include "Shared/Shell/BaseForms.h"

class TButton;
class TCheckListBox;
class TMarkupLabel;
class TPanel;

// A dialog of ticked items: a title panel over a check list with a note below it, OK and Cancel on
// the right with "&All" and "&None" under them. Its caption and title are placeholders that a
// specialisation or a caller replaces.
class TCheckListBoxForm : public T_KeyDlgForm {
public:
    explicit TCheckListBoxForm(TComponent* owner = nullptr, const QString& name = QStringLiteral("CheckListBoxForm"));
    QString ClassName() const override { return QStringLiteral("TCheckListBoxForm"); }

    TPanel* PanelTitle = nullptr;
    TCheckListBox* lstBox = nullptr;
    TMarkupLabel* edtInfo = nullptr;
    TButton* btAll = nullptr;
    TButton* btNone = nullptr;

    void SetAllChecked(bool checked);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButtons();
};
