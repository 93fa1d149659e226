#pragma once

#include "src/Platform/Report/Report.h"
#include "src/Platform/Vcl/Forms.h"

class TButton;
class TComboBox;
class TSpinEdit;

// The base of the blank log sheets: a report without data whose page header carries the client's
// name and the date, whose title the sheet sets, and whose page footer carries the program's line and
// the page number.
class T_DataCollection : public TForm {
public:
    explicit T_DataCollection(TComponent* owner, const QString& name = QStringLiteral("_DataCollection"));
    QString ClassName() const override { return QStringLiteral("T_DataCollection"); }

    TQuickRep QR;
    TQRBand* PageHeader = nullptr;
    TQRBand* TitleBand = nullptr;
    TQRBand* ColumnHeader = nullptr;
    TQRBand* GroupHeader = nullptr;
    TQRBand* Details = nullptr;
    TQRBand* GroupFooter = nullptr;
    TQRBand* PageFooter = nullptr;
    TQRLabel* TradingName = nullptr;
    TQRLabel* Title1 = nullptr;
    TQRLabel* Advert = nullptr;

    // Rules the details band as the sheet's grid: the heading row with the columns' headings, then 15
    // rows, with a rule between the columns.
    void RuleSheet(const QStringList& columns);
    // The sheet once in mode 1 (preview), else one print job per copy.
    void PrintSheet(int copies, int mode);

private:
    bool FRecordGiven = false;
};

// Blank log sheet number 0 to 5 (activities, chemicals and spraying conditions, crop monitoring,
// harvest deliveries, livestock movements, livestock activities) with its title and columns.
class TDataCollectionSheet : public T_DataCollection {
public:
    TDataCollectionSheet(TComponent* owner, int sheet);
    QString ClassName() const override { return FClassName; }
    int Sheet = 0;

private:
    QString FClassName;
};

// The headings of the sheet's columns, left to right.
QStringList DataCollectionColumns(int sheet);
// Builds, previews (mode 1) or prints (copies jobs) and frees the sheet.
void PrintDataCollectionSheet(int sheet, int copies, int mode);

// "Data Collection Forms...": choose a sheet, the copies, then Preview or Print.
class TDCF_Form : public TForm {
public:
    explicit TDCF_Form(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TDCF_Form"); }

    TComboBox* cbForm = nullptr;
    TSpinEdit* seCopies = nullptr;
    TButton* btnPreview = nullptr;
    TButton* btnPrint = nullptr;
    TButton* btnClose = nullptr;

    // The sheets the settings offer, each entry with its sheet number.
    void Fill();
    void PrintClick(int mode);
};

void ShowDataCollectionForms();

// The folder the print-to-PDF helper and the monitoring PDF are looked for in: this text when set
// (tests), else the program's folder.
extern QString DataCollectionProgramFolder;
QString DataCollectionFolder();
// The helper "kxPrintPDF/kxPrintPDF" in the program folder, and the monitoring sheet's PDF.
QString PrintPDFProgram();
QString MonitoringFormPDF();
bool PrintPDFProgramExists();
// Prints the PDF the number of times through the helper, started as the one program with the PDF
// and the copies as its two arguments, and waits for it. A failed start or a print the helper
// reports as failed is shown; false then.
bool PrintPDFCopies(const QString& pdfPath, int copies);
