#pragma once

// The editable pick form: a grid over the rows of one table that belong to an owner record (the labour
// lines of a work record, the batch numbers of a use, the names of a typed list), with a navigator,
// OK, Cancel and Help, and the promise that Cancel puts every row back as it was: a snapshot of the
// owner's rows is taken before the form shows and written back when it closes without OK.
//
// Calling order of a picker: create it; SetDBAlias(0) when the rows live in the current dataset;
// TakeSnapShot(table, condition, 0); SetRecordFilter(condition); ShowModal; on anything but OK
// RestoreSnapShot(table, condition, 0).
//
// EditTypeList edits the rows of one named list of table KX_Type (regions, company names, livestock
// disposal and fate types) in such a picker.

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/Variant.h"

#include <QList>
#include <vector>

class TButton;
class TDBNavigator;
class TkxTable;
class TLabel;
class TPanel;
class TwwDBGrid;

// Where the picker's rows live.
constexpr int PickRecsCurrentDataset = 0;  // the current client dataset ("TavLocal")
constexpr int PickRecsWorkDatabase = 3;    // the per-user work database ("TavWorkLocal")

class T_PickRecsForm : public TForm {
public:
    explicit T_PickRecsForm(TComponent* owner = nullptr, const QString& name = QStringLiteral("_PickRecsForm"));
    QString ClassName() const override { return QStringLiteral("T_PickRecsForm"); }

    TkxPanel* Panel2 = nullptr;
    TkxPanel* Panel3 = nullptr; // the heading: descendants and callers put the title here
    TPanel* pnlGrid = nullptr;
    TwwDBGrid* TheGrid = nullptr;
    TLabel* Label1 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    TButton* OK = nullptr;
    TButton* btCancel = nullptr;
    TButton* Help = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;
    TDataSource* dsPickRecs = nullptr;
    TkxTable* tbPickRecs = nullptr;

    // Points the table at the current dataset (0) or the work database (3); another kind raises
    // "T_PickRecsForm.SetDBAlias() - Unsupported Alias" after the kind was kept and the table closed.
    void SetDBAlias(int kind);
    int DBAlias() const { return FDBKind; }
    // Shows only the rows of the filter (the same condition as the snapshot's, in filter syntax).
    void SetRecordFilter(const QString& filter);
    // Keeps every field of every row that the condition selects in the table, for a later undo.
    void TakeSnapShot(const QString& tableName, const QString& where, int openOptions);
    // The undo: deletes the condition's rows and writes the snapshot back, every field as it was
    // (counters and keys included), in one transaction: a failure leaves the rows as they were and
    // reaches the caller.
    void RestoreSnapShot(const QString& tableName, const QString& where, int openOptions);
    // The rows kept by the last snapshot, each a list of field values in the table's field order.
    const std::vector<QVariantList>& SnapShot() const { return FSnapShot; }
    void HelpClick();

protected:
    // Before a new row is posted (descendants check it); raising Abort abandons the post.
    virtual void PickRecsBeforePost() {}

private:
    void TheGridKeyDown(Word& key, TShiftState shift);
    void TheGridColEnter();
    void FormClose();

    int FDBKind = PickRecsWorkDatabase;
    std::vector<QVariantList> FSnapShot;
    bool FBackwards = false;
};

// One column that EditTypeList shows: the field, its title and width, and how it is edited (0 plain,
// 1 a text editor, 2 a check box storing "1" and "0"). Number is carried for the callers; the editor
// does not read it.
class TTypeDisplay : public TObject {
public:
    TTypeDisplay(const QString& fieldName, const QString& displayLabel, int number, int displayWidth, int displayKind)
        : FieldName(fieldName), DisplayLabel(displayLabel), Number(number), DisplayWidth(displayWidth), DisplayKind(displayKind)
    {
    }
    QString FieldName;
    QString DisplayLabel;
    int Number = 0;
    int DisplayWidth = 0;
    int DisplayKind = 0;
};

// The picker of one typed list of KX_Type.
class TKXTypesForm : public T_PickRecsForm {
public:
    explicit TKXTypesForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TKXTypesForm"); }
    // The name of the list whose rows are edited ("Region", "CompanyName", "LS_DisposalType").
    QString ListName;

protected:
    // A new row whose value the list already holds (any client) is refused with a message and the
    // form stays open; otherwise it takes the list's name and a new record ID.
    void PickRecsBeforePost() override;
};

// Edits the rows of the named list of KX_Type in a TKXTypesForm captioned Caption, showing the given
// columns. With ClientFilter the table keeps to the current client's rows. True when closed with OK;
// otherwise every row of the list is as it was before.
bool EditTypeList(const QString& ListName, const QString& Caption, const QList<TTypeDisplay*>& Columns, bool ClientFilter);
