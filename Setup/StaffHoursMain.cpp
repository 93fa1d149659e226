#include "Setup/StaffHoursMain.h"

#include "Setup/Form2.h"
#include "Setup/fmStaffList.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/PickDate.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/ScreenSettings.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QMetaObject>
#include <QScopedValueRollback>
#include <cmath>

namespace {

const char* const TimeFields[] = {"DayStartTime", "BreakStartTime", "BreakEndTime", "DayEndTime"};

TStaffHoursMain*& TheView()
{
    static TStaffHoursMain* view = nullptr;
    return view;
}

double TimeOfDay(const Variant& v)
{
    const double t = v.toDouble();
    return t - std::floor(t);
}

// "hh:mm" (or "h:mm") as a time of day; false for anything else.
bool ParseTime(const QString& text, double& time)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool hOk = false, mOk = false;
    const int h = parts[0].trimmed().toInt(&hOk), m = parts[1].trimmed().toInt(&mOk);
    if (!hOk || !mOk || h < 0 || h > 23 || m < 0 || m > 59)
        return false;
    time = (h * 60 + m) / 1440.0;
    return true;
}

TSQLParam DateParam(const char* name, TDateTime date)
{
    return TSQLParam{name, double(std::floor(double(date))), ftDateTime};
}

} // namespace

int StaffHoursCellState(const Variant& dayStart, const Variant& time, bool isDayStart)
{
    if (!time.isValid() || time.isNull())
        return 1;
    if (!isDayStart && dayStart.isValid() && !dayStart.isNull() && TimeOfDay(time) < TimeOfDay(dayStart))
        return 2;
    return 0;
}

void AddStaffHoursDay(TDateTime newDay, TDateTime shownDay, TBulkAddMode mode, bool copyTimes)
{
    const TSQLParams params{{"ClientID", CurrentClientID()}, DateParam("NewDay", newDay), DateParam("ShownDay", shownDay)};
    const TSQLParams newDayParams{{"ClientID", CurrentClientID()}, DateParam("NewDay", newDay)};
    const QString allStaff = QStringLiteral("Insert into Labrhours (ClientID,TheDate,LabrID) "
                                            "SELECT :ClientID, :NewDay AS TheDate, LabrID FROM LabrList Where (LabrList.IsCurrent<>0)");
    if (mode == baAllStaff) {
        if (!copyTimes) {
            ExecuteSQL(allStaff, newDayParams);
            return;
        }
        // Every current staff member: with the displayed day's times when he has a row on it, else
        // without times (also when his hours are only on other days).
        ExecuteSQL(QStringLiteral("Insert into Labrhours (ClientID,TheDate,LabrID,DayStartTime,BreakStartTime,BreakEndTime,DayEndTime) "
                                  "SELECT :ClientID, :NewDay, LabrList.LabrId, H.DayStartTime, H.BreakStartTime, H.BreakEndTime, "
                                  "H.DayEndTime FROM LabrList LEFT JOIN (SELECT * FROM LabrHours WHERE LabrHours.TheDate = :ShownDay) AS H "
                                  "ON H.LabrID = LabrList.LabrId Where (LabrList.IsCurrent<>0)"),
                   params);
        return;
    }
    if (GetIntegerFromSQL(QStringLiteral("Select Count(*) from LabrHours where TheDate = :ShownDay"), TSQLParams{DateParam("ShownDay", shownDay)}) == 0) {
        ExecuteSQL(allStaff, newDayParams);
        return;
    }
    if (copyTimes)
        ExecuteSQL(QStringLiteral("Insert into Labrhours (ClientID,TheDate,LabrID,DayStartTime,BreakStartTime,BreakEndTime,DayEndTime) "
                                  "SELECT :ClientID, :NewDay, LabrList.LabrID, LabrHours.DayStartTime, LabrHours.BreakStartTime, "
                                  "LabrHours.BreakEndTime, LabrHours.DayEndTime "
                                  "FROM LabrHours LEFT JOIN LabrList ON LabrHours.LabrID = LabrList.LabrId "
                                  "Where (LabrHours.TheDate = :ShownDay) and (LabrList.IsCurrent<>0)"),
                   params);
    else
        ExecuteSQL(QStringLiteral("Insert into Labrhours (ClientID,TheDate,LabrID) SELECT :ClientID, :NewDay AS TheDate, LabrHours.LabrID "
                                  "FROM LabrHours LEFT JOIN LabrList ON LabrHours.LabrID = LabrList.LabrId "
                                  "Where (LabrHours.TheDate = :ShownDay) and (LabrList.IsCurrent<>0)"),
                   params);
}

TStaffHoursMain::TStaffHoursMain(TComponent* owner) : TForm(owner, QStringLiteral("StaffHoursMain"))
{
    SetCaption(QStringLiteral("Staff Hours"));
    SetClientWidth(900);
    SetClientHeight(560);
    pnlMain = new TPanel(this, QStringLiteral("pnlMain"));
    pnlMain->SetAlign(alClient);
    pnlMain->SetBevelOuter(bvNone);

    auto* top = new TPanel(pnlMain, QStringLiteral("pnlTop"));
    top->SetAlign(alTop);
    top->SetHeight(40);
    auto nav = [top](const char* name, const QString& caption, int left) {
        auto* b = new TButton(top, QString::fromLatin1(name), caption);
        b->SetBounds(left, 8, 30, 25);
        return b;
    };
    btnFirst = nav("btnFirst", QStringLiteral("|<"), 8);
    btnPrior = nav("btnPrior", QStringLiteral("<"), 40);
    lblDate = new TLabel(top, QStringLiteral("lblDate"));
    lblDate->SetBounds(80, 12, 220, 18);
    QFont bold = lblDate->font();
    bold.setBold(true);
    bold.setPointSize(10);
    lblDate->setFont(bold);
    btnNext = nav("btnNext", QStringLiteral(">"), 310);
    btnLast = nav("btnLast", QStringLiteral(">|"), 342);

    auto* right = new TPanel(pnlMain, QStringLiteral("pnlButtons"));
    right->SetAlign(alRight);
    right->SetWidth(270);
    right->SetBevelOuter(bvNone);
    auto button = [right](const char* name, const QString& caption, int top) {
        auto* b = new TButton(right, QString::fromLatin1(name), caption);
        b->SetBounds(8, top, 254, 25);
        return b;
    };
    btnBulkAdd = button("btnBulkAdd", QStringLiteral("Bulk &Add Staff Records for a New Day"), 8);
    rbAddAll = new TRadioButton(right, QStringLiteral("rbAddAll"), QStringLiteral("Add all Staff Members?"));
    rbAddAll->SetBounds(16, 38, 246, 17);
    rbAddCurrent = new TRadioButton(right, QStringLiteral("rbAddCurrent"), QStringLiteral("Only Staff on the Currently Displayed Day?"));
    rbAddCurrent->SetBounds(16, 58, 246, 17);
    cbCopyTimes = new TCheckBox(right, QStringLiteral("cbCopyTimes"), QStringLiteral("Copy T&imes?"));
    cbCopyTimes->SetBounds(16, 80, 246, 17);
    btnAddSingle = button("btnAddSingle", QStringLiteral("Add a &Single Record"), 110);
    btnDelete = button("btnDelete", QStringLiteral("&Delete Selected Record"), 142);
    btnDeleteDay = button("btnDeleteDay", QStringLiteral("Delete All &Records for Day"), 174);
    btnStaffList = button("btnStaffList", QStringLiteral("Staff &List"), 216);
    btnExport = new TButton(right, QStringLiteral("btnExport"), QStringLiteral("&Export "));
    btnExport->SetBounds(8, 258, 120, 25);
    btnClose = new TButton(right, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(142, 258, 120, 25);
    btnOptions = button("btnOptions", QStringLiteral("&Options"), 290);
    btnOptions->SetVisible(false);

    auto* legend = new TPanel(pnlMain, QStringLiteral("pnlLegend"));
    legend->SetAlign(alBottom);
    legend->SetHeight(46);
    auto swatch = [legend](const char* name, TColor colour, int top) {
        auto* s = new TPanel(legend, QString::fromLatin1(name));
        s->SetBounds(8, top, 16, 14);
        s->SetColor(colour);
    };
    TkxGlobal* scheme = kxGlobal();
    swatch("shFollowingDay", scheme ? scheme->StringGrid.Normal.Color : clYellow, 6);
    swatch("shNotEntered", scheme ? scheme->DBGrid.Required.Color : clAqua, 26);
    lblFollowingDay = new TLabel(legend, QStringLiteral("lblFollowingDay"), QStringLiteral(": Indicates Times entered are on the following day"));
    lblFollowingDay->SetBounds(30, 6, 400, 16);
    lblNotEntered = new TLabel(legend, QStringLiteral("lblNotEntered"), QStringLiteral(": Indicates Times not yet entered"));
    lblNotEntered->SetBounds(30, 26, 400, 16);

    dsHours = new TDataSource(this);
    grdHours = new TDBGrid(pnlMain, QStringLiteral("grdHours"));
    grdHours->SetAlign(alClient);
    grdHours->SetDataSource(dsHours);
    grdHours->SetTitleButtons(true);
    grdHours->SetKeyOptions(dgAllowInsert);
    qryHours = std::make_unique<TkxQuery>(nullptr);
    qryHours->SetName(QStringLiteral("qryHours"));
    qryHours->SetDatabaseName(CurrentDatabaseName());
    qryHours->SetRequestLive(true);
    qryHours->OnNewRecord = [this](TDataSet* d) {
        d->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
        d->FieldByName(QStringLiteral("TheDate"))->SetAsDateTime(FDates.isEmpty() ? Date() : DisplayedDate());
    };
    qryHours->BeforePost = [this](TDataSet* d) { HoursBeforePost(d); };
    qryHours->AfterPost = [this](TDataSet* d) { HoursAfterPost(d); };
    grdHours->OnCalcCellColors = [this](TObject*, TField* f, bool, TColor& colour, TFont&) {
        if (!f || grdHours->PaintingRow() < 0)
            return;
        const int state = CellState(grdHours->PaintingRow(), f->FieldName());
        if (TkxGlobal* g = kxGlobal(); state != 0)
            colour = state == 1 ? g->DBGrid.Required.Color : g->StringGrid.Normal.Color;
    };
    grdHours->OnTitleButtonClick = [this](TObject*, const QString& field) { TitleClick(field); };
    grdHours->OnExit = [this](TObject*) { PostIfEditing(qryHours.get()); };
    grdHours->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_DELETE && (shift & ssCtrl)) {
            key = 0;
            if (qryHours->Active() && !qryHours->IsEmpty())
                DeleteRecordClick();
        }
    };

    btnFirst->OnClick = [this](TObject*) { MoveToIndex(0); };
    btnPrior->OnClick = [this](TObject*) { MoveToIndex(FIndex - 1); };
    btnNext->OnClick = [this](TObject*) { MoveToIndex(FIndex + 1); };
    btnLast->OnClick = [this](TObject*) { MoveToIndex(int(FDates.size()) - 1); };
    btnBulkAdd->OnClick = [this](TObject*) { BulkAddClick(); };
    btnAddSingle->OnClick = [this](TObject*) {
        qryHours->Append();
        grdHours->SetSelectedIndex(0);
        grdHours->SetFocus();
    };
    btnDelete->OnClick = [this](TObject*) {
        if (qryHours->Active() && !qryHours->IsEmpty())
            DeleteRecordClick();
    };
    btnDeleteDay->OnClick = [this](TObject*) { DeleteDayClick(); };
    btnStaffList->OnClick = [this](TObject*) {
        PostIfEditing(qryHours.get());
        if (ShowStaffList())
            ReadDates();
    };
    btnExport->OnClick = [this](TObject*) {
        PostIfEditing(qryHours.get());
        ShowExportPayroll();
    };
    btnOptions->OnClick = [this](TObject*) {
        TPagesDlg1 dlg(this);
        dlg.ShowModal();
    };
    btnClose->OnClick = [this](TObject*) { CloseClick(); };
    rbAddAll->SetChecked(GetConfigBoolean(clUser, QStringLiteral("SH_BulkAddAll"), true));
    rbAddCurrent->SetChecked(GetConfigBoolean(clUser, QStringLiteral("SH_BulkAddCurr"), false) && !rbAddAll->Checked());
    cbCopyTimes->SetChecked(GetConfigBoolean(clUser, QStringLiteral("SH_CheckBox"), true));
    OnHide = [this](TObject*) { qryHours->Close(); };
    DoCreate();
}

TStaffHoursMain::~TStaffHoursMain()
{
    dsHours->SetDataSet(nullptr);
    if (qryHours)
        qryHours->Close();
    if (TheView() == this)
        TheView() = nullptr;
}

void TStaffHoursMain::SetStandalone(bool standalone)
{
    Standalone = standalone;
    btnClose->SetCaption(standalone ? QStringLiteral("E&xit") : QStringLiteral("&Close"));
    btnOptions->SetVisible(standalone);
}

TDateTime TStaffHoursMain::DisplayedDate() const
{
    return FIndex >= 0 && FIndex < FDates.size() ? FDates[FIndex] : Date();
}

void TStaffHoursMain::ReadDates(TDateTime moveTo)
{
    FDates.clear();
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("Select TheDate from LabrHours Group By TheDate Order By TheDate"), ooReRaise);
    for (; !q->Eof(); q->Next())
        if (!q->Fields().Fields(0)->IsNull())
            FDates << TDateTime(std::floor(double(q->Fields().Fields(0)->AsDateTime())));
    int index = int(FDates.size()) - 1;
    if (moveTo >= 0)
        for (int i = 0; i < FDates.size(); ++i)
            if (FDates[i] == TDateTime(std::floor(double(moveTo))))
                index = i;
    FIndex = index;
    LoadDay();
}

void TStaffHoursMain::MoveToIndex(int index)
{
    if (FDates.isEmpty() || index < 0 || index >= FDates.size())
        return;
    PostIfEditing(qryHours.get());
    FIndex = index;
    LoadDay();
}

void TStaffHoursMain::LoadDay()
{
    QScopedValueRollback<bool> loading(FLoading, true);
    dsHours->SetDataSet(nullptr);
    qryHours->Close();
    // The staff name comes from an expression over a subquery, so that the rows stay those of LabrHours
    // alone: an edit or a delete then reaches one row, never its twin with the same values.
    QString sql = QStringLiteral("SELECT LabrHours.*, Nz((SELECT LabrList.LabrName FROM LabrList WHERE LabrList.LabrId = LabrHours.LabrID), '') AS LabrName, "
                                 "Nz((SELECT LabrList.IsCurrent FROM LabrList WHERE LabrList.LabrId = LabrHours.LabrID), 0) AS IsCurrent FROM LabrHours "
                                 "WHERE EXISTS (SELECT LabrList.LabrId FROM LabrList WHERE LabrList.LabrId = LabrHours.LabrID)");
    TSQLParams params;
    if (!FDates.isEmpty()) {
        sql += QStringLiteral(" AND LabrHours.TheDate = :TheDate");
        params.push_back(DateParam("TheDate", DisplayedDate()));
    }
    sql += QStringLiteral("\nOrder By LabrName");
    qryHours->SetSQLText(sql);
    BindSQLParams(qryHours.get(), params);
    OpenDataset(qryHours.get(), ooReRaise);
    for (const char* name : TimeFields) {
        TField* f = qryHours->FieldByName(QString::fromLatin1(name));
        f->OnGetText = [](TField* field, QString& text, bool) {
            text = field->IsNull() ? QString() : FormatDateTime(QStringLiteral("hh:nn"), field->AsDateTime());
        };
        f->OnSetText = [](TField* field, const QString& text) {
            double time = 0;
            if (text.trimmed().isEmpty() || text.trimmed() == QLatin1String(":"))
                field->Clear();
            else if (ParseTime(text, time))
                field->SetAsFloat(time);
            else
                throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
        };
    }
    // The staff on the day and every current staff member, shown by name and stored by key.
    grdHours->Columns().Clear();
    TColumn* staff = grdHours->Columns().Add(QStringLiteral("LabrID"));
    staff->SetTitle(QStringLiteral("Staff Member"));
    staff->SetWidth(190);
    staff->SetCombo();
    staff->SetMapList(true);
    {
        std::unique_ptr<TkxQuery> names = OpenQuery(
            QStringLiteral("SELECT LabrList.LabrName, LabrHours.LabrID FROM LabrHours INNER JOIN LabrList ON LabrHours.LabrID = LabrList.LabrId "
                           "WHERE LabrHours.TheDate = :TheDate Union SELECT LabrName, LabrID FROM LabrList WHERE (IsCurrent <> 0)"),
            TSQLParams{DateParam("TheDate", DisplayedDate())}, ooReRaise);
        for (; !names->Eof(); names->Next())
            staff->PickList().Add(names->Fields().Fields(0)->AsString() + QLatin1Char('\t') + names->Fields().Fields(1)->AsString());
    }
    const char* titles[] = {"Day Start Time", "Break Start Time", "Break End Time", "Day End Time"};
    for (int i = 0; i < 4; ++i) {
        TColumn* c = grdHours->Columns().Add(QString::fromLatin1(TimeFields[i]));
        c->SetTitle(QString::fromLatin1(titles[i]));
        c->SetWidth(150);
    }
    dsHours->SetDataSet(qryHours.get());
    lblDate->SetCaption(FDates.isEmpty() ? QString() : FormatDateTime(QStringLiteral("ddd  d  mmm  yyyy"), DisplayedDate()));
    btnFirst->SetEnabled(FIndex > 0);
    btnPrior->SetEnabled(FIndex > 0);
    btnNext->SetEnabled(FIndex >= 0 && FIndex < FDates.size() - 1);
    btnLast->SetEnabled(FIndex >= 0 && FIndex < FDates.size() - 1);
}

int TStaffHoursMain::CellState(int row, const QString& fieldName) const
{
    bool timeField = false;
    for (const char* name : TimeFields)
        timeField = timeField || fieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    if (!timeField || !qryHours->Active() || row < 0 || row >= qryHours->RowCount())
        return 0;
    const Variant start = qryHours->RowValue(row, qryHours->FieldByName(QStringLiteral("DayStartTime")));
    const Variant time = qryHours->RowValue(row, qryHours->FieldByName(fieldName));
    return StaffHoursCellState(start, time, fieldName.compare(QLatin1String("DayStartTime"), Qt::CaseInsensitive) == 0);
}

void TStaffHoursMain::HoursBeforePost(TDataSet* d)
{
    // A row without a staff member is dropped without a word.
    if (d->FieldByName(QStringLiteral("LabrID"))->IsNull() || d->FieldByName(QStringLiteral("LabrID"))->AsInteger() == 0) {
        d->Cancel();
        Abort();
    }
    if (d->FieldByName(QStringLiteral("ClientID"))->IsNull())
        d->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
}

void TStaffHoursMain::HoursAfterPost(TDataSet* d)
{
    const TDateTime day = std::floor(double(d->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
    // The dataset is reopened once its post has ended.
    if (FDates.isEmpty() || day != DisplayedDate())
        QMetaObject::invokeMethod(this, [this, day] { ReadDates(day); }, Qt::QueuedConnection);
}

void TStaffHoursMain::TitleClick(const QString& fieldName)
{
    Q_UNUSED(fieldName);
    if (!qryHours->Active() || qryHours->IsEmpty())
        return;
    PostIfEditing(qryHours.get());
    if (qryHours->RecNo() >= qryHours->RecordCount())
        return;
    Variant times[4];
    for (int i = 0; i < 4; ++i)
        times[i] = qryHours->FieldByName(QString::fromLatin1(TimeFields[i]))->Value();
    qryHours->Next();
    bool edited = false;
    for (int i = 0; i < 4; ++i) {
        TField* f = qryHours->FieldByName(QString::fromLatin1(TimeFields[i]));
        if (f->IsNull() && times[i].isValid() && !times[i].isNull()) {
            if (!edited)
                qryHours->Edit();
            edited = true;
            f->SetValue(times[i]);
        }
    }
}

bool TStaffHoursMain::MayDelete()
{
    if (CanEditData() && HasRecordRight(4))
        return true;
    ShowInfoMessage(QStringLiteral("Delete Staff Record"), QStringLiteral("Please Note"), QStringLiteral("You do not have the right to delete records."),
                    5, 2);
    return false;
}

void TStaffHoursMain::BulkAddClick()
{
    PostIfEditing(qryHours.get());
    TDateTime day = Date();
    if (!PickDate(day))
        return;
    try {
        AddStaffHoursDay(day, DisplayedDate(), rbAddAll->Checked() ? baAllStaff : baDisplayedDayStaff, cbCopyTimes->Checked());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("AddNewDay"));
    }
    ReadDates(day);
}

void TStaffHoursMain::DeleteRecordClick()
{
    if (!MayDelete())
        return;
    const QString name = qryHours->FieldByName(QStringLiteral("LabrName"))->AsString();
    if (AskYesNoCancel(QStringLiteral("Delete Staff Record"), QStringLiteral("Delete Staff Record"),
                       QStringLiteral("Are you sure you want to delete this Staff Record?\n\n") + name + QStringLiteral("\n\n") +
                           FormatDateTime(QStringLiteral("ddd d mmm yyyy"), DisplayedDate())) != TavMsgYes)
        return;
    qryHours->Delete();
    if (qryHours->IsEmpty())
        ReadDates();
}

void TStaffHoursMain::DeleteDayClick()
{
    if (FDates.isEmpty() || !MayDelete())
        return;
    if (AskYesNoCancel(QStringLiteral("Delete Staff Record"), QStringLiteral("Delete Staff Record"),
                       QStringLiteral("Are you sure you want to delete All Staff Records for...\n\n") +
                           FormatDateTime(QStringLiteral("ddd d mmm yyyy"), DisplayedDate())) != TavMsgYes)
        return;
    CancelIfEditing(qryHours.get());
    ExecuteSQL(QStringLiteral("Delete From LabrHours Where TheDate = :TheDate"), TSQLParams{DateParam("TheDate", DisplayedDate())});
    ReadDates();
}

void TStaffHoursMain::CloseClick()
{
    PostIfEditing(qryHours.get());
    SetConfigBoolean(clUser, QStringLiteral("SH_BulkAddAll"), rbAddAll->Checked());
    SetConfigBoolean(clUser, QStringLiteral("SH_BulkAddCurr"), rbAddCurrent->Checked());
    SetConfigBoolean(clUser, QStringLiteral("SH_CheckBox"), cbCopyTimes->Checked());
    qryHours->Close();
    if (Standalone) {
        Application->Terminate();
        return;
    }
    if (TScafoldForm* main = ScafoldForm(); main && main->DockedPanel() == pnlMain)
        main->SetMainPanel(nullptr);
    else
        hide();
}

bool ShowStaffHoursMainForm(bool standalone)
{
    try {
        TStaffHoursMain* view = TheView();
        if (!view) {
            view = new TStaffHoursMain(nullptr);
            TheView() = view;
        }
        view->SetStandalone(standalone);
        view->ReadDates();
        if (TScafoldForm* main = ScafoldForm()) {
            if (main->DockedPanel() != view->pnlMain)
                main->SetMainPanel(nullptr);
            main->SetMainPanel(view->pnlMain);
            main->DockedViewKind = dvOther;
            main->OnRefreshDockedView = [view] { view->ReadDates(view->DisplayedDate()); };
        } else {
            view->show();
        }
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ShowStaffHoursMainForm()"));
        return false;
    }
}

TStaffHoursMain* StaffHoursMain()
{
    return TheView();
}

void FreeStaffHoursMain()
{
    delete TheView();
    TheView() = nullptr;
}
