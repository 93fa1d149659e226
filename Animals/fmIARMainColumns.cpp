// Select Columns: the shown columns of the Individual Animal Records list.

#include "Animals/fmIARMainColumns.h"

#include "Animals/sa_Columns.h"
#include "Livestock/Traits/TraitForms.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QSet>
#include <algorithm>

// Runs the dialog in which a user ticks the columns to show, from building its controls to handing
// the choice back. ShowColumnChooser fills the check list, shows the dialog and, after OK, has
// ApplyColumnChoice carry the ticks into Working before copying it to the caller. Each list item
// carries the index of its field in Working, because the list is sorted by caption; Working must
// therefore not be reordered or resized while the list stands. The paired columns are the
// exception: their state goes into Working at each click.
TfmIARMainColumns::TfmIARMainColumns(TComponent* owner, const TIARFields& fields)
    : T_KeyForm(owner, QStringLiteral("fmIARMainColumns")), Working(fields)
{
    SetCaption(QStringLiteral("Select Columns"));
    SetDialogLook(*this, 372, 340);
    grpColumns = new TGroupBox(this, QStringLiteral("grpColumns"), QStringLiteral("Columns"));
    grpColumns->SetBounds(8, 6, 248, 326);
    cbxColumns = new TCheckListBox(grpColumns, QStringLiteral("cbxColumns"));
    cbxColumns->SetBounds(8, 18, 232, 300);
    int top = 12;
    // Each call moves top down by the button's 25 pixels and its gap: OK stands at 12, Cancel at
    // 12 + 25 + 6 = 43, Setup at 43 + 25 + 24 = 92.
    const auto button = [&](const char* name, const char* caption, int gapAfter) {
        auto* b = new TButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        b->SetBounds(266, top, 98, 25);
        top += 25 + gapAfter;
        return b;
    };
    btnOK = button("btnOK", "OK", 6);
    btnCancel = button("btnCancel", "&Cancel", 24);
    btnSetup = button("btnSetup", "&Setup...", 24);
    btnSelectAll = button("btnSelectAll", "Select &All", 6);
    btnDeselectAll = button("btnDeselectAll", "&Deselect All", 6);
    btnOK->SetModalResult(mrOk);
    btnOK->SetDefault(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);

    cbxColumns->OnClickCheck = [this](TObject*) { cbxColumnsClickCheck(); };
    btnSelectAll->OnClick = [this](TObject*) { SetAllChecks(true); };
    btnDeselectAll->OnClick = [this](TObject*) { SetAllChecks(false); };
    btnSetup->OnClick = [this](TObject*) {
        // The list is filled again because the setup may have changed titles or which columns are
        // allowed.
        ShowTraitSetup(5);
        FillColumnList();
    };
    DoCreate();
}

void TfmIARMainColumns::FillColumnList()
{
    // Lower-case keys on both sides make the name comparison ignore case, which a QSet of strings
    // does not do itself.
    QSet<QString> viewColumns;
    for (const TAnimalColumn& c : LoadAnimalFieldList(false))
        viewColumns.insert(c.FieldName.toLower());
    static const QSet<QString> neverOffered = {QStringLiteral("vidtag"), QStringLiteral("vidnumber"), QStringLiteral("animalid"), QStringLiteral("vidyear"),
                                               QStringLiteral("currentperformancegroup")};
    struct TOffer {
        QString Caption;
        int Field;
    };
    QList<TOffer> offers;
    for (int i = 0; i < Working.size(); ++i) {
        const TIARField& f = Working[i];
        const QString key = f.Name.toLower();
        if (!viewColumns.contains(key) || neverOffered.contains(key))
            continue;
        QString caption;
        if (f.Group == 0) {
            if (!IsFixedAnimalColumn(f.Name))
                continue;
            caption = GetAnimalColumnCaption(f.Name, f.Caption, false);
        } else {
            if (!ColumnMayBeShown(f.Name, caption))
                continue;
            // ColumnMayBeShown may leave the caption empty; the field's own caption then stands
            // in.
            if (caption.isEmpty())
                caption = f.Caption;
        }
        offers << TOffer{caption.replace(QLatin1Char('~'), QLatin1Char(' ')), i};
    }
    std::stable_sort(offers.begin(), offers.end(), [](const TOffer& a, const TOffer& b) { return a.Caption.compare(b.Caption, Qt::CaseInsensitive) < 0; });
    cbxColumns->Items().Clear();
    for (const TOffer& o : offers) {
        // After sorting, the position in the list no longer matches the position in Working, so
        // the index travels with the item.
        cbxColumns->Items().AddObject(o.Caption, IntToObj(o.Field));
        cbxColumns->SetChecked(cbxColumns->Items().Count() - 1, Working[o.Field].Visible);
    }
}

int TfmIARMainColumns::ItemOfField(const QString& name) const
{
    for (int i = 0; i < cbxColumns->Items().Count(); ++i)
        if (Working[ObjToInt(cbxColumns->Items().Objects(i))].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TIARField& TfmIARMainColumns::FieldOfItem(int item)
{
    return Working[ObjToInt(cbxColumns->Items().Objects(item))];
}

void TfmIARMainColumns::cbxColumnsClickCheck()
{
    // Visual ID is always shown.
    const int vid = ItemOfField(QStringLiteral("VisualID"));
    if (vid >= 0 && !cbxColumns->Checked(vid))
        cbxColumns->SetChecked(vid, true);
    // The paired columns follow their own marks at once, remembering which were just shown or hidden.
    struct TPaired {
        const char* Name;
        int Change = 0; // 1 just shown, -1 just hidden
    };
    // Working still holds the state before the click, so a difference from the check mark tells
    // which column was just changed.
    TPaired pairs[] = {{"Flagged"}, {"FlaggedComment"}, {"FateName"}, {"FateDate"}};
    for (TPaired& p : pairs) {
        const int item = ItemOfField(QString::fromLatin1(p.Name));
        if (item < 0)
            continue;
        TIARField& f = FieldOfItem(item);
        const bool checked = cbxColumns->Checked(item);
        if (f.Visible != checked) {
            f.Visible = checked;
            p.Change = checked ? 1 : -1;
        }
    }
    // At most one partner follows, in this order.
    const int follows[][2] = {{0, 1}, {1, 0}, {2, 3}, {3, 2}};
    // Ticking Flagged sets its Change to 1, so the first pair ticks FlaggedComment too and the
    // loop ends. The partner's Visible is set along with its mark; otherwise the next click would
    // take it for a fresh change.
    for (const auto& [from, to] : follows) {
        const int item = ItemOfField(QString::fromLatin1(pairs[to].Name));
        if (pairs[from].Change == 0 || item < 0)
            continue;
        const bool show = pairs[from].Change > 0;
        if (cbxColumns->Checked(item) == show)
            continue;
        cbxColumns->SetChecked(item, show);
        FieldOfItem(item).Visible = show;
        break;
    }
}

// Runs the click handler after each item, so that the pairs are handled one change at a time and
// an unticked Visual ID is ticked again at once.
void TfmIARMainColumns::SetAllChecks(bool checked)
{
    for (int i = 0; i < cbxColumns->Items().Count(); ++i) {
        cbxColumns->SetChecked(i, checked);
        cbxColumnsClickCheck();
    }
}

void TfmIARMainColumns::ApplyColumnChoice()
{
    for (int i = 0; i < cbxColumns->Items().Count(); ++i) {
        TIARField& f = FieldOfItem(i);
        f.Visible = cbxColumns->Checked(i);
        if (!f.Visible)
            continue;
        if (IsFixedAnimalColumn(f.Name))
            f.Caption = GetAnimalColumnCaption(f.Name, f.Caption, false);
        else {
            QString caption;
            // Called for the caption; whether the column may be shown was settled when the list
            // was filled.
            ColumnMayBeShown(f.Name, caption);
            if (!caption.isEmpty() && caption.compare(f.Caption, Qt::CaseInsensitive) != 0)
                f.Caption = caption;
            f.Caption = GridTitleOfCaption(f.Caption);
        }
    }
}

bool ShowColumnChooser(TComponent* owner, TIARFields& fields)
{
    TfmIARMainColumns dialog(owner, fields);
    dialog.FillColumnList();
    if (dialog.ShowModal() != mrOk)
        return false;
    dialog.ApplyColumnChoice();
    fields = dialog.Fields();
    WriteColumnLayout(fields);
    return true;
}
