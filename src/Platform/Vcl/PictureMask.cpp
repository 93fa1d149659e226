// The entry-mask engine: a mask becomes a small program of character tests, choices and loops, run
// over a text with every way of reading it kept at once, the ways the mask names first winning.

#include "src/Platform/Vcl/PictureMask.h"

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"

#include <QRegularExpression>
#include <vector>

namespace {

// What one place of a mask takes.
enum TCharClass { ccLiteral, ccDigit, ccLetter, ccAny, ccDigitOrSign, ccLetterOrDigit };
// The case change affects the character that is kept, not which ones are accepted: "&" takes a
// typed "a" and keeps "A".
enum TCaseChange { ccAsTyped, ccUpper, ccLower };

// A node of the parsed mask. Seq matches its kids in order, Alt matches one of them with earlier
// kids preferred, and Opt and Star have exactly one kid, which Emit reads with front(). A Seq
// without kids matches the empty text. The fields from cls on matter for Char nodes only, and ch
// only for literals.
struct TNode {
    enum Kind { Seq, Alt, Opt, Star, Char } kind = Seq;
    std::vector<TNode> kids;
    TCharClass cls = ccLiteral;
    QChar ch;
    TCaseChange caseChange = ccAsTyped;
    bool blankAllowed = false; // an optional place of an edit mask may hold a blank

    static TNode MakeChar(TCharClass cls, QChar ch = QChar(), TCaseChange cc = ccAsTyped)
    {
        TNode n;
        n.kind = Char;
        n.cls = cls;
        n.ch = ch;
        n.caseChange = cc;
        return n;
    }
    static TNode Wrap(Kind kind, TNode kid)
    {
        TNode n;
        n.kind = kind;
        n.kids.push_back(std::move(kid));
        return n;
    }
};

// The exception leaves the TPictureMask constructor, so no mask object exists for a faulty mask.
[[noreturn]] void BadMask(const QString& mask, const QString& why)
{
    throw EConvertError(QStringLiteral("Invalid picture mask \"%1\": %2").arg(mask, why));
}

// Reads a picture mask.
class TPictureParser {
public:
    explicit TPictureParser(const QString& mask) : FMask(mask) {}

    // Recursive descent over one shared position: Alternatives splits at commas, Sequence collects
    // items, and Item goes back to Alternatives for a bracket or brace. The null character stands
    // for "no closing character" at the top level.
    TNode Parse()
    {
        TNode top = Alternatives(QChar());
        if (FPos < FMask.size())
            BadMask(FMask, QStringLiteral("unexpected \"%1\"").arg(FMask[FPos]));
        return top;
    }

private:
    bool AtEnd() const { return FPos >= FMask.size(); }

    // Sequences separated by "," up to the closing character (none at the top level).
    TNode Alternatives(QChar close)
    {
        TNode alt;
        alt.kind = TNode::Alt;
        // An alternative may be empty: "{a,}" takes either "a" or nothing.
        alt.kids.push_back(Sequence(close));
        while (!AtEnd() && FMask[FPos] == QLatin1Char(',')) {
            ++FPos;
            alt.kids.push_back(Sequence(close));
        }
        if (!close.isNull()) {
            if (AtEnd() || FMask[FPos] != close)
                BadMask(FMask, QStringLiteral("\"%1\" is not closed").arg(close == QLatin1Char(']') ? "[" : "{"));
            ++FPos;
        }
        // A single alternative is returned without an Alt node, so braces around one sequence only
        // group it, as in "*{ab}".
        return alt.kids.size() == 1 ? std::move(alt.kids.front()) : alt;
    }

    TNode Sequence(QChar close)
    {
        TNode seq;
        while (!AtEnd()) {
            const QChar c = FMask[FPos];
            if (c == QLatin1Char(',') || (!close.isNull() && c == close))
                break;
            // Reached for a closer that does not belong to the innermost open group, so "[a}"
            // fails here and not at the end of the mask.
            if (c == QLatin1Char(']') || c == QLatin1Char('}'))
                BadMask(FMask, QStringLiteral("\"%1\" closes nothing").arg(c));
            seq.kids.push_back(Item());
        }
        return seq;
    }

    TNode Item()
    {
        // Reads without a bounds check; callers make sure that a character is left.
        const QChar c = FMask[FPos++];
        switch (c.unicode()) {
        case '#':
            return TNode::MakeChar(ccDigit);
        case '?':
            return TNode::MakeChar(ccLetter);
        case '&':
            return TNode::MakeChar(ccLetter, QChar(), ccUpper);
        case '@':
            return TNode::MakeChar(ccAny);
        case '!':
            return TNode::MakeChar(ccAny, QChar(), ccUpper);
        case ';':
            // The character after ";" is a literal whatever it is, so ";#" stands for the sign
            // itself and not for a digit.
            if (AtEnd())
                BadMask(FMask, QStringLiteral("\";\" ends the mask"));
            return TNode::MakeChar(ccLiteral, FMask[FPos++]);
        case '[':
            return TNode::Wrap(TNode::Opt, Alternatives(QLatin1Char(']')));
        case '{':
            return Alternatives(QLatin1Char('}'));
        case '*': {
            // Digits right after "*" are a count and -1 means no count was given: "*#" takes any
            // number of digits, "*3#" exactly three. To repeat a literal digit it has to be
            // escaped: "*2;5" takes "55".
            int count = -1;
            int start = FPos;
            while (!AtEnd() && FMask[FPos].isDigit())
                ++FPos;
            if (FPos > start)
                count = FMask.mid(start, FPos - start).toInt();
            if (AtEnd())
                BadMask(FMask, QStringLiteral("\"*\" repeats nothing"));
            TNode body = Item();
            if (count < 0)
                return TNode::Wrap(TNode::Star, std::move(body));
            TNode seq;
            // A counted repeat is unrolled into copies of the body, so the program grows with the
            // count; a count of 0 leaves an empty sequence.
            for (int i = 0; i < count; ++i)
                seq.kids.push_back(body);
            return seq;
        }
        default:
            return TNode::MakeChar(ccLiteral, c);
        }
    }

    // Held by reference, so the mask text must outlive the parser.
    const QString& FMask;
    int FPos = 0;
};

// Reads the mask section of an edit mask.
TNode ParseEditMask(const QString& mask, const QString& whole)
{
    TNode seq;
    TCaseChange cc = ccAsTyped;
    // Builds a place with the case rule in force at that point of the mask. An optional place can
    // be skipped altogether or filled with a blank.
    auto place = [&](TCharClass cls, bool optional) {
        TNode n = TNode::MakeChar(cls, QChar(), cls == ccLiteral ? ccAsTyped : cc);
        if (!optional)
            return n;
        n.blankAllowed = true;
        return TNode::Wrap(TNode::Opt, std::move(n));
    };
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        case '!':
            break; // where the blanks go; a typed text has none
        // A case mark takes up no place itself and lasts until the next one: ">L<LL" keeps "aBC"
        // as "Abc", and "<>" goes back to text as typed.
        case '>':
            cc = ccUpper;
            break;
        case '<':
            if (i + 1 < mask.size() && mask[i + 1] == QLatin1Char('>')) {
                cc = ccAsTyped;
                ++i;
            } else
                cc = ccLower;
            break;
        case '\\':
            // The error quotes the whole mask, with its trailing fields, not just the section
            // being read.
            if (i + 1 >= mask.size())
                BadMask(whole, QStringLiteral("\"\\\" ends the mask"));
            seq.kids.push_back(TNode::MakeChar(ccLiteral, mask[++i]));
            break;
        case 'L':
            seq.kids.push_back(place(ccLetter, false));
            break;
        case 'l':
            seq.kids.push_back(place(ccLetter, true));
            break;
        case 'A':
            seq.kids.push_back(place(ccLetterOrDigit, false));
            break;
        case 'a':
            seq.kids.push_back(place(ccLetterOrDigit, true));
            break;
        case 'C':
            seq.kids.push_back(place(ccAny, false));
            break;
        case 'c':
            seq.kids.push_back(place(ccAny, true));
            break;
        case '0':
            seq.kids.push_back(place(ccDigit, false));
            break;
        case '9':
            seq.kids.push_back(place(ccDigit, true));
            break;
        case '#':
            seq.kids.push_back(place(ccDigitOrSign, true));
            break;
        case ':':
            // The separators are read while the mask is parsed, so a later change of
            // FormatSettings does not alter an existing mask.
            seq.kids.push_back(TNode::MakeChar(ccLiteral, FormatSettings.TimeSeparator));
            break;
        case '/':
            seq.kids.push_back(TNode::MakeChar(ccLiteral, FormatSettings.DateSeparator));
            break;
        case '_':
            seq.kids.push_back(TNode::MakeChar(ccLiteral, QLatin1Char(' ')));
            break;
        default:
            seq.kids.push_back(TNode::MakeChar(ccLiteral, c));
        }
    }
    return seq;
}

// One instruction of the flat program. x and y are indexes into the instruction list; a Char that
// takes a character goes on to the next index.
struct TInst {
    enum Op { Char, Split, Jmp, Match } op = Match;
    TCharClass cls = ccLiteral;
    QChar ch;
    TCaseChange caseChange = ccAsTyped;
    bool blankAllowed = false;
    int x = 0; // Split: the preferred way; Jmp: the target
    int y = 0; // Split: the other way
};

TInst MakeInst(TInst::Op op)
{
    TInst i;
    i.op = op;
    return i;
}

// Appends the code of a node so that its ways out end at the index just past it, where the next
// node or the final Match goes. Targets are filled in by index once known, since push_back may
// move the instructions.
void Emit(const TNode& n, std::vector<TInst>& prog)
{
    switch (n.kind) {
    case TNode::Char: {
        TInst i;
        i.op = TInst::Char;
        i.cls = n.cls;
        i.ch = n.ch;
        i.caseChange = n.caseChange;
        i.blankAllowed = n.blankAllowed;
        prog.push_back(i);
        break;
    }
    case TNode::Seq:
        for (const TNode& k : n.kids)
            Emit(k, prog);
        break;
    case TNode::Alt: {
        // For "a,b" this gives 0 Split 1/3, 1 Char a, 2 Jmp 4, 3 Char b, with 4 the index after
        // the choice. The jumps wait in a list because the end is known only after the last
        // alternative.
        std::vector<size_t> jumps;
        for (size_t k = 0; k < n.kids.size(); ++k) {
            if (k + 1 < n.kids.size()) {
                const size_t split = prog.size();
                prog.push_back(MakeInst(TInst::Split));
                prog[split].x = int(prog.size());
                Emit(n.kids[k], prog);
                jumps.push_back(prog.size());
                prog.push_back(MakeInst(TInst::Jmp));
                prog[split].y = int(prog.size());
            } else
                Emit(n.kids[k], prog);
        }
        for (size_t j : jumps)
            prog[j].x = int(prog.size());
        break;
    }
    case TNode::Opt: {
        const size_t split = prog.size();
        prog.push_back(MakeInst(TInst::Split));
        // The body is the preferred way, so an optional part is used whenever the text allows it.
        prog[split].x = int(prog.size());
        Emit(n.kids.front(), prog);
        prog[split].y = int(prog.size());
        break;
    }
    case TNode::Star: {
        // For "*#" this gives 0 Split 1/3, 1 Char digit, 2 Jmp 0, with 3 the way out. Going round
        // again is preferred to leaving.
        const size_t split = prog.size();
        prog.push_back(MakeInst(TInst::Split));
        prog[split].x = int(prog.size());
        Emit(n.kids.front(), prog);
        TInst back = MakeInst(TInst::Jmp);
        back.x = int(split);
        prog.push_back(back);
        prog[split].y = int(prog.size());
        break;
    }
    }
}

bool SameLetter(QChar a, QChar b)
{
    return a == b || a.toUpper() == b.toUpper();
}

// The character an instruction makes of a typed one, or a null character when it takes none.
QChar Take(const TInst& i, QChar c)
{
    bool ok = false;
    switch (i.cls) {
    case ccLiteral:
        // Literals match without regard to case, but the spelling of the mask is kept: "x" typed
        // for a literal "X" becomes "X".
        return SameLetter(c, i.ch) ? i.ch : QChar();
    case ccDigit:
        ok = c.isDigit();
        break;
    case ccLetter:
        ok = c.isLetter();
        break;
    case ccAny:
        ok = true;
        break;
    case ccDigitOrSign:
        ok = c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
        break;
    case ccLetterOrDigit:
        ok = c.isLetterOrNumber();
        break;
    }
    // A blank in an optional place is kept as a space, although the class itself refuses it.
    if (!ok && i.blankAllowed && c == QLatin1Char(' '))
        return c;
    if (!ok)
        return QChar();
    if (i.caseChange == ccUpper)
        return c.toUpper();
    if (i.caseChange == ccLower)
        return c.toLower();
    return c;
}

} // namespace

struct TPictureMask::TProgram {
    std::vector<TInst> Code;

    // One way of reading the text: where it stands in the program and what it made of the text so
    // far; literal marks, per character, those the mask put in.
    struct Thread {
        int pc;
        QString out;
        QString literal;
    };
    using List = std::vector<Thread>;

    void Add(List& list, std::vector<char>& seen, int pc, const QString& out, const QString& literal) const
    {
        // Follows jumps and splits without using up text, until a Char or Match is reached. The
        // first arrival at an instruction wins, and as x is tried before y, that is the preferred
        // reading. The marks also end loops whose body can be empty, as in "*[#]", and keep the
        // list no longer than the program. They must start cleared for each new list.
        if (seen[size_t(pc)])
            return;
        seen[size_t(pc)] = 1;
        const TInst& i = Code[size_t(pc)];
        if (i.op == TInst::Jmp)
            Add(list, seen, i.x, out, literal);
        else if (i.op == TInst::Split) {
            Add(list, seen, i.x, out, literal);
            Add(list, seen, i.y, out, literal);
        } else
            list.push_back(Thread{pc, out, literal});
    }

    // The result is never empty, because every program leads to a Char or to the final Match;
    // Check relies on this when it reads the front of the list.
    List Start() const
    {
        List list;
        std::vector<char> seen(Code.size(), 0);
        Add(list, seen, 0, QString(), QString());
        return list;
    }

    // The ways that take the character; when none does and every way waits for the same literal,
    // the literal is filled in and the character tried again (up to depth literals in a row).
    List Step(const List& list, QChar c, int depth = 8) const
    {
        List next;
        std::vector<char> seen(Code.size(), 0);
        for (const Thread& t : list) {
            const TInst& i = Code[size_t(t.pc)];
            // A way that stands at Match has used up the mask and drops out when another character
            // comes.
            if (i.op != TInst::Char)
                continue;
            // Each accepted character adds one character to out and one mark to literal, so the
            // two stay equally long. A literal that was typed is marked "L" just like one that is
            // filled in.
            const QChar made = Take(i, c);
            if (!made.isNull())
                Add(next, seen, t.pc + 1, t.out + made,
                    t.literal + (i.cls == ccLiteral ? QLatin1Char('L') : QLatin1Char('c')));
        }
        if (!next.empty() || depth == 0 || list.empty())
            return next;
        // Literals are filled in only where they are the one thing that can come next.
        const TInst& first = Code[size_t(list.front().pc)];
        if (first.op != TInst::Char || first.cls != ccLiteral)
            return next;
        // One way that could end here or take something else stops the filling. With "##[-##]" and
        // the text "12", the mask may already be complete, so typing "3" is refused and no "-" is
        // put in.
        for (const Thread& t : list) {
            const TInst& i = Code[size_t(t.pc)];
            if (i.op != TInst::Char || i.cls != ccLiteral || i.ch != first.ch)
                return next;
        }
        List filled;
        std::vector<char> seenFilled(Code.size(), 0);
        for (const Thread& t : list)
            Add(filled, seenFilled, t.pc + 1, t.out + first.ch, t.literal + QLatin1Char('L'));
        // With "(###)" a typed "5" first fits nowhere; "(" is filled in, and the retry gives "(5"
        // marked "Lc". The falling depth ends the recursion.
        return Step(filled, c, depth - 1);
    }
};

TPictureMask::TPictureMask(const QString& mask)
    : FMask(mask)
{
    // An empty mask has no program, and Check and StoredText then accept any text unchanged.
    if (mask.isEmpty())
        return;
    // Splits off the trailing fields that mark an edit mask: "000;0;_" gives the section "000",
    // literals not saved, and "_" as the blank. Text without such an ending is parsed as a picture
    // mask.
    static const QRegularExpression editMask(QStringLiteral("^(.*);([01])(;(.))?$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = editMask.match(mask);
    TNode tree;
    if (m.hasMatch()) {
        FSyntax = psEditMask;
        FSaveLiterals = m.captured(2) == QLatin1String("1");
        if (m.capturedLength(4) > 0)
            FBlank = m.captured(4).at(0);
        tree = ParseEditMask(m.captured(1), mask);
    } else
        tree = TPictureParser(mask).Parse();
    auto program = std::make_shared<TProgram>();
    Emit(tree, program->Code);
    // The jumps and splits that leave the last node point at this index, so Match has to come
    // directly after the emitted code.
    program->Code.push_back(MakeInst(TInst::Match));
    FProgram = std::move(program);
}

TPictureMask::~TPictureMask() = default;
TPictureMask::TPictureMask(const TPictureMask& other) = default;
TPictureMask& TPictureMask::operator=(const TPictureMask& other) = default;

// Runs the text through the program one character at a time. With "##/##", "123" is partial and
// shaped to "12/3", while "12" stays "12", because a literal is filled in only when a further
// character needs it.
TPictureMask::TStatus TPictureMask::Check(const QString& text, QString* shaped) const
{
    if (!FProgram) {
        if (shaped)
            *shaped = text;
        return msComplete;
    }
    TProgram::List list = FProgram->Start();
    for (QChar c : text) {
        TProgram::List next = FProgram->Step(list, c);
        if (next.empty()) {
            // On a refused character, shaped holds what the preferred way made of the text before
            // it.
            if (shaped)
                *shaped = list.empty() ? QString() : list.front().out;
            return msInvalid;
        }
        list = std::move(next);
    }
    // One finished way is enough for a complete text, even if others could take more: "1" is
    // complete for "#[#]". The first in the list is the preferred one.
    for (const TProgram::Thread& t : list)
        if (FProgram->Code[size_t(t.pc)].op == TInst::Match) {
            if (shaped)
                *shaped = t.out;
            return msComplete;
        }
    if (shaped)
        *shaped = list.front().out;
    return msPartial;
}

QString TPictureMask::StoredText(const QString& text) const
{
    if (!FProgram)
        return text;
    TProgram::List list = FProgram->Start();
    for (QChar c : text) {
        TProgram::List next = FProgram->Step(list, c);
        // Unlike Check, this keeps the part read so far when a character does not fit and ignores
        // the rest.
        if (next.empty())
            break;
        list = std::move(next);
    }
    const TProgram::Thread* best = list.empty() ? nullptr : &list.front();
    for (const TProgram::Thread& t : list)
        if (FProgram->Code[size_t(t.pc)].op == TInst::Match) {
            best = &t;
            break;
        }
    if (!best)
        return QString();
    // Literals are dropped only for an edit mask that asks for it. With "000-000;0" the text
    // "123456" reads as "123-456", marked "cccLccc", and is stored as "123456".
    if (FSyntax != psEditMask || FSaveLiterals)
        return best->out;
    QString stored;
    for (int i = 0; i < best->out.size(); ++i)
        if (best->literal[i] != QLatin1Char('L'))
            stored += best->out[i];
    return stored;
}

// ---------------------------------------------------------------------------------------------------

TPictureValidator::TPictureValidator(const QString& mask, QObject* parent)
    : QValidator(parent), FMask(mask)
{
}

void TPictureValidator::SetMask(const QString& mask)
{
    // The new mask is built before the assignment, so if it is faulty the exception leaves the old
    // mask in place and no signal is sent.
    FMask = TPictureMask(mask);
    emit changed();
}

QValidator::State TPictureValidator::validate(QString& input, int& pos) const
{
    // Empty input is never Invalid, so a field can be cleared even when the mask requires text.
    if (input.isEmpty())
        return FMask.Check(input) == TPictureMask::msComplete ? Acceptable : Intermediate;
    QString shaped;
    const TPictureMask::TStatus status = FMask.Check(input, &shaped);
    if (status == TPictureMask::msInvalid)
        return Invalid;
    // The shaped text may differ in case as well as in added literals, and it is never shorter
    // than the input. With "##/##", "123" and the caret at 3 become "12/3" and 4.
    if (shaped != input) {
        // Literals filled in before the caret move it on.
        if (pos >= input.size())
            pos = int(shaped.size());
        else
            pos = qBound(0, pos + int(shaped.size() - input.size()), int(shaped.size()));
        input = shaped;
    }
    return status == TPictureMask::msComplete ? Acceptable : Intermediate;
}
