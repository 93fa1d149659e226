#pragma once

#include "src/Platform/Rtl/StringList.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QStringList>
#include <string>

// The texts joined by " | ", for comparisons that show both sides readably.
inline std::string Joined(const QStringList& list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

// "text=key" of each item, joined.
inline std::string ItemEntries(const TStrings& items)
{
    QStringList entries;
    for (int i = 0; i < items.Count(); ++i)
        entries << items.Strings(i) + QLatin1Char('=') + QString::number(ObjToInt(items.Objects(i)));
    return Joined(entries);
}

// The program's own data modules on a client dataset built from the schema, seeded with two clients'
// farms and paddocks (client 1 is current):
//   farm 10 "Home":  paddock 100 "Creek" (number 7, arable 20, current), 101 "Hill" (not current,
//                    indicator paddock)
//   farm 11 "Ridge": paddock 102 "Flat & Dry" (arable 30, current)
//   farm -20 "Overheads": paddock 200 "Office" (account code "OH1"), 201 "Shed" (no account code)
//   farm -10 "Agistment": paddock 300 "Away"
//   client 2, farm 20 "Other": paddock 400 "Foreign"
// and the crop totals of season 2024: wheat on Creek (crop code A, 12 ha), barley on Flat (B, 30 ha).
class ListsFixture : public DatasetFixture {
protected:
    ListsFixture() { StandInModules = false; }
    void SetUp() override;
    void TearDown() override;

    void SeedFarmsAndPaddocks();
    // The dialogs shown, without the notices of areas not built yet; joined by new lines.
    std::string ErrorsShown() const;
    void SetGeneralOverheads(bool on);
};
