#include "Shared/db/NotesDataModule.h"

#include "Shared/db/GlobalModules.h"

TNotesDataModule* NotesDataModule()
{
    return dynamic_cast<TNotesDataModule*>(GlobalDataModule(QStringLiteral("TNotesDataModule")));
}

TNotesDataModule::TNotesDataModule(TComponent* owner)
    : TDataModule(owner, QStringLiteral("TNotesDataModule"))
{
    struct TNoteQuery {
        const char* Name;
        const char* SQL;
        bool ClientFilter;
    };
    static const TNoteQuery queries[] = {
        {"FPY",
         "SELECT [Farm]+' : '+[Pdk]+'  Season : '+[FPYStats].[Year] AS FoundIn, FPYStats.Notes, FPYStats.ClientID FROM FPYStats INNER "
         "JOIN PaddockList ON FPYStats.PdkID = PaddockList.PdkID WHERE (FPYStats.Notes Is Not Null)",
         true},
        {"CY",
         "SELECT [Farm]+' : '+[Pdk]+' : '+[CropStats].[Year] AS FoundIn, CropStats.Notes, CropStats.ClientID FROM CropStats INNER JOIN "
         "PaddockList ON CropStats.PdkID = PaddockList.PdkID WHERE (CropStats.Notes Is Not Null)",
         true},
        {"Pdks",
         "SELECT [Farm]+' : '+[Pdk] AS FoundIn, PdkStats.Notes, PdkStats.ClientID FROM PdkStats INNER JOIN Farms ON PdkStats.FarmID = "
         "Farms.FarmID WHERE (PdkStats.Notes Is Not Null)",
         true},
        {"Crop", "SELECT CropName AS FoundIn, Notes FROM CropNames WHERE (Notes Is Not Null)", false},
        {"Cons", "SELECT Consumable AS FoundIn, Notes FROM Consumables WHERE (Notes Is Not Null)", false},
        {"Pump", "SELECT Pump AS FoundIn, Notes, ClientID FROM Pumplist WHERE (Notes Is Not Null)", true},
        {"Soil", "SELECT LongName AS FoundIn, Notes FROM SoilTest WHERE (Notes Is Not Null)", false},
        {"Leaf", "SELECT LongName AS FoundIn, Notes FROM LeafTest WHERE (Notes Is Not Null)", false},
        {"Water", "SELECT LongName AS FoundIn, Notes FROM WaterTest WHERE (Notes Is Not Null)", false},
        {"Sap", "SELECT LongName AS FoundIn, Notes FROM SapTest WHERE (Notes Is Not Null)", false},
        {"Work", "SELECT Method AS FoundIn, Notes FROM Worklist WHERE (Notes Is Not Null) AND (Manual = False)", false},
        {"Manual", "SELECT Method AS FoundIn, Notes FROM Worklist WHERE (Notes Is Not Null) AND (Manual = True)", false},
        {"Staff", "SELECT LabrName AS FoundIn, Notes FROM LabrList WHERE (Notes Is Not Null)", false},
        {"Projects", "SELECT ProjectName AS FoundIn, Notes FROM Projects WHERE (Notes Is Not Null)", false},
        {"Mobs", "SELECT MobCode AS FoundIn, Notes, ClientID FROM LS_Mobslist WHERE (Notes Is Not Null)", true},
        {"LAD", "SELECT FoundIn, Notes, ClientID FROM LS_Jobnotes WHERE (Notes Is Not Null)", true},
        {"PAD", "SELECT FoundIn, Notes, ClientID FROM PAD_Jobnotes WHERE (Notes Is Not Null)", true},
        {"Soilrecs", "SELECT FoundIn, Notes, ClientID FROM SoilRecsNotes WHERE (Notes Is Not Null)", true},
        {"LeafRecs", "SELECT FoundIn, Notes, ClientID FROM LeafRecsNotes WHERE (Notes Is Not Null)", true},
        {"WaterRecs", "SELECT FoundIn, Notes, ClientID FROM WaterRecsNotes WHERE (Notes Is Not Null)", true},
        {"SapRecs", "SELECT FoundIn, Notes, ClientID FROM SapRecNotes WHERE (Notes Is Not Null)", true},
        {"GPDJottings", "SELECT Jottings.TheDate AS FoundIn, Jottings.Jotting AS Notes, Jottings.ClientID FROM Jottings WHERE (Jotting Is Not Null)",
         true},
    };
    for (const TNoteQuery& def : queries) {
        TkxQuery* q = AddQuery(QString::fromLatin1(def.Name), QString::fromLatin1(def.SQL), def.ClientFilter);
        if (def.ClientFilter)
            KeepToCurrentClient(q);
    }
}
