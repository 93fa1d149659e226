#pragma once

// The rule engine layer of the viticulture advice: loading a rule base, asserting facts written as
// text, running, reading every fact back and picking values out of it; the pest and disease targets;
// the growth-stage lookups; the spray and irrigation histories of a paddock-season that the disease
// models read; and the days of spray cover, which a rule run of its own gives for every spray.
//
// One rule engine serves the process; rule runs follow one another on the interface thread, each
// starting from a cleared engine and ending with every fact removed.

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>

class TStringList;

// --- The rule engine ----------------------------------------------------------------------------------

// Starts a rule run on a fresh engine.
void InitializeRuleEngine();
// Clears the engine and loads a rule source (".clp", any letter case) or a binary rule image.
bool LoadRuleBase(const QString& path);
// Runs the rules without a limit; the number of rules fired.
long long RunRuleBase();
void ResetRuleEngine();
void RemoveAllRuleFacts();
// "(" + name + " " + value + ")" with the value made safe for the engine: brackets, double quotes,
// semicolons, ampersands, bars, tildes and line breaks become "_", so that no value can end its fact
// or assert another; nothing is cut.
QString MakeFactText(const QString& name, const QString& value);
// Asserts the fact; an empty value is refused with the "Expert system" note (false).
bool AssertFact(const QString& caption, const QString& name, const QString& value);
// Asserts the fact without looking at its value.
void AssertFactText(const QString& name, const QString& value);
// Every fact of the engine in its printed form ("f-4     (cover 7)"); the count.
int ReadAllFacts(QStringList& list);
// The value of the first line that holds "(" and the name (letter case ignored); the default when
// none or empty.
QString GetFactValue(const QStringList& facts, const QString& name, const QString& defaultValue);
// The text between the first blank after the first "(" and the next ")".
QString ParseFactValue(const QString& fact);
QString BoolToFactFlag(bool value);
bool FactFlagToBool(const QString& text);
// Blanks, commas, backslashes and full stops become "_" (one word), as do brackets and quotes.
QString ToFactWord(const QString& text);
QString FromFactWord(const QString& text);

// --- Targets and growth stages ------------------------------------------------------------------------

// 1 Black Spot ("bs"), 2 Botrytis ("bt"), 3 Downy Mildew ("dm"), 4 Light Brown Apple Moth ("lbam"),
// 5 Powdery Mildew ("pm"), 6 Mealybugs ("mb"); any other raises.
QString GetTargetName(int targetID, bool shortName);
// The rule bases' stage number of a growth stage; -1 when none.
int GetTendroGrowthStageNo(int growthID);
QString GetGrowthStageName(int growthID);

// --- Histories and cover ------------------------------------------------------------------------------

// The folder the rule images are read from (the machine setting TendroRulesFolder).
QString GetRuleImagePath(const QString& name);
// The days of cover of one spray of the target at the stage (0 or less: the first area's), for the
// growth word and the action ("P" or "E"), from a run of the cover rules; downy mildew at stage 4 has
// none and runs no rules. Raises when the rules cannot be loaded or fire no rule.
int GetDaysCover(int targetID, int tendroStage, const QString& growth, const QString& action);
// The spray history lines of the wizard's paddock-season-crop for the target, up to the wizard date:
// "yyyy.mm.dd hh:nn, P, 10" per spray and action of its product against the target; nothing without
// the chemical database.
void BuildSprayHistory(int targetID, QStringList& list, const QString& growth, const QString& cropCode, int pdkID, const QString& season);
// The irrigation history lines up to the wizard date: "yyyy.mm.dd 00:00, <end yyyy.mm.dd hh:nn>,<rain>";
// an irrigation of 24 hours or more ends on a later day.
void BuildIrrigationHistory(QStringList& list, const QString& cropCode, int pdkID, const QString& season);
QString IrrigationHistoryLine(TDateTime date, double hours, const QString& rainEquivalent);
// The days of cover left on the date from the history lines: the largest, at least 0.
int CoverLeftOnDate(const QStringList& sprayHistory, TDateTime date);
// Stores the target's days of cover left on the wizard date in the cover list (the entry's object is
// the target ID; added when absent); a failure is shown and the list keeps what it had.
void GetSprayCoverForTarget(int targetID, const QString& growth, TStringList* coverList);
