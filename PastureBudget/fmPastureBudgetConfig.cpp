/*
 * Runs one dialog in three modes: setting up a new pasture plan, changing an existing one, and
 * retrieving livestock tallies into the open plan. The constructor builds the controls in edit
 * mode, and one of the Prepare methods then sets the mode and loads its data. Stock class ticks
 * live in Classes and mob links in memLink, while the list boxes and the grid are views of them.
 * OK leads to Retrieve in retrieve mode and to Save otherwise, and each writes in a single
 * transaction. PBBudgetInfo holds the open plan and must be loaded before editing or retrieving.
 */
#include "PastureBudget/fmPastureBudgetConfig.h"

#include "PastureBudget/PBGlobals.h"
#include "PastureBudget/fmPBStockClasses.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/PictureMask.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QSet>
#include <memory>
#include <string_view>

namespace {

const QString ConfigCaption = QStringLiteral("Pasture Planner");
// The first letter of every word in upper case.
const QString PlanNameMask = QStringLiteral("*[![*?]*[{#, ,.,;,,;;,:,;[,;],(,),}]]");
// Digits with one decimal at most, no sign.
const QString CoverMask = QStringLiteral("*#[.#]");

// Gives the word for a livestock type's number. These are the same three types that LoadLinks asks
// for when it lists the mobs of a new plan; any other number gives an empty text.
QString LivestockTypeText(int type)
{
    switch (type) {
    case 0: return QStringLiteral("Cattle");
    case 1: return QStringLiteral("Sheep");
    case 3: return QStringLiteral("Goats");
    default: return QString();
    }
}

TLabel* CaptionLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    auto* label = new TLabel(parent, QString::fromLatin1(name), caption);
    // Callers pass the top of the edit box beside the label. The three pixels bring the caption
    // level with the box's text: a box at 8 gets its label at 11.
    label->SetBounds(left, top + 3, width, 16);
    return label;
}

TMarkupLabel* Note(QWidget* parent, const char* name, const QString& text)
{
    // The label reads markup, so the text is escaped before it is put between the tags. A < or &
    // in a note then shows as that character.
    auto* note = new TMarkupLabel(parent, QString::fromLatin1(name),
                                  QStringLiteral("<font color=\"red\">Note:</font> <font color=\"navy\">%1</font>").arg(text.toHtmlEscaped()));
    note->SetWordWrap(true);
    note->SetAutoSize(false);
    note->SetAlign(alBottom);
    note->SetHeight(48);
    return note;
}

} // namespace

TfmPastureBudgetConfig::TfmPastureBudgetConfig(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmPastureBudgetConfig"))
{
    SetCaption(ConfigCaption);
    SetDialogLook(*this, 540, 540);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), ConfigCaption);
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(26);
    pnlTitle->SetColor(clYellow);
    auto* buttons = new TPanel(this, QStringLiteral("pnlButtons"));
    buttons->SetAlign(alBottom);
    buttons->SetHeight(36);
    buttons->SetBevelOuter(bvNone);
    OK_Btn = new TButton(buttons, QStringLiteral("OK_Btn"), QStringLiteral("&OK"));
    OK_Btn->SetBounds(354, 6, 83, 24);
    OK_Btn->SetDefault(true);
    Cancel_Btn = new TButton(buttons, QStringLiteral("Cancel_Btn"), QStringLiteral("&Cancel"));
    Cancel_Btn->SetBounds(446, 6, 83, 24);
    Cancel_Btn->SetModalResult(mrCancel);
    Cancel_Btn->SetCancel(true);

    pnlMain = new TPanel(this, QStringLiteral("pnlMain"));
    pnlMain->SetAlign(alClient);
    pnlMain->SetBevelOuter(bvNone);
    QWidget* p = pnlMain;
    lblName = CaptionLabel(p, "lblName", QStringLiteral("Plan &Name"), 8, 8, 84);
    edtName = new TEdit(p, QStringLiteral("edtName"));
    edtName->SetBounds(96, 8, 220, 22);
    edtName->SetMaxLength(50);
    edtName->setValidator(new TPictureValidator(PlanNameMask, edtName));
    lblName->SetFocusControl(edtName);
    lblFarm = CaptionLabel(p, "lblFarm", QStringLiteral("Farm"), 326, 8, 40);
    cbxFarm = new TComboBox(p, QStringLiteral("cbxFarm"));
    cbxFarm->SetStyle(csDropDownList);
    cbxFarm->SetBounds(370, 8, 162, 22);
    lblYear = CaptionLabel(p, "lblYear", QStringLiteral("&Year"), 8, 38, 84);
    eYear = new TSpinEdit(p, QStringLiteral("eYear"));
    eYear->SetMinValue(1998);
    eYear->SetMaxValue(2050);
    eYear->SetBounds(96, 38, 70, 22);
    lblYear->SetFocusControl(eYear);
    lblMonth = CaptionLabel(p, "lblMonth", QStringLiteral("Plan Start"), 176, 38, 70);
    cbxMonth = new TComboBox(p, QStringLiteral("cbxMonth"));
    cbxMonth->SetStyle(csDropDownList);
    cbxMonth->SetBounds(250, 38, 110, 22);
    lblPeriods = CaptionLabel(p, "lblPeriods", QStringLiteral("Plan Periods"), 370, 38, 84);
    ePeriods = new TSpinEdit(p, QStringLiteral("ePeriods"));
    ePeriods->SetMinValue(1);
    ePeriods->SetMaxValue(999);
    ePeriods->SetBounds(462, 38, 70, 22);
    grpType = new TGroupBox(p, QStringLiteral("grpType"), QStringLiteral("Type"));
    grpType->SetBounds(8, 66, 180, 46);
    rbBudget = new TRadioButton(grpType, QStringLiteral("rbBudget"), QStringLiteral("&Budget"));
    rbBudget->SetBounds(10, 20, 75, 20);
    rbActual = new TRadioButton(grpType, QStringLiteral("rbActual"), QStringLiteral("&Actual"));
    rbActual->SetBounds(92, 20, 75, 20);
    rbBudget->SetChecked(true);
    grpMode = new TGroupBox(p, QStringLiteral("grpMode"), QStringLiteral("Mode"));
    grpMode->SetBounds(196, 66, 180, 46);
    rbMonths = new TRadioButton(grpMode, QStringLiteral("rbMonths"), QStringLiteral("&Months"));
    rbMonths->SetBounds(10, 20, 75, 20);
    rbWeeks = new TRadioButton(grpMode, QStringLiteral("rbWeeks"), QStringLiteral("&Weeks"));
    rbWeeks->SetBounds(92, 20, 75, 20);
    rbMonths->SetChecked(true);
    // Choosing a mode proposes one year, 12 months or 52 weeks, and replaces whatever count stood
    // there. Code that sets both must set the mode first and the count after it.
    rbMonths->OnClick = [this](TObject*) { ePeriods->SetValue(12); };
    rbWeeks->OnClick = [this](TObject*) { ePeriods->SetValue(52); };
    // Built from the unit settings, for example "kg DM/ha" when weights are in kg and areas in ha.
    const QString unit = WeightUnitShort() + QStringLiteral(" DM/") + AreaUnitShort();
    lblInitialCaption = CaptionLabel(p, "lblInitialCaption", QStringLiteral("&Initial Feed On Offer"), 8, 120, 150);
    edtInitial = new TEdit(p, QStringLiteral("edtInitial"));
    edtInitial->SetBounds(162, 120, 70, 22);
    edtInitial->SetAlignment(taRightJustify);
    edtInitial->setValidator(new TPictureValidator(CoverMask, edtInitial));
    edtInitial->SetText(QStringLiteral("0.0"));
    lblInitialCaption->SetFocusControl(edtInitial);
    lblInitial = CaptionLabel(p, "lblInitial", unit, 238, 120, 90);
    lblResidualCaption = CaptionLabel(p, "lblResidualCaption", QStringLiteral("Monthly &Residual Feed"), 8, 148, 150);
    edtResidual = new TEdit(p, QStringLiteral("edtResidual"));
    edtResidual->SetBounds(162, 148, 70, 22);
    edtResidual->SetAlignment(taRightJustify);
    edtResidual->setValidator(new TPictureValidator(CoverMask, edtResidual));
    edtResidual->SetText(QStringLiteral("0.0"));
    lblResidualCaption->SetFocusControl(edtResidual);
    lblResidual = CaptionLabel(p, "lblResidual", unit, 238, 148, 90);
    btnStockClass = new TButton(p, QStringLiteral("btnStockClass"), QStringLiteral("Stock Classes"));
    btnStockClass->SetBounds(432, 120, 100, 24);
    btnStockClass->SetHint(QStringLiteral("Configure Stock Classes"));
    btnStockClass->OnClick = [this](TObject*) { StockClassesClick(); };
    chkLink = new TCheckBox(p, QStringLiteral("chkLink"), QStringLiteral("&Link TAV Mobcodes to Pasture Plan Stock Classes"));
    chkLink->SetBounds(8, 176, 400, 20);
    chkLink->OnClick = [this](TObject*) { LinkChanged(); };

    pcLinks = new TPageControl(p, QStringLiteral("pcLinks"));
    pcLinks->SetBounds(8, 202, 524, 272);
    tsStockClasses = new TTabSheet(pcLinks, QStringLiteral("tsStockClasses"), QStringLiteral("Stock Classes"));
    tsLinks = new TTabSheet(pcLinks, QStringLiteral("tsLinks"), QStringLiteral("Links"));
    tsPaddocks = new TTabSheet(pcLinks, QStringLiteral("tsPaddocks"), QStringLiteral("Paddocks"));

    auto* classTop = new TPanel(tsStockClasses, QStringLiteral("pnlClassType"));
    classTop->SetAlign(alTop);
    classTop->SetHeight(32);
    classTop->SetBevelOuter(bvNone);
    lblLivestockType = CaptionLabel(classTop, "lblLivestockType", QStringLiteral("Livestock Type"), 6, 6, 96);
    cbxLivestockType = new TComboBox(classTop, QStringLiteral("cbxLivestockType"));
    cbxLivestockType->SetStyle(csDropDownList);
    cbxLivestockType->SetBounds(106, 6, 200, 22);
    Note(tsStockClasses, "noteStockClasses",
         QStringLiteral("Removing a stock class from this budget will permanently delete all records for that stock class from this budget (this will "
                        "not affect any other budgets).  If you later decide to use the stock class, you will need to reenter the data."));
    lbxStockClass = new TCheckListBox(tsStockClasses, QStringLiteral("lbxStockClass"));
    lbxStockClass->SetAlign(alClient);
    cbxLivestockType->OnChange = [this](TObject*) { FillStockClassList(); };
    // The list box holds one livestock type at a time and is cleared when another is chosen, so
    // the ticks are copied into Classes at once. The type is compared as well as the name, because
    // two types may have a class of the same name.
    lbxStockClass->OnClickCheck = [this](TObject*) {
        for (int i = 0; i < lbxStockClass->Items().Count(); ++i)
            for (TConfigClass& c : Classes)
                if (c.LivestockType == ChosenLivestockType() && c.StockClass == lbxStockClass->Items().Strings(i))
                    c.Checked = lbxStockClass->Checked(i);
    };

    auto* dateRow = new TPanel(tsLinks, QStringLiteral("pnlDate"));
    dateRow->SetAlign(alBottom);
    dateRow->SetHeight(54);
    dateRow->SetBevelOuter(bvNone);
    lblDate = CaptionLabel(dateRow, "lblDate", QStringLiteral("Retrieve Livestock Tallies up to (and Including)"), 6, 4, 290);
    cbxDate = new TComboBox(dateRow, QStringLiteral("cbxDate"));
    cbxDate->SetStyle(csDropDownList);
    cbxDate->SetBounds(6, 26, 200, 22);
    lblDate->SetFocusControl(cbxDate);
    memLink = new TMemTable(this);
    memLink->SetName(QStringLiteral("memLink"));
    // LoadLinks appends its values by position, so these six fields and the values there must keep
    // the same order.
    memLink->FieldDefs().Add(QStringLiteral("LivestockType"), ftInteger);
    memLink->FieldDefs().Add(QStringLiteral("Category"), ftString, 20);
    memLink->FieldDefs().Add(QStringLiteral("SubCategory"), ftString, 20);
    memLink->FieldDefs().Add(QStringLiteral("MobCode"), ftString, 20);
    memLink->FieldDefs().Add(QStringLiteral("StockClassID"), ftInteger);
    memLink->FieldDefs().Add(QStringLiteral("MobID"), ftInteger);
    memLink->CreateTable();
    memLink->FieldByName("MobID")->SetVisible(false);
    memLink->FieldByName("LivestockType")->OnGetText = [](TField* f, QString& text, bool) { text = LivestockTypeText(f->AsInteger()); };
    // The row holds the class's ID and the grid shows its name. A class that is not ticked for the
    // plan shows as an empty cell; only the text is affected, the ID in the row is kept.
    memLink->FieldByName("StockClassID")->OnGetText = [this](TField* f, QString& text, bool) {
        const TConfigClass* c = f->IsNull() ? nullptr : TickedClass(f->AsInteger());
        text = c ? c->StockClass : QString();
    };
    dsLink = new TDataSource(this);
    dsLink->SetDataSet(memLink);
    cbxLinkClass = new TwwDBComboBox(tsLinks, QStringLiteral("cbxLinkClass"));
    // Each choice is a name and an ID with a tab between them. The user sees the name and the
    // field receives the ID.
    cbxLinkClass->SetMapList(true);
    cbxLinkClass->setVisible(false);
    // The choices depend on the livestock type of the current mob, so they are made afresh each
    // time the list drops down.
    cbxLinkClass->OnDropDown = [this](TObject*) { FillLinkClassChoices(); };
    grdLink = new TDBGrid(tsLinks, QStringLiteral("grdLink"));
    grdLink->SetAlign(alClient);
    grdLink->SetTitleLines(2);
    grdLink->SetKeyOptions(0);
    grdLink->SetDataSource(dsLink);
    const std::pair<const char*, const char*> columns[] = {{"LivestockType", "Livestock~Type"}, {"Category", "Category"},
                                                           {"SubCategory", "Sub Category"}, {"MobCode", "Mob Code"},
                                                           {"StockClassID", "Stock Class"}};
    for (const auto& [field, title] : columns) {
        TColumn* c = grdLink->Columns().Add(QString::fromLatin1(field));
        c->SetTitle(QString::fromLatin1(title));
        // The string_view makes this a comparison of the characters. Comparing the two char
        // pointers would compare addresses.
        c->SetWidth(field == std::string_view("LivestockType") ? 60 : 96);
        // Only the stock class of a mob is chosen.
        c->SetReadOnly(field != std::string_view("StockClassID"));
    }
    // The grid finds the combo by its name, so this text must stay equal to the name given to
    // cbxLinkClass above.
    grdLink->Columns().Find(QStringLiteral("StockClassID"))->SetCombo(QStringLiteral("cbxLinkClass"));
    pcLinks->OnChange = [this](TObject*) {
        if (pcLinks->ActivePage() == tsLinks)
            grdLink->update();
    };

    Note(tsPaddocks, "notePaddocks",
         QStringLiteral("Removing a paddock from this budget will permanently delete all records for that paddock from this budget (this will not "
                        "affect any other budgets).  If you later decide to use the paddock, you will need to reenter the data."));
    lbxPaddocks = new TCheckListBox(tsPaddocks, QStringLiteral("lbxPaddocks"));
    lbxPaddocks->SetAlign(alClient);

    cbxFarm->OnChange = [this](TObject*) { FillPaddockList(); };
    OK_Btn->OnClick = [this](TObject*) {
        // The result is cleared first and set only after a successful write, so a refused entry or
        // a database error leaves the dialog open.
        SetModalResult(mrNone);
        if (Mode == cmRetrieve ? Retrieve() : Save())
            SetModalResult(mrOk);
    };

    // Creation: the edit mode's controls, every class, the livestock types, the farms and months.
    Mode = cmEdit;
    SetModeControls();
    pcLinks->SetActivePage(tsStockClasses);
    // FillStockClassList needs both the classes and a selected livestock type, so it comes after
    // these two loads.
    LoadClasses(false);
    FillLivestockTypes(cbxLivestockType);
    if (cbxLivestockType->Items().Count() > 0)
        cbxLivestockType->SetItemIndex(0);
    FillStockClassList();
    auto farms = OpenQuery(QStringLiteral("SELECT FarmID, Farm FROM Farms WHERE (ClientID = :ClientID) AND (FarmID <> -20) ORDER BY Farm"), {PBClientParam()},
                           ooReRaise);
    // The farm's ID is kept as the object of its entry. FillPaddockList and Save read it back from
    // there.
    for (; !farms->Eof(); farms->Next())
        cbxFarm->Items().AddObject(farms->FieldByName(QStringLiteral("Farm"))->AsString(), IntToObj(farms->FieldByName(QStringLiteral("FarmID"))->AsInteger()));
    if (cbxFarm->Items().Count() > 0) {
        cbxFarm->SetItemIndex(0);
        FillPaddockList();
    }
    FillObjectWithMonthNames(cbxMonth, true, false);
    // The month in which a new plan starts by default, 4 (April) unless the dataset's settings say
    // otherwise. PrepareNew uses it.
    SeasonBreak = GetConfigInteger(clDataset, QStringLiteral("SeasonBreak"), 4);
    DoCreate();
}

TfmPastureBudgetConfig::~TfmPastureBudgetConfig()
{
    // The table is taken from its source before the base class destroys the controls, so the grid
    // bound to that source no longer reads rows while the form comes down.
    dsLink->SetDataSet(nullptr);
}

// Returns -9999 when no type is selected, a value meant to match no class, so the class list then
// stays empty.
int TfmPastureBudgetConfig::ChosenLivestockType() const
{
    const int index = cbxLivestockType->ItemIndex();
    return index < 0 ? -9999 : int(ObjToInt(cbxLivestockType->Items().Objects(index)));
}

// Sets what each mode shows. A new plan has everything open. An existing plan shows its name,
// farm, start, periods, type and mode locked, with the two feed figures and the class and paddock
// ticks still open. Retrieving hides all of that and leaves the Links page with its date row. Call
// it after every change of Mode, and after chkLink has its value, because the Links tab depends on
// that too.
void TfmPastureBudgetConfig::SetModeControls()
{
    const bool isNew = Mode == cmNew;
    const bool retrieving = Mode == cmRetrieve;
    for (QWidget* w : std::initializer_list<QWidget*>{lblName, edtName, chkLink, lblYear, eYear, grpType, grpMode, lblFarm, cbxFarm, lblMonth,
                                                      cbxMonth, lblPeriods, ePeriods}) {
        w->setEnabled(isNew);
        w->setVisible(!retrieving);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblInitialCaption, edtInitial, lblInitial, lblResidualCaption, edtResidual, lblResidual}) {
        w->setEnabled(!retrieving);
        w->setVisible(!retrieving);
    }
    // The links can be set when a plan is made and when tallies are retrieved; while a plan is
    // edited they can only be looked at.
    grdLink->SetReadOnly(Mode == cmEdit);
    tsStockClasses->SetTabVisible(!retrieving);
    tsPaddocks->SetTabVisible(!retrieving);
    // The whole row panel is switched, so the date list goes and comes with its label.
    lblDate->parentWidget()->setVisible(retrieving);
    btnStockClass->setEnabled(!retrieving);
    btnStockClass->setVisible(!retrieving);
    tsLinks->SetTabVisible(retrieving || chkLink->Checked());
    if (retrieving) {
        // Only the page control stays below the title.
        pcLinks->SetBounds(8, 8, 524, 272);
    }
}

// Reads every stock class of the client and ticks those in a set of IDs collected first. For a
// plan the set is the classes stored as used by BudgetID, so BudgetID must be set before the call.
// Otherwise it is the classes found in PB_ViewMobSC for the client. Classes is rebuilt from
// nothing, so ticks not yet saved are lost unless the caller keeps a copy.
void TfmPastureBudgetConfig::LoadClasses(bool forPlan)
{
    Classes.clear();
    QSet<int> checked;
    auto marks = forPlan ? OpenQuery(QStringLiteral("SELECT StockClassID FROM PB_UsedStockClasses WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID)"),
                                     {{"BudgetID", BudgetID}, PBClientParam()}, ooReRaise)
                         : OpenQuery(QStringLiteral("SELECT StockClassID FROM PB_ViewMobSC WHERE (ClientID = :ClientID)"), {PBClientParam()}, ooReRaise);
    for (; !marks->Eof(); marks->Next())
        checked.insert(marks->FieldByName(QStringLiteral("StockClassID"))->AsInteger());
    auto q = OpenQuery(QStringLiteral("SELECT LivestockType, StockClassID, StockClass FROM PB_StockClasses WHERE (ClientID = :ClientID) "
                                      "ORDER BY LivestockType, StockClass"),
                       {PBClientParam()}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        TConfigClass c;
        c.LivestockType = q->FieldByName(QStringLiteral("LivestockType"))->AsInteger();
        c.StockClassID = q->FieldByName(QStringLiteral("StockClassID"))->AsInteger();
        c.StockClass = q->FieldByName(QStringLiteral("StockClass"))->AsString();
        c.Checked = checked.contains(c.StockClassID);
        Classes.push_back(c);
    }
}

// Shows the classes of the chosen type with the ticks held in Classes. Nothing is read from the
// database, so ticks just made survive a change of type.
void TfmPastureBudgetConfig::FillStockClassList()
{
    lbxStockClass->Items().Clear();
    for (const TConfigClass& c : Classes)
        if (c.LivestockType == ChosenLivestockType()) {
            // AddObject returns the position of the new entry, and the tick is set by that
            // position.
            const int at = lbxStockClass->Items().AddObject(c.StockClass, IntToObj(c.StockClassID));
            lbxStockClass->SetChecked(at, c.Checked);
        }
}

// Lists the paddocks of the selected farm and ticks those stored for BudgetID. Both the farm and
// BudgetID must therefore be set before the call. The ticks come from the database each time, so
// choosing another farm drops the ticks made by hand. Without a selected farm the list is left
// empty.
void TfmPastureBudgetConfig::FillPaddockList()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    lbxPaddocks->Items().Clear();
    const int index = cbxFarm->ItemIndex();
    if (index < 0)
        return;
    QSet<int> planned;
    auto own = OpenQuery(QStringLiteral("SELECT PdkID FROM PB_Paddocks WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID)"),
                         {{"BudgetID", BudgetID}, PBClientParam()}, ooReRaise);
    for (; !own->Eof(); own->Next())
        planned.insert(own->FieldByName(QStringLiteral("PdkID"))->AsInteger());
    auto q = OpenQuery(QStringLiteral("SELECT Pdk, PdkID, DSEArea FROM LSPaddockList WHERE (FarmID = :FarmID) AND (PdkID <> -1) AND "
                                      "(ClientID = :ClientID) ORDER BY Pdk"),
                       {{"FarmID", int(ObjToInt(cbxFarm->Items().Objects(index)))}, PBClientParam()}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        const int pdkID = q->FieldByName(QStringLiteral("PdkID"))->AsInteger();
        // The entry shows the name with the area to one decimal, so a paddock "Creek" of 12.46
        // reads "Creek (12.5)". That text is for reading only; the paddock's ID is kept as the
        // entry's object, and Save uses that.
        const int at = lbxPaddocks->Items().AddObject(
            QStringLiteral("%1 (%2)").arg(q->FieldByName(QStringLiteral("Pdk"))->AsString(),
                                          FormatFloat(QStringLiteral("0.0"), q->FieldByName(QStringLiteral("DSEArea"))->AsFloat())),
            IntToObj(pdkID));
        lbxPaddocks->SetChecked(at, planned.contains(pdkID));
    }
}

// Fills the link grid with one row per mob. For an existing plan these are the links stored for
// the plan in PBBudgetInfo. For a new plan they are all current mobs of types 0, 1 and 3, with no
// class chosen yet.
void TfmPastureBudgetConfig::LoadLinks(bool existing)
{
    memLink->DisableControls();
    memLink->EmptyTable();
    auto q = existing
                 ? OpenQuery(QStringLiteral("SELECT PB_MobSCLinks.BudgetID, LS_MobsList.MobCode, PB_StockClasses.LivestockType, LS_Categories.Category, "
                                            "LS_SubCats.SubCategory, PB_MobSCLinks.StockClassID, LS_MobsList.MobID "
                                            "FROM (((LS_MobsList LEFT JOIN PB_MobSCLinks ON LS_MobsList.MobID = PB_MobSCLinks.MobID) LEFT JOIN "
                                            "PB_StockClasses ON PB_MobSCLinks.StockClassID = PB_StockClasses.StockClassID) INNER JOIN LS_Categories ON "
                                            "LS_MobsList.CatID = LS_Categories.CatID) INNER JOIN LS_SubCats ON (LS_MobsList.SubCatId = LS_SubCats.SubCatID) "
                                            "AND (LS_Categories.CatID = LS_SubCats.CatID) "
                                            "WHERE (PB_MobSCLinks.BudgetID = :ABudgetID) AND (PB_MobSCLinks.ClientID = :ClientID) "
                                            "ORDER BY LS_Categories.LivestockType, LS_Categories.Category, LS_SubCats.SubCategory, LS_MobsList.MobCode"),
                             {{"ABudgetID", PBBudgetInfo.BudgetID}, PBClientParam()}, ooReRaise)
                 : OpenQuery(QStringLiteral("SELECT LS_Categories.Category, LS_SubCats.SubCategory, LS_MobsList.MobID, LS_MobsList.MobCode, "
                                            "LS_Categories.LivestockType FROM (LS_MobsList INNER JOIN LS_Categories ON LS_MobsList.CatID = "
                                            "LS_Categories.CatID) INNER JOIN LS_SubCats ON (LS_Categories.CatID = LS_SubCats.CatID) AND "
                                            "(LS_MobsList.SubCatId = LS_SubCats.SubCatID) WHERE (LS_MobsList.Current <> 0) AND "
                                            "(LS_Categories.LivestockType IN (0,1,3)) AND (LS_MobsList.ClientID = :ClientID) "
                                            "ORDER BY LS_Categories.LivestockType, LS_Categories.Category, LS_SubCats.SubCategory, LS_MobsList.MobCode"),
                             {PBClientParam()}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        // Only the first query has this column. FindField gives null for the second, and the empty
        // QVariant below then leaves the class unset, which WriteLinks later skips.
        TField* stockClass = q->FindField(QStringLiteral("StockClassID"));
        memLink->AppendRecord({q->FieldByName(QStringLiteral("LivestockType"))->AsInteger(), q->FieldByName(QStringLiteral("Category"))->AsString(),
                               q->FieldByName(QStringLiteral("SubCategory"))->AsString(), q->FieldByName(QStringLiteral("MobCode"))->AsString(),
                               stockClass && !stockClass->IsNull() ? QVariant(stockClass->AsInteger()) : QVariant(),
                               q->FieldByName(QStringLiteral("MobID"))->AsInteger()});
    }
    memLink->First();
    memLink->EnableControls();
}

void TfmPastureBudgetConfig::LinkChanged()
{
    // In retrieve mode the Links page is the only one, so the check box must not hide it.
    if (Mode != cmRetrieve)
        tsLinks->SetTabVisible(chkLink->Checked());
}

// The result points into Classes and is valid only until that vector is next changed, for example
// by LoadClasses. Null means that the class is unknown or not ticked.
const TfmPastureBudgetConfig::TConfigClass* TfmPastureBudgetConfig::TickedClass(int stockClassID) const
{
    for (const TConfigClass& c : Classes)
        if (c.Checked && c.StockClassID == stockClassID)
            return &c;
    return nullptr;
}

void TfmPastureBudgetConfig::FillLinkClassChoices()
{
    cbxLinkClass->Items().Clear();
    if (memLink->IsEmpty())
        return;
    const int type = memLink->FieldByName("LivestockType")->AsInteger();
    // A mob can be linked only to a class of its own livestock type that is ticked for the plan. A
    // class shows up here as soon as it is ticked on the other page, without saving first.
    for (const TConfigClass& c : Classes)
        if (c.Checked && c.LivestockType == type)
            cbxLinkClass->Items().Add(c.StockClass + QLatin1Char('\t') + QString::number(c.StockClassID));
    cbxLinkClass->ApplyList();
}

// Classes can be added, renamed or deleted in that dialog, and OK there has already written them.
// The list is therefore read again and the ticks of this dialog are laid over it. After Cancel
// nothing has changed and nothing is reloaded.
void TfmPastureBudgetConfig::StockClassesClick()
{
    if (!ShowPBStockClasses())
        return;
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // New classes come in ticked, classes gone go; the others keep their ticks.
    std::vector<TConfigClass> kept = Classes;
    const bool forPlan = false;
    // LoadClasses empties Classes, hence the copy above. The ticks it loads do not matter, because
    // the loop below sets each one again. With A ticked and B not, adding C gives A ticked, B not
    // and C ticked.
    LoadClasses(forPlan);
    for (TConfigClass& c : Classes) {
        c.Checked = true;
        for (const TConfigClass& old : kept)
            if (old.StockClassID == c.StockClassID && old.LivestockType == c.LivestockType)
                c.Checked = old.Checked;
    }
    // Orders by type and then by name without case, whatever order the database used for the
    // names.
    std::stable_sort(Classes.begin(), Classes.end(), [](const TConfigClass& a, const TConfigClass& b) {
        return a.LivestockType != b.LivestockType ? a.LivestockType < b.LivestockType : a.StockClass.compare(b.StockClass, Qt::CaseInsensitive) < 0;
    });
    FillStockClassList();
    grdLink->update();
}

// Sets up the dialog for a new plan: this year, the season's first month, 12 periods, and all
// current mobs still without a class. BudgetID is not touched; Save gives the plan its ID.
void TfmPastureBudgetConfig::PrepareNew()
{
    Mode = cmNew;
    SetModeControls();
    LinkChanged();
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    eYear->SetValue(y);
    // List entries count from 0 and months from 1: a season break of 4 selects entry 3, April. The
    // clamp keeps a setting out of range inside the list, so 0 becomes January and 13 becomes
    // December.
    cbxMonth->SetItemIndex(std::clamp(SeasonBreak, 1, 12) - 1);
    ePeriods->SetValue(12);
    LoadLinks(false);
    LoadClasses(false);
    FillStockClassList();
    SetActiveControl(edtName);
}

// Sets up the dialog for an existing plan. The ID given here selects the plan's paddocks and
// classes, but the name, dates, figures and links come from PBBudgetInfo. That must already hold
// the same plan, or the dialog would mix two of them.
void TfmPastureBudgetConfig::PrepareEdit(int budgetID)
{
    // Set first, because FillPaddockList and LoadClasses(true) below both query by it.
    BudgetID = budgetID;
    const TPBBudgetInfo& info = PBBudgetInfo;
    edtName->SetText(info.BudgetName);
    int y, m, d;
    DecodeDate(info.StartDate, y, m, d);
    eYear->SetValue(y);
    chkLink->SetChecked(info.LinkedMobs);
    edtInitial->SetText(FormatFloat(QStringLiteral("0.0"), info.ExistingCover.ToDouble()));
    edtResidual->SetText(FormatFloat(QStringLiteral("0.0"), info.ResidualCover.ToDouble()));
    (info.Weekly ? rbWeeks : rbMonths)->SetChecked(true);
    (info.IsActual ? rbActual : rbBudget)->SetChecked(true);
    cbxMonth->SetItemIndex(m - 1);
    // A farm that is no longer in the list leaves the selection as it was. The choice has to be
    // made before FillPaddockList, which lists the paddocks of the selected farm.
    const int farm = FindID(cbxFarm, info.FarmID);
    if (farm >= 0)
        cbxFarm->SetItemIndex(farm);
    // Comes after the mode buttons, whose click handlers put 12 or 52 here, so that the plan's own
    // count is the one that stays.
    ePeriods->SetValue(info.Periods);
    Mode = cmEdit;
    SetModeControls();
    LinkChanged();
    LoadLinks(true);
    FillPaddockList();
    LoadClasses(true);
    FillStockClassList();
    // The first field that can be changed in this mode; those above it are locked.
    SetActiveControl(edtInitial);
}

// Sets up the dialog for the open plan with only its mob links and a list of its periods. The
// chosen period is the last one whose tallies are fetched.
void TfmPastureBudgetConfig::PrepareRetrieve()
{
    BudgetID = PBBudgetInfo.BudgetID;
    LoadLinks(true);
    cbxDate->Items().Clear();
    // Each entry carries its day as a whole number, which Retrieve turns back into a date. The
    // caption is never parsed.
    for (TDateTime d : PBPeriodDates())
        cbxDate->Items().AddObject(PBPeriodCaption(d), IntToObj(int(PBDay(d))));
    const int chosen = GetPrivateConfigInteger(QStringLiteral("PB_TallyDate"), 0);
    // What was remembered is a position in the list, not a date, and it may come from a longer
    // plan. With 12 periods a remembered 14 falls back to the first entry.
    cbxDate->SetItemIndex(chosen >= 0 && chosen < cbxDate->Items().Count() ? chosen : 0);
    pcLinks->SetActivePage(tsLinks);
    Mode = cmRetrieve;
    SetModeControls();
    pnlTitle->SetCaption(QStringLiteral("Retrieve Livestock Tallies"));
    SetClientHeight(357);
    SetActiveControl(grdLink);
}

void TfmPastureBudgetConfig::Problem(const QString& message, QWidget* control)
{
    ShowInfoMessage(Caption(), QStringLiteral("Problem"), message, 1, 2);
    // A control on a hidden page cannot take the focus, so Validate opens the paddock page before
    // it reports a problem there.
    if (control && control->isVisible())
        control->setFocus();
}

bool TfmPastureBudgetConfig::Validate()
{
    const QString name = edtName->Text().trimmed();
    if (name.isEmpty()) {
        Problem(QStringLiteral("Please enter a Pasture Plan Name"), edtName);
        return false;
    }
    // When a plan is edited its own ID goes along, because its name is already stored under that
    // ID. A new plan has none yet and passes -1.
    if (PBBudgetNameExists(name, Mode == cmNew ? -1 : BudgetID)) {
        Problem(QStringLiteral("Pasture Plan Name already exists"), edtName);
        return false;
    }
    bool anyPaddock = false;
    for (int i = 0; i < lbxPaddocks->Items().Count(); ++i)
        anyPaddock = anyPaddock || lbxPaddocks->Checked(i);
    // Only a new plan can lack a farm through the user's doing, as the farm list is locked in edit
    // mode. Save reads the selected entry without a further test, so it relies on this check.
    if (Mode == cmNew && (cbxFarm->ItemIndex() < 0 || cbxFarm->Items().Count() == 0)) {
        Problem(QStringLiteral("Please select a farm before proceeding"), cbxFarm);
        return false;
    }
    if (!anyPaddock) {
        pcLinks->SetActivePage(tsPaddocks);
        Problem(QStringLiteral("Please select paddocks before continuing"), lbxPaddocks);
        return false;
    }
    return true;
}

// Replaces the plan's stored links with those in the grid. The old ones go in every case, so a new
// plan with the link box unticked ends up with none. Retrieve passes true, because the box is
// hidden in that mode. It opens no transaction of its own; both callers do.
void TfmPastureBudgetConfig::WriteLinks(bool forced)
{
    ExecuteSQL(QStringLiteral("DELETE FROM PB_MobSCLinks WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID)"), {{"BudgetID", BudgetID}, PBClientParam()});
    if (!forced && !chkLink->Checked())
        return;
    // A class just picked may still be in the edit buffer. It is posted so that the loop reads it
    // from the row.
    if (memLink->State() != dsBrowse)
        memLink->Post();
    for (int row = 0; row < memLink->RowCount(); ++row) {
        const Variant stockClass = memLink->RowValue(row, memLink->FieldByName("StockClassID"));
        // A mob without a class has no link, so no record is written for it.
        if (stockClass.isNull() || stockClass.toInt() == 0)
            continue;
        ExecuteSQL(QStringLiteral("INSERT INTO PB_MobSCLinks (ClientID, BudgetID, MobID, StockClassID) VALUES (:ClientID, :BudgetID, :MobID, :StockClassID)"),
                   {PBClientParam(), {"BudgetID", BudgetID}, {"MobID", memLink->RowValue(row, memLink->FieldByName("MobID")).toInt()},
                    {"StockClassID", stockClass.toInt()}});
    }
}

// Gives the mob codes, each with its stock class ID as the object, in the form RetrievePBTallies
// takes. An unset class reads as 0 and is left out. The codes are in lower case, so whatever is
// compared with them has to be lowered too. The caller owns the list.
std::unique_ptr<TStringList> TfmPastureBudgetConfig::MobLinks() const
{
    auto links = std::make_unique<TStringList>();
    for (int row = 0; row < memLink->RowCount(); ++row) {
        const int stockClass = memLink->RowValue(row, memLink->FieldByName("StockClassID")).toInt();
        if (stockClass > 0)
            links->AddObject(memLink->RowValue(row, memLink->FieldByName("MobCode")).toString().toLower(), IntToObj(stockClass));
    }
    return links;
}

void TfmPastureBudgetConfig::RetrieveTallies(TDateTime from, TDateTime to)
{
    const std::unique_ptr<TStringList> links = MobLinks();
    // Both ends are included and only the days are compared. In a monthly plan, from 1 April to 1
    // June runs for April, May and June. If the end lies before the start, nothing is fetched.
    for (TDateTime d = from; PBDay(d) <= PBDay(to); d = NextPBPeriod(d))
        RetrievePBTallies(BudgetID, *links, d);
}

// Checks the entries and then writes the plan, its links, classes and paddocks together. The order
// inside matters: the plan's record and PBBudgetInfo come before the links, and the links before
// the tallies that depend on them. It returns false, with the dialog still open, when a check or
// the database refuses.
bool TfmPastureBudgetConfig::Save()
{
    if (!Validate())
        return false;
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // Writing a new plan overwrites the global plan settings and BudgetID before the commit. Both
    // are kept here so that a failure can put them back.
    const TPBBudgetInfo before = PBBudgetInfo;
    const int budgetBefore = BudgetID;
    // A plan starts on the first day of the chosen month, in weekly mode too: 2024 with entry 3
    // gives 1 April 2024.
    const TDateTime start = EncodeDate(eYear->Value(), cbxMonth->ItemIndex() + 1, 1);
    const Currency initial(SafeStrToFloat(edtInitial->Text(), 0));
    const Currency residual(SafeStrToFloat(edtResidual->Text(), 0));
    try {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // For an existing plan only the two feed figures are updated in its record, since the
        // other fields were locked.
        if (Mode == cmEdit) {
            ExecuteSQL(QStringLiteral("UPDATE PB_Budgets SET ExistingCover = :ExistingCover, ResidualCover = :ResidualCover "
                                      "WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID)"),
                       {{"ExistingCover", initial.ToDouble(), ftFloat}, {"ResidualCover", residual.ToDouble(), ftFloat}, {"BudgetID", BudgetID}, PBClientParam()});
        } else {
            BudgetID = GetNextPrimaryID();
            InsertPBBudget(BudgetID, edtName->Text().trimmed(), ePeriods->Value(), start, chkLink->Checked(), initial, residual, rbWeeks->Checked(),
                           rbActual->Checked(), int(ObjToInt(cbxFarm->Items().Objects(cbxFarm->ItemIndex()))));
            // Reads back the record just inserted. From here PBPeriodDates and the start and end
            // dates below describe the new plan and not the one that was open before.
            LoadPBBudgetInfo(BudgetID);
            WriteLinks(false);
            // Zero head and DSE rows for the classes the plan's own mobs are linked to, once each.
            auto linked = OpenQuery(QStringLiteral("SELECT DISTINCT StockClassID FROM PB_ViewMobSC WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID)"),
                                    {{"BudgetID", BudgetID}, PBClientParam()}, ooReRaise);
            // One row for each class, period and tally type, so 3 classes over 12 periods give 3 x
            // 12 x 2 = 72 rows. The query filters on this plan's ID, so it finds classes only
            // after WriteLinks has run.
            for (; !linked->Eof(); linked->Next())
                for (TDateTime d : PBPeriodDates())
                    for (int type : {1, 2})
                        ExecuteSQL(QStringLiteral("INSERT INTO PB_Stats (ClientID, BudgetID, TheDate, StockClassID, TallyType, Tally) "
                                                  "VALUES (:ClientID, :BudgetID, :TheDate, :StockClassID, :TallyType, 0)"),
                                   {PBClientParam(), {"BudgetID", BudgetID}, {"TheDate", PBDay(d), ftDateTime},
                                    {"StockClassID", linked->FieldByName(QStringLiteral("StockClassID"))->AsInteger()}, {"TallyType", type}});
            // Fetches the tallies for the whole length of the plan. Without linking there are no
            // mobs to count, and the figures are left for the user to enter.
            if (chkLink->Checked())
                RetrieveTallies(PBBudgetInfo.StartDate, PBBudgetInfo.EndDate);
        }
        // The list of used classes is written anew from the ticks, so repeated saves leave no
        // duplicates. For each unticked class the plan's records are deleted, as the note on that
        // page warns.
        ExecuteSQL(QStringLiteral("DELETE FROM PB_UsedStockClasses WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID)"),
                   {{"BudgetID", BudgetID}, PBClientParam()});
        for (const TConfigClass& c : Classes) {
            if (c.Checked)
                ExecuteSQL(QStringLiteral("INSERT INTO PB_UsedStockClasses (ClientID, BudgetID, StockClassID) VALUES (:ClientID, :BudgetID, :StockClassID)"),
                           {PBClientParam(), {"BudgetID", BudgetID}, {"StockClassID", c.StockClassID}});
            else
                DeletePBBudgetStockClass(BudgetID, c.StockClassID);
        }
        ExecuteSQL(QStringLiteral("DELETE FROM PB_Paddocks WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID)"), {{"BudgetID", BudgetID}, PBClientParam()});
        // Handled like the classes: ticked paddocks are stored again, and the others lose their
        // records in this plan. The list holds the paddocks of the selected farm, and their IDs
        // come from the entries' objects.
        for (int i = 0; i < lbxPaddocks->Items().Count(); ++i) {
            const int pdkID = int(ObjToInt(lbxPaddocks->Items().Objects(i)));
            if (lbxPaddocks->Checked(i))
                ExecuteSQL(QStringLiteral("INSERT INTO PB_Paddocks (ClientID, BudgetID, PdkID) VALUES (:ClientID, :BudgetID, :PdkID)"),
                           {PBClientParam(), {"BudgetID", BudgetID}, {"PdkID", pdkID}});
            else
                DeletePBBudgetPaddock(BudgetID, pdkID);
        }
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        // Abort is a deliberate stop and passes on without a message.
        throw;
    } catch (const std::exception& e) {
        // Nothing was written: the dialog stays open on what was typed, the open plan's settings as before.
        PBBudgetInfo = before;
        // Without this a second try would start from the ID of a plan that was never stored. Save
        // takes a new ID each time it writes a new plan.
        BudgetID = budgetBefore;
        ShowError(e, QStringLiteral("TfmPastureBudgetConfig.OK_BtnClick"));
        return false;
    }
}

// Stores the links of the grid, then replaces the tallies from the plan's start up to the chosen
// period. Later periods keep what they have.
bool TfmPastureBudgetConfig::Retrieve()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // No selection gives -1, which is raised to 0, the first period. An empty list is caught
    // below, where the plan's start date is used instead.
    const int chosen = std::max(cbxDate->ItemIndex(), 0);
    try {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const TDateTime upTo = cbxDate->Items().Count() > 0 ? TDateTime(double(ObjToInt(cbxDate->Items().Objects(chosen)))) : PBBudgetInfo.StartDate;
        WriteLinks(true);
        // Removes the rows of exactly the periods fetched next, the chosen one included, so that
        // the new figures do not come on top of old ones. With June chosen in a plan from April,
        // the rows of April, May and June go and July stays.
        ExecuteSQL(QStringLiteral("DELETE FROM PB_Stats WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID) AND (TheDate <= :TheDate)"),
                   {{"BudgetID", BudgetID}, PBClientParam(), {"TheDate", PBDay(upTo), ftDateTime}});
        // Uses the links as they stand in the grid, the same ones that were just stored.
        RetrieveTallies(PBBudgetInfo.StartDate, upTo);
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfmPastureBudgetConfig.OK_BtnClick"));
        return false;
    }
    // Remembered only after the commit, so a failed run does not change what is proposed next
    // time.
    SetPrivateConfigInteger(QStringLiteral("PB_TallyDate"), chosen);
    return true;
}

// Returns the new plan's ID through the parameter, or -1 when the dialog was cancelled. After OK
// the plan is already stored, and PBBudgetInfo holds it.
bool ShowNewPlanConfig(int& budgetID)
{
    budgetID = -1;
    auto form = std::make_unique<TfmPastureBudgetConfig>();
    form->PrepareNew();
    if (form->ShowModal() != mrOk)
        return false;
    budgetID = form->BudgetID;
    return true;
}

// PBBudgetInfo must already hold the plan with this ID, because PrepareEdit takes most of the
// fields from it.
bool ShowEditPlanConfig(int budgetID)
{
    auto form = std::make_unique<TfmPastureBudgetConfig>();
    form->PrepareEdit(budgetID);
    return form->ShowModal() == mrOk;
}

// Works on the plan in PBBudgetInfo and so takes no ID. True means that the links and tallies were
// committed; figures the caller holds in memory are not updated here.
bool ShowRetrieveTallies()
{
    auto form = std::make_unique<TfmPastureBudgetConfig>();
    form->PrepareRetrieve();
    return form->ShowModal() == mrOk;
}
