#include "Cropping/Entry/fmAssocAct.h"

#include "Shared/CropAreas/ActivityFilter.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>

bool ActivityMayBeAssociated(int primaryActivityID, int activityID)
{
    static const QList<int> wide{3, 6, 7, 9, 11, 12, 16, 17, 18, 20};
    static const QList<int> narrow{3, 7, 9, 11, 12, 16};
    switch (primaryActivityID) {
    case 1:
    case 8:
    case 10:
    case 14: return wide.contains(activityID);
    case 3:
    case 7:
    case 9:
    case 11:
    case 12:
    case 15:
    case 16:
    case 17: return narrow.contains(activityID);
    case 6: return wide.contains(activityID);
    case 20: return wide.contains(activityID) && activityID != 18;
    case 18: return wide.contains(activityID) && activityID != 20;
    default: return false;
    }
}

TfmAssocActSelect::TfmAssocActSelect(TComponent* owner, const PadWizard::TOperation* operation)
    : T_KeyDlgForm(owner, QStringLiteral("fmAssocActSelect")), FOperation(operation)
{
    SetCaption(QStringLiteral("Configure Associated Operation Activities settings"));
    SetClientWidth(520);
    SetClientHeight(330);
    Title = new TPanel(this, QStringLiteral("Title"));
    Title->SetAlign(alTop);
    Title->SetHeight(30);
    Title->SetColor(clYellow);
    QString name = operation ? operation->Name : QString();
    name.replace(QStringLiteral("&"), QStringLiteral("and"));
    Title->SetCaption(name);
    auto* l1 = new TLabel(this, QStringLiteral("lbMaster"), QStringLiteral("Available &Items List"));
    l1->SetBounds(10, 40, 200, 16);
    grdMaster = new TListBox(this, QStringLiteral("grdMaster"));
    grdMaster->SetBounds(10, 58, 200, 220);
    auto* l2 = new TLabel(this, QStringLiteral("lbSelect"), QStringLiteral("Chosen Items &List"));
    l2->SetBounds(300, 40, 200, 16);
    grdSelect = new TListBox(this, QStringLiteral("grdSelect"));
    grdSelect->SetBounds(300, 58, 200, 220);
    auto button = [this](const char* n, const char* c, int top) {
        auto* b = new TButton(this, QString::fromLatin1(n), QString::fromLatin1(c));
        b->SetBounds(220, top, 70, 24);
        return b;
    };
    btnInclude = button("btnInclude", ">", 60);
    btnIncAll = button("btnIncAll", ">>", 90);
    btnExclude = button("btnExclude", "<", 120);
    btnExAll = button("btnExAll", "<<", 150);
    btnMoveUp = button("btnMoveUp", "Up", 190);
    btnMoveDown = button("btnMoveDown", "Down", 220);
    btnhelp = btHelp;
    if (btnhelp)
        btnhelp->SetVisible(false);
    btnInclude->OnClick = [this](TObject*) { btnIncludeClick(); };
    btnExclude->OnClick = [this](TObject*) { btnExcludeClick(); };
    btnIncAll->OnClick = [this](TObject*) { btnIncAllClick(); };
    btnExAll->OnClick = [this](TObject*) { btnExAllClick(); };
    btnMoveUp->OnClick = [this](TObject*) { btnMoveUpClick(); };
    btnMoveDown->OnClick = [this](TObject*) { btnMoveDownClick(); };
    grdMaster->OnDblClick = [this](TObject*) { btnIncludeClick(); };
    grdSelect->OnDblClick = [this](TObject*) { btnExcludeClick(); };
    btOK->OnClick = [this](TObject*) { btnokClick(); };
    FillGrid(grdMaster, true);
    FillGrid(grdSelect, false);
}

void TfmAssocActSelect::FillGrid(TListBox* grid, bool available)
{
    grid->Items().Clear();
    if (!FOperation)
        return;
    const int operation = FOperation->OperationID;
    const int primary = GetIntegerFromSQL(QStringLiteral("SELECT PrimaryActivityID FROM Operations WHERE OperationID = :OperationID"),
                                          {{"OperationID", operation}}, -9999);
    if (primary == -9999)
        return;
    const int user = GetCurrentUserID();
    const auto q = available ? OpenQuery(QStringLiteral("SELECT * FROM Activities "), ooReRaise)
                             : OpenQuery(QStringLiteral("SELECT Activities.*,OperationActivities.CanFinish, OperationActivities.CanDisable, "
                                                        "OperationActivities.Enabled FROM Activities INNER JOIN OperationActivities ON "
                                                        "OperationActivities.ActivityID=Activities.ActivityID WHERE (OperationID = :OperationID) AND "
                                                        "(OperationActivities.UserID = :UserID) AND (CanFinish<>0) AND (CanDisable<>0) AND (IsVisible <> 0) "
                                                        "ORDER BY OperationActivities.ProcessOrder"),
                                         {{"OperationID", operation}, {"UserID", user}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int a = q->FieldByName("ActivityID")->AsInteger();
        if (!IsActivityEnabled(a) && a != primary)
            continue;
        if (available
            && GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM OperationActivities WHERE (OperationID = :OperationID) AND (ActivityID = :ActivityID) "
                                                "AND (UserID = :UserID) AND (IsVisible <> 0)"),
                                 {{"OperationID", operation}, {"ActivityID", a}, {"UserID", user}}, 0)
                   > 0)
            continue;
        if (!ActivityMayBeAssociated(primary, a))
            continue;
        auto entry = std::make_unique<TPadActivity>();
        entry->ActivityID = a;
        entry->Caption = GetCaptionForActivityID(a);
        entry->UsesPaddocks = q->FieldByName("UsesPaddocks")->AsBoolean();
        entry->UsesCroppedAreas = q->FieldByName("UsesCroppedAreas")->AsBoolean();
        entry->MultipleAllowed = q->FieldByName("MultipleAllowed")->AsBoolean();
        entry->NeedArea = q->FieldByName("NeedArea")->AsBoolean();
        auto flag = [&](const char* f) {
            TField* field = q->FindField(f);
            return field ? field->AsBoolean() : true;
        };
        entry->CanFinish = flag("CanFinish");
        entry->CanDisable = flag("CanDisable");
        entry->Enabled = flag("Enabled");
        grid->Items().AddObject(QStringLiteral(" ") + entry->Caption, entry.get());
        FEntries.push_back(std::move(entry));
    }
}

bool TfmAssocActSelect::MoveRow(TListBox* from, TListBox* to, int row)
{
    if (row < 0 || row >= from->Items().Count() || from->Items()[row].trimmed().isEmpty()) {
        QApplication::beep();
        return false;
    }
    to->Items().AddObject(from->Items()[row], from->Items().Objects(row));
    from->Items().Delete(row);
    from->SetItemIndex(std::min(row, from->Items().Count() - 1));
    return true;
}

void TfmAssocActSelect::btnIncludeClick()
{
    MoveRow(grdMaster, grdSelect, grdMaster->ItemIndex());
}

void TfmAssocActSelect::btnExcludeClick()
{
    MoveRow(grdSelect, grdMaster, grdSelect->ItemIndex());
}

void TfmAssocActSelect::btnIncAllClick()
{
    while (grdMaster->Items().Count() > 0)
        MoveRow(grdMaster, grdSelect, 0);
}

void TfmAssocActSelect::btnExAllClick()
{
    while (grdSelect->Items().Count() > 0)
        MoveRow(grdSelect, grdMaster, 0);
}

void TfmAssocActSelect::btnMoveUpClick()
{
    const int row = grdSelect->ItemIndex();
    if (row <= 0) {
        QApplication::beep();
        return;
    }
    grdSelect->Items().Exchange(row, row - 1);
    grdSelect->SetItemIndex(row - 1);
}

void TfmAssocActSelect::btnMoveDownClick()
{
    const int row = grdSelect->ItemIndex();
    if (row < 0 || row >= grdSelect->Items().Count() - 1) {
        QApplication::beep();
        return;
    }
    grdSelect->Items().Exchange(row, row + 1);
    grdSelect->SetItemIndex(row + 1);
}

std::vector<int> TfmAssocActSelect::Chosen() const
{
    std::vector<int> ids;
    for (int i = 0; i < grdSelect->Items().Count(); ++i)
        if (auto* a = dynamic_cast<TPadActivity*>(grdSelect->Items().Objects(i)))
            ids.push_back(a->ActivityID);
    return ids;
}

void TfmAssocActSelect::btnokClick()
{
    if (!FOperation)
        return;
    TCursorGuard busy;
    const int operation = FOperation->OperationID;
    const int user = GetCurrentUserID();
    // Only the current user's associations change: every user keeps his own.
    const TSQLParams mine{{"OperationID", operation}, {"UserID", user}};
    GetEditOrDelete()->LogEditBySQL(QStringLiteral("OperationActivities"),
                                    QStringLiteral("SELECT * FROM OperationActivities WHERE (CanFinish <> 0) AND (CanDisable <> 0) AND "
                                                   "(OperationID = :OperationID) AND (UserID = :UserID)"),
                                    mine);
    ExecuteSQL(QStringLiteral("UPDATE OperationActivities SET IsVisible = False WHERE (CanFinish <> 0) AND (CanDisable <> 0) AND (OperationID = :OperationID) "
                              "AND (UserID = :UserID)"),
               mine);
    int next = GetIntegerFromSQL(QStringLiteral("SELECT MAX(processorder) FROM OperationActivities WHERE (OperationID = :OperationID) AND (UserID = :UserID) "
                                                "AND (IsVisible <> 0) "),
                                 mine, 0)
               + 1;
    for (int i = 0; i < grdSelect->Items().Count(); ++i) {
        auto* a = dynamic_cast<TPadActivity*>(grdSelect->Items().Objects(i));
        if (!a)
            continue;
        try {
            const TSQLParams row{{"OperationID", operation},
                                 {"UserID", user},
                                 {"ActivityID", a->ActivityID},
                                 {"ProcessOrder", next},
                                 {"CanFinish", a->CanFinish, ftBoolean},
                                 {"CanDisable", a->CanDisable, ftBoolean},
                                 {"Enabled", a->Enabled, ftBoolean}};
            const bool exists = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM OperationActivities WHERE (OperationID = :OperationID) AND "
                                                                 "(ActivityID = :ActivityID) AND (UserID = :UserID)"),
                                                  {{"OperationID", operation}, {"ActivityID", a->ActivityID}, {"UserID", user}}, 0)
                                > 0;
            if (exists) {
                GetEditOrDelete()->LogEditBySQL(QStringLiteral("OperationActivities"),
                                                QStringLiteral("SELECT * FROM OperationActivities WHERE (OperationID = :OperationID) AND "
                                                               "(ActivityID = :ActivityID) AND (UserID = :UserID)"),
                                                {{"OperationID", operation}, {"ActivityID", a->ActivityID}, {"UserID", user}});
                ExecuteSQL(QStringLiteral("UPDATE OperationActivities SET ProcessOrder = :ProcessOrder, CanFinish = :CanFinish, CanDisable = :CanDisable, "
                                          "[Enabled] = :Enabled, IsVisible = True WHERE (OperationID = :OperationID) AND (ActivityID = :ActivityID) AND "
                                          "(UserID = :UserID)"),
                           row);
            } else {
                TSQLParams insert = row;
                insert.push_back({"URI", NewURI()});
                ExecuteSQL(QStringLiteral("INSERT INTO OperationActivities (UserID, OperationID, ProcessOrder, ActivityID, CanFinish, CanDisable, [Enabled], "
                                          "IsVisible, URI) VALUES (:UserID, :OperationID, :ProcessOrder, :ActivityID, :CanFinish, :CanDisable, :Enabled, "
                                          "True, :URI)"),
                           insert);
            }
        } catch (const std::exception& e) {
            ShowError(e, Caption());
        }
        ++next;
    }
}

bool ShowAssocActSelect(const PadWizard::TOperation* operation)
{
    TfmAssocActSelect dialog(nullptr, operation);
    return dialog.ShowModal() == mrOk;
}
