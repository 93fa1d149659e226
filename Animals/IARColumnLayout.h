#pragma once

#include <QList>
#include <QString>

// The columns of the Individual Animal Records list: which fields of the animal view the screen
// declares, in which group, under which title and width, which are shown and in what order, and the
// layout each user keeps of them ("IAR_" and the field name, per user: width, shown "1"/"0",
// position).

// One field of the list. Group 0 holds the identity and internal fields (only the fixed identity
// columns of them are ever shown), groups 1 to 3 the others, whose caption and whether they may be
// shown come from the column settings ("LT_").
struct TIARField {
    QString Name;
    int Group = 0;
    QString Caption; // the grid title; "~" a line break
    int Width = 10;  // characters
    bool Visible = false;
    bool CheckBox = false; // shown as a check box (Flagged, BLUP)
    bool operator==(const TIARField&) const = default;
};
// In column order: a field's index is its position.
using TIARFields = QList<TIARField>;

// The fields the screen declares, in their declared order, with the screen's own titles, widths and
// the columns shown before a user keeps a layout of their own.
TIARFields IARDeclaredFields();
// The index of the field (ignoring case); -1 when not declared.
int IndexOfIARField(const TIARFields& fields, const QString& name);

// A stored layout row: the key ("IAR_" and a field name) and its three values as stored.
struct TIARLayoutRow {
    QString Domain;
    QString Width;
    QString Shown;
    QString Position;
};
// The current user's layout rows, ordered by the stored text of the position.
QList<TIARLayoutRow> ReadColumnLayoutRows();
// Writes a row for every field: width, "1" or "0", position.
void WriteColumnLayout(const TIARFields& fields);

// The column setting of a group 1 to 3 field: its caption (the field name when there is none) and
// whether it may be shown (only a stored "False" forbids it).
bool ColumnMayBeShown(const QString& fieldName, QString& caption);
// A saved caption as a grid title: each blank a line break, " / " kept with the word before it.
QString GridTitleOfCaption(const QString& caption);

// Applies the stored rows to the fields: identity fields that are not fixed columns stay hidden,
// fixed columns take their fixed titles, the others their shown flag, caption and width, Visual ID is
// always shown, and shown fields move to their stored positions (a pass from the first row to the last,
// then from the last to the first when a position still changed). Answers the passes made.
int ApplyColumnLayout(TIARFields& fields, const QList<TIARLayoutRow>& rows);
// Hides the group 0 fields that are not fixed columns.
void HideInternalIARFields(TIARFields& fields);
