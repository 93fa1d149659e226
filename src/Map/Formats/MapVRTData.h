#pragma once

#include "src/Platform/Rtl/Component.h"

#include <QString>

class TkxQuery;
class TkxTable;

// The datasets of the variable-rate projects for the host's project forms: the projects, the images
// and the consumables of the map database (MappingLocal), the products a bin may apply from the
// host's farm database (TAVLocal), the area-weighted summary of a bin's working rates and the values
// of a rate list. None is opened here.
class TVRTDataModule : public TComponent {
public:
    // The aliases of the map database and of the farm database.
    explicit TVRTDataModule(TComponent* owner = nullptr, const QString& mapDatabase = QStringLiteral("MappingLocal"),
                            const QString& farmDatabase = QStringLiteral("TAVLocal"));
    QString ClassName() const override { return QStringLiteral("TVRTDataModule"); }

    // VRTProjects; a new project starts with rate list 1 and a fallback rate of 0, its ClientID hidden.
    TkxTable* Projects;
    // Consumables of the map database, its rates edited in the grid's rate box.
    TkxTable* Consumables;
    // The products: sprays (ConType 1), current crop varieties (2) and fertilisers (3) in use.
    TkxQuery* TAVConsumables;
    TkxTable* Images;
    // As TAVConsumables with the short names.
    TkxQuery* AllTAVConsumables;
    // SUM(ActualRate * PolyArea) AS TotalAmount, SUM(PolyArea) AS TotalArea of the bin (BinNum).
    TkxQuery* ColorRateSummaryQuery;
    // The rate values of a rate list (ARateListID) in their order.
    TkxQuery* qyRateValueList;
};

// The module the host's variable-rate forms share (nullptr until the host makes one).
extern TVRTDataModule* VRTDataModule;
