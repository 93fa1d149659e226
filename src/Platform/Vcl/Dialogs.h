#pragma once

#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QMessageBox;

// Message boxes, input boxes and file dialogs, and the one modal seam through which they and every
// modal form go. By default a person sees real dialogs; a test or a scripted run installs its own
// handler (see TModalScript) that answers them by name, caption, text and button.

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10
};
// A set of message-box buttons: {mbYes, mbNo} or mbYes | mbNo.
struct TMsgDlgButtons {
    unsigned Bits = 0;
    TMsgDlgButtons() = default;
    TMsgDlgButtons(TMsgDlgBtn b) : Bits(b) {}
    TMsgDlgButtons(unsigned bits) : Bits(bits) {}
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> list)
    {
        for (TMsgDlgBtn b : list)
            Bits |= b;
    }
    bool Contains(TMsgDlgBtn b) const { return Bits & b; }
};
inline const TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The modal result a button gives (mbYes -> mrYes).
TModalResult ButtonResult(TMsgDlgBtn button);
QString ButtonCaption(TMsgDlgBtn button);
// Makes a message box at least as wide as its window title needs on a desktop's title bar (the
// title, its buttons and icon), so that a short message does not cut its caption.
void WidenForTitle(QMessageBox& box);
// A file dialog's filter ("Text files (*.txt)|*.txt|All files|*.*") as Qt's ("Text files (*.txt);;All
// files (*)"): each name shows its patterns once, in place of patterns its name already lists; index
// (from 1) gives the one selected.
QString QtFileFilter(const QString& filter, int index, QString* selected);

// Options of the file dialogs.
enum TOpenOption : unsigned {
    ofReadOnly = 1u << 0,
    ofOverwritePrompt = 1u << 1,
    ofHideReadOnly = 1u << 2,
    ofNoChangeDir = 1u << 3,
    ofAllowMultiSelect = 1u << 4,
    ofExtensionDifferent = 1u << 5,
    ofPathMustExist = 1u << 6,
    ofFileMustExist = 1u << 7,
    ofCreatePrompt = 1u << 8,
    ofNoReadOnlyReturn = 1u << 9,
    ofEnableSizing = 1u << 10
};
using TOpenOptions = unsigned;

// What a modal thing shows, handed to the modal handler.
enum TModalKind { mkForm, mkMessage, mkInput, mkOpenFile, mkSaveFile, mkFolder };
struct TModalRequest {
    TModalKind Kind = mkMessage;
    TForm* Form = nullptr;          // mkForm: the form to run
    QString Name;                   // mkForm: the form's component name
    QString Caption;                // the window caption (a form's caption, a message box's title)
    QString Text;                   // message text, input prompt
    TMsgDlgType DlgType = mtInformation;
    TMsgDlgButtons Buttons;         // mkMessage
    TModalResult DefaultResult = mrNone; // mkMessage: the button Enter chooses
    QString Value;                  // mkInput: the text in and out; file and folder dialogs: the path in and out
    QStringList Files;              // mkOpenFile with ofAllowMultiSelect: the chosen files
    QString Filter;                 // file dialogs: "Text files|*.txt|All files|*.*"
    int FilterIndex = 1;
    QString InitialDir;
    QString DefaultExt;
    TOpenOptions Options = 0;
    int HelpContext = 0;
    // A one-line description for logs: "message "Save changes?" [Yes No]".
    QString Describe() const;
};

// Answers every modal form and dialog of the program. Execute returns the modal result: a form's
// ModalResult, the button of a message box, mrOk or mrCancel for input and file dialogs (the answer in
// Value and Files).
class TModalHandler {
public:
    virtual ~TModalHandler() = default;
    virtual TModalResult Execute(TModalRequest& request) = 0;
};

// The handler in use. Without an installed handler, the real dialogs are shown; on a headless
// platform (offscreen, minimal) nobody could answer them, so each is reported on the error output and
// answered with mrCancel instead of waiting for ever.
TModalHandler* ModalHandler();
// Installs a handler (nullptr: the default) and returns the one it replaces.
TModalHandler* SetModalHandler(TModalHandler* handler);
// Runs one request through the handler in use.
TModalResult ExecuteModal(TModalRequest& request);
// The default handler, for handlers that pass requests on.
TModalHandler* DefaultModalHandler();

// Message boxes. Each returns the modal result of the button chosen; the close box gives mrCancel.
TModalResult MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
TModalResult MessageDlgCaption(const QString& caption, const QString& msg, TMsgDlgType type,
                               TMsgDlgButtons buttons, int helpContext = 0);
// ShowMessage (the run time's, src/Platform/Rtl/Dialogs.h) shows its text in a message box with OK
// through the modal seam once this library is loaded.
// Asks for a text; false when cancelled (value unchanged).
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
// Asks for a folder; false when cancelled.
bool SelectDirectory(const QString& caption, const QString& root, QString& directory);
// The same with a status text shown above the folders.
bool SelectDirectory(const QString& caption, const QString& status, const QString& root, QString& directory);

// The folder an open or save dialog starts in when its InitialDir is empty: the user's documents
// folder, as the program names it (it installs its routine; the desktop's documents folder until then).
QString DefaultDialogFolder();
void SetDefaultDialogFolder(std::function<QString()> folder);

// The open-file dialog as a component: set the properties, Execute, read FileName (or Files).
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TOpenDialog"); }
    virtual bool Execute();

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& name) { FFileName = name; }
    const QStringList& Files() const { return FFiles; }
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& filter) { FFilter = filter; }
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int index) { FFilterIndex = index; }
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString& dir) { FInitialDir = dir; }
    QString DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString& ext) { FDefaultExt = ext; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions options) { FOptions = options; }

protected:
    bool Run(TModalKind kind);

private:
    QString FFileName;
    QStringList FFiles;
    QString FFilter;
    int FFilterIndex = 1;
    QString FInitialDir;
    QString FDefaultExt;
    QString FTitle;
    TOpenOptions FOptions = ofHideReadOnly | ofEnableSizing;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TSaveDialog"); }
    bool Execute() override;
};
