#include "Cropping/View/fmOverheadsDetails.h"

#include "Shared/CropAreas/OverheadsGlobal.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TfmOverheadsDetails::TfmOverheadsDetails(int BudgetID, int PdkID, const QString& Season, bool IsCurrent, double AArea, double TotalAArea,
                                         double Share, const QString& Title, TComponent* owner)
    : T_KeyForm(owner, QStringLiteral("fmOverheadsDetails")), FBudgetID(BudgetID), FPdkID(PdkID), FSeason(Season), FIsCurrent(IsCurrent),
      FAArea(AArea), FTotalAArea(TotalAArea)
{
    SetCaption(QStringLiteral("General Overheads details..."));
    SetClientWidth(540);
    SetClientHeight(360);
    SetConstraints(TSizeConstraints{420, 280, 0, 0});
    SetPosition(poOwnerFormCenter);
    FClientName = GetClientNameForID(CurrentClientID());
    int farm = 0;
    GetFarmAndPdkForPdkID(PdkID, FPdkName, FFarmName, farm);
    if (BudgetID > 0)
        FBudgetName = GetPABRFieldValue(QStringLiteral("PABRName"), MakePABRIDWhere(BudgetID, false), QString()).toString();

    pnlTitle = new TkxPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(26);
    pnlTitle->SetTag(1);
    pnlTitle->SetCaption(Title.isEmpty() ? GetPdkName(PdkID) + QStringLiteral(" - ") + Season : Title);

    auto* bottom = new TkxPanel(this, QStringLiteral("pnlButtons"));
    bottom->SetAlign(alBottom);
    bottom->SetHeight(36);
    bottom->SetBevelOuter(bvNone);
    btnBrowse = new TButton(bottom, QStringLiteral("btnBrowse"), QStringLiteral("&Browse YTD"));
    btnBrowse->SetBounds(8, 6, 90, 25);
    btnOk = new TButton(bottom, QStringLiteral("btnOk"), QStringLiteral("&Close"));
    btnOk->SetBounds(450, 6, 83, 25);
    btnOk->SetAnchors(akTop | akRight);
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
    btnOk->SetCancel(true);

    // The footer: the share passed in, under the amount column.
    auto* footer = new TkxPanel(this, QStringLiteral("pnlFooter"));
    footer->SetAlign(alBottom);
    footer->SetHeight(22);
    footer->SetTag(1);
    lblFooterTotal = new TLabel(footer, QStringLiteral("lblFooterTotal"), QStringLiteral("Total :"));
    lblFooterTotal->SetBounds(8, 3, 120, 16);
    lblFooterAmount = new TLabel(footer, QStringLiteral("lblFooterAmount"), Format(QStringLiteral("%m"), {Share}));
    lblFooterAmount->SetAutoSize(false);
    lblFooterAmount->SetAlignment(taRightJustify);
    lblFooterAmount->SetBounds(400, 3, 130, 16);
    lblFooterAmount->SetAnchors(akTop | akRight);

    grd = new TwwDBGrid(this, QStringLiteral("grd"));
    grd->SetAlign(alClient);
    grd->SetReadOnly(true);
    grd->SetColor(TColor(16770790));

    qry = new TkxQuery(this);
    qry->SetName(QStringLiteral("qry"));
    qry->SetDatabaseName(TavLocalDBName);
    qryBrowse = new TkxQuery(this);
    qryBrowse->SetName(QStringLiteral("qryBrowse"));
    qryBrowse->SetDatabaseName(TavLocalDBName);
    AddFields(qry, false);
    AddFields(qryBrowse, true);
    auto* source = new TDataSource(this);
    source->SetDataSet(qry);
    grd->SetDataSource(source);
    btnBrowse->OnClick = [this](TObject*) { btnBrowseClick(); };
    DoCreate();

    // The centres without an account code; those with one and the projects centre belong to the
    // month-end overheads of the server editions, which are not built.
    qry->SetSQLText(MakeOverheadCentresSQL(true, false, false));
    qry->Open();
}

void TfmOverheadsDetails::AddFields(TkxQuery* Query, bool Browse)
{
    const auto add = [&](TField* f, const QString& name, const QString& label, bool visible, int width) {
        f->SetFieldName(name);
        f->SetDisplayLabel(label);
        f->SetVisible(visible);
        if (width > 0)
            f->SetDisplayWidth(width);
        f->SetDataSet(Query);
        return f;
    };
    if (Browse) {
        add(new TStringField(this), QStringLiteral("BusinessUnit"), QStringLiteral("Business~Unit"), true, 30)->SetFieldKind(fkCalculated);
        static_cast<TStringField*>(Query->FindField(QStringLiteral("BusinessUnit")))->SetSize(60);
        add(new TStringField(this), QStringLiteral("Farm"), QStringLiteral("Farm"), true, 20)->SetFieldKind(fkCalculated);
        add(new TStringField(this), QStringLiteral("SourcePdk"), QStringLiteral("Paddock"), true, 20)->SetFieldKind(fkCalculated);
        auto* budget = add(new TStringField(this), QStringLiteral("Budget"), QStringLiteral("Budget"), FBudgetID > 0, 30);
        static_cast<TStringField*>(budget)->SetSize(100);
        budget->SetFieldKind(fkCalculated);
        auto* year = add(new TStringField(this), QStringLiteral("Year"), QStringLiteral("Season"), true, 6);
        year->SetFieldKind(fkCalculated);
        year->SetAlignment(taRightJustify);
    }
    static_cast<TStringField*>(add(new TStringField(this), QStringLiteral("Pdk"), QStringLiteral("Overhead Item"), true, 56))->SetSize(50);
    add(new TIntegerField(this), QStringLiteral("PdkID"), QStringLiteral("PdkID"), false, 0);
    add(new TIntegerField(this), QStringLiteral("SpreadMethod"), QStringLiteral("SpreadMethod"), false, 0);
    static_cast<TStringField*>(add(new TStringField(this), QStringLiteral("ACCode"), QStringLiteral("ACCode"), false, 0))->SetSize(50);
    auto* amount = static_cast<TFloatField*>(add(new TCurrencyField(this), QStringLiteral("ProRateredAmtForArea"), QStringLiteral("Amount"), true, 14));
    amount->SetFieldKind(fkCalculated);
    amount->SetDisplayFormat(QStringLiteral("$#########.00"));
    Query->OnCalcFields = [this, Browse](TDataSet* ds) { CalcFields(ds, Browse); };
}

void TfmOverheadsDetails::CalcFields(TDataSet* DataSet, bool Browse)
{
    double amount = 0;
    const bool coded = !DataSet->FieldByName(QStringLiteral("ACCode"))->IsNull() && !DataSet->FieldByName(QStringLiteral("ACCode"))->AsString().trimmed().isEmpty();
    if (!coded && FIsCurrent)
        amount = GetOnFarmProRateredOverheadsForArea(FBudgetID, FSeason, FAArea, FTotalAArea, DataSet->FieldByName(QStringLiteral("PdkID"))->AsInteger());
    DataSet->FieldByName(QStringLiteral("ProRateredAmtForArea"))->SetAsFloat(amount);
    if (!Browse)
        return;
    DataSet->FieldByName(QStringLiteral("BusinessUnit"))->SetAsString(FClientName);
    DataSet->FieldByName(QStringLiteral("Farm"))->SetAsString(FFarmName);
    DataSet->FieldByName(QStringLiteral("SourcePdk"))->SetAsString(FPdkName);
    DataSet->FieldByName(QStringLiteral("Budget"))->SetAsString(FBudgetID > 0 ? FBudgetName : QString());
    DataSet->FieldByName(QStringLiteral("Year"))->SetAsString(FSeason);
}

void TfmOverheadsDetails::btnBrowseClick()
{
    qryBrowse->Close();
    qryBrowse->SetSQLText(qry->SQL().Text());
    qryBrowse->Open();
    BrowseDataset(QStringLiteral("Browse General Overhead details for the selected Area..."), qryBrowse, 0);
    qryBrowse->Close();
}

bool ShowGeneralOverheadsDetails(int BudgetID, int PdkID, const QString& Season, bool IsCurrent, double AArea, double TotalAArea, double Share,
                                 const QString& Title, const QString& CropCode)
{
    (void)CropCode; // the details are always of the whole paddock
    TfmOverheadsDetails form(BudgetID, PdkID, Season, IsCurrent, AArea, TotalAArea, Share, Title);
    return form.ShowModal() == mrOk;
}
