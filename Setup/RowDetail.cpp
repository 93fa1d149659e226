#include "Setup/RowDetail.h"

#include "Setup/SetupDlg.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

TRowDetail::TRowDetail(TComponent* owner, int perennialID, bool locked, double plantSpacing)
    : T_KeyDlgForm(owner, QStringLiteral("RowDetail")), PerennialID(perennialID), Locked(locked), PlantSpacing(plantSpacing)
{
    SetCaption(QStringLiteral("Row and Plant Spaces Details"));
    SetClientWidth(420);
    SetClientHeight(432);
    grdRows = new TDBGrid(this, QStringLiteral("grdRows"));
    grdRows->SetBounds(8, 8, 404, 330);
    grdRows->SetAnchors(akLeft | akTop | akRight | akBottom);
    lbTotalRows = new TLabel(this, QStringLiteral("lbTotalRows"));
    lbTotalRows->SetBounds(8, 344, 300, 16);
    lbTotalRows->SetAnchors(akLeft | akBottom);
    btnDeleteRows = new TButton(this, QStringLiteral("btnDeleteRows"), QStringLiteral("&Delete Rows"));
    btnDeleteRows->SetBounds(8, 366, 100, 25);
    btnDeleteRows->SetAnchors(akLeft | akBottom);
    btnDeleteRows->SetHint(QStringLiteral("Delete ALL rows with zero Plant Spaces?"));
    TTavPermission* rights = TavPermission();
    btnDeleteRows->SetVisible(ProgramFlags.BrenmoorCompanyFlag && rights && rights->Cropping && rights->Cropping->GetWrite());
    btnDeleteRows->OnClick = [this](TObject*) { DeleteRowsClick(); };
    // "&Close" takes the place of OK and Cancel.
    btnClose = new TButton(paKeyButtons, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(btOK->Left(), btOK->Top(), btOK->Width(), btOK->Height());
    btnClose->OnClick = [this](TObject*) {
        if (PostIfEditing(mtRows.get()))
            SetModalResult(mrOk);
    };
    btOK->SetVisible(false);
    btCancel->SetVisible(false);

    mtRows = std::make_unique<TMemTable>(nullptr);
    Reopen();
    mtRows->BeforePost = [this](TDataSet* row) {
        if (FLoading)
            return;
        ExecuteSQL(QStringLiteral("UPDATE PerennialRowDetail SET RowNumber = :RowNumber, VineSpace = :VineSpace, RowLength = :RowLength WHERE "
                                  "(PerennialID = :PerennialID) AND (SectionID = :SectionID) AND (RowID = :RowID)"),
                   TSQLParams{{"RowNumber", row->FieldByName("RowNumber")->AsString()},
                              {"VineSpace", row->FieldByName("VineSpace")->AsInteger()},
                              {"RowLength", row->FieldByName("RowLength")->AsFloat()},
                              {"PerennialID", PerennialID},
                              {"SectionID", row->FieldByName("SectionID")->AsInteger()},
                              {"RowID", row->FieldByName("RowID")->AsInteger()}});
    };
    mtRows->AfterPost = [this](TDataSet*) {
        if (!FLoading)
            RowsChanged = true;
    };
    mtRows->FieldByName("VineSpace")->OnChange = [this](TField*) {
        if (FCalculating || FLoading)
            return;
        FCalculating = true;
        mtRows->FieldByName("RowLength")->SetAsFloat(mtRows->FieldByName("VineSpace")->AsInteger() * PlantSpacing);
        FCalculating = false;
    };
    mtRows->FieldByName("RowLength")->OnChange = [this](TField*) {
        if (FCalculating || FLoading)
            return;
        FCalculating = true;
        mtRows->FieldByName("VineSpace")
            ->SetAsInteger(PlantSpacing == 0 ? 0 : int(Round(mtRows->FieldByName("RowLength")->AsFloat() / PlantSpacing)));
        FCalculating = false;
    };
    dsRows = new TDataSource(this);
    dsRows->SetName(QStringLiteral("dsRows"));
    dsRows->SetDataSet(mtRows.get());
    grdRows->SetDataSource(dsRows);
    // Locked sections: only the row labels can change.
    const QString lockedMark = Locked ? QStringLiteral("\tT") : QString();
    for (const QString& column : {QStringLiteral("SectionNumber\t8\tSection Number\tT"), QStringLiteral("RowNumber\t10\tRow Number"),
                                  QStringLiteral("VineSpace\t10\tPlant Spaces") + lockedMark, QStringLiteral("RowLength\t10\tRow Length") + lockedMark})
        grdRows->Selected().Add(column);
    grdRows->ApplySelected();
    grdRows->SetKeyOptions(TDBGridKeyOptions(0));
    // Locked sections keep the cursor on the row labels; otherwise the section number is passed over.
    grdRows->OnColEnter = [this](TObject*) {
        TField* field = grdRows->SelectedField();
        if (!field || field->FieldName().compare(QStringLiteral("RowNumber"), Qt::CaseInsensitive) == 0)
            return;
        if (Locked || field->FieldName().compare(QStringLiteral("SectionNumber"), Qt::CaseInsensitive) == 0)
            grdRows->SetSelectedField(mtRows->FieldByName("RowNumber"));
    };
    DoCreate();
}

TRowDetail::~TRowDetail()
{
    mtRows->Close();
}

void TRowDetail::Reopen()
{
    const auto rows = OpenQuery(
        QStringLiteral("SELECT PerennialRowDetail.*, PerennialRowSections.SectionNumber, PerennialRowSections.NumberOfRows, '' AS Variety, '' AS RootStock "
                       "FROM PerennialRowDetail INNER JOIN PerennialRowSections ON (PerennialRowDetail.ClientID = PerennialRowSections.ClientID) AND "
                       "(PerennialRowDetail.SectionID = PerennialRowSections.SectionID) AND (PerennialRowDetail.PerennialID = "
                       "PerennialRowSections.PerennialID) WHERE (PerennialRowDetail.PerennialID = :APerennialID) ORDER BY "
                       "PerennialRowSections.SectionNumber, PerennialRowDetail.RowNumber"),
        TSQLParams{{"APerennialID", PerennialID}}, ooReRaise);
    FLoading = true;
    const auto done = qScopeGuard([this] { FLoading = false; });
    const bool first = !mtRows->Active();
    if (first) {
        mtRows->LoadFromDataSet(rows.get(), mtcpoStructure);
    } else {
        mtRows->EmptyTable();
        mtRows->LoadFromDataSet(rows.get(), mtcpoAppend);
    }
    mtRows->First();
    lbTotalRows->SetCaption(QStringLiteral("Total Number of Rows :") + QStringLiteral(" ") + QString::number(mtRows->RecordCount()) +
                            QStringLiteral(" "));
}

void TRowDetail::DeleteRowsClick()
{
    if (Locked)
        return;
    if (AskYesNo(Caption(), QStringLiteral("Confirmation"), QStringLiteral("\nAre you sure you wish to delete ALL rows with zero Plant Spaces?")) !=
        TavMsgYes)
        return;
    if (!PostIfEditing(mtRows.get()))
        return;
    ExecuteSQL(QStringLiteral("DELETE FROM PerennialRowDetail WHERE (([VineSpace] IS NULL) OR ([VineSpace] <= 0)) AND (PerennialID = %1)")
                   .arg(PerennialID));
    RowsChanged = true;
    Reopen();
}

bool ShowRowDetails(int PerennialID, bool Locked, double PlantSpacing)
{
    TRowDetail form(nullptr, PerennialID, Locked, PlantSpacing);
    const bool closed = form.ShowModal() == mrOk;
    CancelIfEditing(form.mtRows.get());
    return closed && form.RowsChanged;
}
