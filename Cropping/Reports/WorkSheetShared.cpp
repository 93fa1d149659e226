/*
 * Helpers for the printed worksheets of planned jobs, without state of their own. Some fill area
 * lists from a dataset and match them against management groups by one common key; others read a
 * job's machine hours and operators, taking the condition on the job as ready SQL text. The rest
 * lay out labels, memos and bands. A worksheet calls SetUpWorkSheetBands first and adds its own
 * bands and labels to that bare form.
 */
#include "Cropping/Reports/WorkSheetShared.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Reports/StdListingForm.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/StringList.h"

#include <algorithm>

// The last line is measured together with the whole piece, and a piece is never divided. One that
// is wider than Width by itself still gets a line of its own, which is left to the memo to wrap.
void PackOntoLine(QStringList& Lines, const QString& Piece, const TQRFont& Font, double Width)
{
    if (!Lines.isEmpty() && QRTextWidth(Font, Lines.last() + Piece) <= Width)
        Lines.last() += Piece;
    else
        Lines.append(Piece);
}

void LoadWorkSheetAreas(TAreaList* Areas, TDataSet* DataSet)
{
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
        Areas->Add(CreateAreaInfoFromDataSet(DataSet));
}

// Compares each record only with the one before it. The dataset must therefore come sorted by
// these three fields: a paddock that turns up again after another one is added a second time.
void LoadWorkSheetAreaRuns(TAreaList* Areas, TDataSet* DataSet)
{
    QString last;
    bool first = true;
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        const QString key = WorkSheetAreaKey(DataSet->FieldByName(QStringLiteral("PdkID"))->AsInteger(),
                                             DataSet->FieldByName(QStringLiteral("Year"))->AsString(),
                                             DataSet->FieldByName(QStringLiteral("CropCode"))->AsString());
        if (first || key != last)
            Areas->Add(CreateAreaInfoFromDataSet(DataSet));
        first = false;
        last = key;
    }
}

double WorkSheetTotalArea(const TAreaList* Areas)
{
    double total = 0;
    for (int i = 0; i < Areas->Count(); ++i)
        total += Areas->Items(i)->WorkedArea;
    return total;
}

// There is no separator: paddock 12, season "2024" and crop code "A" give "122024A". The same text
// serves to look areas up with FindSameAreaObject and to detect runs, so those uses depend on this
// one form.
QString WorkSheetAreaKey(int PdkID, const QString& Season, const QString& CropCode)
{
    return QString::number(PdkID) + Season + CropCode;
}

QString ManagementGroupName(const QString& Entry)
{
    const qsizetype at = Entry.indexOf(QLatin1String("!KWD!"));
    return at < 0 ? Entry : Entry.left(at);
}

// A group stays if the count in its entry equals the number of job areas and every job area is
// found in its list. Equal numbers alone would let in a group of other areas, and finding all
// areas alone would let in a larger group. Groups that go are freed here together with their
// areas; those that stay remain the caller's to free.
bool KeepGroupsCoveringJob(TStringList* Groups, const TAreaList* JobAreas)
{
    // Runs from the end, because deleting an entry moves the later ones down and a forward loop
    // would skip one.
    for (int i = Groups->Count() - 1; i >= 0; --i) {
        auto* areas = dynamic_cast<TAreaList*>(Groups->Objects(i));
        const QString entry = Groups->Strings(i);
        const qsizetype at = entry.indexOf(QLatin1String("!KWD!"));
        bool ok = false;
        // In "North!KWD!3" the mark starts at 5 and is 5 characters long, so the count is read
        // from position 10 and is 3. An entry without the mark, or with something other than a
        // number behind it, counts as 0.
        int count = at < 0 ? 0 : entry.mid(at + 5).trimmed().toInt(&ok);
        if (!ok)
            count = 0;
        bool keep = areas && count == JobAreas->Count();
        for (int a = 0; keep && a < JobAreas->Count(); ++a) {
            const TAreaInfo* area = JobAreas->Items(a);
            keep = FindSameAreaObject(WorkSheetAreaKey(area->PdkID, area->Year, area->CropCode), areas) != nullptr;
        }
        if (!keep) {
            if (areas) {
                FreeAreaListItems(areas);
                delete areas;
            }
            Groups->Delete(i);
        }
    }
    return Groups->Count() > 0;
}

QString PlanNumberText(TDataSet* DataSet, const QString& Field)
{
    TField* name = DataSet->FindField(Field);
    if (!name || name->IsNull())
        return QString();
    return QStringLiteral("Plan") + QStringLiteral(" # : ") + name->AsString();
}

bool IsWholePaddockCode(const QString& CropCode)
{
    return CropCode == QLatin1String("#") || CropCode == QLatin1String("@");
}

// JobWhere goes into the statement as text, so it must be a complete condition; the other values
// are bound. An ID of 0 or less switches its filter off, and Year and CropCode are then ignored
// along with PdkID.
double PlannedMachineHours(const QString& JobWhere, int ClientID, int MethodID, int PdkID, const QString& Year, const QString& CropCode)
{
    QString sql = QStringLiteral("SELECT SUM(Hours) FROM MachRecs WHERE ") + JobWhere;
    TSQLParams params;
    if (ClientID > 0) {
        sql += QStringLiteral(" AND (ClientID = :ClientID)");
        params.push_back({"ClientID", ClientID});
    }
    sql += QStringLiteral(" AND (MethodID = :MethodID)");
    params.push_back({"MethodID", MethodID});
    if (PdkID > 0) {
        sql += QStringLiteral(" AND (PdkID = :PdkID) AND ([Year] = :Season) AND (CropCode = :CropCode)");
        params.push_back({"PdkID", PdkID});
        params.push_back({"Season", Year});
        params.push_back({"CropCode", CropCode});
    }
    const Variant v = GetValueFromSQL(sql, params, Variant(0.0));
    // SUM over no records yields null and not 0, so a machine without planned hours ends up here.
    return v.isNull() ? 0 : v.toDouble();
}

// People are reached through the work record that a labour record and a machine record share, so
// someone with labour but no machine under that key is not listed. DISTINCT works on the name: one
// person on three machines appears once.
QStringList JobOperators(const QString& JobWhere)
{
    QStringList names;
    const std::unique_ptr<TkxQuery> q =
        OpenQuery(QStringLiteral("SELECT DISTINCT InvSuppliers.Supplier AS LabrName FROM (InvSuppliers INNER JOIN LabrRecs ON InvSuppliers.SupplierID = "
                                 "LabrRecs.LabrId) INNER JOIN MachRecs ON LabrRecs.WorkRecsKey = MachRecs.WorkRecsKey WHERE ")
                      + JobWhere,
                  ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        names.append(q->FieldByName(QStringLiteral("LabrName"))->AsString());
    return names;
}

// Adds up the height after wrapping: one line that wraps into two and one blank line make three
// line heights. A blank line is measured as "W" so that it takes up a row, and an empty list still
// gets one row. Callers read the height right afterwards to size their band, so it has to be known
// before printing. Without word wrap the width is taken as endless.
void SetMemoLines(TQRMemo* Memo, const QStringList& Lines)
{
    Memo->Lines = Lines;
    double height = 0;
    for (const QString& line : Lines)
        height += QRLineHeight(Memo->EffectiveFont()) * std::max<qsizetype>(1, QRWrapText(Memo->EffectiveFont(), line.isEmpty() ? QStringLiteral("W") : line,
                                                                                         Memo->WordWrap ? Memo->Width : 1e9).size());
    Memo->Height = std::max(height, QRLineHeight(Memo->EffectiveFont()));
    Memo->AutoStretch = true;
}

TQRLabel* AddSheetLabel(TQRBand* Band, const QString& Name, const QString& Caption, double Left, double Top, double Width, bool RightJustify)
{
    TQRLabel* l = Band->AddLabel(Name, Caption, Left, Top);
    if (Width > 0) {
        l->AutoSize = false;
        l->Width = Width;
    }
    l->Alignment = RightJustify ? taRightJustify : taLeftJustify;
    return l;
}

TQRMemo* AddSheetMemo(TQRBand* Band, const QString& Name, double Left, double Top, double Width)
{
    auto* m = Band->Add<TQRMemo>(Name);
    m->Left = Left;
    m->Top = Top;
    m->Width = Width;
    m->AutoSize = false;
    m->WordWrap = true;
    m->AutoStretch = true;
    return m;
}

QString SheetFieldText(TDataSet* DataSet, const char* Field)
{
    TField* f = DataSet->FindField(QString::fromLatin1(Field));
    return f ? f->AsString() : QString();
}

// Run this before adding bands or opening the query: it sets the query's database and strips the
// standard listing down. The outer group has no expression, so the whole job is one group until
// the form sets one. PrintIfEmpty makes a job without records still give a sheet.
void SetUpWorkSheetBands(T_StdListingForm& Form)
{
    Form.QR.PrintIfEmpty = true;
    Form.Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    Form.Title->Height = 1;
    Form.QRTitle->Height = 0;
    Form.QRReportLogoPerPage->Enabled = true;
    for (TQRBand* b : {Form.ColHead, Form.PdkFooter, Form.Summary}) {
        b->Enabled = false;
        b->Height = 0;
    }
    Form.QRLabel21->Enabled = false;
    Form.QRLabel22->Enabled = false;
    Form.QRLabel23->Enabled = false;
    Form.QRGroup2->Expression.clear();
    Form.QRGroup2->ForceNewPage = true;
    Form.QRGroup2->Height = 1;
    Form.QRGroup2->Frame.DrawBottom = false;
    Form.PdkGroup->Expression.clear();
    Form.PdkGroup->Frame.DrawTop = true;
    Form.PdkGroup->Frame.DrawBottom = true;
    Form.Footer->Font().Color = Qt::black;
}
