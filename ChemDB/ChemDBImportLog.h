#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>

class TButton;
class TCheckBox;
class TMemo;
class TPanel;
class TkxGlobalForm;

// The viewer of an import's text file ("View Log File"): the file read-only, word wrap switched, and
// printed line by line.
namespace ChemDB {

class TChemDBImportLogForm : public TForm {
public:
    explicit TChemDBImportLogForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TChemDBImportLogForm"); }

    // Shows the file; a file that cannot be read raises.
    void Load(const QString& fileName);
    void SetWordWrap(bool wrap);
    void Print();

    QString FileName, DisplayName;
    TPanel* pnlBack = nullptr;
    TPanel* pnlTitle = nullptr;
    TMemo* Memo = nullptr;
    TCheckBox* cbxWordWrap = nullptr;
    TButton* btnPrintSetup = nullptr;
    TButton* btnPrint = nullptr;
    TButton* btnClose = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;
};

// True when the viewer was closed with "&Close". A caption replaces "View Log File", sizes above 0
// the form's, a font size above 0 the form's and the memo's.
bool ShowImportLogDlg(const QString& fileName, const QString& caption, int width, int height, bool wordWrap);
bool ShowChemDBImportLogDlg(const QString& fileName, const QString& caption, int width, int height, bool wordWrap, int fontSize);

} // namespace ChemDB
