// The traits browser's graph of one item's dated columns.

#include "Animals/fmTraitBrowseGraph.h"

#include "Animals/FormulaObj.h"
#include "Animals/fmFormulaApply.h"
#include "Animals/fmTraitBrowse.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace {

// The text of a cell read as a number; 0 when empty or no number.
double CellNumber(TDataSet* data, const QString& column)
{
    TField* f = data->FindField(column);
    if (!f || f->IsNull())
        return 0;
    bool ok = false;
    const double value = f->AsString().trimmed().toDouble(&ok);
    return ok ? value : 0;
}

QString CellText(TDataSet* data, const QString& column)
{
    TField* f = data->FindField(column);
    return !f || f->IsNull() ? QString() : f->AsString().trimmed();
}

} // namespace

TfmTraitBrowseGraph::TfmTraitBrowseGraph(TDataSet* browse, const QStringList& columns)
    : TGraphForm(nullptr, QStringLiteral("fmTraitBrowseGraph")), FBrowse(browse), FColumns(columns)
{
    SetCaption(QStringLiteral("Trait Browser"));
    const auto line = [this](const char* name, const char* title) {
        auto* s = Chart().AddSeries<TLineSeries>(QString::fromLatin1(name));
        s->Title = QString::fromLatin1(title);
        s->XValuesDateTime = true;
        return s;
    };
    Series1 = line("Series1", "Animal");
    Series2 = line("Series2", "Compare To");
    Series3 = line("Series3", "All Animals Average");
    Series3->ShowInLegend = false;

    lblAnimals = new TLabel(Panel2, QStringLiteral("lblAnimals"), QStringLiteral("&Select Animal:"));
    lblAnimals->SetBounds(8, 4, 120, 16);
    cbxAnimals = new TComboBox(Panel2, QStringLiteral("cbxAnimals"));
    cbxAnimals->SetStyle(csDropDownList);
    cbxAnimals->SetBounds(8, 22, 130, 21);
    lblAnimals->SetFocusControl(cbxAnimals);
    lblCompareTo = new TLabel(Panel2, QStringLiteral("lblCompareTo"), QStringLiteral("&Compare To:"));
    lblCompareTo->SetBounds(150, 4, 120, 16);
    cbxCompareTo = new TComboBox(Panel2, QStringLiteral("cbxCompareTo"));
    cbxCompareTo->SetStyle(csDropDownList);
    cbxCompareTo->SetBounds(150, 22, 130, 21);
    lblCompareTo->SetFocusControl(cbxCompareTo);
    chkShowAverage = new TCheckBox(Panel2, QStringLiteral("chkShowAverage"), QStringLiteral("Show all &animals average"));
    chkShowAverage->SetBounds(294, 6, 200, 17);
    chkIncludeZero = new TCheckBox(Panel2, QStringLiteral("chkIncludeZero"), QStringLiteral("&Average includes zeros"));
    chkIncludeZero->SetBounds(294, 27, 200, 17);

    if (FBrowse) {
        cbxCompareTo->Items().Add(QString());
        for (FBrowse->First(); !FBrowse->Eof(); FBrowse->Next()) {
            const QString vid = CellText(FBrowse, QStringLiteral("VisualID"));
            cbxAnimals->Items().Add(vid);
            cbxCompareTo->Items().Add(vid);
        }
    }
    cbxAnimals->OnChange = [this](TObject*) { DrawAnimal(Series1, cbxAnimals->Text()); };
    cbxCompareTo->OnChange = [this](TObject*) { DrawAnimal(Series2, cbxCompareTo->Text()); };
    chkShowAverage->OnClick = [this](TObject*) { DrawAverage(); };
    chkIncludeZero->OnClick = [this](TObject*) { DrawAverage(); };
    DoCreate();
}

void TfmTraitBrowseGraph::DrawAnimal(TLineSeries* series, const QString& visualID)
{
    series->Clear();
    series->Title = visualID;
    series->ShowInLegend = !visualID.isEmpty();
    if (!visualID.isEmpty() && FBrowse && FBrowse->Locate(QStringLiteral("VisualID"), Variant(visualID))) {
        for (const QString& column : FColumns) {
            const TDateTime date = ColumnDate(column);
            if (date > 0 && !CellText(FBrowse, column).isEmpty())
                series->AddXY(date, CellNumber(FBrowse, column));
        }
    }
    Chart1->Refresh();
}

void TfmTraitBrowseGraph::DrawAverage()
{
    Series3->Clear();
    Series3->ShowInLegend = chkShowAverage->Checked();
    if (chkShowAverage->Checked() && FBrowse) {
        const bool zeros = chkIncludeZero->Checked();
        QList<qint64> sums(FColumns.size(), 0);
        QList<int> counts(FColumns.size(), 0);
        for (FBrowse->First(); !FBrowse->Eof(); FBrowse->Next())
            for (int i = 0; i < FColumns.size(); ++i) {
                const double value = CellNumber(FBrowse, FColumns.at(i));
                if (value == 0 && !zeros)
                    continue;
                // Kept in ten-thousandths, so that the sum does not drift.
                sums[i] = qint64(std::llround(double(sums[i]) + value * 10000));
                ++counts[i];
            }
        for (int i = 0; i < FColumns.size(); ++i) {
            const TDateTime date = ColumnDate(FColumns.at(i));
            if (date > 0)
                Series3->AddXY(date, counts[i] == 0 ? 0 : (double(sums[i]) / 10000) / counts[i]);
        }
    }
    Chart1->Refresh();
}

void ShowTraitBrowseGraph(TDataSet* browse, const QString& visualID, const QStringList& columns, const QString& title)
{
    TfmTraitBrowseGraph form(browse, columns);
    form.Chart().Title.Text = QStringList{title, QString()};
    form.cbxAnimals->SetItemIndex(form.cbxAnimals->Items().IndexOf(visualID));
    form.DrawAnimal(form.Series1, visualID);
    form.cbxCompareTo->SetItemIndex(-1);
    form.DrawAnimal(form.Series2, QString());
    form.ShowModal();
}

bool OpenTraitBrowseGraph(TDataSet* browse, TDBGrid* browseGrid, const QStringList& chosen)
{
    const QString visualID = CellText(browse, QStringLiteral("VisualID"));
    if (visualID.isEmpty())
        return true;
    if (chosen.isEmpty()) {
        ShowInfoMessage(QStringLiteral("Trait Browser"), QStringLiteral("Please Note"),
                        QStringLiteral("You have no fields selected for printing.\r\nClick on a field title to include the field in the graph..."));
        return false;
    }
    QString prefix;
    for (const QString& column : chosen) {
        const QString p = ColumnItemPrefix(column);
        if (p.startsWith(QLatin1Char('C')))
            continue;
        if (prefix.isEmpty())
            prefix = p;
        else if (p != prefix) {
            ShowInfoMessage(QStringLiteral("Trait Browser"), QStringLiteral("Please Note"), QStringLiteral("You can only graph fields of the same Trait Type"));
            return false;
        }
    }
    const QString title = ColumnItemPrefix(BrowseColumnCaption(browse, browseGrid, chosen.first()));
    {
        browse->DisableControls();
        const auto enable = qScopeGuard([&] {
            browse->EnableControls();
            browse->Locate(QStringLiteral("VisualID"), Variant(visualID));
        });
        ShowTraitBrowseGraph(browse, visualID, chosen, title);
    }
    return true;
}

void BrowseGraphClick(TfmTraitBrowse& view)
{
    if (!OpenTraitBrowseGraph(view.tblBrowse, view.grdBrowse, view.PrintFields))
        view.SetSelectionMode(0);
}
