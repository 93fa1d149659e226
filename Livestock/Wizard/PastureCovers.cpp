/*
 * Lets the user enter pasture mass and growth rate per paddock and saves them as PastureRecs.
 * ShowPastureCovers sets up the dialog in one of two forms: for a move, with "out" and "in"
 * paddocks side by side, or on its own for a chosen date. LoadPastureCovers rebuilds the work
 * table PastureCoversWork that the grid edits, and OK or Apply posts the current row, asks about
 * missing results and calls SavePastureCovers. FLoading is shared by the loader and the field
 * handlers, so values written by code do not trigger the rules meant for typing.
 */
#include "Livestock/Wizard/PastureCovers.h"

#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/Seasons.h"
#include "Cropping/Entry/MultiPanelForm.h"
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

using ItemPage::AddField;

namespace {

// Reads a number with an absent field and a null both taken as 0. The callers use this to treat
// "no paddock" and "no area" alike, since an ID of 0 or less never counts as a paddock.
double CoverNum(TDataSet* ds, const QString& field)
{
    TField* f = ds->FindField(field);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Needed beside CoverNum because a typed 0 and an empty cell both read as 0 there, but only the
// typed one counts as an entry when saving.
bool CoverHasValue(TDataSet* ds, const QString& field)
{
    TField* f = ds->FindField(field);
    return f && !f->IsNull();
}

// The cells a user can fill on each side of a line. The edit check and the cell colouring both use
// these lists, so a new entry column has to be added here to follow the same rules.
const QStringList FromFields{QStringLiteral("Tdm"), QStringLiteral("PGR"), QStringLiteral("AreaPercentage"), QStringLiteral("Area")};
const QStringList ToFields{QStringLiteral("ToTdm"), QStringLiteral("ToPGR"), QStringLiteral("ToAreaPercentage"), QStringLiteral("ToArea")};

} // namespace

TPastureCoversForm::TPastureCoversForm(TComponent* owner)
    : T_KeyDlgForm(owner, QStringLiteral("PastureCoversForm"))
{
    SetCaption(QStringLiteral("Pasture Covers"));
    SetClientWidth(640);
    SetClientHeight(420);
    btHelp->SetVisible(false);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(28);
    pnlTitle->SetCaption(QStringLiteral("Pasture Covers"));
    la1 = new TLabel(this, QStringLiteral("la1"), QStringLiteral("Step &1. Specify the Date"));
    la1->SetBounds(10, 38, 200, 16);
    deDate = new TkxDBDateEdit(this, QStringLiteral("deDate"));
    deDate->SetBounds(10, 58, 120, 24);
    la1->SetFocusControl(deDate);
    cbxIndicatorPdks = new TCheckBox(this, QStringLiteral("cbxIndicatorPdks"), QStringLiteral("Show &Indicator Paddocks only?"));
    cbxIndicatorPdks->SetBounds(150, 60, 260, 20);
    la2 = new TLabel(this, QStringLiteral("la2"), QStringLiteral("Step &2. Enter Pasture Covers and Growth Rates"));
    la2->SetBounds(10, 90, 400, 16);
    grd = new TwwDBGrid(this, QStringLiteral("grd"));
    grd->SetBounds(10, 110, 620, 260);
    grd->SetAnchors(TAnchors() << akLeft << akTop << akRight << akBottom);
    btApply = new TButton(paKeyButtons, QStringLiteral("btApply"), QStringLiteral("Apply"));
    btApply->SetBounds(10, 8, 83, 25);

    tbPastureRecs = new TkxTable(this);
    tbPastureRecs->SetName(QStringLiteral("tbPastureRecs"));
    tbPastureRecs->SetDatabaseName(TavWorkDBName);
    tbPastureRecs->SetTableName(QStringLiteral("PastureCoversWork"));
    AddField<TIntegerField>(tbPastureRecs, this, "PdkID", "PdkID", false);
    AddField<TStringField>(tbPastureRecs, this, "FarmName", "Farm")->SetSize(50);
    AddField<TStringField>(tbPastureRecs, this, "PaddockName", "Paddock")->SetSize(100);
    AddField<TFloatField>(tbPastureRecs, this, "Tdm", "Kg DM/Ha");
    AddField<TFloatField>(tbPastureRecs, this, "PGR", "PGR~(Kg/Ha/Day)");
    AddField<TFloatField>(tbPastureRecs, this, "Area", "Area~Ha", false)->SetDisplayFormat(QStringLiteral("#,###.00"));
    AddField<TFloatField>(tbPastureRecs, this, "AreaPercentage", "Percentage~%", false)->SetDisplayFormat(QStringLiteral("#,###"));
    AddField<TFloatField>(tbPastureRecs, this, "ActualArea", "ActualArea", false);
    // Each "out" field has a partner with the prefix "To" for the "in" paddock. The code builds
    // the second name from the first, so the names must keep this pattern.
    AddField<TIntegerField>(tbPastureRecs, this, "ToPdkID", "ToPdkID", false);
    AddField<TStringField>(tbPastureRecs, this, "ToFarmName", "Farm", false)->SetSize(50);
    AddField<TStringField>(tbPastureRecs, this, "ToPaddockName", "Paddock", false)->SetSize(100);
    AddField<TFloatField>(tbPastureRecs, this, "ToTdm", "Kg DM/Ha", false);
    AddField<TFloatField>(tbPastureRecs, this, "ToPGR", "PGR~(Kg/Ha/Day)", false);
    AddField<TFloatField>(tbPastureRecs, this, "ToArea", "Area~Ha", false)->SetDisplayFormat(QStringLiteral("#,###.00"));
    AddField<TFloatField>(tbPastureRecs, this, "ToAreaPercentage", "Percentage~%", false)->SetDisplayFormat(QStringLiteral("#,###"));
    AddField<TFloatField>(tbPastureRecs, this, "ToActualArea", "ToActualArea", false);
    AddField<TIntegerField>(tbPastureRecs, this, "ClientID", "ClientID", false);
    dsPastureRecs = new TDataSource(this);
    dsPastureRecs->SetDataSet(tbPastureRecs);
    grd->SetDataSource(dsPastureRecs);

    // A side without a paddock takes no entry: its cells refuse an edit without a word.
    for (const QStringList* side : {&FromFields, &ToFields}) {
        // The key is captured by value in the handler, which outlives this loop; a reference would
        // dangle.
        const QString key = side == &FromFields ? QStringLiteral("PdkID") : QStringLiteral("ToPdkID");
        for (const QString& name : *side)
            tbPastureRecs->FieldByName(name)->OnValidate = [this, key](TField*) {
                if (!FLoading && CoverNum(tbPastureRecs, key) <= 0)
                    Abort();
            };
    }
    // The two arguments tell AreaChanged which side was edited and which of the two linked values
    // was typed.
    tbPastureRecs->FieldByName(QStringLiteral("AreaPercentage"))->OnChange = [this](TField*) { AreaChanged(false, true); };
    tbPastureRecs->FieldByName(QStringLiteral("Area"))->OnChange = [this](TField*) { AreaChanged(false, false); };
    tbPastureRecs->FieldByName(QStringLiteral("ToAreaPercentage"))->OnChange = [this](TField*) { AreaChanged(true, true); };
    tbPastureRecs->FieldByName(QStringLiteral("ToArea"))->OnChange = [this](TField*) { AreaChanged(true, false); };
    grd->OnCalcCellColors = [this](TObject*, TField* field, bool, TColor& color, TFont&) {
        if (!field || !tbPastureRecs->Active())
            return;
        // Greys the cells of a side without a paddock, using the same condition as the edit check
        // above, so the look tells the user where typing will be refused.
        const bool from = FromFields.contains(field->FieldName());
        const bool to = ToFields.contains(field->FieldName());
        if ((from && CoverNum(tbPastureRecs, QStringLiteral("PdkID")) <= 0) || (to && CoverNum(tbPastureRecs, QStringLiteral("ToPdkID")) <= 0))
            color = clBtnFace;
    };
    // In a move each typed value is posted as soon as its column is left. Without an edit in
    // progress there is nothing to post.
    grd->OnColExit = [this](TObject*) {
        if (AtMove() && tbPastureRecs->Active() && (tbPastureRecs->State() == dsEdit || tbPastureRecs->State() == dsInsert))
            tbPastureRecs->Post();
    };
    // The button must not close the dialog by itself: btOKClick sets the result when the work is
    // done, and leaves it unset when the user declines or saving fails.
    btOK->SetModalResult(mrNone);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    btApply->OnClick = [this](TObject*) { btApplyClick(); };
    cbxIndicatorPdks->OnClick = [this](TObject*) {
        if (FLoading)
            return;
        // The guard reloads on leaving, after the setting has been stored.
        const auto reload = qScopeGuard([this] { LoadPastureCovers(); });
        SetConfigBoolean(clUser, QStringLiteral("PastureCoversShowIndPdks"), cbxIndicatorPdks->Checked());
    };
    DoCreate();
}

TPastureCoversForm::~TPastureCoversForm() = default;

TDateTime TPastureCoversForm::CoverDate() const
{
    // Drops the time of day, so 45000.75 becomes 45000 and records of one day carry the same date.
    return std::floor(deDate->Value());
}

// Keeps area and percentage of one side in agreement after either is typed, measured against the
// paddock's actual area.
void TPastureCoversForm::AreaChanged(bool to, bool percentage)
{
    if (FLoading)
        return;
    // Writing the partner field raises its own OnChange, which would call this method again; the
    // flag stops that second call.
    FLoading = true;
    const auto done = qScopeGuard([this] { FLoading = false; });
    const QString prefix = to ? QStringLiteral("To") : QString();
    const double actual = CoverNum(tbPastureRecs, prefix + (to ? QStringLiteral("ActualArea") : QStringLiteral("ActualArea")));
    TField* area = tbPastureRecs->FieldByName(prefix + QStringLiteral("Area"));
    TField* share = tbPastureRecs->FieldByName(prefix + QStringLiteral("AreaPercentage"));
    if (percentage) {
        // With an actual area of 8, a share of 25 gives 2. A share of 150 would give 12 and is
        // held at 8.
        area->SetAsFloat(std::min(actual, share->AsFloat() / 100.0 * actual));
    } else {
        // An area larger than the paddock is cut back first, so the share worked out next cannot
        // exceed 100: 10 typed for an actual 8 becomes 8 and 100 percent. An actual area of 0
        // gives a share of 0 instead of dividing by it.
        if (area->AsFloat() > actual)
            area->SetAsFloat(actual);
        share->SetAsFloat(actual > 0 ? area->AsFloat() / actual * 100.0 : 0.0);
    }
}

void TPastureCoversForm::LoadPastureCovers()
{
    // The values set below include areas and percentages; with the flag set, their handlers
    // neither recalculate nor refuse them.
    FLoading = true;
    const auto done = qScopeGuard([this] { FLoading = false; });
    // The table is closed before its rows are replaced behind it by SQL, and opened again once
    // they are in place. Values typed but not saved are lost, so callers save first if they need
    // them.
    tbPastureRecs->Close();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM PastureCoversWork"));
    // The paddocks are read on the dataset's connection and written to the work table bound, so that
    // a dataset on the server is read as one on file.
    QString sql = QStringLiteral("SELECT PdkID, Farm, Pdk, AArea FROM PaddockList WHERE (ClientID = :ClientID)");
    // In a move the "out" paddocks alone make the first set of rows, and the indicator filter
    // plays no part.
    if (AtMove()) {
        QStringList ids;
        // Each ID passes through a number before it is joined into the SQL, so a text that is no
        // number arrives as 0.
        for (const QString& id : std::as_const(OutPdkIDs))
            ids << QString::number(id.toInt());
        sql += QStringLiteral(" AND (PdkID IN (%1))").arg(ids.join(QLatin1Char(',')));
    } else if (cbxIndicatorPdks->isVisible() && cbxIndicatorPdks->Checked()) {
        sql += QStringLiteral(" AND (IsIndicatorPdk <> 0)");
    }
    // The same order is used for the "in" paddocks further down, and the two sets are joined row
    // by row in that order.
    sql += QStringLiteral(" ORDER BY Farm, Pdk");
    const auto q = OpenQuery(sql, {{"ClientID", CurrentClientID()}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        // A paddock without a recorded area counts as 0 here.
        const double area = CoverNum(q.get(), QStringLiteral("AArea"));
        const QString farm = q->FieldByName(QStringLiteral("Farm"))->AsString();
        const QString pdk = q->FieldByName(QStringLiteral("Pdk"))->AsString();
        // In a move a line starts with the whole paddock, so area and actual area are equal and
        // the share is 100. Farm and paddock go into one name, as both sides have to fit on a
        // line. Otherwise the two names stay separate and the area columns stay empty.
        if (AtMove())
            ExecuteWorkSQL(QStringLiteral("INSERT INTO PastureCoversWork (ClientID, PdkID, PaddockName, Area, AreaPercentage, ActualArea) VALUES (:ClientID, "
                                          ":PdkID, :PaddockName, :Area, 100.0, :Area)"),
                           {{"ClientID", CurrentClientID()},
                            {"PdkID", q->FieldByName(QStringLiteral("PdkID"))->AsInteger()},
                            {"PaddockName", farm + QLatin1Char(' ') + pdk},
                            {"Area", area}});
        else
            ExecuteWorkSQL(QStringLiteral("INSERT INTO PastureCoversWork (ClientID, PdkID, FarmName, PaddockName) VALUES (:ClientID, :PdkID, :FarmName, "
                                          ":PaddockName)"),
                           {{"ClientID", CurrentClientID()},
                            {"PdkID", q->FieldByName(QStringLiteral("PdkID"))->AsInteger()},
                            {"FarmName", farm},
                            {"PaddockName", pdk}});
    }
    // The end of this method locks the name fields, so a second load has to unlock them before it
    // can write ToPaddockName.
    for (const char* f : {"FarmName", "PaddockName", "ToFarmName", "ToPaddockName"})
        tbPastureRecs->FieldByName(QString::fromLatin1(f))->SetReadOnly(false);
    tbPastureRecs->Open();
    const bool orvane = ProgramFlags.OrvaneCompanyFlag;
    if (AtMove()) {
        QStringList ids;
        for (int id : std::as_const(InPdkIDs))
            ids << QString::number(id);
        // An empty list is replaced by 0 because "IN ()" is not valid SQL; paddock 0 is no
        // paddock, so no rows come back.
        const auto in = OpenQuery(QStringLiteral("SELECT PdkID, Farm, Pdk, AArea FROM PaddockList WHERE (ClientID = :ClientID) AND (PdkID IN (%1)) ORDER BY "
                                                 "Farm, Pdk")
                                      .arg(ids.isEmpty() ? QStringLiteral("0") : ids.join(QLatin1Char(','))),
                                  {{"ClientID", CurrentClientID()}}, ooReRaise);
        tbPastureRecs->First();
        for (in->First(); !in->Eof(); in->Next()) {
            // The "in" paddocks fill the existing lines from the top and add lines once those run
            // out. With two paddocks out and three in, the third line is appended and has an empty
            // "out" side. The pairing is by position only and says nothing about which mob went
            // where.
            if (tbPastureRecs->Eof())
                tbPastureRecs->Append();
            else
                tbPastureRecs->Edit();
            const double area = CoverNum(in.get(), QStringLiteral("AArea"));
            tbPastureRecs->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
            tbPastureRecs->FieldByName(QStringLiteral("ToPdkID"))->SetAsInteger(in->FieldByName(QStringLiteral("PdkID"))->AsInteger());
            tbPastureRecs->FieldByName(QStringLiteral("ToPaddockName"))
                ->SetAsString(in->FieldByName(QStringLiteral("Farm"))->AsString() + QLatin1Char(' ') + in->FieldByName(QStringLiteral("Pdk"))->AsString());
            // The "in" paddock starts with its full area. All three values are written here
            // because AreaChanged is silent during loading.
            tbPastureRecs->FieldByName(QStringLiteral("ToArea"))->SetAsFloat(area);
            tbPastureRecs->FieldByName(QStringLiteral("ToAreaPercentage"))->SetAsFloat(100);
            tbPastureRecs->FieldByName(QStringLiteral("ToActualArea"))->SetAsFloat(area);
            // The out paddock keeps the area its latest move record before the date gave it.
            if (const int out = int(CoverNum(tbPastureRecs, QStringLiteral("PdkID"))); out > 0) {
                // Newest first, so the first row is the latest record. The join admits only
                // records made for a paddock that was the destination of the same move job, and
                // the date limit includes the day itself.
                const auto last = OpenQuery(QStringLiteral("SELECT PastureRecs.Area FROM PastureRecs INNER JOIN LS_Moves ON PastureRecs.ClientID = "
                                                           "LS_Moves.ClientID AND PastureRecs.MoveJobNo = LS_Moves.JobNo AND PastureRecs.PdkID = "
                                                           "LS_Moves.ToPdkID WHERE PastureRecs.PdkID = :PdkID AND PastureRecs.TheDate <= :TheDate ORDER "
                                                           "BY PastureRecs.TheDate DESC"),
                                            {{"PdkID", out}, {"TheDate", CoverDate(), ftDateTime}}, ooReRaise);
                const double lastArea = last->IsEmpty() ? 0.0 : CoverNum(last.get(), QStringLiteral("Area"));
                const double actual = CoverNum(tbPastureRecs, QStringLiteral("ActualArea"));
                // Without such a record, or with an area of 0, the full area set at the insert
                // stays.
                if (lastArea != 0) {
                    tbPastureRecs->FieldByName(QStringLiteral("Area"))->SetAsFloat(lastArea);
                    // Rounded to a whole number: an earlier area of 3 in a paddock of 8 is 37.5
                    // percent and is shown as 38.
                    tbPastureRecs->FieldByName(QStringLiteral("AreaPercentage"))->SetAsFloat(actual > 0 ? std::round(lastArea / actual * 100) : 0);
                }
            }
            tbPastureRecs->Post();
            // After an appended line this reaches the end again, so the next paddock is appended
            // as well.
            tbPastureRecs->Next();
        }
        const auto label = [this](const char* field, const QString& text, bool visible) {
            TField* f = tbPastureRecs->FieldByName(QString::fromLatin1(field));
            f->SetDisplayLabel(text);
            f->SetVisible(visible);
        };
        label("PaddockName", QStringLiteral("\"Out\" Paddock"), true);
        label("Tdm", QStringLiteral("Post-Grazing~Pasture Mass"), true);
        label("PGR", QStringLiteral("\"Out\" Paddock~PGR"), true);
        label("ToPaddockName", QStringLiteral("\"In\" Paddock"), true);
        label("ToTdm", QStringLiteral("Pre-Grazing~Pasture Mass"), true);
        label("ToPGR", QStringLiteral("\"In\" Paddock~PGR"), true);
        // The four area columns are shown only for the company flag read above; their values are
        // filled either way.
        for (const char* f : {"Area", "AreaPercentage", "ToArea", "ToAreaPercentage"})
            tbPastureRecs->FieldByName(QString::fromLatin1(f))->SetVisible(orvane);
        // The farm is already part of the paddock text in a move.
        tbPastureRecs->FieldByName(QStringLiteral("FarmName"))->SetVisible(false);
        // The move's earlier records shown again, so that saving again starts from them.
        if (MoveJobNo != 0) {
            const auto saved = OpenQuery(QStringLiteral("SELECT PdkID, Tdm, PGR, Area FROM PastureRecs WHERE (MoveJobNo = :MoveJobNo) AND (ClientID = :ClientID)"),
                                         {{"MoveJobNo", MoveJobNo}, {"ClientID", CurrentClientID()}}, ooReRaise);
            for (saved->First(); !saved->Eof(); saved->Next()) {
                const int pdk = saved->FieldByName(QStringLiteral("PdkID"))->AsInteger();
                // Scans every line for each saved record and looks at both sides, because the same
                // paddock can be an "out" on one line and an "in" on another. Both places then
                // show the saved figures.
                for (tbPastureRecs->First(); !tbPastureRecs->Eof(); tbPastureRecs->Next())
                    for (const QString& prefix : {QString(), QStringLiteral("To")}) {
                        if (int(CoverNum(tbPastureRecs, prefix + QStringLiteral("PdkID"))) != pdk)
                            continue;
                        tbPastureRecs->Edit();
                        tbPastureRecs->FieldByName(prefix + QStringLiteral("Tdm"))->SetAsFloat(CoverNum(saved.get(), QStringLiteral("Tdm")));
                        // A growth rate of 0 is saved as null, so it is left blank here rather
                        // than shown as a typed 0.
                        if (CoverNum(saved.get(), QStringLiteral("PGR")) != 0)
                            tbPastureRecs->FieldByName(prefix + QStringLiteral("PGR"))->SetAsFloat(CoverNum(saved.get(), QStringLiteral("PGR")));
                        tbPastureRecs->FieldByName(prefix + QStringLiteral("Area"))->SetAsFloat(CoverNum(saved.get(), QStringLiteral("Area")));
                        tbPastureRecs->Post();
                    }
            }
        }
        // Labels and visibility were changed on the fields, so the grid's columns have to be built
        // anew to show them.
        grd->Columns().RebuildColumns();
        // The scans above leave the cursor at the end, so it is put back on the first line for the
        // user.
        tbPastureRecs->First();
    }
    // The paddocks are the lines' own: only the results are typed.
    for (const char* f : {"FarmName", "PaddockName", "ToFarmName", "ToPaddockName"})
        tbPastureRecs->FieldByName(QString::fromLatin1(f))->SetReadOnly(true);
}

bool TPastureCoversForm::ConfirmMissingResults()
{
    // Counts the sides, not the lines: a line with 1500 typed for "out" and nothing for "in"
    // counts once. The condition on the name leaves out a side that has no paddock. The table is
    // queried directly, so the current row must be posted before this is called.
    const int missing = GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM PastureCoversWork WHERE ((Tdm IS NULL) OR (Tdm <= 0)) AND PaddockName IS NOT NULL"),
                                        {}, 0, TavWorkDBName)
                            .toInt()
                      + GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM PastureCoversWork WHERE ((ToTdm IS NULL) OR (ToTdm <= 0)) AND ToPaddockName IS NOT "
                                                       "NULL"),
                                        {}, 0, TavWorkDBName)
                            .toInt();
    if (missing == 0)
        return true;
    // Anything other than Yes, including Cancel, stops the save.
    return AskYesNoCancel(PastureCoverCaption(), QStringLiteral("Please Note"),
                          QStringLiteral("You have not entered a result for all Paddocks.\n\nPaddocks with no results will not be added.\n\nDo you wish to "
                                         "continue?"))
        == TavMsgYes;
}

void TPastureCoversForm::SavePastureCovers()
{
    TCursorGuard busy;
    // Blocks further input while saving. The guard enables the form again even when Abort leaves
    // the method early, so the user can carry on with the entries.
    SetEnabled(false);
    const auto enable = qScopeGuard([this] { SetEnabled(true); });
    const TDateTime date = CoverDate();
    const QString season = QString::number(CalculateSeason(date));
    // Collects each paddock once, for the cost update after the records are in.
    QList<int> paddocks;
    try {
        // The covers of one save stand or fall together.
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // Saving a move again replaces its earlier records. The delete is part of the same
        // transaction as the inserts. Covers entered without a move have no job number to find
        // them by, so theirs are added and nothing is deleted.
        if (MoveJobNo != 0)
            ExecuteSQL(QStringLiteral("DELETE FROM PastureRecs WHERE (MoveJobNo = :MoveJobNo) AND (ClientID = :ClientID)"),
                       {{"MoveJobNo", MoveJobNo}, {"ClientID", CurrentClientID()}});
        // The pasture mass comes with its own flag so that a typed 0 is stored as 0 and an empty
        // cell as null. For the growth rate 0 itself means "not given" and becomes null.
        const auto addRecord = [&](int pdkID, double tdm, bool hasTdm, double pgr, double area) {
            ExecuteSQL(QStringLiteral("INSERT INTO PastureRecs (ClientID, PdkID, Site, TheDate, Tdm, PGR, JobNo, Area, CropCode, [Year], URI, PABRID, "
                                      "MoveJobNo) VALUES (:ClientID, :PdkID, :Site, :TheDate, :Tdm, :PGR, :JobNo, :Area, '#', :Year, :URI, 0, :MoveJobNo)"),
                       {{"ClientID", CurrentClientID()},
                        {"PdkID", pdkID},
                        {"Site", QString::number(GetNextSiteNumber(QStringLiteral("PastureRecs"), pdkID, date))},
                        {"TheDate", date, ftDateTime},
                        {"Tdm", hasTdm ? Variant(tdm) : Variant(), ftFloat},
                        {"PGR", pgr != 0 ? Variant(pgr) : Variant(), ftFloat},
                        {"JobNo", GetNextPrimaryID()},
                        {"Area", area},
                        {"Year", season},
                        {"URI", NewURI()},
                        {"MoveJobNo", MoveJobNo}});
            // A paddock that was both left and entered has two records but needs its costs updated
            // only once.
            if (!paddocks.contains(pdkID))
                paddocks << pdkID;
        };
        // The area used when no area was given for the "in" side; 0 when the paddock has no
        // statistics row.
        const auto grazable = [](int pdkID) {
            return GetValueFromSQL(QStringLiteral("SELECT AArea FROM PdkStats WHERE PdkID = :PdkID"), {{"PdkID", pdkID}}, 0.0).toDouble();
        };
        for (tbPastureRecs->First(); !tbPastureRecs->Eof(); tbPastureRecs->Next()) {
            const int pdk = int(CoverNum(tbPastureRecs, QStringLiteral("PdkID")));
            // Either value is enough for a record, so a growth rate alone is saved with an empty
            // pasture mass. A side without a paddock is skipped.
            if (pdk > 0 && (CoverHasValue(tbPastureRecs, QStringLiteral("Tdm")) || CoverHasValue(tbPastureRecs, QStringLiteral("PGR"))))
                addRecord(pdk, CoverNum(tbPastureRecs, QStringLiteral("Tdm")), CoverHasValue(tbPastureRecs, QStringLiteral("Tdm")),
                          CoverNum(tbPastureRecs, QStringLiteral("PGR")), grazable(pdk));
            const int toPdk = int(CoverNum(tbPastureRecs, QStringLiteral("ToPdkID")));
            // The "in" side is judged separately, so a line can give two records, one or none. An
            // area entered or loaded on the line takes precedence over the paddock's own.
            if (toPdk > 0 && (CoverHasValue(tbPastureRecs, QStringLiteral("ToTdm")) || CoverHasValue(tbPastureRecs, QStringLiteral("ToPGR"))))
                addRecord(toPdk, CoverNum(tbPastureRecs, QStringLiteral("ToTdm")), CoverHasValue(tbPastureRecs, QStringLiteral("ToTdm")),
                          CoverNum(tbPastureRecs, QStringLiteral("ToPGR")),
                          CoverHasValue(tbPastureRecs, QStringLiteral("ToArea")) ? CoverNum(tbPastureRecs, QStringLiteral("ToArea")) : grazable(toPdk));
        }
        // Runs after all inserts, so the costs are worked out from the complete set, and before
        // the commit, so a failure here also keeps the new records from being committed.
        for (int pdk : std::as_const(paddocks))
            UpdateFPYCosts(pdk, season, TRecsIDSet{20}, true);
        transaction.Commit();
    } catch (const EAbort&) {
        // An Abort from within is meant to end the save quietly, so it passes on without the error
        // message below.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Save Pasture Covers"));
        // Once the error has been shown, the exception carries on to the button handler. OK then
        // does not reach its modal result and Apply does not reload, so the typed values stay on
        // screen.
        Abort();
    }
    // Reached only after a successful commit, so it works on the stored covers.
    ValidatePAD(CurrentClientID(), 2, date);
}

void TPastureCoversForm::btOKClick()
{
    TCursorGuard busy;
    // A value still being typed is not yet in the work table; without posting it, the count of
    // missing results and the save would overlook it.
    if (tbPastureRecs->State() == dsEdit || tbPastureRecs->State() == dsInsert)
        tbPastureRecs->Post();
    // With no paddocks listed there is nothing to ask or save, so the dialog simply closes.
    if (tbPastureRecs->IsEmpty()) {
        SetModalResult(mrOk);
        return;
    }
    // Outside a move, OK with no pasture mass above 0 closes without a question, so the dialog can
    // be opened just to look. In a move the question about missing results is always put when
    // there are lines.
    if (!AtMove()) {
        bool any = false;
        for (tbPastureRecs->First(); !tbPastureRecs->Eof(); tbPastureRecs->Next())
            any = any || CoverNum(tbPastureRecs, QStringLiteral("Tdm")) > 0;
        if (!any) {
            SetModalResult(mrOk);
            return;
        }
    }
    // Declining leaves the modal result unset, so the dialog stays open for more entries.
    if (!ConfirmMissingResults())
        return;
    SavePastureCovers();
    SetModalResult(mrOk);
}

void TPastureCoversForm::btApplyClick()
{
    TCursorGuard busy;
    if (tbPastureRecs->State() == dsEdit || tbPastureRecs->State() == dsInsert)
        tbPastureRecs->Post();
    // Unlike OK, nothing closes here: with no lines, or when the user declines, the dialog stays
    // as it is.
    if (tbPastureRecs->IsEmpty() || !ConfirmMissingResults())
        return;
    SavePastureCovers();
    // Outside a move the reload brings back the paddocks with empty results. The saved figures are
    // thus not entered a second time by a later OK, and the next date can be typed.
    LoadPastureCovers();
}

// Runs the dialog from start to finish; the form lives only for this call. A null destinations
// list is allowed and gives no "in" paddocks.
void ShowPastureCovers(const QStringList& outPdkIDs, const TStringList* destinations, int moveJobNo, TDateTime date)
{
    TPastureCoversForm form;
    // The job number and paddock lists must be in place before AtMove is asked and before the
    // load, since both the layout and the rows depend on them.
    form.MoveJobNo = moveJobNo;
    form.OutPdkIDs = outPdkIDs;
    if (destinations)
        for (int i = 0; i < destinations->Count(); ++i)
            if (auto* pdk = dynamic_cast<TPdkID*>(destinations->Objects(i)))
                form.InPdkIDs << pdk->PdkID;
    if (form.AtMove()) {
        // A move fixes the date and saves once on OK, so the date, the filter, the step texts and
        // Apply are hidden.
        for (TControl* c : std::initializer_list<TControl*>{form.la1, form.la2, form.deDate, form.cbxIndicatorPdks, form.btApply})
            c->SetVisible(false);
        // Wider than the usual window, because each line shows two paddocks with their results.
        form.SetClientWidth(880);
        form.SetClientHeight(250 + form.paKeyButtons->Height());
        // The grid fills the window between the title and the buttons, and grows with it.
        form.grd->SetAlign(alClient);
        form.SetBorderStyle(bsSizeable);
        form.pnlTitle->SetCaption(QStringLiteral("Pasture Covers - ") + FormatDateTime(QStringLiteral("ddd. dd mmmm yyyy"), date));
    } else {
        form.cbxIndicatorPdks->SetChecked(GetConfigBoolean(clUser, QStringLiteral("PastureCoversShowIndPdks"), true));
        // The filter is offered only where the program option for indicator paddocks is on.
        form.cbxIndicatorPdks->SetVisible(ProgramOptions.IndicatorPaddocks);
    }
    // Set before loading, because the load looks up earlier areas by this date, even in a move
    // where the field is hidden.
    form.deDate->SetValue(date);
    form.LoadPastureCovers();
    // The main view is refreshed only after OK outside a move.
    if (form.ShowModal() == mrOk && !form.AtMove())
        RefreshMainPanelView();
}

void ShowPastureCoversDialog()
{
    // No paddocks and job number 0 select the free-standing form of the dialog, starting at
    // today's date.
    ShowPastureCovers(QStringList(), nullptr, 0, Date());
}
