// The editor's Apply-changes choice, area changes and the save of a saved job, with the conversions of
// plans, recommendations, budgets and verifiable jobs.

#include "Cropping/JobEditor/PadEditRecs.h"

#include "Cropping/Entry/AreaPanel.h"
#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/HarvPanel.h"
#include "Cropping/Entry/IrriPanel.h"
#include "Cropping/Entry/MultiPanelForm.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/JobTotals.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/RowSelection.h"
#include "Setup/PdkSetup.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Delete/RecDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/RecordSaving.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <cmath>

namespace {

bool PadSaveIsConversionToActual(int kind)
{
    return kind == 1 || kind == 3 || kind == 5 || kind == 7;
}

// The carried-cost source letter of a page kind; empty for kinds that carry none.
QString PadSaveSourceLetter(int RecsID)
{
    switch (RecsID) {
    case 3:
        return QStringLiteral("C");
    case 5:
        return QStringLiteral("F");
    case 6:
        return QStringLiteral("M");
    case 9:
        return QStringLiteral("S");
    case 10:
        return QStringLiteral("W");
    default:
        return QString();
    }
}

QString PadSaveWorkTableName(const TPanelForm& page)
{
    if (auto* table = dynamic_cast<TTable*>(page.NewRecs))
        return table->TableName();
    return page.TableName;
}

QString PadSaveErrorText(const std::exception& e)
{
    if (auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

bool PadSaveWholePaddock(const QString& code)
{
    return code == QLatin1String("#") || code == QLatin1String("@");
}

} // namespace

void DeleteRecsWithChildren(const QString& Parent, const QString& Condition, const QString& Child, bool DeleteParents, const QString& ChildKey,
                            const QString& ParentKey)
{
    if (!Child.isEmpty() && !ParentKey.isEmpty()) {
        // Each parent's key once: deleting a key's children twice finds none the second time.
        const auto parents = OpenQuery(QStringLiteral("SELECT DISTINCT [") + ParentKey + QStringLiteral("] FROM [") + Parent + QStringLiteral("] WHERE (")
                                           + Condition + QStringLiteral(") AND ([") + ParentKey + QStringLiteral("] IS NOT NULL)"),
                                       ooReRaise);
        for (parents->First(); !parents->Eof(); parents->Next()) {
            TField* key = parents->FieldByName(ParentKey);
            if (key->IsNull() || key->AsString().isEmpty())
                continue;
            const TSQLParams params{{"Key", key->Value()}};
            GetEditOrDelete()->LogDeleteBySQL(Child, QStringLiteral("SELECT * FROM [") + Child + QStringLiteral("] WHERE ") + ChildKey + QStringLiteral(" = :Key"), params);
            ExecuteSQL(QStringLiteral("DELETE FROM [") + Child + QStringLiteral("] WHERE ") + ChildKey + QStringLiteral(" = :Key"), params);
        }
    }
    if (DeleteParents) {
        GetEditOrDelete()->LogDeleteBySQL(Parent, QStringLiteral("SELECT * FROM [") + Parent + QStringLiteral("] WHERE ") + Condition);
        ExecuteSQL(QStringLiteral("DELETE FROM [") + Parent + QStringLiteral("] WHERE ") + Condition);
    }
}

void CopyJobProject(int OldJobNo, int NewJobNo)
{
    const int project = GetIntegerFromSQL(QStringLiteral("SELECT ProjectID FROM ProjectJobs WHERE JobNo = :JobNo"), {{"JobNo", OldJobNo}}, 0);
    if (project <= 0)
        return;
    if (GetIntegerFromSQL(QStringLiteral("SELECT ProjectID FROM ProjectJobs WHERE JobNo = :JobNo"), {{"JobNo", NewJobNo}}, 0) > 0)
        return;
    ExecuteSQL(QStringLiteral("INSERT INTO ProjectJobs (ClientID, ProjectJobID, ProjectID, JobNo) VALUES (:ClientID, :Key, :ProjectID, :JobNo)"),
               {{"ClientID", CurrentClientID()}, {"Key", GetNextPrimaryID()}, {"ProjectID", project}, {"JobNo", NewJobNo}});
}

// --- Apply changes ----------------------------------------------------------------------------------------

void TPadEditRecsForm::UpdateApplyCheckBox(bool Reset)
{
    auto handler = cbApply->OnClick;
    cbApply->OnClick = nullptr;
    const auto attach = qScopeGuard([this, handler] {
        cbApply->OnClick = handler;
        RefreshActiveForm(false);
    });
    const int areas = WizardData.AreaList ? WizardData.AreaList->Count() : 0;
    const bool kindApplies = MainRecsID == 3 || MainRecsID == 4 || MainRecsID == 5 || MainRecsID == 6 || MainRecsID == 9 || MainRecsID == 10 || MainRecsID == 14;
    const bool visible = kindApplies && areas > 1 && PABRState.ConversionKind != 6 && !WizardData.RecordByValves;
    cbApply->SetVisible(visible);
    if (visible) {
        cbApply->SetHint(QStringLiteral("Untick to apply changes to \"%1\" only").arg(CurrentAreaCaption));
        cbApply->SetCaption(QStringLiteral("Apply changes to all %1 Areas").arg(areas));
        if (!Saving) {
            cbApply->SetTop(ShowAreas->Top() + (ShowAreas->Height() - cbApply->Height()) / 2);
            // Beside the Areas button as it now is, as wide as as many "L"s as its caption has letters
            // and never narrower than its caption needs.
            ShowAreas->SetWidth(std::max(ShowAreas->Width(), CaptionWidthNeeded(ShowAreas)));
            cbApply->SetLeft(ShowAreas->Left() + ShowAreas->Width() + ScaleX(this, 6));
            const int letters = QFontMetrics(font()).horizontalAdvance(QString(cbApply->Caption().size(), QLatin1Char('L')));
            cbApply->SetWidth(std::max(letters, CaptionWidthNeeded(cbApply)));
        }
    }
    Label1->SetVisible(false);
    if (Reset) {
        cbApply->SetChecked(true);
        if (!cbApply->Checked()) {
            cbApply->OnClick = handler;
            cbApplyClick();
        }
    }
    WizardData.ApplyChangesToAll = !cbApply->Visible() || cbApply->Checked();
}

void TPadEditRecsForm::cbApplyClick()
{
    double factor = 0;
    const bool all = cbApply->Checked();
    if (all) {
        factor = CurrentAreaArea == 0 ? 0 : WizardData.TotalWorkedArea / CurrentAreaArea;
    } else {
        factor = WizardData.TotalWorkedArea == 0 ? 0 : CurrentAreaArea / WizardData.TotalWorkedArea;
        if (ProgramOptions.RowSelection && cbApply->Visible() && isVisible() && !Saving && WizardData.SelectedRowCount > 0)
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            QStringLiteral("You have chosen to apply changes only to the selected area of...\n\n%1\n\nTAV cannot resolve the row assignments for all "
                                           "other areas.\n\nAfter saving, please check ALL row assignments for ALL areas associated with this job.\n\nIf you "
                                           "have included any Labour costings, then please check the row assignments for these as well.")
                                .arg(CurrentAreaCaption),
                            2, 5);
    }
    WizardData.ApplyChangesToAll = all;
    UpdatePanelsFromAreaChange(false, factor);
}

// --- area changes -----------------------------------------------------------------------------------------

void TPadEditRecsForm::ShowAreasClick()
{
    PadWizard::TOperation* saved = WizardData.Operation;
    auto temporary = std::make_unique<PadWizard::TOperation>();
    WizardData.Operation = temporary.get();
    const auto restore = qScopeGuard([this, saved] {
        WizardData.Operation = saved;
        if (CurrentPage >= 0 && CurrentPage < int(Pages.size()))
            WizardData.EditActivityID = Pages[size_t(CurrentPage)].ActivityID;
    });
    WizardData.EditorRowsLoaded = true;
    try {
        const auto activities = OpenQuery(QStringLiteral("SELECT Activities.* FROM Activities"), ooReRaise);
        const int current = WizardData.EditActivityID;
        bool sowing = current == 15 || KindsPresent[9];
        if (sowing) {
            temporary->OperationID = 1144;
            WizardData.EditActivityID = 15;
        } else if (current == 27) {
            temporary->OperationID = 1180;
        } else if (current == 8) {
            temporary->OperationID = 1142;
        } else {
            temporary->OperationID = 32767;
        }
        temporary->UsesPaddocks = temporary->UsesCroppedAreas = temporary->MultipleAllowed = temporary->NeedArea = true;
        temporary->UniqueCrops = false;
        bool first = true;
        for (const TPanelForm& p : Pages) {
            if (!activities->Locate(QStringLiteral("ActivityID"), p.ActivityID))
                throw Exception(QStringLiteral("PadEditRecsForm.ShowAreasClick()\n\nActivity not found!?"));
            if (first) {
                temporary->Name = GetCaptionForActivityID(p.ActivityID);
                first = false;
            }
            auto flag = [&activities](const char* name) {
                TField* f = activities->FindField(QString::fromLatin1(name));
                return f && f->AsBoolean();
            };
            if (!flag("UsesPaddocks") && temporary->OperationID != 1180)
                temporary->UsesPaddocks = false;
            if (!flag("UsesCroppedAreas"))
                temporary->UsesCroppedAreas = false;
            if (!flag("MultipleAllowed"))
                temporary->MultipleAllowed = false;
            if (!flag("NeedArea"))
                temporary->NeedArea = false;
            if (flag("UniqueCrops"))
                temporary->UniqueCrops = true;
        }
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadEditRecsForm.ShowAreasClick()"));
        return;
    }
    const double oldTotal = WizardData.TotalWorkedArea;
    const double oldCropped = WizardData.TotalCroppedArea;
    if (!EditAreaSelection(0))
        return;
    UpdateWizardAreaTotals();
    if (std::fabs(WizardData.TotalWorkedArea - oldTotal) <= 1e-6 && std::fabs(WizardData.TotalCroppedArea - oldCropped) <= 1e-6) {
        UpdateCurrentArea();
        UpdateApplyCheckBox(true);
        return;
    }
    double factor = 0;
    if (cbApply->Checked())
        factor = oldTotal == 0 ? 0 : WizardData.TotalWorkedArea / oldTotal;
    else
        factor = CurrentAreaArea == 0 || WizardData.AreaList->Count() == 0 ? 0 : WizardData.AreaList->Items(0)->WorkedArea / CurrentAreaArea;
    const auto after = qScopeGuard([this] {
        UpdateCurrentArea();
        UpdateApplyCheckBox(true);
    });
    UpdatePanelsFromAreaChange(true, factor);
}

void TPadEditRecsForm::UpdatePanelsFromAreaChange(bool AreaChanged, double Factor)
{
    // The batch rows are scaled once below, with the quantities: the pages' own following of each
    // row's new quantity would scale them a second time.
    const QScopedValueRollback<bool> holdBatches(TMultiPanelForm::BatchFollowingHeld, true);
    QStringList fields{QString(), QStringLiteral("TotCst"), QString(), QString()};
    bool firstChem = true, firstLabour = true, firstBatch = true, seedDone = false;
    for (TPanelForm& page : Pages) {
        double r = Factor;
        const int kind = page.RecsID;
        switch (kind) {
        case 3:
            fields[0] = QStringLiteral("TotUnits");
            fields[1] = QStringLiteral("AmountToDeductFromInventory");
            fields[2] = QStringLiteral("TotCst");
            break;
        case 4:
            if (WizardData.RecordByValves) {
                fields[0] = QStringLiteral("Hours");
                r = 1;
                if (auto* irri = dynamic_cast<TIrriPanelForm*>(page.Form))
                    irri->PrepareWorkTableRecordsForSelectedValves();
            } else {
                fields[0] = QStringLiteral("TotOp");
            }
            break;
        case 5:
        case 9:
            fields[0] = QStringLiteral("TotUnits");
            if (kind == 9 && ProgramFlags.TarsenGrainsCompanyFlag && !seedDone && WizardData.AreaList && WizardData.AreaList->Count() > 0) {
                seedDone = true;
                ExecuteWorkSQL(QStringLiteral("UPDATE SeedRecsWork SET Area = ") + FloatToSQLStr(WizardData.AreaList->Items(0)->CroppedArea));
            }
            break;
        case 6:
            if (!AreaChanged)
                fields[0] = QStringLiteral("Hours");
            break;
        case 7:
            if (AreaChanged && PABRState.PABRMode == amBudget) {
                fields[0] = QStringLiteral("TotUnits");
                fields[1] = QStringLiteral("TotalValue");
                fields[2] = QStringLiteral("TotCottonUnits");
                WizardData.MachineryQuantityStale = KindsPresent[10];
                WizardData.ManualQuantityStale = KindsPresent[6];
            }
            break;
        case 10:
            if (!AreaChanged)
                fields[0] = QStringLiteral("Hours");
            fields[1] = QStringLiteral("Area");
            break;
        case 14:
            fields[0] = QStringLiteral("Quantity");
            break;
        case 21:
            fields[0] = QStringLiteral("Inspection");
            break;
        default:
            break;
        }
        UpdateWorkRecsFromAreaChange(page.NewRecs, kind, fields, r);
        // On the emitters the irrigation page lays its columns out again and works its row out anew
        // from the emitters of the areas now chosen.
        if (kind == 4 && ProgramOptions.UseEmitter)
            if (auto* irri = dynamic_cast<TIrriPanelForm*>(page.Form))
                irri->AreasRescaled();

        if (kind == 3 && firstChem) {
            firstChem = false;
            if (auto* chem = dynamic_cast<TChemPanelForm*>(page.Form); chem && chem->ChemRecsSprayWork && chem->ChemRecsSprayWork->Active()
                                                                         && !chem->ChemRecsSprayWork->IsEmpty()) {
                TDataSet* spray = chem->ChemRecsSprayWork;
                auto value = [spray](const char* f) { return spray->FieldByName(QString::fromLatin1(f))->AsFloat(); };
                spray->Edit();
                spray->FieldByName("TotalWater")->SetAsFloat(
                    SprayTotalWater(value("WaterRate"), GetWizardTotalArea(), ProgramOptions.ChemicalsBAndC, value("BandPc"), value("ConfigPc")));
                spray->Post();
            }
        }
        if (kind == 7)
            if (auto* harv = dynamic_cast<THarvPanelForm*>(page.Form))
                harv->SyncQtyPerArea(1 | 4);
        if ((kind == 6 || kind == 10) && firstLabour) {
            firstLabour = false;
            const QString f = FloatToSQLStr(r);
            ExecuteWorkSQL(QStringLiteral("UPDATE LabrRecsWork SET TotalCost = IIF((TotalCost IS NOT NULL) OR (TotalCost > 0.0), TotalCost * ") + f
                           + QStringLiteral(", TotalCost),RatePerItem = IIF((RatePerItem IS NOT NULL) OR (RatePerItem > 0.0), RatePerItem * ") + f
                           + QStringLiteral(", RatePerItem),")
                           + (AreaChanged ? QStringLiteral("Rate = IIF((Rate IS NOT NULL) OR (Rate > 0.0), Rate * ") + f + QStringLiteral(", Rate)")
                                          : QStringLiteral("HoursWorked = IIF((HoursWorked IS NOT NULL) OR (HoursWorked > 0.0), HoursWorked * ") + f
                                                + QStringLiteral(", HoursWorked)")));
        }
        if ((kind == 3 || kind == 5 || kind == 9 || kind == 14) && firstBatch) {
            firstBatch = false;
            ScaleBatchWorkQuantities(r);
        }
        if (auto* body = dynamic_cast<TControl*>(page.Form->FindComponent(QStringLiteral("DialogBody"))))
            if (body->OnResize)
                body->OnResize(body);
    }
}

void TPadEditRecsForm::UpdateWorkRecsFromAreaChange(TDataSet* DataSet, int RecsID, QStringList& FieldList, double Factor)
{
    try {
        if (FieldList.size() != 4)
            throw Exception(QStringLiteral("UpdateWorkRecsFromAreaChange() - FieldList not a variant array"));
        if (!DataSet || !DataSet->Active())
            return;
        if (DataSet->State() == dsEdit || DataSet->State() == dsInsert)
            DataSet->Post();
        if (DataSet->IsEmpty())
            return;
        DataSet->DisableControls();
        const auto enable = qScopeGuard([DataSet] { DataSet->EnableControls(); });
        const TBookmark mark = DataSet->GetBookmark();
        const auto back = qScopeGuard([DataSet, mark] {
            try {
                DataSet->GotoBookmark(mark);
            } catch (const std::exception&) {
            }
        });
        if (Factor <= 0)
            Factor = 1;
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
            double r = Factor;
            QStringList slotNames = FieldList;
            bool ratePump = false;
            if (RecsID == 4) {
                const int unit = GetIntegerFromSQL(QStringLiteral("SELECT UnitID FROM PumpList WHERE (ClientID = :C) AND (PumpID = :P)"),
                                                   {{"C", CurrentClientID()}, {"P", DataSet->FieldByName("PumpID")->AsInteger()}}, 0);
                ratePump = unit == 31 || unit == 32;
                if (!WizardData.RecordByValves) {
                    slotNames[0] = ratePump ? QStringLiteral("AppRatePerHour") : QStringLiteral("Hours");
                    r = 1;
                }
            }
            DataSet->Edit();
            try {
                // Every field takes its own value before the change times the factor, also when the
                // first field's change handler has worked it out again meanwhile.
                QList<double> before;
                for (const QString& name : slotNames) {
                    TField* f = name.isEmpty() ? nullptr : DataSet->FindField(name);
                    before << (f ? f->AsFloat() : 0.0);
                }
                bool first = true;
                for (int s = 0; s < slotNames.size(); ++s) {
                    const QString& name = slotNames[s];
                    if (name.isEmpty())
                        continue;
                    TField* f = DataSet->FindField(name);
                    if (!f || f->ReadOnly())
                        continue;
                    auto handler = f->OnChange;
                    if (!first)
                        f->OnChange = nullptr;
                    const auto put = qScopeGuard([f, handler] { f->OnChange = handler; });
                    f->SetAsFloat(before[s] * r);
                    if (first && ratePump)
                        if (TField* out = DataSet->FindField(QStringLiteral("Output"))) {
                            auto outHandler = out->OnChange;
                            out->OnChange = nullptr;
                            out->SetAsFloat(out->AsFloat() * r);
                            out->OnChange = outHandler;
                        }
                    first = false;
                }
                DataSet->Post();
            } catch (...) {
                DataSet->Cancel();
                throw;
            }
        }
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadEditRecsForm.UpdateWorkRecsFromAreaChange()"));
    }
}

// --- save and cancel --------------------------------------------------------------------------------------

void TPadEditRecsForm::SaveClick()
{
    Saving = true;
    const auto done = qScopeGuard([this] { Saving = false; });
    RefreshActiveForm(true);
    try {
        // A job saved as it was loaded is left as it stands.
        if (JobUnchanged()) {
            SetModalResult(mrOk);
            return;
        }
        if (!SavePanelFormData())
            return;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // A lost server before the pages' transactions (the job's number drawn, the pages' checks) is
        // told as every save tells it, and the editor stays with what was typed.
        ResetBusyCursor();
        if (ShowServerUnreachable(e, true))
            return;
        throw;
    }
    ValidatePAD(CurrentClientID(), 2, WizardData.TheDate);
    if (std::floor(WizardData.TheDate) != std::floor(WizardData.PreviousDate))
        ValidatePAD(CurrentClientID(), 2, WizardData.PreviousDate);
    SetModalResult(mrOk);
}

void TPadEditRecsForm::CancelClick()
{
    if (CurrentPage >= 0 && CurrentPage < int(Pages.size()) && Pages[size_t(CurrentPage)].Panel->OnCancel)
        Pages[size_t(CurrentPage)].Panel->OnCancel(Pages[size_t(CurrentPage)].Form);
    SetModalResult(mrCancel);
}

void TPadEditRecsForm::KeepOnlyCurrentArea()
{
    TAreaList* list = WizardData.AreaList;
    if (!list || !CurrentArea)
        return;
    for (int i = list->Count() - 1; i >= 0; --i) {
        TAreaInfo* a = list->Items(i);
        if (a == CurrentArea)
            continue;
        if (ProgramOptions.RowSelection)
            ExecuteWorkSQL(QStringLiteral("DELETE FROM JobRowRecs WHERE (PdkID = :PdkID)"), {{"PdkID", a->PdkID}});
        list->RemoveArea(a);
    }
    UpdateWizardAreaTotals();
}

bool TPadEditRecsForm::MoveCurrentAreaToNewJob(int OldJobNo, int NewJobNo)
{
    // The edited area's records leave the old job together or not at all; the other areas' records
    // and their batch rows stay as they are.
    TDatabase* db = CurrentDatabase();
    const bool mine = db->StartTransactionIfNone();
    try {
        if (!JobStillAsLoaded(OldJobNo)) {
            // Refused: the transaction ends here, before the caller tells the person.
            if (mine && db->InTransaction())
                db->Rollback();
            return false;
        }
        TRecsIDSet kinds = TRecsIDSet::Range(3, 22);
        kinds.Exclude(18);
        const QString where = PdkYearCropWhere(CurrentArea->PdkID, CurrentArea->Year, CurrentArea->CropCode, true) + QStringLiteral(" AND (JobNo = ")
                              + QString::number(OldJobNo) + QStringLiteral(")");
        SQLExecuteOnAllCroppingRecs(kinds, QStringLiteral("UPDATE"), QStringLiteral("SET JobNo = ") + QString::number(NewJobNo) + where,
                                    Caption() + QStringLiteral(" - SavePanelFormData()"), crRaise);
        if (ProgramOptions.RowSelection) {
            QString condition = PdkWhere(CurrentArea->PdkID, true) + QStringLiteral(" AND (JobNo = ") + QString::number(OldJobNo) + QStringLiteral(") ");
            if (CurrentArea->PerennialID > 0)
                condition += QStringLiteral(" AND (PerennialID = ") + QString::number(CurrentArea->PerennialID) + QStringLiteral(") ");
            ExecuteSQL(QStringLiteral("UPDATE JobRowRecs SET JobNo = ") + QString::number(NewJobNo) + condition);
            ExecuteSQL(QStringLiteral("UPDATE LabrRowRecs SET JobNo = ") + QString::number(NewJobNo) + condition);
        }
        if (mine)
            db->Commit();
        JobAsLoaded.clear();
        return true;
    } catch (...) {
        if (mine && db->InTransaction())
            db->Rollback();
        throw;
    }
}

void TPadEditRecsForm::DeleteConvertedPlanRecords(TPanelForm& Page, int OldJobNo)
{
    QString sql;
    BuildPanelRecsSQL(OldJobNo, Page.RecsID, sql, Page.HarvType, Page.CMonType);
    QList<int> converted;
    {
        const auto records = OpenQuery(sql, ooReRaise);
        for (records->First(); !records->Eof(); records->Next()) {
            TAreaInfo area;
            area.LoadFromDataSet(records.get());
            for (int i = 0; i < WizardData.AreaList->Count(); ++i) {
                const TAreaInfo* a = WizardData.AreaList->Items(i);
                if (a->PdkID == area.PdkID
                    && (a->CropCode == area.CropCode || a->OrigCropCode == area.CropCode
                        || (PadSaveWholePaddock(a->CropCode) && PadSaveWholePaddock(area.CropCode)))) {
                    converted << records->FieldByName("AutoRecID")->AsInteger();
                    break;
                }
            }
        }
    }
    // A companion deletion never reaches actual records the user may not change.
    TDeleteOptions options = DefaultDeleteOptions & ~doConfirm;
    if (!HasRecordRight(3))
        options |= doExcludeActuals;
    for (int id : converted) {
        auto record = OpenQuery(QStringLiteral("SELECT * FROM [") + Page.TableName + QStringLiteral("] WHERE AutoRecID = :ID"), {{"ID", id}}, ooLive | ooReRaise);
        record->SetName(Page.TableName);
        if (!record->IsEmpty())
            DeleteJobOrRecord(record.get(), options);
    }
}

void TPadEditRecsForm::SavePage(TPanelForm& page, int OldJobNo)
{
    const int job = WizardData.JobNo;
    const QString jobText = QString::number(job);
    const bool apply = !cbApply->Visible() || cbApply->Checked();
    JobCondition = QStringLiteral(" WHERE (JobNo = ") + jobText + QStringLiteral(") ");
    QString condition = QStringLiteral(" (JobNo = ") + jobText + QStringLiteral(") ");
    WizardData.EditActivityID = page.ActivityID;
    if (page.Panel->OnExit)
        page.Panel->OnExit(page.Form);

    // The page's carried-cost rows.
    const QString letter = PadSaveSourceLetter(page.RecsID);
    if (!letter.isEmpty()) {
        QString sql = QStringLiteral("SELECT YearPCID FROM YearAllocbyRec ") + JobCondition + QStringLiteral(" AND (SrcTable = ") + Quote(letter) + QStringLiteral(") ");
        if (!apply && CurrentArea)
            sql += QStringLiteral(" AND (PdkID = ") + QString::number(CurrentArea->PdkID) + QStringLiteral(") AND (CropCode = ") + Quote(CurrentArea->CropCode)
                   + QStringLiteral(") ");
        const auto alloc = OpenQuery(sql, ooReRaise);
        for (alloc->First(); !alloc->Eof(); alloc->Next())
            ExecuteSQL(QStringLiteral("DELETE FROM YearAlloc WHERE YearPCID = ") + QString::number(alloc->FieldByName("YearPCID")->AsInteger()));
    }

    // The page's old records and their child rows.
    switch (page.RecsID) {
    case 3: {
        if (apply) {
            const auto sprays = OpenQuery(QStringLiteral("SELECT DISTINCT SprayID FROM ChemRecs ") + JobCondition + QStringLiteral(" AND (SprayID > 0)"), ooReRaise);
            for (sprays->First(); !sprays->Eof(); sprays->Next()) {
                const QString id = QString::number(sprays->FieldByName("SprayID")->AsInteger());
                for (const char* t : {"ChemRecsSpray", "ChemRecsWeather"}) {
                    const QString table = QString::fromLatin1(t);
                    GetEditOrDelete()->LogDeleteBySQL(table, QStringLiteral("SELECT ") + table + QStringLiteral(".* FROM ") + table + QStringLiteral(" WHERE SprayID = ") + id);
                    ExecuteSQL(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE SprayID = ") + id);
                }
            }
        }
        QString chem = condition;
        if (UseSowingSoilMoisture())
            chem += QStringLiteral(" AND ((SeedDressingsKey IS NULL) OR (SeedDressingsKey <= 0)) ");
        DeleteRecsWithChildren(QStringLiteral("ChemRecs"), chem, QStringLiteral("ChemRecsTgt"), false, QStringLiteral("ChemRecsKey"), QStringLiteral("ChemRecsKey"));
        DeleteRecsWithChildren(QStringLiteral("ChemRecs"), chem, QStringLiteral("ChemRecsBatch"), true, QStringLiteral("BatchID"), QStringLiteral("BatchID"));
        break;
    }
    case 5:
    case 9:
    case 14:
        if (page.RecsID == 9 && UseSowingSoilMoisture()) {
            const QString dressing = condition + QStringLiteral(" AND ((SeedDressingsKey IS NOT NULL) AND (SeedDressingsKey > 0)) ");
            DeleteRecsWithChildren(QStringLiteral("ChemRecs"), dressing, QStringLiteral("ChemRecsTgt"), false, QStringLiteral("ChemRecsKey"),
                                   QStringLiteral("ChemRecsKey"));
            DeleteRecsWithChildren(QStringLiteral("ChemRecs"), dressing, QStringLiteral("ChemRecsBatch"), true, QStringLiteral("BatchID"), QStringLiteral("BatchID"));
        }
        DeleteRecsWithChildren(page.TableName, condition, QStringLiteral("ChemRecsBatch"), true, QStringLiteral("BatchID"), QStringLiteral("BatchID"));
        break;
    case 6:
    case 10:
        if (ProgramOptions.RowSelection) {
            DeleteRecsWithChildren(page.TableName, condition, QStringLiteral("LabrRowRecs"), false, QStringLiteral("WorkRecsKey"), QStringLiteral("WorkRecsKey"));
            DeleteRecsWithChildren(page.TableName, condition, QStringLiteral("LabrRowRecs"), false, QStringLiteral("WorkRecsKey"), QStringLiteral("ContractRecsKey"));
        }
        DeleteRecsWithChildren(page.TableName, condition, QStringLiteral("LabrRecs"), false, QStringLiteral("WorkRecsKey"), QStringLiteral("WorkRecsKey"));
        DeleteRecsWithChildren(page.TableName, condition, QStringLiteral("LabrRecs"), true, QStringLiteral("WorkRecsKey"), QStringLiteral("ContractRecsKey"));
        break;
    case 7:
        DeleteRecsWithChildren(QStringLiteral("HarvRecs"), condition, QStringLiteral("HarvRecsMon"), true, QStringLiteral("HarvRecsKey"), QStringLiteral("HarvRecsKey"));
        break;
    case 11:
    case 12:
    case 13: {
        JobCondition = QStringLiteral(" WHERE (JobNo = ") + jobText + QStringLiteral(") AND (HarvType = ") + Quote(page.HarvType) + QStringLiteral(")");
        const QString harv = condition + QStringLiteral(" AND (HarvType = ") + Quote(page.HarvType) + QStringLiteral(")");
        if (page.RecsID == 13)
            DeleteRecsWithChildren(QStringLiteral("HarvRecsOther"), harv, QString(), true, QString(), QString());
        else
            DeleteRecsWithChildren(QStringLiteral("HarvRecsOther"), harv, QStringLiteral("HarvRecsMon"), true, QStringLiteral("HarvRecsKey"),
                                   QStringLiteral("HarvRecsKey"));
        break;
    }
    case 15:
    case 16:
    case 17:
    case 19:
    case 22:
        JobCondition = QStringLiteral(" WHERE (JobNo = ") + jobText + QStringLiteral(") AND (CMonType = ") + QString::number(page.CMonType) + QStringLiteral(")");
        DeleteRecsWithChildren(QStringLiteral("CmonRecs"), condition + QStringLiteral(" AND (CmonType = ") + QString::number(page.CMonType) + QStringLiteral(")"),
                               QString(), true, QString(), QString());
        break;
    case 20:
        ExecuteSQL(QStringLiteral("DELETE FROM PastureRecsDet WHERE ") + condition);
        ExecuteSQL(QStringLiteral("DELETE FROM PastureRecs WHERE ") + condition);
        break;
    default:
        DeleteRecsWithChildren(page.TableName, condition, QString(), true, QString(), QString());
        break;
    }

    // A conversion marks the source records of the areas converted.
    const int conversion = PABRState.ConversionKind;
    if (conversion != 0 && conversion != 6) {
        for (int i = 0; i < WizardData.AreaList->Count(); ++i) {
            const TAreaInfo* a = WizardData.AreaList->Items(i);
            bool loaded = false;
            for (int j = 0; j < LoadedAreas->Count() && !loaded; ++j)
                loaded = AreasEqual(a, LoadedAreas->Items(j)) || (a->PdkID == LoadedAreas->Items(j)->PdkID && a->CropCode == LoadedAreas->Items(j)->CropCode);
            if (loaded)
                ExecuteSQL(QStringLiteral("UPDATE [") + page.TableName + QStringLiteral("] SET Applied = 1  WHERE (JobNo = ") + QString::number(OldJobNo)
                           + QStringLiteral(") AND ") + PdkYearCropWhere(a->PdkID, a->Year, a->CropCode, false));
        }
        if (conversion == 1)
            ExecuteSQL(QStringLiteral("UPDATE PlannedJobs SET ConvertedToJobNo = ") + jobText + QStringLiteral(" WHERE (JobNo = ") + QString::number(OldJobNo)
                       + QStringLiteral(")"));
    }

    // The page writes its rows as the job's records, one per area.
    for (const TNotifyEvent& event : {page.Panel->OnBeforePost, page.Panel->OnPost, page.Panel->OnAfterPost})
        if (event)
            event(page.Form);

    if (PABRState.PABRMode == amRecommendation && conversion == 0 && PABRState.PABRID > 0) {
        const QString where = QStringLiteral("PABRID = ") + QString::number(PABRState.PABRID);
        UpdatePABRRecord(PABRState.PABRID, GetPABRFieldValue(QStringLiteral("PABRName"), where, QStringLiteral("00001")).toString(), 1,
                         std::floor(edRecheckDate->Value()), std::floor(WizardData.TheDate) + edRecDays->value(),
                         GetPABRFieldValue(QStringLiteral("RecNum"), where, 1).toInt(), 0, cbxRecheck->Checked());
    }
}

bool TPadEditRecsForm::SavePanelFormData()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // The pages' checks below ask their questions before any page's transaction begins; an answer
    // given there stands when each page is checked again inside its own.
    const TTrackingQuestionOnce askOnce;

    if (PABRState.PABRMode == amRecommendation && !(DateOK(edRecheckDate, nullptr) && std::floor(edRecheckDate->Value()) >= std::floor(WizardData.TheDate)))
        edRecheckDate->SetValue(std::floor(WizardData.TheDate) + edRecDays->value());

    // The job a save started from, kept for a Save again after a part-saved job: the job number and
    // areas chosen then stand, so that no page is posted twice under two numbers.
    if (SaveOldJobNo <= 0)
        SaveOldJobNo = WizardData.JobNo;
    const int oldJob = SaveOldJobNo;
    UpdateCurrentArea();
    UpdateApplyCheckBox(false);
    const bool apply = !cbApply->Visible() || cbApply->Checked();
    const int conversion = PABRState.ConversionKind;
    const bool retain = ProgramOptions.RetainPlans;

    if (!SaveJobDecided) {
        const int newJob = GetNextPrimaryID();
        auto setJob = [this](int job) {
            WizardData.JobNo = job;
            RowInfo->JobNo = job;
        };
        if (conversion == 2 || conversion == 3 || conversion == 4 || conversion == 5 || conversion == 9 || conversion == 10
            || ((conversion == 1 || conversion == 8) && retain)) {
            setJob(newJob);
            if (!apply)
                KeepOnlyCurrentArea();
        } else if (!apply && CurrentArea) {
            try {
                if (!MoveCurrentAreaToNewJob(oldJob, newJob)) {
                    ShowJobChangedByAnotherUser();
                    return false;
                }
            } catch (const EAbort&) {
                return false;
            } catch (const std::exception& e) {
                ResetBusyCursor();
                ShowError(e, Caption() + QStringLiteral(" - SavePanelFormData()"));
                return false;
            }
            setJob(newJob);
            KeepOnlyCurrentArea();
        }
        if (conversion != 0 && conversion != 6) {
            if (PadSaveIsConversionToActual(conversion))
                PABRState.PABRID = 0;
            else if (conversion == 2 || conversion == 4)
                PABRState.PABRID = -1;
            else if (conversion == 8 || conversion == 9 || conversion == 10)
                PABRState.PABRID = -2;
            if (apply)
                setJob(newJob);
        }
        SaveJobDecided = true;
    }

    UpdateCurrentArea();
    UpdateApplyCheckBox(false);
    try {
        for (TPanelForm& page : Pages) {
            WizardData.EditActivityID = page.ActivityID;
            if (page.Panel->OnExit)
                page.Panel->OnExit(page.Form);
        }
    } catch (const EAbort&) {
        // A page's check or the user's answer stopped the save before anything was written.
        ResetBusyCursor();
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("The changes were not saved."));
        return false;
    }
    if (ProgramFlags.ProjectsFeatureFlag && conversion != 0 && conversion != 6)
        CopyJobProject(oldJob, WizardData.JobNo);

    QStringList saved;
    for (TPanelForm& page : Pages) {
        const QString pageName = GetCaptionForActivityID(page.ActivityID);
        TDatabase* db = CurrentDatabase();
        const int ignoredBefore = IgnoredErrorCount();
        QString failure;
        bool changedMeanwhile = false;
        try {
            if (!db->Connected())
                db->Open();
            // The page's old records, its new ones, their totals and the job's carried costs are one
            // transaction: a page that fails keeps its old records.
            TTransactionScope transaction(db, StartWriteTransaction(db));
            if (!JobStillAsLoaded(oldJob)) {
                changedMeanwhile = true;
                throw EAbort(QString());
            }
            // The page's areas' totals are noted as its records post and written once for the page
            // in one run over the areas, where each area's post wrote its own.
            TJobTotals totals;
            SavePage(page, oldJob);
            totals.Apply(false);
            if (WizardData.JobNo != oldJob)
                UpdateCarriedCostsForJob(QString::number(oldJob));
            UpdateCarriedCostsForJob(QString::number(WizardData.JobNo));
            // An error the user let the page go on past leaves the page part-saved: it is undone.
            if (IgnoredErrorCount() != ignoredBefore)
                throw EAbort(QString());
            transaction.Commit();
            JobAsLoaded.clear();
            if (page.RecsID == 9 && conversion == 0 && std::fabs(WizardData.TotalWorkedArea - TotalAreaAtLoad) > 1e-6) {
                for (int i = 0; i < LoadedAreas->Count(); ++i) {
                    const TAreaInfo* was = LoadedAreas->Items(i);
                    for (int j = 0; j < WizardData.AreaList->Count(); ++j) {
                        const TAreaInfo* now = WizardData.AreaList->Items(j);
                        if (now->PdkID == was->PdkID && now->Year == was->Year && now->OrigCropCode == was->OrigCropCode
                            && std::fabs(now->WorkedArea - was->WorkedArea) > 1e-6) {
                            int count = 0;
                            UpdateRecordsWithAdjustedArea({now->PdkID, now->Year, now->CropCode}, was->WorkedArea, now->WorkedArea, 2, QString(), count);
                        }
                    }
                }
            }
            if ((conversion == 1 && !retain) || conversion == 7)
                DeleteConvertedPlanRecords(page, oldJob);
            saved << pageName;
            continue;
        } catch (const EAbort&) {
            ResetBusyCursor();
        } catch (const std::exception& e) {
            ResetBusyCursor();
            // The transaction's scope is gone: nothing of the dataset is held while the message waits.
            if (ShowServerUnreachable(e, true, saved.isEmpty() ? QString() : QStringLiteral("Saved : ") + saved.join(QStringLiteral(", "))))
                return false;
            failure = QStringLiteral("Error Saving ") + PadSaveWorkTableName(page) + QStringLiteral(" Activity Data :") + QStringLiteral("\n\n")
                      + QStringLiteral("Error : ") + PadSaveErrorText(e) + QStringLiteral("\n\n");
        }
        // Told only now that the page's transaction has ended, so that no other desk's save waits on
        // the message.
        if (changedMeanwhile) {
            ShowJobChangedByAnotherUser();
            return false;
        }
        // The page's transaction is rolled back: say what was saved and what was not.
        QString text = failure + Format(QStringLiteral("\"%s\" was not saved: its records are as they were."), {pageName});
        if (!saved.isEmpty())
            text += QStringLiteral("\n\n") + QStringLiteral("Saved : ") + saved.join(QStringLiteral(", "));
        text += QStringLiteral("\n\n") + QStringLiteral("Save again to finish the job.");
        ShowInfoMessage(Caption(), failure.isEmpty() ? QStringLiteral("Please Note") : QStringLiteral("Error"), text, 2, 1);
        return false;
    }

    // The notes stay with a job that still has rows on its pages.
    int rows = 0;
    for (const TPanelForm& page : Pages)
        if (page.NewRecs && page.NewRecs->Active())
            rows += page.NewRecs->RecordCount();
    SaveWizardJobNotes(WizardData.JobNo, rows, false, Notes, LinkedDocuments);
    Notes->Clear();
    LinkedDocuments->clear();
    if (PABRState.PABRID == -1 && (conversion == 2 || conversion == 4)) {
        int number = 0;
        QString text;
        GetNextPlanNumberDisplay(WizardData.Year, number, text);
        if (number > 0)
            AddPlanRecord(WizardData.JobNo, number, text, WizardData.Year);
    }
    if (ProgramOptions.RowSelection)
        UpdateJobRowDetails();
    if (WizardData.AreaList && WizardData.AreaList->Count() > 0)
        WizardData.LastPdkID = CurrentArea ? CurrentArea->PdkID : WizardData.AreaList->Items(0)->PdkID;
    SaveOldJobNo = 0;
    SaveJobDecided = false;
    return true;
}
