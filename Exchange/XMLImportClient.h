#pragma once

#include "Exchange/DataMerge.h"
#include "Exchange/XMLListImport.h"

#include <functional>

namespace Exchange {

// The remote copy's import of a log-out file: every table the file carries replaces the dataset's
// whole, keeping the master's keys, so that the remote copy starts as the master stood. The dataset's
// own SundID and SystemFlags stay; ExportedID takes the file's log-out number. All or nothing.
class TXMLImportClient : public XMLListImport {
public:
    TXMLImportClient();

    // The job: false when the user declined to overwrite the dataset or the run was stopped (nothing
    // is then changed). An error goes on to the caller, nothing of the import kept.
    bool RunRemoteImport(const QString& fileName, TProgressBar* progress = nullptr);
    bool ImportAllTables(TProgressBar* progress);
    bool FindTables() override;
    void ReplaceTable();
    void SaveFormulaeSettings();
    void RestoreFormulaeSettings();

    // Whether the exchange dialog has gone (the import then stops).
    std::function<bool()> Stopped;
    TDataMergeHeader Header;
    int SundID = 0;
    QString SystemFlags;
    bool FoundFormulae = false;

private:
    bool IsStopped() const { return Stopped && Stopped(); }
    QStringList FTables;
    bool FStopped = false;
};

} // namespace Exchange
