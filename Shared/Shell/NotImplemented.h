#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TAreaList;
class TComponent;
class TControl;
class TObject;
class TDataSet;

// Shows the program's notice that a function has not been implemented yet.
void ShowNotImplemented();

// Routines of areas that are not built yet, called by the database layer. Each shows the notice above
// and gives the value stated, so that its caller goes on. Every such routine is listed here and
// nowhere else; a routine leaves this file when its own area builds it. Routines called for every
// field, record or opening of a dataset show the notice once per run.

// Chemical database browser, for its menus and buttons:
// - the maintenance utilities of the "Brindell Utilities" menu and the import items, by the routine's
//   name ("TableMaintenance", "CompactChemDB", "ImportDatabase", "KWDCreateUpdateFile",
//   "KWDMasterProductList", "KWDCreateMasterActivesList", "KWDMasterUnResolvedActivesList"). Not built:
//   the notice; nothing done (false).
bool RunChemDBMaintenance(const QString& routine);
// - the update check of the Tools menu and the version panel. Not built: the notice; nothing installed
//   (false).
bool CheckForChemDBUpdate();

// The main window's menu commands of areas not built yet are listed in one table of their own, the
// not-built commands of Shared/Shell/ScafoldMenus.cpp; each shows the notice above.


// Backups: the import of configuration lists for the business units of the server editions (its
// main-window command; the lists' export and import of the current dataset are built). Not built: the
// notice; nothing is imported.
void ServerEditionClientListImport();

// Data exchange: the jobs of the exchange dialog with the central system (stock-number, stock advice
// notice and live-weight exports, list import from the central system; job types 3 to 6 and 11). Not
// built: the notice; the job is not done (false).
bool RunDatasetExchangeJob(int jobType);

// Data exchange, the pages of "Import Data..." not built yet: the accounting package's incoming
// purchases (mode 0) and a gin's module and ginning results (mode 3). Not built: the notice; nothing
// imported (false).
bool PrepareImportDatasetPage(int mode);

// Data exchange, the page of the "Export Data..." dialog not built yet: the data exchange with the
// accounting package of purchases. Not built: the notice; nothing written (false), so the dialog stays
// open.
bool DoAccountingDataExchange(const QString& fileName);

// Analysis graphs not built yet, each opened from the graph chooser (or a menu) by a routine of its
// own. Not built: the notice.

// Cropping reports: the operations and financial summary listing of the paddock income and expense
// reports over the report selector's chosen areas (plan or budget key, full style, overheads shared,
// date range). Not built: the notice.
void RunFinancialPdkSummaryReport(int planBudgetKey, bool fullStyle, bool allocateOverheads, TDateTime fromDate, TDateTime toDate);
// Annual summaries: the annual paddock (form 0) or crop (form 1) summary reports of a budget (0: of
// actual records), a paddock (-1: every one) and a season. Not built: the notice.
void ShowAnnualPaddockSummaryReports(int budgetID, int pdkID, int season, int form);
// Cropping and paddock reports: the tree and row layout report (the perennial layouts report's
// variant of the Brenmoor set-up) over the query given. Not built: the notice.
void ShowOrchardLayoutReport(const QString& SQL);
