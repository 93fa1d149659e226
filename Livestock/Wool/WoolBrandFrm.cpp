/*
 * Runs the dialog that adds or edits one row of LS_WoolList. AddWoolBrand and EditWoolBrand create
 * the form, its constructor loads the row for the ID, and btOKClick checks the input.
 * RunBrandDialog calls SaveData only once the dialog has closed with mrOk, so SaveData relies on
 * those checks and repeats none of them. The table holds a one-letter wool type, which two lookup
 * functions translate to and from the text in the combo box.
 */
#include "Livestock/Wool/WoolBrandFrm.h"

#include "Shared/Shell/Country.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString BrandNoun = QStringLiteral("Wool Brand");

struct TWoolType {
    const char* Shown;
    const char* Stored;
};
// The order here is the order of the combo box. The first entry is also the fallback of
// WoolTypeName, and WoolTypeLetter falls back to a literal "F", so the two agree only while
// Fleeces stays first.
constexpr TWoolType WoolTypes[] = {{"Fleeces", "F"}, {"Pieces", "P"}, {"Bellies", "B"}, {"Oddments", "O"}, {"Lambs", "L"}};

} // namespace

bool WoolBrandsHaveLongNames()
{
    // With no current country the answer is false and the form takes its short layout.
    const TCountry* country = CurrentCountry();
    return country && country->IsCountry(1);
}

QString WoolTypeLetter(const QString& shown)
{
    // The shown text must match exactly: "Pieces" gives "P", but "pieces" falls through to "F".
    for (const TWoolType& t : WoolTypes)
        if (shown == QLatin1String(t.Shown))
            return QLatin1String(t.Stored);
    return QStringLiteral("F");
}

QString WoolTypeName(const QString& letter)
{
    // A stored letter matches in either case, so "p" gives Pieces. An empty or unknown letter
    // gives Fleeces, so the form finds an entry to select for any stored value.
    for (const TWoolType& t : WoolTypes)
        if (letter.compare(QLatin1String(t.Stored), Qt::CaseInsensitive) == 0)
            return QLatin1String(t.Shown);
    return QLatin1String(WoolTypes[0].Shown);
}

TWoolBrandForm::TWoolBrandForm(TComponent* owner, int brandID) : T_KeyDlgForm(owner, QStringLiteral("WoolBrandForm")), BrandID(brandID)
{
    const bool nz = WoolBrandsHaveLongNames();
    // The wool type box ends at 62 + 22 = 84 and the check box at 116 + 20 = 136, so both heights
    // leave 40 below the last visible control.
    SetDialogLook(*this, 330, nz ? 176 : 124);
    paHeading = new TPanel(this, QStringLiteral("paHeading"), QStringLiteral("Wool Brand"));
    paHeading->SetAlign(alTop);
    paHeading->SetHeight(28);
    (new TLabel(this, QStringLiteral("lbBrand"), QStringLiteral("&Brand: ")))->SetBounds(10, 40, 90, 16);
    edBrand = new TEdit(this, QStringLiteral("edBrand"));
    edBrand->SetBounds(104, 36, 120, 22);
    edBrand->SetMaxLength(20);
    (new TLabel(this, QStringLiteral("lbWoolType"), QStringLiteral("Wool &Type: ")))->SetBounds(10, 66, 90, 16);
    cbWoolType = new TComboBox(this, QStringLiteral("cbWoolType"));
    cbWoolType->SetStyle(csDropDownList);
    cbWoolType->SetBounds(104, 62, 120, 22);
    for (const TWoolType& t : WoolTypes)
        cbWoolType->Items().Add(QLatin1String(t.Shown));
    cbWoolType->SetItemIndex(0);
    lbLongName = new TLabel(this, QStringLiteral("lbLongName"), QStringLiteral("Long &Name: "));
    lbLongName->SetBounds(10, 92, 90, 16);
    edLongName = new TEdit(this, QStringLiteral("edLongName"));
    edLongName->SetBounds(104, 88, 216, 22);
    edLongName->SetMaxLength(50);
    cbCurrent = new TCheckBox(this, QStringLiteral("cbCurrent"), QStringLiteral("Current: "));
    cbCurrent->SetBounds(10, 116, 120, 20);
    cbCurrent->SetChecked(true);
    // The long name and the current flag are kept only in New Zealand; elsewhere the dialog ends below
    // the wool type.
    for (TControl* c : std::initializer_list<TControl*>{lbLongName, edLongName, cbCurrent})
        c->SetVisible(nz);

    auto q = OpenQuery(QStringLiteral("SELECT ClientID, Descr, WoolBrandID, WoolType, LongName, IsCurrent FROM LS_WoolList WHERE WoolBrandID = :Brand"),
                       {{"Brand", brandID}}, ooReRaise);
    // When no row is found the controls keep the defaults set above: an empty brand, the first
    // wool type and a ticked current flag.
    Editing = q->RecordCount() == 1;
    if (Editing) {
        SetCaption(QStringLiteral("Edit a %1").arg(BrandNoun));
        edBrand->SetText(q->FieldByName("Descr")->AsString());
        cbWoolType->SetItemIndex(cbWoolType->Items().IndexOf(WoolTypeName(q->FieldByName("WoolType")->AsString())));
        // The long name and the flag are loaded even where their controls are hidden, because
        // SaveData writes them back in every country; otherwise an edit would replace the stored
        // values with the defaults.
        edLongName->SetText(q->FieldByName("LongName")->AsString());
        cbCurrent->SetChecked(q->FieldByName("IsCurrent")->AsBoolean());
    } else {
        SetCaption(QStringLiteral("Add a %1").arg(BrandNoun));
    }
    // The change handler is attached only after the text is loaded, so the button's starting state
    // is set here directly.
    btOK->SetEnabled(!edBrand->Text().isEmpty());
    edBrand->OnChange = [this](TObject*) { btOK->SetEnabled(!edBrand->Text().isEmpty()); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    SetActiveControl(edBrand);
    DoCreate();
}

void TWoolBrandForm::btOKClick()
{
    const QString brand = edBrand->Text();
    // mrNone keeps the dialog open on each early return; mrOk is set only after both checks have
    // passed.
    SetModalResult(mrNone);
    // A text of spaces alone enables the OK button, so the trimmed text is tested here.
    if (brand.trimmed().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please specify the %1 before proceeding.").arg(BrandNoun));
        edBrand->SetFocus();
        return;
    }
    // Brand names are unique across all brands, compared without regard to case on either engine.
    const int same = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_WoolList WHERE UCase(Descr) = UCase(:Brand) AND WoolBrandID <> :ID"),
                                       {{"Brand", brand, ftString}, {"ID", BrandID}}, 0);
    // The brand's own row is excluded by its ID, so an edit may keep its name or change only its
    // case. Saving brand 7 as "ABC" is refused when brand 9 is "abc".
    if (same > 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("%1 \"%2\" already exists").arg(BrandNoun, brand) + QStringLiteral("\n\n")
                            + QStringLiteral("Please specify another %1 before proceeding.").arg(BrandNoun));
        edBrand->SetFocus();
        return;
    }
    SetModalResult(mrOk);
}

void TWoolBrandForm::SaveData()
{
    const QString letter = WoolTypeLetter(cbWoolType->Text());
    const int current = cbCurrent->Checked() ? 1 : 0;
    // A brand ID that no longer exists opened the dialog as a new brand's, and updates no row.
    if (BrandID == -1) {
        BrandID = GetNextPrimaryID();
        // Outside New Zealand the hidden controls still supply their values: an empty long name
        // and a ticked current flag.
        ExecuteSQL(QStringLiteral("INSERT INTO LS_WoolList (ClientID, Descr, WoolBrandID, WoolType, LongName, IsCurrent) "
                                  "VALUES (0, :Descr, :ID, :WoolType, :LongName, :IsCurrent)"),
                   {{"Descr", TextOrNull(edBrand->Text()), ftString}, {"ID", BrandID}, {"WoolType", TextOrNull(letter), ftString},
                    {"LongName", TextOrNull(edLongName->Text()), ftString}, {"IsCurrent", current != 0, ftBoolean}});
        return;
    }
    ExecuteSQL(QStringLiteral("UPDATE LS_WoolList SET Descr = :Descr, WoolType = :WoolType, LongName = :LongName, IsCurrent = :IsCurrent "
                              "WHERE WoolBrandID = :ID"),
               {{"Descr", TextOrNull(edBrand->Text()), ftString}, {"WoolType", TextOrNull(letter), ftString},
                {"LongName", TextOrNull(edLongName->Text()), ftString}, {"IsCurrent", current != 0, ftBoolean}, {"ID", BrandID}});
}

namespace {

// Shows the dialog and saves on OK; a failed save is shown and answers false.
bool RunBrandDialog(TWoolBrandForm& form)
{
    // The callers own the form as a local object, so its controls can still be read after
    // ShowModal returns.
    if (form.ShowModal() != mrOk)
        return false;
    try {
        form.SaveData();
        return true;
    } catch (const EAbort&) {
        // An abort passes on to the caller without a message. This handler comes first so that the
        // general one below cannot take it.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("SaveData"));
        return false;
    }
}

} // namespace

bool AddWoolBrand(QString& brand)
{
    TWoolBrandForm form(nullptr, -1);
    if (!RunBrandDialog(form))
        return false;
    // The caller's string changes only after a successful save, and receives the text as typed,
    // without trimming.
    brand = form.edBrand->Text();
    return true;
}

bool EditWoolBrand(int brandID)
{
    TWoolBrandForm form(nullptr, brandID);
    return RunBrandDialog(form);
}
