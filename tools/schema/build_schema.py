#!/usr/bin/env python3
"""Builds the schema files that ship in data/ (dbSchema.xml, dbMapSchema.xml, ChemDBdbSchema.xml) from
the table and view sources in this folder.

Sources: every *.ddf file here, read in name order. A source holds blocks:

    ; a comment line (also '#')
    database TAV                 <- the database the following definitions belong to
    table Farms                  <- a table: its lines are the schema's table-definition text
      FarmID,A,0,0
      FarmName,S,50,1,
      Indexes:
      PrimaryKey,FarmID,P
    end
    view PaddockList             <- a view: its lines are the SQL text (Access dialect)
      SELECT ... FROM ...
    end
    proc GetAnimalsInMobPdk      <- a procedure of the server editions: a first line "drop: <statement>"
      drop: DROP FUNCTION ...       gives the statement that removes the old one; the other lines are
      CREATE FUNCTION ...           the server's own SQL (the embedded engine has no procedures)
    end

Lines inside a table block that begin with ';' stay in the definition as its comments (the schema
processor skips them). A database's time stamp changes only when its definitions change: the stamps
are kept in stamps.json next to a hash of the definitions.

The same script checks and builds the reference rows that ship beside the schema (reference_data.py,
format in its header): every table of the schema needs its row in data/TavQueries/TableList.txt.

Usage: build_schema.py [--check]   (--check: fail when data/ is not up to date with the sources)
       build_schema.py --static-data FOLDER
                                   writes the static data files (TavQueries.xml, ...) into FOLDER;
                                   the build runs this
"""
import hashlib
import json
import os
import sys
from datetime import datetime
from xml.sax.saxutils import escape

import reference_data

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, "data")
STAMPS = os.path.join(HERE, "stamps.json")

# Which file holds which database; every other database goes to dbSchema.xml.
FILE_OF_DATABASE = {"chemdb": "ChemDBdbSchema.xml", "mapping": "dbMapSchema.xml", "mappingdata": "dbMapSchema.xml"}
DEFAULT_FILE = "dbSchema.xml"
# Database order inside dbSchema.xml.
ORDER = ["TAVClientsAndBudgets", "TAVWork", "TAVQueries", "TAV"]


class SchemaError(Exception):
    pass


def read_sources():
    databases = {}  # name -> {"tables": [(name, text)], "views": [(name, text)]}
    for fname in sorted(f for f in os.listdir(HERE) if f.endswith(".ddf")):
        path = os.path.join(HERE, fname)
        current_db = None
        block = None
        with open(path, encoding="utf-8") as f:
            for lineno, raw in enumerate(f, 1):
                line = raw.rstrip("\n").rstrip("\r")
                stripped = line.strip()
                where = f"{fname}:{lineno}"
                if block is not None:
                    if stripped == "end":
                        kind, name, lines = block
                        key = {"table": "tables", "view": "views", "proc": "procs"}[kind]
                        db = databases.setdefault(current_db, {"tables": [], "views": []})
                        db.setdefault("procs", [])
                        for other, *_ in db["tables"] + db["views"] + db["procs"]:
                            if other.lower() == name.lower():
                                raise SchemaError(f"{where}: {name} is defined twice in database {current_db}")
                        if kind == "proc":
                            drop = ""
                            if lines and lines[0].strip().startswith("drop:"):
                                drop = lines[0].strip()[len("drop:"):].strip()
                                lines = lines[1:]
                            db[key].append((name, "\n".join(lines).strip(), drop))
                            block = None
                            continue
                        text = "\n".join(l.strip() for l in lines) if kind == "table" else "\n".join(lines).strip()
                        db[key].append((name, text))
                        block = None
                    else:
                        block[2].append(line)
                    continue
                if not stripped or stripped.startswith(";") or stripped.startswith("#"):
                    continue
                words = stripped.split()
                if words[0] == "database" and len(words) == 2:
                    current_db = words[1]
                elif words[0] in ("table", "view", "proc") and len(words) == 2:
                    if current_db is None:
                        raise SchemaError(f"{where}: {words[0]} {words[1]} before any 'database' line")
                    block = (words[0], words[1], [])
                else:
                    raise SchemaError(f"{where}: expected 'database', 'table', 'view' or 'proc', found: {stripped}")
        if block is not None:
            raise SchemaError(f"{fname}: {block[0]} {block[1]} has no 'end'")
    for name, db in databases.items():
        for tname, text in db["tables"]:
            check_table(name, tname, text)
    return databases


def split_items(line):
    items, cur, quoted = [], "", False
    for c in line:
        if c == '"':
            quoted = not quoted
            cur += c
        elif c == "," and not quoted:
            items.append(cur)
            cur = ""
        else:
            cur += c
    items.append(cur)
    return [i.strip() for i in items]


def check_table(db, table, text):
    """The checks the schema processor would otherwise only log: type letters, sizes, index fields."""
    fields, section = set(), "fields"
    for line in text.split("\n"):
        if not line or line.startswith(";"):
            continue
        if line == "Indexes:":
            section = "indexes"
            continue
        items = split_items(line)
        where = f"{db}.{table}: {line}"
        if section == "fields":
            if len(items) not in (4, 5):
                raise SchemaError(f"{where}: a field line has 4 or 5 items")
            if len(items[1]) != 1 or items[1] not in "ABDFLMNST":
                raise SchemaError(f"{where}: unknown field type")
            if not items[2].isdigit() or not items[3].lstrip("-").isdigit():
                raise SchemaError(f"{where}: size and required must be integers")
            if items[1] == "S" and not 0 < int(items[2]) <= 255:
                raise SchemaError(f"{where}: a text field needs a size of 1 to 255")
            if items[0].lower() in fields:
                raise SchemaError(f"{where}: field defined twice")
            fields.add(items[0].lower())
        else:
            if len(items) != 3:
                raise SchemaError(f"{where}: an index line has 3 items")
            for f in items[1].split(";"):
                if f.strip().lower() not in fields:
                    raise SchemaError(f"{where}: index on unknown field {f}")
            if not fields:
                raise SchemaError(f"{where}: index before any field")
    if not fields:
        raise SchemaError(f"{db}.{table}: no fields")


def digest(db):
    h = hashlib.sha256()
    for kind in ("tables", "views"):
        for name, text in db[kind]:
            h.update(f"{kind}\0{name}\0{text}\0".encode())
    for name, text, drop in db.get("procs", []):
        h.update(f"procs\0{name}\0{text}\0{drop}\0".encode())
    return h.hexdigest()


def render(file_dbs, stamps):
    out = ['<?xml version="1.0"?>', '<dbSchema Type="MSAccess">', "<Contents>"]
    for name, _ in file_dbs:
        out.append(f'<Database Name="{escape(name)}" TimeStamp="{stamps[name]["timestamp"]}"/>')
    out.append("</Contents>")
    for name, db in file_dbs:
        ts = stamps[name]["timestamp"]
        out.append(f'<Database Name="{escape(name)}" TimeStamp="{ts}">')
        for kind, tag in (("tables", "Tables"), ("views", "Views")):
            out.append(f'<{tag} TimeStamp="{ts}">')
            for dname, text in db[kind]:
                out.append(f'<Definition Name="{escape(dname)}">{escape(text)}</Definition>')
            out.append(f"</{tag}>")
        out.append(f'<StoredProcs TimeStamp="{ts}">')
        for dname, text, drop in db.get("procs", []):
            drop_tag = f"<DropCommand>{escape(drop)}</DropCommand>" if drop else ""
            out.append(f'<Definition Name="{escape(dname)}">{escape(text)}{drop_tag}</Definition>')
        out.append("</StoredProcs>")
        out.append("</Database>")
    out.append("</dbSchema>")
    return "\n".join(out) + "\n"


def static_data(databases, stamps, folder):
    """Writes the static data files into the folder, each with the time stamp its rows were last
    changed at (the time of this run for rows changed since the stamps were last brought up to date)."""
    schema = reference_data.parse_tables(databases, split_items)
    contents = reference_data.static_contents(ROOT, schema, databases)
    os.makedirs(folder, exist_ok=True)
    for fname, (content, digest_) in contents.items():
        entry = stamps.get("static:" + fname, {})
        if entry.get("hash") == digest_:
            timestamp = entry["timestamp"]
        else:
            timestamp = datetime.now().strftime("%Y%m%dT%H:%M:%S")
            print(f"{fname}: rows changed since tools/schema/build_schema.py last ran; stamped {timestamp}", file=sys.stderr)
        data = reference_data.render_static(content, timestamp)
        with open(os.path.join(folder, fname), "wb") as f:
            f.write(data)


def main():
    check = "--check" in sys.argv
    try:
        databases = read_sources()
    except SchemaError as e:
        print(f"schema source error: {e}", file=sys.stderr)
        return 1
    stamps = {}
    if os.path.exists(STAMPS):
        with open(STAMPS, encoding="utf-8") as f:
            stamps = json.load(f)
    if "--static-data" in sys.argv:
        try:
            static_data(databases, stamps, sys.argv[sys.argv.index("--static-data") + 1])
        except reference_data.ReferenceError as e:
            print(f"reference data error: {e}", file=sys.stderr)
            return 1
        return 0
    # The reference rows first: a table without its table-list row is named before anything else.
    try:
        schema = reference_data.parse_tables(databases, split_items)
        contents = reference_data.static_contents(ROOT, schema, databases)
    except reference_data.ReferenceError as e:
        print(f"reference data error: {e}", file=sys.stderr)
        return 1
    now = datetime.now().strftime("%Y%m%dT%H:%M:%S")
    changed_stamps = False
    for name, db in databases.items():
        d = digest(db)
        if stamps.get(name, {}).get("hash") != d:
            if check:
                print(f"the schema of {name} changed without running tools/schema/build_schema.py", file=sys.stderr)
                return 1
            stamps[name] = {"hash": d, "timestamp": now}
            changed_stamps = True
    for fname, (_, d) in contents.items():
        key = "static:" + fname
        if stamps.get(key, {}).get("hash") != d:
            if check:
                print(f"the rows of {fname} changed without running tools/schema/build_schema.py", file=sys.stderr)
                return 1
            stamps[key] = {"hash": d, "timestamp": now}
            changed_stamps = True
    files = {}
    for name in databases:
        files.setdefault(FILE_OF_DATABASE.get(name.lower(), DEFAULT_FILE), []).append(name)
    stale = []
    for fname, names in files.items():
        names.sort(key=lambda n: (ORDER.index(n) if n in ORDER else len(ORDER), n.lower()))
        text = render([(n, databases[n]) for n in names], stamps)
        path = os.path.join(DATA, fname)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:
            if check:
                stale.append(fname)
            else:
                os.makedirs(DATA, exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
    if stale:
        print("out of date with tools/schema: " + ", ".join(stale), file=sys.stderr)
        return 1
    if changed_stamps:
        with open(STAMPS, "w", encoding="utf-8") as f:
            json.dump(stamps, f, indent=1, sort_keys=True)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
