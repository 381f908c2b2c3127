#pragma once

#include "common/PageTemplate.h"
#include "common/Result.h"

#include <QString>

#include <optional>

namespace qw::store {

class Database;

// The page template of a key: the first row of table Vorlagen with that
// key, ordered by key; none when there is no row. The numbers are rounded
// to integers; NULL columns read as empty texts and 0.
Result<std::optional<PageTemplate>> readPageTemplate(Database& db, const QString& key);

// The same from a data file, opened read-only.
Result<std::optional<PageTemplate>> readPageTemplateFromFile(const QString& dataFile, const QString& key);

// The word preview's row of Vorlagen with the given key (the last one when
// several carry it); none when there is none.
Result<std::optional<PreviewTemplate>> readPreviewTemplate(Database& db, const QString& key);

// The Prolog of a key; empty when there is no such row, or when the data
// file has no Vorlagen table at all (an empty file: the start-up load's
// version check reports that with its own message).
Result<QString> readTemplateProlog(Database& db, const QString& key);

// The text box of a template, as the transfer's line layout needs it.
struct TemplateBox {
    QString Vorlage;
    double BoxBreite = 0;
    double BoxHoehe = 0;
    double Zeile1Y = 0;
    PageTemplate seite;  // the whole row as the writers read it
};

// The first row with the key, ordered by key, its box as stored and the
// whole row as readPageTemplate reads it; none when there is none.
Result<std::optional<TemplateBox>> readTemplateBox(Database& db, const QString& key);

} // namespace qw::store
