#pragma once

#include <QString>
#include <QValidator>
#include <memory>

// The entry masks of the edits: what may be typed, which letters are raised to upper case and which
// fixed characters typing fills in. One engine reads the two syntaxes the forms use.
//
// Picture masks (the edits' own syntax):
//   #  a digit              ?  a letter              &  a letter, shown in upper case
//   @  any character        !  any character, shown in upper case
//   ;x the character x itself          *n x  x exactly n times     * x  x any number of times
//   [..] optional           {..} a group            ,  separates alternatives (inside [] and {},
//                                                      and at the top level)
//   any other character is a literal: typing it, or typing what follows it, puts it in.
//   "*[![*?]*[{#, ,.,;,,;;,:,;[,;],(,),}],#,@]" raises the first letter of every word;
//   "#[#][#]" takes one to three digits; "[#[#[#]]].[#[#[#]]]" up to three digits, a point and up to
//   three decimals.
//
// Edit masks ("mask;save literals;blank", told apart by their two trailing sections):
//   0 a digit    9 an optional digit    # an optional digit or sign    L a letter    l an optional
//   letter    A a letter or digit    a an optional one    C any character    c an optional one
//   > upper case from here    < lower case    <> as typed    \x the character x itself
//   : and / the time and date separators of the format settings    ! (first) blanks lead
//   "!90:00;1;_" takes a time of day such as 9:30 or 12:05.
// Optional places of an edit mask may also hold a blank.
class TPictureMask {
public:
    enum TSyntax { psPicture, psEditMask };
    // What a text is to the mask: impossible, the start of an acceptable text, or acceptable.
    enum TStatus { msInvalid, msPartial, msComplete };

    // An empty mask takes any text. A mask that cannot be read raises EConvertError naming it.
    explicit TPictureMask(const QString& mask = QString());
    ~TPictureMask();
    TPictureMask(const TPictureMask& other);
    TPictureMask& operator=(const TPictureMask& other);

    const QString& Mask() const { return FMask; }
    bool IsEmpty() const { return FMask.isEmpty(); }
    TSyntax Syntax() const { return FSyntax; }
    // Edit masks: whether the literal characters belong to the stored value, and the blank character.
    bool SaveLiterals() const { return FSaveLiterals; }
    QChar BlankChar() const { return FBlank; }

    // Reads the text character by character as it would be typed. shaped receives the text as the
    // mask shows it (case raised, literals filled in), up to where reading stopped.
    TStatus Check(const QString& text, QString* shaped = nullptr) const;
    bool IsComplete(const QString& text) const { return Check(text) == msComplete; }
    // The text as it is stored: shaped, and without its literals when an edit mask says so.
    QString StoredText(const QString& text) const;

private:
    struct TProgram;
    QString FMask;
    TSyntax FSyntax = psPicture;
    bool FSaveLiterals = true;
    QChar FBlank = QLatin1Char('_');
    std::shared_ptr<const TProgram> FProgram;
};

// A line edit's validator over a mask: refuses a keystroke that leaves the text impossible, shapes
// the text as typed (case, filled-in literals) and reports the text acceptable only when complete.
class TPictureValidator : public QValidator {
public:
    explicit TPictureValidator(const QString& mask, QObject* parent = nullptr);
    const TPictureMask& PictureMask() const { return FMask; }
    void SetMask(const QString& mask);
    State validate(QString& input, int& pos) const override;

private:
    TPictureMask FMask;
};
