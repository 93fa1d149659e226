#pragma once

#include "Cropping/Entry/MachPanel.h"
#include "Cropping/Entry/PickLabour.h"
#include "Shared/CropAreas/PadGlobalsCopy.h"
#include "Shared/db/dbRecs.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

// The diary's records made as the wizard posts them: a third paddock "Hill" (10 ha) beside Creek and
// Flat, a tractor priced by the hectare and Sam, paid 25 an hour, to drive it.
class DiaryActionsFixture : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, 23, 1, 'Hill', 10, 10, 10, True)"));
        for (const char* season : {"2003", "2004", "2005", "2006", "2007"}) {
            for (int pdk : {21, 22, 23})
                if (Scalar(QStringLiteral("SELECT COUNT(*) FROM FPYStats WHERE PdkID = %1 AND [Year] = '%2'").arg(pdk).arg(QString::fromLatin1(season))).toInt() == 0)
                    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '%2')").arg(pdk).arg(QString::fromLatin1(season)));
        }
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, Labour, "
                            "LabourCostType, Contract, ContractCostType, IsCurrent) VALUES (1, 301, 'Tractor', False, 0, 20, 'A', 5, 'A', 0, 'T', 0, 'T', True)"));
        Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent) VALUES (1, 7, 'Sam', 25, True, True)"));
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork"));
    }

    static int YearOfDate(TDateTime date)
    {
        int y = 0, m = 0, d = 0;
        DecodeDate(date, y, m, d);
        return y;
    }
    static void SetDate(TForm& wizard, TDateTime date, const char* mode)
    {
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(date);
        FindControl<TRadioButton>(&wizard, QString::fromLatin1(mode))->click();
    }

    // One fertiliser job of Urea at 100 kg/ha over the paddocks; its job number.
    int PostFertiliser(TDateTime date, std::vector<int> paddocks, const char* mode = "rbActual")
    {
        AreaPaddocks = paddocks;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, QStringLiteral("Fertiliser Applications"));
            OnlyThePrimaryPage(wizard, QStringLiteral("Fertiliser Applications"));
            SetDate(wizard, date, mode);
            PassAreaPage(wizard);
            EnterFertiliser(501, 100);
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        TDateTime shown = date;
        ShowPadWizard(shown, QString::number(YearOfDate(date)), -999);
        script.Verify();
        return Scalar(QStringLiteral("SELECT MAX(JobNo) FROM FertRecs")).toInt();
    }

    // One machinery job of the tractor for the hours over the paddocks, with Sam's labour for them.
    int PostMachinery(TDateTime date, std::vector<int> paddocks, double hours, const char* mode = "rbActual")
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, QStringLiteral("Machinery Operations"));
            OnlyThePrimaryPage(wizard, QStringLiteral("Machinery Operations"));
            SetDate(wizard, date, mode);
            Next(wizard);
            auto* areas = dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(areas, nullptr);
            for (int pdk : paddocks)
                MarkNode(areas->moUnCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
            Next(wizard);
            auto* page = dynamic_cast<TMachPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(page, nullptr);
            TDataSet* rows = page->NewRecs;
            rows->Append();
            rows->FieldByName("MethodID")->SetAsInteger(301);
            rows->FieldByName("Hours")->SetAsFloat(hours);
            rows->Post();
            page->LabourDlg->Click();
            rows->Post();
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectForm(QStringLiteral("PickLabourForm")).Do([](TForm& form) {
            TDataSet* rows = static_cast<TPickLabourForm&>(form).tbPickRecs;
            rows->Append();
            rows->FieldByName("LabrID")->SetAsInteger(7);
        }).Click(QStringLiteral("OK"));
        TDateTime shown = date;
        ShowPadWizard(shown, QString::number(YearOfDate(date)), -999);
        script.Verify();
        return Scalar(QStringLiteral("SELECT MAX(JobNo) FROM MachRecs")).toInt();
    }

    // The copy list of every record of the records module's query, as the paddock-season view's
    // record grid gives it.
    void BuildListFromQuery(const QString& query, TCopyInfoList& list, bool dateChange, int modes = cmActualPlanVerifiable)
    {
        TkxQuery* q = Recs()->Query(query);
        ASSERT_NE(q, nullptr) << query.toStdString();
        q->Close();
        OpenDataset(q, ooReRaise);
        TDataSource source;
        source.SetDataSet(q);
        TDBGrid grid;
        grid.SetDataSource(&source);
        BuildCopyInfoList(&grid, list, modes, false, dateChange);
    }
};
