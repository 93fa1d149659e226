// The single-record dialogs of an animal: a trait value, a weight and a breed value.

#include "Livestock/Traits/TraitForms.h"
#include "Livestock/Traits/TraitRules.h"

#include "Animals/sa_Global.h"
#include "Animals/sa_Rows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/sa_DataMod.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QRegularExpressionValidator>
#include <cmath>
#include <tuple>

using namespace SaRows;

namespace {

// The height is fixed at 16, and callers put a caption 4 below the top of the editor beside it so
// the text lines up: lblDate sits at 66 next to dtpDate at 62, lblValue at 144 next to edtNumber
// at 140. Keep that offset when moving a row.
TLabel* AddLabel(TForm* form, const QString& name, const QString& text, int left, int top, int width = 110)
{
    auto* label = new TLabel(form, name, text);
    label->SetBounds(left, top, width, 16);
    return label;
}

// Every part of the pattern is optional, so a half-typed entry such as "-", "12," or an empty
// field is accepted while the person types, whereas letters or an exponent are not. Text set from
// code is not filtered by the validator. The edit is passed as parent and so owns the validator.
void NumberOnly(TEdit* edit, bool negatives)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(negatives ? QStringLiteral("-?\\d*([.,]\\d*)?") : QStringLiteral("\\d*([.,]\\d*)?")), edit));
    edit->setAlignment(Qt::AlignRight);
}

// The validator lets through a comma or a dot as decimal separator; both become a dot before the
// conversion, so "12,5" is converted as "12.5". Read number fields through this function rather
// than converting their text directly.
double EditedNumber(const TEdit* edit)
{
    return SafeStrToFloat(edit->Text().replace(QLatin1Char(','), QLatin1Char('.')), 0);
}

// The frame the three dialogs share: a title, the visual ID, a date and OK and Cancel.
class TRecordForm : public T_KeyForm {
public:
    // Derived dialogs add their own rows below the date and attach their own OKClick to btnOK. The
    // height decides the button row: 300 puts it at 266 and 220 at 186, and the derived forms
    // place their extra buttons at those same tops, so a new height means moving those buttons as
    // well.
    TRecordForm(const QString& name, const QString& caption, const QString& title, const QString& visualID, int height)
        : T_KeyForm(nullptr, name)
    {
        SetCaption(caption);
        SetDialogLook(*this, 420, height);
        SetPosition(poOwnerFormCenter);
        pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), title);
        pnlTitle->SetBounds(0, 0, 420, 28);
        AddLabel(this, QStringLiteral("lblVID"), QStringLiteral("Visual ID"), 12, 40);
        lblVisualID = AddLabel(this, QStringLiteral("lblVisualID"), visualID, 130, 40, 270);
        AddLabel(this, QStringLiteral("lblDate"), QStringLiteral("Date"), 12, 66);
        dtpDate = new TDateTimePicker(this, QStringLiteral("dtpDate"));
        dtpDate->SetBounds(130, 62, 120, 22);
        dtpDate->SetDate(Date());
        lblTransferIn = AddLabel(this, QStringLiteral("lblTransferIn"), QString(), 260, 66, 150);
        // OK gets no modal result here, unlike Cancel. Clicking it only runs the handler of the
        // derived form, which sets mrOk once its checks have passed and the record has been
        // written; a modal result on the button itself would close the dialog past those checks.
        btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
        btnOK->SetBounds(254, height - 34, 75, 25);
        btnOK->SetDefault(true);
        btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
        btnCancel->SetBounds(335, height - 34, 75, 25);
        btnCancel->SetModalResult(mrCancel);
        btnCancel->SetCancel(true);
    }

    // No new record before the animal's latest transfer in to this client.
    void LimitToTransferIn(int animalID)
    {
        const TDateTime first = FirstRecordDate(animalID);
        if (first <= 0)
            return;
        dtpDate->SetMinDate(first);
        // The picker starts on today, so this matters when the first permitted date lies later
        // than that: the shown date is then raised to the limit and never starts below it.
        if (dtpDate->Date() < first)
            dtpDate->SetDate(first);
        lblTransferIn->SetCaption(QStringLiteral("Transferred in on %1").arg(DateToStr(first)));
    }

    // Shows the message, moves the focus to the field at fault and leaves the modal result alone,
    // so the dialog stays open for a correction. The result is false in every case; the caller
    // still has to return by itself to stop its OK handler.
    bool Refuse(QWidget* focus, const QString& title, const QString& message)
    {
        ShowInfoMessage(Caption(), title, message);
        if (focus)
            focus->setFocus();
        return false;
    }

    TPanel* pnlTitle = nullptr;
    // lblTransferIn stays empty unless LimitToTransferIn finds a limiting date.
    TLabel *lblVisualID = nullptr, *lblTransferIn = nullptr;
    TDateTimePicker* dtpDate = nullptr;
    TButton *btnOK = nullptr, *btnCancel = nullptr;
};

// ---- Trait values ----

class TfmTraitEdit : public TRecordForm {
public:
    // A null record means add: the trait is picked from cbxTrait. With a record the trait is fixed
    // and shown in lblTraitName, which occupies the same place as the combo. Only the createType
    // text "Single" sets FSingle; any other text is handled as the multiple kind.
    TfmTraitEdit(int animalID, const QString& visualID, const QString& createType, TTraitRecObj* record)
        : TRecordForm(QStringLiteral("fmTraitEdit"), QStringLiteral("Trait Record (%1)").arg(createType),
                      record ? QStringLiteral("Edit Trait Record") : QStringLiteral("Add Trait Record"), visualID, 300),
          FAnimalID(animalID), FRecord(record), FSingle(createType == QLatin1String("Single"))
    {
        AddLabel(this, QStringLiteral("lblTrait"), QStringLiteral("Trait"), 12, 92);
        cbxTrait = new TComboBox(this, QStringLiteral("cbxTrait"));
        cbxTrait->SetStyle(csDropDownList);
        cbxTrait->SetBounds(130, 88, 270, 22);
        lblTraitName = AddLabel(this, QStringLiteral("lblTraitName"), QString(), 130, 92, 270);
        AddLabel(this, QStringLiteral("lblTraitTypeCaption"), QStringLiteral("Trait Type"), 12, 118);
        lblTraitType = AddLabel(this, QStringLiteral("lblTraitType"), QString(), 130, 118, 200);
        AddLabel(this, QStringLiteral("lblValue"), QStringLiteral("Value"), 12, 144);
        // The five value editors from here to edtDateValue share one spot on the form. SetEditors
        // shows the one that suits the trait type and hides the others, so a new editor must be
        // added there too or it will cover its neighbours.
        edtNumber = new TEdit(this, QStringLiteral("edtNumber"));
        edtNumber->SetBounds(130, 140, 89, 22);
        NumberOnly(edtNumber, true);
        edtText = new TEdit(this, QStringLiteral("edtText"));
        edtText->SetBounds(130, 140, 185, 22);
        edtText->SetMaxLength(30);
        cbxList = new TComboBox(this, QStringLiteral("cbxList"));
        cbxList->SetStyle(csDropDownList);
        cbxList->SetBounds(130, 140, 185, 22);
        chkYesNo = new TCheckBox(this, QStringLiteral("chkYesNo"), QString());
        chkYesNo->SetBounds(130, 142, 20, 20);
        edtDateValue = new TEdit(this, QStringLiteral("edtDateValue"));
        edtDateValue->SetBounds(130, 140, 100, 22);
        lblUnit = AddLabel(this, QStringLiteral("lblUnit"), QString(), 226, 144, 190);
        AddLabel(this, QStringLiteral("lblComment"), QStringLiteral("Comment"), 12, 172);
        memComment = new TMemo(this, QStringLiteral("memComment"));
        memComment->SetBounds(130, 168, 270, 60);
        btnTraitList = new TButton(this, QStringLiteral("btnTraitList"), QStringLiteral("&Trait List..."));
        btnTraitList->SetBounds(12, 266, 100, 25);
        // The filter of the single traits offered while a breeding-scheme exchange is on.
        btnFilter = new TButton(this, QStringLiteral("btnFilter"), QStringLiteral("&Filter "));
        btnFilter->SetBounds(120, 266, 80, 25);
        // The filter concerns only the list of single traits to add, so the button is hidden when
        // editing, for multiple traits, and when neither exchange option is on. FillTraits uses
        // the same FSingle and option test to decide whether the stored filter settings count;
        // keep the two in step.
        btnFilter->SetVisible(!record && FSingle && (ProgramOptions.SA_BreedPlan || ProgramOptions.SA_LambPlan));
        popFilter = new TPopupMenu(this, QStringLiteral("popFilter"));
        const std::tuple<const char*, const char*, const char*, bool> filters[] = {
            {"mniShowBreedPlan", "Show BreedPlan Traits", "SA_FilterBPTrait", ProgramOptions.SA_BreedPlan},
            {"mniShowLambPlan", "Show LambPlan Traits", "SA_FilterLPTrait", ProgramOptions.SA_LambPlan},
            {"mniShowOther", "Show Other Traits", "SA_FilterOtherTrait", ProgramOptions.SA_BreedPlan || ProgramOptions.SA_LambPlan}};
        for (const auto& [name, caption, key, visible] : filters) {
            auto* item = new TMenuItem(this, QString::fromLatin1(name), QString::fromLatin1(caption));
            item->SetVisible(visible);
            // An entry that was not stored yet counts as checked, so a first use shows all the
            // traits that the options allow. FillTraits reads the same keys with the same default,
            // which keeps the ticks and the list in agreement.
            item->SetChecked(visible && GetConfigBoolean(clDataset, QString::fromLatin1(key), true));
            // The handler runs long after the loop has ended, so it captures the item pointer and
            // its own QString copy of the key by value. The setting is stored before FillTraits
            // runs because FillTraits reads it back from the configuration, not from the menu
            // item.
            item->OnClick = [this, item, key = QString::fromLatin1(key)](TObject*) {
                item->SetChecked(!item->Checked());
                SetConfigBoolean(clDataset, key, item->Checked());
                FillTraits();
            };
            popFilter->Items()->Add(item);
        }
        btnFilter->OnClick = [this](TObject*) {
            const QPoint p = btnFilter->ClientToScreen(QPoint(0, btnFilter->Height()));
            popFilter->Popup(p.x(), p.y());
        };
        cbxTrait->OnChange = [this](TObject*) { ChooseTrait(); };
        btnTraitList->OnClick = [this](TObject*) {
            // Definitions may have been changed in the setup, so the copies held here are loaded
            // again: the one trait of an edited record by its ID, or the entire pick list on an
            // add, which puts the selection back on the first trait.
            ShowTraitSetup(0);
            if (FRecord)
                FDef = LoadTraitDef(FDef.ID);
            else
                FillTraits();
            SetEditors();
        };
        btnOK->OnClick = [this](TObject*) { OKClick(); };
        if (record) {
            cbxTrait->SetVisible(false);
            FDef = LoadTraitDef(record->ItemID);
            lblTraitName->SetCaption(FDef.Name);
            // SetEditors must run before the record's values are filled in, because it empties and
            // rebuilds cbxList and clears its selection. It needs FDef, so the definition is
            // loaded first.
            SetEditors();
            dtpDate->SetDate(record->Date);
            // The date as it was on opening is kept apart from the picker, so that OKClick can
            // tell whether the record has been moved to another day and which day it came from.
            FOldDate = record->Date;
            edtNumber->SetText(FloatToStr(record->Number));
            edtText->SetText(record->Text);
            cbxList->SetItemIndex(cbxList->Items().IndexOf(record->Text));
            chkYesNo->SetChecked(record->YesNo);
            // A date value of 0 or less stands for no date and is shown as an empty field instead
            // of a formatted day zero.
            edtDateValue->SetText(record->DateValue > 0 ? DateToStr(record->DateValue) : QString());
            memComment->SetText(record->Comment);
            // An out-of-range value is changed only by the administrator of individual animals.
            if (FDef.TypeIndex == 0 && FDef.ApplyRange && !InRange(record->Number, FDef.RangeFrom, FDef.RangeTo))
                edtNumber->SetEnabled(HasIARAdminWrite() || IsAdminUser());
        } else {
            lblTraitName->SetVisible(false);
            LimitToTransferIn(animalID);
            FillTraits();
        }
        SetActiveControl(dtpDate);
        DoCreate();
    }

    TComboBox *cbxTrait = nullptr, *cbxList = nullptr;
    TLabel *lblTraitName = nullptr, *lblTraitType = nullptr, *lblUnit = nullptr;
    TEdit *edtNumber = nullptr, *edtText = nullptr, *edtDateValue = nullptr;
    TCheckBox* chkYesNo = nullptr;
    TMemo* memComment = nullptr;
    TButton *btnTraitList = nullptr, *btnFilter = nullptr;
    TPopupMenu* popFilter = nullptr;

private:
    // Rebuilds the pick list and FTraits together; they are parallel, and ChooseTrait uses the
    // combo index directly as the index into FTraits. Anything that adds, sorts or removes entries
    // in one must do the same in the other.
    void FillTraits()
    {
        QString sql = QStringLiteral("SELECT TraitID FROM SA_TraitList WHERE (IsCurrent <> 0) AND (CreateType = :Create) ");
        // The stored filter settings count only when filtered is true. Without it, each plan
        // follows its program option alone and other traits are shown, so a setting left switched
        // off cannot hide multiple traits.
        const bool filtered = FSingle && (ProgramOptions.SA_BreedPlan || ProgramOptions.SA_LambPlan);
        const bool showBP = ProgramOptions.SA_BreedPlan && (!filtered || GetConfigBoolean(clDataset, QStringLiteral("SA_FilterBPTrait"), true));
        const bool showLP = ProgramOptions.SA_LambPlan && (!filtered || GetConfigBoolean(clDataset, QStringLiteral("SA_FilterLPTrait"), true));
        const bool showOther = !filtered || GetConfigBoolean(clDataset, QStringLiteral("SA_FilterOtherTrait"), true);
        // The conditions are joined by AND, so a trait flagged for both plans disappears as soon
        // as one of them is not shown. With all three filters off, the query asks for traits
        // outside both plans and also inside at least one; that matches nothing, the index becomes
        // -1 and no trait is selected.
        if (!showBP)
            sql += QStringLiteral(" AND (IsBreedPlan = 0)");
        if (!showLP)
            sql += QStringLiteral(" AND (IsLambPlan = 0)");
        if (!showOther)
            sql += QStringLiteral(" AND ((IsBreedPlan <> 0) OR (IsLambPlan <> 0))");
        TSQLParams p{{"Create", FSingle ? QStringLiteral("S") : QStringLiteral("M"), ftString}};
        // In the enterprise edition a trait must also be listed for the current client in
        // SA_LocalTraits. The parameter is added together with its condition, so other editions
        // have no unused ClientID in the list.
        if (EditionFlags.UseEnterprise) {
            sql += QStringLiteral(" AND (TraitID IN (SELECT TraitID FROM SA_LocalTraits WHERE (ClientID = :ClientID))) ");
            p.push_back({"ClientID", CurrentClientID()});
        }
        sql += QStringLiteral(" ORDER BY TraitLongName");
        cbxTrait->Items().Clear();
        FTraits.clear();
        auto q = OpenQuery(sql, p, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            const TTraitDef def = LoadTraitDef(q->FieldByName("TraitID")->AsInteger());
            cbxTrait->Items().Add(def.Name);
            FTraits << def;
        }
        cbxTrait->SetItemIndex(FTraits.isEmpty() ? -1 : 0);
        // Called directly so that FDef and the editors follow the selection just set in code,
        // including the case of an empty list.
        ChooseTrait();
    }

    // Without a valid index FDef is reset to a default definition, so nothing of the earlier trait
    // remains. SetEditors and OKClick recognise a missing trait by a negative ID.
    void ChooseTrait()
    {
        const int at = cbxTrait->ItemIndex();
        FDef = at >= 0 && at < FTraits.size() ? FTraits.at(at) : TTraitDef();
        SetEditors();
    }

    void SetEditors()
    {
        // The type index drives everything below: 0 number, 1 text, 2 list, 3 yes/no, 4 date, and
        // -1 for no trait, which hides all five editors. The codes list is in the same order, so
        // index 2 gives "L"; a further type needs an entry there, or codes.at goes out of range.
        const int type = FDef.ID < 0 ? -1 : FDef.TypeIndex;
        edtNumber->SetVisible(type == 0);
        edtText->SetVisible(type == 1);
        cbxList->SetVisible(type == 2);
        chkYesNo->SetVisible(type == 3);
        edtDateValue->SetVisible(type == 4);
        lblUnit->SetVisible(type == 0);
        static const QStringList codes = {"N", "T", "L", "B", "D"};
        lblTraitType->SetCaption(type < 0 ? QString() : TraitTypeName(codes.at(type)));
        cbxList->Items().Clear();
        for (const QString& item : SplitListItems(FDef.ListItem))
            cbxList->Items().Add(item);
        cbxList->SetItemIndex(-1);
        if (type == 0) {
            // With unit "cm" and a range of 20 to 60 the label reads "cm  (Range From 20 to 60)";
            // without a range it reads "cm  (No Range)".
            lblUnit->SetCaption(FDef.Unit
                                + (FDef.ApplyRange ? QStringLiteral("  (Range From %1 to %2)").arg(FloatToStr(FDef.RangeFrom), FloatToStr(FDef.RangeTo))
                                                   : QStringLiteral("  (No Range)")));
            // A new record starts at the lower bound, which is already a permitted value, or at 0
            // without a range. When a record is edited the number is left alone, so coming back
            // from the trait setup does not overwrite what is in the field.
            if (!FRecord)
                edtNumber->SetText(FloatToStr(FDef.ApplyRange ? FDef.RangeFrom : 0));
        }
    }

    // Reads all the editors, hidden ones included, and leaves it to the trait type which value
    // counts. Text is the exception: it comes from the list for type 2 and from edtText otherwise.
    TTraitValue Value() const
    {
        TTraitValue v;
        // Records are kept per day, so the time part is cut off: 45000.75 becomes 45000. OKClick
        // relies on this when it compares the result with the floored old date.
        v.Date = std::floor(dtpDate->Date());
        v.Number = EditedNumber(edtNumber);
        v.Text = FDef.TypeIndex == 2 ? cbxList->Text() : edtText->Text();
        v.YesNo = chkYesNo->Checked();
        TDateTime d = 0;
        // Text that is not a date gives 0, the same as an empty field, and OKClick refuses that
        // for a date trait.
        v.DateValue = TryStrToDate(edtDateValue->Text().trimmed(), d) ? d : 0;
        v.Comment = memComment->Text();
        return v;
    }

    // Checks come first and each one returns with the dialog still open; writing starts only after
    // the last question has been answered. The range applies to number traits alone, and the date
    // check to date traits alone.
    void OKClick()
    {
        if (FDef.ID < 0) {
            Refuse(cbxTrait, QStringLiteral("Problem"), QStringLiteral("Please select a trait"));
            return;
        }
        const TTraitValue v = Value();
        if (FDef.TypeIndex == 0 && FDef.ApplyRange && !InRange(v.Number, FDef.RangeFrom, FDef.RangeTo)) {
            Refuse(edtNumber, QStringLiteral("Problem"), QStringLiteral("Please enter a Value that is within range"));
            return;
        }
        if (FDef.TypeIndex == 4 && v.DateValue <= 0) {
            Refuse(edtDateValue, QStringLiteral("Problem"), QStringLiteral("Please enter a date"));
            return;
        }
        // A move needs an edited record, a trait that is not of create type "S" and a different
        // day. From 45000.5 to 45000 is no move, since both sides are whole days; from 45000 to
        // 45001 is one. Everything else goes through WriteTraitRecord.
        const bool moved = FRecord && FDef.CreateType != QLatin1String("S") && std::floor(FOldDate) != v.Date;
        // The target day is looked up only for a move, because an edit that stays on its day would
        // find its own record. No and Cancel both return to the dialog with nothing written.
        if (moved && HasTraitRecordOn(FAnimalID, FDef.ID, v.Date)) {
            const QString date = DateToStr(v.Date);
            if (AskYesNoCancel(Caption(), QStringLiteral("Warning"),
                               QStringLiteral("A trait of \"%1\" was already recorded for %2 on the %3.\r\n\r\nIf you click YES, the record on %3 will be "
                                              "deleted.\r\n\r\nDo you wish to continue?")
                                   .arg(FDef.Name, lblVisualID->Caption(), date))
                != mrYes)
                return;
        }
        if (moved)
            MoveTraitRecord(FAnimalID, FDef, FOldDate, v);
        else
            WriteTraitRecord(FAnimalID, FDef, v);
        // Hands the new date back to the caller's object, which is why EditTraitRecord takes the
        // record by non-const reference. The other fields of that object are not updated here.
        if (FRecord)
            FRecord->Date = v.Date;
        SetModalResult(mrOk);
    }

    int FAnimalID;
    // Not owned, and null when adding. It points to the caller's record, which must outlive the
    // dialog.
    TTraitRecObj* FRecord;
    bool FSingle;
    TTraitDef FDef;
    // One definition for each entry of cbxTrait, in the same order; stays empty when a record is
    // edited.
    QList<TTraitDef> FTraits;
    TDateTime FOldDate = 0;
};

// ---- Weights ----

class TfmWeight : public TRecordForm {
public:
    // A null weight means add. An existing one is copied into FEdit, so the original date and
    // WeightID remain at hand after the person has changed the fields, and the caller's object is
    // not modified.
    TfmWeight(int animalID, const QString& visualID, const TWeightObj* weight)
        : TRecordForm(QStringLiteral("fmWeight"), QStringLiteral("Weight"), weight ? QStringLiteral("Edit Weight Record") : QStringLiteral("Add Weight Record"),
                      visualID, 220),
          FAnimalID(animalID)
    {
        AddLabel(this, QStringLiteral("lblWeight"), QStringLiteral("Weight"), 12, 92);
        edtWeight = new TEdit(this, QStringLiteral("edtWeight"));
        edtWeight->SetBounds(130, 88, 89, 22);
        // Unlike trait and breed values, a weight takes no minus sign.
        NumberOnly(edtWeight, false);
        edtWeight->SetText(QStringLiteral("0.0"));
        AddLabel(this, QStringLiteral("lblKg"), QStringLiteral("Kg"), 226, 92, 30);
        AddLabel(this, QStringLiteral("lblComment"), QStringLiteral("Comment"), 12, 120);
        memComment = new TMemo(this, QStringLiteral("memComment"));
        memComment->SetBounds(130, 116, 270, 60);
        btnWeightList = new TButton(this, QStringLiteral("btnWeightList"), QStringLiteral("Weight &List..."));
        btnWeightList->SetBounds(12, 186, 100, 25);
        btnWeightList->OnClick = [](TObject*) { ShowTraitSetup(2); };
        btnOK->OnClick = [this](TObject*) { OKClick(); };
        if (weight) {
            FEdit = *weight;
            FEditing = true;
            dtpDate->SetDate(weight->TheDate);
            edtWeight->SetText(FloatToStr(weight->Weight));
            memComment->SetText(weight->Comment);
        } else
            LimitToTransferIn(animalID);
        SetActiveControl(dtpDate);
        DoCreate();
    }

    TEdit* edtWeight = nullptr;
    TMemo* memComment = nullptr;
    TButton* btnWeightList = nullptr;

private:
    void OKClick()
    {
        const TDateTime date = std::floor(dtpDate->Date());
        const double weight = EditedNumber(edtWeight);
        // The permitted range depends on the animal's age on the chosen date, so it is looked up
        // at each OK rather than when the dialog opens; another date can bring another weight
        // type. Without a matching type, or when the type applies no range, any weight is
        // accepted.
        const int typeID = FindAgeWeightIDFor(date);
        if (typeID > 0) {
            auto q = OpenQuery(QStringLiteral("SELECT WeightName, ApplyRange, RangeFrom, RangeTo FROM SA_WeightList WHERE (WeightID = :ID)"), {{"ID", typeID}},
                               ooReRaise);
            // Both bounds are permitted values: with a range of 20 to 60, 20 and 60 pass and 60.5
            // is refused.
            if (!q->Eof() && FlagOf(q.get(), "ApplyRange")
                && (weight < q->FieldByName("RangeFrom")->AsFloat() || weight > q->FieldByName("RangeTo")->AsFloat())) {
                ShowInfoMessage(QStringLiteral("Weight"), QStringLiteral("Problem"),
                                QStringLiteral("Please enter a Weight that is within range. Weight type [%1] Range %2 to %3")
                                    .arg(TextOf(q.get(), "WeightName"), FloatToStr(q->FieldByName("RangeFrom")->AsFloat()),
                                         FloatToStr(q->FieldByName("RangeTo")->AsFloat())));
                return;
            }
        }
        // An edit that stays on its day skips the question, as the weight found there could be the
        // very one being edited. An add, or an edit moved to another day, has to ask before it
        // replaces something.
        if (!FEditing || std::floor(FEdit.TheDate) != date) {
            const double taken = FEditing ? WeightOnDate(FAnimalID, date, FEdit.WeightID, FEdit.TheDate) : WeightOnDate(FAnimalID, date);
            // A negative result means that the date is free. The test is >= 0 and not > 0, so a
            // stored weight of 0 also counts as an existing record.
            if (taken >= 0
                && AskYesNoCancel(QStringLiteral("Weight"), QStringLiteral("Warning"),
                                  QStringLiteral("A Weight [%1] already exist for this animal on this date.\r\rDo you wish to overwrite the existing value?")
                                      .arg(FloatToStr(taken)))
                       != mrYes)
                return;
        }
        if (FEditing)
            EditWeightRecord(FAnimalID, FEdit.WeightID, FEdit.TheDate, date, weight, memComment->Text());
        else {
            // The plain weight on the date that the person agreed to overwrite goes with the add.
            AddWeightRecord(FAnimalID, date, weight, memComment->Text());
        }
        SetModalResult(mrOk);
    }

    // The weight type whose age band holds the animal's age at the date; -1 when none.
    int FindAgeWeightIDFor(TDateTime date) const
    {
        auto q = OpenQuery(QStringLiteral("SELECT BirthDate FROM SA_AllAnimals WHERE (AnimalID = :ID)"), {{"ID", FAnimalID}}, ooReRaise);
        if (q->Eof() || q->FieldByName("BirthDate")->IsNull())
            return -1;
        // The age is in whole days, with the time of birth cut off first: born at 45000.5 and
        // weighed on 45100 gives 100. Without that floor the difference would be 99.5 and the age
        // 99. StartAge and EndAge are compared in the same unit, both inclusive.
        const int age = int(date - std::floor(q->FieldByName("BirthDate")->AsFloat()));
        // Where age bands overlap, the order puts the lowest WeightID first, which keeps the
        // choice the same from one call to the next.
        return GetIntegerFromSQL(QStringLiteral("SELECT WeightID FROM SA_WeightList WHERE (StartAge <= :Age) AND (EndAge >= :Age) ORDER BY WeightID"),
                                 {{"Age", age}}, -1);
    }

    int FAnimalID;
    // A copy of the weight as it was on opening, meaningful only while FEditing is true; its date
    // and WeightID tell EditWeightRecord which row to change.
    TWeightObj FEdit;
    bool FEditing = false;
};

// ---- Breed values ----

class TfmBVEdit : public TRecordForm {
public:
    TfmBVEdit(int animalID, const QString& visualID, const TTraitRecObj* record)
        : TRecordForm(QStringLiteral("fmBVEdit"), QStringLiteral("Breed Value"),
                      record ? QStringLiteral("Edit Breed Value Record") : QStringLiteral("Add Breed Value Record"), visualID, 300),
          FAnimalID(animalID)
    {
        AddLabel(this, QStringLiteral("lblBreedValue"), QStringLiteral("Breed Value"), 12, 92);
        cbxBreedValue = new TComboBox(this, QStringLiteral("cbxBreedValue"));
        cbxBreedValue->SetStyle(csDropDownList);
        cbxBreedValue->SetBounds(130, 88, 270, 22);
        AddLabel(this, QStringLiteral("lblValue"), QStringLiteral("Value"), 12, 118);
        edtValue = new TEdit(this, QStringLiteral("edtValue"));
        edtValue->SetBounds(130, 114, 89, 22);
        NumberOnly(edtValue, true);
        lblRange = AddLabel(this, QStringLiteral("lblRange"), QString(), 226, 118, 180);
        AddLabel(this, QStringLiteral("lblBreed"), QStringLiteral("Primary Breed"), 12, 144);
        cbxBreed = new TComboBox(this, QStringLiteral("cbxBreed"));
        cbxBreed->SetStyle(csDropDownList);
        cbxBreed->SetBounds(130, 140, 200, 22);
        AddLabel(this, QStringLiteral("lblAccuracy"), QStringLiteral("Accuracy"), 12, 170);
        edtAccuracy = new TEdit(this, QStringLiteral("edtAccuracy"));
        edtAccuracy->SetBounds(130, 166, 89, 22);
        // Negative input has to be possible here because a new record starts with an accuracy of
        // -1.
        NumberOnly(edtAccuracy, true);
        AddLabel(this, QStringLiteral("lblComment"), QStringLiteral("Comment"), 12, 196);
        memComment = new TMemo(this, QStringLiteral("memComment"));
        memComment->SetBounds(130, 192, 270, 60);
        btnBreedValues = new TButton(this, QStringLiteral("btnBreedValues"), QStringLiteral("B&reed Values..."));
        btnBreedValues->SetBounds(12, 266, 110, 25);
        btnBreedValues->OnClick = [](TObject*) { ShowTraitSetup(3); };
        {
            // Only the fields needed for the choice and its range check are loaded into each
            // TTraitDef. FValues and the combo are filled in the same pass, since Chosen uses the
            // combo index as the index into FValues. The surrounding braces release the query
            // before the next one is opened.
            auto q = OpenQuery(QStringLiteral("SELECT BreedValueID, LongName, ApplyRange, RangeFrom, RangeTo, DecimalPlaces FROM SA_BreedValues WHERE (IsCurrent <> 0) "
                                              "ORDER BY LongName"),
                               ooReRaise);
            for (; !q->Eof(); q->Next()) {
                TTraitDef d;
                d.ID = q->FieldByName("BreedValueID")->AsInteger();
                d.Name = TextOf(q.get(), "LongName").left(50);
                d.ApplyRange = FlagOf(q.get(), "ApplyRange");
                d.RangeFrom = q->FieldByName("RangeFrom")->AsFloat();
                d.RangeTo = q->FieldByName("RangeTo")->AsFloat();
                d.DecimalPlaces = IntOr(q.get(), "DecimalPlaces", 0);
                cbxBreedValue->Items().Add(d.Name);
                FValues << d;
            }
        }
        {
            auto q = OpenQuery(QStringLiteral("SELECT BreedID, Breed FROM QV_Breeds ORDER BY Breed"), ooReRaise);
            for (; !q->Eof(); q->Next()) {
                cbxBreed->Items().Add(TextOf(q.get(), "Breed"));
                // FBreedIDs runs parallel to the entries of cbxBreed, so that OKClick can turn the
                // selected position into a BreedID.
                FBreedIDs << q->FieldByName("BreedID")->AsInteger();
            }
        }
        cbxBreedValue->OnChange = [this](TObject*) { ShowRange(); };
        btnOK->OnClick = [this](TObject*) { OKClick(); };
        cbxBreedValue->SetItemIndex(FValues.isEmpty() ? -1 : 0);
        if (record) {
            FEditing = true;
            FOldDate = std::floor(record->Date);
            dtpDate->SetDate(record->Date);
            edtValue->SetText(FloatToStr(record->Number));
            memComment->SetText(record->Comment);
            edtAccuracy->SetText(FloatToStr(record->Accuracy));
            cbxBreed->SetItemIndex(cbxBreed->Items().IndexOf(record->BreedName));
            for (int i = 0; i < FValues.size(); ++i)
                if (FValues.at(i).ID == record->ItemID)
                    cbxBreedValue->SetItemIndex(i);
            cbxBreedValue->SetEnabled(false);
        } else
            edtAccuracy->SetText(QStringLiteral("-1"));
        ShowRange();
        SetActiveControl(dtpDate);
        DoCreate();
    }

    TComboBox *cbxBreedValue = nullptr, *cbxBreed = nullptr;
    TEdit *edtValue = nullptr, *edtAccuracy = nullptr;
    TLabel* lblRange = nullptr;
    TMemo* memComment = nullptr;
    TButton* btnBreedValues = nullptr;

private:
    // Returns a pointer into FValues, or null when nothing is selected. FValues is filled in the
    // constructor and not changed afterwards, so the pointer holds for the whole of an OK click;
    // code that refills the list must not keep an earlier result.
    const TTraitDef* Chosen() const
    {
        const int at = cbxBreedValue->ItemIndex();
        return at >= 0 && at < FValues.size() ? &FValues.at(at) : nullptr;
    }

    // Runs once at the end of the constructor and again on each change of the combo. Both bounds
    // are written with the decimal places of the breed value itself; without a range the label is
    // hidden.
    void ShowRange()
    {
        const TTraitDef* d = Chosen();
        lblRange->SetVisible(d && d->ApplyRange);
        if (d && d->ApplyRange)
            lblRange->SetCaption(QStringLiteral("between %1 and %2")
                                     .arg(FormatFloat(DecimalFormatMask(d->DecimalPlaces), d->RangeFrom), FormatFloat(DecimalFormatMask(d->DecimalPlaces), d->RangeTo)));
    }

    void OKClick()
    {
        const TTraitDef* d = Chosen();
        if (!d) {
            Refuse(cbxBreedValue, QStringLiteral("Problem"), QStringLiteral("Please select a Breed Value"));
            return;
        }
        const TDateTime date = std::floor(dtpDate->Date());
        // The question is needed on an add or when the day has changed. On an unchanged day the
        // row that would be found is the one being edited.
        if (!FEditing || date != FOldDate) {
            // TheDate is compared for equality with a whole day, so the lookup relies on stored
            // dates that have no time part.
            const bool taken = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_BreedValueRecs WHERE (AnimalID = :AnimalID) AND (BreedValueID = :ID) AND "
                                                                "(TheDate = :TheDate)"),
                                                 {{"AnimalID", FAnimalID}, {"ID", d->ID}, {"TheDate", date, ftDateTime}}, 0)
                             > 0;
            if (taken
                && AskYesNoCancel(Caption(), QStringLiteral("Confirm"),
                                  QStringLiteral("This animal already has a record for this breed value on this date.\r\rDo you wish to override this value?"))
                       != mrYes)
                return;
        }
        const double value = EditedNumber(edtValue);
        if (d->ApplyRange && !InRange(value, d->RangeFrom, d->RangeTo)) {
            Refuse(edtValue, QStringLiteral("Problem"), QStringLiteral("This value is outside the range for the selected breed value"));
            return;
        }
        // Choosing a primary breed is optional: without a selection 0 is passed on as the breed.
        // The test also keeps the index -1 away from FBreedIDs.at.
        const int breed = cbxBreed->ItemIndex() >= 0 ? FBreedIDs.at(cbxBreed->ItemIndex()) : 0;
        SaveBreedValueRecord(FAnimalID, d->ID, date, value, EditedNumber(edtAccuracy), breed, memComment->Text());
        SetModalResult(mrOk);
    }

    int FAnimalID;
    QList<TTraitDef> FValues;
    QList<int> FBreedIDs;
    bool FEditing = false;
    // The record's day on opening, already floored so that it compares directly with the date in
    // OKClick; used only while FEditing is true.
    TDateTime FOldDate = 0;
};

} // namespace

// The result is true only when the dialog closed with mrOk, which OKClick sets after writing, so
// callers can use it to decide whether to reload. The same holds for the other five functions
// below.
bool AddTraitRecord(int animalID, const QString& visualID, const QString& createType)
{
    TfmTraitEdit form(animalID, visualID, createType, nullptr);
    return form.ShowModal() == mrOk;
}

bool EditTraitRecord(int animalID, TTraitRecObj& record, const QString& createType, const QString& visualID)
{
    TfmTraitEdit form(animalID, visualID, createType, &record);
    return form.ShowModal() == mrOk;
}

// Shares its name with the four-argument call by which TfmWeight stores the row; the argument list
// alone tells them apart. This one opens the dialog. EditWeightRecord is overloaded in the same
// way.
bool AddWeightRecord(int animalID, const QString& visualID)
{
    TfmWeight form(animalID, visualID, nullptr);
    return form.ShowModal() == mrOk;
}

bool EditWeightRecord(int animalID, const QString& visualID, const TWeightObj& weight)
{
    TfmWeight form(animalID, visualID, &weight);
    return form.ShowModal() == mrOk;
}

bool AddBreedValueRecord(int animalID, const QString& visualID)
{
    TfmBVEdit form(animalID, visualID, nullptr);
    return form.ShowModal() == mrOk;
}

bool EditBreedValueRecord(int animalID, const QString& visualID, const TTraitRecObj& record)
{
    TfmBVEdit form(animalID, visualID, &record);
    return form.ShowModal() == mrOk;
}
