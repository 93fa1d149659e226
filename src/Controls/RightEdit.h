#pragma once

#include "src/Platform/Vcl/StdCtrls.h"

// Kind of content of a right-aligned edit: text, a whole number, a decimal number, or letters only.
enum tedtType { edtString, edtInteger, edtFloat, edtAtoZ };
enum tedtAlign { edtLeft, edtRight, edtCenter };

// The entry box of the forms for quantities, rates, prices, weights and counts, and for short texts
// that must follow a pattern (letters only, capitalised words). For the numeric kinds it keeps a
// numeric Value beside the text, refuses every key that would make a text outside the kind and the
// accepted range, shows the value with a fixed number of decimals or as money (in the format
// settings' currency form), steps it with the arrow keys and puts a default back when it is left
// empty.
//
// OnEnter, OnExit and OnChange are the box's own events (they hide the control's): OnChange fires
// after every change of the text; OnExit only when the box is left with text in it.
class TRightEdit : public TEdit {
public:
    explicit TRightEdit(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TRightEdit"); }

    tedtType edtType() const { return FedtType; }
    void SetedtType(tedtType type);
    tedtAlign EdtAlign() const { return FEdtAlign; }
    void SetedtAlign(tedtAlign align);
    double Value() const { return FValue; }
    void SetValue(double value);
    int ValueasInt() const { return FValueasInt; }
    void SetValueInt(int value);
    double EdtMin() const { return FEdtMin; }
    void SetMin(double value);
    double EdtMax() const { return FEdtMax; }
    void SetMax(double value);
    int EdtPrecision() const { return FEdtPrecision; }
    void SetPrecision(int precision);
    bool EdtShowAsMoney() const { return FEdtShowAsMoney; }
    void SetShowMoney(bool money);
    bool EdtAllowNegative() const { return FEdtAllowNegative; }
    void SetNegs(bool allow);
    bool EdtAllowBlank() const { return FEdtAllowBlank; }
    void SetAllowBlank(bool allow);
    const QString& EdtDefaultText() const { return FEdtDefaultText; }
    void SetDefaultText(const QString& text);
    bool EdtCapitaliseWords() const { return FEdtCapitaliseWords; }
    void SetCapWords(bool capitalise);
    bool EdtSelectAllonEnter() const { return FEdtSelectAllonEnter; }
    void SetSelectAll(bool selectAll);
    void SetOnChange(const TNotifyEvent& handler) { OnChange = handler; }

    bool EdtBeeponInvalidkey = false;
    bool EdtTabonEnterKey = true;
    bool EdtIncrementonUpDownKeys = true;
    double EdtSmallChange = 1;
    double EdtLargeChange = 1;
    bool EdtIncrementWrapAround = true;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnChange;

    // Whether the value lies in the accepted range (and is not negative unless allowed).
    bool TestValue(double value) const;
    // The text's value: DefaultValue, unless the text reads as a number once everything but the
    // minus sign, the digits and the decimal separator is dropped. A money text in brackets or with
    // its minus sign behind the number is negative.
    double GetValuefromText(const QString& text) const;
    // Shows the value by the kind: digits, fixed decimals or money.
    void FormatValue(double value);
    // Non-overlapping occurrences of part in text, left to right.
    static int StrCount(const QString& part, const QString& text);
    // Every letter a-z at the start or after a blank in upper case.
    static QString StrCap(const QString& text);
    static QChar toUpper(QChar c);
    // Empty text: 0 and true; a number: its value and true; else the default and false.
    static bool StrToFloatDef(const QString& text, double& value, double def);

    void DoEnter();
    void DoExit();
    void Loaded() override;
    bool WantsKey(Word key) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void KeyPress(QChar& key);
    bool KeyDown(Word key, TShiftState shift);
    void Change();
    bool IsNumeric() const { return FedtType == edtInteger || FedtType == edtFloat; }
    bool WholeTextSelected() const;
    void Capitalise();

    tedtType FedtType = edtInteger;
    tedtAlign FEdtAlign = edtRight;
    double FValue = 0;
    int FValueasInt = 0;
    double FEdtMin = 0;
    double FEdtMax = 0;
    int FEdtPrecision = 0;
    bool FEdtShowAsMoney = false;
    bool FEdtAllowNegative = false;
    bool FEdtAllowBlank = false;
    QString FEdtDefaultText;
    bool FEdtCapitaliseWords = false;
    bool FEdtSelectAllonEnter = true;
    double DefaultValue = 0;
    bool Updating = false;
    bool FLoading = false;
};
