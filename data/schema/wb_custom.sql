-- User dictionary "Stenografie_WB_Custom.db3" (attached as cust): the only
-- file the program changes.

CREATE TABLE cuWBVersion (
  lfd_Nr INTEGER PRIMARY KEY,
  DatenbankVersion TEXT NOT NULL
);

CREATE TABLE cuWBHerkunft (
  Generator TEXT NOT NULL,
  Quellen TEXT NOT NULL
);

CREATE TABLE cuWB (
  lfd_Nr INTEGER PRIMARY KEY,
  Wort TEXT NOT NULL,
  Neu INTEGER NOT NULL DEFAULT 0,
  Laenge INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX cuWB_Wort ON cuWB (Wort);

CREATE TABLE cuWBNotizen (
  lfd_Nr INTEGER PRIMARY KEY AUTOINCREMENT,
  Notiz TEXT NOT NULL DEFAULT ''
);

CREATE TABLE cuWBKuerzel (
  lfd_Nr INTEGER PRIMARY KEY,
  lfd_Nr_WB INTEGER NOT NULL,
  lfd_Nr_Notiz INTEGER NOT NULL DEFAULT 0,
  lfd_Nr_System INTEGER NOT NULL DEFAULT 1,
  Stufe1 INTEGER NOT NULL DEFAULT 0,
  Stufe2 INTEGER NOT NULL DEFAULT 0,
  Stufe3 INTEGER NOT NULL DEFAULT 0,
  Kuerzel TEXT NOT NULL,
  Sprache TEXT NULL,
  Land TEXT NULL,
  Region TEXT NULL,
  Engine TEXT NULL,
  KzID TEXT NULL,
  Aenderung TEXT NULL,
  StandardWB TEXT NULL
);
CREATE INDEX cuWBKuerzel_WB ON cuWBKuerzel (lfd_Nr_WB);

INSERT INTO cuWBVersion (lfd_Nr, DatenbankVersion) VALUES (1, '2024-03-27');
