#pragma once

#include <QString>
#include <QStringList>

class TField;

// The columns of the animal view that users may see, under their captions, with the fixed identity
// columns treated apart; each other column's caption and shown flag are the dataset-wide settings
// "LT_" and the field name.

bool IsFixedAnimalColumn(const QString& fieldName);
// The fixed caption of the name, else the current caption when given, else the name; "~" (a line break
// of a grid title) as a space when asked.
QString GetAnimalColumnCaption(const QString& fieldName, const QString& currentCaption, bool spaces);
// The field name of a fixed column's caption; any other text unchanged.
QString GetFixedColumnFieldName(const QString& caption);
void AddFixedColumnCaptions(QStringList& list);
// "Text (n)", "Integer", "Yes/No", "Float", "Date", "Time", "Date/Time", "Text" (a memo) or empty.
QString GetFieldTypeText(const TField* field);

// One column of the list: its field name, caption, and its index in the view's column list.
struct TAnimalColumn {
    QString FieldName;
    QString Caption;
    bool Shown = true;
};
// The view's columns with internal ones dropped and the country's and programme's columns hidden or
// shown (their settings written); with settings applied, each column takes its caption and shown flag
// (fixed columns their own, written back) and columns shown "False" are left out. The columns hidden
// by default (the herd code, the year born, ...) are written hidden once and listed only when the
// user has shown them, or when withHidden asks for them all (the page where the user shows them).
QList<TAnimalColumn> LoadAnimalFieldList(bool applySettings, bool withHidden = false);
// The field name of a caption ("Primary Breed": "BREEDID"), found among the listed columns or by the
// columns' settings; the caption itself when none.
QString GetAnimalColumnByCaption(const QString& caption, const QList<TAnimalColumn>& columns);
