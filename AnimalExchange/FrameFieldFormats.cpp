#include "AnimalExchange/FrameFieldFormats.h"

#include "AnimalExchange/ImportRecords.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <algorithm>

// --- the checks of a column grid ----------------------------------------------------------------------------

namespace {

const QString NameEmpty = QStringLiteral("\"Name\" column cannot be empty.");
const QString FieldEmpty = QStringLiteral("\"Field\" cannot be empty if \"Type\" has a value");
const QString StartEmpty = QStringLiteral("Start position values cannot be empty.");
const QString EndEmpty = QStringLiteral("End position values cannot be empty.");
const QString NoCompleteRow = QStringLiteral("You must completely define at least one format row.");

QString FieldText(TDataSet* grid, const char* name)
{
    TField* f = grid->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

} // namespace

std::vector<TLayoutGridRow> LayoutGridRows(TDataSet* grid)
{
    std::vector<TLayoutGridRow> rows;
    if (!grid || !grid->Active())
        return rows;
    if (grid->State() == dsEdit || grid->State() == dsInsert)
        grid->Post();
    const int at = grid->RecNo();
    grid->DisableControls();
    for (grid->First(); !grid->Eof(); grid->Next()) {
        TLayoutGridRow row;
        row.Title = FieldText(grid, "Title");
        row.Type = FieldText(grid, "Type");
        row.Field = FieldText(grid, "Field");
        for (const auto& [name, has, value] : {std::tuple{"StartingPosition", &row.HasStart, &row.Start}, std::tuple{"EndingPosition", &row.HasEnd, &row.End}}) {
            TField* f = grid->FindField(QString::fromLatin1(name));
            *has = f && !f->IsNull();
            *value = *has ? f->AsInteger() : 0;
        }
        rows.push_back(row);
    }
    if (at > 0 && at <= grid->RecordCount())
        grid->SetRecNo(at);
    grid->EnableControls();
    return rows;
}

QString CheckCSVColumns(const std::vector<TLayoutGridRow>& rows, bool allowEmptyNames)
{
    bool complete = false;
    for (const TLayoutGridRow& r : rows) {
        if (r.Type.isEmpty() != r.Field.isEmpty())
            return FieldEmpty;
        if (!allowEmptyNames && r.Title.isEmpty())
            return NameEmpty;
        if (!r.Type.isEmpty() && !r.Field.isEmpty())
            complete = true;
    }
    return complete ? QString() : NoCompleteRow;
}

QString CheckFixedColumns(const std::vector<TLayoutGridRow>& rows, bool allowEmptyNames)
{
    bool complete = false;
    for (const TLayoutGridRow& r : rows) {
        const bool described = !r.Type.isEmpty() || !r.Field.isEmpty();
        if (!allowEmptyNames && r.Title.isEmpty() && (described || r.HasStart))
            return NameEmpty;
        if (r.Type.isEmpty() != r.Field.isEmpty())
            return FieldEmpty;
        if (!r.HasStart && (described || !r.Title.isEmpty()))
            return StartEmpty;
        if (!r.HasEnd && (described || !r.Title.isEmpty()))
            return EndEmpty;
        if (!r.Type.isEmpty() && !r.Field.isEmpty() && r.HasStart && r.HasEnd)
            complete = true;
    }
    if (!complete)
        return NoCompleteRow;
    return CheckStartsAscendingText(rows);
}

QString CheckEmptyStart(const std::vector<TLayoutGridRow>& rows)
{
    for (const TLayoutGridRow& r : rows)
        if (!r.HasStart)
            return StartEmpty;
    return QString();
}

QString CheckEmptyEnd(const std::vector<TLayoutGridRow>& rows)
{
    for (const TLayoutGridRow& r : rows)
        if (!r.HasEnd)
            return EndEmpty;
    return QString();
}

QString CheckEndsNotBeforeStartsText(const std::vector<TLayoutGridRow>& rows)
{
    for (const TLayoutGridRow& r : rows)
        if (r.HasStart && r.HasEnd && r.End < r.Start)
            return QStringLiteral("End position values must be greater than or equal to Start position values.");
    return QString();
}

QString CheckNoOverlapText(const std::vector<TLayoutGridRow>& rows)
{
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        if (rows[i].HasEnd && rows[i + 1].HasStart && rows[i].End >= rows[i + 1].Start)
            return QStringLiteral("End position values must be less than the next Starting values.");
    return QString();
}

namespace {

// The message when the positions given (a row's start or end, where it has one) fall back somewhere.
QString CheckAscending(const std::vector<TLayoutGridRow>& rows, bool TLayoutGridRow::*given, int TLayoutGridRow::*position,
                       const QString& message)
{
    bool seen = false;
    int previous = 0;
    for (const TLayoutGridRow& r : rows) {
        if (!(r.*given))
            continue;
        if (seen && r.*position < previous)
            return message;
        seen = true;
        previous = r.*position;
    }
    return QString();
}

} // namespace

QString CheckStartsAscendingText(const std::vector<TLayoutGridRow>& rows)
{
    return CheckAscending(rows, &TLayoutGridRow::HasStart, &TLayoutGridRow::Start,
                          QStringLiteral("Start position values must be in ascending order."));
}

QString CheckEndsAscendingText(const std::vector<TLayoutGridRow>& rows)
{
    return CheckAscending(rows, &TLayoutGridRow::HasEnd, &TLayoutGridRow::End, QStringLiteral("End position values must be in ascending order."));
}

QString CheckPositionsPositiveText(const std::vector<TLayoutGridRow>& rows)
{
    for (const TLayoutGridRow& r : rows)
        if ((r.HasStart && r.Start < 1) || (r.HasEnd && r.End < 1))
            return QStringLiteral("Start and End position values must be greater than zero.");
    return QString();
}

bool PassesCheck(const QString& caption, const QString& message)
{
    if (message.isEmpty())
        return true;
    ShowInfoMessage(caption, QStringLiteral("Problem"), message, 1, 2);
    return false;
}

// --- the layout tables ------------------------------------------------------------------------------------------

namespace {

bool IsDefaultKind(const QString& exportKind)
{
    return exportKind.isEmpty() || exportKind.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0;
}

// The condition of the kind's layouts, with its values.
QString KindCondition(const TLayoutKind& kind, TSQLParams& params)
{
    params.push_back({"CSVType", kind.CSVType});
    params.push_back({"IsExport", kind.IsExport != 0, ftBoolean});
    QString where = QStringLiteral("(CSVType = :CSVType) AND (IsExport = :IsExport)");
    if (IsDefaultKind(kind.ExportKind))
        where += QStringLiteral(" AND ((ExportKind IS NULL) OR (ExportKind = 'default'))");
    else {
        where += QStringLiteral(" AND (ExportKind = :ExportKind)");
        params.push_back({"ExportKind", kind.ExportKind});
    }
    return where;
}

} // namespace

QList<TSavedLayout> SavedLayouts(const TLayoutKind& kind)
{
    TSQLParams params;
    const QString where = KindCondition(kind, params);
    auto q = OpenQuery(QStringLiteral("SELECT FormatID, FormatName FROM SA_CSVFormats WHERE ") + where + QStringLiteral(" ORDER BY FormatName"), params,
                       ooReRaise);
    QList<TSavedLayout> layouts;
    for (; !q->Eof(); q->Next())
        layouts.append({q->FieldByName("FormatID")->AsInteger(), q->FieldByName("FormatName")->AsString()});
    return layouts;
}

bool LayoutNameExists(const TLayoutKind& kind, const QString& name)
{
    TSQLParams params;
    const QString where = KindCondition(kind, params);
    params.push_back({"FormatName", name});
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_CSVFormats WHERE ") + where + QStringLiteral(" AND (FormatName = :FormatName)"), params,
                             0)
           > 0;
}

int AddFormat(const TLayoutKind& kind, const QString& name)
{
    const int id = GetNextPrimaryID();
    ExecuteSQL(QStringLiteral("INSERT INTO SA_CSVFormats (ClientID, FormatID, FormatName, YesText, NoText, DateFormat, ColumnHeadings, QuoteStr, CSVType, "
                              "IsExport, ExportKind) VALUES (:ClientID, :FormatID, :FormatName, 'Y', 'N', 'DDMMYYYY', :ColumnHeadings, :QuoteStr, :CSVType, "
                              ":IsExport, :ExportKind)"),
               {{"ClientID", CurrentClientID()},
                {"FormatID", id},
                {"FormatName", name},
                {"ColumnHeadings", true, ftBoolean},
                {"QuoteStr", QStringLiteral("\"")},
                {"CSVType", kind.CSVType},
                {"IsExport", kind.IsExport != 0, ftBoolean},
                {"ExportKind", TextOrNull(kind.ExportKind), ftString}});
    return id;
}

void AddFormatColumn(int formatID, const QString& type, const QString& field, int fieldID, const QString& title, bool quoteField,
                     const QString& defaultValue, int fieldOrder, const QString& tableFieldName, int start, int end)
{
    if (field.isEmpty())
        return;
    bool number = false;
    int typeID = type.trimmed().toInt(&number);
    if (!number || typeID < 0)
        typeID = ColumnTypeOfCaption(type);
    ExecuteSQL(QStringLiteral("INSERT INTO SA_CSVColumns (ClientID, FormatID, TypeID, Field, FieldID, Title, FieldOrder, QuoteField, DefaultValue, "
                              "StartingPosition, EndingPosition, TableFieldName) VALUES (:ClientID, :FormatID, :TypeID, :Field, :FieldID, :Title, "
                              ":FieldOrder, :QuoteField, :DefaultValue, :StartingPosition, :EndingPosition, :TableFieldName)"),
               {{"ClientID", CurrentClientID()},
                {"FormatID", formatID},
                {"TypeID", typeID >= 0 ? Variant(typeID) : Variant(), ftInteger},
                {"Field", field},
                {"FieldID", fieldID},
                {"Title", TextOrNull(title.isEmpty() ? field : title), ftString},
                {"FieldOrder", fieldOrder},
                {"QuoteField", quoteField, ftBoolean},
                {"DefaultValue", TextOrNull(defaultValue), ftString},
                {"StartingPosition", start > 0 ? Variant(start) : Variant(), ftInteger},
                {"EndingPosition", end > 0 ? Variant(end) : Variant(), ftInteger},
                {"TableFieldName", TextOrNull(tableFieldName), ftString}});
}

int CopyFormat(int sourceFormatID, const QString& name)
{
    const int id = GetNextPrimaryID();
    if (id <= 0 || sourceFormatID <= 0)
        return -1;
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ExecuteSQL(QStringLiteral("INSERT INTO SA_CSVFormats (ClientID, FormatID, FormatName, FileName, YesText, NoText, DateFormat, ColumnHeadings, QuoteStr, "
                              "CSVType, IsExport, ExportKind) SELECT ClientID, :NewID, :FormatName, FileName, YesText, NoText, DateFormat, ColumnHeadings, "
                              "QuoteStr, CSVType, IsExport, ExportKind FROM SA_CSVFormats WHERE (FormatID = :FormatID)"),
               {{"NewID", id}, {"FormatName", name}, {"FormatID", sourceFormatID}});
    ExecuteSQL(QStringLiteral("INSERT INTO SA_CSVColumns (ClientID, FormatID, TypeID, FieldID, Field, Title, FieldOrder, QuoteField, DefaultValue, "
                              "StartingPosition, EndingPosition) SELECT ClientID, :NewID, TypeID, FieldID, Field, Title, FieldOrder, QuoteField, "
                              "DefaultValue, StartingPosition, EndingPosition FROM SA_CSVColumns WHERE (FormatID = :FormatID)"),
               {{"NewID", id}, {"FormatID", sourceFormatID}});
    transaction.Commit();
    return id;
}

void DeleteFormatRows(int formatID)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ExecuteSQL(QStringLiteral("DELETE FROM SA_CSVFormats WHERE (FormatID = :FormatID)"), {{"FormatID", formatID}});
    ExecuteSQL(QStringLiteral("DELETE FROM SA_CSVColumns WHERE (FormatID = :FormatID)"), {{"FormatID", formatID}});
    transaction.Commit();
}

void LoadFormatColumns(int formatID, TDataSet* grid, bool merge)
{
    if (grid->State() == dsEdit || grid->State() == dsInsert)
        grid->Post();
    grid->DisableControls();
    const auto enable = qScopeGuard([grid] { grid->EnableControls(); });
    if (!merge) {
        grid->First();
        while (!grid->IsEmpty())
            grid->Delete();
    }
    auto saved = OpenQuery(QStringLiteral("SELECT * FROM SA_CSVColumns WHERE (FormatID = :FormatID) ORDER BY FieldOrder"), {{"FormatID", formatID}},
                           ooReRaise);
    for (; !saved->Eof(); saved->Next()) {
        const QString title = saved->FieldByName("Title")->AsString();
        if (merge) {
            bool found = false;
            for (grid->First(); !grid->Eof(); grid->Next())
                if (grid->FieldByName("Title")->AsString().compare(title, Qt::CaseInsensitive) == 0) {
                    found = true;
                    break;
                }
            if (!found)
                continue;
            grid->Edit();
        } else
            grid->Append();
        for (const char* name : {"Title", "Field", "TypeID", "StartingPosition", "EndingPosition", "TableFieldName", "QuoteField", "DefaultValue", "FieldID"}) {
            TField* to = grid->FindField(QString::fromLatin1(name));
            TField* from = saved->FindField(QString::fromLatin1(name));
            if (!to || !from)
                continue;
            if (from->IsNull())
                to->Clear();
            else
                to->SetValue(from->Value());
        }
        if (TField* position = grid->FindField(QStringLiteral("FieldPosition")))
            position->SetAsInteger(saved->FieldByName("FieldOrder")->AsInteger());
        if (!saved->FieldByName("TypeID")->IsNull()) {
            const QString caption = ColumnTypeCaption(saved->FieldByName("TypeID")->AsInteger());
            if (!caption.isEmpty())
                grid->FieldByName("Type")->SetAsString(caption);
        }
        grid->Post();
    }
    grid->First();
}

// --- the frame ----------------------------------------------------------------------------------------------------

TFrameFieldFormats::TFrameFieldFormats(QWidget* parent, const QString& name) : TPanel(parent, name)
{
    SetBevelOuter(bvNone);
    SetBounds(0, 0, 240, 230);
    lblFormats = new TLabel(this, QStringLiteral("lblFormats"),
                            QStringLiteral("Select a previously saved layout, or click \"New\" to create a new layout ..."));
    lblFormats->SetWordWrap(true);
    lblFormats->SetBounds(4, 2, 232, 28);
    lstFormats = new TListBox(this, QStringLiteral("lstFormats"));
    lstFormats->SetBounds(4, 32, 232, 160);
    lstFormats->SetAnchors(akLeft | akTop | akRight | akBottom);
    btnNewFormat = new TButton(this, QStringLiteral("btnNewFormat"), QStringLiteral("New"));
    btnNewFormat->SetBounds(0, 198, 75, 25);
    btnCopyFormat = new TButton(this, QStringLiteral("btnCopyFormat"), QStringLiteral("Copy"));
    btnCopyFormat->SetBounds(81, 198, 75, 25);
    btnDeleteFormat = new TButton(this, QStringLiteral("btnDeleteFormat"), QStringLiteral("Delete"));
    btnDeleteFormat->SetBounds(162, 198, 75, 25);
    for (TButton* b : {btnNewFormat, btnCopyFormat, btnDeleteFormat})
        b->SetAnchors(akLeft | akBottom);
    btnNewFormat->OnClick = [this](TObject*) { btnNewFormatClick(); };
    btnCopyFormat->OnClick = [this](TObject*) { btnCopyFormatClick(); };
    btnDeleteFormat->OnClick = [this](TObject*) { btnDeleteFormatClick(); };
}

QString TFrameFieldFormats::WindowCaption() const
{
    const QWidget* w = window();
    return w ? w->windowTitle() : QString();
}

void TFrameFieldFormats::SetIsExport(int value)
{
    FKind.IsExport = value;
    if (value == -1) {
        // Side by side from the left, each after the one before at the running font.
        const int gap = btnCopyFormat->Left() - (btnNewFormat->Left() + btnNewFormat->Width());
        btnNewFormat->SetLeft(0);
        btnCopyFormat->SetLeft(btnNewFormat->Width() + std::max(gap, 6));
        btnDeleteFormat->SetLeft(btnCopyFormat->Left() + btnCopyFormat->Width() + std::max(gap, 6));
        for (TButton* b : {btnNewFormat, btnCopyFormat, btnDeleteFormat})
            b->SetVisible(true);
    } else if (value == 0)
        for (TButton* b : {btnNewFormat, btnCopyFormat, btnDeleteFormat})
            b->SetVisible(false);
}

void TFrameFieldFormats::SetNewButtonVisible(bool visible)
{
    btnNewFormat->SetVisible(visible);
}

void TFrameFieldFormats::RefreshFormats()
{
    lstFormats->Items().Clear();
    FIDs.clear();
    for (const TSavedLayout& layout : SavedLayouts(FKind)) {
        lstFormats->Items().Add(layout.Name);
        FIDs.append(layout.FormatID);
    }
    if (lstFormats->Count() > 0)
        lstFormats->SetItemIndex(0);
}

QString TFrameFieldFormats::SelectedFormatName() const
{
    const int i = lstFormats->ItemIndex();
    return i >= 0 && i < lstFormats->Count() ? lstFormats->Items()[i] : QString();
}

int TFrameFieldFormats::SelectedFormatID() const
{
    const int i = lstFormats->ItemIndex();
    return i >= 0 && i < FIDs.size() ? FIDs[i] : -1;
}

int TFrameFieldFormats::SelectFormat(int formatID)
{
    const int i = FIDs.indexOf(formatID);
    if (i >= 0)
        lstFormats->SetItemIndex(i);
    return i;
}

int TFrameFieldFormats::SavedFormatCount() const
{
    TSQLParams params;
    const QString where = KindCondition(FKind, params);
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_CSVFormats WHERE ") + where, params, 0);
}

bool TFrameFieldFormats::FormatNameExists(const QString& name) const
{
    return LayoutNameExists(FKind, name);
}

bool TFrameFieldFormats::AskFormatName(QString& name)
{
    for (;;) {
        QString typed;
        // The name is kept as the user types it: no mask capitalises its words.
        if (!InputItemName(false, QStringLiteral("Please enter format name"), typed, 50, QStringLiteral("--")))
            return false;
        if (!typed.trimmed().isEmpty() && !FormatNameExists(typed)) {
            name = typed;
            return true;
        }
        ShowInfoMessage(WindowCaption(), QStringLiteral("Problem"), QStringLiteral("Format name cannot be blank and cannot already exist"), 1, 2);
    }
}

void TFrameFieldFormats::btnNewFormatClick()
{
    QString name;
    if (!AskFormatName(name))
        return;
    int id = 0;
    {
        PushBusyCursor();
        const auto busy = qScopeGuard([] { PopBusyCursor(); });
        id = AddFormat(FKind, name);
    }
    RefreshFormats();
    SelectFormat(id);
    NewlyCreated = true;
}

void TFrameFieldFormats::btnCopyFormatClick()
{
    const int source = SelectedFormatID();
    if (source <= 0)
        return;
    QString name;
    if (!AskFormatName(name))
        return;
    int id = -1;
    {
        PushBusyCursor();
        const auto busy = qScopeGuard([] { PopBusyCursor(); });
        id = CopyFormat(source, name);
    }
    if (id <= 0)
        return;
    RefreshFormats();
    SelectFormat(id);
}

void TFrameFieldFormats::btnDeleteFormatClick()
{
    DeleteFormat();
}

void TFrameFieldFormats::DeleteFormat()
{
    const QString name = SelectedFormatName();
    if (AskYesNoCancel(WindowCaption(), QStringLiteral("Confirm"), QStringLiteral("Delete [") + name + QStringLiteral("]?")) != TavMsgYes)
        return;
    const int id = SelectedFormatID();
    if (id < 0)
        return;
    {
        PushBusyCursor();
        const auto busy = qScopeGuard([] { PopBusyCursor(); });
        DeleteFormatRows(id);
    }
    RefreshFormats();
}

bool TFrameFieldFormats::ValidateCSVColumns(TDataSet* grid, bool allowEmptyNames) const
{
    return PassesCheck(WindowCaption(), CheckCSVColumns(LayoutGridRows(grid), allowEmptyNames));
}

bool TFrameFieldFormats::ValidateFixedColumns(TDataSet* grid, bool allowEmptyNames) const
{
    return PassesCheck(WindowCaption(), CheckFixedColumns(LayoutGridRows(grid), allowEmptyNames));
}

bool TFrameFieldFormats::HasEmptyStart(TDataSet* grid) const
{
    return !PassesCheck(WindowCaption(), CheckEmptyStart(LayoutGridRows(grid)));
}

bool TFrameFieldFormats::HasEmptyEnd(TDataSet* grid) const
{
    return !PassesCheck(WindowCaption(), CheckEmptyEnd(LayoutGridRows(grid)));
}

bool TFrameFieldFormats::CheckEndsNotBeforeStarts(TDataSet* grid) const
{
    return PassesCheck(WindowCaption(), CheckEndsNotBeforeStartsText(LayoutGridRows(grid)));
}

bool TFrameFieldFormats::CheckNoOverlap(TDataSet* grid) const
{
    return PassesCheck(WindowCaption(), CheckNoOverlapText(LayoutGridRows(grid)));
}

bool TFrameFieldFormats::CheckStartsAscending(TDataSet* grid) const
{
    return PassesCheck(WindowCaption(), CheckStartsAscendingText(LayoutGridRows(grid)));
}

bool TFrameFieldFormats::CheckEndsAscending(TDataSet* grid) const
{
    return PassesCheck(WindowCaption(), CheckEndsAscendingText(LayoutGridRows(grid)));
}

bool TFrameFieldFormats::CheckPositionsPositive(TDataSet* grid) const
{
    return PassesCheck(WindowCaption(), CheckPositionsPositiveText(LayoutGridRows(grid)));
}
