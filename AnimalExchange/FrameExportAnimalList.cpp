#include "AnimalExchange/FrameExportAnimalList.h"

#include "AnimalExchange/AnimalExportWriter.h"

#include "Animals/sa_ExportLookups.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Objects.h"
#include "Animals/sa_ShowLists.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QCoreApplication>

TFrameExportAnimalList::TFrameExportAnimalList(QWidget* parent, const QString& name) : TPanel(parent, name)
{
    SetBevelOuter(bvNone);
    SetBounds(0, 0, 420, 260);
    lstAnimals = new TListBox(this, QStringLiteral("lstAnimals"));
    lstAnimals->SetMultiSelect(true);
    lstAnimals->SetBounds(4, 4, 300, 252);
    lstAnimals->SetAnchors(akLeft | akTop | akRight | akBottom);
    btnShowAnimals = new TButton(this, QStringLiteral("btnShowAnimals"), QStringLiteral("&Show Animals"));
    btnShowAnimals->SetBounds(312, 4, 104, 25);
    btnToolsAnimals = new TButton(this, QStringLiteral("btnToolsAnimals"), QStringLiteral("&Tools"));
    btnToolsAnimals->SetBounds(312, 34, 104, 25);
    btnSelectAll = new TButton(this, QStringLiteral("btnSelectAll"), QStringLiteral("Select All"));
    btnSelectAll->SetBounds(312, 74, 104, 25);
    btnSelectAll->SetTag(0);
    btnSelectAll->SetHint(QStringLiteral("Select every item in the list"));
    btnSelNone = new TButton(this, QStringLiteral("btnSelNone"), QStringLiteral("De-Select All"));
    btnSelNone->SetBounds(312, 104, 104, 25);
    btnSelNone->SetTag(1);
    btnSelNone->SetHint(QStringLiteral("De-Select every item in the list"));
    btnInvert = new TButton(this, QStringLiteral("btnInvert"), QStringLiteral("Invert Selections"));
    btnInvert->SetBounds(312, 134, 104, 25);
    btnInvert->SetTag(2);
    btnInvert->SetHint(QStringLiteral("Invert all selected items... make them unselected"));
    for (TButton* b : {btnShowAnimals, btnToolsAnimals, btnSelectAll, btnSelNone, btnInvert})
        b->SetAnchors(akTop | akRight);

    popmShowAnimals = new TPopupMenu(this, QStringLiteral("popmShowAnimals"));
    AddShowItem("AllAnimals1", QStringLiteral("All Animals Assigned or \"Off Farm\""), 0);
    AddShowItem("AnimalsunassigntoanyMob1", QStringLiteral("All Animals Unassign to Any Mob"), 1);
    AddShowItem("Filter1", QStringLiteral("Filter Animals By..."), 2);
    popmShowAnimals->Items()->Add(new TMenuItem(popmShowAnimals, QStringLiteral("N1"), QStringLiteral("-")));
    const char* const names[] = {"AllMales1", "AllFemales1", "AllNeuter1", "AllCurrent1", "AllAgistedAway1", "AllTransferOut1",
                                 "AllDead1",  "AllRationed1", "AllLost1",  "AllSoldLive1", "AllSoldSlaughtered1"};
    const char* const captions[] = {"All Males", "All Females", "All Neuter", "All Current", "All Agisted Away", "All Transfer Out",
                                    "All Dead", "All Rationed", "All Lost", "All Sold (Live)", "All Sold (Slaughtered)"};
    for (int i = 0; i < 11; ++i)
        AddShowItem(names[i], QString::fromLatin1(captions[i]), i + 3);

    popmToolsAnimals = new TPopupMenu(this, QStringLiteral("popmToolsAnimals"));
    FTools[0] = AddToolsItem("ShowNickname", "Show Nickname", 1);
    FTools[1] = AddToolsItem("ShowOtherID", "Show Other ID", 2);
    FTools[2] = AddToolsItem("ShowTattoo", "Show Tattoo", 3);
    FTools[3] = AddToolsItem("ShowEID", "Show Electronic ID", 4);
    FTools[4] = AddToolsItem("ShowSex", "Show Sex", 5);

    btnShowAnimals->OnClick = [this](TObject*) { PopupMenuBelow(popmShowAnimals, btnShowAnimals); };
    btnToolsAnimals->OnClick = [this](TObject*) {
        popmToolsAnimalsPopup();
        PopupMenuBelow(popmToolsAnimals, btnToolsAnimals);
    };
    for (TButton* b : {btnSelectAll, btnSelNone, btnInvert})
        b->OnClick = [this, b](TObject*) { SetAllSelected(lstAnimals, b->Tag()); };
}

TFrameExportAnimalList::~TFrameExportAnimalList() = default;

TMenuItem* TFrameExportAnimalList::AddShowItem(const char* name, const QString& caption, int tag)
{
    auto* item = new TMenuItem(popmShowAnimals, QString::fromLatin1(name), caption);
    item->SetTag(tag);
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
    item->OnClick = [this, item](TObject*) { ShowAnimalsClick(item); };
    popmShowAnimals->Items()->Add(item);
    return item;
}

TMenuItem* TFrameExportAnimalList::AddToolsItem(const char* name, const char* caption, int tag)
{
    auto* item = new TMenuItem(popmToolsAnimals, QString::fromLatin1(name), QString::fromLatin1(caption));
    item->SetTag(tag);
    item->OnClick = [this, item](TObject*) { ShowAnimalInfoClick(item); };
    popmToolsAnimals->Items()->Add(item);
    return item;
}

void TFrameExportAnimalList::LoadDisplayOptions()
{
    LoadIDDisplayChecks(FTools[0], FTools[1], FTools[2], FTools[4], FTools[3]);
}

void TFrameExportAnimalList::popmToolsAnimalsPopup()
{
    LoadDisplayOptions();
}

bool TFrameExportAnimalList::Fill(TMenuItem* item, bool quiet)
{
    if (!item)
        return false;
    std::vector<std::unique_ptr<TAnimalObj>> animals;
    TShowListRequest request;
    request.Source = item;
    request.List = lstAnimals;
    request.Animals = &animals;
    request.ReuseFilter = quiet;
    StopAnimalListFill() = false;
    bool loaded = false;
    try {
        loaded = LoadShowAnimalsList(request);
    } catch (...) {
        // A fill that failed part way leaves no entry without its animal.
        lstAnimals->Clear();
        FAnimals.clear();
        throw;
    }
    if (!loaded)
        return false;
    // One tick in the group.
    for (int i = 0; i < popmShowAnimals->Items()->Count(); ++i)
        if (TMenuItem* other = popmShowAnimals->Items()->Items(i); other != item)
            other->SetChecked(false);
    item->SetChecked(true);
    FAnimals = std::move(animals);
    return true;
}

void TFrameExportAnimalList::ShowAnimalsClick(TMenuItem* item)
{
    Fill(item, false);
}

void TFrameExportAnimalList::ShowAnimalInfoClick(TMenuItem* item)
{
    item->SetChecked(!item->Checked());
    SetIDDisplayOption(item->Tag(), item->Checked());
    Fill(ActiveShowItem(), true);
}

void TFrameExportAnimalList::ShowAnimalsByTag(int tag)
{
    if (tag < 0)
        return;
    for (int i = 0; i < popmShowAnimals->Items()->Count(); ++i)
        if (TMenuItem* item = popmShowAnimals->Items()->Items(i); item->Tag() == tag && item->Caption() != QLatin1String("-")) {
            Fill(item, true);
            return;
        }
}

TMenuItem* TFrameExportAnimalList::ActiveShowItem() const
{
    for (int i = 0; i < popmShowAnimals->Items()->Count(); ++i)
        if (TMenuItem* item = popmShowAnimals->Items()->Items(i); item->Checked())
            return item;
    return nullptr;
}

const TAnimalObj* TFrameExportAnimalList::Animal(int index) const
{
    return index >= 0 && index < int(FAnimals.size()) ? FAnimals[size_t(index)].get() : nullptr;
}

int TFrameExportAnimalList::WriteSelectionToFilter(TProgressBar* progress)
{
    const int entries = std::min(lstAnimals->Count(), int(FAnimals.size()));
    const bool all = lstAnimals->SelCount() == 0;
    QList<int> ids;
    for (int i = 0; i < entries; ++i)
        if (all || lstAnimals->Selected(i))
            ids << FAnimals[size_t(i)]->AnimalID;
    if (progress) {
        progress->SetMax(int(ids.size()));
        progress->SetPosition(0);
    }
    WriteAnimalFilter(ids, GetCurrentUserID(), [progress] {
        if (progress)
            progress->StepIt();
    });
    return int(ids.size());
}
