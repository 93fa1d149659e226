#pragma once

#include "Shared/Shell/PickRecs.h"

class TwwDBComboBox;

// The summary of a chemical row's targets: "(space)" for none, the target's name for one, else
// "(n Selected)".
QString TargetsSummary(int Count, const QString& OnlyName);

// The targets of one chemical application, each with a result or comment, in the work table
// ChemRecsTgtWork under the application's target key.
class TPickTargetsForm : public T_PickRecsForm {
public:
    explicit TPickTargetsForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TPickTargetsForm"); }

    TwwDBComboBox *Targets = nullptr, *Results = nullptr;
    TButton *btnPests = nullptr, *btnWeeds = nullptr;

    // Prepares the picker for the key's rows (snapshot taken, grid filtered, targets listed).
    void Prepare(int TargetKey, const QString& ChemType, int CropID);
    // The summary of the key's rows now.
    QString Summary() const;
    void btnPestsClick();
    void btnWeedsClick();

protected:
    void PickRecsBeforePost() override;

private:
    void RefillTargets();
    int FKey = 0;
    int FCropID = -1;
    QString FChemType;
};

// Edits the targets of a chemical application; true after OK. The summary is set in every case; Cancel
// puts the key's rows back as they were.
bool PickChemTargets(int TargetKey, const QString& ChemType, int CropID, QString& Summary);
