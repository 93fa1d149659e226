#pragma once

#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Vcl/StdCtrls.h"

class TCalculator;

// A data-aware combo box whose drop-down is the calculator: the calculator opens under the box with
// the box's text, and its result goes into the box and, while the dataset is being edited or
// inserted, into the field. The calculator is made on the first drop-down and kept.
class TwwDBCalcCombo : public TComboBox {
public:
    explicit TwwDBCalcCombo(QWidget* parent = nullptr, const QString& name = QString());
    ~TwwDBCalcCombo() override;
    QString ClassName() const override { return QStringLiteral("TwwDBCalcCombo"); }

    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString& name);
    TField* Field() const { return FDataLink.Field(); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    // The calculator of the drop-down (nullptr before the first drop-down).
    TCalculator* Calculator() const { return FCalculator; }

    // Opens the calculator with the box's text and takes its result.
    void DropDown();
    // Writes the box's text into the field now.
    void UpdateRecord();

    void showPopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DataChange();
    void WriteField();
    void TextEdited();

    TFieldDataLink FDataLink;
    TCalculator* FCalculator = nullptr;
    bool FReadOnly = false;
    bool FShowing = false;
};
