/*
 * Edits one TCatObj in memory and never writes to the database; ls_subcats is only read to find
 * duplicates. LoadFrom fills the boxes and remembers the original name and code, OKClick checks
 * the entries against the category's other rows, and SaveTo copies the boxes back. LoadFrom has to
 * run before the dialog is shown, because the duplicate check uses the remembered code to tell the
 * edited row from the others.
 */
#include "Livestock/View/AddNewSubCatFrm.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString SubCategoryDialogCaption = QStringLiteral("Livestock Sub Category maintenance");

// Makes a label without a component name, for captions that aren't kept in a field. The result is
// used only where a caption has to be hidden.
TLabel* SubCategoryLabel(TForm* form, const QString& text, int left, int top, int width)
{
    auto* label = new TLabel(form, QString(), text);
    label->SetBounds(left, top, width, 16);
    return label;
}

} // namespace

// The stock-return boxes need both the company flag and an administrator. They are created in
// either case and only hidden otherwise, so LoadFrom and SaveTo can use them without a test, and
// hidden values come back as they were loaded unless a handler changes them.
TAddNewSubCatFrm::TAddNewSubCatFrm(TComponent* owner, int catID, const QString& category)
    : T_KeyForm(owner, QStringLiteral("AddNewSubCatFrm")), FCatID(catID), FFirmFields(ProgramFlags.KelmCompanyFlag && IsAdminUser())
{
    SetCaption(QStringLiteral("Add a new subcategory.."));
    SetDialogLook(*this, 340, FFirmFields ? 290 : 160);
    SetPosition(poOwnerFormCenter);
    paHeading = new TPanel(this, QStringLiteral("paHeading"), QStringLiteral("Add a new subcategory"));
    paHeading->SetBounds(8, 8, 324, 24);
    paHeading->SetColor(clYellow);
    SubCategoryLabel(this, QStringLiteral("Category"), 12, 44, 100);
    lblCategory = new TLabel(this, QStringLiteral("lblCategory"), category);
    lblCategory->SetBounds(120, 44, 210, 16);
    SubCategoryLabel(this, QStringLiteral("&Sub Category"), 12, 70, 100);
    edSubCategory = new TEdit(this, QStringLiteral("edSubCategory"));
    edSubCategory->SetBounds(120, 66, 180, 22);
    edSubCategory->SetMaxLength(20);
    SubCategoryLabel(this, QStringLiteral("Cod&e"), 12, 96, 100);
    edCode = new TEdit(this, QStringLiteral("edCode"));
    edCode->SetBounds(120, 92, 30, 22);
    edCode->SetMaxLength(1);
    edCode->SetCharCase(ecUpperCase);
    SubCategoryLabel(this, QStringLiteral("(A to Z)"), 160, 96, 80);
    int top = 122;
    SubCategoryLabel(this, QStringLiteral("Number of Years on Stock Return"), 12, top + 4, 200)->SetVisible(FFirmFields);
    edYears = new TEdit(this, QStringLiteral("edYears"));
    edYears->SetBounds(220, top, 40, 22);
    cbOmitFirstYear = new TCheckBox(this, QStringLiteral("cbOmitFirstYear"), QStringLiteral("Omit Year One in Stock Return"));
    cbOmitFirstYear->SetBounds(12, top + 26, 300, 20);
    cbSexMales = new TCheckBox(this, QStringLiteral("cbSexMales"), QStringLiteral("Report As Males?"));
    cbSexMales->SetBounds(12, top + 50, 300, 20);
    SubCategoryLabel(this, QStringLiteral("Stock Class"), 12, top + 78, 100)->SetVisible(FFirmFields);
    edShortName = new TEdit(this, QStringLiteral("edShortName"));
    edShortName->SetBounds(120, top + 74, 100, 22);
    edShortName->SetMaxLength(10);
    cbBreeder = new TCheckBox(this, QStringLiteral("cbBreeder"), QStringLiteral("Stock Class is Breeding Female?"));
    cbBreeder->SetBounds(12, top + 100, 300, 20);
    for (QWidget* w : {static_cast<QWidget*>(edYears), static_cast<QWidget*>(cbOmitFirstYear), static_cast<QWidget*>(cbSexMales),
                       static_cast<QWidget*>(edShortName), static_cast<QWidget*>(cbBreeder)})
        w->setVisible(FFirmFields);
    // The buttons move up when the stock-return rows are hidden: they start at 122 + 128 = 250 in
    // the dialog of height 290, or at 122 + 6 = 128 in the one of height 160.
    const int buttons = FFirmFields ? top + 128 : top + 6;
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(176, buttons, 75, 25);
    // OK closes the dialog by itself; OKClick has to set mrNone to keep it open after a failed
    // check.
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(257, buttons, 75, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    edSubCategory->OnChange = [this](TObject*) {
        // For an administrator the stock class follows the name, cut to the 10 characters its box
        // takes. Typing in the name again replaces a stock class entered by hand.
        if (IsAdminUser())
            edShortName->SetText(edSubCategory->Text().left(10));
    };
    // The code is one letter A to Z: anything else is not taken.
    edCode->OnKeyPress = [](TObject*, QChar& key) {
        // Codes below 32, such as Backspace, pass so that the box can still be edited. A small
        // letter passes too, because the box turns it into a capital: "b" is taken as "B", while
        // "7" is replaced by a null character and dropped.
        if (key.unicode() >= 32 && !(key.toUpper() >= QLatin1Char('A') && key.toUpper() <= QLatin1Char('Z')))
            key = QChar();
    };
    btOK->OnClick = [this](TObject*) { OKClick(); };
    SetActiveControl(edSubCategory);
    DoCreate();
}

void TAddNewSubCatFrm::LoadFrom(const TCatObj& sub)
{
    // Kept as loaded, for OKClick to compare with. Both are empty for a new sub-category.
    OriginalName = sub.SubCategory;
    OriginalCode = sub.SubCatID;
    edSubCategory->SetText(sub.SubCategory);
    edCode->SetText(sub.SubCatID);
    edYears->SetText(QString::number(sub.MaxReportYears));
    cbOmitFirstYear->SetChecked(sub.OmitFirstYear);
    cbSexMales->SetChecked(sub.SexMales);
    // Must come after the name is set, because the name's change handler can overwrite this box
    // with the start of the name.
    edShortName->SetText(sub.ShortName);
    cbBreeder->SetChecked(sub.IsABreeder);
}

// Trims name and code as OKClick does, so what was checked is what is stored. Category and CatID
// aren't touched; the caller sets them.
void TAddNewSubCatFrm::SaveTo(TCatObj& sub) const
{
    sub.SubCategory = edSubCategory->Text().trimmed();
    sub.SubCatID = edCode->Text().trimmed().toUpper();
    // Empty or non-numeric text gives 0.
    sub.MaxReportYears = edYears->Text().trimmed().toInt();
    sub.OmitFirstYear = cbOmitFirstYear->Checked();
    sub.SexMales = cbSexMales->Checked();
    sub.ShortName = edShortName->Text().trimmed();
    // Without the company flag this is false, whatever was loaded.
    sub.IsABreeder = ProgramFlags.KelmCompanyFlag && cbBreeder->Checked();
    sub.RequiresMarketCat = false;
}

void TAddNewSubCatFrm::OKClick()
{
    // Runs three checks in turn: both fields filled, the code a single letter, and neither already
    // used in the category. A failed one sets mrNone, tells the user and moves the focus.
    const QString name = edSubCategory->Text().trimmed();
    const QString code = edCode->Text().trimmed().toUpper();
    if (name.isEmpty() || code.isEmpty()) {
        SetModalResult(mrNone);
        ShowInfoMessage(SubCategoryDialogCaption, QStringLiteral("Please Note"), QStringLiteral("Please fill in all fields before continuing"));
        (name.isEmpty() ? static_cast<QWidget*>(edSubCategory) : static_cast<QWidget*>(edCode))->setFocus();
        return;
    }
    // Text can reach the box without a key press, for instance by pasting, so the range is tested
    // again. The code isn't empty at this point, which makes code[0] valid.
    if (code.size() != 1 || code[0] < QLatin1Char('A') || code[0] > QLatin1Char('Z')) {
        SetModalResult(mrNone);
        ShowInfoMessage(SubCategoryDialogCaption, QStringLiteral("Please Note"), QStringLiteral("Please fill in all fields before continuing"));
        edCode->setFocus();
        return;
    }
    // An edit that leaves name and code alone needs no query. A new sub-category always gets here,
    // since its name is filled and the original is empty.
    if (name != OriginalName || code != OriginalCode) {
        auto q = OpenQuery(QStringLiteral("select subcategory,subcatID from ls_subcats where CatID = :CatID"), {{"CatID", FCatID}}, ooReRaise);
        for (q->First(); !q->Eof(); q->Next()) {
            const QString rowName = q->FieldByName("subcategory")->AsString().trimmed();
            const QString rowCode = q->FieldByName("subcatID")->AsString().trimmed();
            // The row with the original code is the one being edited and can't clash with itself.
            // Changing code W to X skips row W but is refused if a row X exists. With no original
            // code, no row is skipped.
            const bool itself = !OriginalCode.isEmpty() && rowCode.compare(OriginalCode, Qt::CaseInsensitive) == 0;
            // Either match is enough, and case is ignored: "wethers" clashes with "Wethers" even
            // under another code.
            if ((!itself && rowName.compare(name, Qt::CaseInsensitive) == 0) || (!itself && rowCode.compare(code, Qt::CaseInsensitive) == 0)) {
                SetModalResult(mrNone);
                ShowInfoMessage(SubCategoryDialogCaption, QStringLiteral("Please Note"),
                                QStringLiteral("Subcategory or Sub Category Code , already exists for this Livestock Category, Please try again .."));
                edSubCategory->setFocus();
                return;
            }
        }
    }
}

bool AskNewSubCategory(const QString& category, TCatObj& sub)
{
    TAddNewSubCatFrm form(nullptr, GetCatIDFromCategory(category), category);
    TCatObj blank;
    blank.MaxReportYears = 10;
    // Loading the blank object puts the preset years into the box and leaves the original name and
    // code empty, which makes the duplicate check cover every row.
    form.LoadFrom(blank);
    if (form.ShowModal() != mrOk)
        return false;
    form.SaveTo(sub);
    // SaveTo leaves these two alone, so they are filled in here. After Cancel the caller's object
    // is unchanged.
    sub.Category = category;
    sub.CatID = GetCatIDFromCategory(category);
    return true;
}
