#pragma once

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TDataSource;
class TDataSet;
class TPanel;
class TkxTable;
class TwwDBGrid;

// The two name lists of the general-purpose diary: numeric data types (NumericTags) and reminder
// labels (RemTags). A rename is carried into every diary row that uses the old name, and a delete
// first removes, once the user agrees, every diary row that uses the name.
class TGPDTagList : public TForm {
public:
    // What tells the two lists apart.
    struct TKind {
        QString FormName;       // "GPDNumList"
        QString Title;          // title panel
        QString TagsTable;      // "NumericTags"
        QString TagField;       // "NumericTag"
        QString TagTitle;       // the name column's title
        int TagWidth;           // its display width
        QString DiaryTable;     // "NumericData"
        QString DiaryField;     // "DataType"
        QStringList Texts;      // the hidden texts: caption of the question, its two parts, the error titles
        int HelpContext;
    };

    TGPDTagList(TComponent* owner, const TKind& kind);
    QString ClassName() const override { return FKind.FormName == QStringLiteral("GPDNumList") ? QStringLiteral("TGPDNumList")
                                                                                                : QStringLiteral("TGPDRemList"); }

    TPanel* paTitle = nullptr;
    TwwDBGrid* Grid = nullptr;
    TkxTable* Tags = nullptr;
    TDataSource* dsTags = nullptr;
    TButton *btnAdd = nullptr, *btnDelete = nullptr, *btnHelp = nullptr, *btnClose = nullptr;
    // The name of the row being edited, taken when the edit begins.
    QString OldTag;

    void TagsClick(TObject* sender);
    void DeleteTag();
    // Renames the diary rows of the old name, noting each in the edit/delete log first.
    void RenameTag(const QString& oldName, const QString& newName);

private:
    void TagsBeforeEdit();
    void TagsBeforePost();
    TKind FKind;
};

// Shows the numeric data type list, and the reminder label list, modally.
void ShowNumericTagList();
void ShowReminderTagList();
