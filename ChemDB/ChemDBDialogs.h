#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QStringList>

class TButton;
class TDataSource;
class TDBGrid;
class TDBMemo;
class TDBStaticText;
class TkxGlobalForm;
class TLabel;
class TPanel;
class TRadioGroup;

// The browser's small dialogs: the contact details of the selected product's company, the residue
// limits of an active by host crop for one country, and the colour scheme of the stand-alone browser.
namespace ChemDB {

class TfmContactDetails : public TForm {
public:
    explicit TfmContactDetails(TComponent* owner, TDataSource* source);
    QString ClassName() const override { return QStringLiteral("TfmContactDetails"); }
    TPanel* pnlTitle = nullptr;
    TPanel* pnlBack = nullptr;
    // The company's fields by their field name ("COMP_NAME" ... "WEBSITE").
    TDBStaticText* Field(const QString& fieldName) const;
    TDBStaticText* dbtEmail = nullptr;
    TDBStaticText* dbtWebSite = nullptr;
    TDBMemo* dbmNotes = nullptr;
    TButton* btnClose = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;
    // A click on the web site or e-mail: opens a web or mail address; anything else opens nothing.
    void OpenLink(TDBStaticText* text);

private:
    std::vector<TDBStaticText*> FFields;
};

class TMRLHostsDlg : public TForm {
public:
    TMRLHostsDlg(TComponent* owner, const QString& country, const QString& constituent);
    QString ClassName() const override { return QStringLiteral("TMRLHostsDlg"); }
    TPanel* pnlTitle = nullptr;
    TDBGrid* grdHosts = nullptr;
    TButton* btnClose = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;
};

// The title of the hosts dialog: "(NRA)" for exactly "Australia", else the country.
QString MRLHostsTitle(const QString& country, const QString& constituent);

class TChemDBScreenSettingsForm : public TForm {
public:
    explicit TChemDBScreenSettingsForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TChemDBScreenSettingsForm"); }
    TPanel* pnlTitle = nullptr;
    TRadioGroup* rgScheme = nullptr;
    TButton* btnOK = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;
};

// The colour schemes offered, in their order.
const QStringList& ChemDBColourSchemes();

void ShowContactDetails(TComponent* dataSource);
void ShowMRLHostsDlg(const QString& country, const QString& constituent);
void ShowChemDBScreenSettings();

} // namespace ChemDB
