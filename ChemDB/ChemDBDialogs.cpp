/*
 * Builds three modal dialogs in code, each with a Show function that creates it on the stack and
 * runs it. The contact dialog shows the current record of a data source given by the caller,
 * through controls bound by field name. The hosts dialog takes its rows from the shared data
 * module, so its query must be set up and opened before the dialog and closed after it. The
 * settings dialog rests on one list of scheme names, whose positions are the radio indexes and
 * whose texts are the stored setting.
 */
#include "ChemDB/ChemDBDialogs.h"

#include "ChemDB/ChemDBRoutines.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/Common/dbChemDB.h"
#include "Shared/Shell/BaseForms.h"
#include "src/Controls/DBStaticText.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace ChemDB {

// --- Contact details ------------------------------------------------------------------------------

TfmContactDetails::TfmContactDetails(TComponent* owner, TDataSource* source) : TForm(owner, QStringLiteral("fmContact"))
{
    SetCaption(QStringLiteral("Contact Details for selected Product"));
    SetDialogLook(*this, 460, 420);
    SetPosition(poOwnerFormCenter);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Contact Details"));
    pnlTitle->SetBounds(10, 10, 440, 26);
    pnlBack = new TPanel(this, QStringLiteral("pnlBack"));
    pnlBack->SetBounds(10, 44, 440, 330);
    struct TRow {
        const char* Caption;
        const char* Field;
    };
    // The order here is the order on screen. Each field name binds its control and also forms the
    // names of the label and the text, so it must be unique in the table.
    const TRow rows[] = {{"Company :", "COMP_NAME"}, {"Address :", "ADDRESS"},   {"City :", "CITY"},    {"State :", "STATE_NAME"},
                         {"Telephone :", "PHONE"},   {"Facsimilie :", "FAX"},    {"Contact :", "CONTACT"}, {"Mobile :", "MOBILE"},
                         {"E-Mail :", "EMAIL"},      {" Web Site :", "WEBSITE"}};
    int top = 8;
    for (const TRow& r : rows) {
        auto* label = new TLabel(pnlBack, QStringLiteral("lbl%1").arg(QLatin1String(r.Field)), QLatin1String(r.Caption));
        label->SetAutoSize(false);
        label->SetAlignment(taRightJustify);
        label->SetBounds(8, top + 2, 100, 15);
        auto* text = new TDBStaticText(pnlBack, QStringLiteral("dbt%1").arg(QLatin1String(r.Field)));
        // The city text is shortened to end at 262, which leaves room on the same row for the post
        // code label at 270 and its text from 364 to 430, the right edge of the other fields.
        text->SetBounds(112, top, QLatin1String(r.Field) == QLatin1String("CITY") ? 150 : 318, 19);
        text->SetDataSource(source);
        text->SetDataField(QLatin1String(r.Field));
        FFields.push_back(text);
        if (QLatin1String(r.Field) == QLatin1String("CITY")) {
            auto* codeLabel = new TLabel(pnlBack, QStringLiteral("lblCODE"), QStringLiteral("Zip / Post Code :"));
            codeLabel->SetBounds(270, top + 2, 90, 15);
            auto* code = new TDBStaticText(pnlBack, QStringLiteral("dbtCODE"));
            code->SetBounds(364, top, 66, 19);
            code->SetAlignment(taCenter);
            code->SetDataSource(source);
            code->SetDataField(QStringLiteral("CODE"));
            // The post code joins the list too, so Field("CODE") finds it although it has no row
            // in the table.
            FFields.push_back(code);
        }
        top += 23;
    }
    // Both look-ups rely on the table above: without an EMAIL or WEBSITE row Field returns null,
    // and the loop below would dereference it.
    dbtEmail = Field(QStringLiteral("EMAIL"));
    dbtWebSite = Field(QStringLiteral("WEBSITE"));
    for (TDBStaticText* link : {dbtEmail, dbtWebSite}) {
        link->SetCursor(crHandPoint);
        // The control is captured by value, since the loop variable is gone by the time of a
        // click.
        link->OnClick = [this, link](TObject*) { OpenLink(link); };
    }
    auto* notesLabel = new TLabel(pnlBack, QStringLiteral("lblNOTES"), QStringLiteral("Notes :"));
    notesLabel->SetAutoSize(false);
    notesLabel->SetAlignment(taRightJustify);
    notesLabel->SetBounds(8, top + 2, 100, 15);
    dbmNotes = new TDBMemo(pnlBack, QStringLiteral("dbmNotes"));
    // The memo takes the height that is left: ten rows of 23 bring top from 8 to 238, so it gets
    // 330 - 238 - 8 = 84.
    dbmNotes->SetBounds(112, top, 318, 330 - top - 8);
    dbmNotes->SetReadOnly(true);
    dbmNotes->SetDataSource(source);
    dbmNotes->SetDataField(QStringLiteral("NOTES"));
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(375, 386, 75, 25);
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);
    btnClose->SetDefault(true);
    kxGlobalForm1 = new TkxGlobalForm(this);
    DoCreate();
}

// Searches the bound controls in the order they were made, ignoring case. The result is null for
// an unknown name and otherwise stays owned by the dialog.
TDBStaticText* TfmContactDetails::Field(const QString& fieldName) const
{
    for (TDBStaticText* t : FFields)
        if (t->DataField().compare(fieldName, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

// The control itself decides the kind of address: the e-mail text gets "mailto:" put in front,
// while the web site text is passed on as stored, apart from trimmed blanks. A blank field does
// nothing.
void TfmContactDetails::OpenLink(TDBStaticText* text)
{
    const QString value = text->GetFieldText().trimmed();
    if (value.isEmpty())
        return;
    // Imported texts open only as web or mail addresses, in the desktop's browser or mailer; any other
    // scheme (a file, a script, a program) opens nothing.
    OpenWebAddress(text == dbtEmail ? QStringLiteral("mailto:") + value : value);
}

// Accepts a plain component, so that callers need not know the data source type. Null, a component
// of another type, a source without a data set and an empty data set all show no dialog.
void ShowContactDetails(TComponent* dataSource)
{
    auto* source = dynamic_cast<TDataSource*>(dataSource);
    if (!source || !source->DataSet() || source->DataSet()->IsEmpty())
        return;
    TfmContactDetails dialog(nullptr, source);
    dialog.ShowModal();
}

// --- Residue-limit hosts -----------------------------------------------------------------------------

QString MRLHostsTitle(const QString& country, const QString& constituent)
{
    // The comparison is case-sensitive and the conditional covers the whole bracketed part.
    // Constituent "X" with "Japan" gives "X  (Japan)", with "Australia" it gives "X  (NRA)".
    return constituent + (country == QLatin1String("Australia") ? QStringLiteral("  (NRA)") : QStringLiteral("  (") + country + QLatin1Char(')'));
}

TMRLHostsDlg::TMRLHostsDlg(TComponent* owner, const QString& country, const QString& constituent) : TForm(owner, QStringLiteral("MRLHostsDlg"))
{
    SetCaption(QStringLiteral("Hosts..."));
    SetDialogLook(*this, 380, 340);
    SetPosition(poOwnerFormCenter);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), MRLHostsTitle(country, constituent));
    pnlTitle->SetBounds(10, 10, 360, 26);
    grdHosts = new TDBGrid(this, QStringLiteral("grdHosts"));
    grdHosts->SetBounds(10, 44, 360, 250);
    grdHosts->SetReadOnly(true);
    // The data module must exist here, as the pointer is used unchecked; ShowMRLHostsDlg returns
    // before building the dialog when there is none.
    TdmChemDB* dm = dmChemDB();
    grdHosts->SetDataSource(dm->dsMRLHosts);
    const QFontMetrics metrics(grdHosts->font());
    TColumn* host = grdHosts->Columns().Add(QStringLiteral("Host"));
    host->SetTitle(QStringLiteral("Host"));
    // The widths follow the grid's font, so the host column holds about 38 average characters at
    // whatever size the font has.
    host->SetWidth(metrics.averageCharWidth() * 38);
    TColumn* mrl = grdHosts->Columns().Add(QStringLiteral("MRL"));
    mrl->SetTitle(QStringLiteral("MRL"));
    mrl->SetWidth(metrics.averageCharWidth() * 5 + 12);
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(295, 305, 75, 25);
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);
    btnClose->SetDefault(true);
    kxGlobalForm1 = new TkxGlobalForm(this);
    DoCreate();
}

void ShowMRLHostsDlg(const QString& country, const QString& constituent)
{
    TdmChemDB* dm = dmChemDB();
    if (!dm)
        return;
    // Declared before the dialog, the guard runs after the dialog's destructor, so the grid is
    // gone when the query closes. It also runs when opening the query throws.
    const auto close = qScopeGuard([dm] { CloseTb(dm->qryMRLHosts); });
    // The query is shared through the data module and may still be open from an earlier use, so it
    // is closed before its SQL and parameters change.
    CloseTb(dm->qryMRLHosts);
    // The country and active are bound, never written into the SQL.
    dm->qryMRLHosts->SetSQLText(QStringLiteral("Select * from ChemDB_ConstituentHostMRL where (Country = :Country) and (Constituen = :Constituen)"));
    dm->qryMRLHosts->ParamByName(QStringLiteral("Country"))->SetAsString(country);
    dm->qryMRLHosts->ParamByName(QStringLiteral("Constituen"))->SetAsString(constituent);
    OpenTb(dm->qryMRLHosts);
    TMRLHostsDlg dialog(nullptr, country, constituent);
    dialog.ShowModal();
}

// --- Screen settings ------------------------------------------------------------------------------

const QStringList& ChemDBColourSchemes()
{
    // The position of a name is its radio index, and the name itself is what the configuration
    // keeps. Reordering is harmless to stored settings, but a renamed scheme is no longer
    // recognised and falls back to the first entry.
    static const QStringList schemes = {"Default", "Beaches", "Blue Yonder", "Forrest", "Harvest", "Sunset",
                                        "Zavozovaz", "Summer", "Autumn", "Winter", "Spring"};
    return schemes;
}

TChemDBScreenSettingsForm::TChemDBScreenSettingsForm(TComponent* owner) : TForm(owner, QStringLiteral("ChemDBScreenSettings"))
{
    SetCaption(QStringLiteral("Screen Settings..."));
    SetHelpContext(15700);
    SetDialogLook(*this, 400, 210);
    SetPosition(poOwnerFormCenter);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Screen Settings"));
    pnlTitle->SetBounds(10, 10, 380, 26);
    rgScheme = new TRadioGroup(this, QStringLiteral("rgScheme"), QStringLiteral(" Screen Colour Scheme "));
    rgScheme->SetBounds(10, 44, 380, 120);
    rgScheme->SetColumns(3);
    rgScheme->Items().AddStrings(ChemDBColourSchemes());
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnOK->SetBounds(315, 175, 75, 25);
    btnOK->SetModalResult(mrOk);
    btnOK->SetDefault(true);
    // Escape does the same as OK. There is nothing to cancel, because a click on a scheme has
    // already applied it.
    btnOK->SetCancel(true);
    kxGlobalForm1 = new TkxGlobalForm(this);
    DoCreate();
}

void ShowChemDBScreenSettings()
{
    TChemDBScreenSettingsForm dialog(nullptr);
    // Saves on every way out of the function, and takes the scheme from the styling object instead
    // of the radio group. Nothing is written when the browser does not run stand-alone or there is
    // no styling object.
    const auto store = qScopeGuard([] {
        if (gStandAlone && kxGlobal())
            SetConfigString(QStringLiteral("ColourScheme"), kxGlobal()->GetScheme());
    });
    const QString stored = GetConfigString(QStringLiteral("ColourScheme"), QString());
    // Index 0, "Default", stands when the stored name is empty or unknown. A stored "sunset"
    // matches without regard to case and gives 5.
    int index = 0;
    for (int i = 0; i < ChemDBColourSchemes().size(); ++i)
        if (ChemDBColourSchemes().at(i).compare(stored, Qt::CaseInsensitive) == 0)
            index = i;
    // While the dialog is set up the choice only sets the scheme; a person's click restyles the open forms.
    dialog.rgScheme->SetItemIndex(index);
    if (kxGlobal())
        kxGlobal()->SetScheme(ChemDBColourSchemes().at(index));
    // The handler is attached after SetItemIndex, so the initial selection cannot reach it. It may
    // hold the dialog by reference, as the dialog outlives its own radio group. An index below 0
    // means that nothing is selected.
    dialog.rgScheme->OnClick = [&dialog](TObject*) {
        TkxGlobal* styling = kxGlobal();
        const int i = dialog.rgScheme->ItemIndex();
        if (!styling || i < 0)
            return;
        styling->SetScheme(ChemDBColourSchemes().at(i));
        styling->ApplySchemeGlobally();
    };
    dialog.ShowModal();
}

} // namespace ChemDB
