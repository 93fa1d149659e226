#include "src/Map/Dialogs/MapAssignStyle.h"

#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Dialogs/MapStyle.h"
#include "src/Map/Model/MapStore.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <vector>

namespace {

struct TStyleRow {
    QString Caption;
    int Key = 0;
    TMapObjectStyle Style;
};

// The caption of the current record, empty when the display mode has no caption for it.
QString RecordCaption(TDataSet* dataSet, const QString& displayMode)
{
    if (displayMode.compare(QStringLiteral("cropvar"), Qt::CaseInsensitive) != 0)
        return QString();
    TField* crop = dataSet->FindField("cropname");
    TField* variety = dataSet->FindField("variety");
    if (!crop || !variety)
        return QString();
    return crop->AsString() + QLatin1Char(' ') + variety->AsString();
}

// Column 0 the caption, column 1 a sample of the row's style (drawn as a polygon's).
class TStyleDelegate : public QStyledItemDelegate {
public:
    TStyleDelegate(QObject* parent, std::vector<TStyleRow>& rows) : QStyledItemDelegate(parent), FRows(rows) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TStyleRow& row = FRows[size_t(index.row())];
        painter->save();
        painter->setClipRect(option.rect);
        if (index.column() == 1)
            DrawStyle(*painter, option.rect.adjusted(2, 2, -2, -2), row.Style, otPolygon);
        else {
            painter->fillRect(option.rect, option.palette.base());
            painter->setPen(option.palette.text().color());
            painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, row.Caption);
        }
        painter->restore();
    }

private:
    std::vector<TStyleRow>& FRows;
};

// The grid: a release over a sample edits it; a press on a caption and a release over another row
// copies the pressed row's style there.
class TStyleGrid : public QTableWidget {
public:
    TStyleGrid(QWidget* parent, std::vector<TStyleRow>& rows) : QTableWidget(int(rows.size()), 2, parent), FRows(rows)
    {
        setObjectName(QStringLiteral("TheGrid"));
        horizontalHeader()->hide();
        verticalHeader()->hide();
        setColumnWidth(0, 225);
        setColumnWidth(1, 84);
        setShowGrid(true);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setItemDelegate(new TStyleDelegate(this, rows));
        for (int r = 0; r < rowCount(); ++r) {
            auto* caption = new QTableWidgetItem(rows[size_t(r)].Caption);
            caption->setData(Qt::UserRole, rows[size_t(r)].Key);
            setItem(r, 0, caption);
            setItem(r, 1, new QTableWidgetItem());
        }
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QTableWidget::mousePressEvent(event);
        const QModelIndex at = indexAt(event->position().toPoint());
        FDragRow = at.isValid() && at.column() == 0 && event->button() == Qt::LeftButton ? at.row() : -1;
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int dragged = FDragRow;
        FDragRow = -1;
        const QModelIndex at = indexAt(event->position().toPoint());
        QTableWidget::mouseReleaseEvent(event);
        if (!at.isValid() || event->button() != Qt::LeftButton)
            return;
        if (dragged >= 0) {
            if (at.row() != dragged) {
                FRows[size_t(at.row())].Style = FRows[size_t(dragged)].Style;
                viewport()->update();
            }
            return;
        }
        if (at.column() == 1) {
            setCurrentCell(at.row(), 1);
            EditStyle(FRows[size_t(at.row())].Style, otPolygon, mcWGS84);
            viewport()->update();
        }
    }

private:
    std::vector<TStyleRow>& FRows;
    int FDragRow = -1;
};

class TMapAssignStyleForm : public TForm {
public:
    explicit TMapAssignStyleForm(std::vector<TStyleRow>& rows) : TForm(nullptr, QStringLiteral("MapAssignStyleForm"))
    {
        SetCaption(QStringLiteral("Assign Styles"));
        MapDialogLook(*this, 340, 340);
        auto* heading = new TPanel(this, QStringLiteral("pnHeading"), QStringLiteral("Assign Styles"));
        heading->SetBounds(8, 8, 324, 22);
        TheGrid = new TStyleGrid(this, rows);
        TheGrid->setGeometry(8, 36, 324, 220);
        auto* hint = MapDialogLabel(this, "lbHint",
                                    QStringLiteral("Click on a style to change it, or drag styles from one row to another..."), 8, 262,
                                    324);
        hint->SetWordWrap(true);
        hint->SetHeight(30);
        auto* help = MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 306);
        help->SetVisible(false);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 176, 306);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        MapDialogCancel(this, 257, 306);
        DoCreate();
    }
    QTableWidget* TheGrid;
};

} // namespace

bool ShowAssignStyleDlg(TDataSet* dataSet, const QString& keyFieldName, const QString& displayMode)
{
    if (dataSet->RecordCount() == 0)
        throw Exception(QStringLiteral("No items to assign styles to!?"));
    TField* key = dataSet->FindField(keyFieldName);
    if (!key)
        throw Exception(QStringLiteral("Field ") + keyFieldName + QStringLiteral(" not found!?"));
    if (RecordCaption(dataSet, displayMode).isEmpty())
        throw Exception(QStringLiteral("Field ") + displayMode + QStringLiteral(" not found!?"));
    std::vector<TStyleRow> rows;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        TStyleRow row;
        row.Caption = RecordCaption(dataSet, displayMode);
        row.Key = key->AsInteger();
        LoadStyle(row.Style, dataSet);
        rows.push_back(row);
    }
    TMapAssignStyleForm form(rows);
    if (form.ShowModal() != mrOk)
        return false;
    for (const TStyleRow& row : rows) {
        if (!dataSet->Locate(keyFieldName, row.Key))
            continue;
        try {
            dataSet->Edit();
            SaveStyle(row.Style, dataSet);
            dataSet->Post();
        } catch (const EAbort&) {
            dataSet->Cancel();
            throw;
        } catch (const Exception& e) {
            // Each record stands alone: the rest are still saved.
            dataSet->Cancel();
            ShowMessage(QStringLiteral("Style save failed .. ") + e.Message());
        }
    }
    return true;
}
