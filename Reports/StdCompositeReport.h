#pragma once

#include "src/Platform/Report/Report.h"
#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <memory>

// The base of the reports that print several listing reports one after the other as one document
// with one preview. A descendant creates its listing forms, puts their reports into Reports() and
// previews; the base hands the list to the composite report, prepares each listing report for
// printing inside it (export flag, one logo, the user's words) and frees the listing forms with
// itself. The form is never shown.
class T_StdCompositeReport : public TForm {
public:
    explicit T_StdCompositeReport(TComponent* owner, const QString& name = QStringLiteral("_StdCompositeReport"));
    ~T_StdCompositeReport() override;
    QString ClassName() const override { return QStringLiteral("T_StdCompositeReport"); }

    TQRCompositeReport QRCompositeReport1;
    // Whether the previewer lets the user export the document; copied into every listing form.
    bool AllowExport = true;

    // The sub-reports in printing order. Reports of listing forms are freed with their forms by the
    // base; descendants must not free them.
    QList<TQuickRep*>& Reports() { return *FReports; }
    // Prepares the sub-reports and shows them in the previewer; returns when it closes.
    void Preview() { QRCompositeReport1.Preview(); }

    void FormCreate();
    void FormDestroy();
    void QRCompositeReport1AddReports();
    // Frees the listing forms of the sub-reports and the list.
    void ClearReports();

private:
    std::unique_ptr<QList<TQuickRep*>> FReports;
};
