#pragma once

#include "Reports/GraphForm.h"

#include <QString>
#include <QStringList>

class TCheckBox;
class TComboBox;
class TDataSet;
class TDBGrid;
class TLabel;
class TLineSeries;

// The traits browser's graph: the dated columns of one item drawn over time for one animal, another to
// compare it with, and the average of all animals the browse shows.
class TfmTraitBrowseGraph : public TGraphForm {
public:
    TfmTraitBrowseGraph(TDataSet* browse, const QStringList& columns);
    QString ClassName() const override { return QStringLiteral("TfmTraitBrowseGraph"); }

    // Draws the animal of the visual ID into the series (nothing for an empty ID).
    void DrawAnimal(TLineSeries* series, const QString& visualID);
    // Draws the average of every row into Series3 while "Show all animals average" is ticked.
    void DrawAverage();

    TLineSeries *Series1 = nullptr, *Series2 = nullptr, *Series3 = nullptr;
    TLabel *lblAnimals = nullptr, *lblCompareTo = nullptr;
    TComboBox *cbxAnimals = nullptr, *cbxCompareTo = nullptr;
    TCheckBox *chkShowAverage = nullptr, *chkIncludeZero = nullptr;

private:
    TDataSet* FBrowse;
    QStringList FColumns;
};

// Shows the graph window over the browse dataset for the animal of the visual ID and the chosen columns
// (in the order chosen), with the title; modal.
void ShowTraitBrowseGraph(TDataSet* browse, const QString& visualID, const QStringList& columns, const QString& title);

// "Graph..." of the browse view over its chosen print/export columns: nothing without a current
// animal; with no column chosen or columns of different items (calculated columns aside) a message and
// false, the view then goes to choosing print/export columns; otherwise the graph with the browse held
// still, and the browse back on the animal afterwards.
bool OpenTraitBrowseGraph(TDataSet* browse, TDBGrid* browseGrid, const QStringList& chosen);

class TfmTraitBrowse;
// "Graph..." of the browse view over its print/export columns; the view goes to choosing them when
// they cannot be drawn.
void BrowseGraphClick(TfmTraitBrowse& view);
