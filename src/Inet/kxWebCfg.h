#pragma once

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TkxGlobalForm;
class TkxPanel;

// "Internet Config": the proxy and its user name and password for the web service client. The
// password box masks what is typed.
class TInternetConfigForm : public TForm {
public:
    explicit TInternetConfigForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TInternetConfigForm"); }

    // Shows the form with the settings; on OK copies them back (a port that is no whole number is 0)
    // and answers true, on Cancel changes nothing.
    static bool Configure(QString& proxyServer, int& proxyPort, QString& username, QString& password);

    TkxPanel* pnMain;
    TLabel* lbCaption;
    TGroupBox* gbAuthentication;
    TLabel* lbUsername;
    TEdit* edUsername;
    TLabel* lbPassword;
    TEdit* edPassword;
    TGroupBox* gbProxy;
    TLabel* lbProxyServer;
    TEdit* edProxyServer;
    TLabel* lbProxyPort;
    TEdit* edProxyPort;
    TButton* btOK;
    TButton* btCancel;
    TkxGlobalForm* kxGlobalForm1;
};
