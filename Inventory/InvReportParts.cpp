#include "Inventory/InvReportParts.h"

#include "src/Global/MultiOutline.h"
#include "src/Platform/Report/Report.h"

void MarkOutlineItems(TCustomMultiOutline* outline, int tag)
{
    for (int i = 1; i <= outline->ItemCount(); ++i) {
        TOutlineNode* node = outline->Items(i);
        if (node->GetLevel() < 2)
            continue;
        node->SetSelect(tag == 0 ? true : tag == 1 ? false : !node->Select());
    }
    outline->viewport()->update();
}

QStringList ChosenOutlineItems(TCustomMultiOutline* outline)
{
    QStringList chosen, all;
    for (int i = 1; i <= outline->ItemCount(); ++i) {
        TOutlineNode* node = outline->Items(i);
        if (node->GetLevel() < 2 || !node->Data)
            continue;
        const QString key = QString::number(ObjToInt(node->Data));
        all << key;
        if (node->Select())
            chosen << key;
    }
    return chosen.isEmpty() ? all : chosen;
}

TQRLabel* AddColumnHeading(TQRBand* band, const char* name, const QString& caption, double left, bool right)
{
    TQRLabel* label = band->AddLabel(QString::fromLatin1(name), caption, left);
    if (right)
        label->Alignment = taRightJustify;
    return label;
}

TQRLabel* AddColumnCell(TQRBand* band, const char* name, double left, double width, bool right)
{
    TQRLabel* label = band->AddLabel(QString::fromLatin1(name), QString(), left);
    label->AutoSize = false;
    label->Width = width;
    // A text longer than its column ("Machinery Shed", a long item name) goes on in lines below, the
    // band growing with them: never cut, never over the next column.
    label->WordWrap = true;
    label->AutoStretch = true;
    if (right)
        label->Alignment = taRightJustify;
    return label;
}
