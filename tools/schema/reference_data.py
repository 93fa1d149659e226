"""The reference rows that ship with the program: reviewed text under data/, turned into the static data
files that the program imports at run time (TavQueries.xml, TavClients.xml, KWDMasterActives.xml,
ChemDB.xml; see MultiClient.ImportStaticData and the first start's PrepareDefaultDatabases), and the
rows of the demonstration dataset (Demo.xml, a dataset's tables).

Each static data file has a folder of the same name under data/ holding one file per table:

    data/TavQueries/Units.txt        a table of rows (format below)
    data/TavQueries/StandardReports.xml
                                     a table already written as an XML data file (one table)
    data/TavQueries/TableList.txt    the category flags of every table of the schema (format below);
                                     gives the TableList and MappingTableList tables
    data/TavQueries/ForeignKeys.txt  which field holds the keys of which table; with the schema it
                                     gives the FieldList table
    data/TavQueries/ChildRowList.txt the child rows of the dataset's records (a table file of the
                                     general format; each line must name fields of dataset tables)

A table file:

    # comment lines say where each row's ID or name comes from
    columns UnitID | Unit | LongUnit | Type | Scale
    2 | kg | Kilograms | M | 1

Cells are separated by "|" and trimmed; an empty cell is null; "\\n" in a cell is a line break, "\\|" a
"|" and "\\\\" a backslash. Booleans are written True or False. A table with a ClientID column gets client
0 in every row unless the file gives it (the demonstration rows: client 2, the demonstration dataset). The file's name is the table's name;
the table and its columns must exist in the schema of the file's database, and every value must fit
its column (numbers, Booleans, text lengths, one row per primary key).

TableList.txt:

    database TAV                  the schema database whose tables follow (TAV, TAVWork, ...)
    Farms        Backup Crop      a table and its flags (the column names without "Is")

Every table of every database of dbSchema.xml and dbMapSchema.xml must have exactly one line: a table
without one is an error that names it, so that a new table cannot be forgotten. Tables of the
mapping databases go to MappingTableList, all others to TableList.

ForeignKeys.txt:

    PdkID   PdkStats              every field PdkID of a dataset table (but PdkStats's own) holds
                                  keys of PdkStats.PdkID
    LS_Moves.FromPdkID  PdkStats.PdkID
                                  one field that refers to a key of another name
    SA_Jobs.JobNo  -              a field that is not a reference, whatever its name
    JobNo   counter               every field JobNo holds record IDs the record-ID counter hands
                                  out, referring to no table

A field is written to FieldList when it is part of its table's primary index (IsKey), when it holds
record IDs (IsID: the single integer key field of a table other than ClientID, and every reference to
one), or when it refers to another table's key. A field name that is the single key of more than one
table refers to none of them unless ForeignKeys.txt says which.
"""
import hashlib
import os
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

# The static data files, the folder under data/ that holds their tables, and the schema database
# whose tables they fill.
STATIC_FILES = [
    ("TavQueries.xml", "TavQueries", "TAVQueries"),
    ("TavClients.xml", "TavClients", "TAVClientsAndBudgets"),
    ("KWDMasterActives.xml", "KWDMasterActives", "TAVClientsAndBudgets"),
    ("ChemDB.xml", "ChemDB", "ChemDB"),
    ("Demo.xml", "Demo", "TAV"),
    ("Mapping.xml", "Mapping", "Mapping"),
]

TABLE_FLAGS = ["Backup", "System", "Crop", "Livestock", "GPD", "Rainfall", "ConfigTable",
               "AddClientAlwaysKeep", "AddClientNeverKeep", "ImportExportConfigListsExcl",
               "DMMasterLogOutExcluded", "DMMasterLogInExcluded", "DMRemoteUpdateExcluded",
               "DMRemoteRefreshExcluded", "CropQAExport"]
# Flags that MappingTableList has no column for.
MAPPING_WITHOUT = set()
MAPPING_DATABASES = {"mapping", "mappingdata"}
INTEGER_TYPES = "ALN"


class ReferenceError(Exception):
    pass


class Table:
    def __init__(self, name, database):
        self.name = name
        self.database = database
        self.fields = []  # (name, type letter, size)
        self.primary = []  # field names of the primary index

    def field(self, name):
        for f in self.fields:
            if f[0].lower() == name.lower():
                return f
        return None


def parse_tables(databases, split_items):
    """The table definitions of the schema sources: {database lower: {table lower: Table}}."""
    result = {}
    for dbname, db in databases.items():
        tables = result.setdefault(dbname.lower(), {})
        for tname, text in db["tables"]:
            t = Table(tname, dbname)
            section = "fields"
            for line in text.split("\n"):
                if not line or line.startswith(";"):
                    continue
                if line == "Indexes:":
                    section = "indexes"
                    continue
                items = split_items(line)
                if section == "fields":
                    t.fields.append((items[0], items[1], int(items[2])))
                elif "P" in items[2].upper():
                    t.primary = [f.strip() for f in items[1].split(";")]
            tables[tname.lower()] = t
    return result


# --- reading the table files ---------------------------------------------------------------------

def split_cells(line, where):
    cells, cur, i = [], "", 0
    while i < len(line):
        c = line[i]
        if c == "\\" and i + 1 < len(line):
            n = line[i + 1]
            if n == "n":
                cur += "\n"
            elif n in "|\\":
                cur += n
            else:
                raise ReferenceError(f"{where}: unknown escape \\{n}")
            i += 2
            continue
        if c == "|":
            cells.append(cur)
            cur = ""
        else:
            cur += c
        i += 1
    cells.append(cur)
    return [c.strip() for c in cells]


def check_value(table, field, value, where):
    """The value as the XML data file holds it; raises when it does not fit the column."""
    name, kind, size = field
    if value == "":
        return None
    if kind in INTEGER_TYPES:
        try:
            int(value)
        except ValueError:
            raise ReferenceError(f"{where}: {table.name}.{name} needs a whole number, not {value!r}")
        return str(int(value))
    if kind == "F":
        try:
            float(value)
        except ValueError:
            raise ReferenceError(f"{where}: {table.name}.{name} needs a number, not {value!r}")
        return value
    if kind == "B":
        if value not in ("True", "False"):
            raise ReferenceError(f"{where}: {table.name}.{name} needs True or False, not {value!r}")
        return value
    if kind == "S" and len(value) > size:
        raise ReferenceError(f"{where}: {table.name}.{name} holds at most {size} characters: {value!r}")
    if kind == "D":
        parts = value.split("/")
        if len(parts) != 3 or not all(p.isdigit() for p in parts):
            raise ReferenceError(f"{where}: {table.name}.{name} needs a date DD/MM/YYYY, not {value!r}")
    return value


def read_table_file(path, tables, dbname, client="0"):
    """(Table, [rows as [(field name, value or None)]]) of a table file."""
    fname = os.path.basename(path)
    stem = os.path.splitext(fname)[0]
    table = tables.get(stem.lower())
    if table is None:
        raise ReferenceError(f"{fname}: {stem} is not a table of the database {dbname}")
    columns, rows, keys = None, [], set()
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip("\n").rstrip("\r")
            where = f"{fname}:{lineno}"
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if columns is None:
                if not line.startswith("columns "):
                    raise ReferenceError(f"{where}: the first line that is not a comment names the columns")
                columns = []
                for c in split_cells(line[len("columns "):], where):
                    field = table.field(c)
                    if field is None:
                        raise ReferenceError(f"{where}: {c} is not a column of {table.name}")
                    columns.append(field)
                continue
            cells = split_cells(line, where)
            if len(cells) != len(columns):
                raise ReferenceError(f"{where}: {len(cells)} cells for {len(columns)} columns")
            row = [(field[0], check_value(table, field, cell, where)) for field, cell in zip(columns, cells)]
            # Shipped rows belong to no business unit (client 0, as the steps that copy them write it); the
            # demonstration rows to the demonstration dataset (2).
            if table.field("ClientID") and not any(f[0].lower() == "clientid" for f in columns):
                row.insert(0, (table.field("ClientID")[0], client))
            if table.primary:
                values = dict((n.lower(), v) for n, v in row)
                key = tuple(values.get(k.lower()) for k in table.primary)
                if key in keys:
                    raise ReferenceError(f"{where}: a second row with the key {key} of {table.name}")
                keys.add(key)
            rows.append(row)
    if columns is None:
        raise ReferenceError(f"{fname}: no columns line")
    return table, rows


def read_xml_table(path, tables, dbname):
    """(Table, the <tables> content of an XML data file that holds that one table)."""
    fname = os.path.basename(path)
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        raise ReferenceError(f"{fname}: {e}")
    held = root.find("tables")
    if held is None or len(held) != 1:
        raise ReferenceError(f"{fname}: an XML table file holds one table under <tables>")
    name = held[0].tag
    if name.lower() != os.path.splitext(fname)[0].lower() or name.lower() not in tables:
        raise ReferenceError(f"{fname}: {name} is not the table the file is named after, or not a table of {dbname}")
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("\r\n", "\n")
    start = text.index("<tables>") + len("<tables>")
    end = text.rindex("</tables>")
    return tables[name.lower()], text[start:end].strip("\n")


# --- the table and field lists -------------------------------------------------------------------

def read_table_list(path, schema):
    """{table lower: (database, table name, set of flags)}; every schema table must be listed."""
    fname = os.path.basename(path)
    listed, db = {}, None
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            where = f"{fname}:{lineno}"
            if not line:
                continue
            words = line.split()
            if words[0] == "database":
                if len(words) != 2 or words[1].lower() not in schema:
                    raise ReferenceError(f"{where}: unknown database {' '.join(words[1:])}")
                db = words[1].lower()
                continue
            if db is None:
                raise ReferenceError(f"{where}: a table before any 'database' line")
            table = schema[db].get(words[0].lower())
            if table is None:
                raise ReferenceError(f"{where}: {words[0]} is not a table of {db}")
            for flag in words[1:]:
                if flag not in TABLE_FLAGS:
                    raise ReferenceError(f"{where}: unknown flag {flag} (known: {' '.join(TABLE_FLAGS)})")
            key = (db, table.name.lower())
            if key in listed:
                raise ReferenceError(f"{where}: {table.name} is listed twice")
            listed[key] = (table.name, set(words[1:]))
    missing = [f"{t.database}.{t.name}" for db, tables in schema.items() if db != "chemdb"
               for t in tables.values() if (db, t.name.lower()) not in listed]
    if missing:
        raise ReferenceError(f"{fname}: no row for the table(s) " + ", ".join(sorted(missing))
                             + " (add each to data/TavQueries/TableList.txt with its flags)")
    return listed


def table_list_rows(listed, mapping):
    """The rows of TableList (or MappingTableList) from the listed tables, one per table name."""
    rows, seen = [], set()
    for (db, lower), (name, flags) in sorted(listed.items(), key=lambda kv: kv[1][0].lower()):
        if (db in MAPPING_DATABASES) != mapping:
            continue
        if lower in seen:
            continue  # a table of the same name in two databases (a work twin): the first row holds
        seen.add(lower)
        row = [("TableName", name)]
        for flag in TABLE_FLAGS:
            row.append(("Is" + flag if flag != "CropQAExport" else flag, "True" if flag in flags else "False"))
        rows.append(row)
    return rows


# The mark of a field whose values the record-ID counter hands out without referring to a table
# (ForeignKeys.txt's "counter"): a record ID, with no foreign key.
COUNTER = ("", "")


def read_foreign_keys(path, tables):
    """({field lower: (table, key field)}, {(table lower, field lower): (table, key) or None})."""
    fname = os.path.basename(path)
    by_name, by_field = {}, {}
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            where = f"{fname}:{lineno}"
            if not line:
                continue
            words = line.split()
            if len(words) != 2:
                raise ReferenceError(f"{where}: a line names a field and the table it refers to")
            source, target = words
            ref = None
            if target == "counter":
                ref = COUNTER
            elif target != "-":
                tname, _, key = target.partition(".")
                t = tables.get(tname.lower())
                if t is None:
                    raise ReferenceError(f"{where}: {tname} is not a dataset table")
                key = key or source.split(".")[-1]
                if t.field(key) is None:
                    raise ReferenceError(f"{where}: {key} is not a field of {t.name}")
                ref = (t.name, t.field(key)[0])
            if "." in source:
                tname, field = source.split(".", 1)
                t = tables.get(tname.lower())
                if t is None or t.field(field) is None:
                    raise ReferenceError(f"{where}: {source} is not a field of a dataset table")
                by_field[(tname.lower(), field.lower())] = ref
            else:
                if ref is None:
                    raise ReferenceError(f"{where}: a field name refers to a table or the counter")
                by_name[source.lower()] = ref
    return by_name, by_field


def check_child_rows(path, queries_tables, dataset):
    """Every line of ChildRowList.txt names a field of a dataset table and a field of its owner table."""
    table, rows = read_table_file(path, queries_tables, "TAVQueries")
    for n, row in enumerate(rows, 1):
        values = dict((name.lower(), value) for name, value in row)
        for tkey, fkey in (("tablename", "fieldname"), ("ownertable", "ownerfield")):
            t = dataset.get((values.get(tkey) or "").lower())
            if t is None or t.field(values.get(fkey) or "") is None:
                raise ReferenceError(f"{os.path.basename(path)}: row {n}: {values.get(tkey)}.{values.get(fkey)} is not a field of a dataset table")


def single_key(table):
    keys = [k for k in table.primary if k.lower() != "clientid"]
    if len(keys) != 1:
        return None
    field = table.field(keys[0])
    return field if field and field[1] in INTEGER_TYPES else None


def field_list_rows(tables, by_name, by_field):
    masters = {}  # key field lower -> [table]
    for t in tables.values():
        k = single_key(t)
        if k:
            masters.setdefault(k[0].lower(), []).append(t)
    refs = dict(by_name)
    for key, owners in masters.items():
        if key not in refs and len(owners) == 1:
            refs[key] = (owners[0].name, single_key(owners[0])[0])
    rows = []
    for t in sorted(tables.values(), key=lambda t: t.name.lower()):
        own = single_key(t)
        for name, kind, _ in t.fields:
            lower = name.lower()
            if (t.name.lower(), lower) in by_field:
                ref = by_field[(t.name.lower(), lower)]
            elif own and own[0].lower() == lower:
                ref = None
            else:
                ref = refs.get(lower) if kind in INTEGER_TYPES else None
                if ref and ref[0].lower() == t.name.lower():
                    ref = None
            counted = ref is COUNTER and kind in INTEGER_TYPES
            if ref is COUNTER:
                ref = None
            is_key = any(k.lower() == lower for k in t.primary)
            is_id = counted or bool(own and own[0].lower() == lower) or (ref is not None and single_key(tables[ref[0].lower()]) is not None)
            if not (is_key or is_id or ref):
                continue
            rows.append([("TableName", t.name), ("FieldName", name), ("IsID", "True" if is_id else "False"),
                         ("IsKey", "True" if is_key else "False"),
                         ("ForeignKeyTable", ref[0] if ref else None), ("ForeignKeyField", ref[1] if ref else None)])
    return rows


# --- writing -------------------------------------------------------------------------------------

def xml_text(value):
    # Line breaks inside a value as references, so that the file's own line ends never reach it.
    out = escape(value, {'"': "&quot;", "'": "&apos;", "\n": "&#10;", "\r": "&#13;"})
    return "".join(c if ord(c) < 128 else f"&#{ord(c)};" for c in out)


def render_table(name, rows):
    out = [f"  <{name}>"]
    for row in rows:
        out.append("    <record>")
        for field, value in row:
            if value is not None:
                out.append(f"      <{field}>{xml_text(value)}</{field}>")
        out.append("    </record>")
    out.append(f"  </{name}>")
    return "\n".join(out)


# The viticulture models' reference rows ship twice: as the clients-and-budgets database's own rows
# (data/TavClients/<table>.txt) and as the update file's templates that the client data step
# VitiMasterLists1 copies into a dataset's clients-and-budgets database. The templates are made here
# from the same files: the template's name, the table and the table's columns in the order of the
# template's columns Data1, Data2, ... (a column named after "|" goes to the memo column Other1).
MODEL_TEMPLATES = [
    ("TendroExplanations1", "TendroExplanations", ["ExpType", "Scenario"], "Descr"),
    ("TendroNutrRecmdOutComes1", "TendroNutrRecmdOutComes", ["NutrientID", "Nutrient", "RangeType", "Outcome", "LowerValue", "UpperValue"], None),
    ("TendroNutrRecmd1", "TendroNutrRecmd", ["NutrientID", "NutrientName", "RecCode"], "Recommendation"),
    ("TendroVarieties", "TendroVarieties", ["Variety", "PMSUSCEPT", "BSSUSCEPT", "BTSUSCEPT"], None),
    ("TendroDefaultTemps", "TendroDefaultTemps", ["Location", "MonthNumber", "AvgMax", "AvgMin"], None),
    ("TendroLocations", "TendroLocations", ["Location", "State", "AvgRain", "Latitude", "Longitude", "TimeZone", "LocationID"], None),
]


def model_templates(root, schema, updates_tables):
    """The Updates table of TavQueries with the viticulture models' templates added to its rows."""
    updates_table, rows = read_table_file(os.path.join(root, "data", "TavQueries", "Updates.txt"), updates_tables, "TAVQueries")
    names = set(r[0][1] for r in rows)
    cb = schema["tavclientsandbudgets"]
    for template, table, data_columns, memo in MODEL_TEMPLATES:
        if template in names:
            raise ReferenceError(f"data/TavQueries/Updates.txt: the template {template} is made from data/TavClients/{table}.txt")
        _, source = read_table_file(os.path.join(root, "data", "TavClients", table + ".txt"), cb, "TAVClientsAndBudgets")
        for row in source:
            values = dict((n.lower(), v) for n, v in row)
            out = [(updates_table.field("UpdateName")[0], template), (updates_table.field("Table")[0], table)]
            for i, column in enumerate(data_columns, 1):
                value = values.get(column.lower())
                field = updates_table.field(f"Data{i}")
                out.append((field[0], check_value(updates_table, field, value, f"{table}.txt") if value is not None else None))
            if memo:
                out.append((updates_table.field("Other1")[0], values.get(memo.lower())))
            rows.append(out)
    return render_table(updates_table.name, rows)


def static_contents(root, schema, databases):
    """{file name: (the <tables> content, its hash)} of every static data file."""
    result = {}
    for fname, folder, dbname in STATIC_FILES:
        tables = schema[dbname.lower()]
        path = os.path.join(root, "data", folder)
        parts = []
        names = sorted(os.listdir(path)) if os.path.isdir(path) else []
        for entry in names:
            full = os.path.join(path, entry)
            if folder == "TavQueries" and entry in ("TableList.txt", "ForeignKeys.txt"):
                continue
            if entry.endswith(".txt"):
                table, rows = read_table_file(full, tables, dbname, "2" if folder == "Demo" else "0")
                parts.append(render_table(table.name, rows))
            elif entry.endswith(".xml"):
                table, text = read_xml_table(full, tables, dbname)
                parts.append(text)
            else:
                raise ReferenceError(f"data/{folder}/{entry}: a table file ends in .txt or .xml")
        if folder == "TavQueries":
            parts = [model_templates(root, schema, tables) if p.startswith("  <Updates>") else p for p in parts]
            listed = read_table_list(os.path.join(path, "TableList.txt"), schema)
            parts.append(render_table("TableList", table_list_rows(listed, False)))
            parts.append(render_table("MappingTableList", table_list_rows(listed, True)))
            dataset = schema["tav"]
            check_child_rows(os.path.join(path, "ChildRowList.txt"), tables, dataset)
            by_name, by_field = read_foreign_keys(os.path.join(path, "ForeignKeys.txt"), dataset)
            parts.append(render_table("FieldList", field_list_rows(dataset, by_name, by_field)))
        content = "\n".join(parts)
        result[fname] = (content, hashlib.sha256(content.encode()).hexdigest())
    return result


def render_static(content, timestamp):
    lines = ['<?xml version="1.0"?>', "<root>", "  <parameters>", f"    <TimeStamp>{timestamp}</TimeStamp>",
             "  </parameters>", "<tables>", content, "</tables>", "</root>"]
    return ("\r\n".join("\n".join(lines).split("\n")) + "\r\n").encode("ascii")
