// "Local Activity Filter": the paddock activity kinds the diary and season screens show, and the
// order of the kinds on the Paddock/Season View.

#include "Cropping/View/LocalActivityFilterForm.h"

#include "Shared/CropAreas/ActivityFilter.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbRecs.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

// Activity 7 is stored under "Activity7Order". CollectEntries reads and OKClick writes through
// this one function, so the two cannot drift apart.
QString LocalFilterOrderKey(int activityID)
{
    return QStringLiteral("Activity") + QString::number(activityID) + QStringLiteral("Order");
}

} // namespace

// Builds the dialog, then fills it from CollectEntries. Without ordering the two move buttons are
// hidden and the stored positions are left untouched.
TLocalActivityFilterForm::TLocalActivityFilterForm(TComponent* owner, bool allowOrdering)
    : TForm(owner, QStringLiteral("LocalActivityFilterForm")), FAllowOrdering(allowOrdering)
{
    SetCaption(QStringLiteral("Local Activity Filter"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetHelpContext(9814);
    SetClientWidth(330);
    SetClientHeight(360);
    TheList = new TCheckListBox(this, QStringLiteral("TheList"));
    TheList->SetBounds(8, 8, 220, 290);
    Label1 = new TLabel(this, QStringLiteral("Label1"),
                        QStringLiteral("Use this filter to either display or hide activities on your Diary and Season Screens."));
    Label1->SetWordWrap(true);
    Label1->SetAutoSize(false);
    Label1->SetBounds(8, 304, 314, 48);
    const auto button = [this](const char* name, const char* caption, int top) {
        auto* b = new TButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        b->SetBounds(236, top, 86, 25);
        return b;
    };
    OK = button("OK", "OK", 8);
    OK->SetDefault(true);
    // OK closes with mrOk and also has a click handler that saves the settings; Cancel has only
    // its modal result, so nothing is written.
    OK->SetModalResult(mrOk);
    Cancel = button("Cancel", "Cancel", 38);
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    All = button("All", "All", 90);
    None = button("None", "None", 120);
    MoveUp = button("MoveUp", "Move Up", 172);
    MoveDown = button("MoveDown", "Move Down", 202);
    MoveUp->SetVisible(allowOrdering);
    MoveDown->SetVisible(allowOrdering);
    All->OnClick = [this](TObject*) { TheList->CheckAll(cbChecked); };
    None->OnClick = [this](TObject*) { TheList->CheckAll(cbUnchecked); };
    MoveUp->OnClick = [this](TObject*) { MoveUpClick(); };
    MoveDown->OnClick = [this](TObject*) { MoveDownClick(); };
    OK->OnClick = [this](TObject*) { OKClick(); };
    SetActiveControl(TheList);

    // The list is filled in the order of Entries, so line i shows entry i; SwapFilterItems keeps
    // the two in step. Each line also carries its activity ID, which OKClick uses for saving.
    CollectEntries();
    for (const TFilterInfo& e : Entries) {
        const int i = TheList->Items().AddObject(e.Caption, IntToObj(e.ActivityID));
        TheList->SetChecked(i, e.Enabled);
    }
    DoCreate();
}

// Derives the activity kinds from the Boolean fields of the PADiary query instead of a fixed list:
// a field counts when its name maps to an activity ID.
void TLocalActivityFilterForm::CollectEntries()
{
    PushBusyCursor();
    // The guard restores the cursor on the early return below and on an exception too.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    TRecs* recs = Recs();
    TkxQuery* diary = recs ? recs->Query(QStringLiteral("PADiary")) : nullptr;
    if (!diary)
        return;
    // Only the field definitions are needed, so they are loaded on demand and no record is read
    // here.
    if (diary->FieldDefs().Count() == 0)
        diary->UpdateFieldDefs();
    for (int i = 0; i < diary->FieldDefs().Count(); ++i) {
        const TFieldDef* def = diary->FieldDefs()[i];
        const QString lower = def->Name.toLower();
        if (def->DataType != ftBoolean || lower.contains(QStringLiteral("recsplan")) || lower.contains(QStringLiteral("recsrmd"))
            || lower.contains(QStringLiteral("recsverifiable")))
            continue;
        const int id = GetActivityIDForTableName(def->Name);
        if (id <= 0)
            continue;
        // A kind switched off in the settings and hidden here is not offered.
        if (!IsActivityEnabled(id) && !IsActivityShown(id))
            continue;
        // Several fields can lead to the same activity; the first one found stands for it.
        if (std::any_of(Entries.begin(), Entries.end(), [id](const TFilterInfo& e) { return e.ActivityID == id; }))
            continue;
        // OKClick stores positions counted from 0, so the default of 999 puts kinds without a
        // stored position behind the others. The stable sort keeps those in field order.
        Entries << TFilterInfo{GetCaptionForActivityID(id), id, IsActivityShown(id),
                               GetConfigInteger(clUser, LocalFilterOrderKey(id), 999)};
    }
    if (FAllowOrdering)
        std::stable_sort(Entries.begin(), Entries.end(), [](const TFilterInfo& a, const TFilterInfo& b) { return a.DisplayOrder < b.DisplayOrder; });
    else
        std::stable_sort(Entries.begin(), Entries.end(),
                         [](const TFilterInfo& a, const TFilterInfo& b) { return a.Caption.compare(b.Caption, Qt::CaseInsensitive) < 0; });
}

// Exchanges two lines in the list and in Entries. The selection is tested first, before an index
// is used.
void TLocalActivityFilterForm::SwapFilterItems(int from, int to)
{
    if (TheList->ItemIndex() < 0)
        throw Exception(QStringLiteral("Please select an item before proceeding."));
    // Both check marks are read before the exchange and written back crosswise, so each mark moves
    // with its activity.
    const bool fromChecked = TheList->Checked(from);
    const bool toChecked = TheList->Checked(to);
    TheList->Items().Exchange(from, to);
    TheList->SetChecked(from, toChecked);
    TheList->SetChecked(to, fromChecked);
    Entries.swapItemsAt(from, to);
    // The selection follows the moved line.
    TheList->SetItemIndex(to);
}

void TLocalActivityFilterForm::MoveUpClick()
{
    const int index = TheList->ItemIndex();
    // Covers the top line and, with an index of -1, no selection: both do nothing.
    if (index <= 0)
        return;
    SwapFilterItems(index, index - 1);
}

void TLocalActivityFilterForm::MoveDownClick()
{
    const int count = TheList->Items().Count();
    const int index = TheList->ItemIndex();
    // With no selection the index is -1 and passes this test when the list has lines;
    // SwapFilterItems then raises its message asking for a selection.
    if (count == 0 || index == count - 1)
        return;
    SwapFilterItems(index, index + 1);
}

void TLocalActivityFilterForm::OKClick()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    for (int i = 0; i < TheList->Items().Count(); ++i) {
        const int id = int(ObjToInt(TheList->Items().Objects(i)));
        SetActivityShown(id, TheList->Checked(i));
        // Without ordering the list is alphabetical, and saving those positions would overwrite
        // the order the user chose elsewhere.
        if (FAllowOrdering)
            SetConfigInteger(clUser, LocalFilterOrderKey(id), i);
    }
}

// By the time this returns true the settings have been stored by OKClick, so the caller only has
// to refresh what it shows.
bool ShowLocalActivityFilter(bool allowOrdering)
{
    TLocalActivityFilterForm form(nullptr, allowOrdering);
    return form.ShowModal() == mrOk;
}
