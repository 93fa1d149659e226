// The browse view's merged fields and the settings they share with the calculated fields.

#include "Animals/fmTraitBrowseSettings.h"

#include "Animals/fmTraitBrowse.h"
#include "Animals/sa_Traits.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QScopeGuard>
#include <algorithm>

// Reads the stored values afresh on each call, so a merge picks up whatever the dialog saved last.
// The fallback values repeat the struct's initializers, and LoadSettings passes the same keys and
// fallbacks again; change one and the others must follow.
TBrowseFieldSettings LoadBrowseFieldSettings()
{
    TBrowseFieldSettings s;
    s.MultipleD = GetConfigInteger(clDataset, QStringLiteral("TBSM_MultipleD"), 1);
    s.FieldDate = GetConfigInteger(clDataset, QStringLiteral("TBSM_FieldDate"), 1);
    s.MissingDUse9 = GetConfigInteger(clDataset, QStringLiteral("TBSG_MissingDUse9"), 1);
    s.DecPlaces = GetConfigInteger(clDataset, QStringLiteral("TBSG_DecPlaces"), 2);
    s.MissingDIncRec = GetConfigBoolean(clDataset, QStringLiteral("TBSG_MissingDIncRec"), false);
    return s;
}

// Any setting other than 2 or 3 yields an empty Variant. MergeBrowseFields tests for that with
// VarIsNull and then writes nothing for the row.
Variant BrowseMissingValue(int missingDUse9)
{
    if (missingDUse9 == 2)
        return Variant(0.0);
    if (missingDUse9 == 3)
        return Variant(-999999.0);
    return Variant();
}

// --- the settings dialog ----------------------------------------------------------------------------

TfmTraitBrowseSettings::TfmTraitBrowseSettings(TComponent* owner) : TForm(owner, QStringLiteral("fmTraitBrowseSettings"))
{
    SetCaption(QStringLiteral("Fields Settings"));
    SetDialogLook(*this, 560, 330);
    pcSettings = new TPageControl(this, QStringLiteral("pcSettings"));
    pcSettings->SetBounds(8, 8, 544, 278);
    tsGeneral = new TTabSheet(pcSettings, QStringLiteral("tsGeneral"), QStringLiteral("&General"));
    tsMerge = new TTabSheet(pcSettings, QStringLiteral("tsMerge"), QStringLiteral("&Merge Fields"));

    // The check box and the radio buttons below answer separate questions: whether a record with
    // missing data stays in the report, and what its field shows.
    auto* gbMissing = new TGroupBox(tsGeneral, QStringLiteral("gbMissing"),
                                    QStringLiteral("If a record has an error or missing data (when adding a Merged or Calculated field), I want to"));
    gbMissing->SetBounds(8, 8, 524, 50);
    cbxIncludeRecord = new TCheckBox(gbMissing, QStringLiteral("cbxIncludeRecord"), QStringLiteral("include record in report"));
    cbxIncludeRecord->SetBounds(12, 22, 250, 20);
    auto* gbIndicate = new TGroupBox(tsGeneral, QStringLiteral("gbIndicate"), QStringLiteral("To indicate errors or missing data, I want to use"));
    gbIndicate->SetBounds(8, 64, 524, 96);
    // The buttons' parent is the group box, which makes them exclude one another only within it.
    // Each question therefore needs a group box of its own, as on the merge page.
    rbNothing = new TRadioButton(gbIndicate, QStringLiteral("rbNothing"), QStringLiteral("nothing"));
    rbNothing->SetBounds(12, 20, 200, 20);
    rbZero = new TRadioButton(gbIndicate, QStringLiteral("rbZero"), QStringLiteral("zero"));
    rbZero->SetBounds(12, 44, 200, 20);
    rbNines = new TRadioButton(gbIndicate, QStringLiteral("rbNines"), QStringLiteral("-999999"));
    rbNines->SetBounds(12, 68, 200, 20);
    auto* gbDecimals = new TGroupBox(tsGeneral, QStringLiteral("gbDecimals"),
                                     QStringLiteral("I want the number of decimal places for merged/calculated fields to be"));
    gbDecimals->SetBounds(8, 166, 524, 54);
    seDecPlaces = new TSpinEdit(gbDecimals, QStringLiteral("seDecPlaces"));
    seDecPlaces->SetBounds(12, 22, 60, 22);
    // The editor accepts and stores negative and very large numbers; MergedValue narrows them to 0
    // to 15 when it formats an average.
    seDecPlaces->SetMinValue(-999);
    seDecPlaces->SetMaxValue(999);

    auto* gbUse = new TGroupBox(tsMerge, QStringLiteral("gbUse"), QStringLiteral("If more than one data exist in a record, I want to use the"));
    gbUse->SetBounds(8, 8, 524, 100);
    rbEarliest = new TRadioButton(gbUse, QStringLiteral("rbEarliest"), QStringLiteral("earliest data"));
    rbEarliest->SetBounds(12, 20, 300, 20);
    // LoadSettings changes no button in this group when the stored number lies outside 1 to 3, so
    // this preset is what the user then sees.
    rbEarliest->SetChecked(true);
    rbLatest = new TRadioButton(gbUse, QStringLiteral("rbLatest"), QStringLiteral("latest data"));
    rbLatest->SetBounds(12, 44, 300, 20);
    rbAverage = new TRadioButton(gbUse, QStringLiteral("rbAverage"), QStringLiteral("average data derive from the merge fields"));
    rbAverage->SetBounds(12, 68, 300, 20);
    auto* gbDate = new TGroupBox(tsMerge, QStringLiteral("gbDate"), QStringLiteral("Set the date of the merged field to the"));
    gbDate->SetBounds(8, 116, 524, 100);
    rbDateOfMerge = new TRadioButton(gbDate, QStringLiteral("rbDateOfMerge"), QStringLiteral("date of merge"));
    rbDateOfMerge->SetBounds(12, 20, 300, 20);
    // Like the preset above, this stands when the stored number for the date is not 1, 2 or 3.
    rbDateOfMerge->SetChecked(true);
    rbDateEarliest = new TRadioButton(gbDate, QStringLiteral("rbDateEarliest"), QStringLiteral("date from the earliest merge field"));
    rbDateEarliest->SetBounds(12, 44, 300, 20);
    rbDateLatest = new TRadioButton(gbDate, QStringLiteral("rbDateLatest"), QStringLiteral("date from the latest merge field"));
    rbDateLatest->SetBounds(12, 68, 300, 20);

    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(316, 296, 75, 25);
    btnOK->SetDefault(true);
    btnOK->SetModalResult(mrOk);
    // SaveSettings is called from this handler alone. Cancel only has a modal result, so leaving
    // that way writes nothing.
    btnOK->OnClick = [this](TObject*) { SaveSettings(); };
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(397, 296, 75, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnHelp = new TButton(this, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    btnHelp->SetBounds(478, 296, 75, 25);
    btnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    // This has to follow the creation of all controls, because LoadSettings dereferences their
    // pointers.
    LoadSettings();
    pcSettings->SetActivePage(tsGeneral);
    DoCreate();
}

void TfmTraitBrowseSettings::LoadSettings()
{
    cbxIncludeRecord->SetChecked(GetConfigBoolean(clDataset, QStringLiteral("TBSG_MissingDIncRec"), false));
    // Unknown numbers fall to "nothing" here, which matches BrowseMissingValue. The two switches
    // further down instead leave the constructor's presets alone.
    switch (GetConfigInteger(clDataset, QStringLiteral("TBSG_MissingDUse9"), 1)) {
    case 2: rbZero->SetChecked(true); break;
    case 3: rbNines->SetChecked(true); break;
    default: rbNothing->SetChecked(true); break;
    }
    seDecPlaces->SetValue(GetConfigInteger(clDataset, QStringLiteral("TBSG_DecPlaces"), 2));
    switch (GetConfigInteger(clDataset, QStringLiteral("TBSM_MultipleD"), 1)) {
    case 1: rbEarliest->SetChecked(true); break;
    case 2: rbLatest->SetChecked(true); break;
    case 3: rbAverage->SetChecked(true); break;
    default: break;
    }
    switch (GetConfigInteger(clDataset, QStringLiteral("TBSM_FieldDate"), 1)) {
    case 1: rbDateOfMerge->SetChecked(true); break;
    case 2: rbDateEarliest->SetChecked(true); break;
    case 3: rbDateLatest->SetChecked(true); break;
    default: break;
    }
}

// The inverse of LoadSettings: each radio group becomes a number from 1 to 3. The last alternative
// in each expression is reached by elimination, so a group with no button checked would store 3
// for the first two settings and 1 for the missing-data one.
void TfmTraitBrowseSettings::SaveSettings()
{
    SetConfigInteger(clDataset, QStringLiteral("TBSM_MultipleD"), rbEarliest->Checked() ? 1 : rbLatest->Checked() ? 2 : 3);
    SetConfigInteger(clDataset, QStringLiteral("TBSM_FieldDate"), rbDateOfMerge->Checked() ? 1 : rbDateEarliest->Checked() ? 2 : 3);
    SetConfigBoolean(clDataset, QStringLiteral("TBSG_MissingDIncRec"), cbxIncludeRecord->Checked());
    SetConfigInteger(clDataset, QStringLiteral("TBSG_MissingDUse9"), rbZero->Checked() ? 2 : rbNines->Checked() ? 3 : 1);
    SetConfigInteger(clDataset, QStringLiteral("TBSG_DecPlaces"), seDecPlaces->Value());
}

// The form lives on the stack and is gone on return. Callers are not told whether OK was pressed;
// they see a change only by loading the settings again.
void ShowTraitBrowseSettings()
{
    TfmTraitBrowseSettings form;
    form.ShowModal();
}

// --- merging ----------------------------------------------------------------------------------------

QString MergedValue(const QStringList& values, int multipleD, int decPlaces)
{
    // Both modes return the first text that parses as a number; earliest and latest differ only in
    // the order the caller puts the texts in. For "", "abc", "7" the blank and the word are
    // skipped and 7 is returned. The decimals setting plays no part here.
    if (multipleD == 1 || multipleD == 2) {
        for (const QString& text : values) {
            double x = 0;
            if (!text.trimmed().isEmpty() && TryStrToFloat(text.trimmed(), x))
                return FloatToStr(x);
        }
        return QString();
    }
    if (multipleD != 3)
        return QString();
    // Blanks and non-numbers are left out of both sum and count, so they do not pull the average
    // down: "10", "", "20" gives 30 / 2, not 30 / 3.
    double sum = 0;
    int count = 0;
    for (const QString& text : values) {
        double x = 0;
        if (!text.trimmed().isEmpty() && TryStrToFloat(text.trimmed(), x)) {
            sum += x;
            ++count;
        }
    }
    // Returning here also avoids a division by zero when no text held a number.
    if (count == 0)
        return QString();
    // With a sum of 10 over 3 numbers and 2 decimals the result is 3.33. A setting of -5 is
    // treated as 0 decimals and one of 200 as 15.
    return QString::number(sum / count, 'f', std::clamp(decPlaces, 0, 15));
}

void ChooseMergeField(TfmTraitBrowse* view, const QString& fieldName)
{
    TDataSet* data = view->tblBrowse;
    // The first column can never join the list. The count is tested first because an empty dataset
    // has no field 0 to ask for its name.
    if (data->FieldCount() == 0 || fieldName.compare(data->Fields().Fields(0)->FieldName(), Qt::CaseInsensitive) == 0)
        return;
    // A name starting with W, in either case, passes without an item ID and skips the numeric type
    // check; other columns need a positive ID and the type "N".
    const bool weight = fieldName.startsWith(QLatin1Char('W'), Qt::CaseInsensitive);
    const int id = ColumnItemID(fieldName);
    if (id <= 0 && !weight)
        return;
    if (!weight && GetItemValueType(id) != QLatin1String("N")) {
        ShowInfoMessage(view->Caption(), QStringLiteral("Please Note"), QStringLiteral("You can only merge fields of Numerical Type"));
        view->grdBrowse->viewport()->update();
        return;
    }
    // A second click removes the column, and a third puts it back at the end. Position matters:
    // MergeBrowseFields takes the prefix from the first entry and keeps list order between equal
    // dates.
    const int at = view->MergeFields.indexOf(fieldName);
    if (at >= 0)
        view->MergeFields.removeAt(at);
    else
        view->MergeFields << fieldName;
}

// Checks the list, works out column orders and the new column's name, computes a value per row
// while scanning the view, then writes the values in one transaction and refreshes. The two early
// returns happen before a column is added.
void MergeBrowseFields(TfmTraitBrowse* view)
{
    // The scan below moves the dataset's cursor through all rows; with controls disabled the grid
    // does not follow it. The guard declared next re-enables them on every way out, early returns
    // and exceptions included.
    view->tblBrowse->DisableControls();
    const auto finish = qScopeGuard([view] {
        // The merge list empties whatever happened.
        view->MergeFields.clear();
        view->tblBrowse->EnableControls();
        view->ShowBrowseProgress(QString(), false, 0, false);
        view->SetCaptions();
    });
    // Works on a copy, as the guard clears the view's own list on exit.
    const QStringList chosen = view->MergeFields;
    if (chosen.size() < 2) {
        ShowInfoMessage(view->Caption(), QStringLiteral("Please Note"), QStringLiteral("You need to select 2 or more fields to merge"));
        return;
    }
    const QString prefix = ColumnItemPrefix(chosen.first());
    for (const QString& name : chosen)
        if (ColumnItemPrefix(name) != prefix) {
            ShowInfoMessage(view->Caption(), QStringLiteral("Please Note"), QStringLiteral("You can only merge fields of the same Trait Type"));
            return;
        }
    const TBrowseFieldSettings settings = LoadBrowseFieldSettings();
    // The columns by date (no date counts as 0); equal dates keep their order.
    QStringList oldest = chosen;
    // Sorted separately from the newest list because reversing would also reverse ties. With A
    // dated 3 and B and C dated 1, oldest is B, C, A and newest is A, B, C, while a reversed
    // oldest would be A, C, B.
    std::stable_sort(oldest.begin(), oldest.end(), [](const QString& a, const QString& b) { return ColumnDate(a) < ColumnDate(b); });
    QStringList newest = chosen;
    std::stable_sort(newest.begin(), newest.end(), [](const QString& a, const QString& b) { return ColumnDate(a) > ColumnDate(b); });
    // Stays empty if the setting is outside 1 to 3, and the requested column name then ends at the
    // tilde.
    QString date;
    if (settings.FieldDate == 1)
        date = FormatDateTime(FormatSettings.ShortDateFormat, Date());
    else if (settings.FieldDate == 2)
        date = FormatDateTime(FormatSettings.ShortDateFormat, ColumnDate(oldest.first()));
    else if (settings.FieldDate == 3)
        date = FormatDateTime(FormatSettings.ShortDateFormat, ColumnDate(newest.first()));
    // Later code uses the returned name, not the requested one, so the update reaches the column
    // that AddBrowseColumn reports.
    const QString column = view->AddBrowseColumn(prefix + QLatin1Char('~') + date, 0);
    const QStringList& order = settings.MultipleD == 2 ? newest : oldest;
    // The rows the view shows (a percentage filter keeps its rows).
    TDataSet* data = view->tblBrowse;
    view->ShowBrowseProgress(QStringLiteral("Merging Data..."), true, data->RecordCount(), false);
    QList<QPair<QString, Variant>> merged;
    int position = 0;
    for (data->First(); !data->Eof(); data->Next()) {
        QStringList values;
        for (const QString& name : order) {
            TField* f = data->FindField(name);
            // A column that is absent or null becomes an empty text, which MergedValue skips.
            values << (f && !f->IsNull() ? f->AsString() : QString());
        }
        const QString value = MergedValue(values, settings.MultipleD, settings.DecPlaces);
        // With an unknown mode nothing is collected, and the new column receives no values.
        if (settings.MultipleD >= 1 && settings.MultipleD <= 3)
            merged << qMakePair(data->FieldByName(QStringLiteral("VisualID"))->AsString(),
                                value.isEmpty() ? BrowseMissingValue(settings.MissingDUse9) : Variant(StrToFloat(value)));
        view->StepBrowseProgress(++position);
    }
    {
        TDatabase* work = Session()->OpenDatabase(TavWorkDBName);
        TTransactionScope transaction(work, StartWriteTransaction(work));
        // Empty Variants get no UPDATE, so those rows keep what they had when the column was
        // added; zero and -999999 are written like real values. The column name is put into the
        // SQL text because identifiers cannot be bound as parameters.
        for (const auto& [visualID, value] : merged)
            if (!VarIsNull(value))
                ExecuteWorkSQL(QStringLiteral("UPDATE SA_Browse SET [%1] = :Value WHERE VisualID = :VisualID").arg(column),
                               {{"Value", value, ftFloat}, {"VisualID", visualID}});
        transaction.Commit();
    }
    // Runs after the block has closed the transaction, so the refresh comes after the committed
    // values, and still before the guard re-enables the controls.
    view->RefreshBrowse();
}
