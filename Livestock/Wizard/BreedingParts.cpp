#include "Livestock/Wizard/BreedingParts.h"

#include "Shared/Common/LSWizardData.h"
#include "src/Controls/RightEdit.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

std::vector<int> ShareByTally(const std::vector<int>& tallies, int total)
{
    std::vector<int> parts(tallies.size(), 0);
    long long sum = 0;
    size_t last = tallies.size();
    for (size_t i = 0; i < tallies.size(); ++i)
        if (tallies[i] > 0) {
            sum += tallies[i];
            last = i;
        }
    if (sum == 0)
        return parts;
    int remaining = total;
    for (size_t i = 0; i < tallies.size(); ++i) {
        if (tallies[i] <= 0)
            continue;
        const int part = i == last ? remaining : std::clamp(int(Round(double(tallies[i]) / double(sum) * total)), 0, std::max(0, remaining));
        parts[i] = part;
        remaining -= part;
    }
    return parts;
}

TMobObj* OutlineNodeMob(TOutlineNode* node)
{
    return node && node->GetLevel() == 2 && TMobObj::IsMobObj(node->Data) ? static_cast<TMobObj*>(node->Data) : nullptr;
}

TLabel* PageLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* label = new TLabel(parent, QString::fromLatin1(name), text);
    label->SetBounds(left, top, width, 18);
    return label;
}

TRightEdit* PageNumberEdit(QWidget* parent, const char* name, const QString& caption, int top, int precision, bool money, int labelWidth)
{
    TLabel* label = PageLabel(parent, (QStringLiteral("lb") + QString::fromLatin1(name)).toLatin1().constData(), caption, 8, top + 3, labelWidth);
    auto* edit = new TRightEdit(parent, QString::fromLatin1(name));
    edit->SetBounds(8 + labelWidth + 4, top, 90, 24);
    edit->SetedtType(precision == 0 ? edtInteger : edtFloat);
    edit->SetPrecision(precision);
    edit->SetShowMoney(money);
    edit->SetNegs(false);
    edit->SetMin(0);
    edit->SetMax(99999999);
    edit->SetValue(0);
    label->SetFocusControl(edit);
    return edit;
}
