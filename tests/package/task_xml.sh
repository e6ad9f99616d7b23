#!/usr/bin/env bash
# The Task Scheduler definition parses as it stands in the tree and as the build ships it (UTF-16
# with its byte-order mark), each declaring the encoding it is in, and both say the same.
#   task_xml.sh <zvsetup-task.xml> <to-utf16.sh>
set -euo pipefail
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zv-task-xml.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
bash "$2" "$1" "$scratch/shipped.xml"
python3 - "$1" "$scratch/shipped.xml" <<'PY'
import sys
import xml.dom.minidom

tree, shipped = sys.argv[1], sys.argv[2]
documents = []
for path, encoding, start in ((tree, "UTF-8", b"<?xml"), (shipped, "UTF-16", b"\xff\xfe<\x00")):
    data = open(path, "rb").read()
    if not data.startswith(start):
        sys.exit(f"{path} does not start as {encoding} XML")
    try:
        document = xml.dom.minidom.parseString(data)
    except Exception as error:
        sys.exit(f"{path} does not parse: {error}")
    if document.encoding != encoding:
        sys.exit(f"{path} declares {document.encoding}, is {encoding}")
    documents.append(document.documentElement.toxml())
if documents[0] != documents[1]:
    sys.exit("the shipped task differs from the tree's")
print("zvsetup-task.xml parses as UTF-8 in the tree and as UTF-16 shipped")
PY
