#pragma once

// The pest and disease recommendation run: the observations the wizard saved for one block and date,
// with the block's planting, the variety's susceptibilities, the station's figures, the disease models'
// last results and the days of spray cover, become facts for the pest rule base (tendro5.bin in the
// rule images' folder); its conclusions give one summary text per target, the recommendation and
// explanation files and the results form.

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TDataSet;

// The summary of a run: per chosen target, in target order, its ID and its text.
using TPestSummary = QList<QPair<int, QString>>;

// The targets the wizard's first page chose (IDs 1 to 6, in the check list's order) and the job its
// pages posted; read by the run.
struct TPestWizardState {
    QList<int> Targets;
    int JobNo = 0;
};
TPestWizardState& PestWizardState();

// --- The files ------------------------------------------------------------------------------------

// What the files print besides the facts: the header's site and date, the block's planting and the
// moth work row of the job.
struct TRecommendationSite {
    QList<int> Targets;
    TDateTime TheDate = 0;
    QString ClientFileName, Paddock, Season, LastSprayed;
    double TotalRain = 0, AverageRain = 0;
    QString GrowthStage;
    Variant BlackSpotLevel, IrrigationType, BlackSpotCount;
    bool BotrytisPresent = false;
    QString State;
    QString MediumLarva, MothsTrapped;
    // The downy mildew infection the model found in its incubation; 0 when none is known.
    TDateTime DownyInfection = 0;
};

// The file's lines, the explanations file's or the recommendations file's.
QStringList RecommendationFileLines(const QStringList& facts, const TPestSummary& summary, const TRecommendationSite& site, bool explanations);
// Appends the explanation texts of the target's scenario facts (the values of the facts named with its
// short name and "exp") found in TendroExplanations; true when any was added.
bool AppendTargetExplanations(int targetID, const QStringList& facts, QStringList& lines);
// Writes the file whole through a temporary file, from the facts, the summary, the station's rain,
// the planting (a PerennialCropDetails row) and the wizard's job. A failure is shown ("Create
// Recommendation File") and leaves no file, neither a part of one nor the last run's.
bool CreateRecommendationFile(const QStringList& facts, const TPestSummary& summary, double totalRain, double averageRain, TDataSet* perennials,
                              const QString& lastSprayed, const QString& fileName, bool explanations);
// The folder of the result files: the programs' working folder's "Exe/", made when missing.
QString GetRecommendationFolder();

// --- Summary texts --------------------------------------------------------------------------------

// The advice of a botrytis conclusion ("P-C", "P-D", "E", in any case; else no action).
QString BotrytisActionText(const QString& conclusion);
// The downy mildew summary of its conclusion and its days of cover: while cover remains no action.
QString DownyMildewSummary(const QString& action, const QString& cover);
// The days a post-infection spray has left after an infection that many whole days before the
// observation ("best applied within five days of the infection event"): " (3 days left)", " (1 day
// left)", " (the last day)"; empty past them.
QString DownyMildewDaysLeft(int daysSinceInfection);
// The latest infection in incubation that the downy mildew model wrote into the site's section of its
// file (the secondary while it incubates, else the primary); 0 when none is known.
TDateTime IncubatingDownyInfection(const QString& modelFile, const QString& section);
// Whole days from the infection's day to the observation's; never below 0.
int DaysSinceInfection(TDateTime infection, TDateTime observation);
QString MealybugSummary(const QString& action);

// --- The run --------------------------------------------------------------------------------------

// The run on the wizard's first area, targets, job, date and season; true once the conclusions were
// read and the station saved as the last one used.
bool CreateTendroPestRecommendations();
