#pragma once

// A chemical database built from its schema as a first start ships it (units, states, hazards), with
// a few products of the registration database: "Glyphosate Diquat 450" of three brands with two
// actives, "O'Brien's Oil" and "A & B Spray", their pests and registered uses.

#include "Shared/Common/ChemDBLink.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

class ChemDBFixture : public DatasetFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs SQL on the chemical database.
    void ChemDB(const QString& sql) { Exec(sql, QStringLiteral("KWDChemDB")); }
    void AddProduct(const QString& product, const QString& code, const QString& brand, const QString& type);
    void AddVersion(TDateTime date);
};

class TForm;
class TChemDBMainForm;
// The browser window of a form the modal script hands over.
TChemDBMainForm& Browser(TForm& form);
// The texts of a list box.
class TListBox;
QStringList ListItems(TListBox* list);
