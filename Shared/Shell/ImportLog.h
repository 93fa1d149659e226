#pragma once

// The log viewer: shows a text file (an import or exchange log) read-only, with word wrap, printing
// and printer set-up.

#include "src/Platform/Vcl/Forms.h"

#include <memory>

class QPrinter;
class TBitBtn;
class TButton;
class TCheckBox;
class TkxGlobalForm;
class TkxPanel;
class TMemo;

class TfrmImportLog : public TForm {
public:
    explicit TfrmImportLog(TComponent* owner = nullptr);
    ~TfrmImportLog() override;
    QString ClassName() const override { return QStringLiteral("TfrmImportLog"); }

    TkxPanel* Panel1 = nullptr;
    TkxPanel* Panel2 = nullptr;
    TMemo* Memo1 = nullptr;
    TCheckBox* cbxWordWrap = nullptr;
    TBitBtn* btnPrintSetup = nullptr;
    TBitBtn* btnPrint = nullptr;
    TButton* btnClose = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

    // The file shown: its full name and its name without the folder (the heading).
    void SetLogFile(const QString& fileName);
    QString FileName() const { return FFileName; }
    QString ShortFileName() const { return FShortFileName; }
    // Word wrap with the vertical scroll bar only, or both scroll bars without it.
    void ApplyWordWrap();
    void btnPrintClick();
    void btnPrintSetupClick();

private:
    void FormShow();
    QPrinter& Printer();
    QString FFileName;
    QString FShortFileName;
    std::unique_ptr<QPrinter> FPrinter;
};

// Shows the file in the log viewer; a caption, size and font size above 0 replace the viewer's own.
// True when closed with "Close".
bool ShowLogFile(const QString& FileName, const QString& Caption = QString(), int Width = 0, int Height = 0,
                 bool WordWrap = false, int FontSize = 0);
