// The marking of the wizard pages' titles with the record mode of the entry.

#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Common/RecsCvt.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace {

// The two strippers below remove only the words in this list, so it has to hold each word
// EntryModeWord can return. A word missing here would pile up in the caption each time a page is
// decorated.
const QStringList ModeWords{QStringLiteral("Plan"), QStringLiteral("Recommendation"), QStringLiteral("Verifiable"), QStringLiteral("Budget")};

// The mode word of the current entry: empty for an actual one.
QString EntryModeWord()
{
    // The keys -1 and -2 settle the word alone, whatever PABRMode holds, while a positive key
    // needs the mode to tell a recommendation from a budget. Key 0, or a positive key in another
    // mode, falls through to the empty word.
    const int key = PABRState.PABRID;
    if (key == -1)
        return QStringLiteral("Plan");
    if (key == -2)
        return QStringLiteral("Verifiable");
    if (key > 0 && PABRState.PABRMode == amRecommendation)
        return QStringLiteral("Recommendation");
    if (key > 0 && PABRState.PABRMode == amBudget)
        return QStringLiteral("Budget");
    return QString();
}

// The text without any earlier " (Word)" marks, trimmed.
QString WithoutSuffixMarks(QString text)
{
    // Removing old marks first lets a page be decorated again: "Spraying (Plan)" goes back to
    // "Spraying" before the current word is added.
    for (const QString& word : ModeWords)
        text.remove(QStringLiteral(" (") + word + QLatin1Char(')'), Qt::CaseInsensitive);
    return text.trimmed();
}

// The text without any earlier "Word :" prefixes, trimmed.
QString WithoutPrefixMarks(QString text)
{
    // The pattern also takes what stands between the word and the colon, so the number goes with
    // it: " Plan 12 : Spraying" becomes "Spraying". The word boundary keeps a caption such as
    // "Planting : Wheat" whole.
    for (const QString& word : ModeWords)
        text.remove(QRegularExpression(QStringLiteral("^\\s*") + QRegularExpression::escape(word) + QStringLiteral("\\b[^:]*:"),
                                       QRegularExpression::CaseInsensitiveOption));
    return text.trimmed();
}

// The colour follows PABRMode and not the mode word, so a budget entry gets its word in the
// caption but no colour here. The tag records the outcome: 0 for a coloured title, 1 for one left
// as it is.
void ColourTitle(TControl* title)
{
    const int mode = PABRState.PABRMode;
    if (mode == amRecommendation || mode == amPlan || mode == amVerifiable) {
        title->SetColor(GetPABRModeColour(mode));
        TFont font = title->Font();
        font.Color = clWhite;
        font.Size = 14;
        font.Style |= fsBold;
        title->SetFont(font);
        title->SetTag(0);
    } else {
        title->SetTag(1);
    }
}

// Whether costs of the record kind can be carried into later seasons in the entry's mode.
bool CostsCanBeCarried(int ActivityID)
{
    const int kind = GetRecsIDForActivityID(ActivityID, true);
    if (kind != 3 && kind != 5 && kind != 6 && kind != 9 && kind != 10)
        return false;
    const int conversion = PABRState.ConversionKind;
    // An actual entry qualifies only without a conversion, any other mode only with one of the
    // four kinds listed. A plan with conversion kind 0 therefore hides the menu item.
    if (PABRState.PABRMode == amActual)
        return conversion == 0;
    return conversion == 1 || conversion == 3 || conversion == 5 || conversion == 7;
}

void AddConversionLabel(TControl* mainTitle)
{
    QString from, to;
    if (!ConversionWords(PABRState.ConversionKind, from, to))
        return;
    QWidget* parent = mainTitle->ParentWidget();
    // The search by name keeps a second decoration of the page from adding another label; one
    // already there keeps its text.
    if (!parent || parent->findChild<QWidget*>(QStringLiteral("KWDConvertLabel1"), Qt::FindDirectChildrenOnly))
        return;
    auto* label = new TPanel(parent, QStringLiteral("KWDConvertLabel1"));
    label->SetCaption(QStringLiteral("Converting %1 to %2").arg(from, to));
    label->SetAlignment(taCenter);
    label->SetBevelOuter(bvLowered);
    label->SetBevelInner(bvRaised);
    if (kxGlobal())
        label->SetColor(kxGlobal()->Dialog.Title.Color);
    TFont font = label->Font();
    font.Color = clRed;
    font.Style |= fsBold;
    label->SetFont(font);
    label->SetHeight(QFontMetrics(font.ToQFont()).height() + 6);
    label->SetAlign(alTop);
    label->SetVisible(true);
}

} // namespace

void DecoratePageTitles(TForm* PageForm, TControl* MovedPanel, int ActivityID, const QString& NumberText)
{
    if (!PageForm)
        return;
    auto* mainTitle = dynamic_cast<TControl*>(PageForm->FindComponent(QStringLiteral("DialogTitle")));
    if (!mainTitle)
        return;
    QList<TControl*> others;
    for (const char* name : {"ChemSprayTitle", "SeedDetailsTitle"})
        if (auto* c = dynamic_cast<TControl*>(PageForm->FindComponent(QString::fromLatin1(name))))
            others << c;

    // Set in both directions and ahead of the branch below, so new and edited entries follow the
    // same rule and a reused page gets the item back.
    if (auto* allocate = dynamic_cast<TMenuItem*>(PageForm->FindComponent(QStringLiteral("AllocateCosts1"))))
        allocate->SetVisible(CostsCanBeCarried(ActivityID));

    const QString word = EntryModeWord();
    // A new entry marks all the titles found and ends here; NumberText and MovedPanel matter only
    // when editing.
    if (!WizardData.EditingExisting) {
        for (TControl* title : QList<TControl*>{mainTitle} + others) {
            const QString text = WithoutSuffixMarks(title->Caption());
            title->SetCaption(word.isEmpty() ? text : text + QStringLiteral(" (") + word + QLatin1Char(')'));
            ColourTitle(title);
        }
        AddConversionLabel(mainTitle);
        return;
    }

    if (auto* panel = dynamic_cast<TPanel*>(mainTitle))
        panel->SetAlignment(taLeftJustify);
    QList<TControl*> marked{mainTitle};
    // Only the first further title with a visible parent is marked, the spray title being tried
    // before the seed title.
    for (TControl* other : others)
        if (other->Parent() && other->Parent()->Visible()) {
            marked << other;
            break;
        }
    for (TControl* title : marked) {
        const QString text = WithoutPrefixMarks(title->Caption());
        QString prefix;
        if (!word.isEmpty()) {
            prefix = word;
            // The number goes on the main title alone, and only for a plan or recommendation:
            // "Plan" with number 12 gives " Plan 12 : Spraying", a budget " Budget : Spraying".
            if (title == mainTitle && (word == QLatin1String("Plan") || word == QLatin1String("Recommendation")) && !NumberText.trimmed().isEmpty())
                prefix += QLatin1Char(' ') + NumberText.trimmed();
            prefix += QStringLiteral(" :");
        }
        title->SetCaption(QStringLiteral(" ") + (prefix.isEmpty() ? text : prefix.trimmed() + QLatin1Char(' ') + text));
        ColourTitle(title);
    }
    if (MovedPanel && mainTitle->ParentWidget()) {
        // The panel moves into the title's parent before its top is set, because the position is
        // counted within that parent.
        MovedPanel->SetParent(mainTitle->ParentWidget());
        MovedPanel->SetAlign(alTop);
        MovedPanel->SetTop(mainTitle->Top() + mainTitle->Height());
        MovedPanel->SetTabOrder(0);
        MovedPanel->SetVisible(true);
    }
    AddConversionLabel(mainTitle);
}
