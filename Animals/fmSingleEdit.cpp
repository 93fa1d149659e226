#include "Animals/fmSingleEdit.h"

#include "Animals/FateRoutines.h"
#include "Animals/VIDTags.h"
#include "Animals/fmBulkAdd.h"
#include "Animals/fmFateAddEdit.h"
#include "Animals/fmVIDList.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Objects.h"
#include "Animals/sa_SearchAnimal.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopedValueRollback>
#include <cmath>

namespace {

Variant DateOrNull(TDateTime date)
{
    return date > 0 ? Variant(std::floor(date)) : Variant();
}

void LogVisualIDTransfer(int animalID, const QString& visualID)
{
    QString tag;
    int year = 0, number = 0;
    SplitVisualID(visualID, tag, year, number);
    ExecuteSQL(QStringLiteral("INSERT INTO SA_VID_Transfer (ClientID, AnimalID, TransferDate, OriginalVisualID, OriginalVID_Year, OriginalVID_Tag, "
                              "OriginalVID_Number) VALUES (:ClientID, :AnimalID, :TheDate, :VisualID, :Year, :Tag, :Number)"),
               {{"ClientID", CurrentClientID()},
                {"AnimalID", animalID},
                {"TheDate", Now(), ftDateTime},
                {"VisualID", visualID, ftString},
                {"Year", year},
                {"Tag", tag.left(7), ftString},
                {"Number", number}});
}

void LogElectronicIDTransfer(int animalID, const QString& electronicID)
{
    ExecuteSQL(QStringLiteral("INSERT INTO SA_EID_Transfer (ClientID, AnimalID, TransferDate, OriginalEID) VALUES (:ClientID, :AnimalID, :TheDate, :EID)"),
               {{"ClientID", CurrentClientID()}, {"AnimalID", animalID}, {"TheDate", Now(), ftDateTime}, {"EID", electronicID, ftString}});
}

// The particulars every save writes to the animal's row.
void WriteParticulars(const TAnimalEdit& e)
{
    ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET VisualID = :VisualID, NLISID = :NLISID, ElectronicID = :ElectronicID, OtherID = :OtherID, "
                              "NickName = :Nickname, Tattoo = :Tattoo, BirthDate = :BirthDate, Sex = :Sex, BornBy = :BornBy, SireAID = :SireAID, "
                              "DamAID = :DamAID, Comments = :Comments, OffFarm = :OffFarm WHERE AnimalID = :AnimalID"),
               {{"VisualID", e.VisualID, ftString},
                {"NLISID", TextOrNull(e.NLISID), ftString},
                {"ElectronicID", TextOrNull(e.ElectronicID), ftString},
                {"OtherID", TextOrNull(e.OtherID), ftString},
                {"Nickname", TextOrNull(e.Nickname), ftString},
                {"Tattoo", TextOrNull(e.Tattoo), ftString},
                {"BirthDate", DateOrNull(e.BirthDate), ftDateTime},
                {"Sex", TextOrNull(SexNameToLetter(e.SexName)), ftString},
                {"BornBy", TextOrNull(e.BornBy), ftString},
                {"SireAID", e.SireAID},
                {"DamAID", e.DamAID},
                {"Comments", TextOrNull(e.Comments), ftString},
                {"OffFarm", e.External ? -1 : 0},
                {"AnimalID", e.AnimalID}});
    if (e.RecipientDamAID >= 0)
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET RecipientDamAID = :Dam WHERE AnimalID = :AnimalID"),
                   {{"Dam", e.RecipientDamAID > 0 ? Variant(e.RecipientDamAID) : Variant(), ftInteger}, {"AnimalID", e.AnimalID}});
}

} // namespace

bool SaveAnimalEdit(const TAnimalEdit& e)
{
    TCursorGuard busy;
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const QString vid = e.VisualID.toUpper();
    if (vid != e.StoredVisualID.toUpper()) {
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_VIDList WHERE VisualID = :VisualID"), {{"VisualID", vid, ftString}}, 0) == 0) {
            QString tag;
            int year = 0, number = 0;
            SplitVisualID(vid, tag, year, number);
            ExecuteSQL(QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, VIDTag, VIDYear, VIDNumber, Assigned, AssignedTo, ElectronicID, NLISID) "
                                      "VALUES (:ClientID, :VisualID, :Tag, :Year, :Number, 0, 0, :EID, :NLISID)"),
                       {{"ClientID", CurrentClientID()},
                        {"VisualID", vid, ftString},
                        {"Tag", tag.left(7), ftString},
                        {"Year", year},
                        {"Number", number},
                        {"EID", TextOrNull(e.ElectronicID), ftString},
                        {"NLISID", TextOrNull(e.NLISID), ftString}});
        }
        if (!e.StoredVisualID.isEmpty())
            LogVisualIDTransfer(e.AnimalID, e.StoredVisualID);
        AssignVisualIDToAnimal(vid, true, e.AnimalID);
        ExecuteSQL(QStringLiteral("UPDATE SA_VIDList SET Assigned = 0, AssignedTo = 0 WHERE VisualID = :VisualID"), {{"VisualID", e.StoredVisualID, ftString}});
    }
    SetVIDNLISID(e.NLISID, vid);
    SetVIDElectronicID(e.ElectronicID, vid);
    if (!e.StoredElectronicID.isEmpty() && NormalEID(e.ElectronicID) != NormalEID(e.StoredElectronicID))
        LogElectronicIDTransfer(e.AnimalID, e.StoredElectronicID);
    TAnimalEdit row = e;
    row.VisualID = vid;
    row.ElectronicID = NormalEID(e.ElectronicID);
    WriteParticulars(row);
    if (e.SexChangeConfirmed) {
        // The animal leaves its mob by a move of its own, so that its whereabouts stay derived from its moves.
        int mobID = 0, pdkID = 0;
        TDateTime moveDate = 0;
        GetAnimalLocationAtID(e.AnimalID, SeqEndOfDay, Date(), mobID, pdkID, moveDate);
        if (mobID > 0 || pdkID > 0)
            InsertAnimalMove(e.AnimalID, -2, 0, -1, Date(), mobID, pdkID, SaLocation::None, SaLocation::None);
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET SireAID = IIf(SireAID=:A1,0,SireAID), DamAID = IIf(DamAID=:A2,0,DamAID) WHERE (SireAID=:A3) OR "
                                  "(DamAID=:A4)"),
                   {{"A1", e.AnimalID}, {"A2", e.AnimalID}, {"A3", e.AnimalID}, {"A4", e.AnimalID}});
        UpdateAnimalWhereabouts(e.AnimalID);
    }
    bool job = false;
    if (e.FateEditable) {
        auto current = OpenQuery(QStringLiteral("SELECT FateID, Status FROM SA_AllAnimals WHERE AnimalID = :AnimalID"), {{"AnimalID", e.AnimalID}}, ooReRaise);
        const int stored = current->FieldByName("FateID")->IsNull() ? e.StoredFateID : current->FieldByName("FateID")->AsInteger();
        const int status = current->FieldByName("Status")->AsInteger();
        current.reset();
        if (e.FateID != stored) {
            const QString dateText = e.FateDate > 0 ? DateToStr(e.FateDate) : QString();
            ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET FateID = :FateID, FateDate = :FateDate WHERE AnimalID = :AnimalID"),
                       {{"FateID", e.FateID >= 0 ? Variant(e.FateID) : Variant(), ftInteger},
                        {"FateDate", DateOrNull(e.FateDate), ftDateTime},
                        {"AnimalID", e.AnimalID}});
            const TFateChangeResult r = ApplyFateChange(e.AnimalID, stored, e.FateID, status, dateText);
            ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET Status = :Status WHERE AnimalID = :AnimalID"), {{"Status", r.Status}, {"AnimalID", e.AnimalID}});
            job = r.JobWritten;
            if (job)
                RebuildStockedPaddocks(0, nullptr, nullptr, e.FateDate > 0 ? e.FateDate : Date(), nullptr, true, false);
        }
    }
    transaction.Commit();
    return job;
}

int SaveNewAnimal(TAnimalEdit e)
{
    TCursorGuard busy;
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    TAnimalObj animal;
    animal.VisualID = e.VisualID;
    animal.SexLetter = SexNameToLetter(e.SexName);
    animal.MobID = e.External ? SaLocation::None : e.MobID;
    animal.PdkID = e.External ? SaLocation::None : e.PdkID;
    QString message;
    if (!AddNewAnimal(&animal, animal.MobID > 0, e.BirthDate, message))
        throw Exception(message);
    e.AnimalID = animal.AnimalID;
    e.VisualID = animal.VisualID;
    e.ElectronicID = NormalEID(e.ElectronicID);
    WriteParticulars(e);
    if (e.FateID >= 0)
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET FateID = :FateID, FateDate = :FateDate, Status = 0 WHERE AnimalID = :AnimalID"),
                   {{"FateID", e.FateID}, {"FateDate", DateOrNull(e.FateDate), ftDateTime}, {"AnimalID", e.AnimalID}});
    SetVIDNLISID(e.NLISID, e.VisualID);
    SetVIDElectronicID(e.ElectronicID, e.VisualID);
    transaction.Commit();
    return e.AnimalID;
}

TfmSingleEdit::TfmSingleEdit(TComponent* owner, bool editMode) : T_KeyForm(owner, QStringLiteral("fmSingleEdit")), EditMode(editMode)
{
    SetCaption(editMode ? QStringLiteral("Edit Animal's Details") : QStringLiteral("Add Animal's Details"));
    SetDialogLook(*this, 470, 470);
    SetPosition(poOwnerFormCenter);
    auto* title = new TLabel(this, QStringLiteral("lbTitle"), QStringLiteral("Animal's Details"));
    title->SetBounds(8, 8, 340, 18);
    TFont font = title->Font();
    font.Style = font.Style | fsBold;
    title->SetFont(font);
    int top = 34;
    const int left = 120, width = 220;
    const auto row = [&](const QString& caption) {
        auto* label = new TLabel(this, QString(), caption);
        label->SetBounds(8, top + 3, left - 14, 16);
        label->SetAlignment(taRightJustify);
        const int at = top;
        top += 28;
        return std::pair{label, at};
    };
    const auto edit = [&](const char* name, int at, bool readOnly, int w = 220) {
        auto* e = new TEdit(this, QLatin1String(name));
        e->SetBounds(left, at, w, 22);
        e->SetReadOnly(readOnly);
        return e;
    };
    const auto button = [&](const char* name, const char* caption, int x, int at, int w = 26) {
        auto* b = new TButton(this, QLatin1String(name), QLatin1String(caption));
        b->SetBounds(x, at, w, 22);
        return b;
    };
    int at = row(QStringLiteral("&Visual ID")).second;
    edtVisualID_List = edit("edtVisualID_List", at, true);
    btnVisualID = button("btnVisualID", "...", left + width + 4, at);
    const bool nz = CurrentCountry() && CurrentCountry()->IsCountry(1);
    at = row(nz ? QStringLiteral("NAIT &ID") : QStringLiteral("N&LIS ID")).second;
    edtNLISID = edit("edtNLISID", at, true);
    btnNLISID = button("btnNLISID", "...", left + width + 4, at);
    at = row(QStringLiteral("Electronic ID")).second;
    edtElectronicID = edit("edtElectronicID", at, false);
    edtElectronicID->SetCharCase(ecUpperCase);
    at = row(QStringLiteral("Othe&r ID")).second;
    edtOtherID = edit("edtOtherID", at, false);
    edtOtherID->SetMaxLength(20);
    at = row(QStringLiteral("&Nickname")).second;
    edtNickname = edit("edtNickname", at, false);
    edtNickname->SetMaxLength(25);
    at = row(QStringLiteral("&Tattoo")).second;
    edtTattoo = edit("edtTattoo", at, false);
    edtTattoo->SetMaxLength(20);
    at = row(QStringLiteral("&Birth Date")).second;
    cbxBirthDate = new TDateTimePicker(this, QStringLiteral("cbxBirthDate"));
    cbxBirthDate->SetBounds(left, at, 100, 22);
    lbBirthType = new TLabel(this, QStringLiteral("lbBirthType"), QStringLiteral("Birth Type"));
    lbBirthType->SetBounds(left + 108, at + 3, 60, 16);
    cbBirthType = new TComboBox(this, QStringLiteral("cbBirthType"));
    cbBirthType->SetStyle(csDropDownList);
    cbBirthType->Items().SetText(QStringLiteral("N\nAI\nET\nEA"));
    cbBirthType->SetBounds(left + 170, at, 50, 22);
    at = row(QStringLiteral("S&ex")).second;
    cbxSex = new TComboBox(this, QStringLiteral("cbxSex"));
    cbxSex->SetStyle(csDropDownList);
    cbxSex->SetBounds(left, at, 120, 22);
    FillSexCombo(cbxSex);
    if (cbxSex->Items().Count() > 0 && cbxSex->Items()[0].isEmpty())
        cbxSex->Items().Delete(0);
    struct TParentRow {
        const char* caption;
        const char* edit;
        const char* pick;
        const char* clear;
        TEdit** e;
        TButton** p;
        TButton** c;
    };
    for (const TParentRow& p : {TParentRow{"&Sire", "edtSire", "btnSire", "btnClearSire", &edtSire, &btnSire, &btnClearSire},
                                TParentRow{"&Dam", "edtDam", "btnDam", "btnClearDam", &edtDam, &btnDam, &btnClearDam},
                                TParentRow{"&Recipient Dam", "edtRecipientDAM", "btnRecipientDAM", "btnClearRecipientDAM", &edtRecipientDAM,
                                           &btnRecipientDAM, &btnClearRecipientDAM},
                                TParentRow{"Disposal / F&ate", "edtStatusFate", "btnStatusFate", "btnClearStatusFate", &edtStatusFate, &btnStatusFate,
                                           &btnClearStatusFate}}) {
        at = row(QLatin1String(p.caption)).second;
        *p.e = edit(p.edit, at, true);
        *p.p = button(p.pick, "...", left + width + 4, at);
        *p.c = button(p.clear, "Clear", left + width + 34, at, 50);
    }
    if (!editMode) {
        at = row(QStringLiteral("Paddock/&Mob")).second;
        edtMobPdk = edit("edtMobPdk", at, true);
        btnMobPdk = button("btnMobPdk", "...", left + width + 4, at);
        btnClearMob = button("btnClearMob", "Clear", left + width + 34, at, 50);
    }
    at = row(QStringLiteral("C&omments")).second;
    memComments = new TMemo(this, QStringLiteral("memComments"));
    memComments->SetBounds(left, at, width, 50);
    top += 26;
    at = row(QStringLiteral("Externa&l Animal")).second;
    chkExternalAnimal = new TCheckBox(this, QStringLiteral("chkExternalAnimal"), QStringLiteral(" eg. AI Sire from External Stud"));
    chkExternalAnimal->SetBounds(left, at + 2, 240, 18);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(382, 34, 80, 25);
    btnOK->SetDefault(true);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(382, 64, 80, 25);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    SetClientHeight(top + 8);

    edtElectronicID->OnExit = [this](TObject*) { edtElectronicID->SetText(edtElectronicID->Text().remove(QLatin1Char(' '))); };
    btnVisualID->OnClick = [this](TObject*) { PickVisualID(); };
    btnNLISID->OnClick = [this](TObject*) {
        const QString word = CurrentCountry() && CurrentCountry()->IsCountry(1) ? QStringLiteral("NAIT") : QStringLiteral("NLIS");
        QStringList source, picked;
        if (ShowPickList(Caption(), QStringLiteral("Select ") + word + QStringLiteral(" ID"), word + QStringLiteral(" ID List"), QStringLiteral("Select"),
                         source, picked, false, true, 2))
            edtNLISID->SetText(picked.first());
    };
    if (btnMobPdk) {
        btnMobPdk->OnClick = [this](TObject*) { PickMobPaddock(); };
        btnClearMob->OnClick = [this](TObject*) { ClearMobPaddock(); };
    }
    btnSire->OnClick = [this](TObject*) { PickParent(0); };
    btnDam->OnClick = [this](TObject*) { PickParent(1); };
    btnRecipientDAM->OnClick = [this](TObject*) { PickParent(2); };
    btnClearSire->OnClick = [this](TObject*) {
        Edit.SireAID = 0;
        edtSire->SetText(QString());
    };
    btnClearDam->OnClick = [this](TObject*) {
        Edit.DamAID = 0;
        edtDam->SetText(QString());
    };
    btnClearRecipientDAM->OnClick = [this](TObject*) {
        Edit.RecipientDamAID = 0;
        edtRecipientDAM->SetText(QString());
    };
    btnStatusFate->OnClick = [this](TObject*) { FateClick(); };
    btnClearStatusFate->OnClick = [this](TObject*) {
        Edit.FateID = -1;
        Edit.FateDate = 0;
        edtStatusFate->SetText(QString());
    };
    cbxSex->OnChange = [this](TObject*) { SexChange(); };
    chkExternalAnimal->OnClick = [this](TObject*) { ExternalClick(); };
    btnOK->OnClick = [this](TObject*) { OKClick(); };
    if (!editMode) {
        cbxSex->SetItemIndex(cbxSex->Items().IndexOf(QStringLiteral("Male")));
        cbxBirthDate->SetDate(Date());
    }
    DoCreate();
}

void TfmSingleEdit::LoadAnimal(int animalID)
{
    TCursorGuard busy;
    Loading = true;
    const auto done = qScopeGuard([this] { Loading = false; });
    Edit.AnimalID = animalID;
    auto q = OpenQuery(QStringLiteral("SELECT a.VisualID, a.NLISID, a.ElectronicID, a.OtherID, a.NickName, a.Tattoo, a.BirthDate, a.Sex, a.BornBy, a.SireVID, "
                                      "a.DamVID, a.SireAID, a.DamAID, a.Comments, a.OffFarm, a.MobCode, a.MobID, a.PdkID, a.FateID, a.FateDate, "
                                      "a.RecipientDamVID, a.RecipientDamAID, a.BreedID, f.Name AS FateName, f.DisposalCode FROM SA_AllAnimalsDetails AS a "
                                      "LEFT JOIN LS_Fates AS f ON f.FateID = a.FateID WHERE a.AnimalID = :AnimalID"),
                       {{"AnimalID", animalID}}, ooReRaise);
    if (q->Eof())
        return;
    const auto text = [&](const char* field) { return q->FieldByName(QLatin1String(field))->AsString(); };
    const auto number = [&](const char* field) { return q->FieldByName(QLatin1String(field))->AsInteger(); };
    Edit.StoredVisualID = Edit.VisualID = text("VisualID");
    Edit.StoredElectronicID = text("ElectronicID");
    StoredSex = SexCodeText(text("Sex"));
    MobCode = text("MobCode");
    Edit.SireAID = number("SireAID");
    Edit.DamAID = number("DamAID");
    Edit.RecipientDamAID = q->FieldByName("RecipientDamAID")->IsNull() ? 0 : number("RecipientDamAID");
    BreedID = q->FieldByName("BreedID")->IsNull() ? -1 : number("BreedID");
    Edit.MobID = number("MobID");
    Edit.PdkID = number("PdkID");
    Edit.StoredFateID = Edit.FateID = q->FieldByName("FateID")->IsNull() ? -1 : number("FateID");
    Edit.FateDate = q->FieldByName("FateDate")->IsNull() ? 0 : q->FieldByName("FateDate")->AsDateTime();
    Edit.FateEditable = !(Edit.StoredFateID >= 0 && IsDeathCauseFate(Edit.StoredFateID));
    edtStatusFate->SetEnabled(Edit.FateEditable);
    btnStatusFate->SetEnabled(Edit.FateEditable);
    btnClearStatusFate->SetEnabled(Edit.FateEditable);
    edtVisualID_List->SetText(Edit.VisualID);
    edtNLISID->SetText(text("NLISID"));
    edtElectronicID->SetText(Edit.StoredElectronicID);
    edtOtherID->SetText(text("OtherID"));
    edtNickname->SetText(text("NickName"));
    edtTattoo->SetText(text("Tattoo"));
    if (!q->FieldByName("BirthDate")->IsNull())
        cbxBirthDate->SetDate(q->FieldByName("BirthDate")->AsDateTime());
    cbxSex->SetItemIndex(cbxSex->Items().IndexOf(StoredSex));
    cbBirthType->SetItemIndex(cbBirthType->Items().IndexOf(text("BornBy")));
    edtSire->SetText(text("SireVID"));
    edtDam->SetText(text("DamVID"));
    edtRecipientDAM->SetText(text("RecipientDamVID"));
    memComments->setPlainText(text("Comments"));
    chkExternalAnimal->SetChecked(q->FieldByName("OffFarm")->AsBoolean());
    if (Edit.FateID >= 0)
        edtStatusFate->SetText(QStringLiteral("%1 - %2").arg(text("DisposalCode").toInt(), 3, 10, QLatin1Char('0')).arg(text("FateName")));
}

TAnimalEdit TfmSingleEdit::Chosen() const
{
    TAnimalEdit e = Edit;
    e.VisualID = edtVisualID_List->Text();
    e.NLISID = edtNLISID->Text();
    e.ElectronicID = edtElectronicID->Text().remove(QLatin1Char(' '));
    e.OtherID = edtOtherID->Text();
    e.Nickname = edtNickname->Text();
    e.Tattoo = edtTattoo->Text();
    e.BirthDate = cbxBirthDate->Date();
    e.SexName = cbxSex->Text();
    e.BornBy = cbBirthType->Text();
    e.Comments = memComments->toPlainText();
    e.External = chkExternalAnimal->Checked();
    return e;
}

void TfmSingleEdit::PickVisualID()
{
    QStringList source, picked;
    if (!ShowPickList(Caption(), QStringLiteral("Select Visual ID"), QStringLiteral("Visual ID List"), QStringLiteral("Select"), source, picked, false, true, 1))
        return;
    const QString vid = picked.first();
    edtVisualID_List->SetText(vid);
    const QString eid = GetVIDElectronicID(vid);
    if (eid != edtElectronicID->Text()
        && AskYesNoCancel(Caption(), QStringLiteral("Confirm"),
                          QStringLiteral("Do you want to update Electronic ID as well?\r\n\r\nNew Electronic ID would be: %1").arg(eid))
               == TavMsgYes)
        edtElectronicID->SetText(eid);
    const QString nlis = GetVIDNLISID(vid);
    if (nlis != edtNLISID->Text()
        && AskYesNoCancel(Caption(), QStringLiteral("Confirm"), QStringLiteral("Do you want to update NLIS ID as well?\r\n\r\nNew NLIS ID would be: %1").arg(nlis))
               == TavMsgYes)
        edtNLISID->SetText(nlis);
}

void TfmSingleEdit::PickParent(int which)
{
    int& id = which == 0 ? Edit.SireAID : which == 1 ? Edit.DamAID : Edit.RecipientDamAID;
    TEdit* box = which == 0 ? edtSire : which == 1 ? edtDam : edtRecipientDAM;
    int chosen = id;
    QString vid;
    if (!SearchParentAnimal(which == 0 ? QStringLiteral("M") : QStringLiteral("F"), chosen, vid, BreedID))
        return;
    if (EditMode) {
        int reason = 0;
        if (!CheckParentage(Edit.AnimalID, chosen, cbxBirthDate->Date(), reason)) {
            QString message;
            if (reason == 1)
                message = QStringLiteral("%1 is the ancestor of %2.\n\nAn animal cannot be an ancestor of itself.").arg(edtVisualID_List->Text(), vid);
            else if (reason == 2)
                message = QStringLiteral("An animal cannot be a parent of itself");
            else
                message = QStringLiteral("A parent cannot be younger than it's offspring");
            ShowInfoMessage(Caption(), QStringLiteral("Error"), message);
            return;
        }
    }
    id = chosen;
    box->SetText(vid);
    if (which == 2 && cbBirthType->isVisible() && cbBirthType->Text() != QLatin1String("ET") && cbBirthType->Text() != QLatin1String("EA"))
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("Recipient DAM. Birth Type must be either \"ET\" or \"EA\""));
}

// A new animal's mob: one of the mobs of its sex with head not yet recorded individually.
void TfmSingleEdit::PickMobPaddock()
{
    const QString sex = cbxSex->Text();
    if (sex == QLatin1String("Unknown")) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("Cannot select a Mob/Paddock where an animal's sex is unknown"));
        return;
    }
    int mob = Edit.MobID, pdk = Edit.PdkID;
    QString text;
    if (!PickMobPaddockForNewAnimals(QStringLiteral("Select Paddock/Mob"), SexNameToLetter(sex), mob, pdk, text))
        return;
    Edit.MobID = mob;
    Edit.PdkID = pdk;
    edtMobPdk->SetText(text);
    if (chkExternalAnimal->Checked()) {
        const QScopedValueRollback<bool> quiet(Loading, true);
        chkExternalAnimal->SetChecked(false);
    }
}

void TfmSingleEdit::ClearMobPaddock()
{
    Edit.MobID = Edit.PdkID = SaLocation::None;
    if (edtMobPdk)
        edtMobPdk->SetText(QString());
}

void TfmSingleEdit::SexChange()
{
    if (Loading)
        return;
    if (!EditMode) {
        // The mobs offered depend on the sex.
        ClearMobPaddock();
        return;
    }
    Edit.SexChangeConfirmed = false;
    const QString sex = cbxSex->Text();
    const bool parentSex = StoredSex == QLatin1String("Male") || StoredSex == QLatin1String("Female");
    const QChar first = MobCode.isEmpty() ? QChar() : MobCode.at(0).toUpper();
    if (!parentSex || sex == StoredSex || first == QLatin1Char('X') || first == QLatin1Char('N'))
        return;
    const bool male = StoredSex == QLatin1String("Male");
    const int offspring = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals WHERE (%1 = :AnimalID)").arg(male ? QStringLiteral("SireAID")
                                                                                                                              : QStringLiteral("DamAID")),
                                            {{"AnimalID", Edit.AnimalID}}, 0);
    QString message;
    if (offspring > 0)
        message = QStringLiteral("This animal is the %1 of %2 offspring. By changing the sex, this animal will...\r\n1) no longer be a parent to these offsping"
                                 "\r\n2) be disassociated (unassigned) from its current mob")
                      .arg(male ? QStringLiteral("sire") : QStringLiteral("dam"))
                      .arg(offspring);
    else if (!MobCode.isEmpty())
        message = QStringLiteral("By changing the sex, this animal will be disassociated (unassigned) from its current mob");
    if (message.isEmpty()) {
        Edit.SexChangeConfirmed = true;
        return;
    }
    if (AskYesNoCancel(Caption(), QStringLiteral("Warning"), message + QStringLiteral("\r\n\r\nDo you wish to continue?")) == TavMsgYes) {
        Edit.SexChangeConfirmed = true;
        return;
    }
    const QScopedValueRollback<bool> quiet(Loading, true);
    cbxSex->SetItemIndex(cbxSex->Items().IndexOf(StoredSex));
}

void TfmSingleEdit::ExternalClick()
{
    if (Loading || !chkExternalAnimal->Checked())
        return;
    if (!EditMode) {
        ClearMobPaddock();
        return;
    }
    if (Edit.MobID >= 0 || Edit.PdkID >= 0 || Edit.PdkID == SaLocation::Yards) {
        const QScopedValueRollback<bool> quiet(Loading, true);
        chkExternalAnimal->SetChecked(false);
        ShowInfoMessage(Caption(), QStringLiteral("Information"),
                        QStringLiteral("An animal cannot be flagged as \"External\" and also be assigned to one of your mob/paddocks at the same time.  Unassign "
                                       "this animal from a mob/paddock before continuing."));
    }
}

void TfmSingleEdit::FateClick()
{
    QString name;
    TDateTime date = Edit.FateDate;
    int fate = -1;
    if (edtStatusFate->Text().isEmpty()) {
        fate = AddAnimalFate(name, date);
        if (fate < 0)
            return;
    } else {
        name = edtStatusFate->Text();
        fate = EditAnimalFate(Edit.FateID, edtVisualID_List->Text(), name, date);
    }
    Edit.FateID = fate;
    Edit.FateDate = date;
    edtStatusFate->SetText(name);
}

void TfmSingleEdit::OKClick()
{
    edtElectronicID->SetText(edtElectronicID->Text().remove(QLatin1Char(' ')));
    QString message;
    if (!CheckEIDAvailable(edtElectronicID->Text(), EditMode ? Edit.AnimalID : 0, message)) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), message);
        return;
    }
    const QString vid = edtVisualID_List->Text().toUpper();
    if (!EditMode) {
        if (vid.isEmpty()) {
            ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("Please enter a Visual ID"));
            return;
        }
    } else if (vid != Edit.StoredVisualID.toUpper()) {
        const TVIDPool pool = LoadVIDPool();
        for (const TVIDListObj& t : pool.Tags)
            if (t.VisualID.compare(vid, Qt::CaseInsensitive) == 0 && t.Assigned) {
                ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("The Visual ID entered has already been assigned to an animal"));
                return;
            }
    }
    SetModalResult(mrOk);
}

bool EditAnimalDetails(int animalID)
{
    TfmSingleEdit form(nullptr, true);
    QString shown, v3, v4, v5;
    GetConfigStringMultiple(clSystem, QStringLiteral("LT_BornBy"), QStringLiteral("BornBy"), shown, v3, v4, v5);
    form.lbBirthType->SetVisible(shown == QLatin1String("True"));
    form.cbBirthType->SetVisible(shown == QLatin1String("True"));
    form.LoadAnimal(animalID);
    if (form.ShowModal() != mrOk)
        return false;
    SaveAnimalEdit(form.Chosen());
    return true;
}

int AddAnimalDetails()
{
    TfmSingleEdit form(nullptr, false);
    if (form.ShowModal() != mrOk)
        return -1;
    return SaveNewAnimal(form.Chosen());
}
