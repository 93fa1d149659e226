#pragma once

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TComboBox;
class TEdit;
class TkxQuery;
class TPanel;
class TRadioGroup;

// "Livestock Feeding": how long a feed-out trailer runs to spread a supplementary feed at a rate per
// livestock unit over every stocked paddock (or every mob in it), shown in the dataset browser.

// The trailer's running time in whole seconds for the livestock units at the rate and the trailer's
// delivery in kilograms per second (0 when it delivers nothing).
int TrailFeedingSeconds(double totalLivestockUnits, double kgPerLivestockUnit, double kgsPerSec);

class TLSTrailFeeding : public T_KeyForm {
public:
    explicit TLSTrailFeeding(TComponent* owner);
    ~TLSTrailFeeding() override;
    QString ClassName() const override { return QStringLiteral("TLSTrailFeeding"); }

    TPanel* paTitle = nullptr;
    TComboBox* cbFeed = nullptr;
    TEdit* edKgsPerLU = nullptr;
    TRadioGroup* rgGroupBy = nullptr;
    TButton* btShow = nullptr;
    TButton* btClose = nullptr;
    // The query the browser shows (kept for the dialog's life).
    std::unique_ptr<TkxQuery> TrailQuery;

    // "Show Trail Times...".
    void ShowTrailTimes();

private:
    void PrepareQuery(int conID);
};

// Fills the feed list with the supplementary feeds and shows the dialog.
void ShowTrailFeedingDialog();
