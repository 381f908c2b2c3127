#include "PrecomputedOutlines.h"

#include "common/Constants.h"
#include "common/Numbers.h"
#include "engine/CharacterData.h"
#include "engine/LineEndSplit.h"
#include "engine/OutlineBuilder.h"
#include "engine/PathText.h"
#include "engine/PrecomputedOutline.h"
#include "engine/WordBoundaries.h"
#include "store/Database.h"

#include <utility>
#include <vector>

namespace qw::datagen {
namespace {

using engine::DefinitionField;
using store::Database;
using store::Statement;
using store::Transaction;

// One row's definition, or the reason it cannot be converted.
Result<NodeKuerzel> definitionOf(const Statement& st) {
    NodeKuerzel d;
    for (const DefinitionField& f : engine::definitionFields()) {
        const bool null = st.isNull(f.name);
        switch (f.kind) {
        case DefinitionField::Kind::Text:
            d.*(f.text) = null ? QString() : st.text(f.name);
            break;
        case DefinitionField::Kind::Float: {
            if (null) break;
            const auto v = num::parseFloat(st.text(f.name));
            if (!v) return Result<NodeKuerzel>::failure(QStringLiteral("%1 '%2'").arg(QLatin1String(f.name), st.text(f.name)));
            d.*(f.real) = *v;
            break;
        }
        case DefinitionField::Kind::Whole:
        case DefinitionField::Kind::Truth: {
            const auto v = null ? std::nullopt : num::parseInt(st.text(f.name));
            if (!v) return Result<NodeKuerzel>::failure(QStringLiteral("%1 '%2'").arg(QLatin1String(f.name), st.text(f.name)));
            if (f.kind == DefinitionField::Kind::Whole) d.*(f.whole) = qint32(*v);
            else d.*(f.truth) = *v != 0;
            break;
        }
        }
    }
    return d;
}

struct Row {
    qint64 number;
    QString code;
};

} // namespace

CharacterDefinitionCache readCharacterDefinitions(Database& db, QStringList& problems) {
    CharacterDefinitionCache cache;
    Statement st = db.prepare(QStringLiteral("SELECT * FROM Kuerzel ORDER BY lfd_Nr"));
    while (st.step()) {
        const QString key = characterKey(st.text("Textteil"), int(st.int64("lfd_Nr_System")));
        auto d = definitionOf(st);
        if (!d.ok()) {
            problems << QStringLiteral("Kuerzel %1: %2").arg(key, d.error());
            continue;
        }
        if (cache.contains(key)) {
            problems << QStringLiteral("Kuerzel %1: doppelt").arg(key);
            continue;
        }
        cache.insert(key, std::make_shared<const NodeKuerzel>(std::move(d).value()));
    }
    if (!st.succeeded()) problems << st.error();
    return cache;
}

Status fillPrecomputedOutlines(const QString& dataFile, const QString& mainDictionary, int* filled) {
    if (filled) *filled = 0;
    auto opened = Database::open(dataFile);
    if (!opened.ok()) return Status::failure(opened.error());
    Database& db = *opened.value();
    QStringList problems;
    const CharacterDefinitionCache cache = readCharacterDefinitions(db, problems);
    if (!problems.isEmpty()) return Status::failure(problems.join(QLatin1Char('\n')));
    if (cache.isEmpty()) return success();

    const Status attached = db.attach(mainDictionary, QStringLiteral("haupt"), Database::Mode::ReadOnly);
    if (!attached.ok()) return attached;
    std::vector<Row> rows;
    {
        Statement st = db.prepare(
            QStringLiteral("SELECT lfd_Nr, Kuerzel FROM haupt.WBKuerzel WHERE lfd_Nr_System = ?1 ORDER BY lfd_Nr"));
        st.bind(1, StenoSystemNr);
        while (st.step()) rows.push_back({st.int64("lfd_Nr"), st.text("Kuerzel")});
        if (!st.succeeded()) return Status::failure(st.error());
    }

    engine::OutlineBuilder builder(cache, nullptr);
    std::vector<std::pair<qint64, QString>> entries;
    QStringList failures;
    for (const Row& row : rows) {
        auto entry = engine::precomputedEntry(builder, row.code);
        if (entry.ok()) entries.emplace_back(row.number, entry.value());
        else failures << QStringLiteral("WBKuerzel %1 [%2]: %3").arg(row.number).arg(row.code, entry.error());
    }
    if (!failures.isEmpty()) {
        const int more = int(failures.size()) - 20;
        QStringList shown = failures.mid(0, 20);
        if (more > 0) shown << QStringLiteral("... und %1 weitere").arg(more);
        return Status::failure(shown.join(QLatin1Char('\n')));
    }

    Transaction tx(db);
    if (Status s = db.exec(QStringLiteral("DELETE FROM main.WBInhalt")); !s.ok()) return s;
    Statement insert = db.prepare(QStringLiteral("INSERT INTO main.WBInhalt (lfd_Nr_Kuerzel, Inhalt) VALUES (?1, ?2)"));
    for (const auto& [number, entry] : entries) {
        insert.reset();
        insert.bind(1, number).bind(2, entry);
        if (!insert.run()) return Status::failure(insert.error());
    }
    if (Status s = tx.commit(); !s.ok()) return s;
    if (filled) *filled = int(entries.size());
    return success();
}

QStringList checkPrecomputedOutlines(Database& db) {
    std::vector<std::pair<qint64, QString>> entries;
    QStringList problems;
    {
        Statement st = db.prepare(QStringLiteral("SELECT lfd_Nr_Kuerzel, Inhalt FROM WBInhalt ORDER BY lfd_Nr_Kuerzel"));
        while (st.step()) entries.emplace_back(st.int64("lfd_Nr_Kuerzel"), st.text("Inhalt"));
        if (!st.succeeded()) problems << st.error();
    }
    for (const auto& [number, entry] : entries) {
        const QString name = QStringLiteral("WBInhalt %1").arg(number);
        engine::MessageSink sink;
        EinWortType w;
        QString extra;
        if (!engine::outlineFromEntry(w, entry, QString(), 0, 0, 0, &extra, sink).ok() || sink.count() > 0) {
            problems << name + QStringLiteral(": ") + sink.shown().join(QLatin1Char(' '));
            continue;
        }
        if (auto paths = engine::readOutlinePath(w.Kurve); !paths.ok()) {
            problems << name + QStringLiteral(": ") + paths.error();
            continue;
        }
        engine::WortKurvenCacheType halves;
        EinWortType working;
        const engine::SplitResult split = engine::Worttrennung_aus_Cache_fuer_Zeilenende(
            QString(), extra, 0, 0, QStringLiteral("K"), 0, working, {0, false, engine::KerningVersatzXBerechnen()},
            halves, sink);
        if (!split.ok() || sink.count() > 0) {
            problems << name + QStringLiteral(": ") + sink.shown().join(QLatin1Char(' '));
            continue;
        }
        for (const EinWortType& half : halves)
            if (auto paths = engine::readOutlinePath(half.Kurve); !paths.ok())
                problems << name + QStringLiteral(": ") + paths.error();
    }
    return problems;
}

} // namespace qw::datagen
