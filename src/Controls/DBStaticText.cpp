// The data-aware static text.

#include "src/Controls/DBStaticText.h"

// Shows one field's text as the caption: link events and both binding setters lead to DataChange,
// which takes it from GetFieldText.
TDBStaticText::TDBStaticText(QWidget* parent, const QString& name)
    : TStaticText(parent, name)
{
    SetBorderStyle(sbsSunken);
    SetAutoSize(false);
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnActiveChange = [this] { DataChange(); };
}

TDBStaticText::~TDBStaticText()
{
    // Both callbacks capture this, so they are cleared before the link member is destroyed.
    FDataLink.OnDataChange = nullptr;
    FDataLink.OnActiveChange = nullptr;
}

void TDBStaticText::SetDataSource(TDataSource* source)
{
    FDataLink.SetDataSource(source);
    DataChange();
}

void TDBStaticText::SetDataField(const QString& name)
{
    FDataLink.SetFieldName(name);
    DataChange();
}

QString TDBStaticText::GetFieldText() const
{
    if (TField* f = FDataLink.Field())
        return f->DisplayText();
    return Designing ? Name() : QString();
}

void TDBStaticText::DataChange()
{
    SetCaption(GetFieldText());
}

void TDBStaticText::Loaded()
{
    TStaticText::Loaded();
    // At run time the caption starts empty, until a later data change or setter fills it.
    SetCaption(Designing ? GetFieldText() : QString());
}
