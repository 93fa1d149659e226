#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>

class TMapManager;
class TEdit;
class TButton;
class TLabel;
class TRadioButton;
class TComboBox;

// The dialogs of the layer exchange: the import dialog names the file and the new layer group; the
// export dialog names the output file (or, for the marker "*ASK*", the folder that takes one file per
// layer) and which objects of the view go out.

class TMapImportLayersForm : public TForm {
public:
    explicit TMapImportLayersForm(TMapManager* manager);
    QString ClassName() const override { return QStringLiteral("TMapImportLayersForm"); }
    TEdit* edDir;
    TButton* btDir;
    TEdit* edGroup;

private:
    void Pick();
    void Accept();
    TMapManager* FManager;
};

class TMapExportLayersForm : public TForm {
public:
    TMapExportLayersForm(const QString& fileName, const QString& filterDescription, const QString& extension);
    QString ClassName() const override { return QStringLiteral("TMapExportLayersForm"); }
    bool FolderMode() const { return FFolderMode; }
    // The file or folder chosen (a folder ends in "/").
    QString Result() const;
    TRadioButton* rbRestrict;
    TRadioButton* rbAll;
    TComboBox* cbRestrict;
    TLabel* laInfo1;
    TLabel* laInfo2;
    TEdit* edDir;
    TButton* btDir;

private:
    QString Fixed(const QString& text) const;
    void Pick();
    void Accept();
    bool FFolderMode;
    QString FDescription;
    QString FExtension;
};

// The group name and the file; true on OK. The manager (the library's by default) is asked whether
// a group of that name is loaded already.
bool ShowImportLayersDlg(QString& groupName, QString& fileName, TMapManager* manager = nullptr);
bool ShowMapExportLayersDlg(QString& fileName, bool& restrictToView, bool& includePartial, const QString& extension);
bool ShowMapExportLayersDlg(QString& fileName, bool& restrictToView, bool& includePartial, const QString& filterDescription,
                            const QString& extension);
