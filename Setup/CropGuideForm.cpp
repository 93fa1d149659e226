/*
 * Shows one variety's growth stage values for one item in a grid and saves the edits row by row. A
 * descendant calls ShowGuideRows with its table and keys, which posts any open edit, runs a live
 * query and hangs it on the grid through the data source. PostGuide saves an edit still open when
 * the grid loses focus, before other rows are shown and on closing. The query belongs to the
 * window and has to be detached from the data source before it is replaced or destroyed.
 */
#include "Setup/CropGuideForm.h"

#include "Shared/Shell/ErrorTrap.h"
#include "Setup/SetupDlg.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QComboBox>

TCropGuideForm::TCropGuideForm(TComponent* owner, const QString& name) : T_KeyDlgForm(owner, name)
{
    SetClientWidth(520);
    SetClientHeight(400);
    auto* label = new TLabel(this, QStringLiteral("lbItem"), QStringLiteral("&Item"));
    label->SetBounds(8, 12, 60, 13);
    cbItem = new TComboBox(this, QStringLiteral("cbItem"));
    cbItem->SetBounds(70, 8, 300, 21);
    cbItem->SetStyle(csDropDownList);
    grGuide = new TDBGrid(this, QStringLiteral("grGuide"));
    grGuide->SetBounds(8, 36, 504, 320);
    grGuide->SetKeyOptions(dgEnterToTab | dgAllowDelete);
    dsGuide = new TDataSource(this);
    dsGuide->SetName(QStringLiteral("dsGuide"));
    grGuide->SetDataSource(dsGuide);
    grGuide->Selected().SetText(QStringLiteral("Stage\t41\tStage\tT\nLowValue\t15\tLow Value\nHighValue\t15\tHigh Value"));
    grGuide->OnExit = [this](TObject*) { PostGuide(); };
    btOK->SetCaption(QStringLiteral("&Close"));
    btOK->SetModalResult(mrOk);
    btCancel->SetVisible(false);
    btHelp->SetCaption(QStringLiteral("&Help"));
    // Closing goes ahead even when the post fails, because PostGuide has by then dropped the
    // change and reported it.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        PostGuide();
        canClose = true;
    };
}

TCropGuideForm::~TCropGuideForm()
{
    // qGuide is destroyed right after this body, while the data source lives on until the base
    // class frees its components; detaching keeps it from pointing at a destroyed query.
    dsGuide->SetDataSet(nullptr);
}

QString TCropGuideForm::UnavailableStage()
{
    return QStringLiteral("** ") + QStringLiteral("Unavailable") + QStringLiteral(" **");
}

void TCropGuideForm::ShowGuideRows(const QString& table, int varietyID, int itemID)
{
    PostGuide();
    // Assigning qGuide below destroys the previous query, so the grid must let go of it first.
    dsGuide->SetDataSet(nullptr);
    qGuide = OpenQuery(QStringLiteral("SELECT G.*, IIf(M.Stage Is Null, :U, M.Stage) AS Stage FROM %1 AS G LEFT JOIN GrowthStagesMaster AS M ON G.GrowthID = M.GrowthID "
                                      "WHERE G.VarietyID = :V AND G.ItemID = :I ORDER BY G.GrowthID")
                           .arg(table),
                       {{"U", UnavailableStage()}, {"V", varietyID}, {"I", itemID}}, ooLive | ooReRaise);
    // Guide rows are made by the windows only: a row inserted in the grid is refused silently.
    qGuide->BeforeInsert = [](TDataSet*) { Abort(); };
    dsGuide->SetDataSet(qGuide.get());
    grGuide->ApplySelected();
}

void TCropGuideForm::UpdateItemButton()
{
    // The drop-down button only shows when there is a choice to make.
    cbItem->setStyleSheet(ItemButtonShown() ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: none; } QComboBox::down-arrow { image: none; }"));
}

void TCropGuideForm::PostGuide()
{
    if (!qGuide || !IsEditing(qGuide.get()))
        return;
    try {
        qGuide->Post();
    } catch (const std::exception& e) {
        // Cancelled before the message, so that a focus change caused by the message finds no open
        // edit to post again.
        qGuide->Cancel();
        ShowError(e, QStringLiteral("TCropGuideForm.PostGuide()"));
    }
}

bool TCropGuideForm::ItemButtonShown() const
{
    return cbItem->Items().Count() > 1;
}
