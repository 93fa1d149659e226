#pragma once

#include "Animals/sa_Global.h"
#include "src/Platform/Rtl/DateTime.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"

#include <QString>

class TfmIARMain;
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The main dataset as a fresh install opens it, with a farm of three paddocks (Creek 11, Flat 12, Hill
// 13) and three current mobs (12 ewes, 14 wethers, 15 rams), ready for animals of the register.
class AnimalsFixture : public MaintenanceFixture {
protected:
    void SetUp() override;

    static constexpr int Creek = 11, Flat = 12, Hill = 13;
    static constexpr int Ewes = 12, Wethers = 14, Rams = 15;
    static TDateTime Day(int year, int month, int day) { return EncodeDate(year, month, day); }

    // An animal row of the register as an import leaves it: no moves, whereabouts not derived.
    void AddAnimal(int animalID, const QString& visualID, const QString& sex = QStringLiteral("F"), TDateTime birthDate = 0, int sireAID = 0,
                   int damAID = 0, int status = 0);
    // The animal's whereabouts as stored: "MobID/PdkID".
    QString Whereabouts(int animalID);
    // The Individual Animal Records screen from the main window's command (the window shown), listing
    // the show-list of the tag; nullptr (a failure recorded) when the command is missing.
    TfmIARMain* OpenRecordsScreen(int showList);
};
