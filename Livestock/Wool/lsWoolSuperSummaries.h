#pragma once

// Wool super summaries (LS_WoolSummaries rows with IsSuperSummary): named totals across the summaries of
// chosen shearings, linked to them by LS_WoolSummariesToSuperSummaries. These routines bring the stored
// figures up to date from the members that still exist; each works in one transaction (the caller's
// when one is open).

// Recomputes and stores the super summary from its members whose summary still exists (the links of
// the others go): the totals and the seven costs summed, the averages from the sums (the micron weighted
// by greasy kilograms), the net = gross - costs; divisions by 0 give 0.
void RecalculateSuperSummary(int superSummaryID);

// Recomputes every super summary that holds the summary (0 or less: the summary of the shearing given
// instead; nothing when it has none). True unless an error occurred, which is shown (outside a
// caller's transaction, which it reaches instead).
bool UpdateWoolSuperSummaries(int summaryID, int shearingID = 0);
