#pragma once

// The dialogs that ask for one line of text (a name, a code, a file name): a prompt, an optional
// picture mask, characters that cannot be typed, an optional label before the field and an optional
// check box. Each routine returns true when the user pressed OK and then writes the text back; after
// Cancel the value is unchanged.
//
// Picture mask: "--" means none, an empty text the default mask that capitalises every word
// (DefaultInputMask); rejected characters: an empty text means DefaultRejectedChars. Characters above
// code 128 cannot be typed either.

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TCheckBox;
class TEdit;
class TkxGlobalForm;
class TkxPanel;
class TLabel;

inline const QString DefaultInputMask = QStringLiteral("*[![*?]*[{#, ,.,;,,;;,:,;[,;],(,),}],#,@]");
inline const QString DefaultRejectedChars = QStringLiteral("\";./:*?\\|<>");

class TInputForm : public TForm {
public:
    explicit TInputForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TInputForm"); }

    TkxPanel* Panel2 = nullptr;
    TkxPanel* lbPrompt = nullptr;
    TLabel* lblEditPrompt = nullptr;
    TEdit* edInput = nullptr;
    TCheckBox* cbx = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

    // The mask ("--" none, empty the default) and the characters that cannot be typed.
    void SetPictureMask(const QString& mask);
    QString PictureMask() const { return FMask; }
    void SetRejectedChars(const QString& chars);
    // Lays the dialog out: the check box (hidden: everything below moves up), the edit label, the
    // field's width (fitWidth: maxLength capital W's), right alignment and the window's width.
    void Arrange(bool showCheckBox, const QString& editLabel, int maxLength, bool fitWidth, bool rightAlign);

private:
    void edInputKeyPress(QChar& key);
    QString FMask;
    QString FRejected;
};

bool InputText(const QString& Prompt, const QString& PictureMask, QString& Value, const QString& Caption = QString(),
               bool RightAlign = false, bool FitWidth = false, const QString& EditLabel = QString(),
               const QString& RejectedChars = QString());
// As InputText with a maximum length; the field starts empty (the incoming value is not shown).
bool InputTextLimited(const QString& Prompt, QString& Value, int MaxLength, const QString& PictureMask = QString(),
                      const QString& Caption = QString(), bool RightAlign = false, bool FitWidth = false,
                      const QString& EditLabel = QString(), const QString& RejectedChars = QString());
// The name of an item being added or edited: the item name is the prompt, and without a caption the
// window says "<application title> - Add a <item>" (or "Edit a <item>").
bool InputItemName(bool Editing, const QString& ItemName, QString& Value, int MaxLength, const QString& PictureMask = QString(),
                   const QString& Caption = QString(), bool RightAlign = false, bool FitWidth = false,
                   const QString& EditLabel = QString(), const QString& RejectedChars = QString());
// The same with a check box below the field; Ticked receives its state on OK.
bool InputItemNameWithOption(bool Editing, const QString& ItemName, QString& Value, int MaxLength,
                             const QString& CheckBoxCaption, bool ShowCheckBox, bool CheckBoxEnabled, bool InitiallyTicked,
                             bool& Ticked, const QString& PictureMask = QString(), const QString& Caption = QString(),
                             bool RightAlign = false, bool FitWidth = false, const QString& EditLabel = QString(),
                             const QString& RejectedChars = QString());
