-- Tables of the KIVO database. Plain SQL that both SQLite (single-user edition) and PostgreSQL
-- (client/server edition, through ODBC) accept: unquoted lower-case names, so that the program's
-- statements find them whatever case they write.
--
-- Codes and names compare without regard to case, as users type them ("op1" finds "OP1"):
-- NOCASE is SQLite's own collation. On PostgreSQL the set-up makes these columns CITEXT in an ICU
-- collation named nocase (LIKE included, accented capitals sorted among their base letters), and
-- the program brings a database made before to that at start-up.

-- Operators on whose behalf searches are made.
CREATE TABLE ope (
    ocod   TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    orag   TEXT COLLATE NOCASE,
    opiva  TEXT,
    ocf    TEXT,
    oindi  TEXT,
    ocap   TEXT,
    oloca  TEXT,
    opr    TEXT
);

-- Hits of each search run. idricp is a whole number so that "ORDER BY IDRICP" puts 10 after 9.
CREATE TABLE indice (
    idric   TEXT,
    idricp  INTEGER,
    db      TEXT,
    nome    TEXT COLLATE NOCASE,
    dbid    TEXT
);
CREATE INDEX indice_idric ON indice (idric);

-- Detail lines of a hit, one set per detail request.
CREATE TABLE dettaglio (
    idric   TEXT,
    idricp  INTEGER,
    tr      TEXT,
    testo   TEXT
);
CREATE INDEX dettaglio_idric ON dettaglio (idric);

-- Decisions on hits: what the user decided about a hit and why. Append-only: a changed decision is
-- a new row, so the history of a subject stays readable. The current decision of a hit (operator,
-- searched text as normalised, list, listed id) is its row with the latest dataora
-- ('yyyy-MM-dd HH:mm:ss.zzz', which sorts as time); the program never gives two rows of one hit the
-- same dataora. Programs started on an older database create this table when it is missing.
CREATE TABLE valutazioni (
    ocod      TEXT NOT NULL,
    soggetto  TEXT NOT NULL,
    tipo      TEXT,
    lista     TEXT NOT NULL,
    idlista   TEXT NOT NULL,
    nomelista TEXT,
    decisione TEXT NOT NULL,
    motivo    TEXT,
    dataora   TEXT NOT NULL,
    utente    TEXT,
    idric     TEXT
);
CREATE INDEX valutazioni_hit ON valutazioni (ocod, soggetto, lista, idlista, dataora);

-- Subjects already screened, so that they are screened again when the lists change: one row per
-- operator, searched text as normalised and kind of search (N name, C tax code, D document), with
-- the time and the three list dates (yyyy-MM-dd) of its last screening. riscontri holds the entries
-- it hit then and nuovi those a re-screening found new: a line per hit, its fields (list, id, name;
-- for a new hit also the list's date before and after) separated by tabs. Programs started on an
-- older database create this table when it is missing.
CREATE TABLE soggetti_controllati (
    ocod      TEXT NOT NULL,
    soggetto  TEXT NOT NULL,
    tipo      TEXT NOT NULL,
    testo     TEXT,
    dataora   TEXT NOT NULL,
    dataue    TEXT,
    datausa   TEXT,
    datataleb TEXT,
    riscontri TEXT,
    nuovi     TEXT
);
CREATE UNIQUE INDEX soggetti_controllati_chiave ON soggetti_controllati (ocod, soggetto, tipo);
