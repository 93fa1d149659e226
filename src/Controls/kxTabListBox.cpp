// The list box with tab stops.

#include "src/Controls/kxTabListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class TTabDelegate : public QStyledItemDelegate {
public:
    explicit TTabDelegate(TTabListBox* list) : QStyledItemDelegate(list), FList(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QStringList parts = text.split(QLatin1Char('\t'));
        const QList<int> positions = FList->PartPositions(text);
        const QRect area = opt.rect.adjusted(2, 0, 0, 0);
        for (int i = 0; i < parts.size(); ++i)
            painter->drawText(QRect(area.left() + positions[i], area.top(), area.width() - positions[i], area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
        painter->restore();
    }

private:
    TTabListBox* FList;
};

} // namespace

TTabListBox::TTabListBox(QWidget* parent, const QString& name)
    : TListBox(parent, name)
{
    setItemDelegate(new TTabDelegate(this));
}

void TTabListBox::SetTabStops(const std::vector<std::uint16_t>& stops)
{
    FTabStops = stops;
    viewport()->update();
}

int TTabListBox::DialogUnitsToPixels(int units) const
{
    const QFontMetrics fm(font());
    const int average = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    return units * average / 4;
}

int TTabListBox::NextStop(int x) const
{
    if (FTabStops.size() > 1) {
        for (std::uint16_t stop : FTabStops) {
            const int px = DialogUnitsToPixels(stop);
            if (px > x)
                return px;
        }
    }
    const int every = std::max(1, DialogUnitsToPixels(FTabStops.size() == 1 ? FTabStops.front() : 32));
    int after = FTabStops.size() > 1 ? DialogUnitsToPixels(FTabStops.back()) : 0;
    while (after <= x)
        after += every;
    return after;
}

QList<int> TTabListBox::PartPositions(const QString& text) const
{
    const QFontMetrics fm(font());
    QList<int> positions;
    int x = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            x = NextStop(x);
        positions << x;
        x += fm.horizontalAdvance(parts[i]);
    }
    return positions;
}
