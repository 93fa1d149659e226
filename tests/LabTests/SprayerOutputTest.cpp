// The water a calibrated sprayer applies per sprayed hectare, for each sprayer type, with the order in
// which a missing speed or width is reported.

#include "Shared/Shell/MeasurementWording.h"
#include "LabTests/SprayerOutput/SprayerOutput.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

// The volume unit's name comes from the units of a shipped dataset.
class SprayerOutput : public DatasetFixture {
protected:
    SprayerOutput() { ShippedDataset = true; }
};

TEST_F(SprayerOutput, EachTypeWorksOutItsRateOrSaysWhatIsMissing)
{
    TMemTable calibration;
    for (const char* f : {"TotalOutput", "StripWidth", "Speed"})
        calibration.FieldDefs().Add(QString::fromLatin1(f), ftFloat);
    calibration.CreateTable();
    calibration.Append();
    const QString noSpeed = QStringLiteral("No speed entered. Can not calculate output");
    const QString noWidth = QStringLiteral("No spray strip width entered. Can not calculate output");
    struct Case {
        int type;
        double output, width, speed;
        double rate;
        QString text; // empty: the rate's sentence
    };
    const Case cases[] = {
        // canopy: output x 6 / speed x 100 / width
        {1, 20, 3, 8, 500, {}},
        {1, 20, 0, 0, 0, noSpeed},
        {1, 20, 0, 8, 0, noWidth},
        // ground: output x 600 / width / speed
        {2, 12, 6, 10, 120, {}},
        {2, 12, 0, 0, 0, noWidth},
        {2, 12, 6, 0, 0, noSpeed},
        // CDA: output (per hour) x 10 / width / speed
        {3, 90, 3, 6, 50, {}},
        {3, 90, -1, 0, 0, noWidth},
        {3, 90, 3, 0, 0, noSpeed},
    };
    for (const Case& c : cases) {
        calibration.FieldByName("TotalOutput")->SetAsFloat(c.output);
        calibration.FieldByName("StripWidth")->SetAsFloat(c.width);
        calibration.FieldByName("Speed")->SetAsFloat(c.speed);
        double rate = -1;
        QString text = QStringLiteral("stale");
        EXPECT_TRUE(CalcSprayerOutput(c.type, &calibration, rate, text));
        EXPECT_DOUBLE_EQ(rate, c.rate) << "type " << c.type << " output " << c.output;
        const QString expected = c.text.isEmpty()
                                     ? QStringLiteral("Water per sprayed Hectare = %1 %2").arg(QString::number(c.rate, 'f', 2), VolumeUnitLong())
                                     : c.text;
        EXPECT_EQ(text, expected) << "type " << c.type;
    }
    EXPECT_FALSE(VolumeUnitLong().isEmpty());
    double rate = 7;
    QString text = QStringLiteral("stale");
    EXPECT_FALSE(CalcSprayerOutput(4, &calibration, rate, text)) << "a type without a calculation";
    EXPECT_EQ(rate, 0);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(SprayerOutput, EmptyFiguresReadAsZero)
{
    TMemTable calibration;
    for (const char* f : {"TotalOutput", "StripWidth", "Speed"})
        calibration.FieldDefs().Add(QString::fromLatin1(f), ftFloat);
    calibration.CreateTable();
    calibration.Append();
    double rate = 1;
    QString text;
    CalcGroundOutput(&calibration, rate, text);
    EXPECT_EQ(rate, 0);
    EXPECT_EQ(text, QStringLiteral("No spray strip width entered. Can not calculate output"));
}

} // namespace
