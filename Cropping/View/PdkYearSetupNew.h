#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>

class TButton;
class TComboBox;
class TEdit;
class TkxPanel;
class TkxQuery;
class TUpDown;

// Create Paddock/Season Record: adds the totals row of a paddock for a season, so that the paddock is
// listed for that season before anything is recorded on it.
class TPdkYearSetupNewForm : public T_KeyForm {
public:
    TPdkYearSetupNewForm(int FarmID, int PdkID, const QString& Season, TComponent* owner = nullptr);
    ~TPdkYearSetupNewForm() override;
    QString ClassName() const override { return QStringLiteral("TPdkYearSetupNewForm"); }

    TkxPanel* pnlTitle = nullptr;
    TComboBox* cbFarmPdk = nullptr;
    TEdit* SeasonText = nullptr;
    TUpDown* Season = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    TButton* Help = nullptr;
    TkxQuery* qryFPYStats = nullptr;

    int FarmID;
    int PdkID;
    QString SeasonValue;

    void OKClick();
    void HelpClick();
};

// Creates a paddock-season totals row: the farm, paddock and season passed in are offered and, when a
// row was created (true), name it.
bool ShowPdkYearSetupNew(int& FarmID, int& PdkID, QString& Season);
