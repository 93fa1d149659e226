/*
 * Lays out bound controls top to bottom on one parent widget, with captions in a left column and
 * inputs in a right one. A page builder keeps one TRowPlacer and calls its methods in display
 * order, since they share Top and the row methods move it on. Controls are bound to the page's
 * Source, and captions and most inputs are also entered in the page's Labels and Inputs.
 * PackagesOfPurchaseUnit then fills a combo from the item's current row.
 */
#pragma once

// The rows of the detail panels of the Consumables List, shared by its page builders.

#include "Setup/ListsForm.h"
#include "Shared/db/dbListsConsumables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

// Where the detail controls of a page go: one row after another.
struct TRowPlacer {
    QWidget* Parent;
    // Y of the next row. With Step 24 the first three rows start at 30, 54 and 78.
    int Top = 30;
    static constexpr int LabelLeft = 8, InputLeft = 200, Step = 24;

    // Leaves Top alone, so the caller can put the input on the same row before advancing.
    TLabel* Label(const QString& caption, const QString& name)
    {
        auto* l = new TLabel(Parent, name, caption);
        l->SetBounds(LabelLeft, Top + 3, 185, 18);
        return l;
    }
    TDBEdit* Edit(TListsForm::TKindPage& p, const QString& name, const QString& caption, const char* field, int width = 90,
                  const QString& after = QString())
    {
        p.Labels << Label(caption, QStringLiteral("lb") + name);
        auto* e = new TDBEdit(Parent, QStringLiteral("ed") + name);
        e->SetDataSource(p.Source);
        e->SetDataField(QLatin1String(field));
        e->SetMaxLength(10);
        e->SetBounds(InputLeft, Top, width, 21);
        p.Inputs << e;
        if (!after.isEmpty()) {
            auto* l = new TLabel(Parent, QStringLiteral("lb") + name + QStringLiteral("Unit"), after);
            // The unit text follows the input's width: 90 wide gives 200 + 90 + 6 = 296.
            l->SetBounds(InputLeft + width + 6, Top + 3, 180, 18);
            p.Labels << l;
        }
        Top += Step;
        return e;
    }
    // The box carries its own caption and enters neither p.Labels nor p.Inputs; the returned
    // pointer is the way to reach it.
    TDBCheckBox* Check(TListsForm::TKindPage& p, const QString& name, const QString& caption, const char* field)
    {
        auto* c = new TDBCheckBox(Parent, QStringLiteral("cb") + name, caption);
        c->SetDataSource(p.Source);
        c->SetDataField(QLatin1String(field));
        c->SetValueChecked(QStringLiteral("True"));
        c->SetBounds(InputLeft, Top, 300, 20);
        Top += Step;
        return c;
    }
    TDBText* Text(TListsForm::TKindPage& p, const QString& name, const QString& caption, const char* field)
    {
        p.Labels << Label(caption, QStringLiteral("lb") + name);
        auto* t = new TDBText(Parent, QStringLiteral("tx") + name);
        t->SetDataSource(p.Source);
        t->SetDataField(QLatin1String(field));
        t->SetBounds(InputLeft, Top + 3, 240, 18);
        Top += Step;
        return t;
    }
    // The value label is not bound to a field, so the caller must set its text. It takes the plain
    // "lb" name, which is why the caption gets the "Caption" suffix.
    TLabel* Shown(TListsForm::TKindPage& p, const QString& name, const QString& caption)
    {
        p.Labels << Label(caption, QStringLiteral("lb") + name + QStringLiteral("Caption"));
        auto* t = new TLabel(Parent, QStringLiteral("lb") + name);
        t->SetBounds(InputLeft, Top + 3, 240, 18);
        Top += Step;
        return t;
    }
    TwwDBComboBox* Combo(TListsForm::TKindPage& p, const QString& name, const QString& caption, const char* field, int width = 160)
    {
        p.Labels << Label(caption, QStringLiteral("lb") + name);
        auto* c = new TwwDBComboBox(Parent, QStringLiteral("cb") + name);
        c->SetStyle(csDropDownList);
        c->SetMapList(true);
        c->SetDataSource(p.Source);
        c->SetDataField(QLatin1String(field));
        c->SetBounds(InputLeft, Top, width, 21);
        p.Inputs << c;
        Top += Step;
        return c;
    }
};

// Fills the pack-size list with the packages of the item's purchase unit after "<none>" (only "<none>"
// without an item).
inline void PackagesOfPurchaseUnit(TwwDBComboBox* combo, TDataSet* item)
{
    // The order matters: a null or closed dataset must be ruled out before IsEmpty and FieldByName
    // are reached.
    const bool hasItem = item && item->Active() && !item->IsEmpty();
    FillPackages(combo, hasItem ? item->FieldByName("PurchUnits")->AsInteger() : 0, 1);
    combo->ApplyList();
}
