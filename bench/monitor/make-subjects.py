#!/usr/bin/env python3
"""Writes COUNT subject names, one a line: one in twenty a name of the published OFAC list (so some
subjects hit), the others made-up Italian names and firms, each one distinct.
Usage: make-subjects.py SDN_CSV COUNT OUTPUT.txt"""
import csv
import random
import sys

sdn_csv, count, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(sdn_csv, newline="", encoding="latin-1") as f:
    listed = [row[1] for row in csv.reader(f) if len(row) > 1 and row[1].strip() and row[1] != "-0- "]
rng = random.Random(27)
surnames = ["ROSSI", "BIANCHI", "FERRARI", "ESPOSITO", "RICCI", "MARINO", "GRECO", "BRUNO", "GALLO", "CONTI",
            "DE LUCA", "COSTA", "GIORDANO", "MANCINI", "RIZZO", "LOMBARDI", "MORETTI", "BARBIERI", "FONTANA", "SANTORO"]
names = ["MARIO", "LUCA", "GIULIA", "ANNA", "MARCO", "FRANCESCA", "PAOLO", "ELENA", "ANDREA", "CHIARA"]
firms = ["SRL", "SPA", "SNC", "SAS", "COSTRUZIONI SRL", "TRASPORTI SPA", "IMMOBILIARE SRL"]
with open(output, "w", encoding="utf-8") as out:
    for i in range(count):
        if i % 20 == 0:
            value = f"{rng.choice(listed)}"
        elif i % 3 == 0:
            value = f"{rng.choice(surnames)} {rng.choice(firms)} {i}"
        else:
            value = f"{rng.choice(surnames)} {rng.choice(names)} {i}"
        out.write(value + "\n")
