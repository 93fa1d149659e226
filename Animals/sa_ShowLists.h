#pragma once

#include "src/Platform/Rtl/SysUtils.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TAnimalObj;
class TDataSet;
class TListBox;
class TMenuItem;
class TProgressBar;

// What a show-list is asked for: the source entry (its Tag picks the kind of animals), where the
// animals go (a list control with the caller's animal objects, or the user's show table), and the point
// of a job at which the animals' location is read.
struct TShowListRequest {
    TMenuItem* Source = nullptr;
    // The list control and the objects of its entries (the caller owns them; entry i is object i).
    TListBox* List = nullptr;
    std::vector<std::unique_ptr<TAnimalObj>>* Animals = nullptr;
    // Use the filter and the ear-tag filter as they stand, without asking again.
    bool ReuseFilter = false;
    // Bit 1 animals with a location, bit 2 animals without one, bit 4 (into the table) the off-farm
    // animals too; 0 is taken as 3.
    int ShowOptions = 0;
    TProgressBar* Progress = nullptr;
    // A join after the animals table and a condition over it (alias "a"), as the caller builds them.
    QString ExtraJoin, ExtraCondition;
    // The point of the job: a date above 0 reads each animal's latest move before it (Sequence 0 or
    // less: the whole day); the job being edited (0 none).
    TDateTime Date = 0;
    int Sequence = 0;
    int JobNo = 0;
    bool IntoTable = false;
    // Into the table: the tag file's tags that name no animal are added as rows of AnimalID -1.
    bool AddUnmatchedTags = false;
    bool FullColumns = false;
    // The tag-file dialog's option and the tags it read.
    int TagFileOption = 0;
    QStringList* Tags = nullptr;
};

// The show-list kind of a menu entry (0 for none or a Tag not in the table of kinds).
int ShowListKindOfMenu(const TMenuItem* item);
// Raised by a stop button: a list fill stops at its next row.
bool& StopAnimalListFill();
// Fills the request's list (or the user's show table) with the animals of the source's kind; false when
// the kind is none without an extra condition or join, or when the filter or the tag-file dialog is
// cancelled (the list left as it was). Database errors reach the caller.
bool LoadShowAnimalsList(const TShowListRequest& request);
// One animal per row of the open query into the request's list, each under its display text; with a
// date, placed where the row's move left it.
void FillAnimalListControl(TDataSet* query, const TShowListRequest& request);
// The condition of a show-list kind over the animals table "a" (empty for kinds without one): the
// filter's conditions are asked of the register by AnimalID, never rewritten.
QString ShowListKindCondition(int kind, const QString& filterCondition);
// The condition text of a filter statement: what follows its first WHERE, as written.
QString FilterConditionOf(const QString& statement);
