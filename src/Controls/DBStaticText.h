#pragma once

#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Vcl/StdCtrls.h"

// A read-only value that follows the current record: the display text of one field in a static text
// with a sunken border. Destroying its data source leaves it unbound and empty.
class TDBStaticText : public TStaticText {
public:
    explicit TDBStaticText(QWidget* parent = nullptr, const QString& name = QString());
    ~TDBStaticText() override;
    QString ClassName() const override { return QStringLiteral("TDBStaticText"); }

    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString& name);
    TField* Field() const { return FDataLink.Field(); }
    // The link, for whoever asks the control for it.
    TFieldDataLink& DataLink() { return FDataLink; }

    // The field's display text; without a field, the control's name while designing and empty text
    // otherwise.
    QString GetFieldText() const;
    // The text of a copy painted in the rows of a control grid (this one is never such a copy).
    QString GetLabelText() const { return FPaintingCopy ? GetFieldText() : QString(); }
    void Loaded() override;

    // Set by a form designer that shows the control at design time.
    bool Designing = false;

private:
    void DataChange();

    TFieldDataLink FDataLink;
    bool FPaintingCopy = false;
};
