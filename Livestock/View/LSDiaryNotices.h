#pragma once

class TLS_DiaryForm;

// The stock advice notice entries of the livestock diary, shown in the cattle-station mode only: the
// tool bar's notices button (the list positioned on the selected job's notice) and the Tools menu's
// notice details and preview items, enabled for the kinds that carry a notice.
void AddDiaryNoticeEntries(TLS_DiaryForm* diary);
void UpdateDiaryNoticeEntries(TLS_DiaryForm* diary);
// The notice type of a diary record kind with its tally; -1 for a kind without a notice.
int DiaryKindSANType(int recordKind, int tally);
