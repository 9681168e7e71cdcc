#!/usr/bin/env python3
"""Writes a list folder ten times the size of a published one, for the service benchmarks.

Every OFAC and UN entry is written once as it is and nine more times under new identifiers with
every name and alias altered by one letter (a fixed seed per copy), so that the copies are near
but not equal to the real names: 10x the entries, names and distinct words.

Usage: make-tenfold-lists.py SOURCE_LISTS_DIR DEST_DIR
"""
import copy
import csv
import os
import random
import sys
import xml.etree.ElementTree as ET

COPIES = 10
ID_STEP = 1_000_000  # copy k of OFAC entry n is k * ID_STEP + n


def altered(text, rng):
    """text with one of its letters replaced by another letter of the same case."""
    letters = [i for i, c in enumerate(text) if c.isascii() and c.isalpha()]
    if not letters:
        return text
    i = rng.choice(letters)
    base = 'A' if text[i].isupper() else 'a'
    shift = rng.randint(1, 25)
    return text[:i] + chr((ord(text[i]) - ord(base) + shift) % 26 + ord(base)) + text[i + 1:]


def csv_field(value):
    if value.startswith('-0-') or value.isdigit():
        return value
    return '"' + value.replace('"', '""') + '"'


def tenfold_csv(source, dest, name_column, id_columns):
    """Copies of every entry row: new numbers in id_columns and, from the second copy on, the name
    column altered. Other lines (the end-of-file mark) are left out."""
    with open(source, newline='', encoding='utf-8', errors='replace') as f:
        rows = [r for r in csv.reader(f) if r and r[0].strip().isdigit()]
    with open(dest, 'w', encoding='utf-8', newline='') as out:
        for k in range(COPIES):
            rng = random.Random(k)
            for row in rows:
                row = list(row)
                if k:
                    for c in id_columns:
                        row[c] = str(k * ID_STEP + int(row[c]))
                    if name_column is not None and not row[name_column].startswith('-0-'):
                        row[name_column] = altered(row[name_column], rng)
                out.write(','.join(csv_field(v) for v in row) + '\n')


def tenfold_un(source, dest):
    tree = ET.parse(source)
    root = tree.getroot()
    for group, record in (('INDIVIDUALS', 'INDIVIDUAL'), ('ENTITIES', 'ENTITY')):
        holder = root.find(group)
        if holder is None:
            continue
        originals = list(holder.findall(record))
        for k in range(1, COPIES):
            rng = random.Random(1000 + k)
            for original in originals:
                c = copy.deepcopy(original)
                for tag in ('REFERENCE_NUMBER', 'DATAID'):
                    node = c.find(tag)
                    if node is not None and node.text:
                        node.text = node.text.strip() + '-' + str(k)
                for tag in ('FIRST_NAME', 'SECOND_NAME', 'THIRD_NAME', 'FOURTH_NAME'):
                    node = c.find(tag)
                    if node is not None and node.text and node.text.strip():
                        node.text = altered(node.text, rng)
                        break  # one letter per name
                for alias in c.iter('ALIAS_NAME'):
                    if alias.text and alias.text.strip():
                        alias.text = altered(alias.text, rng)
                holder.append(c)
    tree.write(dest, encoding='utf-8', xml_declaration=True)


def main():
    source, dest = sys.argv[1], sys.argv[2]
    os.makedirs(os.path.join(dest, 'ofac'), exist_ok=True)
    os.makedirs(os.path.join(dest, 'un'), exist_ok=True)
    tenfold_csv(os.path.join(source, 'ofac', 'sdn.csv'), os.path.join(dest, 'ofac', 'sdn.csv'), 1, [0])
    tenfold_csv(os.path.join(source, 'ofac', 'alt.csv'), os.path.join(dest, 'ofac', 'alt.csv'), 3, [0, 1])
    tenfold_csv(os.path.join(source, 'ofac', 'add.csv'), os.path.join(dest, 'ofac', 'add.csv'), None, [0, 1])
    for name in os.listdir(os.path.join(source, 'un')):
        if name.endswith('.xml'):
            tenfold_un(os.path.join(source, 'un', name), os.path.join(dest, 'un', name))


if __name__ == '__main__':
    main()
