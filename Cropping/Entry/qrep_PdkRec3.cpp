#include "Cropping/Entry/qrep_PdkRec3.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

#include <cmath>

QString TChemRexReportForm::TimingText(TDateTime TheDate, TDateTime EndDate, bool HasEndDate)
{
    if (!HasEndDate)
        return QString();
    const int days = int(std::floor(EndDate) - std::floor(TheDate));
    return days > 0 ? QStringLiteral("1 - ") + QString::number(days) : QStringLiteral("Now");
}

TChemRexReportForm::TChemRexReportForm(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("ChemRexReportForm"))
{
    SetCaption(QStringLiteral("Chemical Recommendations"));
    QR.ReportTitle = Caption();
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    Qry->SetSQLText(QStringLiteral("Select * from ChemicalRecommendations order by farm, jobno"));
    QRTitle->Enabled = false;
    QRLabel22->Enabled = false;
    QRLabel21->Enabled = false;
    for (TQRBand* b : {Footer, Summary, ColHead, PdkFooter}) {
        b->Enabled = false;
        b->Height = 0;
    }

    QRGroup2->Expression = QStringLiteral("Qry.Farm");
    QRGroup2->ForceNewPage = true;
    QRGroup2->Height = 56;
    TQRLabel* farm = QRGroup2->AddLabel(QStringLiteral("lblFarm"), QString(), 0);
    TQRLabel* inspection = QRGroup2->AddLabel(QStringLiteral("lblInspectionDate"), QString(), 0, 20);
    RptTitle = QRGroup2->AddLabel(QStringLiteral("RptTitle"), Caption(), 300);
    QRGroup2->BeforePrint = [this, farm, inspection](TQRBand*, bool&) {
        farm->SetCaption(QStringLiteral("Farm:") + Qry->FieldByName(QStringLiteral("Farm"))->AsString());
        inspection->SetCaption(QStringLiteral("Inspection Date:") + DateToStr(Qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
    };

    PdkGroup->Expression = QStringLiteral("Qry.JobNo");
    lblChemRec = PdkGroup->AddLabel(QStringLiteral("lblChemRec"), QStringLiteral("CHEMICAL RECOMMENDATIONS"), 0);
    Notes = PdkGroup->AddLabel(QStringLiteral("Notes"), QString(), 0, 18);
    Notes->AutoSize = false;
    Notes->Width = 700;
    Notes->WordWrap = true;
    Notes->AutoStretch = true;
    // The column heads follow the job's heading.
    TQRChildBand* heads = PdkGroup->ChildBand();
    heads->Height = 18;
    struct Head {
        const char* caption;
        double left;
    };
    for (const Head h : {Head{"Paddock", 0}, Head{"Recommended Chemical", 120}, Head{"Rate/Ha", 330}, Head{"Rate/100L", 430}, Head{"Volume", 510},
                         Head{"Nozzles", 565}, Head{"Timing (Days)", 630}}) { // the last ends at the page's right margin
        TQRLabel* l = heads->AddLabel(QStringLiteral("lblHead") + QString::fromLatin1(h.caption).remove(QLatin1Char(' ')).remove(QLatin1Char('/'))
                                          .remove(QLatin1Char('(')).remove(QLatin1Char(')')),
                                      QString::fromLatin1(h.caption), h.left);
        if (QLatin1String(h.caption) == QLatin1String("Recommended Chemical"))
            lblItemHead = l;
    }
    PdkGroup->BeforePrint = [this](TQRBand* band, bool& printBand) {
        Notes->SetCaption(QString());
        const int job = Qry->FieldByName(QStringLiteral("JobNo"))->AsInteger();
        if (job == LastJob) {
            // The job's further paddocks repeat neither its heading nor its notes.
            band->Height = 0;
            printBand = false;
            return;
        }
        LastJob = job;
        band->Height = 36;
        const QString name = Qry->FieldByName(QStringLiteral("PABRName"))->AsString();
        lblChemRec->SetCaption(Recommendation ? QStringLiteral("Recommendation #: ") + name : QStringLiteral("Chemical Recommendation #: ") + name);
        const double speed = Qry->FieldByName(QStringLiteral("GroundSpd"))->AsFloat();
        const double band_ = Qry->FieldByName(QStringLiteral("BandPC"))->AsFloat();
        QString text;
        if (speed > 0 && Recommendation)
            text += QStringLiteral("Chemical Application Recommendations: ");
        if (speed > 0)
            text += QStringLiteral(" Ground Speed: ") + Qry->FieldByName(QStringLiteral("GroundSpd"))->AsString() + QStringLiteral("    ");
        if (band_ > 0)
            text += QStringLiteral(" Band %: ") + Qry->FieldByName(QStringLiteral("BandPC"))->AsString() + QStringLiteral("    Config %:")
                    + Qry->FieldByName(QStringLiteral("ConfigPC"))->AsString() + QStringLiteral("\r\n");
        if (Recommendation)
            text += GetStringFromSQL(QStringLiteral("Select Notes from JobNotes where JobNo = ") + QString::number(job), QString());
        else
            text += Qry->FieldByName(QStringLiteral("Notes"))->AsString();
        if (text.trimmed().isEmpty())
            band->Height = 17;
        Notes->SetCaption(text);
    };

    dbPdk = Details->AddLabel(QStringLiteral("dbPdk"), QString(), 0);
    Details->AddDBText(QStringLiteral("dbItem"), QStringLiteral("Item"), 120);
    lblRate = Details->AddLabel(QStringLiteral("dbRate"), QString(), 330);
    Details->AddDBText(QStringLiteral("dbUnit"), QStringLiteral("Unit"), 380);
    PCWater = Details->AddLabel(QStringLiteral("PCWater"), QStringLiteral("Rate/100L"), 430);
    Details->AddDBText(QStringLiteral("dbUnit2"), QStringLiteral("Unit"), 480);
    dbWaterRate = Details->AddDBText(QStringLiteral("dbWaterRate"), QStringLiteral("WaterRate"), 510);
    Details->AddDBText(QStringLiteral("dbNozzle"), QStringLiteral("Nozzle"), 565);
    Timing = Details->AddLabel(QStringLiteral("Timing"), QString(), 630);
    Details->Height = 17;
    Details->BeforePrint = [this](TQRBand*, bool&) {
        const bool chemical = Qry->FieldByName(QStringLiteral("Label1"))->AsString() == QLatin1String("Chemical Application");
        PCWater->Enabled = chemical;
        dbWaterRate->Enabled = chemical;
        const double rate = Qry->FieldByName(QStringLiteral("Rate"))->AsFloat();
        const double water = Qry->FieldByName(QStringLiteral("WaterRate"))->AsFloat();
        const double per100 = ProgramFlags.HorticultureFlag ? Qry->FieldByName(QStringLiteral("PCWater"))->AsFloat() : (water == 0 ? 0 : rate * 100 / water);
        PCWater->SetCaption(FormatFloat(QStringLiteral("#########0.###"), per100));
        const QString pdk = Qry->FieldByName(QStringLiteral("Pdk"))->AsString();
        dbPdk->SetCaption(pdk == LastPdk ? QString() : pdk);
        TField* end = Qry->FieldByName(QStringLiteral("EndDate"));
        Timing->SetCaption(TimingText(Qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime(), end->AsDateTime(), !end->IsNull()));
        lblRate->SetCaption(FormatFloat(QStringLiteral("#########0.###"), rate));
    };
    Details->AfterPrint = [this](TQRBand*, bool) { LastPdk = Qry->FieldByName(QStringLiteral("Pdk"))->AsString(); };
    DoCreate();
}

namespace {

void PreviewRecommendations(TDateTime TheDate, bool Recommendation)
{
    PushBusyCursor();
    auto form = std::make_unique<TChemRexReportForm>(nullptr);
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form->Qry->Close();
    });
    form->LastPdk.clear();
    form->LastJob = -1;
    form->Recommendation = Recommendation;
    QString sql = Recommendation ? QStringLiteral("Select * from AllRecommendationsWithCrops3 Order by JobNo, Pdk")
                                 : QStringLiteral("Select * from ChemicalRecommendations order by farm, jobno");
    InsertSQLWhere(sql, QStringLiteral("TheDate=") + DateToSQLStr(false, TheDate));
    form->Qry->SetSQLText(sql);
    QString title = form->Caption();
    if (Recommendation) {
        form->PdkGroup->Expression = QStringLiteral("Qry.JobNo + Qry.Pdk");
        if (form->lblItemHead)
            form->lblItemHead->SetCaption(QStringLiteral("Item"));
        title = QStringLiteral("Recommendation Report for ") + DateToStr(TheDate);
        form->SetCaption(title);
    }
    form->QRTitle->SetCaption(title);
    form->RptTitle->SetCaption(title);
    form->QR.ReportTitle = title;
    OpenDataset(form->Qry);
    ResetBusyCursor();
    form->QR.Preview();
}

} // namespace

void ShowChemRecommendationsReport(TDateTime TheDate)
{
    PreviewRecommendations(TheDate, false);
}

void ShowRecommendationsReportForDate(TDateTime TheDate)
{
    PreviewRecommendations(TheDate, true);
}
