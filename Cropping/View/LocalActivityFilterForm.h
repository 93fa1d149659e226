#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QString>

class TButton;
class TCheckListBox;
class TLabel;

// One activity kind the filter offers.
struct TFilterInfo {
    QString Caption;
    int ActivityID = 0;
    bool Enabled = true;
    int DisplayOrder = 999;
};

// "Local Activity Filter": which kinds of paddock activity the diary and season screens show and,
// from the Paddock/Season View, the order in which the kinds are listed there.
class TLocalActivityFilterForm : public TForm {
public:
    TLocalActivityFilterForm(TComponent* owner, bool allowOrdering);
    QString ClassName() const override { return QStringLiteral("TLocalActivityFilterForm"); }

    TCheckListBox* TheList = nullptr;
    TLabel* Label1 = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    TButton* All = nullptr;
    TButton* None = nullptr;
    TButton* MoveUp = nullptr;
    TButton* MoveDown = nullptr;

    // The kinds offered, in the list's order once filled.
    QList<TFilterInfo> Entries;
    void MoveUpClick();
    void MoveDownClick();
    // Stores the ticks (and with ordering the positions).
    void OKClick();

private:
    void CollectEntries();
    void SwapFilterItems(int from, int to);
    bool FAllowOrdering;
};

// The filter dialog, with or without ordering; true when closed with OK.
bool ShowLocalActivityFilter(bool allowOrdering);
