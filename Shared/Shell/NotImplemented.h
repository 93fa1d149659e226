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

// The main window's menu commands of areas not built yet are listed in one table of their own, the
// not-built commands of Shared/Shell/ScafoldMenus.cpp; each shows the notice above.

// Cropping reports: the cotton reports selector of the cotton gin results form. Not built: the notice;
// nothing is printed.
void ShowCottonReports();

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
