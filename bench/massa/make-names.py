#!/usr/bin/env python3
"""Writes an .xlsx whose column A holds a heading and N names: one in twenty from the published
OFAC list (so some records are found), the others made-up Italian names and firms. An OUTPUT
ending in .txt gets the names alone, one a line, each one distinct (the subjects of the
re-screening benchmark, remembered by name: listed names taken without repeats, firms numbered).
Usage: make-names.py SDN_CSV COUNT OUTPUT.xlsx|OUTPUT.txt"""
import csv
import random
import sys

from openpyxl import Workbook

sdn_csv, count, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(sdn_csv, newline="", encoding="latin-1") as f:
    listed = [row[1] for row in csv.reader(f) if len(row) > 1 and row[1].strip() and row[1] != "-0- "]
rng = random.Random(12)
surnames = ["ROSSI", "BIANCHI", "FERRARI", "ESPOSITO", "RICCI", "MARINO", "GRECO", "BRUNO", "GALLO", "CONTI",
            "DE LUCA", "COSTA", "GIORDANO", "MANCINI", "RIZZO", "LOMBARDI", "MORETTI", "BARBIERI", "FONTANA", "SANTORO"]
names = ["MARIO", "LUCA", "GIULIA", "ANNA", "MARCO", "FRANCESCA", "PAOLO", "ELENA", "ANDREA", "CHIARA"]
firms = ["SRL", "SPA", "SNC", "SAS", "& FIGLI SRL", "COSTRUZIONI SRL", "TRASPORTI SPA", "IMMOBILIARE SRL"]

distinct = output.endswith(".txt")
unrepeated = sorted(set(listed))
random.Random(13).shuffle(unrepeated)
values = []
for i in range(count):
    if i % 20 == 0:
        value = unrepeated[(i // 20) % len(unrepeated)] if distinct else rng.choice(listed)
    elif i % 3 == 0:
        value = f"{rng.choice(surnames)} {rng.choice(firms)}" + (f" {i}" if distinct else "")
    else:
        value = f"{rng.choice(surnames)} {rng.choice(names)} {i}"
    values.append(value)
if output.endswith(".txt"):
    with open(output, "w", encoding="utf-8") as out:
        out.write("".join(value + "\n" for value in values))
    sys.exit(0)
book = Workbook(write_only=True)
sheet = book.create_sheet()
sheet.append(["Nominativo"])
for value in values:
    sheet.append([value])
book.save(output)
