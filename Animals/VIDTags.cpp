/*
 * Turns ear-tag descriptions into candidates and books them in SA_VIDList. Candidates come from a
 * numbered range, from the tag reader's file or from a delimited file; the two readers take lines
 * that ReadTagFileLines has already loaded and cut clean of line ends. They report refused lines
 * by number instead of stopping. AddVisualIDs then writes the candidates, using the caller's pool
 * of known visual IDs to detect duplicates and extending it as it goes. The LoadVIDPool and GetVID
 * functions read the same table back.
 */
#include "Animals/VIDTags.h"

#include "Animals/sa_Global.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Forms.h"

#include <QFile>

namespace {

// "0042" gives "42"; a text of zeros alone gives an empty string, which can leave a tag without a
// visual ID.
QString StripLeadingZeros(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    return text.mid(i);
}

QString NoBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

// Copies the parser's list into a QStringList, so that the readers can index the fields from 0 and
// check their number first.
QStringList Fields(const QString& line)
{
    TStringList fields;
    ParseStringEx(line, &fields, false, true);
    QStringList out;
    for (int i = 0; i < fields.Count(); ++i)
        out << fields[i];
    return out;
}

} // namespace

// Swaps positions instead of only setting one. From {0, 1, 2}, moving part 2 to position 0 gives
// part 0 the old position 2, so the result is {2, 1, 0}. An unknown part changes nothing; taken
// itself is not checked and must be 0 to 2.
void ChangeVIDPartOrder(int orders[3], int changed, int taken)
{
    if (changed < 0 || changed > 2)
        return;
    const int previous = orders[changed];
    for (int part = 0; part < 3; ++part)
        if (part != changed && orders[part] == taken)
            orders[part] = previous;
    orders[changed] = taken;
}

QString VIDPartTemplate(const QString& caption, QChar digit, int digits)
{
    // A negative digit count is raised to 0, because a string cannot have a negative length. Both
    // arguments go in with one arg call, so a percent sign in the caption is not taken for a
    // placeholder.
    return QStringLiteral("%1 (%2)").arg(caption, QString(std::max(0, digits), digit));
}

QString RangeNLISID(const QString& propertyID, const QString& nlisTag, int number, int digits)
{
    // Number 12 with 4 digits: "000000" and "12" make "00000012", whose last four are "0012". A
    // number with more digits than asked keeps only its last ones, so 12345 gives "2345".
    return propertyID + nlisTag + (QStringLiteral("000000") + QString::number(number)).right(digits);
}

TVIDCandidates MakeVisualIDRange(const TVIDRange& range)
{
    TVIDCandidates tags;
    // Start 5 with Count 3 gives 5, 6 and 7; a Count of 0 or less gives no tags. Nothing is
    // checked against the pool here, that is left to AddVisualIDs.
    for (int n = range.Start; n < range.Start + range.Count; ++n) {
        TVIDListObj tag;
        tag.VisualID = ComposeVisualID(range.Prefix, range.Year, n).left(20);
        if (range.GenerateNLIS)
            tag.NLISID = RangeNLISID(range.PropertyID, range.NLISTag, n, range.NLISDigits).left(20);
        tag.VIDTag = range.Prefix.left(7);
        tag.VIDYear = ExpandVIDYear(range.Year);
        tag.VIDNumber = n;
        tags.push_back(tag);
    }
    return tags;
}

QString AllflexVisualID(const QString& nlis, int characters, bool leadingZeros, const QString& prefix)
{
    // The cut comes before the zeros are removed, so characters counts the zeros too: an end of
    // "00042" with 5 characters gives "42", or "00042" when zeros are kept. The prefix is added
    // last and is never stripped.
    QString text = nlis.right(characters);
    if (!leadingZeros)
        text = StripLeadingZeros(text);
    return prefix + text;
}

QString AllflexElectronicID(const QString& hexCode)
{
    // Eight hexadecimal digits are at most 4294967295, which fits the 12 decimal places. A code
    // ending in "000000FF" gives 255 and so "000000000255".
    const QString code = hexCode.right(8);
    qulonglong value = 0;
    for (const QChar c : code) {
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        // Reading stops at the first character that is not hexadecimal, keeping the value of the
        // digits before it.
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return QStringLiteral("%1").arg(value, 12, 10, QLatin1Char('0')).right(12);
}

TTagFileRead ReadAllflexLines(const QStringList& lines, int characters, bool leadingZeros, const QString& prefix)
{
    TTagFileRead read;
    for (int i = 0; i < lines.size(); ++i) {
        // Blank lines are skipped without a report, but they still count in the line numbers,
        // which therefore match the file.
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList f = Fields(lines[i]);
        TVIDListObj tag;
        // The number of fields alone tells the two layouts apart. With two, the electronic ID is
        // taken as written; with four, it is worked out from the code in the first field.
        if (f.size() == 2) {
            tag.VisualID = AllflexVisualID(f[0], characters, leadingZeros, prefix);
            tag.ElectronicID = f[1];
            tag.NLISID = f[0];
        } else if (f.size() == 4) {
            tag.ElectronicID = AllflexElectronicID(f[0]);
            tag.VisualID = AllflexVisualID(f[1], characters, leadingZeros, prefix);
            tag.NLISID = f[1];
        } else {
            read.Rejected << QStringLiteral("line %1: %2 fields, a line of the tag reader has two or four").arg(i + 1).arg(f.size());
            continue;
        }
        // The visual ID is composed in full before the cut, so a long prefix pushes out the last
        // characters of the number.
        tag.VisualID = tag.VisualID.left(20);
        tag.ElectronicID = NoBlanks(tag.ElectronicID).left(20);
        tag.NLISID = tag.NLISID.left(20);
        if (tag.VisualID.isEmpty()) {
            read.Rejected << QStringLiteral("line %1: no visual ID").arg(i + 1);
            continue;
        }
        read.Tags.push_back(tag);
    }
    return read;
}

QString ExtractTagValue(const QString& text, const TTagField& field)
{
    QString value = text.toUpper();
    // Both cases become a position from 1 on the left. For "ABC123" and Start 3 from the right, 6
    // - 3 + 1 = 4, so the value begins at "1". A start beyond the left end falls below 1 and is
    // raised to 1 in the next step.
    const int start = field.FromRight ? value.size() - std::max(field.Start, 1) + 1 : std::max(field.Start, 1);
    value = field.Length == 0 ? value.mid(std::max(start, 1) - 1) : value.mid(std::max(start, 1) - 1, field.Length);
    // Zeros are handled after the cut. Forcing "42" to length 5 gives "00042"; with length 0 there
    // is no width to fill, so the text stays as it is.
    if (field.Zeros == 1)
        value = StripLeadingZeros(value);
    else if (field.Zeros == 2 && field.Length > 0)
        value = value.rightJustified(field.Length, QLatin1Char('0'));
    return (field.Prefix + value).left(20);
}

QString ExtractTagField(const QStringList& lines, int line, const TTagField& field)
{
    if (line < 0 || line >= lines.size())
        return QString();
    const QStringList f = Fields(lines[line]);
    // Column counts from 1 and the list from 0. A line that is too short gives an empty value
    // without the prefix, so a missing visual ID column leads to a refused line.
    if (field.Column < 1 || f.size() < field.Column)
        return QString();
    return ExtractTagValue(f[field.Column - 1], field);
}

TTagFileRead ReadTagBucketLines(const QStringList& lines, int linesBefore, const TTagField& nlis, const TTagField& electronic,
                                const TTagField& visual)
{
    TTagFileRead read;
    // The index stays that of the whole file, so the refusal messages count the skipped heading
    // lines too. A negative linesBefore is treated as 0.
    for (int i = std::max(linesBefore, 0); i < lines.size(); ++i) {
        TVIDListObj tag;
        tag.VisualID = ExtractTagField(lines, i, visual);
        tag.NLISID = ExtractTagField(lines, i, nlis);
        tag.ElectronicID = NoBlanks(ExtractTagField(lines, i, electronic));
        if (tag.VisualID.isEmpty()) {
            read.Rejected << QStringLiteral("line %1: no visual ID").arg(i + 1);
            continue;
        }
        read.Tags.push_back(tag);
    }
    return read;
}

QStringList TagFieldListing(const QStringList& lines, int linesBefore, const TTagField& field, const QString& heading, const TTagField& visual,
                            bool electronic)
{
    QStringList values;
    int rejected = 0;
    for (int i = std::max(linesBefore, 0); i < lines.size(); ++i) {
        QString value = ExtractTagField(lines, i, field);
        if (electronic)
            value = NoBlanks(value);
        // The same test on the visual ID as in ReadTagBucketLines, so the listing marks the lines
        // that the import would refuse. Marked lines stay in the listing and in its total.
        if (ExtractTagField(lines, i, visual).isEmpty()) {
            value += QStringLiteral("  REJECTED!");
            ++rejected;
        }
        values << value;
    }
    QStringList listing{heading, QStringLiteral("%1 in total").arg(values.size())};
    if (rejected > 0)
        listing << QStringLiteral("%1 tags rejected because Visual ID/Ear Tag cannot be blank").arg(rejected);
    listing << QString();
    return listing + values;
}

bool ReadTagFileLines(const QString& fileName, QStringList& lines, QString& message)
{
    lines.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Unable to open the file named ") + fileName
                  + QStringLiteral("\r\r This file may have been opened by another application, or the file path is invalid.");
        return false;
    }
    // The size is tested before readAll, so that an oversized file is never loaded into memory.
    if (file.size() > MaxTagFileSize) {
        message = QStringLiteral("The file \"%1\" is too large to be a tag file.").arg(fileName);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0')) {
        message = QStringLiteral("The file \"%1\" is not a text file of tags.").arg(fileName);
        return false;
    }
    // Latin-1 maps each byte to one character, so decoding cannot fail and the line length below
    // equals the bytes of the line.
    const QString text = QString::fromLatin1(bytes);
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.size() > MaxTagLineLength) {
            // Lines already gathered are dropped, so a failed call leaves the list empty.
            lines.clear();
            message = QStringLiteral("The file \"%1\" has a line too long for a tag file.").arg(fileName);
            return false;
        }
        lines << line;
    }
    // Only blank lines at the end are removed; those in between stay, which keeps the line numbers
    // of the messages right.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        message = QStringLiteral("File is empty.");
        return false;
    }
    return true;
}

TAddedTags AddVisualIDs(const TVIDCandidates& candidates, QStringList& pool, bool nlisFix)
{
    TCursorGuard busy;
    TAddedTags added;
    TDatabase* db = CurrentDatabase();
    for (const TVIDListObj& c : candidates) {
        // The fix neither consults nor extends the pool, and leaves Added at 0. The list entry and
        // the animals are updated in one transaction per tag, so they cannot end up with different
        // NLIS IDs.
        if (nlisFix) {
            if (c.NLISID.trimmed().isEmpty() || c.VisualID.trimmed().isEmpty())
                continue;
            TTransactionScope transaction(db, StartWriteTransaction(db));
            SetVIDNLISID(c.NLISID.trimmed(), c.VisualID.trimmed());
            ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET NLISID = :NLISID WHERE VisualID = :VisualID"),
                       {{"NLISID", c.NLISID.trimmed(), ftString}, {"VisualID", c.VisualID.trimmed(), ftString}});
            transaction.Commit();
            continue;
        }
        const QString vid = c.VisualID.toUpper();
        // The comparison ignores case, and the pool grows with each tag booked, so a visual ID
        // repeated among the candidates is reported the second time.
        if (pool.contains(vid, Qt::CaseInsensitive)) {
            added.Problems << QStringLiteral("Visual ID \"%1\" already exists").arg(vid);
            continue;
        }
        QString message;
        if (!CheckEIDAvailable(c.ElectronicID, 0, message)) {
            added.Problems << message;
            continue;
        }
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // A refused allocation moves on without Commit; the tags booked before it are already
        // committed and stay.
        if (!AllocateVisualID(vid, QString(), 0, vbFreeTag, message)) {
            added.Problems << message;
            continue;
        }
        // The allocation has created the row, so the other IDs follow as an update. Empty IDs are
        // written as NULL rather than as empty text.
        ExecuteSQL(QStringLiteral("UPDATE sa_VIDList SET ElectronicID = :ElectronicID, NLISID = :NLISID WHERE VisualID = :VisualID"),
                   {{"ElectronicID", c.ElectronicID.isEmpty() ? Variant() : Variant(NormalEID(c.ElectronicID)), ftString},
                    {"NLISID", c.NLISID.isEmpty() ? Variant() : Variant(c.NLISID), ftString},
                    {"VisualID", vid, ftString}});
        transaction.Commit();
        pool << vid;
        ++added.Added;
    }
    return added;
}

QStringList AddedTagsReport(const TAddedTags& added)
{
    if (added.Problems.isEmpty())
        return {};
    return QStringList{QStringLiteral("These (%1) tags already exist in TAV.  Tags must be unique throughout the system.\n").arg(added.Problems.size())}
           + added.Problems;
}

TVIDPool LoadVIDPoolCounted()
{
    TCursorGuard busy;
    TVIDPool pool;
    auto q = OpenQuery(QStringLiteral("SELECT VisualID, Assigned, ElectronicID, NLISID, VIDTag, VIDYear, VIDNumber FROM SA_VIDList ORDER BY VisualID"),
                       ooReRaise);
    for (; !q->Eof(); q->Next()) {
        TVIDListObj tag;
        tag.VisualID = q->FieldByName("VisualID")->AsString();
        // A NULL in Assigned counts as unassigned.
        tag.Assigned = !q->FieldByName("Assigned")->IsNull() && q->FieldByName("Assigned")->AsBoolean();
        tag.ElectronicID = q->FieldByName("ElectronicID")->AsString();
        tag.NLISID = q->FieldByName("NLISID")->AsString();
        (tag.Assigned ? pool.AssignedCount : pool.UnassignedCount)++;
        // VisualIDs and Tags are filled together, so the same index means the same tag in both.
        pool.VisualIDs << tag.VisualID;
        pool.Tags.push_back(tag);
    }
    return pool;
}

TVIDPool LoadVIDPool()
{
    return LoadVIDPoolCounted();
}

QString GetVIDNLISID(const QString& visualID)
{
    auto q = OpenQuery(QStringLiteral("SELECT NLISID FROM sa_VIDList WHERE VisualID = :VisualID"), {{"VisualID", visualID, ftString}}, ooReRaise);
    // A visual ID that is not in the list gives an empty string.
    return q->Eof() ? QString() : q->FieldByName("NLISID")->AsString();
}

QString GetVIDElectronicID(const QString& visualID)
{
    auto q = OpenQuery(QStringLiteral("SELECT ElectronicID FROM sa_VIDList WHERE VisualID = :VisualID"), {{"VisualID", visualID, ftString}}, ooReRaise);
    return q->Eof() ? QString() : q->FieldByName("ElectronicID")->AsString();
}
