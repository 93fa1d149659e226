#pragma once

#include "Reports/StdListingForm.h"

#include <QString>

class TkxQuery;

// The printed notice of a livestock job, one job a document: the stock advice notice (TSANRep, in
// pastoral-firm mode) and the stock movement advice (TSMARep, otherwise). Each owns the queries of the
// notice: the notice row (Qry), its stock, transport, other charges, declaration lines and notes.
class TSANRep : public T_StdListingForm {
public:
    explicit TSANRep(TComponent* owner, const QString& name = QStringLiteral("SANRep"));
    ~TSANRep() override;
    QString ClassName() const override { return QStringLiteral("TSANRep"); }

    TkxQuery* StockDetails = nullptr;
    TkxQuery* Transport = nullptr;
    TkxQuery* OtherCharges = nullptr;
    TkxQuery* qryNotes = nullptr;
    TkxQuery* qryManDecl = nullptr;

    TQRLabel* lblSANNo = nullptr;
    TQRLabel* lblFrom = nullptr;
    TQRLabel* lblTo = nullptr;
    TQRLabel* lblTransport = nullptr;
    TQRBand* MovementBand = nullptr;
    TQRSubDetail* sdTransport = nullptr;
    TQRSubDetail* sdCharges = nullptr;
    TQRSubDetail* sdStock = nullptr;
    TQRSubDetail* sdBrands = nullptr;

    int JobNo = 0;
    int SANType = 0;
    int SANID = 0;

    // Sets the notice's job, its title (the long name in upper case) and number label.
    virtual void Setup(int jobNo, int sanType);
    // Opens the notice and its lines (when printing starts).
    virtual void OpenQueries();
    // Prepares the pages of the notice (the queries opened first).
    void PrepareNotice();

    // The from-label and to-label of a notice type.
    static QString FromLabel(int sanType);
    static QString ToLabel(int sanType);

protected:
    void BuildBaseBands();
    virtual QString TransportSQL() const;
    virtual QString StockSQL() const;
    virtual QString ManagerDeclSQL() const;
    void OpenWith(TkxQuery* q, const char* param, int value);
};

// The stock movement advice: the type-of-movement boxes, the livestock by age, transport with invoice
// numbers, rail charges and the manager's declaration of treatments.
class TSMARep : public TSANRep {
public:
    explicit TSMARep(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TSMARep"); }

    TQRLabel* lblNumber = nullptr;
    TQRLabel* lblTotal = nullptr;
    TQRSubDetail* sdSMAStock = nullptr;
    TQRSubDetail* sdSMATransport = nullptr;
    TQRSubDetail* sdSMACharges = nullptr;
    TQRSubDetail* sdDeclaration = nullptr;
    TQRSubDetail* sdSMAFooter = nullptr;

    void Setup(int jobNo, int sanType) override;

    // The number as printed beside the title: the prefix and the number in five digits, or the prefix
    // and the text when it is not a number.
    static QString NumberText(const QString& prefix, const QString& number);
    // The box of the type-of-movement row a notice type marks (0 Sale ... 5 Agistment Away); -1 for none.
    static int MovementBox(int sanType);
    static QString TotalLabel(int sanType);

protected:
    QString TransportSQL() const override;
    QString StockSQL() const override;
    QString ManagerDeclSQL() const override;

private:
    void BuildSMABands();
};

// Builds the notice of the job in the current mode, previews it and returns true when the user printed
// it from the preview (the notice list then stamps its print date).
bool PrintSANReport(int jobNo, int sanType);
// The same for the notice of that number (its job and type read from the notice); false, and nothing
// shown, when there is no such notice or it has no job.
bool PrintSANReportForNotice(int sanID);
