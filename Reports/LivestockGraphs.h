#pragma once

#include "Reports/GraphForm.h"
#include "src/Platform/Rtl/StringList.h"

#include <QStringList>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TLabel;
class TSpinEdit;

// The twelve months ending with month m (1 to 12) of year y: their first and last days.
void TwelveMonthWindow(int month, int year, std::vector<TDateTime>& firstDays, std::vector<TDateTime>& lastDays);

// The month and year choices shared by the grazing graphs.
class TGrazingGraphBase : public TGraphForm {
public:
    TGrazingGraphBase(TComponent* owner, const QString& name);
    TLabel* lblMonth = nullptr;
    TComboBox* cbMonth = nullptr;
    TComboBox* cbYear = nullptr;
    TCheckBox* cbAdjust = nullptr;
    TCheckBox* cbPerKm = nullptr;
    bool FSettingUp = false;

    // Long month names with December chosen, the seasons with the first chosen.
    void FillMonthsAndYears();
    bool WindowChosen() const;
    void Window(std::vector<TDateTime>& firstDays, std::vector<TDateTime>& lastDays) const;
    QString EndingText() const;
    virtual void DrawGraph() = 0;
};

// "Paddock Grazing Days Histories": one paddock's monthly grazing days with its gauge's rainfall.
class TLSGraph1Form : public TGrazingGraphBase {
public:
    explicit TLSGraph1Form(TComponent* owner = nullptr);
    ~TLSGraph1Form() override;
    QString ClassName() const override { return QStringLiteral("TLSGraph1Form"); }
    TComboBox* cbPaddock = nullptr;
    TCheckBox* cbRainfall = nullptr;
    TBarSeries* Series1 = nullptr;
    TLineSeries* Series2 = nullptr;
    void DrawGraph() override;
};

// "Paddock Comparison Graph": the twelve months' grazing days of the chosen paddocks.
class TlsGraphForm2 : public TGrazingGraphBase {
public:
    explicit TlsGraphForm2(TComponent* owner = nullptr);
    ~TlsGraphForm2() override;
    QString ClassName() const override { return QStringLiteral("TlsGraphForm2"); }
    TButton* btSelectPaddocks = nullptr;
    TCheckBox* cbOnlyStocked = nullptr;
    TBarSeries* Series1 = nullptr;
    TStringList FPaddocks; // keys: paddock name followed by farm name
    void btSelectPaddocksClick();
    void DrawGraph() override;
};

// "Paddock Comparison Graph" of pasture covers: a farm's paddocks at a date, most cover first.
class TlsFeedWedge : public TGraphForm {
public:
    explicit TlsFeedWedge(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TlsFeedWedge"); }
    TComboBox* cbFarm = nullptr;
    TDateTimePicker* dtEndDate = nullptr;
    TSpinEdit* seDaysPrior = nullptr;
    TCheckBox* cbShowAreas = nullptr;
    TCheckBox* cbExcludeSown = nullptr;
    TLabel* lblNote = nullptr;
    TBarSeries* Series1 = nullptr;
    QStringList FAreaMarks;
    void FormShow() override;
    QString FilterSQL() const;
    void DrawGraph();
};

// "Age Sex Numbers Graph": a category's current tally by year born, one stacked series per sex.
class TAgeSex : public TGraphForm {
public:
    explicit TAgeSex(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TAgeSex"); }
    TComboBox* cbCategory = nullptr;
    TBarSeries* Series[4] = {};
    static QString CrosstabSQL(const QString& category);
    void DrawGraph();
};

void ShowGrazingHistoryGraph();
void ShowGrazingComparisonGraph();
void ShowFeedWedgeGraph();
void ShowAgeSexGraph();
