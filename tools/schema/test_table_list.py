#!/usr/bin/env python3
"""A table added to a schema source without its row in data/TavQueries/TableList.txt fails the schema
check and the build's making of the static data files, naming the table; with the row added, both pass.
Runs on a copy of the sources in a temporary folder."""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def run(root, *args):
    p = subprocess.run([sys.executable, os.path.join(root, "tools", "schema", "build_schema.py"), *args],
                       capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copytree(os.path.join(ROOT, "tools", "schema"), os.path.join(tmp, "tools", "schema"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        shutil.copytree(os.path.join(ROOT, "data"), os.path.join(tmp, "data"))
        with open(os.path.join(tmp, "tools", "schema", "41-tav-setup.ddf"), "a", encoding="utf-8") as f:
            f.write("\ndatabase TAV\ntable PaddockWindbreaks\n  ClientID,L,0,0\n  WindbreakID,L,0,0\n  PdkID,L,0,0\n"
                    "  Indexes:\n  pk_PaddockWindbreaks,WindbreakID,P\nend\n")
        out_dir = os.path.join(tmp, "bin")
        for args in (["--check"], [], ["--static-data", out_dir]):
            code, text = run(tmp, *args)
            if code == 0 or "PaddockWindbreaks" not in text:
                failures.append(f"build_schema.py {' '.join(args)} without the row: exit {code}, {text.strip()!r}")
        with open(os.path.join(tmp, "data", "TavQueries", "TableList.txt"), "a", encoding="utf-8") as f:
            f.write("\ndatabase TAV\nPaddockWindbreaks    Backup Crop\n")
        code, text = run(tmp)
        if code != 0:
            failures.append(f"build_schema.py with the row: exit {code}, {text.strip()!r}")
        code, text = run(tmp, "--static-data", out_dir)
        rows = open(os.path.join(out_dir, "TavQueries.xml"), encoding="ascii").read() if code == 0 else ""
        if code != 0 or "<TableName>PaddockWindbreaks</TableName>" not in rows:
            failures.append(f"the static data with the row: exit {code}, {text.strip()!r}")
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
