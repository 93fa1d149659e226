#pragma once

// The first steps of a road from the shipped empty dataset, driven from the main window as a new user
// takes them: the farm and its paddocks in the Farms and Paddocks List, a crop and its variety in the
// crop lists, a fertiliser or a chemical in the consumables lists, an area chosen on the wizard's
// area page. Every row they leave comes from the forms.

#include "Setup/ListsForm.h"
#include "Setup/PdkStats.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/kxTreeView.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace RoadDriving {

// A control of the form by name, failing the test when the form has none.
template <class T> T* Control(TForm& form, const char* name)
{
    T* c = FindControl<T>(&form, QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The paddock of the farm clicked in the Farms and Paddocks List's tree, as a person clicks it, its
// details then shown (the test fails when the list has no such paddock).
inline void ClickPaddock(TPdkStatsForm& list, const QString& farm, const QString& paddock)
{
    QTreeWidgetItem* node = list.FindNode(farm, paddock);
    ASSERT_NE(node, nullptr) << farm.toStdString() << " / " << paddock.toStdString();
    GridDriving::Activate(list.PdkList);
    list.PdkList->scrollToItem(node);
    QTest::mouseClick(list.PdkList->viewport(), Qt::LeftButton, Qt::NoModifier, list.PdkList->visualItemRect(node).center());
}

// A main-window entry run as a click on it: its menu item, which the user must be able to reach, or
// the area's command of that name.
inline void RunEntry(TScafoldForm* main, const char* command)
{
    auto* item = dynamic_cast<TMenuItem*>(main->FindComponent(QString::fromLatin1(command)));
    if (!item) {
        main->RunCommand(QString::fromLatin1(command), nullptr);
        return;
    }
    ASSERT_TRUE(item->Enabled()) << command << " is not enabled in the main window";
    item->trigger();
}

// A drop-down's entry picked as a person picks it.
inline void Pick(TComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int i = combo->Items().IndexOf(text);
    ASSERT_GE(i, 0) << text.toStdString() << " in " << combo->Name().toStdString() << ": " << combo->Items().Text().toStdString();
    combo->UserSelect(i);
}

// The farm with its paddocks (name and size as typed), made in the Farms and Paddocks List.
using TPaddockSizes = std::vector<std::pair<QString, QString>>;
inline void MakeFarmAndPaddocks(TScafoldForm* main, const QString& farm, const TPaddockSizes& paddocks)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([&paddocks](TForm& f) {
        ClickFormButton(f, QStringLiteral("btnNewFarm"));
        for (size_t i = 0; i < paddocks.size(); ++i)
            ClickFormButton(f, QStringLiteral("btnNewPdk"));
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("NewFarmForm")).Do([farm](TForm& f) { GridDriving::TypeOver(Control<TEdit>(f, "edFarm"), farm); }).Click(
        QStringLiteral("btOK"));
    for (const auto& [name, size] : paddocks)
        script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([name, size](TForm& f) {
            GridDriving::TypeOver(Control<TEdit>(f, "edPdk"), name);
            GridDriving::TypeOver(Control<TEdit>(f, "edSize"), size);
        }).Click(QStringLiteral("btOK"));
    main->RunCommand(QStringLiteral("FarmPdkClick"), nullptr);
    script.Verify();
}

// A crop of the type with one variety, made in the crop lists.
inline void MakeCropAndVariety(TScafoldForm* main, const QString& type, const QString& crop, const QString& variety)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("CropSetupForm")).Do([](TForm& f) {
        ClickFormButton(f, QStringLiteral("btNewCrop"));
        ClickFormButton(f, QStringLiteral("btAddVariety"));
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("frmCropNames")).Do([type, crop](TForm& f) {
        Pick(Control<TDBComboBox>(f, "cbCropType"), type);
        GridDriving::TypeOver(Control<TDBComboBox>(f, "cbCropName"), crop);
    }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("frmCropVariety")).Do([variety](TForm& f) { GridDriving::TypeOver(Control<TDBComboBox>(f, "cbVariety"), variety); })
        .Click(QStringLiteral("btOK"));
    script.ExpectMessage(QString()).Answer(mrYes).Always();
    main->RunCommand(QStringLiteral("CropListsClick"), nullptr);
    script.Verify();
}

// A granular fertiliser at its cost a purchase unit, added on the fertiliser page of the consumables
// lists.
inline void AddFertiliser(TScafoldForm* main, const QString& name, const QString& cost)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        f.pcLists->UserChangePage(f.Pages[TListsForm::kFert].Sheet);
        GridDriving::Click(f.Pages[TListsForm::kFert].Add);
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("TfrmFertilizers")).Do([name, cost](TForm& f) {
        GridDriving::TypeOver(Control<TComboBox>(f, "cbFertilisers"), name);
        GridDriving::TypeOver(FindControl<QWidget>(&f, QStringLiteral("edCost")), cost);
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QString()).Answer(mrYes).Always();
    main->RunCommand(QStringLiteral("ConsumablesLists1Click"), nullptr);
    script.Verify();
}

// A chemical of the type ("Herbicide", ...) at its cost a purchase unit, added on the chemical page of
// the consumables lists.
inline void AddChemical(TScafoldForm* main, const QString& name, const QString& type, const QString& cost)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        f.pcLists->UserChangePage(f.Pages[TListsForm::kChem].Sheet);
        GridDriving::Click(f.Pages[TListsForm::kChem].Add);
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([name, type, cost](TForm& f) {
        GridDriving::TypeOver(Control<TComboBox>(f, "cbChemicals"), name);
        Pick(Control<TComboBox>(f, "cbxChemType"), type);
        GridDriving::TypeOver(FindControl<QWidget>(&f, QStringLiteral("edCost")), cost);
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QString()).Answer(mrYes).Always();
    main->RunCommand(QStringLiteral("ConsumablesLists1Click"), nullptr);
    script.Verify();
}

// The paddock's area on an outline of the wizard's area page (bare or cropped) clicked, its mark
// toggled as a click on the multi-select outline toggles it.
inline void MarkArea(TCustomMultiOutline* outline, const QString& paddock)
{
    ASSERT_NE(outline, nullptr);
    for (int i = 1; i <= outline->ItemCount(); ++i)
        if (auto* area = dynamic_cast<TAreaInfo*>(outline->Items(i)->Data); area && outline->Items(i)->GetLevel() == 2 && area->Pdk == paddock) {
            outline->SetSelectedItem(i);
            outline->ToggleNodeSelect();
            outline->Click();
            return;
        }
    ADD_FAILURE() << "no area of " << paddock.toStdString() << " in " << outline->Name().toStdString();
}

} // namespace RoadDriving
