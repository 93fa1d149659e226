#!/usr/bin/env python3
"""Collects the complete SQL texts of the program's own C++ sources, for the check that runs each of
them against databases built from the schema files.

A text is collected when it is written wholly in the source: one string literal, adjacent literals
("SELECT ..." "FROM ..."), literals inside QStringLiteral / QLatin1String / QString(...) and the like,
or a + chain of such literals, and when it begins (after blanks) with SELECT, INSERT, UPDATE, DELETE
or TRANSFORM and reads as a statement rather than a caption. Texts that are completed at run time
are left out:
  - a + chain with any operand that is not a literal (a variable, a call, a character);
  - a text followed by .arg(...), or holding a format placeholder (%s, %d, %1, %.2f, ...) outside its
    quoted SQL literals (a placeholder inside a quoted literal leaves the statement whole);
  - a text with parameters bound by position (?, ?1, $1), or one that reads an engine's catalog
    (sqlite_master, pragma_..., the server's pg_...): the engines' own statements, not the system's;
  - a text put into a variable that the same block then extends (v += ..., v = v + ..., v.append);
  - a text of the server dialect (holding /*KX*/);
  - texts of comments, texts whose statement stops short (a trailing '(', ',', '=', WHERE, AND ..., an
    unclosed parenthesis or bracket), and texts that are shown or logged (SetCaption, ShowMessage, tr...).
A select that names the dataset file with the mark "%IN%" is collected without the mark.

Usage: collect_sql.py --root <checkout> --output <file.json> [<folder> ...]
The folders are searched recursively for *.cpp and *.h; a folder that does not exist is skipped.
The output is a JSON list of {"file", "line", "sql"} in file and line order.
"""
import argparse
import json
import os
import re
import sys

DEFAULT_FOLDERS = ["src", "Shared", "Setup", "Cropping", "GPDiary", "Reports", "Livestock", "PastureBudget", "Animals",
                   "Rainfall", "Viticulture", "Inventory", "Tests", "Exchange", "ChemDB", "Maps", "Sync",
                   "Inet", "Installer"]

# Calls that turn a literal into a string object without changing its text.
WRAPPERS = {"QStringLiteral", "QLatin1String", "QLatin1StringView", "QString", "QStringView",
            "QByteArrayLiteral", "QByteArray", "QString::fromLatin1", "QString::fromUtf8",
            "QString::fromLocal8Bit", "QString::fromStdString", "QLatin1Literal", "std::string"}

LEADING = re.compile(r"^\s*(SELECT|INSERT|UPDATE|DELETE|TRANSFORM)\b", re.IGNORECASE)
# Placeholders of Format/sprintf (%s, %d, %5.2f, %-10s, %%) and of QString::arg (%1 .. %99).
PLACEHOLDER = re.compile(r"%(?:[-+ 0#]*(?:\d+|\*)?(?:\.\d+)?[sdiuxXfFgGeEcp]|\d{1,2})")
# Parameters bound by position (?, ?1) belong to the engine's own statements; the system's texts name
# their parameters (:Name).
POSITIONAL = re.compile(r"\?\d*|\$\d+")
# The engines' own catalogs, which only the data layer and the schema processors read, in the engine's
# own dialect.
ENGINE_CATALOG = re.compile(r"\b(?:sqlite_\w+|pragma_\w+|pg_\w+)", re.IGNORECASE)


# The mark where a select of the work database names the dataset file ("%IN%", completed with
# "IN '<file>'" while the dataset is a file): the text is checked as the dataset's own select, which is
# how it runs when the dataset is on the server.
DATASET_MARK = re.compile(r"\s*%IN%")


# A file without a literal that begins with a statement word holds no text to collect.
MAY_HOLD_SQL = re.compile(r"[\"(]\s*(?:SELECT|INSERT|UPDATE|DELETE|TRANSFORM)\b", re.IGNORECASE)


class Token:
    __slots__ = ("kind", "text", "line", "value")

    def __init__(self, kind, text, line, value=None):
        self.kind = kind      # "str", "id", "punct"
        self.text = text
        self.line = line
        self.value = value    # for "str": the literal's characters


SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", "'": "'", '"': '"', "?": "?", "a": "\a",
                  "b": "\b", "f": "\f", "v": "\v", "0": "\0"}


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            if n == "x":
                m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
                out.append(chr(int(m.group(0), 16)) if m else "x")
                i += 2 + (len(m.group(0)) if m else 0)
                continue
            if n in "uU":
                width = 4 if n == "u" else 8
                out.append(chr(int(body[i + 2:i + 2 + width], 16)))
                i += 2 + width
                continue
            if n in "01234567":
                m = re.match(r"[0-7]{1,3}", body[i + 1:])
                out.append(chr(int(m.group(0), 8)))
                i += 1 + len(m.group(0))
                continue
            if n == "\n":  # line continuation
                i += 2
                continue
            out.append(SIMPLE_ESCAPES.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


# One C++ token at a time. Raw strings are finished by hand (their end depends on their delimiter);
# an unterminated literal falls through to a single '"' or "'" punctuator.
TOKEN = re.compile(r"""
    (?P<ws>[ \t\r\f\v]+|\n)
  | (?P<cont>\\\n)
  | (?P<lc>//(?:[^\n\\]|\\.|\\\n)*)
  | (?P<bc>/\*.*?(?:\*/|\Z))
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^()\\\s"]{0,16})\()
  | (?P<str>(?:u8|u|U|L)?"(?:[^"\\\n]|\\.|\\\n)*"(?:[A-Za-z_]\w*)?)
  | (?P<chr>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')
  | (?P<num>\.?[0-9](?:[eEpP][+-]|[0-9A-Za-z_.']|'(?=[0-9A-Za-z]))*)
  | (?P<id>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<punct><<=|>>=|\.\.\.|->\*|::|->|\+\+|--|<<|>>|<=|>=|==|!=|&&|\|\||\+=|-=|\*=|/=|%=|&=|\|=|\^=|\.\*|.)
""", re.S | re.X)
STRING_BODY = re.compile(r'^(?:u8|u|U|L)?"(.*)"(?:[A-Za-z_]\w*)?$', re.S)


def tokenize(text):
    """C++ tokens with comments removed; string literals carry their characters."""
    tokens = []
    pos, n, line = 0, len(text), 1
    match = TOKEN.match
    while pos < n:
        m = match(text, pos)
        kind = m.lastgroup
        tok = m.group(0)
        end = m.end()
        if kind == "raw":
            close = ")" + m.group("delim") + '"'
            k = text.find(close, end)
            k = n if k == -1 else k
            value = text[end:k]
            end = min(n, k + len(close))
            tokens.append(Token("str", text[pos:end], line, value))
        elif kind == "str":
            tokens.append(Token("str", tok, line, unescape(STRING_BODY.match(tok).group(1))))
        elif kind == "id":
            tokens.append(Token("id", tok, line))
        elif kind == "punct":
            tokens.append(Token("punct", tok, line))
        elif kind == "num":
            tokens.append(Token("num", tok, line))
        elif kind == "chr":
            tokens.append(Token("char", tok, line))
        if kind not in ("id", "punct", "num"):
            line += text.count("\n", pos, end)
        pos = end
    return merge_qualified(tokens)


def merge_qualified(tokens):
    """Joins qualified names (QString :: fromLatin1) into one identifier token."""
    out = []
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t.kind == "id":
            name = t.text
            j = i + 1
            while j + 1 < len(tokens) and tokens[j].text == "::" and tokens[j + 1].kind == "id":
                name += "::" + tokens[j + 1].text
                j += 2
            out.append(Token("id", name, t.line))
            i = j
            continue
        out.append(t)
        i += 1
    return out


def literal_operand(tokens, i):
    """A literal operand starting at i: adjacent string literals, or a wrapper call around a literal
    chain. Returns (value, end index) or None."""
    t = tokens[i]
    if t.kind == "str":
        parts = []
        while i < len(tokens) and tokens[i].kind == "str":
            parts.append(tokens[i].value)
            i += 1
        return "".join(parts), i
    if t.kind == "id" and t.text in WRAPPERS and i + 1 < len(tokens) and tokens[i + 1].text == "(":
        inner = literal_chain(tokens, i + 2)
        if inner is None:
            return None
        value, end, complete = inner
        if not complete or end >= len(tokens) or tokens[end].text != ")":
            return None
        return value, end + 1
    return None


def literal_chain(tokens, i):
    """operand (+ operand)*. Returns (value, end index, complete) where complete is False when a +
    joins something that is not a literal."""
    first = literal_operand(tokens, i)
    if first is None:
        return None
    value, i = first
    complete = True
    while i < len(tokens) and tokens[i].text == "+":
        nxt = literal_operand(tokens, i + 1) if i + 1 < len(tokens) else None
        if nxt is None:
            complete = False
            break
        value += nxt[0]
        i = nxt[1]
    return value, i, complete


def sql_outside_literals(sql):
    """The text with its quoted SQL literals ('...', "...") blanked out."""
    out, quote = [], None
    for c in sql:
        if quote:
            if c == quote:
                quote = None
                out.append(c)
            else:
                out.append(" ")
        else:
            if c in "'\"":
                quote = c
            out.append(c)
    return "".join(out)


def quote_left_open(sql):
    quote = None
    for c in sql:
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
    return quote is not None


# A statement that stops where the code goes on to add to it.
OPEN_END = re.compile(r"(?:[(,=<>+&*/-]|\b(?:WHERE|AND|OR|NOT|IN|FROM|JOIN|ON|SET|BY|INTO|VALUES|SELECT|"
                      r"LIKE|BETWEEN|HAVING|UNION|ALL|AS|IS|TOP|DISTINCT|DISTINCTROW|UPDATE|DELETE|"
                      r"INSERT|TRANSFORM|PIVOT))\s*$", re.IGNORECASE)
# What a statement of each kind holds besides its first word.
SHAPES = {
    "SELECT": re.compile(r"^\s*SELECT\b[\s\S]*\bFROM\b", re.IGNORECASE),
    "INSERT": re.compile(r"^\s*INSERT\s+INTO\s+\S", re.IGNORECASE),
    "UPDATE": re.compile(r"^\s*UPDATE\s+\S[\s\S]*\bSET\b", re.IGNORECASE),
    "DELETE": re.compile(r"^\s*DELETE\b[\s\S]*(?:\bFROM\b|\bWHERE\b)", re.IGNORECASE),
    "TRANSFORM": re.compile(r"^\s*TRANSFORM\b[\s\S]*\bPIVOT\b", re.IGNORECASE),
}
# Captions and messages read as sentences: they end as one, or their first word is followed by a word
# that no statement has there ("Select a date", "Delete this record").
PROSE_END = re.compile(r"[.?!:]\s*$")
PROSE_START = re.compile(r"^\s*(?:Select|Delete|Update|Insert|Transform)\s+(?:a|an|the|this|these|those|that|"
                         r"your|our|my|its|their|one|each|every|any|some|selected|which|what|to|for|of|"
                         r"when|if|is|are|was|will|and|or|by|in|on|with)\b")


def reason_to_skip(sql):
    """Why a text that begins with a statement word is not a complete statement, or None."""
    if "/*KX*/" in sql:
        return "server dialect"
    bare = sql_outside_literals(sql)
    if PLACEHOLDER.search(bare):
        return "placeholder"
    if POSITIONAL.search(bare):
        return "positional parameter"
    if ENGINE_CATALOG.search(bare):
        return "engine catalog"
    word = LEADING.match(sql).group(1).upper()
    if not SHAPES[word].search(bare):
        return "not a statement"
    if PROSE_END.search(bare) or PROSE_START.match(bare):
        return "prose"
    if quote_left_open(sql):
        return "open literal"
    if OPEN_END.search(bare) or bare.count("(") > bare.count(")") or bare.count("[") > bare.count("]"):
        return "open end"
    return None


# Calls whose text is shown to the user, never run.
CAPTION_CALLS = {"SetCaption", "setText", "SetText", "setWindowTitle", "SetTitle", "setTitle", "SetHint",
                 "setToolTip", "setStatusTip", "setPlaceholderText", "setLabelText", "addItem", "ShowMessage",
                 "MessageDlg", "ShowInfoMessage", "ShowError", "ShowWarning", "ShowNotImplemented",
                 "TavMessage", "tr", "translate", "Exception", "EInternal", "LogDebug", "Log", "AddLog"}


def in_caption_call(tokens, start):
    """Whether the text at tokens[start] is an argument of a call that shows or logs it."""
    depth = 0
    for k in range(start - 1, max(start - 40, 0) - 1, -1):
        t = tokens[k]
        if t.text in (")", "]", "}"):
            depth += 1
        elif t.text in ("(", "[", "{"):
            if depth == 0:
                if t.text != "(" or k == 0 or tokens[k - 1].kind != "id":
                    return False
                return tokens[k - 1].text.split("::")[-1] in CAPTION_CALLS
            depth -= 1
        elif depth == 0 and t.text in (";", "=", "return", "+="):
            return False
    return False


def extended_later(tokens, start, var):
    """Whether the block that holds tokens[start] later extends the variable var."""
    depth = 0
    for k in range(start, len(tokens)):
        t = tokens[k]
        if t.text == "{":
            depth += 1
        elif t.text == "}":
            depth -= 1
            if depth < 0:
                return False
        elif t.kind == "id" and t.text == var and k + 1 < len(tokens):
            nxt = tokens[k + 1]
            if nxt.text in ("+=", "<<"):
                return True
            if nxt.text == "=" and k + 3 < len(tokens) and tokens[k + 2].text == var and tokens[k + 3].text == "+":
                return True
            if nxt.text in (".", "->") and k + 2 < len(tokens) and tokens[k + 2].text in ("append", "prepend", "insert", "Add", "Append", "replace"):
                return True
    return False


def assigned_variable(tokens, i):
    """The variable that a chain starting at i is assigned to (v = chain, T v = chain, T v(chain),
    T v{chain}), or None."""
    if i >= 2 and tokens[i - 1].text == "=" and tokens[i - 2].kind == "id":
        return tokens[i - 2].text
    if i >= 2 and tokens[i - 1].text in ("(", "{") and tokens[i - 2].kind == "id" and i >= 3 and tokens[i - 3].kind == "id":
        # QString sql("...") — a declaration, not a call f(x)
        if tokens[i - 3].text not in ("return", "throw", "case", "else", "new", "delete"):
            return tokens[i - 2].text
    return None


def collect_file(path, relpath):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    if not MAY_HOLD_SQL.search(text):
        return []
    tokens = tokenize(text)
    found = []
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t.kind != "str" and not (t.kind == "id" and t.text in WRAPPERS):
            i += 1
            continue
        chain = literal_chain(tokens, i)
        if chain is None:
            i += 1
            continue
        value, end, complete = chain
        line = tokens[i].line
        start = i
        i = max(end, i + 1)
        if not LEADING.match(value):
            continue
        value = DATASET_MARK.sub("", value)
        # Run-time pieces: a + before or after, or .arg() after.
        if not complete:
            continue
        if start > 0 and tokens[start - 1].text in ("+", "+="):
            continue
        if end + 1 < len(tokens) and tokens[end].text == "." and tokens[end + 1].text == "arg":
            continue
        if reason_to_skip(value) or in_caption_call(tokens, start):
            continue
        var = assigned_variable(tokens, start)
        if var and extended_later(tokens, end, var):
            continue
        found.append({"file": relpath, "line": line, "sql": value})
    return found


def source_files(root, folders):
    for folder in folders:
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith((".cpp", ".h")):
                    full = os.path.join(dirpath, name)
                    rel = os.path.relpath(full, root).replace(os.sep, "/")
                    # the tests' own texts are not the program's
                    if rel.startswith("tests/"):
                        continue
                    yield full, rel


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", required=True, help="the checkout")
    ap.add_argument("--output", required=True, help="the JSON list to write")
    ap.add_argument("folders", nargs="*", help="folders of the checkout to search")
    args = ap.parse_args(argv)
    folders = args.folders or DEFAULT_FOLDERS
    texts = []
    for full, rel in source_files(args.root, folders):
        texts.extend(collect_file(full, rel))
    data = json.dumps(texts, indent=1, ensure_ascii=False) + "\n"
    old = None
    if os.path.exists(args.output):
        with open(args.output, encoding="utf-8") as f:
            old = f.read()
    if old != data:  # an unchanged list keeps its time, so nothing that reads it is rebuilt
        os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
