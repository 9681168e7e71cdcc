#!/usr/bin/python3
"""Spreadsheets for the tests of the name reader, written into the folder given as argument.

Every "names" workbook holds the same column A: a heading, six names (accents, leading blanks, an
apostrophe, a whole number, a decimal number, a date), then an empty or blank row and one more name
below the gap. Column B holds text that must not be read.

Hostile files (nesting, repeat counts, formulas without values) are made as an attacker would write
them. With the extra argument "grande" only the large .xlsx files are made (they take seconds).
"""
import datetime
import os
import sys
import zipfile

import openpyxl
import xlwt

HEADING = "Nominativo"
NAMES = ["Nicolò Müller", "   ROSSI MARIO", "D'ANGELO ANNA", 12345, 3.5, datetime.date(2012, 11, 9)]
AFTER_THE_GAP = "DOPO IL VUOTO"


def make_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Anagrafiche")
    book.add_sheet("Altro").write(1, 0, "SECONDO FOGLIO")
    date_style = xlwt.easyxf(num_format_str="DD/MM/YYYY")
    sheet.write(0, 0, HEADING)
    for row, value in enumerate(NAMES, start=1):
        if isinstance(value, datetime.date):
            sheet.write(row, 0, value, date_style)
        else:
            sheet.write(row, 0, value)
        sheet.write(row, 1, "colonna B")
    sheet.write(len(NAMES) + 2, 0, AFTER_THE_GAP)  # one row left empty
    book.save(path)


def make_xlsx(path, rows=None):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Anagrafiche"
    book.create_sheet("Altro")["A2"] = "SECONDO FOGLIO"
    for row, value in enumerate(rows if rows is not None else [HEADING] + NAMES + ["   ", AFTER_THE_GAP], start=1):
        cell = sheet.cell(row=row, column=1, value=value)
        if isinstance(value, datetime.date):
            cell.number_format = "DD/MM/YYYY"
        if row > 1:
            sheet.cell(row=row, column=2, value="colonna B")
    book.save(path)


def make_empty_xlsx(path):
    openpyxl.Workbook().save(path)


# Inline strings, a rich-text run, a boolean and a prefixed namespace: what other writers produce.
INLINE_SHEET = """<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<x:sheetData>
<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>Nome</x:t></x:is></x:c></x:row>
<x:row r="2"><x:c r="B2" t="inlineStr"><x:is><x:t>colonna B</x:t></x:is></x:c><x:c r="A2" t="inlineStr"><x:is><x:r><x:t xml:space="preserve">  CAFÉ </x:t></x:r><x:r><x:t>&amp; CO</x:t></x:r></x:is></x:c></x:row>
<x:row r="3"><x:c r="A3" t="b"><x:v>1</x:v></x:c></x:row>
<x:row r="4"><x:c r="A4"><x:v>0.1</x:v></x:c></x:row>
<x:row r="6"><x:c r="A6" t="inlineStr"><x:is><x:t>DOPO IL VUOTO</x:t></x:is></x:c></x:row>
</x:sheetData>
</x:worksheet>
"""
INLINE_WORKBOOK = """<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="Nomi" sheetId="1" r:id="rId7"/></x:sheets>
</x:workbook>
"""
INLINE_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/fogli/nomi.xml"/>
</Relationships>
"""


def make_inline_xlsx(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml", INLINE_WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", INLINE_RELS)
        z.writestr("xl/fogli/nomi.xml", INLINE_SHEET)


ODS_CONTENT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">
<office:body><office:spreadsheet>
<table:table table:name="Anagrafiche">
<table:table-column table:number-columns-repeated="2"/>
<table:table-header-rows>
<table:table-row><table:table-cell office:value-type="string"><text:p>Nominativo</text:p></table:table-cell></table:table-row>
</table:table-header-rows>
<table:table-row><table:table-cell office:value-type="string"><text:p>Nicolò <text:span>Müller</text:span></text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>colonna B</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p><text:s text:c="3"/>ROSSI MARIO</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>D'ANGELO ANNA</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="12345"><text:p>12345</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="3.5"><text:p>3,5</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="date" office:date-value="2012-11-09"/></table:table-row>
<table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="2"/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>DOPO IL VUOTO</text:p></table:table-cell></table:table-row>
</table:table>
<table:table table:name="Altro"><table:table-row><table:table-cell office:value-type="string"><text:p>SECONDO FOGLIO</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document-content>
"""
ODS_MANIFEST = """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"%s</manifest:file-entry>
</manifest:manifest>
"""
ODS_ENCRYPTION = """ manifest:size="2048">
<manifest:encryption-data manifest:checksum-type="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0#sha256-1k" manifest:checksum="AAAA">
<manifest:algorithm manifest:algorithm-name="http://www.w3.org/2001/04/xmlenc#aes256-cbc" manifest:initialisation-vector="AAAA"/>
<manifest:key-derivation manifest:key-derivation-name="PBKDF2" manifest:key-size="32" manifest:iteration-count="100000" manifest:salt="AAAA"/>
</manifest:encryption-data>
"""


def make_ods(path, encrypted=False):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        if encrypted:
            z.writestr("META-INF/manifest.xml", ODS_MANIFEST % ODS_ENCRYPTION)
            z.writestr("content.xml", os.urandom(2048))  # what encryption leaves: no XML
        else:
            z.writestr("META-INF/manifest.xml", ODS_MANIFEST % "/>")
            z.writestr("content.xml", ODS_CONTENT)


def make_csv(path, separator, encoding):
    lines = ["Nominativo%sNote" % separator, "Nicolò Müller%sa" % separator, "   ROSSI MARIO",
             '"D\'ANGELO ANNA"%s"vive a ""Forlì"""' % separator, "12345", "3,5" if separator == ";" else '"3,5"',
             "09/11/2012", "", AFTER_THE_GAP]
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode(encoding))


FORMULA_SHEET = """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>Nome</t></is></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>ROSSI MARIO</t></is></c></row>
<row r="3"><c r="A3" t="str"><f>B3&amp;C3</f></c><c r="B3" t="inlineStr"><is><t>VERDI</t></is></c></row>
<row r="4"><c r="A4" t="str"><f>B4</f><v>BIANCHI ANNA</v></c></row>
<row r="5"><c r="A5" t="s"><v>0</v></c></row>
</sheetData>
</worksheet>
"""
SIMPLE_WORKBOOK = """<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Foglio1" sheetId="1" r:id="rId1"/></sheets>
</workbook>
"""
SIMPLE_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>
"""
SHARED = """<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>NERI LUCA</t></si><si><t>mai usato</t></si></sst>
"""


def write_xlsx(path, sheet, shared=None):
    """An .xlsx of one sheet given as XML text (or as a generator of its pieces)."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml", SIMPLE_WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", SIMPLE_RELS)
        if shared is not None:
            z.writestr("xl/sharedStrings.xml", shared)
        if isinstance(sheet, str):
            z.writestr("xl/worksheets/sheet1.xml", sheet)
        else:
            with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as member:
                for piece in sheet:
                    member.write(piece.encode())


def ods_with_rows(path, rows_xml):
    content = ODS_CONTENT[: ODS_CONTENT.index("<table:table-column")] + rows_xml + "</table:table>\n" \
        + "</office:spreadsheet></office:body></office:document-content>\n"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        z.writestr("META-INF/manifest.xml", ODS_MANIFEST % "/>")
        z.writestr("content.xml", content)


def ods_row(cell_xml, repeat=None):
    attribute = ' table:number-rows-repeated="%d"' % repeat if repeat else ""
    return "<table:table-row%s>%s</table:table-row>\n" % (attribute, cell_xml)


def ods_text(text):
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % text


HEADING_ROW = ods_row(ods_text("Nominativo"))


def make_hostile(out):
    depth = 100000
    ods_with_rows(out("span-annidati.ods"), HEADING_ROW + ods_row(ods_text(
        "<text:span>" * depth + "ROSSI MARIO" + "</text:span>" * depth)))
    ods_with_rows(out("gruppi-annidati.ods"), HEADING_ROW + "<table:table-row-group>" * depth
                  + ods_row(ods_text("VERDI LUCA")) + "</table:table-row-group>" * depth)
    ods_with_rows(out("spazi-enormi.ods"), HEADING_ROW + ods_row(ods_text('A<text:s text:c="1000000000"/>B'))
                  + ods_row(ods_text("NERI ANNA")))
    ods_with_rows(out("righe-vuote-ripetute.ods"), HEADING_ROW
                  + ods_row('<table:table-cell table:number-columns-repeated="1024"/>', repeat=1000000)
                  + ods_row(ods_text("BIANCHI PAOLO"), repeat=3))
    ods_with_rows(out("nome-oltre-il-foglio.ods"), HEADING_ROW
                  + ods_row("<table:table-cell/>", repeat=2000000000) + ods_row(ods_text("OLTRE")))
    ods_with_rows(out("formula.ods"), HEADING_ROW + ods_row(ods_text("ROSSI MARIO"))
                  + ods_row('<table:table-cell table:formula="of:=[.B3]&amp;[.C3]"/>')
                  + ods_row('<table:table-cell table:formula="of:=[.B4]" office:value-type="string" '
                            'office:string-value="BIANCHI ANNA"><text:p>BIANCHI ANNA</text:p></table:table-cell>'))
    runs = 300000
    write_xlsx(out("r-annidati.xlsx"), '<?xml version="1.0" encoding="UTF-8"?>\n'
               '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
               '<row r="1"><c r="A1" t="inlineStr"><is><t>Nome</t></is></c></row>'
               '<row r="2"><c r="A2" t="inlineStr"><is>' + "<r>" * runs + "<t>GIALLI ELSA</t>" + "</r>" * runs
               + "</is></c></row></sheetData></worksheet>")
    write_xlsx(out("formula.xlsx"), FORMULA_SHEET, SHARED)


def big_sheet(rows, filler):
    """A sheet of `rows` names, each row carrying `filler` in column B: mostly filler, well compressed."""
    yield '<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns="http://schemas.openxmlformats.org/' \
          'spreadsheetml/2006/main"><sheetData>\n<row r="1"><c r="A1" t="inlineStr"><is><t>Nome</t></is></c></row>\n'
    for n in range(2, rows + 2):
        yield '<row r="%d"><c r="A%d" t="inlineStr"><is><t>CLIENTE %d</t></is></c>' \
              '<c r="B%d" t="inlineStr"><is><t>%s</t></is></c></row>\n' % (n, n, n, n, filler)
    yield "</sheetData></worksheet>\n"


def make_big(out):
    # 100,000 rows of about 5,000 bytes: a sheet that inflates to about 500 MB.
    write_xlsx(out("500mb.xlsx"), big_sheet(100000, "x" * 5000))


def make_declared_too_large(path):
    """A small .xlsx whose directory says the sheet inflates to 2 GB: refused before reading."""
    write_xlsx(path, FORMULA_SHEET, SHARED)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    name = b"xl/worksheets/sheet1.xml"
    central = data.index(b"PK\x01\x02")
    while data[central + 46: central + 46 + len(name)] != name:
        central = data.index(b"PK\x01\x02", central + 4)
    data[central + 24: central + 28] = (2 * 1024 ** 3 - 1).to_bytes(4, "little")
    with open(path, "wb") as f:
        f.write(data)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    out = lambda name: os.path.join(folder, name)
    make_xls(out("nomi.xls"))
    make_xlsx(out("nomi.xlsx"))
    make_inline_xlsx(out("inline.xlsx"))
    make_ods(out("nomi.ods"))
    make_csv(out("nomi-utf8.csv"), ";", "utf-8-sig")
    make_csv(out("nomi-1252.csv"), ",", "cp1252")
    make_csv(out("nomi-utf16le.csv"), ";", "utf-16")  # Python writes the little-endian mark
    make_csv(out("nomi-utf16be.csv"), ";", "utf-16-be")
    with open(out("nomi-utf16be.csv"), "rb") as f:
        body = f.read()
    with open(out("nomi-utf16be.csv"), "wb") as f:
        f.write(b"\xfe\xff" + body)
    make_xlsx(out("a2-vuota.xlsx"), rows=[HEADING, None, "ROSSI MARIO"])
    make_empty_xlsx(out("vuoto.xlsx"))
    open(out("vuoto.csv"), "wb").close()
    make_ods(out("protetto.ods"), encrypted=True)
    with open(out("nomi.xlsx"), "rb") as f:
        whole = f.read()
    with open(out("troncato.xlsx"), "wb") as f:
        f.write(whole[: len(whole) // 2])
    with open(out("nomi.xls"), "rb") as f:
        whole = f.read()
    with open(out("rovinato.xls"), "wb") as f:
        f.write(whole[:512] + bytes(len(whole) - 512))  # header kept, every sector zeroed
    with open(out("lettera.txt"), "w") as f:
        f.write("non un foglio\n")
    make_hostile(out)
    make_declared_too_large(out("dichiarato-enorme.xlsx"))


if __name__ == "__main__":
    if sys.argv[2:] == ["grande"]:
        make_big(lambda name: os.path.join(sys.argv[1], name))
    else:
        main(sys.argv[1])
