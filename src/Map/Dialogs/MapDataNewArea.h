#pragma once

#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/Forms.h"

#include <memory>

class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TMapManager;
class TPanel;

// The dialog that adds a farm (data group) and a paddock (data area) to the map data database. The
// farm is picked from the farms there or typed; a new farm and its paddock are stored together.
class TMapDataNewAreaForm : public TForm {
public:
    TMapDataNewAreaForm(TMapManager* manager, const QString& group, const QString& area, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMapDataNewAreaForm"); }
    void OkClick();
    TPanel* pnHeading;
    TLabel* lbFarm;
    TComboBox* cbFarm;
    TLabel* lbPaddock;
    TEdit* edPaddock;
    TButton* btOK;
    TButton* btCancel;
    TButton* btHelp;
    QString Group;
    QString Area;

private:
    TMapManager* FManager;
    // The farms and the paddocks: the lists module's datasets for the library's manager, which they
    // follow; datasets of the form's own on the data database of another manager.
    TDataSet* FGroups = nullptr;
    TDataSet* FAreas = nullptr;
    std::unique_ptr<TkxQuery> FOwnGroups, FOwnAreas;
};

// True with the farm and paddock entered; Cancel leaves the texts as they were.
bool ShowMapDataNewAreaDlg(QString& group, QString& area, TMapManager* manager = nullptr);

// One-off corrections of stored map data, each run once per user and dataset and remembered in the
// private settings ("$FixMTArea", "$FixVRTCmt", "$NewPalettes"). The palette files are read from
// the program's folder. Errors are shown, never passed on.
void DoMappingFudges(TMapManager* manager = nullptr, const QString& programFolder = QString());
