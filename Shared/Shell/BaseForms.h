#pragma once

// The base forms of the program's windows: the look of dialogs, the OK/Cancel/Help button row and its
// placement, and the standard modal editing of one record. A form derives from one of them, creates
// its own controls in its constructor (on the base's panels) and ends with DoCreate().
//
//   T_KeyForm            key preview, system menu and help button, Arial 8 pt
//   T_KeyDlgForm         + dialog border, centred over its owner, the button row paKeyButtons
//   T_KeyDlgDBForm       + a data source DataSource
//   T_KeyDlgDBTranForm   + DataSource and wwDataSource, and ShowForm(dataset, mode)
//   T_KeyDlgDBwwForm     + DataSource, and ShowForm(query, append)
//   T_PickForm           a sizeable picker: the content panel kx and the button row paButtons

#include "src/Platform/Vcl/Forms.h"

class TBitBtn;
class TButton;
class TDataSet;
class TDataSource;
class TkxGlobalForm;
class TkxPanel;

class T_KeyForm : public TForm {
public:
    explicit T_KeyForm(TComponent* owner = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("T_KeyForm"); }

protected:
    // What descendants add to the form's creation and key presses (the form's OnCreate and OnKeyPress).
    virtual void FormCreate() {}
    virtual void FormKeyPress(QChar& key) { (void)key; }
};

class T_KeyDlgForm : public T_KeyForm {
public:
    explicit T_KeyDlgForm(TComponent* owner = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("T_KeyDlgForm"); }

    TkxPanel* paKeyButtons = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    TBitBtn* btHelp = nullptr;

    // Keeps the three buttons 83 wide and 90 apart at the right of the row.
    void FormResize();
    // Opens the help at the form's help context.
    void btHelpClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class T_KeyDlgDBForm : public T_KeyDlgForm {
public:
    explicit T_KeyDlgDBForm(TComponent* owner = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("T_KeyDlgDBForm"); }
    TDataSource* DataSource = nullptr;
};

// A modal editor of one record.
class T_KeyDlgDBTranForm : public T_KeyDlgForm {
public:
    explicit T_KeyDlgDBTranForm(TComponent* owner = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("T_KeyDlgDBTranForm"); }
    // The program's tables and queries are shown through wwDataSource, other datasets through
    // DataSource.
    TDataSource* DataSource = nullptr;
    TDataSource* wwDataSource = nullptr;

    // Edits a record of the dataset: mode 0 appends one, 1 edits the current one, any other leaves the
    // dataset as it is. OK posts a pending edit and gives true; anything else cancels it and gives
    // false. An error is shown (the dataset named for a database error) and gives false; Abort in the
    // error trap ends the caller's operation.
    bool ShowForm(TDataSet* DataSet, int Mode);
};

// A modal editor of one record of a query; a new record takes today's date in its TheDate field.
class T_KeyDlgDBwwForm : public T_KeyDlgForm {
public:
    explicit T_KeyDlgDBwwForm(TComponent* owner = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("T_KeyDlgDBwwForm"); }
    TDataSource* DataSource = nullptr;

    // Appends a record (Append) or edits the current one; OK posts and gives true, anything else
    // cancels and gives false. Errors reach the caller.
    bool ShowForm(TDataSet* Query, bool Append);
};

// A sizeable picker: the content panel kx above the button row paButtons with OK, Cancel and Help.
class T_PickForm : public TForm {
public:
    explicit T_PickForm(TComponent* owner = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("T_PickForm"); }

    TkxPanel* kx = nullptr;
    TkxPanel* paButtons = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    TButton* btHelp = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

    // Keeps kx above the button row, OK flush with kx's right edge and Help with its left edge.
    virtual void FormResize();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The width of the window's sizing frame, which the button row of T_KeyDlgForm keeps clear of.
constexpr int SizingFrameWidth = 4;

// The form's font in that face and size.
void SetFormFont(TForm& form, const QString& name, int size);
// The look the program's dialogs share: a dialog border with the system menu only, centred over the
// owner form, Arial 8 pt, and the client size given.
void SetDialogLook(TForm& form, int clientWidth, int clientHeight);
