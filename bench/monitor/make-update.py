#!/usr/bin/env python3
"""The OFAC list of the next day: 50 entries added to OFAC_DIR/sdn.csv, 30 of them named as made-up
subjects of SUBJECTS (found new by the re-screening), 20 names nobody was screened for; DATE set.
Usage: make-update.py OFAC_DIR SUBJECTS.txt DATE"""
import random
import sys

ofac, subjects, date = sys.argv[1], sys.argv[2], sys.argv[3]
with open(subjects, encoding="utf-8") as f:
    # The made-up persons of make-names.py: "SURNAME GIVEN-NAME NUMBER".
    made_up = [line.strip() for i, line in enumerate(f) if i % 20 != 0 and i % 3 != 0]
rng = random.Random(50)
added = []
for k, name in enumerate(rng.sample(made_up, 30)):
    surname, given = name.rsplit(" ", 2)[0], " ".join(name.rsplit(" ", 2)[1:])
    added.append((900000 + k, f"{surname}, {given}", "individual"))
for k in range(20):
    added.append((900100 + k, f"NUOVA IMPRESA SANZIONATA {k} LTD", "-0- "))
lines = b""
for ent_num, name, kind in added:
    kind_field = f'"{kind}"' if kind != "-0- " else kind
    lines += f'{ent_num},"{name}",{kind_field},"SDGT",-0- ,-0- ,-0- ,-0- ,-0- ,-0- ,-0- ,-0- \r\n'.encode("latin-1")
with open(f"{ofac}/sdn.csv", "rb") as f:
    content = f.read()
# The published file ends with the old end-of-file mark (Ctrl-Z): the new lines go before it.
end = b"\x1a" if content.endswith(b"\x1a") else b""
with open(f"{ofac}/sdn.csv", "wb") as f:
    f.write(content[: len(content) - len(end)] + lines + end)
with open(f"{ofac}/DATE", "w") as f:
    f.write(date + "\n")
