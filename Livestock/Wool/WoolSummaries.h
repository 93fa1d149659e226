#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <vector>

class TButton;
class TLabel;
class TListBox;
class TPanel;

// The custom summary of chosen lots of a shearing, and the super summaries across chosen shearings,
// with the pick form both choose their members in.

// "Wool Summary items selection...": a multi-select list whose items carry an ID.
class TWoolPick : public TForm {
public:
    explicit TWoolPick(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TWoolPick"); }
    TPanel* paTitle = nullptr;
    TLabel* lbHeading = nullptr;
    TListBox* lbItems = nullptr;
    TButton* btnAll = nullptr;
    TButton* btnClear = nullptr;
    std::vector<int> IDs;
    std::vector<int> SelectedIDs() const;
};

// The figures of chosen lots.
struct TLotSummaryFigures {
    double G = 0, C = 0, Gross = 0, B = 0, F = 0, P = 0, MG = 0, GM = 0;
    int N = 0;
};
TLotSummaryFigures GetLotSummaryFigures(const std::vector<int>& lotIDs);

// The pick form of the shearing's lots (all selected when rebuilt); true on OK.
bool PickWoolLots(bool rebuild, const QString& title);
