// The set-up screen of traits, tasks, weight types, breed values and breed indexes.

#include "Livestock/Traits/LifetimePage.h"
#include "Livestock/Traits/TaskGrid.h"
#include "Livestock/Traits/TraitForms.h"
#include "Livestock/Traits/TraitRules.h"

#include "Animals/sa_Rows.h"
#include "Animals/sa_Traits.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/MergeItems.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/sa_DataMod.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

using namespace SaRows;

namespace {

const QString ScreenCaption = QStringLiteral("Individual Animal Traits, Tasks and Weights");

class TfmSetup : public T_KeyForm {
public:
    TfmSetup()
        : T_KeyForm(nullptr, QStringLiteral("fmSetup"))
    {
        FCreating = true;
        SetCaption(ScreenCaption);
        SetDialogLook(*this, 720, 520);
        SetPosition(poOwnerFormCenter);
        const bool server = EditionFlags.SqlServerEdition;
        btnLocal = new TButton(this, QStringLiteral("btnLocal"), QStringLiteral("Traits && Weights for Client"));
        btnLocal->SetBounds(8, 6, 180, 25);
        btnLocal->SetVisible(server);
        btnLocal->SetEnabled(server);
        btnTools = new TButton(this, QStringLiteral("btnTools"), QStringLiteral("Tools"));
        btnTools->SetBounds(196, 6, 75, 25);
        btnTools->SetVisible(server && HasIARAdminWrite());
        popTools = new TPopupMenu(this, QStringLiteral("popTools"));
        mniMergeTraits = new TMenuItem(this, QStringLiteral("mniMergeTraits"), QStringLiteral("Merge Trait Items..."));
        mniMergeWeights = new TMenuItem(this, QStringLiteral("mniMergeWeights"), QStringLiteral("Merge Weight Items..."));
        popTools->Items()->Add(mniMergeTraits);
        popTools->Items()->Add(mniMergeWeights);
        btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
        btnClose->SetBounds(636, 6, 75, 25);
        btnClose->SetModalResult(mrCancel);
        btnClose->SetCancel(true);
        pcSetup = new TPageControl(this, QStringLiteral("pcSetup"));
        pcSetup->SetBounds(4, 38, 712, 476);
        BuildTraitsPage(new TTabSheet(pcSetup, QStringLiteral("tsTraits"), QStringLiteral("T&rait Items")));
        BuildTasksPage(new TTabSheet(pcSetup, QStringLiteral("tsTasks"), QStringLiteral("Tas&k Items")));
        BuildWeightsPage(new TTabSheet(pcSetup, QStringLiteral("tsWeights"), QStringLiteral("&Weight Items")));
        BuildBreedPage(new TTabSheet(pcSetup, QStringLiteral("tsBreedValues"), QStringLiteral("Breeding &Values")), false);
        BuildBreedPage(new TTabSheet(pcSetup, QStringLiteral("tsBreedIndexes"), QStringLiteral("Breeding &Indexes")), true);
        auto* lifetime = new TTabSheet(pcSetup, QStringLiteral("tsLifetime"), QStringLiteral("&Lifetime Traits"));
        Lifetime = std::make_unique<TLifetimePage>(this, lifetime);
        lifetime->SetTabVisible(!server || HasIARAdminWrite());
        chkShowAllTraits->SetVisible(server);
        if (server)
            chkShowAllTraits->SetChecked(GetConfigBoolean(clUser, QStringLiteral("SA_ShowAllTraits"), false));
        for (TButton* b : {btnAddBV, btnEditBV, btnDeleteBV, btnAddBI, btnEditBI, btnDeleteBI})
            b->SetEnabled(HasIARAdminWrite());
        if (ProgramOptions.SA_BreedPlan && !GetConfigBoolean(clDataset, QStringLiteral("SA_BPCarcass"), false))
            FExcluded = GetCarcaseFieldNames();

        btnLocal->OnClick = [this](TObject*) {
            SelectClientTraits(FExcluded);
            FillTraits(CurrentTrait());
            FillWeights(QString());
        };
        btnTools->OnClick = [this](TObject*) {
            const QPoint p = btnTools->ClientToScreen(QPoint(0, btnTools->Height()));
            popTools->Popup(p.x(), p.y());
        };
        mniMergeTraits->OnClick = [](TObject*) { ShowMergeItems(QStringLiteral("Individual Animal Traits")); };
        mniMergeWeights->OnClick = [](TObject*) { ShowMergeItems(QStringLiteral("Individual Animal Weights")); };
        pcSetup->OnChange = [this](TObject*) { EnterPage(); };
        FillTraits(QString());
        FillTasks(QString());
        FCreating = false;
        DoCreate();
        Lifetime->RestoreLayout();
    }

    ~TfmSetup() override
    {
        Lifetime->SaveLayout();
        if (EditionFlags.SqlServerEdition)
            SetConfigBoolean(clUser, QStringLiteral("SA_ShowAllTraits"), chkShowAllTraits->Checked());
    }

    void EnterPage()
    {
        switch (pcSetup->ActivePageIndex()) {
        case 0:
            FillTraits(CurrentTrait());
            break;
        case 1:
            FillTasks(lbxTasks->ItemIndex() >= 0 ? lbxTasks->Items().Strings(lbxTasks->ItemIndex()) : QString());
            break;
        case 2:
            FillWeights(SelectedWeight());
            break;
        case 3:
            if (lbxBreedValues->Count() == 0)
                FillBreed(false, -1);
            break;
        case 4:
            if (lbxBreedIndexes->Count() == 0)
                FillBreed(true, -1);
            break;
        case 5:
            if (!Lifetime->Loaded())
                Lifetime->Load();
            break;
        }
    }

    std::unique_ptr<TLifetimePage> Lifetime;
    TButton *btnLocal = nullptr, *btnTools = nullptr, *btnClose = nullptr;
    TPopupMenu* popTools = nullptr;
    TMenuItem *mniMergeTraits = nullptr, *mniMergeWeights = nullptr;
    TPageControl* pcSetup = nullptr;
    TListBox *lbxTraits = nullptr, *lbxTasks = nullptr, *lbxBreedValues = nullptr, *lbxBreedIndexes = nullptr;
    TCheckBox* chkShowAllTraits = nullptr;
    TComboBox* cbxSortBy = nullptr;
    TMemo *memTraitDetails = nullptr, *memBVDetails = nullptr, *memBIDetails = nullptr;
    TPanel* pnlTitle = nullptr;
    TkxCellGrid *grdTaskItems = nullptr, *grdWeights = nullptr;
    TButton *btnAddTrait = nullptr, *btnEditTrait = nullptr, *btnDeleteTrait = nullptr, *btnAddTask = nullptr, *btnEditTask = nullptr, *btnDeleteTask = nullptr,
            *btnAddWeight = nullptr, *btnEditWeight = nullptr, *btnDeleteWeight = nullptr, *btnAddBV = nullptr, *btnEditBV = nullptr, *btnDeleteBV = nullptr,
            *btnAddBI = nullptr, *btnEditBI = nullptr, *btnDeleteBI = nullptr;

private:
    TButton* PageButton(QWidget* page, const char* name, const char* caption, int top)
    {
        auto* b = new TButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        b->setParent(page);
        b->SetBounds(620, top, 80, 25);
        return b;
    }

    TListBox* PageList(QWidget* page, const char* name, int top = 8)
    {
        auto* list = new TListBox(this, QString::fromLatin1(name));
        list->setParent(page);
        list->SetBounds(8, top, 250, 430 - top);
        return list;
    }

    TMemo* Details(QWidget* page, const char* name)
    {
        auto* memo = new TMemo(this, QString::fromLatin1(name));
        memo->setParent(page);
        memo->SetBounds(268, 8, 340, 422);
        memo->SetReadOnly(true);
        return memo;
    }

    void BuildTraitsPage(QWidget* page)
    {
        chkShowAllTraits = new TCheckBox(this, QStringLiteral("chkShowAllTraits"), QStringLiteral("Show All Traits"));
        chkShowAllTraits->setParent(page);
        chkShowAllTraits->SetBounds(8, 8, 120, 20);
        cbxSortBy = new TComboBox(this, QStringLiteral("cbxSortBy"));
        cbxSortBy->setParent(page);
        cbxSortBy->SetStyle(csDropDownList);
        cbxSortBy->Items().Add(QStringLiteral("Name"));
        cbxSortBy->Items().Add(QStringLiteral("Trait Type"));
        cbxSortBy->SetItemIndex(0);
        cbxSortBy->SetBounds(138, 6, 120, 22);
        lbxTraits = PageList(page, "lbxTraits", 34);
        memTraitDetails = Details(page, "memTraitDetails");
        btnAddTrait = PageButton(page, "btnAddTrait", "&Add... ", 8);
        btnEditTrait = PageButton(page, "btnEditTrait", "&Edit...", 38);
        btnDeleteTrait = PageButton(page, "btnDeleteTrait", "&Delete ", 68);
        lbxTraits->OnClick = [this](TObject*) { ShowTrait(); };
        lbxTraits->OnDblClick = [this](TObject*) { EditTrait(); };
        cbxSortBy->OnChange = [this](TObject*) { FillTraits(CurrentTrait()); };
        chkShowAllTraits->OnClick = [this](TObject*) {
            if (!FCreating)
                FillTraits(CurrentTrait());
        };
        btnAddTrait->OnClick = [this](TObject*) {
            QString name;
            if (AddTraitItem(name))
                FillTraits(name);
        };
        btnEditTrait->OnClick = [this](TObject*) { EditTrait(); };
        btnDeleteTrait->OnClick = [this](TObject*) { DeleteTrait(); };
    }

    void BuildTasksPage(QWidget* page)
    {
        lbxTasks = PageList(page, "lbxTasks");
        grdTaskItems = MakeTaskGrid(this, QStringLiteral("grdTaskItems"));
        grdTaskItems->setParent(page);
        grdTaskItems->SetBounds(268, 8, 340, 422);
        btnAddTask = PageButton(page, "btnAddTask", "&Add... ", 8);
        btnEditTask = PageButton(page, "btnEditTask", "&Edit...", 38);
        btnDeleteTask = PageButton(page, "btnDeleteTask", "&Delete ", 68);
        lbxTasks->OnClick = [this](TObject*) { ShowTask(); };
        lbxTasks->OnDblClick = [this](TObject*) { btnEditTask->Click(); };
        btnAddTask->OnClick = [this](TObject*) {
            QString name;
            if (AddTask(name))
                FillTasks(name);
        };
        btnEditTask->OnClick = [this](TObject*) {
            const int id = SelectedTaskID();
            QString name;
            if (id >= 0 && EditTask(id, name))
                FillTasks(name);
        };
        btnDeleteTask->OnClick = [this](TObject*) {
            const int id = SelectedTaskID();
            if (id < 0)
                return;
            const QString name = lbxTasks->Items().Strings(lbxTasks->ItemIndex());
            if (AskYesNoCancel(QStringLiteral("Delete Task Item"), QStringLiteral("Confirmation"),
                               QStringLiteral("Are you sure you want to delete \"%1\" from the task list?").arg(name))
                != mrYes)
                return;
            DeleteTaskItem(id);
            FillTasks(QString());
        };
    }

    void BuildWeightsPage(QWidget* page)
    {
        grdWeights = new TkxCellGrid(this, QStringLiteral("grdWeights"));
        grdWeights->setParent(page);
        grdWeights->SetBounds(8, 8, 600, 422);
        grdWeights->SetColCount(5);
        grdWeights->SetRowCount(2);
        grdWeights->SetFixedRows(1);
        grdWeights->SetFixedCols(0);
        const char* titles[] = {"Weight Name", "Short Name", "Livestock Type", "Start Age", "End Age"};
        for (int c = 0; c < 5; ++c) {
            grdWeights->SetCells(c, 0, QString::fromLatin1(titles[c]));
            grdWeights->SetColWidths(c, c == 0 ? 180 : 100);
        }
        btnAddWeight = PageButton(page, "btnAddWeight", "&Add... ", 8);
        btnEditWeight = PageButton(page, "btnEditWeight", "&Edit...", 38);
        btnDeleteWeight = PageButton(page, "btnDeleteWeight", "&Delete ", 68);
        grdWeights->OnDblClick = [this](TObject*) { btnEditWeight->Click(); };
        btnAddWeight->OnClick = [this](TObject*) {
            QString name;
            if (AddWeightItem(name))
                FillWeights(name);
        };
        btnEditWeight->OnClick = [this](TObject*) {
            const int id = GetWeightIDByNameInt(SelectedWeight());
            QString name;
            if (!SelectedWeight().isEmpty() && id >= 0 && EditWeightItem(id, name))
                FillWeights(name);
        };
        btnDeleteWeight->OnClick = [this](TObject*) {
            const QString name = SelectedWeight();
            const int id = GetWeightIDByNameInt(name);
            if (name.isEmpty() || id < 0)
                return;
            if (AskYesNoCancel(QStringLiteral("Delete Weight Item"), QStringLiteral("Confirmation"),
                               QStringLiteral("All weight records of weight type \"%1\" will be deleted\r\rAre you sure you want to delete it from the weight list?")
                                   .arg(name))
                != mrYes)
                return;
            DeleteWeightItem(id);
            FillWeights(QString());
        };
    }

    void BuildBreedPage(QWidget* page, bool index)
    {
        TListBox* list = PageList(page, index ? "lbxBreedIndexes" : "lbxBreedValues");
        TMemo* details = Details(page, index ? "memBIDetails" : "memBVDetails");
        TButton* add = PageButton(page, index ? "btnAddBI" : "btnAddBV", "&Add... ", 8);
        TButton* edit = PageButton(page, index ? "btnEditBI" : "btnEditBV", "&Edit...", 38);
        TButton* del = PageButton(page, index ? "btnDeleteBI" : "btnDeleteBV", "&Delete ", 68);
        (index ? lbxBreedIndexes : lbxBreedValues) = list;
        (index ? memBIDetails : memBVDetails) = details;
        (index ? btnAddBI : btnAddBV) = add;
        (index ? btnEditBI : btnEditBV) = edit;
        (index ? btnDeleteBI : btnDeleteBV) = del;
        list->OnClick = [this, index](TObject*) { ShowBreed(index); };
        list->OnDblClick = [edit](TObject*) { edit->Click(); };
        add->OnClick = [this, index](TObject*) {
            if (!HasIARAdminWrite())
                return;
            int id = -1;
            if (index ? AddBreedIndex(id) : AddBreedValue(id))
                FillBreed(index, id);
        };
        edit->OnClick = [this, index](TObject*) {
            const int id = SelectedBreedID(index);
            if (!HasIARAdminWrite() || id < 0)
                return;
            if (index ? EditBreedIndex(id) : EditBreedValue(id)) {
                if (!index)
                    lbxBreedIndexes->Clear();
                FillBreed(index, id);
            }
        };
        del->OnClick = [this, index](TObject*) { DeleteBreed(index); };
    }

    // ---- Traits ----

    QString CurrentTrait() const { return lbxTraits->ItemIndex() >= 0 ? lbxTraits->Items().Strings(lbxTraits->ItemIndex()) : QString(); }

    void FillTraits(const QString& select)
    {
        QStringList conditions;
        if (!ProgramOptions.SA_BreedPlan)
            conditions << QStringLiteral(" (IsBreedPlan = 0)");
        if (!ProgramOptions.SA_LambPlan)
            conditions << QStringLiteral(" (IsLambPlan = 0)");
        QString sql = QStringLiteral("SELECT TraitLongName, TraitType FROM SA_TraitList");
        TSQLParams p;
        if (EditionFlags.SqlServerEdition && !chkShowAllTraits->Checked()) {
            sql += QStringLiteral(" INNER JOIN (SELECT TraitID FROM SA_LocalTraits WHERE ClientID = :ClientID) AS LT ON LT.TraitID = SA_TraitList.TraitID");
            p.push_back({"ClientID", CurrentClientID()});
        }
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        sql += cbxSortBy->ItemIndex() == 1 ? QStringLiteral(" ORDER BY TraitType, TraitLongName") : QStringLiteral(" ORDER BY TraitLongName");
        lbxTraits->Clear();
        auto q = OpenQuery(sql, p, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            const QString name = TextOf(q.get(), "TraitLongName");
            if (!FExcluded.contains(name))
                lbxTraits->Items().Add(name);
        }
        const int at = int(lbxTraits->Items().IndexOf(select));
        lbxTraits->SetItemIndex(at >= 0 ? at : lbxTraits->Count() > 0 ? 0 : -1);
        ShowTrait();
    }

    void ShowTrait()
    {
        memTraitDetails->Clear();
        const QString name = CurrentTrait();
        btnEditTrait->SetEnabled(!name.isEmpty());
        btnDeleteTrait->SetEnabled(false);
        if (name.isEmpty())
            return;
        auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_TraitList WHERE (TraitLongName = :Name)"), {{"Name", name, ftString}}, ooReRaise);
        if (q->Eof())
            return;
        QStringList lines;
        lines << name;
        lines << QStringLiteral("Short Name: ") + TextOf(q.get(), "TraitShortName");
        if (EditionFlags.SqlServerEdition && IsReproductionTrait(name, TextOf(q.get(), "TraitShortName")))
            lines << QStringLiteral("[System Trait]");
        const QString type = TextOf(q.get(), "TraitType");
        lines << QStringLiteral("Trait Type: ") + TraitTypeName(type);
        lines << QStringLiteral("Create Type: ") + (TextOf(q.get(), "CreateType") == QLatin1String("S") ? QStringLiteral("Single") : QStringLiteral("Multiple"));
        if (type == QLatin1String("N") && FlagOf(q.get(), "ApplyRange"))
            lines << QStringLiteral("Range %1 To %2").arg(FloatToStr(q->FieldByName("RangeFrom")->AsFloat()), FloatToStr(q->FieldByName("RangeTo")->AsFloat()));
        if (type == QLatin1String("L"))
            lines << QStringLiteral("List Items:") << SplitListItems(TextOf(q.get(), "ListItem"));
        lines << QStringLiteral("Comment: ") + TextOf(q.get(), "Comment");
        lines << QStringLiteral("Name for Export File: ") + TextOf(q.get(), "ExportName");
        memTraitDetails->SetText(lines.join(QLatin1Char('\n')));
        btnDeleteTrait->SetEnabled(!FlagOf(q.get(), "IsBreedPlan") && !FlagOf(q.get(), "IsLambPlan"));
    }

    void EditTrait()
    {
        const int id = GetTraitIDByNameInt(CurrentTrait());
        QString name;
        if (!btnEditTrait->Enabled() || id < 0)
            return;
        if (EditTraitItem(id, name))
            FillTraits(name);
    }

    void DeleteTrait()
    {
        const QString name = CurrentTrait();
        const int id = GetTraitIDByNameInt(name);
        if (id < 0)
            return;
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_TraitList WHERE (TraitID = :ID) AND (IsNotDeletable <> 0)"), {{"ID", id}}, 0) > 0) {
            ShowInfoMessage(QStringLiteral("Delete Trait Item"), QStringLiteral("Error"),
                            QStringLiteral("You cannot delete a non-deletable trait.\r\n(To delete this trait, go to Edit and set this trait to allow delete.)"));
            return;
        }
        if (AskYesNoCancel(QStringLiteral("Delete Trait Item"), QStringLiteral("Confirmation"),
                           QStringLiteral("You are about to delete \"%1\" from Trait Item list\r\n\r\nALL RECORDS IN ALL FILES FOR THIS TRAIT ONCE DELETED, WILL BE "
                                          "LOST FOREVER!\r\n(E.G. ALL ANIMAL TRAIT RECORDS, ALL FORMULAE WITH THIS TRAIT)\r\n\r\nDo you want to proceed?")
                               .arg(name))
            != mrYes)
            return;
        const int at = lbxTraits->ItemIndex();
        DeleteTraitItem(id);
        FillTraits(QString());
        if (lbxTraits->Count() > 0) {
            lbxTraits->SetItemIndex(std::min(at, lbxTraits->Count() - 1));
            ShowTrait();
        }
    }

    // ---- Tasks ----

    int SelectedTaskID() const
    {
        if (lbxTasks->ItemIndex() < 0)
            return -1;
        return GetIntegerFromSQL(QStringLiteral("SELECT TaskID FROM SA_TaskList WHERE (TaskName = :Name)"),
                                 {{"Name", lbxTasks->Items().Strings(lbxTasks->ItemIndex()), ftString}}, -1);
    }

    void FillTasks(const QString& select)
    {
        lbxTasks->Clear();
        auto q = OpenQuery(QStringLiteral("SELECT TaskName FROM SA_TaskList ORDER BY TaskName"), ooReRaise);
        for (; !q->Eof(); q->Next())
            lbxTasks->Items().Add(TextOf(q.get(), "TaskName"));
        const int at = int(lbxTasks->Items().IndexOf(select));
        lbxTasks->SetItemIndex(at >= 0 ? at : lbxTasks->Count() > 0 ? 0 : -1);
        ShowTask();
    }

    void ShowTask()
    {
        ClearTaskGrid(grdTaskItems);
        const int id = SelectedTaskID();
        if (id < 0)
            return;
        FillTaskItemsGrid(grdTaskItems, id);
        QString title = lbxTasks->Items().Strings(lbxTasks->ItemIndex());
        SetCaption(ScreenCaption + QStringLiteral(" - ") + title.replace(QStringLiteral(" & "), QStringLiteral(" && ")));
    }

    // ---- Weights ----

    QString SelectedWeight() const { return grdWeights->Row() >= 1 ? grdWeights->Cells(0, grdWeights->Row()) : QString(); }

    void FillWeights(const QString& select)
    {
        QStringList conditions;
        if (!ProgramOptions.SA_BreedPlan)
            conditions << QStringLiteral(" (Saw.IsBreedPlan = 0)");
        if (!ProgramOptions.SA_LambPlan)
            conditions << QStringLiteral("(Saw.IsLambPlan = 0)");
        QString sql = QStringLiteral("select Saw.*, LT.TypeName AS LivestockName from sa_weightlist AS Saw LEFT JOIN LivestockTypes AS LT on LT.TypeID = "
                                     "Saw.LivestockTypeID ");
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        sql += QStringLiteral(" ORDER BY Saw.WeightName");
        grdWeights->SetRowCount(2);
        for (int c = 0; c < 5; ++c)
            grdWeights->SetCells(c, 1, QString());
        int row = 1, selected = 1;
        auto q = OpenQuery(sql, ooReRaise);
        for (; !q->Eof(); q->Next(), ++row) {
            grdWeights->SetRowCount(row + 1);
            grdWeights->SetCells(0, row, TextOf(q.get(), "WeightName"));
            grdWeights->SetCells(1, row, TextOf(q.get(), "WeightShortName"));
            grdWeights->SetCells(2, row, TextOf(q.get(), "LivestockName"));
            grdWeights->SetCells(3, row, TextOf(q.get(), "StartAge"));
            grdWeights->SetCells(4, row, TextOf(q.get(), "EndAge"));
            if (grdWeights->Cells(0, row) == select)
                selected = row;
        }
        grdWeights->FocusCell(0, selected);
    }

    // ---- Breed values and indexes ----

    int SelectedBreedID(bool index) const
    {
        TListBox* list = index ? lbxBreedIndexes : lbxBreedValues;
        const QList<int>& ids = index ? FIndexIDs : FValueIDs;
        return list->ItemIndex() >= 0 && list->ItemIndex() < ids.size() ? ids.at(list->ItemIndex()) : -1;
    }

    void FillBreed(bool index, int select)
    {
        TListBox* list = index ? lbxBreedIndexes : lbxBreedValues;
        QList<int>& ids = index ? FIndexIDs : FValueIDs;
        list->Clear();
        ids.clear();
        auto q = OpenQuery(index ? QStringLiteral("SELECT * FROM sa_BreedIndexes ORDER BY LongName") : QStringLiteral("SELECT * FROM sa_BreedValues ORDER BY LongName"),
                           ooReRaise);
        for (; !q->Eof(); q->Next()) {
            list->Items().Add(TextOf(q.get(), "LongName"));
            ids << q->FieldByName(index ? "BreedIndexID" : "BreedValueID")->AsInteger();
        }
        const int at = int(ids.indexOf(select));
        list->SetItemIndex(at >= 0 ? at : list->Count() > 0 ? 0 : -1);
        ShowBreed(index);
    }

    void ShowBreed(bool index)
    {
        TMemo* details = index ? memBIDetails : memBVDetails;
        details->Clear();
        const int id = SelectedBreedID(index);
        if (id < 0)
            return;
        std::unique_ptr<TBVObj> object(index ? new TBIObj : new TBVObj);
        auto q = OpenQuery(index ? QStringLiteral("SELECT * FROM SA_BreedIndexes WHERE BreedIndexID = :ID") : QStringLiteral("SELECT * FROM SA_BreedValues WHERE BreedValueID = :ID"),
                           {{"ID", id}}, ooReRaise);
        if (q->Eof())
            return;
        object->LoadFromDataSet(q.get());
        object->LoadBreeds();
        QStringList lines = {object->LongName, QStringLiteral("Short Name: ") + object->ShortName,
                             QStringLiteral("Decimal Places: ") + (object->DecimalPlaces ? QString::number(object->DecimalPlaces) : QString()),
                             QStringLiteral("Range: %1 to %2").arg(FloatToStr(object->RangeFrom), FloatToStr(object->RangeTo)), QStringLiteral("Sex: ") + object->Sex,
                             QStringLiteral("Breeds: ") + object->Breeds.join(QStringLiteral(", ")), QStringLiteral("Comment: ") + object->Comment,
                             QStringLiteral("Name for Export File: ") + object->ExportName};
        if (index) {
            auto* bi = static_cast<TBIObj*>(object.get());
            bi->BuildFormulaText();
            lines << QStringLiteral("Calculation: ") + bi->FormulaText;
        }
        details->SetText(lines.join(QLatin1Char('\n')));
    }

    void DeleteBreed(bool index)
    {
        const int id = SelectedBreedID(index);
        if (!HasIARAdminWrite() || id < 0)
            return;
        TListBox* list = index ? lbxBreedIndexes : lbxBreedValues;
        const QString name = list->Items().Strings(list->ItemIndex());
        const QString table = index ? QStringLiteral("SA_BreedIndexes") : QStringLiteral("SA_BreedValues");
        const QString key = index ? QStringLiteral("BreedIndexID") : QStringLiteral("BreedValueID");
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2 = :ID) AND (IsNotDeletable <> 0)").arg(table, key), {{"ID", id}}, 0) > 0) {
            ShowInfoMessage(QStringLiteral("Delete Trait Item"), QStringLiteral("Error"),
                            index ? QStringLiteral("You cannot delete this breed index.\r\n(To delete this breed index, go to Edit and set this breed index to allow "
                                                   "delete.)")
                                  : QStringLiteral("You cannot delete this breed value.\r\n(To delete this breed value, go to Edit and set this breed value to allow "
                                                   "delete.)"));
            return;
        }
        if (!index) {
            const QStringList users = GetBreedIndexesUsingValue(id);
            if (!users.isEmpty()) {
                ShowInfoMessage(Caption(), QStringLiteral("Error"),
                                QStringLiteral("Cannot delete this breed value as its used in the following breed indexes:\r\r") + users.join(QStringLiteral("\r")));
                return;
            }
        }
        const QString question = index ? QStringLiteral("Do you want to delete breed index \"%1\"?").arg(name)
                                       : QStringLiteral("Do you want to delete breed value \"%1\"?").arg(name);
        if (AskYesNoCancel(Caption(), QStringLiteral("Confirm"), question) != mrYes)
            return;
        if (index)
            DeleteBreedIndex(id);
        else
            DeleteBreedValue(id);
        FillBreed(index, -1);
    }

    bool FCreating = false;
    QStringList FExcluded;
    QList<int> FValueIDs, FIndexIDs;
};

} // namespace

void ShowTraitSetup(int page)
{
    TfmSetup form;
    form.pcSetup->SetActivePageIndex(std::clamp(page, 0, form.pcSetup->PageCount() - 1));
    form.EnterPage();
    form.ShowModal();
}
