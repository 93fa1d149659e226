#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QList>

class TCheckBox;
class TDateTimePicker;
class TEdit;
class TMemo;
class TPageControl;
class TTabSheet;

// "Spray Order Defaults": the current client's standing details of a spray order (fax recipient and
// number, radio frequency, preferred time, people to contact, how to confirm, the declaration's
// checklist), reviewed before each order. "&Preview" keeps them (for a user who may change cropping
// records) and goes on to the order; Cancel changes nothing.
class TSprayOrderDefaults : public T_KeyDlgForm {
public:
    explicit TSprayOrderDefaults(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TSprayOrderDefaults"); }

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TDateTimePicker* TheTime = nullptr;
    TEdit *FaxTo = nullptr, *FaxNumber = nullptr, *RadioFrequency = nullptr;
    TMemo *Contact1 = nullptr, *Contact2 = nullptr, *Contact3 = nullptr, *Contact4 = nullptr, *OtherInfo = nullptr;
    TCheckBox *Phone = nullptr, *Fax = nullptr, *Email = nullptr;
    TCheckBox *Neighbours = nullptr, *FieldWorkersPresent = nullptr, *FieldWorkersNotified = nullptr;
    TCheckBox *SprayDrift = nullptr, *Houses = nullptr, *Dams = nullptr, *Rivers = nullptr, *WaterWays = nullptr, *Roads = nullptr,
              *Livestock = nullptr, *StockRoutes = nullptr, *Pastures = nullptr, *GrazingAreas = nullptr, *PowerLines = nullptr,
              *Noise = nullptr, *Fences = nullptr;
    TCheckBox *PPE = nullptr, *PrintCosts = nullptr;

    // Whether the client has no row yet (it is inserted on saving).
    bool NewRow = false;

    void LoadSprayOrderDefaults();
    void SaveSprayOrderDefaults();

    // The check boxes in the order of their columns, with the column names.
    QList<QPair<TCheckBox*, QString>> CheckColumns() const;
};

// Shows the current client's spray order details; true (after keeping them) on "&Preview".
bool EditSprayOrderDefaults();
// Whether the user may change cropping records.
bool CanWriteCroppingRecords();
