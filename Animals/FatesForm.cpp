/*
 * Shows and edits the LS_Fates table in a modal window, where one live query feeds a grid and two
 * tabs split the fates into death causes and culling reasons. Button, tab and title handlers first
 * post the pending row, then act on the query or rebuild it through Reopen. The query's own events
 * fill new rows, check names and confirm deletions, so typing directly in the grid obeys the same
 * rules as the buttons. Rights read once in the constructor decide who may edit and who sees
 * admin-only fates. Changing a fate's inactive flag can also update the animals that have it.
 */
#include "Animals/FatesForm.h"

#include "Animals/FateRoutines.h"
#include "Livestock/Traits/TraitRules.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/PickRecs.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/SystemInfo.h"

#include <algorithm>

namespace {

// Every link of the rights chain is tested, so a missing object counts as no right instead of
// being dereferenced.
bool HasConfigAdminWrite()
{
    TTavPermission* rights = TavPermission();
    return rights && rights->GlobalRights && rights->GlobalRights->ConfigAdmin && rights->GlobalRights->ConfigAdmin->GetWrite();
}

bool IsAdministrator()
{
    TTavPermission* rights = TavPermission();
    return rights && rights->GlobalRights && rights->GlobalRights->IsAdmin();
}

// The design widths of the grid's columns, in characters.
struct TFateColumn {
    const char* Field;
    int Width;
    // A ~ marks the line break in a title; the grid is given two title lines for it.
    QString Title;
};

} // namespace

TFatesForm::TFatesForm(TComponent* owner) : T_KeyForm(owner, QStringLiteral("FatesForm"))
{
    FIAR = ProgramOptions.IndividualAnimalsInUse;
    FIARAdmin = HasIARAdminWrite();
    // One of the three rights is enough, but the individual-animals right counts only while
    // individual animals are in use.
    FCanEdit = IsAdministrator() || (FIAR && FIARAdmin) || HasConfigAdminWrite();
    const bool orvane = ProgramFlags.OrvaneCompanyFlag;
    const QString caption = FIAR ? QStringLiteral("Livestock Fates and Disposal Codes") : QStringLiteral("Livestock Fates");
    SetCaption(caption);
    SetPosition(poOwnerFormCenter);

    qryFates = new TkxQuery(this);
    qryFates->SetName(QStringLiteral("qryFates"));
    qryFates->SetDatabaseName(CurrentDatabaseName());
    // The query must be live, because the grid's edits are posted through it to the table.
    qryFates->SetRequestLive(true);
    FSource = new TDataSource(this);
    FSource->SetDataSet(qryFates);

    auto* bar = new TPanel(this, QStringLiteral("paButtons"));
    bar->SetAlign(alTop);
    bar->SetHeight(38);
    bar->SetBevelOuter(bvNone);
    btClose = new TButton(bar, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btTypes = new TButton(bar, QStringLiteral("btTypes"), FIAR ? QStringLiteral("Disposal &Types...") : QStringLiteral("Fate Types..."));
    btAdd = new TButton(bar, QStringLiteral("btAdd"), QStringLiteral("&Add..."));
    btEdit = new TButton(bar, QStringLiteral("btEdit"), QStringLiteral("&Edit..."));
    btDelete = new TButton(bar, QStringLiteral("btDelete"), QStringLiteral("&Delete..."));
    int left = 8;
    // Each button starts 6 pixels after the one before: Close at 8, Types at 94, Add at 220, Edit
    // at 306 and Delete at 392.
    for (TButton* b : {btClose, btTypes, btAdd, btEdit, btDelete}) {
        const int width = b == btTypes ? 120 : 80;
        b->SetBounds(left, 7, width, 25);
        left += width + 6;
    }
    btClose->SetModalResult(mrOk);
    btClose->SetCancel(true);
    lbHeader = new TLabel(this, QStringLiteral("lbHeader"), caption);
    lbHeader->SetAlign(alTop);
    lbHeader->SetHeight(22);
    TFont font = lbHeader->Font();
    font.Style = font.Style | fsBold;
    lbHeader->SetFont(font);
    pcKind = new TPageControl(this, QStringLiteral("pcKind"));
    pcKind->SetAlign(alTop);
    pcKind->SetHeight(26);
    tsDeathCauses = new TTabSheet(pcKind, QStringLiteral("tsDeathCauses"), QStringLiteral("Death Causes"));
    tsCulling = new TTabSheet(pcKind, QStringLiteral("tsCulling"), QStringLiteral("Culling Reasons"));
    // With this tab hidden, DeathCausesTab stays true and new fates are therefore created as
    // causes of death.
    tsCulling->SetTabVisible(FIAR);

    // Never shown on its own: the grid borrows it as the editor of the DisposalType column,
    // through the control type registered below under this name.
    cbDisposalType = new TwwDBComboBox(this, QStringLiteral("cbDisposalType"));
    cbDisposalType->SetMapList(true);
    cbDisposalType->SetVisible(false);
    FillTypeValues(cbDisposalType, QStringLiteral("LS_DisposalType"));

    grdFates = new TwwDBGrid(this, QStringLiteral("grdFates"));
    grdFates->SetAlign(alClient);
    grdFates->SetDataSource(FSource);
    grdFates->SetTitleLines(2);
    // Title clicks do the sorting, so a user without edit rights cannot change the order.
    grdFates->SetTitleButtons(FCanEdit);
    grdFates->SetReadOnly(!FCanEdit);
    grdFates->SetKeyOptions(0);
    const QString typeWord = FIAR ? QStringLiteral("Disposal Type") : QStringLiteral("Fate Type");
    std::vector<TFateColumn> columns{{"Name", 25, QStringLiteral("Name ")},
                                     {"DisposalType", 18, orvane ? typeWord : typeWord + QStringLiteral("~(Optional)")}};
    if (FIAR || orvane)
        columns.push_back({"DisposalCode", 9, QStringLiteral("Disposal~Code")});
    if (FIAR)
        columns.push_back({"MakesAnimalInactive", 12, QStringLiteral("Makes Animal~Inactive")});
    // The column is offered to the same administrators for whom Reopen lists admin-only rows.
    if (FIAR && FIARAdmin)
        columns.push_back({"AdminOnly", 9, QStringLiteral("Include~in Lists?")});
    if (FIAR && CurrentCountry() && CurrentCountry()->IsCountry(1)) {
        columns.push_back({"SIL", 12, QStringLiteral("SIL~Disposal Code")});
        columns.push_back({"DIG", 14, QStringLiteral("Deer-Select~Disposal Code")});
    }
    if (FIAR && ProgramOptions.SA_BreedPlan)
        columns.push_back({"BreedPlan", 14, QStringLiteral("Breedplan~Disposal Code")});
    // Counts 7 pixels per character. The two basic columns have 43 characters, so 301 pixels and a
    // window of 471; with every column it is 113 characters, 791 pixels, and the width stops at
    // 800.
    int sum = 0;
    for (const TFateColumn& c : columns) {
        grdFates->Selected().Add(QStringLiteral("%1\t%2\t%3").arg(QLatin1String(c.Field)).arg(c.Width).arg(c.Title));
        sum += c.Width * 7;
    }
    grdFates->ControlType().Add(QStringLiteral("DisposalType;CustomEdit;cbDisposalType"));
    for (const char* flag : {"MakesAnimalInactive", "AdminOnly"})
        grdFates->ControlType().Add(QStringLiteral("%1;CheckBox;True;False").arg(QLatin1String(flag)));
    // Wide enough for the columns shown, within limits.
    SetClientWidth(sum < 279 ? 449 : std::min(sum + 170, 800));
    SetClientHeight(360);

    // The handlers are attached before the first Reopen below, so that opening the query already
    // sets the buttons.
    qryFates->BeforePost = [this](TDataSet*) { BeforePost(); };
    qryFates->BeforeDelete = [this](TDataSet*) { BeforeDelete(); };
    qryFates->OnNewRecord = [this](TDataSet*) { NewRecord(); };
    qryFates->AfterOpen = [this](TDataSet*) { UpdateButtons(); };
    qryFates->AfterPost = [this](TDataSet*) { UpdateButtons(); };
    qryFates->AfterDelete = [this](TDataSet*) { UpdateButtons(); };
    btAdd->OnClick = [this](TObject*) { AddClick(); };
    btEdit->OnClick = [this](TObject*) { EditClick(); };
    btDelete->OnClick = [this](TObject*) { DeleteClick(); };
    btTypes->OnClick = [this](TObject*) { TypesClick(); };
    grdFates->OnTitleButtonClick = [this](TObject*, const QString& field) { TitleClick(field); };
    grdFates->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        // Ctrl+Delete on an empty list does nothing.
        if (key == VK_DELETE && (shift & ssCtrl) && qryFates->IsEmpty())
            key = 0;
    };
    pcKind->OnChange = [this](TObject*) {
        // Posting comes first because Reopen closes the query, which would end the edit.
        PostPending();
        Reopen();
    };
    OnCloseQuery = [this](TObject*, bool&) {
        // A post that fails while the list closes is cancelled.
        try {
            PostPending();
        } catch (...) {
            // The state is tested again because BeforePost cancels a nameless row itself. The
            // exception goes no further, so the window still closes.
            if (qryFates->State() == dsEdit || qryFates->State() == dsInsert)
                qryFates->Cancel();
        }
    };
    // Runs last because it needs the tabs, the grid and its column list to exist.
    Reopen();
    DoCreate();
}

TFatesForm::~TFatesForm()
{
    qryFates->Close();
}

bool TFatesForm::DeathCausesTab() const
{
    // Compared with the culling tab, so anything else, including no active page, counts as death
    // causes.
    return pcKind->ActivePage() != tsCulling;
}

void TFatesForm::Reopen()
{
    // Remembers the selected fate so that the cursor can return to it after a new sort; -1 stands
    // for a closed or empty list.
    const int current = qryFates->Active() && !qryFates->IsEmpty() ? qryFates->FieldByName("FateID")->AsInteger() : -1;
    qryFates->Close();
    QString where = DeathCausesTab() ? QStringLiteral("InPicklist = True") : QStringLiteral("InPicklist = False");
    // A NULL flag counts as not admin-only, so rows where it was never set stay visible.
    if (!FIARAdmin)
        where += QStringLiteral(" AND ((AdminOnly = False) OR (AdminOnly IS NULL))");
    // The sort field goes into the statement as text, which is why TitleClick assigns only names
    // from its own fixed list.
    qryFates->SQL().SetText(QStringLiteral("SELECT * FROM LS_Fates WHERE %1 ORDER BY %2 %3")
                                .arg(where, FSortField, FAscending ? QStringLiteral("ASC") : QStringLiteral("DESC")));
    qryFates->Open();
    grdFates->ApplySelected();
    grdFates->ApplyControlTypes();
    // After a tab change the remembered fate belongs to the other list, so this finds nothing.
    if (current >= 0)
        qryFates->Locate(QStringLiteral("FateID"), current, {});
    UpdateButtons();
}

// Post runs BeforePost, which may abort. The exception then also stops the calling handler before
// it acts on the query.
void TFatesForm::PostPending()
{
    if (qryFates->State() == dsEdit || qryFates->State() == dsInsert)
        qryFates->Post();
}

void TFatesForm::UpdateButtons()
{
    const bool rows = qryFates->Active() && !qryFates->IsEmpty();
    btAdd->SetEnabled(FCanEdit);
    btTypes->SetEnabled(FCanEdit);
    btEdit->SetEnabled(FCanEdit && rows);
    btDelete->SetEnabled(FCanEdit && rows);
}

void TFatesForm::NewRecord()
{
    // The key is drawn when the row is created, not when it is saved, so the duplicate-name check
    // can already exclude the row by its ID.
    qryFates->FieldByName("FateID")->SetAsInteger(GetNextPrimaryID());
    qryFates->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
    // Taken from the open tab, so the new fate belongs to the list the user is looking at.
    qryFates->FieldByName("InPickList")->SetAsBoolean(DeathCausesTab());
    qryFates->FieldByName("AdminOnly")->SetAsBoolean(false);
    qryFates->FieldByName("MakesAnimalInactive")->SetAsBoolean(false);
    qryFates->FieldByName("DisposalCode")->SetAsString(QStringLiteral("1"));
    qryFates->FieldByName("DisposalType")->SetAsInteger(0);
    qryFates->FieldByName("URI")->SetAsString(NewURI());
}

void TFatesForm::BeforePost()
{
    const QString name = qryFates->FieldByName("Name")->AsString().trimmed();
    if (name.isEmpty()) {
        // A row without a name is dropped without a message, along with its other changes; Abort
        // then stops the post.
        qryFates->Cancel();
        Abort();
    }
    const int fateID = qryFates->FieldByName("FateID")->AsInteger();
    if (GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM LS_Fates WHERE ([Name] = :Name) AND (FateID <> :FateID)"),
                          {{"Name", name, ftString}, {"FateID", fateID}}, 0)
        > 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("%1 \"%2\" already exists").arg(QStringLiteral("Livestock Fate"), name));
        // Unlike the empty name, this leaves the row in edit, so the user can correct the name.
        Abort();
    }
    // A fate being inserted has no animals yet, so the question below concerns existing fates
    // only.
    if (qryFates->State() != dsEdit)
        return;
    const bool inactive = qryFates->FieldByName("MakesAnimalInactive")->AsBoolean();
    // The old value has to come from the table, because the query's field already holds the edited
    // one.
    const bool stored = GetIntegerFromSQL(QStringLiteral("SELECT MakesAnimalInactive FROM LS_Fates WHERE FateID = :FateID"), {{"FateID", fateID}}, 0) != 0;
    if (inactive == stored)
        return;
    if (AskYesNoDefaultYes(Caption(), QStringLiteral("Confirm"), QStringLiteral("Do you want to update status for existing animals?")) == TavMsgYes) {
        TCursorGuard busy;
        // Animals of an inactive fate take the status their fate gives them: dead for a cause of
        // death, not current for another.
        const bool death = qryFates->FieldByName("InPickList")->AsBoolean();
        // The same values as StatusOfFate: unticked gives 0, ticked gives 3 for a cause of death
        // and 8 otherwise. That function cannot be called here, since it reads the table, which
        // still holds the old flag before the post.
        const int status = !inactive ? 0 : death ? 3 : 8;
        ExecuteSQL(QStringLiteral("Update SA_AllAnimals SET Status = :Status WHERE FateID = :FateID"), {{"Status", status}, {"FateID", fateID}});
    } else {
        // Declining leaves the animals as they are and records who decided it and when. NewStatus
        // is the flag's new value, 1 or 0, not an animal status.
        ExecuteSQL(QStringLiteral("INSERT INTO LS_FateChangeLog (ClientID,FateID,UserID,UserName,TheDate,NewStatus) VALUES "
                                  "(:ClientID,:FateID,:UserID,:UserName,:TheDate,:NewStatus)"),
                   {{"ClientID", CurrentClientID()},
                    {"FateID", fateID},
                    {"UserID", GetCurrentUserID()},
                    {"UserName", GetWindowsUserName(), ftString},
                    {"TheDate", Now(), ftDateTime},
                    {"NewStatus", inactive ? 1 : 0}});
    }
}

void TFatesForm::BeforeDelete()
{
    const QString name = qryFates->FieldByName("Name")->AsString();
    // No and Cancel both abort. As an event of the query, the question also covers a deletion made
    // from the grid's keyboard.
    if (AskYesNoCancelDefaultYes(Caption(), QStringLiteral("Delete Livestock Fate?"),
                                 QStringLiteral("Are you sure you want to delete Livestock Fate\n\n\"%1\"?").arg(name))
        != TavMsgYes)
        Abort();
}

void TFatesForm::AddClick()
{
    PostPending();
    // Append raises OnNewRecord, so the key and defaults are filled before the cursor moves to the
    // name.
    qryFates->Append();
    grdFates->SetSelectedField(qryFates->FieldByName("Name"));
    grdFates->SetFocus();
}

void TFatesForm::EditClick()
{
    PostPending();
    if (qryFates->IsEmpty())
        return;
    qryFates->Edit();
    grdFates->SetSelectedField(qryFates->FieldByName("Name"));
    grdFates->SetFocus();
}

void TFatesForm::DeleteClick()
{
    // Posting first settles an unfinished row; the emptiness test must follow it, as must the one
    // in EditClick, because it looks at the list as it then stands.
    PostPending();
    if (!qryFates->IsEmpty())
        qryFates->Delete();
}

void TFatesForm::TypesClick()
{
    PostPending();
    TTypeDisplay column(QStringLiteral("DisplayValue"), QStringLiteral("Disposal Type"), 1, 30, 0);
    // When the dialog answers true, the combo box is filled again and the grid's control types
    // reapplied, so the column offers the changed types.
    if (EditTypeList(QStringLiteral("LS_DisposalType"), FIAR ? QStringLiteral("Livestock Disposal Types") : QStringLiteral("Livestock Fate Types"),
                     {&column}, false)) {
        FillTypeValues(cbDisposalType, QStringLiteral("LS_DisposalType"));
        grdFates->ApplyControlTypes();
    }
}

void TFatesForm::TitleClick(const QString& field)
{
    // A click on another column is ignored. The match disregards case, and the spelling in this
    // list is what reaches the SQL.
    static const QStringList sortable{QStringLiteral("Name"), QStringLiteral("DisposalType"), QStringLiteral("DisposalCode")};
    QString chosen;
    for (const QString& s : sortable)
        if (s.compare(field, Qt::CaseInsensitive) == 0)
            chosen = s;
    if (chosen.isEmpty())
        return;
    PostPending();
    // A second click on the same column reverses the order; a new column starts ascending. With
    // Name ascending, clicking Name gives descending, and then DisposalCode gives ascending.
    if (chosen == FSortField)
        FAscending = !FAscending;
    else {
        FSortField = chosen;
        FAscending = true;
    }
    Reopen();
}

void ShowFatesList()
{
    // The form has no owner and lives on the stack, so leaving this function destroys it and its
    // destructor closes the query.
    TFatesForm form(nullptr);
    form.ShowModal();
}
