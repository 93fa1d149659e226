#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <vector>

class TkxWizardPanel;
class TLabel;
class TPanel;
class TRadioButton;

// The first page of an agistment job (page 131): which kind of agistment the job is. A choice turns
// the wizard into that activity: its code and name, and the pages of that activity after this one,
// which Back and Next pass over from then on. The page holds no data and posts nothing.
class TfmAgistmentSelector : public TForm {
public:
    explicit TfmAgistmentSelector(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmAgistmentSelector"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TPanel* paMain = nullptr;
    TPanel* paData = nullptr;
    TPanel* pnlTAVALL = nullptr;
    TRadioButton* rbAgistmentAway = nullptr;
    TRadioButton* rbAgistmentReturn = nullptr;
    TRadioButton* rbAgistmentIn = nullptr;
    TRadioButton* rbAgistmentOut = nullptr;
    // Agistment between the business units of one organisation: shown in the server editions.
    TPanel* pnlTAVEE = nullptr;
    TRadioButton* rbInternalAgistmentSending = nullptr;
    TRadioButton* rbInternalAgistmentRecieving = nullptr;

    void kxWizardPanel1Create();
    void kxWizardPanel1Entry();
    void kxWizardPanel1Resize();
    void AgistmentTypeClick(TRadioButton* button);
    // Whether a kind is chosen.
    bool TypeChosen() const;
    // The wizard's buttons set again: Next only once a kind is chosen, never Finish.
    bool CheckTypeChosen();
    void ClearRadioButtons();

private:
    std::vector<TRadioButton*> Buttons() const;
    std::vector<TLabel*> FExplanations;
};
