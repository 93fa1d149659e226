#pragma once

#include "Animals/VIDTags.h"
#include "Shared/Shell/BaseForms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TSpinEdit;

// "Visual IDs": a numbered range of tags in the dataset's visual-ID format, with NLIS IDs in Australia.
class TfmVisualIDs : public T_KeyForm {
public:
    explicit TfmVisualIDs(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmVisualIDs"); }
    TEdit* edYear = nullptr;
    TEdit* edPrefix = nullptr;
    TSpinEdit* edStart = nullptr;
    TSpinEdit* edCount = nullptr;
    TLabel* lbTo = nullptr;
    TCheckBox* cbxLeadingZeros = nullptr;
    // The parts' places in a visual ID ("1" to "3") and whether the year and prefix are in it; the
    // separator; the server editions' defaults.
    TComboBox* cbYearOrder = nullptr;
    TComboBox* cbTagOrder = nullptr;
    TComboBox* cbNumberOrder = nullptr;
    TCheckBox* cbxIncludeYear = nullptr;
    TCheckBox* cbxIncludeTag = nullptr;
    TCheckBox* cbxIncludeDashes = nullptr;
    TButton* btDefaults = nullptr;
    // The boxes of the three parts, side by side in the format's order.
    TGroupBox* gbYear = nullptr;
    TGroupBox* gbPrefix = nullptr;
    TGroupBox* gbNumber = nullptr;
    TLabel* lbYearCaption = nullptr;
    TLabel* lbTagCaption = nullptr;
    TLabel* lbNumberCaption = nullptr;
    TCheckBox* cbxGenerateNLIS = nullptr;
    TComboBox* cbPropertyID = nullptr;
    TEdit* edNLISTag = nullptr;
    TSpinEdit* edNLISDigits = nullptr;
    TLabel* lbFirst = nullptr;
    TLabel* lbLast = nullptr;
    TLabel* lbNLIS = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    // The range the controls describe.
    TVIDRange Range() const;
    void Preview();
    void SaveSettings();
    // The format's parts into the order lists and include boxes; captions and defaults of the editions.
    void LoadFormatControls();
    void OrderChanged(int part);
    void ArrangeBoxes();
    void DefaultsClick();
    int Orders[3] = {0, 1, 2};
    bool Loading = false;
};

// "Import Tag Bucket" of the tag reader ("Allflex"): the file, how a visual ID is made of the NLIS
// number, and the previews of the first line.
class TfmImpAllflex : public T_KeyForm {
public:
    explicit TfmImpAllflex(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmImpAllflex"); }
    TEdit* edFile = nullptr;
    TButton* btBrowse = nullptr;
    TSpinEdit* edCharacters = nullptr;
    TCheckBox* cbxLeadingZeros = nullptr;
    TEdit* edPrefix = nullptr;
    TLabel* lbVisualID = nullptr;
    TLabel* lbNLIS = nullptr;
    TButton* btImport = nullptr;
    TButton* btCancel = nullptr;
    TButton* btFixNLIS = nullptr;
    QStringList Lines;
    TTagFileRead Read;
    bool NLISFix = false;
    // Reads the file chosen; false with its message shown.
    bool LoadFile(const QString& fileName);
    void Preview();
};

// "Import Tag Bucket": a delimited tag file whose NLIS, electronic and visual ID fields the user
// describes.
class TfmImportTagBucket : public T_KeyForm {
public:
    explicit TfmImportTagBucket(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmImportTagBucket"); }
    // One row of the fields: NLIS 0, electronic 1, visual 2.
    struct TFieldRow {
        TSpinEdit* Column = nullptr;
        TSpinEdit* Start = nullptr;
        TComboBox* From = nullptr;
        TSpinEdit* Length = nullptr;
        TComboBox* Zeros = nullptr;
        TEdit* Prefix = nullptr;
        TEdit* Preview = nullptr;
        TButton* List = nullptr;
    };
    TEdit* edFile = nullptr;
    TButton* btBrowse = nullptr;
    TButton* btView = nullptr;
    TSpinEdit* edLinesBefore = nullptr;
    TFieldRow Rows[3];
    TButton* btImport = nullptr;
    TButton* btCancel = nullptr;
    QStringList Lines;
    TTagField Field(int row) const;
    bool LoadFile(const QString& fileName);
    void Preview();
};
