/*
 * Runs the dialog that adds or changes a livestock category and writes the result to the
 * LS_Categories table. Two free functions drive it: each creates the form, fills its boxes, shows
 * it modally and, on OK, copies the boxes into a TLSCategory record for AddCategoryRecord or
 * UpdateCategoryRecord. The form itself writes nothing; its OK handler checks the name and number
 * and keeps the dialog open when they fail. The number list has to be filled by the caller before
 * the form is shown, because the constructor leaves it empty.
 */
#include "Livestock/View/NewCatFrm.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <set>

using namespace LsRows;

namespace {

const QString CategoryDialogCaption = QStringLiteral("Livestock Category maintenance");

// Each word begins with a capital letter as it is typed.
QString CapitaliseWords(const QString& text)
{
    // Raises the first character and each one that follows a space, and leaves the others as
    // typed: "red angus" becomes "Red Angus", while "McRae" stays as it is. The length never
    // changes, so the caret position saved by the name box's change handler still fits the new
    // text.
    QString out = text;
    for (int i = 0; i < out.size(); ++i)
        if (i == 0 || out[i - 1] == QLatin1Char(' '))
            out[i] = out[i].toUpper();
    return out;
}

TLabel* CategoryLabel(TForm* form, const QString& text, int left, int top, int width)
{
    auto* label = new TLabel(form, QString(), text);
    label->SetBounds(left, top, width, 16);
    return label;
}

} // namespace

void DefaultSexWords(const QString& typeName, QString& males, QString& females, QString& neuters)
{
    // All three words are emptied first, so an unlisted type gives blanks, and pigs and deer,
    // which set two words, return an empty neuter word. The type names are matched exactly,
    // including case.
    males = females = neuters = QString();
    if (typeName == QLatin1String("Cattle") || typeName == QLatin1String("Beef Cattle") || typeName == QLatin1String("Dairy Cattle")) {
        males = QStringLiteral("Bulls"), females = QStringLiteral("Cows"), neuters = QStringLiteral("Steers");
    } else if (typeName == QLatin1String("Sheep")) {
        males = QStringLiteral("Rams"), females = QStringLiteral("Ewes"), neuters = QStringLiteral("Wethers");
    } else if (typeName == QLatin1String("Horses")) {
        males = QStringLiteral("Stallions"), females = QStringLiteral("Mares"), neuters = QStringLiteral("Geldings");
    } else if (typeName == QLatin1String("Goats")) {
        males = QStringLiteral("Billies"), females = QStringLiteral("Nannies"), neuters = QStringLiteral("Wethers");
    } else if (typeName == QLatin1String("Pigs")) {
        males = QStringLiteral("Boars"), females = QStringLiteral("Sows");
    } else if (typeName == QLatin1String("Deer")) {
        males = QStringLiteral("Stags"), females = QStringLiteral("Hinds");
    }
}

TNewCatFrm::TNewCatFrm(TComponent* owner) : T_KeyForm(owner, QStringLiteral("NewCatFrm"))
{
    SetCaption(QStringLiteral("Add..."));
    SetDialogLook(*this, 360, 240);
    SetPosition(poOwnerFormCenter);
    paHeading = new TPanel(this, QStringLiteral("paHeading"), QStringLiteral("Add a new Category"));
    paHeading->SetBounds(8, 8, 344, 24);
    paHeading->SetColor(clYellow);
    CategoryLabel(this, QStringLiteral("Category &Name"), 12, 42, 150);
    edCategory = new TEdit(this, QStringLiteral("edCategory"));
    edCategory->SetBounds(170, 38, 180, 22);
    edCategory->SetMaxLength(20);
    CategoryLabel(this, QStringLiteral("Category Num&ber (1 to 99)"), 12, 66, 150);
    cbCatID = new TComboBox(this, QStringLiteral("cbCatID"));
    cbCatID->SetStyle(csDropDownList);
    cbCatID->SetBounds(170, 62, 60, 22);
    CategoryLabel(this, QStringLiteral("Category &Type"), 12, 90, 150);
    cbType = new TComboBox(this, QStringLiteral("cbType"));
    cbType->SetStyle(csDropDownList);
    cbType->SetBounds(170, 86, 180, 22);
    CategoryLabel(this, QStringLiteral("Name for &Males"), 12, 114, 150);
    edMales = new TEdit(this, QStringLiteral("edMales"));
    edMales->SetBounds(170, 110, 120, 22);
    edMales->SetMaxLength(20);
    CategoryLabel(this, QStringLiteral("Name for &Females"), 12, 138, 150);
    edFemales = new TEdit(this, QStringLiteral("edFemales"));
    edFemales->SetBounds(170, 134, 120, 22);
    edFemales->SetMaxLength(20);
    CategoryLabel(this, QStringLiteral("Name for Neu&tered Males"), 12, 162, 150);
    edNeuter = new TEdit(this, QStringLiteral("edNeuter"));
    edNeuter->SetBounds(170, 158, 120, 22);
    edNeuter->SetMaxLength(20);
    CategoryLabel(this, QStringLiteral("Gestation &Period"), 12, 186, 110);
    edGestation = new TEdit(this, QStringLiteral("edGestation"));
    edGestation->SetBounds(124, 182, 60, 22);
    edGestation->SetMaxLength(7);
    edGestation->SetText(QStringLiteral("0"));
    CategoryLabel(this, QStringLiteral("Days"), 190, 186, 40);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(196, 210, 75, 25);
    // A click puts mrOk in the form before OnClick runs, so OKClick has to set mrNone to keep the
    // dialog open; returning without doing so accepts the input.
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(277, 210, 75, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);

    FillLivestockTypes(cbType);
    // Setting the text moves the caret, so its place is saved and put back; without that, typing
    // in the middle of a name would jump. The text is set just when it differs, which also ends
    // the repeat if setting it fires this handler again: the second pass finds nothing to change.
    edCategory->OnChange = [this](TObject*) {
        const QString capitalised = CapitaliseWords(edCategory->Text());
        if (capitalised != edCategory->Text()) {
            const int at = edCategory->SelStart();
            edCategory->SetText(capitalised);
            edCategory->SetSelStart(at);
        }
    };
    cbType->OnChange = [this](TObject*) { TypeChange(); };
    btOK->OnClick = [this](TObject*) { OKClick(); };
    SetActiveControl(edCategory);
    DoCreate();
}

int TNewCatFrm::ChosenCatID() const
{
    // The number is read from the item's text. 0 stands for no choice and cannot be mistaken for a
    // category, since the numbers offered start at 1.
    return cbCatID->ItemIndex() < 0 ? 0 : cbCatID->Items()[cbCatID->ItemIndex()].toInt();
}

int TNewCatFrm::ChosenType() const
{
    // The type's ID travels as the object of the list item, not in its text; 0 when nothing is
    // chosen.
    return cbType->ItemIndex() < 0 ? 0 : int(ObjToInt(cbType->Items().Objects(cbType->ItemIndex())));
}

// Replaces whatever stands in the three word boxes, including words the user typed, each time
// another type is picked.
void TNewCatFrm::TypeChange()
{
    QString males, females, neuters;
    DefaultSexWords(cbType->Text(), males, females, neuters);
    edMales->SetText(males);
    edFemales->SetText(females);
    edNeuter->SetText(neuters);
}

// Checks in order: a name is given, no other category has it, a number is chosen. The first
// failure cancels the close and puts the focus on the box concerned.
void TNewCatFrm::OKClick()
{
    const QString name = edCategory->Text().trimmed();
    if (name.isEmpty()) {
        QApplication::beep();
        SetModalResult(mrNone);
        ShowInfoMessage(CategoryDialogCaption, QStringLiteral("Please Note"), QStringLiteral("Category name must be provided, Please try again .."));
        edCategory->setFocus();
        return;
    }
    // When adding, OriginalName is empty, so every name is looked up. When editing, an unchanged
    // name skips the query, but a change of case alone, "sheep" to "Sheep", still runs it; the
    // CatID condition then keeps the category from clashing with its own row.
    if (name.compare(OriginalName, Qt::CaseInsensitive) != 0 || name != OriginalName) {
        // Compared without regard to case on either engine.
        const int same = GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM ls_Categories WHERE UCase(Category) = UCase(:Category) AND CatID <> :CatID"),
                               {{"Category", name}, {"CatID", ChosenCatID()}}, Variant(0))
                             .toInt();
        if (same > 0) {
            SetModalResult(mrNone);
            ShowInfoMessage(CategoryDialogCaption, QStringLiteral("Please Note"), QStringLiteral("Category name already exists, Please try again .."));
            edCategory->setFocus();
            return;
        }
    }
    if (ChosenCatID() <= 0) {
        SetModalResult(mrNone);
        cbCatID->setFocus();
    }
}

namespace {

// Fills just the fields the dialog shows, so the callers set the rest of the record themselves.
void ReadDialog(const TNewCatFrm& form, TLSCategory& category)
{
    category.Category = form.edCategory->Text().trimmed();
    category.LivestockType = form.ChosenType();
    // The words are stored with at most ten characters. The usual ones all fit, the longest being
    // "Stallions" with nine.
    category.Males = form.edMales->Text().trimmed().left(10);
    category.Females = form.edFemales->Text().trimmed().left(10);
    category.Neuter = form.edNeuter->Text().trimmed().left(10);
    // Blank or non-numeric text converts to 0, and a negative number is raised to 0, so the stored
    // period is never below zero.
    category.Gestation = std::max(0, form.edGestation->Text().trimmed().toInt());
}

} // namespace

// The name and number are handed back after the record is added; on Cancel, or with no free
// number, the caller's variables keep their values.
bool AddLivestockCategory(QString& name, int& catID)
{
    std::set<int> used;
    auto q = OpenQuery(QStringLiteral("SELECT CatID FROM LS_Categories"), ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        used.insert(Integer(q.get(), "CatID"));
    TNewCatFrm form(nullptr);
    // Offers the gaps as well as the numbers after the last one: with 1, 2 and 4 in use the list
    // starts 3, 5, 6. The lowest free number is preselected below, so OK works without touching
    // the box.
    for (int n = 1; n <= 99; ++n)
        if (!used.count(n))
            form.cbCatID->Items().Add(QString::number(n));
    if (form.cbCatID->Items().Count() == 0) {
        QApplication::beep();
        ShowInfoMessage(QStringLiteral("Add New Livestock Category"), QStringLiteral("Please Note"),
                        QStringLiteral("You are allowed up to 99 Livestock Categories... all are currently in use.\n\nPlease Remove or Modify an existing "
                                       "Category."));
        return false;
    }
    form.cbCatID->SetItemIndex(0);
    if (form.ShowModal() != mrOk)
        return false;
    // The code "A", sub-code 1 and a unit rating of 0 are fixed starting values for a new
    // category, as the dialog has no boxes for them.
    TLSCategory category;
    ReadDialog(form, category);
    category.CatID = form.ChosenCatID();
    category.CategoryCode = QStringLiteral("A");
    category.CategorySubCode = 1;
    category.DefaultLSUnitRating = 0;
    AddCategoryRecord(category);
    name = category.Category;
    catID = category.CatID;
    return true;
}

// Throws when the category does not exist; false means the user cancelled and nothing was written.
bool EditLivestockCategory(int catID)
{
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_Categories WHERE CatID = :CatID"), {{"CatID", catID}}, ooReRaise);
    if (q->IsEmpty())
        throw Exception(QStringLiteral("Category ID [%1] could not be found").arg(catID));
    TNewCatFrm form(nullptr);
    form.SetCaption(QStringLiteral("Edit..."));
    form.paHeading->SetCaption(QStringLiteral("Modify Category Information"));
    // The category's own number is the single entry, so an edit cannot renumber it, and
    // ChosenCatID gives OKClick the row to leave out of its name check.
    form.cbCatID->Items().Add(QString::number(catID));
    form.cbCatID->SetItemIndex(0);
    form.OriginalName = Text(q.get(), "Category");
    form.edCategory->SetText(form.OriginalName);
    // The type is selected before the sex words are filled in, so the stored words are what the
    // dialog shows, even if selecting a type were to put the usual ones there.
    form.cbType->SetItemIndex(FindID(form.cbType, Integer(q.get(), "LivestockType")));
    form.edMales->SetText(Text(q.get(), "Males"));
    form.edFemales->SetText(Text(q.get(), "Females"));
    form.edNeuter->SetText(Text(q.get(), "Neuter"));
    form.edGestation->SetText(QString::number(Integer(q.get(), "Gestation")));
    if (form.ShowModal() != mrOk)
        return false;
    TLSCategory category;
    // The record is built from scratch, so each column the dialog does not show has to be carried
    // over from the row read at the start. A column left out here would reach UpdateCategoryRecord
    // with the record's default instead of its stored value.
    category.CatID = catID;
    category.ShortName = Text(q.get(), "ShortName");
    category.NoAttributeTracking = Flag(q.get(), "NoAttributeTracking");
    category.ExternalAgistment = Flag(q.get(), "ExternalAgistment");
    category.InternalAgistment = Flag(q.get(), "InternalAgistment");
    category.MarketCategoryMandatory = Flag(q.get(), "MarketCategoryMandatory");
    category.MatingGroups = Flag(q.get(), "MatingGroups");
    category.LinkToAccounts = Flag(q.get(), "LinkToAccounts");
    category.IncludeInPickLists = Flag(q.get(), "IncludeInPickLists");
    category.DefaultLSUnitRating = Integer(q.get(), "DefaultLSUnitRating");
    category.CategorySubCode = Integer(q.get(), "CategorySubCode");
    category.CategoryCode = Text(q.get(), "CategoryCode");
    ReadDialog(form, category);
    UpdateCategoryRecord(category, catID, catID);
    return true;
}
