#!/usr/bin/python3
"""Writes the fuzz seeds of formulas repeated over many cells, without stored
results, into ../corpus (run from this folder; Debian's python3):

- workbook_ods/repeated-ones.ods: a row repeated 1,000 times whose one cell
  "=1" is repeated 4,000 times, 4,000,000 formulas in 500 bytes;
- workbook_ods/repeated-neighbours.ods: the same rows of a number in A and
  "=[.A1]+1" repeated from B on, each cell referring to its left neighbour;
- workbook_xlsx/plain-ones.xlsx: 10 rows of 400 cells each "<f>1</f>";
- workbook_xlsx/shared-neighbours.xlsx: 10 rows of a number in A and one
  formula "A1+1" shared by B1:OJ10, each cell referring to its left
  neighbour.

A fuzzing build reads 400,000 cells (kMaxCells of platform/workbook/
Readers.h): the .ods seeds are refused there within a tenth of a second.
The .xlsx seeds hold 4,000 cells, so that the fuzzer runs its many
mutations of them as quickly as of the other seeds; their 4,000,000-cell
forms, which the workbook layer's benchmarks read (a fuzzing build refuses
them at its bound in about 3 s), would make seeds of 120 and 290 KB.
"""
import os
import zipfile

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus")
ODS_TYPE = "application/vnd.oasis.opendocument.spreadsheet"
ODS_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"')
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
STAMP = (1980, 1, 1, 0, 0, 0)  # fixed, so the seeds are written byte for byte alike


def write(path, parts):
    with zipfile.ZipFile(path, "w") as package:
        for name, content, method in parts:
            entry = zipfile.ZipInfo(name, STAMP)
            entry.compress_type = method
            package.writestr(entry, content, compresslevel=9 if method == zipfile.ZIP_DEFLATED else None)


def ods(name, rows):
    content = ('<?xml version="1.0"?><office:document-content ' + ODS_NS + '><office:body>'
               '<office:spreadsheet><table:table table:name="Sheet1">' + rows +
               '</table:table></office:spreadsheet></office:body></office:document-content>')
    write(os.path.join(CORPUS, "workbook_ods", name),
          [("mimetype", ODS_TYPE, zipfile.ZIP_STORED), ("content.xml", content, zipfile.ZIP_DEFLATED)])


def xlsx(name, sheet_data):
    parts = [
        ("[Content_Types].xml",
         '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/></Types>'),
        ("_rels/.rels",
         '<?xml version="1.0"?><Relationships xmlns="' + PKG + '"><Relationship Id="rId1" Type="' + REL +
         '/officeDocument" Target="xl/workbook.xml"/></Relationships>'),
        ("xl/workbook.xml",
         '<?xml version="1.0"?><workbook xmlns="' + MAIN + '" xmlns:r="' + REL +
         '"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>'),
        ("xl/_rels/workbook.xml.rels",
         '<?xml version="1.0"?><Relationships xmlns="' + PKG + '"><Relationship Id="rId1" Type="' + REL +
         '/worksheet" Target="worksheets/sheet1.xml"/></Relationships>'),
        ("xl/worksheets/sheet1.xml",
         '<?xml version="1.0"?><worksheet xmlns="' + MAIN + '"><sheetData>' + sheet_data +
         '</sheetData></worksheet>'),
    ]
    write(os.path.join(CORPUS, "workbook_xlsx", name), [(n, c, zipfile.ZIP_DEFLATED) for n, c in parts])


XLSX_ROWS = 10

ods("repeated-ones.ods",
    '<table:table-row table:number-rows-repeated="1000"><table:table-cell table:formula="of:=1" '
    'table:number-columns-repeated="4000"/></table:table-row>')
ods("repeated-neighbours.ods",
    '<table:table-row table:number-rows-repeated="1000"><table:table-cell office:value-type="float" '
    'office:value="1"/><table:table-cell table:formula="of:=[.A1]+1" table:number-columns-repeated="3999"/>'
    '</table:table-row>')
xlsx("plain-ones.xlsx", ("<row>" + "<c><f>1</f></c>" * 400 + "</row>") * XLSX_ROWS)
FIRST = ('<row><c><v>1</v></c><c><f t="shared" ref="B1:OJ' + str(XLSX_ROWS) + '" si="0">A1+1</f></c>' +
         '<c><f t="shared" si="0"/></c>' * 398 + '</row>')
OTHERS = '<row><c><v>1</v></c>' + '<c><f t="shared" si="0"/></c>' * 399 + '</row>'
xlsx("shared-neighbours.xlsx", FIRST + OTHERS * (XLSX_ROWS - 1))
