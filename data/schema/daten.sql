-- Data file "Stenografie_Daten.db3": character definitions, page templates,
-- reference lists and precomputed outlines.
-- Truth values are INTEGER -1/0; numbers the program reads as text with "."
-- are declared TEXT.

CREATE TABLE DbVersion (
  DatenbankVersion TEXT NOT NULL
);

CREATE TABLE DbHerkunft (
  Generator TEXT NOT NULL,
  Quellen TEXT NOT NULL
);

CREATE TABLE StSystem (
  lfd_Nr INTEGER PRIMARY KEY,
  StenoSysKurz TEXT NOT NULL
);

CREATE TABLE Sprachen (
  ID TEXT PRIMARY KEY NOT NULL,
  Part2B TEXT NOT NULL DEFAULT '',
  Part2T TEXT NOT NULL DEFAULT '',
  Part1 TEXT NOT NULL DEFAULT '',
  Ref_Name TEXT NOT NULL
);

CREATE TABLE Laender (
  Alpha3 TEXT PRIMARY KEY NOT NULL,
  Alpha2 TEXT NOT NULL,
  Land TEXT NOT NULL
);

CREATE TABLE Regionen (
  Land TEXT NOT NULL,
  Region TEXT NOT NULL,
  Reg_Name TEXT NOT NULL,
  Reg_Art TEXT NOT NULL,
  PRIMARY KEY (Land, Region)
);

CREATE TABLE Vorlagen (
  Vorlage TEXT PRIMARY KEY NOT NULL,
  Prolog TEXT NOT NULL DEFAULT '',
  Breite REAL NOT NULL DEFAULT 0,
  Hoehe REAL NOT NULL DEFAULT 0,
  BoxBreite REAL NOT NULL DEFAULT 0,
  BoxHoehe REAL NOT NULL DEFAULT 0,
  Zeile1Y REAL NOT NULL DEFAULT 0,
  Stil_Zeichen TEXT NOT NULL DEFAULT '',
  Stil_Linie_durchgehend TEXT NOT NULL DEFAULT '',
  Stil_Linie_gestrichelt TEXT NOT NULL DEFAULT ''
);

CREATE TABLE Kuerzel (
  lfd_Nr INTEGER PRIMARY KEY,
  Textteil TEXT NOT NULL,
  lfd_Nr_System INTEGER NOT NULL DEFAULT 1,
  ExportZeichen TEXT,
  Aeng TEXT, Anah TEXT, Aweit TEXT, Aoben TEXT, Aunten TEXT,
  Eeng TEXT, Enah TEXT, Eweit TEXT, Eoben TEXT, Eunten TEXT,
  Yoben TEXT, Yunten TEXT,
  Bemerkung TEXT,
  Breite TEXT,
  HoeheInStufen INTEGER NOT NULL,
  ImmerAufGrundlinie INTEGER NOT NULL DEFAULT 0,
  ImmerFett INTEGER NOT NULL DEFAULT 0,
  HoeheNachfolgerNormal INTEGER NOT NULL DEFAULT 0,
  HoeheNachfolgerMehrstufig INTEGER NOT NULL DEFAULT 0,
  XA INTEGER NOT NULL DEFAULT 0,
  XE INTEGER NOT NULL DEFAULT 0,
  K1StartX TEXT, K1StartY TEXT, Kurve1 TEXT,
  KPA INTEGER NOT NULL,
  KRA TEXT NOT NULL,
  KPE INTEGER NOT NULL,
  KRE TEXT NOT NULL,
  K2StartX TEXT, K2StartY TEXT, Kurve2 TEXT,
  K3StartX TEXT, K3StartY TEXT, Kurve3 TEXT,
  K4StartX TEXT, K4StartY TEXT, Kurve4 TEXT,
  FettStartX TEXT, FettStartY TEXT, FettKurve TEXT,
  K0A TEXT, K0E TEXT, K1A TEXT, K1E TEXT, K2A TEXT, K2E TEXT, K3A TEXT, K3E TEXT, K4A TEXT, K4E TEXT,
  K_1A TEXT, K_1E TEXT, K_2A TEXT, K_2E TEXT,
  PunktX TEXT, PunktY TEXT, PunktK TEXT,
  DoppeltX TEXT, DoppeltY TEXT, DoppeltK TEXT,
  GrossX TEXT, GrossY TEXT, GrossK TEXT,
  AufhebX TEXT, AufhebY TEXT, AufhebK TEXT,
  UNIQUE (Textteil, lfd_Nr_System)
);

CREATE TABLE WBInhalt (
  lfd_Nr_Kuerzel INTEGER PRIMARY KEY,
  Inhalt TEXT NOT NULL
);

INSERT INTO DbVersion (DatenbankVersion) VALUES ('2025-01-28');
INSERT INTO StSystem (lfd_Nr, StenoSysKurz) VALUES (1, 'DEK');
