#pragma once

#include "Shared/Common/ChemDBGlobal.h"
#include "src/Platform/Vcl/Forms.h"

class TButton;
class TImage;
class TLabel;
class TkxGlobalForm;
class TkxPanel;

// The chemical database library's message box: a heading panel over the word-wrapped message and the
// buttons in a column at its right; the box grows with the message.
namespace ChemDB {

// Dialog results the routines answer with.
constexpr int ChemDBYes = 6, ChemDBNo = 7, ChemDBCancel = 2;

extern const QString rsChemDB_Yes, rsChemDB_PleaseNote, rsChemDB_PleaseWait, rsChemDB_Confirm, rsChemDB_Confirmation, rsChemDB_Proceed,
    rsChemDB_q, rsChemDB_Complete, rsChemDB_Warning, rsChemDB_Oops, rsChemDB_Error, rsChemDB_Cancelled, rsChemDB_Continue,
    rsChemDB_Terminated, rsChemDB_Failed, rsChemDB_Retry, rsChemDB_Information, rsChemDB_NotAvailable, rsChemDB_FuncNotAvailable;

class TfmChemDBMessage : public TForm {
public:
    TfmChemDBMessage(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type, TpmAlignment align);
    QString ClassName() const override { return QStringLiteral("TfmChemDBMessage"); }

    // The buttons shown and the one Enter chooses (OK or Yes when defaultYes, else No); Escape works
    // the cancel button, OK in the OK box, Cancel when it shows, nothing otherwise.
    void SetButtons(bool okOnly, bool showCancel, bool defaultYes, const QString& okCaption = QString(), const QString& noCaption = QString());

    TkxPanel* pnlTitle = nullptr;
    TkxPanel* pnl = nullptr;
    TImage* img = nullptr;
    TLabel* lblMessage = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnNo = nullptr;
    TButton* btnCancel = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

private:
    void Arrange(TButton* last);
    bool FOkOnly = true;
    bool FDefaultNo = false;
};

// OK alone.
void ShowChemDBMessageBox(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type, TpmAlignment align);
// OK (captioned okCaption, result yes), No (captioned noCaption) and Cancel.
int ShowChemDBMessage(const QString& caption, const QString& title, const QString& message, const QString& okCaption, const QString& noCaption,
                      TChemDBMessageType type, TpmAlignment align);
int ShowChemDBMessageYesNo(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type, TpmAlignment align);
int ShowChemDBMessageYesNoDefaultYesBtn(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type,
                                        TpmAlignment align);
int ShowChemDBMessageYesNoDefaultNoBtn(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type,
                                       TpmAlignment align);
int ShowChemDBMessageYesNoDefaultYesBtnNoCancel(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type,
                                                TpmAlignment align);
int ShowChemDBMessageYesNoDefaultNoBtnNoCancel(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type,
                                               TpmAlignment align);

} // namespace ChemDB
