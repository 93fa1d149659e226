/*
 * Lists the plan rows of PaDiaryReport in three nested levels: job, paddock or date, and row. The
 * constructor lays the form out for the paddock view with the unfiltered query.
 * ShowPaddockPlansReport() then narrows the SQL and, for a single paddock, turns the inner group
 * into a date group. Those changes have to be made before the dataset is opened and previewed.
 */
#include "Cropping/Reports/qrep_JobPlans.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Params.h"

#include <QScopeGuard>

namespace {
// The sort order carries the grouping: a group breaks when its expression changes, so the rows of
// a job, and of a paddock in it, must be adjacent. Filters are put into a copy of this text.
const QString JobPlansSQL = QStringLiteral("SELECT * FROM PaDiaryReport order by JobNo,farm,pdk,thedate");
}

TPADPlansByPdk::TPADPlansByPdk(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("PADPlansByPdk"))
{
    SetCaption(QStringLiteral("Paddock Plans "));
    QR.ReportTitle = Caption();
    Qry->SetDatabaseName(TavWorkDBName);
    Qry->SetSQLText(JobPlansSQL);
    Summary->Enabled = false;
    Summary->Height = 0;

    struct Head {
        const char* caption;
        double left, width;
        bool right;
    };
    const Head heads[] = {{"Operation", 0, 120, false},
                          {"Item/Consumable", 122, 200, false},
                          {"Crop / Variety", 324, 180, false},
                          {"Area", 506, 90, true},
                          {"Rate", 598, 100, true}};
    int i = 0;
    for (const Head& h : heads) {
        TQRLabel* l = ColHead->AddLabel(QStringLiteral("lblHead%1").arg(i++), QString::fromLatin1(h.caption), h.left);
        l->AutoSize = false;
        l->Width = h.width;
        l->Alignment = h.right ? taRightJustify : taLeftJustify;
    }
    // Adds one cell named after its field, such as "dbItem". Position and width repeat those of
    // the heading above it, and a null mask leaves the value unformatted.
    auto text = [this](const char* field, double left, double width, bool right, const char* mask) {
        TQRDBText* t = Details->AddDBText(QStringLiteral("db") + QString::fromLatin1(field), QString::fromLatin1(field), left);
        t->AutoSize = false;
        t->Width = width;
        t->Alignment = right ? taRightJustify : taLeftJustify;
        if (mask)
            t->Mask = QString::fromLatin1(mask);
        return t;
    };
    text("Activity", 0, 120, false, nullptr);
    text("Item", 122, 200, false, nullptr);
    text("CropVar", 324, 180, false, nullptr);
    // The second and third sections of the mask, for negative and zero values, hold just a space,
    // so a row without an area prints no 0.
    text("Area", 506, 90, true, "#########.##; ; ");
    text("Rate", 598, 100, true, "#########.###; ; ");

    // The job.
    QRGroup2->Expression = QStringLiteral("JobNo");
    QRGroup2->Height = 4;
    QRLabel23->SetCaption(QStringLiteral("Job Notes:"));
    TQRDBText* notes = Footer->AddDBText(QStringLiteral("dbNotes"), QStringLiteral("Notes"), 90);
    notes->AutoSize = false;
    notes->Width = 600;
    notes->WordWrap = true;
    notes->AutoStretch = true;
    Footer->Font().Color = Qt::black;

    // The paddock (or the date) within the job.
    PdkGroup->Expression = QStringLiteral("Farm+Pdk");
    PdkGroup->Height = 20;
    QRLabel22->Enabled = false;
    // These four elements are kept as members because the single-paddock listing changes or hides
    // them.
    lblGroupCaption = PdkGroup->AddLabel(QStringLiteral("lblGroupCaption"), QStringLiteral("Paddock : "), 0);
    dbGroupValue = PdkGroup->AddDBText(QStringLiteral("dbGroupValue"), QStringLiteral("Pdk"), 70);
    lblFarmCaption = PdkGroup->AddLabel(QStringLiteral("lblFarmCaption"), QStringLiteral("Farm :"), 260);
    dbFarm = PdkGroup->AddDBText(QStringLiteral("dbFarm"), QStringLiteral("Farm"), 300);
    PdkGroup->AddLabel(QStringLiteral("lblPlanNo"), QStringLiteral("Plan #: "), 500);
    PdkGroup->AddDBText(QStringLiteral("dbPlanNo"), QStringLiteral("PABRName"), 550);
    QRLabel21->SetCaption(QStringLiteral("Comments / Conditions: "));
    PdkFooter->Height = 40;
    PdkFooter->Font().Color = Qt::black;
    DoCreate();
}

void ShowPaddockPlansReport(const QString& Title, const QString& PdkName, const QString& Season, int JobNo)
{
    PushBusyCursor();
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    auto form = std::make_unique<TPADPlansByPdk>(nullptr);
    form->QRTitle->SetCaption(form->Caption() + QStringLiteral(" : ") + Title);
    form->QR.ReportTitle = form->QRTitle->Caption;
    // Any filter on the dataset is removed, so the SQL alone decides which rows are listed.
    form->Qry->SetOnFilterRecord(nullptr);
    form->Qry->SetFiltered(false);
    QString sql = JobPlansSQL;
    // A job number wins over a paddock name. With neither, the query of the constructor stays as
    // it is and lists the whole table.
    if (JobNo > 0) {
        InsertSQLWhere(sql, QStringLiteral("JobNo = ") + QString::number(JobNo));
        form->Qry->SetSQLText(sql);
    } else if (!PdkName.isEmpty()) {
        // The paddock and season are bound, whatever the paddock's name holds.
        InsertSQLWhere(sql, QStringLiteral("(Pdk = :Pdk) AND (Season = :Season)"));
        form->Qry->SetSQLText(sql);
        form->Qry->ParamByName(QStringLiteral("Pdk"))->SetAsString(PdkName);
        form->Qry->ParamByName(QStringLiteral("Season"))->SetAsString(Season);
        form->lblGroupCaption->SetCaption(QStringLiteral("Date") + QStringLiteral(" :"));
        // The new caption has another width, so the value is moved to 5 past its end: a caption at
        // 0 that is 40 wide puts the date at 45.
        form->dbGroupValue->Left = form->lblGroupCaption->Left + form->lblGroupCaption->Width + 5;
        form->dbGroupValue->DataField = QStringLiteral("TheDate");
        // The rows are still sorted by job first, so a date can appear again under another job.
        form->PdkGroup->Expression = QStringLiteral("TheDate");
        form->lblFarmCaption->Enabled = false;
        form->dbFarm->Enabled = false;
    }
    OpenDataset(form->Qry, ooReRaise);
    // The cursor is reset before the preview opens; the guard covers the ways out before this
    // point.
    ResetBusyCursor();
    form->QR.Preview();
}
