/*
 * Draws an animal's pedigree as a clickable chart of fifteen boxes and lets the user choose which
 * details the boxes and the report show. ShowAnimal loads a tree of nodes by recursive queries,
 * then ShowPedigree copies it into the boxes, which are numbered like a binary heap: box n has its
 * sire at 2n+1 and its dam at 2n+2. A mouse release stores the box hit in Remembered,
 * BloodlineClick steps to that ancestor and pushes the current animal on BackList, and BackClick
 * pops it. The item choices live in the configuration, which the settings dialog writes and
 * BloodlineNodeText reads again for each box.
 */
#include "Animals/fmBloodline.h"

#include "Animals/SARep_Bloodline.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Rows.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTextOption>
#include <QVBoxLayout>

namespace {

// The position here is the item number used by the switch in BloodlineNodeText and by both
// settings lists, so the orders must agree. The text is also part of the configuration key:
// rewording a caption loses the choice stored under the old one.
const char* const BloodlineCaptions[BloodlineItemCount] = {"Visual ID", "Electronic ID", "Other ID", "NLIS ID", "Tattoo", "Date Of Birth", "Age in Years",
                                                            "Age In Days", "Mob Code", "Paddock", "Status", "Comments", "NickName"};

constexpr int BoxWidth = 180, BoxHeight = 60, BoxGap = 10, GenerationGap = 40;

// The generation of a box (0 the animal, 3 the great-grandparents) and its place in that generation.
int GenerationOf(int box)
{
    // Generation g ends before box 2^(g+1)-1. For box 5 the tests 5 >= 1 and 5 >= 3 hold and 5 >=
    // 7 fails, which gives generation 2.
    int g = 0;
    while (box >= (2 << g) - 1)
        ++g;
    return g;
}

// The letter and colour an icon is drawn with.
QPair<QString, QColor> IconMark(int icon)
{
    // Marks 0 and 1 follow from a box's place as sire or dam; 2 to 5 come from SexIcon and are
    // used for the root box. An index of -1 gives an empty text, so no mark is seen.
    switch (icon) {
    case 0: return {QStringLiteral("S"), QColor(Qt::blue)};
    case 1: return {QStringLiteral("D"), QColor(Qt::red)};
    case 2: return {QStringLiteral("M"), QColor(Qt::blue)};
    case 3: return {QStringLiteral("F"), QColor(Qt::red)};
    case 4: return {QStringLiteral("N"), QColor(Qt::darkGreen)};
    case 5: return {QStringLiteral("U"), QColor(Qt::darkGreen)};
    default: return {QString(), QColor()};
    }
}

int SexIcon(const QString& sex)
{
    // Case is ignored, so "Female" gives 3. Text that matches none of the four words gives -1.
    const QString s = sex.toLower();
    return s == QLatin1String("male") ? 2 : s == QLatin1String("female") ? 3 : s == QLatin1String("neuter") ? 4 : s == QLatin1String("unknown") ? 5 : -1;
}

} // namespace

QString BloodlineItemCaption(int item)
{
    return item >= 0 && item < BloodlineItemCount ? QString::fromLatin1(BloodlineCaptions[item]) : QString();
}

bool IsBloodlineItemShown(int item, bool report)
{
    // The prefix keeps the two choices for one item apart: "rTattoo" for the report, "tTattoo" for
    // the tree. SetBloodlineItemShown must build the same key.
    return GetConfigBoolean(clUserOrSystem, (report ? QStringLiteral("r") : QStringLiteral("t")) + BloodlineItemCaption(item), false);
}

void SetBloodlineItemShown(int item, bool report, bool shown)
{
    SetConfigBoolean(clUserOrSystem, (report ? QStringLiteral("r") : QStringLiteral("t")) + BloodlineItemCaption(item), shown);
}

// --- the pedigree ----------------------------------------------------------------------------------------

void TBloodlineNode::LoadPedigree(int animalID, int generations)
{
    using namespace SaRows;
    *this = TBloodlineNode();
    // Set before the query, so a node whose animal is not found still carries its ID, with Found
    // left false and no parents.
    AnimalID = animalID;
    auto q = OpenQuery(QStringLiteral("SELECT VisualID, ElectronicID, OtherID, NLISID, Nickname, Tattoo, BirthDate, Status, MobCode, Pdk, Comments, Age, "
                                      "AgeDays, Sex, StatusDate, SireAID, DamAID FROM SA_AllAnimalsDetails WHERE (AnimalID=:AnimalID)"),
                       {{"AnimalID", animalID}});
    if (q->Eof())
        return;
    Found = true;
    VisualID = TextOf(q.get(), "VisualID");
    ElectronicID = TextOf(q.get(), "ElectronicID");
    OtherID = TextOf(q.get(), "OtherID");
    NLISID = TextOf(q.get(), "NLISID");
    Nickname = TextOf(q.get(), "Nickname");
    Tattoo = TextOf(q.get(), "Tattoo");
    // A birth date of 0 stands for none; BloodlineNodeText then leaves the date and both ages
    // blank.
    BirthDate = q->FieldByName("BirthDate")->IsNull() ? 0 : q->FieldByName("BirthDate")->AsFloat();
    Status = IntOr(q.get(), "Status", 0);
    StatusText = AnimalStatusText(Status);
    // The date is kept for these two statuses only; for others the field stays as the reset at the
    // top left it.
    if ((Status == 3 || Status == 4) && !q->FieldByName("StatusDate")->IsNull())
        StatusDate = q->FieldByName("StatusDate")->AsFloat();
    MobCode = TextOf(q.get(), "MobCode");
    Pdk = TextOf(q.get(), "Pdk");
    Comments = TextOf(q.get(), "Comments");
    // Rounds to four decimals: 2.345678 becomes 2.3457.
    Age = std::round(q->FieldByName("Age")->AsFloat() * 10000) / 10000;
    AgeDays = IntOr(q.get(), "AgeDays", 0);
    Sex = SexCodeText(TextOf(q.get(), "Sex"));
    SireAID = IntOr(q.get(), "SireAID", 0);
    DamAID = IntOr(q.get(), "DamAID", 0);
    // Releases this query before the recursion, so that a query is not held open for each
    // generation above it.
    q.reset();
    // This count is what ends the recursion, even if the records name an animal as its own
    // ancestor. With 0 the parent IDs are filled in but no parent nodes are made.
    if (generations <= 0)
        return;
    // An ID of 0 means no recorded parent, and Sire stays null. An ancestor found on both sides of
    // the family is loaded twice, as two separate nodes.
    if (SireAID > 0) {
        Sire = std::make_unique<TBloodlineNode>();
        Sire->LoadPedigree(SireAID, generations - 1);
    }
    if (DamAID > 0) {
        Dam = std::make_unique<TBloodlineNode>();
        Dam->LoadPedigree(DamAID, generations - 1);
    }
}

TBloodlineNode* TBloodlineNode::FindAnimal(int animalID)
{
    // Searches depth first, the whole sire side before the dam side, so an animal that occurs
    // twice is found at its first place in that order.
    if (AnimalID == animalID)
        return this;
    for (TBloodlineNode* parent : {Sire.get(), Dam.get()})
        if (parent)
            if (TBloodlineNode* found = parent->FindAnimal(animalID))
                return found;
    return nullptr;
}

QString BloodlineNodeText(const TBloodlineNode& node)
{
    QString text;
    const bool born = node.BirthDate > 0;
    for (int item = 0; item < BloodlineItemCount; ++item) {
        // Tests the tree choice, not the report choice.
        if (!IsBloodlineItemShown(item, false))
            continue;
        QString line;
        switch (item) {
        case 0: line = node.VisualID; break;
        case 1: line = node.ElectronicID; break;
        case 2: line = node.OtherID; break;
        case 3: line = node.NLISID; break;
        case 4: line = node.Tattoo; break;
        case 5: line = born ? DateToStr(node.BirthDate) : QString(); break;
        case 6: line = born ? FormatFloat(QStringLiteral("#.#"), node.Age) : QString(); break;
        case 7: line = born ? QString::number(node.AgeDays) : QString(); break;
        case 8: line = node.MobCode; break;
        case 9: line = node.Pdk; break;
        case 10: line = node.StatusText; break;
        case 11: line = node.Comments; break;
        case 12: line = node.Nickname; break;
        }
        // A chosen item takes a line even when its value is empty, so the same item stands on the
        // same row in each box. With no items chosen the text is empty.
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

// --- the chart -------------------------------------------------------------------------------------------

struct TfmBloodline::TBox {
    QGraphicsRectItem* Frame = nullptr;
    QGraphicsTextItem* Text = nullptr;
    QGraphicsSimpleTextItem* Icon = nullptr;
    // Keeps the "\r\n" line ends of BloodlineNodeText; the text item gets a converted copy in
    // ShowPedigree.
    QString Caption;
    // The ID of the animal shown, or 0 while the box has none.
    int Animal = 0;
    int IconIndex = -1;
};

// The chart's view: a released mouse button tells the form which box was under the pointer.
class TBloodlineChartView : public QGraphicsView {
public:
    TBloodlineChartView(QGraphicsScene* scene, QWidget* parent, TfmBloodline* form) : QGraphicsView(scene, parent), Form(form) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The base class handles the release first. The position is in viewport coordinates, which
        // is what mapToScene in ChartMouseUp expects.
        QGraphicsView::mouseReleaseEvent(event);
        Form->ChartMouseUp(event->position().toPoint());
    }

private:
    TfmBloodline* Form;
};

TfmBloodline::TfmBloodline(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmBloodline"))
{
    SetCaption(QStringLiteral("Bloodline"));
    SetHelpContext(40000);
    SetPosition(poOwnerFormCenter);
    // Room for four columns and eight rows: 4 * 180 + 3 * 40 + 40 = 880 wide and 8 * 70 + 80 = 640
    // high.
    SetClientWidth(4 * BoxWidth + 3 * GenerationGap + 40);
    SetClientHeight(8 * (BoxHeight + BoxGap) + 80);

    pnlButtons = new TPanel(this, QStringLiteral("pnlButtons"));
    pnlButtons->SetAlign(alTop);
    pnlButtons->SetHeight(36);
    pnlButtons->SetBevelOuter(bvNone);
    int left = 6;
    // Captures left by reference, so the order of the calls below is the order on screen, 84
    // pixels apart.
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new TButton(pnlButtons, QString::fromLatin1(name), caption);
        b->SetBounds(left, 6, 80, 25);
        left += 84;
        return b;
    };
    btnClose = button("btnClose", QStringLiteral("&Close"));
    btnHelp = button("btnHelp", QStringLiteral("&Help"));
    btnPrint = button("btnPrint", QStringLiteral("Print..."));
    btnBloodline = button("btnBloodline", QStringLiteral("&Bloodline..."));
    btnSettings = button("btnSettings", QStringLiteral("Settings..."));
    btnBack = button("btnBack", QStringLiteral("Back"));
    btnClose->SetCancel(true);
    btnClose->SetModalResult(mrCancel);

    auto* chartPanel = new TPanel(this, QStringLiteral("pnlChart"));
    chartPanel->SetAlign(alClient);
    chartPanel->SetBevelOuter(bvNone);
    auto* layout = new QVBoxLayout(chartPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    Scene = new QGraphicsScene(this);
    Chart = new TBloodlineChartView(Scene, chartPanel, this);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Chart);

    // The fifteen boxes, drawn from left to right: generation g in column g, each box centred on the
    // boxes of its parents.
    for (int box = 0; box < BoxCount; ++box) {
        const int g = GenerationOf(box);
        // The place within the generation: box 5 in generation 2 gives 5 - 3 = 2.
        const int k = box - ((1 << g) - 1);
        // How many great-grandparent rows the box covers. Box 1 covers 4, so its top is (0 + 1.5)
        // * 70 = 105; box 7 covers 1 and starts at 0.
        const int span = 1 << (3 - g);
        const double top = (k * span + (span - 1) / 2.0) * (BoxHeight + BoxGap);
        const double x = g * (BoxWidth + GenerationGap);
        auto* b = new TBox;
        // The position is put in the rectangle and the item itself stays at the origin, so rect()
        // is already in scene coordinates. The connecting lines, BoxPoint and ChartMouseUp depend
        // on that.
        b->Frame = Scene->addRect(x, top, BoxWidth, BoxHeight, QPen(Qt::black), QBrush(Qt::white));
        b->Text = Scene->addText(QString());
        b->Text->setTextWidth(BoxWidth - 24);
        b->Text->setPos(x + 20, top);
        b->Icon = Scene->addSimpleText(QString());
        b->Icon->setPos(x + 4, top + 2);
        if (box > 0)
            b->IconIndex = box % 2 == 1 ? 0 : 1;
        Boxes << b;
        if (box > 0) {
            // Reverses the 2n+1 and 2n+2 numbering: boxes 5 and 6 both give 2. The child has the
            // lower number, so it is already in Boxes.
            const int child = (box - 1) / 2;
            const QRectF from = Boxes[child]->Frame->rect();
            Scene->addLine(from.right(), from.center().y(), x, top + BoxHeight / 2.0, QPen(Qt::gray));
        }
    }

    btnClose->OnClick = [this](TObject*) { Close(); };
    btnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    btnPrint->OnClick = [this](TObject*) {
        if (Root)
            PrintBloodlineReport(*Root);
    };
    btnBloodline->OnClick = [this](TObject*) { BloodlineClick(); };
    btnBack->OnClick = [this](TObject*) { BackClick(); };
    btnSettings->OnClick = [this](TObject*) { SettingsClick(); };
    btnBack->SetEnabled(false);
    btnBloodline->SetEnabled(false);
    DoCreate();
}

TfmBloodline::~TfmBloodline()
{
    // Frees the box records only; their graphics items belong to the scene, which is a child of
    // this form.
    qDeleteAll(Boxes);
}

void TfmBloodline::ShowAnimal(int animalID)
{
    TCursorGuard busy;
    Root = std::make_unique<TBloodlineNode>();
    Root->LoadPedigree(animalID);
    ShowPedigree();
}

void TfmBloodline::ResetPedigreeChart()
{
    for (int box = 0; box < BoxCount; ++box) {
        TBox* b = Boxes[box];
        b->Caption = QStringLiteral(" Unknown");
        b->Animal = 0;
        // Only the root's mark depends on the animal. The others keep the sire or dam mark set in
        // the constructor.
        if (box == 0)
            b->IconIndex = -1;
        b->Frame->setBrush(QBrush(Qt::white));
    }
}

void TfmBloodline::FillPedigreeChart(const TBloodlineNode* node, int box)
{
    const int sireBox = 2 * box + 1, damBox = 2 * box + 2;
    // Ends the recursion at the last column: box 7 would have its sire at 15. Deeper nodes in the
    // tree are not drawn.
    if (sireBox >= BoxCount)
        return;
    const std::pair<const TBloodlineNode*, int> parents[] = {{node->Sire.get(), sireBox}, {node->Dam.get(), damBox}};
    for (const auto& [parent, parentBox] : parents) {
        if (!parent)
            continue;
        // A parent whose record was not found still has a node, so its box takes that node's text
        // and ID instead of " Unknown".
        Boxes[parentBox]->Caption = BloodlineNodeText(*parent);
        Boxes[parentBox]->Animal = parent->AnimalID;
        FillPedigreeChart(parent, parentBox);
    }
}

void TfmBloodline::ShowPedigree()
{
    // The remembered box belonged to the previous pedigree, so the choice is dropped before the
    // boxes change.
    btnBloodline->SetEnabled(false);
    Remembered = -1;
    ResetPedigreeChart();
    if (Root) {
        Boxes[0]->Caption = BloodlineNodeText(*Root);
        Boxes[0]->Animal = Root->AnimalID;
        Boxes[0]->IconIndex = SexIcon(Root->Sex);
        Boxes[0]->Frame->setBrush(QBrush(QColor(255, 255, 200)));
        FillPedigreeChart(Root.get(), 0);
    }
    for (TBox* b : Boxes) {
        QString shown = b->Caption;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Takes off just the final line end, so a blank last item still keeps its row.
        if (shown.endsWith(QLatin1Char('\n')))
            shown.chop(1);
        b->Text->setPlainText(shown);
        const auto [mark, colour] = IconMark(b->IconIndex);
        b->Icon->setText(mark);
        b->Icon->setBrush(colour);
    }
    btnBack->SetEnabled(!BackList.isEmpty());
}

QString TfmBloodline::BoxText(int box) const
{
    // value() gives null for a number out of range, so the box accessors return an empty result
    // instead of failing.
    return Boxes.value(box) ? Boxes[box]->Caption : QString();
}

int TfmBloodline::BoxAnimal(int box) const
{
    return Boxes.value(box) ? Boxes[box]->Animal : 0;
}

int TfmBloodline::BoxIcon(int box) const
{
    return Boxes.value(box) ? Boxes[box]->IconIndex : -1;
}

// Gives the box centre in the viewport coordinates that ChartMouseUp takes, at the current scroll
// position.
QPoint TfmBloodline::BoxPoint(int box) const
{
    return Boxes.value(box) ? Chart->mapFromScene(Boxes[box]->Frame->rect().center()) : QPoint();
}

void TfmBloodline::ChartMouseUp(const QPoint& at)
{
    Remembered = -1;
    const QPointF p = Chart->mapToScene(at);
    for (int box = 0; box < BoxCount; ++box)
        if (Boxes[box]->Frame->rect().contains(p))
            Remembered = box;
    // Box 0 is the animal already shown and -1 is a release between boxes, so neither enables the
    // button.
    btnBloodline->SetEnabled(Remembered > 0);
}

// Steps to the chosen ancestor's own pedigree, remembering the animal shown now for "Back".
void TfmBloodline::BloodlineClick()
{
    if (Remembered <= 0 || !Root)
        return;
    const int animal = Boxes[Remembered]->Animal;
    // A box without an animal holds 0, and the click then does nothing.
    if (animal <= 0 || !Root->FindAnimal(animal))
        return;
    // Must come before ShowAnimal, which replaces Root and sets the Back button from the length of
    // BackList.
    BackList << Root->AnimalID;
    ShowAnimal(animal);
}

void TfmBloodline::BackClick()
{
    if (BackList.isEmpty())
        return;
    // The entry is removed before the chart is redrawn, so Back is disabled once the first animal
    // is shown again. Stepping back adds no entry of its own.
    ShowAnimal(BackList.takeLast());
}

void TfmBloodline::SettingsClick()
{
    // Loads the same animal again so that the boxes take up the new item choices; BackList is not
    // touched.
    if (ShowBloodlineSettings() && Root)
        ShowAnimal(Root->AnimalID);
}

void ShowBloodline(int animalID)
{
    TfmBloodline dlg(nullptr);
    dlg.ShowAnimal(animalID);
    dlg.ShowModal();
}

// --- settings --------------------------------------------------------------------------------------------

TfmBloodlineSettings::TfmBloodlineSettings(TComponent* owner) : TForm(owner, QStringLiteral("fmBloodlineSettings"))
{
    SetCaption(QStringLiteral("Boodline"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(400);
    SetClientHeight(330);
    auto* header = new TPanel(this, QStringLiteral("pnlHeader"));
    header->SetBounds(8, 8, 384, 24);
    header->SetCaption(QStringLiteral("Bloodline Settings"));
    header->SetColor(clYellow);
    auto* reportLabel = new TLabel(this, QStringLiteral("lblReport"), QStringLiteral("Show on &Report:"));
    reportLabel->SetBounds(8, 40, 180, 16);
    auto* treeLabel = new TLabel(this, QStringLiteral("lblTree"), QStringLiteral("Show on &Tree:"));
    treeLabel->SetBounds(204, 40, 180, 16);
    clbReport = new TCheckListBox(this, QStringLiteral("clbReport"));
    clbReport->SetBounds(8, 58, 188, 196);
    clbTree = new TCheckListBox(this, QStringLiteral("clbTree"));
    clbTree->SetBounds(204, 58, 188, 196);
    reportLabel->SetFocusControl(clbReport);
    treeLabel->SetFocusControl(clbTree);
    auto* note = new TLabel(this, QStringLiteral("lblNote"),
                            QStringLiteral("Report items appear at the top left of the report. Tree items appear for each animal in the tree (at most 3)."));
    note->SetWordWrap(true);
    note->SetBounds(8, 258, 384, 32);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnOK->SetBounds(228, 298, 80, 25);
    btnOK->SetDefault(true);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnCancel->SetBounds(312, 298, 80, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    // Adds the captions in item order, so a list index is the item number. OnShow and OKClick rely
    // on this.
    for (int item = 0; item < BloodlineItemCount; ++item) {
        clbReport->Items().Add(BloodlineItemCaption(item));
        clbTree->Items().Add(BloodlineItemCaption(item));
    }
    // Reads the stored choices at each showing, so ticks left from a cancelled change do not
    // remain.
    OnShow = [this](TObject*) {
        for (int item = 0; item < BloodlineItemCount; ++item) {
            clbReport->SetChecked(item, IsBloodlineItemShown(item, true));
            clbTree->SetChecked(item, IsBloodlineItemShown(item, false));
        }
    };
    // The button is given no modal result here, because OKClick decides whether the dialog may
    // close.
    btnOK->OnClick = [this](TObject*) { OKClick(); };
    DoCreate();
}

void TfmBloodlineSettings::OKClick()
{
    int tree = 0;
    for (int item = 0; item < BloodlineItemCount; ++item)
        tree += clbTree->Checked(item) ? 1 : 0;
    // Checked before anything is stored: three ticks pass, while four give the message and leave
    // the dialog open with the configuration unchanged. The report list has no limit.
    if (tree > 3) {
        ShowInfoMessage(Caption(), QStringLiteral("Show on Tree"), QStringLiteral("Please select a maximum of 3 items on this list"));
        return;
    }
    for (int item = 0; item < BloodlineItemCount; ++item) {
        SetBloodlineItemShown(item, true, clbReport->Checked(item));
        SetBloodlineItemShown(item, false, clbTree->Checked(item));
    }
    SetModalResult(mrOk);
}

bool ShowBloodlineSettings()
{
    TfmBloodlineSettings dlg(nullptr);
    return dlg.ShowModal() == mrOk;
}
