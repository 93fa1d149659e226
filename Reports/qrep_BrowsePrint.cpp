#include "Reports/qrep_BrowsePrint.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Report/ReportDataSet.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <cmath>

namespace {

const QString FloatMask = QStringLiteral("#########.###;-#########.###; ");
const QString SignatureText = QStringLiteral("Name:_____________________ Signed:_________________________ Date:_____/_____/_____");

} // namespace

bool BrowseRuleAfterColumn(double columnRight, double bandWidth, bool last)
{
    return !last || bandWidth - columnRight >= 20;
}

TBrowsePrint::TBrowsePrint(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("BrowsePrint"))
{
    SetCaption(QStringLiteral("Browse View Report"));
    SetWidth(820);
    ColHead->Height = 34;
    ColHead->Frame.DrawTop = true;
    ColHead->Frame.DrawLeft = true;
    ColHead->Frame.DrawRight = true;
    Details->Height = 16;
    Details->Frame.DrawLeft = true;
    Details->Frame.DrawRight = true;
    Details->BeforePrint = [this](TQRBand* band, bool& print) { DetailsBeforePrint(band, print); };
    PageFooter->Height = 60;
    SignedBy = PageFooter->AddLabel(QStringLiteral("SignedBy"), SignatureText, 5, 42);
    SignedBy->Width = 470;
    SignedBy->Height = 15;
    SignedBy->WordWrap = true;
    SignedBy->Font().Size = 8;
    SignedBy->Enabled = false;
    for (TQRBand* b : {Footer, Summary, PdkFooter, static_cast<TQRBand*>(QRGroup2), static_cast<TQRBand*>(PdkGroup)}) {
        b->Enabled = false;
        b->Height = 3;
    }
    DoCreate();
}

void TBrowsePrint::DetailsBeforePrint(TQRBand* band, bool&)
{
    ++RowCounter;
    band->Frame.DrawTop = RowCounter > 1;
    band->Frame.DrawBottom = PrintedDataSet && RowCounter >= PrintedDataSet->RecordCount();
}

QString TBrowsePrint::FormatBrowseDate(TQRDBText* element) const
{
    if (!PrintedDataSet)
        return QString();
    TField* field = PrintedDataSet->FindField(element->DataField);
    if (!field || field->IsNull() || std::floor(field->AsFloat()) <= 0)
        return QString();
    const TDateTime value = field->AsDateTime();
    return DateFormat.isEmpty() ? DateTimeToStr(value) : FormatDateTime(DateFormat, value);
}

bool TBrowsePrint::BuildColumns(TStringList& columns, int minWidth, int maxWidth)
{
    // The column maps of the entries, by field name, before the builder shortens the list.
    QHash<QString, TExportDatasetFieldMap*> maps;
    for (int i = 0; i < columns.Count(); ++i)
        if (auto* m = dynamic_cast<TExportDatasetFieldMap*>(columns.Objects(i)))
            maps.insert(columns[i].toLower(), m);
    AddColumns(QR, columns, ColHead, Details, nullptr, nullptr, nullptr, nullptr, false, QString(), QString(), QString(), QString(),
               QString(), QString(), minWidth, maxWidth, true, false, false);
    if (ColHead->ElementCount() == 0)
        return false;
    const double h = ColHead->Element(0)->Height;
    if (Details->ElementCount() > 0) {
        Details->Element(0)->Left = 3;
        Details->Element(0)->Width -= 3;
    }
    int mostLines = 1;
    std::vector<TQRLabel*> heads;
    const int count = ColHead->ElementCount();
    for (int i = 0; i < count; ++i) {
        auto* label = dynamic_cast<TQRLabel*>(ColHead->Element(i));
        if (!label || i >= columns.Count())
            continue;
        const QString item = columns[i];
        if (label->Caption.compare(item, Qt::CaseInsensitive) != 0 && item != QLatin1String("KWDBC"))
            continue;
        label->Transparent = true;
        label->WordWrap = true;
        label->Alignment = taCenter;
        TField* field = PrintedDataSet ? PrintedDataSet->FindField(item) : nullptr;
        const bool numeric = field && dynamic_cast<TNumericField*>(field);
        QString mask;
        if (TExportDatasetFieldMap* m = maps.value(item.toLower())) {
            label->Caption = m->Caption + QChar(160);
            mask = m->DisplayFormat;
        } else if (item != QLatin1String("KWDBC")) {
            label->Caption = item + QChar(160);
            if (numeric) {
                mask = field->DisplayFormat();
                if (mask.isEmpty() && IsFloatType(field->DataType()))
                    mask = FloatMask;
            }
        }
        if (i < Details->ElementCount())
            if (auto* data = dynamic_cast<TQRDBText*>(Details->Element(i))) {
                data->Top = 1;
                data->Transparent = true;
                data->Mask = mask;
                data->Alignment = numeric ? taRightJustify : taLeftJustify;
            }
        const int lines = WrappedLineCount(label);
        label->Height = lines * h;
        mostLines = std::max(mostLines, lines);
        heads.push_back(label);
        const double right = label->Left + label->Width;
        if (BrowseRuleAfterColumn(right, ColHead->Width(), i == count - 1)) {
            auto* rule = ColHead->Add<TQRShape>();
            rule->Shape = qrsVertLine;
            rule->Left = right + 1;
            rule->Top = 1;
            rule->Width = 2;
            auto* detailRule = Details->Add<TQRShape>();
            detailRule->Shape = qrsVertLine;
            detailRule->Left = right + 1;
            detailRule->Top = 0;
            detailRule->Width = 2;
            detailRule->Height = Details->Height - 1;
        }
    }
    ColHead->Height = mostLines * h + 2;
    for (int i = 0; i < ColHead->ElementCount(); ++i)
        if (auto* rule = dynamic_cast<TQRShape*>(ColHead->Element(i)))
            rule->Height = ColHead->Height - 2;
    for (TQRLabel* label : heads) {
        const double top = (ColHead->Height - label->Height) / 2;
        label->Top = top > 0 ? top : 2;
    }
    return true;
}

void PrintBrowseView(TDataSet* dataSet, const QString& sql, TStringList& columns, const QString& title, int minWidth, int maxWidth,
                     int databaseSelector, const QString& dateFormat, bool signatureLine, bool allowExport)
{
    auto form = std::make_unique<TBrowsePrint>(nullptr);
    PushBusyCursor();
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    form->AllowExport = allowExport;
    if (!title.isEmpty())
        form->SetCaption(title);
    form->QRTitle->SetCaption(form->Caption());
    form->QR.ReportTitle = form->Caption();
    form->SignedBy->Enabled = signatureLine;
    form->PageFooter->Height = signatureLine ? 60 : 40;
    if (dataSet) {
        SetReportDataSet(form->QR, dataSet);
        form->PrintedDataSet = dataSet;
    } else {
        if (databaseSelector == 0)
            form->Qry->SetDatabaseName(QStringLiteral("TavLocal"));
        else if (databaseSelector == 3)
            form->Qry->SetDatabaseName(QStringLiteral("TavWorkLocal"));
        form->Qry->SetSQLText(sql);
        form->PrintedDataSet = form->Qry;
    }
    OpenDataset(form->PrintedDataSet, ooReRaise);
    if (!form->BuildColumns(columns, minWidth, maxWidth))
        return;
    form->DateFormat = dateFormat;
    TBrowsePrint* raw = form.get();
    for (int i = 0; i < form->Details->ElementCount(); ++i)
        if (auto* data = dynamic_cast<TQRDBText*>(form->Details->Element(i)))
            if (TField* f = form->PrintedDataSet->FindField(data->DataField); f && IsDateTimeType(f->DataType()))
                data->OnPrint = [raw](TQRCustomLabel* e, QString& text) { text = raw->FormatBrowseDate(static_cast<TQRDBText*>(e)); };
    form->RowCounter = 0;
    form->QR.BeforePrint = [raw](TQuickRep*, bool&) { raw->RowCounter = 0; };
    ResetBusyCursor();
    form->QR.Preview();
    // The caller's dataset stays the caller's.
    if (dataSet)
        SetReportDataSet(form->QR, nullptr);
}

void PrintBrowseViewSigned(TDataSet* dataSet, const QString& sql, TStringList& columns, const QString& title, int minWidth,
                           int maxWidth, int databaseSelector)
{
    PrintBrowseView(dataSet, sql, columns, title, minWidth, maxWidth, databaseSelector, QString(), true, true);
}
