#pragma once

// The chemical database of the browser's tests with more of a registration database: three companies,
// eight products (one not registered), three actives in three groups with their modes, two pests
// with registered uses in two states, so that every report kind has rows.

#include "ChemDB/ChemDBMessage.h"
#include "ChemDB/ChemDBPreview.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/ChemDB/ChemDBFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

class ChemDBReportsFixture : public ChemDBFixture {
protected:
    void SetUp() override
    {
        ChemDBFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddProduct(QStringLiteral("Weedout 200"), QStringLiteral("90003"), QStringLiteral("FarmChem"), QStringLiteral("H"));
        AddProduct(QStringLiteral("Copper Guard"), QStringLiteral("90004"), QStringLiteral("Paddock Supplies"), QStringLiteral("F"));
        ChemDB(QStringLiteral("INSERT INTO ChemDB_PRODUCT (PRODUCT, NRACODE, BRAND, CHEMTYPE, REGISTERED, INDUSTRYTYPE, CompanyCode) "
                              "VALUES ('Old Spray', '90005', 'FarmChem', 'I', False, 'B', 'InfoPest')"));
        for (const char* row : {"'FarmChem', 'Farm Chemicals Pty Ltd', 'VIC'", "'Paddock Supplies', 'Paddock Supplies Co', 'QLD'"})
            ChemDB(QStringLiteral("INSERT INTO ChemDB_COMPANY (BRAND, COMP_NAME, STATE, CompanyCode) VALUES (%1, 'InfoPest')").arg(QLatin1String(row)));
        ChemDB(QStringLiteral("INSERT INTO ChemDB_ACTIVE (CONSTITUEN, GROUPNAME, ACTION, CompanyCode) VALUES ('Copper', 'M1', 'Protectant', 'InfoPest')"));
        for (const char* row : {"'Weedout 200', '90003', 'Glyphosate'", "'Copper Guard', '90004', 'Copper'", "'A & B Spray', '80002', 'Copper'",
                                "'Old Spray', '90005', 'Diquat'"})
            ChemDB(QStringLiteral("INSERT INTO ChemDB_CONSTIT (PRODUCT, NRACODE, CONSTITUEN, Amount, Sequence, CompanyCode) VALUES (%1, 100, 1, 'InfoPest')")
                       .arg(QLatin1String(row)));
        for (const char* row : {"'Annual Ryegrass', 'NSW', '90003', 'Weedout 200'", "'Black Spot', 'NSW', '90004', 'Copper Guard'"})
            ChemDB(QStringLiteral("INSERT INTO ChemDB_REGISTRY (PESTNAME, STATE, NRACODE, PRODUCT, CompanyCode) VALUES (%1, 'InfoPest')").arg(QLatin1String(row)));
        for (const char* row : {"'M', '9', 'Inhibitors of EPSP synthase'", "'L', '2', 'Photosystem I electron diverters'", "'M1', 'M', 'Multi-site activity'"})
            ChemDB(QStringLiteral("INSERT INTO ChemDB_Groups (GROUPNAME, MODE, DESCRIPT, CompanyCode) VALUES (%1, 'InfoPest')").arg(QLatin1String(row)));
        for (const char* row : {"'9', 'Inhibitors of EPSP synthase', 'Stops amino acid synthesis'", "'2', 'Photosystem I electron diverters', 'Contact'",
                                "'M', 'Multi-site activity', 'Protectant on the leaf'"})
            ChemDB(QStringLiteral("INSERT INTO ChemDB_MODEDESC (MODE, DESCRIPT, INFO, CompanyCode) VALUES (%1, 'InfoPest')").arg(QLatin1String(row)));
        CreateChemDBDataModule();
    }

    // The library's message box with the text, answered with its OK button.
    static void ExpectChemDBMessage(TModalScript& script, const QString& textPart)
    {
        script.ExpectForm(QStringLiteral("fmChemDBMessage")).Do([textPart](TForm& f) {
            const QString text = dynamic_cast<ChemDB::TfmChemDBMessage&>(f).lblMessage->Caption();
            EXPECT_TRUE(text.contains(textPart)) << text.toStdString();
        }).Click(QStringLiteral("btnOK"));
    }
    // Clicks a list's item by its text with Ctrl held, as a person adds an item to a multiple pick.
    static void ClickItem(TListBox* list, const QString& text)
    {
        const int index = int(ListItems(list).indexOf(text));
        ASSERT_GE(index, 0) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->ItemRect(index).center());
    }
    // The previewer's pages as text, one page after another.
    static QString AllText(const ChemDB::TChemDBkxPreviewForm& previewer)
    {
        QString text;
        if (const TQRPreparedReport* pages = previewer.Pages())
            for (int i = 0; i < pages->PageCount(); ++i)
                text += pages->PageText(i) + QLatin1Char('\n');
        return text;
    }
};
