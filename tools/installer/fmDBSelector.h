#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <functional>

class TButton;
class TLabel;
class TPanel;

// "Could not locate the Database Engine for TAV": what to install when no database server answers,
// where to get it, and the database engine installed on this machine, if any.
class TfmDBSelector : public TForm {
public:
    // engineUrl: the address the download link opens; installedVersion: the database engine found on
    // this machine ("PostgreSQL 15"), empty when none is.
    TfmDBSelector(TComponent* owner, const QString& engineUrl, const QString& installedVersion);
    QString ClassName() const override { return QStringLiteral("TfmDBSelector"); }

    // Opens an address as the desktop does (tests put their own here); false when it could not.
    using TUrlOpener = std::function<bool(const QString& url)>;
    static void SetUrlOpener(TUrlOpener opener);
    // Opens the link's address.
    void LinkClick(TLabel* link);

    TLabel* lbMessage = nullptr;
    TLabel* lbPackage = nullptr;
    TLabel* lbSelect = nullptr;
    TLabel* lbDownload = nullptr;
    TLabel* lbInstalled = nullptr;
    TPanel* pnlComponents = nullptr;
    TLabel* lbComponents = nullptr;
    TLabel* lbInstallerVersion = nullptr;
    TLabel* lbFrameworkVersion = nullptr;
    TButton* btClose = nullptr;

private:
    static TUrlOpener& Opener();
};

// The database engine dialog for a server that did not answer; returns when it is closed.
void ShowDatabaseEngineDialog(const QString& engineUrl, const QString& installedVersion);
