#include "Cropping/Reports/CropRotateFrom.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

TRotationRepForm::TRotationRepForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("RotationRepForm"))
{
    SetCaption(QStringLiteral("5 or 10 Year Rotation Report..."));
    SetClientWidth(380);
    SetClientHeight(160);
    auto* label = new TLabel(this, QStringLiteral("lblYear"), QStringLiteral("Starting Year for Report"));
    label->SetBounds(8, 12, 150, 16);
    eYear = new TSpinEdit(this, QStringLiteral("eYear"));
    eYear->SetBounds(170, 8, 80, 22);
    eYear->SetMinValue(1900);
    eYear->SetMaxValue(2999);
    grpFive = new TRadioGroup(this, QStringLiteral("grpFive"), QString());
    grpFive->SetBounds(8, 38, 364, 44);
    grpFive->SetColumns(3);
    grpFive->Items().AddStrings(QStringList{"3 year report", "5 year report", "10 year report"});
    grpFive->SetItemIndex(1);
    cbConcise = new TCheckBox(this, QStringLiteral("cbConcise"), QStringLiteral("Concise Report Layout "));
    cbConcise->SetBounds(12, 90, 250, 17);
    DoCreate();
}

bool ShowRotationOptions(QString& FirstSeason, int& Kind, bool& Concise)
{
    TRotationRepForm form;
    form.eYear->SetValue(FirstSeason.toInt());
    form.grpFive->SetItemIndex(Kind);
    form.cbConcise->SetChecked(Concise);
    if (form.ShowModal() != mrOk)
        return false;
    FirstSeason = QString::number(form.eYear->Value());
    Kind = form.grpFive->ItemIndex();
    Concise = form.cbConcise->Checked();
    return true;
}

TCropRotateFrom::TCropRotateFrom(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("CropRotateFrom"))
{
    QR.Font.Size = 8;
    QR.Page.Orientation = poLandscape;
    Qry->SetDatabaseName(TavLocalDBName);
    QRGroup2->Expression = QStringLiteral("Qry.Farm");
    QRGroup2->ForceNewPage = true;
    QRGroup2->AddLabel(QStringLiteral("lblFarm"), QStringLiteral("Farm :"), 0);
    QRGroup2->AddDBText(QStringLiteral("dbFarm"), QStringLiteral("Farm"), 60);
    Footer->Enabled = false;
    Footer->Height = 0;
    PdkFooter->Enabled = false;
    PdkFooter->Height = 0;
    Summary->Enabled = false;
    TQRLabel* head = ColHead->AddLabel(QStringLiteral("lblPaddock"), QStringLiteral("Paddock"), 0);
    head->AutoSize = false;
    head->Width = 100;
    dbPaddock = Details->AddDBText(QStringLiteral("dbPaddock"), QStringLiteral("Paddock"), 0);
    dbPaddock->AutoSize = false;
    dbPaddock->Width = 100;
    PdkGroup->Expression = QStringLiteral("Qry.Paddock");
    QRLabel22->Enabled = false;
    PdkGroup->AddDBText(QStringLiteral("dbPdkGroup"), QStringLiteral("Paddock"), 0);
    lblMoreCrops = PageFooter->AddLabel(QStringLiteral("lblMoreCrops"), QStringLiteral("* indicates more than one crop was grown in that Paddock in that Year"),
                                        200, 2);
    Qry->SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = FarmPassesFilter(d->FieldByName(QStringLiteral("Farm"))->AsString()); });
    DoCreate();
}

QString TCropRotateFrom::RotationSQL(const QString& firstSeason, const QString& lastSeason, int kind, bool concise)
{
    QString transform;
    if (kind == 2)
        transform = concise ? QStringLiteral("TRANSFORM IIF(COUNT([Area]) > 0, MAX(LEFT([CropName],10)), \"No Crop\") AS [Crop] ")
                            : QStringLiteral("TRANSFORM IIF(COUNT([Area]) > 0, MAX(LEFT([CropName],10)),\" \") AS [Crop] ");
    else
        transform = concise ? QStringLiteral("TRANSFORM IIF(COUNT([Area]) > 0, MAX(LEFT([CropName],3) + \"/\" + LEFT([Variety],15) + "
                                             "IIF(([CropStats].[TotYield] = 0),\" [0.0]\",\" [\" + FORMAT([CropStats].[TotYield] / [CropStats].[Area], "
                                             "\"#0.0\") + \"]\")) + IIF(COUNT([Area]) > 1,\"*\",\"\"),\"No Crop\") ")
                            : QStringLiteral("TRANSFORM IIF(COUNT([Area]) > 0, MAX(LEFT([CropName],3) + \"/\" + LEFT([Variety],15) + "
                                             "IIF(([CropStats].[TotYield] = 0),\" [0.0]\",\" [\" + FORMAT([CropStats].[TotYield] / [CropStats].[Area],"
                                             "\"#0.0\") + \"]\")) + IIF(COUNT([Area]) > 1,\" \",\"\"),\" \") ");
    const QString select = concise ? QStringLiteral(" SELECT PaddockList.Farm, PaddockList.Pdk AS Paddock ")
                                   : QStringLiteral(" SELECT PaddockList.Farm, PaddockList.Pdk AS Paddock, CropCode ");
    const QString from = QStringLiteral("FROM ((CropStats INNER JOIN PaddockList ON CropStats.PdkID = PaddockList.PdkID) INNER JOIN CropNames ON ")
                         + QStringLiteral("CropStats.CropId = CropNames.CropID) INNER JOIN CropVarieties ON (CropNames.CropID = CropVarieties.CropID) AND ")
                         + QStringLiteral("(CropStats.VarietyId = CropVarieties.VarietyID) ") + QStringLiteral("WHERE ((CropStats.[Year] >= ")
                         + Quote(firstSeason) + QStringLiteral(") AND (CropStats.[Year] <= ") + Quote(lastSeason) + QStringLiteral(")) ");
    const QString group = concise ? QStringLiteral(" GROUP BY PaddockList.Farm, PaddockList.Pdk ")
                                  : QStringLiteral(" GROUP BY PaddockList.Farm, PaddockList.Pdk, CropCode ");
    return transform + select + from + group + QStringLiteral(" ORDER BY PaddockList.Farm, PaddockList.Pdk PIVOT CropStats.Year");
}

bool TCropRotateFrom::PopulateWorkTable()
{
    try {
        Qry->Close();
        Qry->SetSQLText(RotationSQL(FirstSeason, LastSeason, Kind, Concise));
        Qry->SetFiltered(true);
        OpenDataset(Qry, ooReRaise);
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TCropRotateFrom.PopulateWorkTable()"));
        return false;
    }
}

void TCropRotateFrom::AddSeasonColumns()
{
    double x = 0;
    for (TQRBand* band : {ColHead, Details})
        for (int i = 0; i < band->ElementCount(); ++i) {
            const TQRPrintable* e = band->Element(i);
            if (e->Enabled)
                x = std::max(x, e->Left + std::trunc(e->Width * 1.1));
        }
    double width = 120, offset = 90;
    if (Kind == 0) {
        x -= 20;
    } else if (Kind == 1) {
        x -= 20;
        offset = 50;
    } else {
        width = 70;
        offset = 35;
    }
    const double headTop = ColHead->ElementCount() > 0 ? ColHead->Element(0)->Top : 3;
    const double detailTop = Details->ElementCount() > 0 ? Details->Element(0)->Top : 2;
    for (int season = FirstSeason.toInt(); season <= LastSeason.toInt(); ++season) {
        const QString name = QString::number(season);
        TQRLabel* head = ColHead->AddLabel(QStringLiteral("lblSeason") + name, name, x + offset, headTop);
        head->Alignment = taRightJustify;
        TQRDBText* text = Details->AddDBText(QStringLiteral("dbSeason") + name, name, x, detailTop);
        text->Alignment = taRightJustify;
        text->AutoSize = false;
        text->Width = width;
        x += std::trunc(width * 1.1);
    }
}

void ShowCropRotationReport(const QString& FirstSeason, int Kind, bool Concise)
{
    PushBusyCursor();
    auto form = std::make_unique<TCropRotateFrom>(nullptr);
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form->Qry->Close();
    });
    form->FirstSeason = FirstSeason;
    form->Kind = Kind;
    form->Concise = Concise;
    form->LastSeason = QString::number(FirstSeason.toInt() + (Kind == 0 ? 2 : Kind == 1 ? 4 : 9));
    static const char* const captions[] = {"Three Year Crop Rotation Report starting : ", "Five Year Crop Rotation Report starting : ",
                                           "Ten Year Crop Rotation Report starting : "};
    form->SetCaption(QString::fromLatin1(captions[std::clamp(Kind, 0, 2)]) + FirstSeason);
    if (Kind == 0)
        form->QR.Page.Orientation = poPortrait;
    form->QRTitle->SetCaption(form->Caption());
    form->QR.ReportTitle = form->Caption();
    if (Concise) {
        form->dbPaddock->Enabled = true;
        form->PdkGroup->Enabled = false;
        form->PdkGroup->Height = 0;
    } else {
        form->dbPaddock->Enabled = false;
        form->lblMoreCrops->Enabled = false;
    }
    if (!form->PopulateWorkTable())
        return;
    form->AddSeasonColumns();
    ResetBusyCursor();
    form->QR.Preview();
}

void RunCropRotationReport(bool Concise)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    QString first = QString::number(year - 5);
    int kind = 1;
    if (ShowRotationOptions(first, kind, Concise))
        ShowCropRotationReport(first, kind, Concise);
}
