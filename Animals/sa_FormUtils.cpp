// The animal register forms' shared checks, texts and formula display.

#include "Animals/sa_FormUtils.h"

#include "Animals/sa_Traits.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

bool Warn(TControl* control, const QString& caption, const QString& message)
{
    ShowInfoMessage(caption, QStringLiteral("Warning"), message, 2, 0);
    TrySetFocus(control);
    return true;
}

} // namespace

bool ComboSelectionMissing(TComboBox* combo, const QString& caption, const QString& message)
{
    return combo->ItemIndex() < 0 && Warn(combo, caption, message);
}

bool EditTextMissing(TEdit* edit, const QString& caption, const QString& message)
{
    return edit->Text().trimmed().isEmpty() && Warn(edit, caption, message);
}

bool CheckNameUnique(const QString& table, const QString& field, TEdit* edit, const QString& caption, const QString& message,
                     const QString& keyField, int exceptKey)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (UCase(%2) = UCase(:Name))").arg(table, field);
    TSQLParams params{{"Name", edit->Text().trimmed(), ftString}};
    if (!keyField.isEmpty()) {
        sql += QStringLiteral(" AND (%1 <> :Key)").arg(keyField);
        params.push_back({"Key", exceptKey});
    }
    if (GetIntegerFromSQL(sql, params, 0) == 0)
        return true;
    Warn(edit, caption, message);
    return false;
}

bool IsNumberText(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

QString TextBeforeComma(const QString& text)
{
    const int at = text.indexOf(QLatin1Char(','));
    return at < 0 ? text : text.left(at).trimmed();
}

QString UpperFirstChar(const QString& text)
{
    return text.isEmpty() ? QString() : text.left(1).toUpper();
}

QString LastChar(const QString& text)
{
    return text.isEmpty() ? QString() : text.right(1);
}

QString ByteToText(int value)
{
    return QString::number(value);
}

int TextToByte(const QString& text)
{
    return StrToInt(text) & 0xFF;
}

void ClearGridRows(TkxCellGrid* grid, int firstRow, int rowCount)
{
    for (int r = firstRow; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c) {
            if (c == 0)
                grid->SetObjects(0, r, nullptr);
            grid->SetCells(c, r, QString());
        }
    grid->SetRowCount(rowCount);
}

QString GetFormulaIDByName(const QString& name)
{
    const int id = GetIntegerFromSQL(QStringLiteral("SELECT FormulaID FROM SA_Formula WHERE (FormulaName = :Name)"), {{"Name", name, ftString}}, -1);
    return id < 0 ? QString() : QString::number(id);
}

QString GetFormulaName(int formulaID)
{
    return VarToStr(GetValueFromSQL(QStringLiteral("SELECT FormulaName FROM SA_Formula WHERE (FormulaID = :ID)"), {{"ID", formulaID}}, Variant()));
}

QString GetFormulaElementName(int elementType, const QString& elementText)
{
    bool ok = false;
    int id = elementText.trimmed().toInt(&ok);
    if (!ok)
        id = -1;
    switch (elementType) {
    case fkTrait:
        return GetTraitName(id);
    case fkWeight:
        return GetWeightName(id);
    case fkBreedValue:
        return GetBreedValueName(id);
    case fkFormula:
        return GetFormulaName(id);
    default:
        return QString();
    }
}

QString FormulaLineText(QList<TFormula>& elements)
{
    static const char* const shown[] = {"%1", "AVE(%1)", "SUM(%1)"};
    QString line;
    for (TFormula& e : elements) {
        e.StartPos = int(line.size());
        const bool item = e.ElementType == fkTrait || e.ElementType == fkWeight || e.ElementType == fkFormula || e.ElementType == fkBreedValue;
        if (item) {
            const int calc = e.CalcType >= 0 && e.CalcType <= 2 ? e.CalcType : 0;
            line += QString::fromLatin1(shown[calc]).arg(GetFormulaElementName(e.ElementType, e.Text));
            e.EndPos = int(line.size());
            line += QLatin1Char(' ');
        } else {
            line += e.Text;
            e.EndPos = int(line.size());
        }
    }
    return line;
}

void ShowFormulaText(TMemo* memo, QList<TFormula>& elements, int selected)
{
    memo->SetText(FormulaLineText(elements));
    if (selected >= 0 && selected < elements.size()) {
        memo->SetSelStart(elements.at(selected).StartPos);
        memo->SetSelLength(elements.at(selected).EndPos - elements.at(selected).StartPos);
    }
}

void LoadFormulaDateRule(TFormulaDateRule& rule, TDataSet* row)
{
    rule.DateType = row->FieldByName("DateType")->AsInteger();
    if (rule.DateType == 1) {
        rule.TheDate = row->FieldByName("TheDate")->AsDateTime();
    } else if (rule.DateType == 2) {
        rule.Interval = row->FieldByName("Interval")->AsInteger();
        rule.IntervalType = row->FieldByName("IntervalType")->AsInteger();
        rule.BeforeAfter = row->FieldByName("BeforeAfter")->AsInteger();
        rule.FirstLast = row->FieldByName("FirstLast")->AsInteger();
        rule.TraitID = row->FieldByName("TraitID")->AsInteger();
        rule.ElementType = row->FieldByName("ElementType")->AsInteger();
    }
}

TPanel* TabGridBar(TTabSheet* tab, const char* name, const QString& caption, int captionWidth)
{
    auto* bar = new TPanel(tab, QString::fromLatin1(name));
    bar->SetAlign(alTop);
    bar->SetHeight(30);
    bar->SetBevelOuter(bvNone);
    auto* label = new TLabel(bar, QString::fromLatin1(name) + QStringLiteral("Caption"), caption);
    label->SetBounds(6, 7, captionWidth, 16);
    return bar;
}

TButton* TabGridBarButton(TPanel* bar, const char* name, const QString& caption, int left, int width)
{
    auto* b = new TButton(bar, QString::fromLatin1(name), caption);
    b->SetBounds(left, 3, width, 24);
    return b;
}

QString BracketedName(const QString& name)
{
    return QLatin1Char('[') + QString(name).remove(QLatin1Char(']')) + QLatin1Char(']');
}

void SetUpTabGrid(TkxStringGrid* grid, const QStringList& titles, const QList<int>& widths)
{
    grid->SetColCount(int(titles.size()));
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->SetEditing(false);
    TStringList t;
    for (const QString& title : titles)
        t.Add(title);
    grid->SetTitles(t);
    for (int c = 0; c < widths.size(); ++c)
        grid->SetColWidths(c, widths[c]);
}
