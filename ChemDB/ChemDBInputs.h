#pragma once

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TkxGlobalForm;
class TkxPanel;

// The chemical database library's input dialog for one value (a heading, an optional caption before
// the edit box, an optional check box under it) and the access code of its maintenance utilities.
namespace ChemDB {

// The picture mask of a value typed in: the first letter of every word in upper case.
extern const QString DefaultInputMask;

class TChemDBInputForm : public TForm {
public:
    explicit TChemDBInputForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TChemDBInputForm"); }

    struct TSetup {
        QString Prompt, Value, Mask, Caption, EditPrompt, CheckCaption;
        int MaxLen = 0;
        bool Password = false, RightAlign = false, EditResize = false;
        bool ShowCheck = false, CheckEnabled = true, CheckChecked = false;
    };
    // Lays the dialog out for one question.
    void Prepare(const TSetup& setup);

    TkxPanel* lbPrompt = nullptr;
    TLabel* lblEditPrompt = nullptr;
    TEdit* edInput = nullptr;
    TCheckBox* cbx = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;
    TkxPanel* pnl = nullptr;
};

// A character the input dialogs drop as it is typed: the double quote, ; . / : * ? \ | < > and every
// character above code 128.
bool IsRefusedInputChar(QChar c);

// Each gives true when the user pressed OK, and only then writes the value (and the check box's state).
bool AskUser(const QString& prompt, const QString& mask, QString& value, const QString& caption = QString(), bool rightAlign = false,
             bool editResize = false, const QString& editPrompt = QString());
bool AskUserProperLen(const QString& prompt, QString& value, int maxLen, const QString& mask = QString(), const QString& caption = QString(),
                      bool rightAlign = false, bool editResize = false, const QString& editPrompt = QString());
bool AskUserProperLenPassword(const QString& prompt, QString& value, int maxLen, const QString& caption = QString(), bool rightAlign = false,
                              bool editResize = false, const QString& editPrompt = QString());
bool AskUserProperLenWithEdit(bool isEdit, const QString& itemName, QString& value, int maxLen, const QString& mask = QString(),
                              const QString& caption = QString(), bool rightAlign = false, bool editResize = false,
                              const QString& editPrompt = QString());
bool AskUserProperLenWithEditCbx(bool isEdit, const QString& itemName, QString& value, int maxLen, const QString& cbxCaption, bool showCbx,
                                 bool cbxEnabled, bool cbxChecked, bool& cbxResult, const QString& mask = QString(),
                                 const QString& caption = QString(), bool rightAlign = false, bool editResize = false,
                                 const QString& editPrompt = QString());

// The access code of the maintenance utilities: the user's secret store, the maker's code when none
// is stored. Never written to a log or shown.
QString ChemDBMaintenanceAccessCode();
// Asks for the access code; true only when OK was pressed and the text equals the code (any case).
bool GetChemDBPassword(const QString& expectedCode);

} // namespace ChemDB
