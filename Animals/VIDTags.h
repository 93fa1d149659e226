#pragma once

#include "Animals/sa_Objects.h"

#include <QString>
#include <QStringList>
#include <vector>

// Ear tags before they are given to animals: the numbered ranges, the tag files of a tag reader and of
// any delimited layout, read into candidates, and the candidates booked as free tags of the visual-ID
// list SA_VIDList.

using TVIDCandidates = std::vector<TVIDListObj>;

// A numbered range of tags.
struct TVIDRange {
    QString Prefix;
    int Year = 0;
    int Start = 1;
    int Count = 1;
    bool GenerateNLIS = false;
    QString PropertyID;
    QString NLISTag;
    int NLISDigits = 4;
};
// One candidate per number, the visual ID in the dataset's format.
TVIDCandidates MakeVisualIDRange(const TVIDRange& range);
// The positions (0..2) of year, prefix and number after the part `changed` took position `taken`: a part
// that held that position takes the one the changed part had, so the three stay a permutation.
void ChangeVIDPartOrder(int orders[3], int changed, int taken);
// The caption template of a part in the server editions: "9" for each year or number digit, "X" for
// each prefix digit ("Year (9999)").
QString VIDPartTemplate(const QString& caption, QChar digit, int digits);
// The property ID, the NLIS tag and the last digits of the number written with six digits.
QString RangeNLISID(const QString& propertyID, const QString& nlisTag, int number, int digits);

// The tag reader's file: the visual ID from the last characters of the NLIS number (zeros at its start
// removed unless kept) with the prefix; the electronic ID of a four-field line from its hexadecimal code.
QString AllflexVisualID(const QString& nlis, int characters, bool leadingZeros, const QString& prefix);
QString AllflexElectronicID(const QString& hexCode);

// What a tag file gave: the candidates in file order and the lines refused, each "line n: reason".
struct TTagFileRead {
    TVIDCandidates Tags;
    QStringList Rejected;
};
// Lines of two fields (NLIS number, electronic ID) or four (hexadecimal code, NLIS number, two unused);
// any other line is refused.
TTagFileRead ReadAllflexLines(const QStringList& lines, int characters, bool leadingZeros, const QString& prefix);

// One field of a delimited tag file: its column (from 1), start position from the left or the right,
// length (0 the whole text), leading zeros (0 keep, 1 remove, 2 force to the length) and prefix.
struct TTagField {
    int Column = 1;
    int Start = 1;
    bool FromRight = false;
    int Length = 0;
    int Zeros = 0;
    QString Prefix;
};
// The field's value from its text: upper case, cut, zeros handled, the prefix in front, at most 20
// characters.
QString ExtractTagValue(const QString& text, const TTagField& field);
// The field of the line (counted from 0); empty without the line or the column.
QString ExtractTagField(const QStringList& lines, int line, const TTagField& field);
// The candidates of the lines after the lines before the data; a line without a visual ID is refused.
TTagFileRead ReadTagBucketLines(const QStringList& lines, int linesBefore, const TTagField& nlis, const TTagField& electronic,
                                const TTagField& visual);
// The listing of one field's values of every data line, with its heading, the count and "  REJECTED!"
// where the line's visual ID is empty.
QStringList TagFieldListing(const QStringList& lines, int linesBefore, const TTagField& field, const QString& heading, const TTagField& visual,
                            bool electronic);

// A tag file as lines of text (Latin-1, as tag readers write); false with the message for a file that
// cannot be read, is empty, holds binary data or is too large to be a tag file.
bool ReadTagFileLines(const QString& fileName, QStringList& lines, QString& message);
constexpr qint64 MaxTagFileSize = 8 * 1024 * 1024;
constexpr int MaxTagLineLength = 4096;

// What booking the candidates did: the tags added and the problems met.
struct TAddedTags {
    int Added = 0;
    QStringList Problems;
};
// Books the candidates as free tags of the pool (visual IDs already in it are refused and reported),
// each tag with its electronic and NLIS IDs in one transaction; with the NLIS fix only the NLIS IDs of
// existing visual IDs and their animals are written. The pool takes the visual IDs added.
TAddedTags AddVisualIDs(const TVIDCandidates& candidates, QStringList& pool, bool nlisFix);
// The report of the problems: a line counting them, then the problems; empty without problems.
QStringList AddedTagsReport(const TAddedTags& added);

// The pool: the visual IDs of SA_VIDList in order with their tags, and the counts of assigned and
// unassigned tags.
struct TVIDPool {
    QStringList VisualIDs;
    TVIDCandidates Tags;
    int AssignedCount = 0;
    int UnassignedCount = 0;
};
TVIDPool LoadVIDPoolCounted();
TVIDPool LoadVIDPool();
QString GetVIDNLISID(const QString& visualID);
QString GetVIDElectronicID(const QString& visualID);
