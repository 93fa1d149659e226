#pragma once

#include <QString>

class TAreaList;
class TCustomMultiOutline;
class TObject;

// Pick lists of crop areas (a crop, variety and crop code on one paddock in one season), perennial
// plantings, the paddock-seasons that hold test records, and valves and pumps. Every crop-area entry
// carries an area object (TAreaInfo) that the list owns.

// Options of FillAreasEx.
enum TFillAreasOption : int {
    faVarietyAndPaddock = 1, // entries read "variety paddock : farm" instead of "crop variety"
    faByFarm = 2,            // ordered and grouped by farm and paddock instead of by crop
    faPerennialOnly = 4,     // perennial areas only
    faFodderOnly = 8,        // fodder crops only
    faActiveOnly = 32,       // active areas only
    faNonFodderOnly = 64,    // crops that are not fodder only
    faCurrentPaddocks = 128, // current paddocks only (the lists module's query only)
};
// The acquirer argument that lists the areas not sold under a contract.
constexpr int NoContractAcquirer = -777;

// The crop areas of a season (below 1: every season) of a paddock (above 0) in a list box, combo box,
// outline, area list or string grid. An empty SQL text means the lists module's query.
void FillAreasEx(TObject* control, int options, const QString& season, const QString& sql, int PdkID, int acquirer = 0);
void FillAreas(TObject* control, int options, const QString& season, int PdkID, int acquirer = 0);
// Flags of FillPerennials.
enum TFillPerennialsFlag : int {
    fpAreaObjects = 1,    // entries carry area objects, else the PerennialID
    fpPaddockFarm = 2,    // entries start with "paddock : farm", else "paddock :"
    fpCropVariety = 4,    // then the crop and variety, else the variety
    fpFindSelection = 8,  // the result is the index of the selected area
    fpUserAreaFilter = 16 // only the areas of the user's area filter
};
// The perennial plantings of a season; the index of the entry of the selected paddock, season and
// crop code (with fpFindSelection), else -1. An empty season does nothing and gives -1.
int FillPerennials(TObject* control, int PdkID, const QString& season, int flags, int selectedPdkID, const QString& selectedSeason,
                   const QString& selectedCropCode);
// The paddock-seasons with the current client's records of a kind: order 0 farms with "paddock /
// season" below, 1 seasons (newest first) with "paddock / farm" below; with the filter flag only the
// farms the user shows.
void FillMOLLeafRecs(TCustomMultiOutline* outline, int order, bool useFarmFilter);
void FillMOLSapRecs(TCustomMultiOutline* outline, int order, bool useFarmFilter);
void FillMOLNutrientRecs(TCustomMultiOutline* outline, int order, bool useFarmFilter);
void FillMOLSoilRecs(TCustomMultiOutline* outline, int order, bool useFarmFilter);
// The same over another test table (virus, salt and bud dissection records), errors shown with the
// routine named.
void FillMOLTestRecs(TCustomMultiOutline* outline, const QString& table, int order, bool useFarmFilter, const QString& routine);
// The harvested cotton crop areas, as above with the variety after each.
void FillMOLCottonRecs(TCustomMultiOutline* outline, int order, bool useFarmFilter);
// The seasons of irrigation records by pump: order 2 pumps with seasons below, 3 seasons with pumps.
void FillMOLWaterRecs(TCustomMultiOutline* outline, int order);
// The valves that serve paddocks (of a client when above 0).
void FillValves(TObject* control, int ClientID);
// The paddock areas of a valve (and client, each when above 0): a new list the caller owns, nullptr
// after an error.
TAreaList* GetValvePdksAsAreaList(int ClientID, int valveID);
void FillPumps(TObject* control);
