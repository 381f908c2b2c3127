#include "PrecomputedOutlines.h"

#include "CharsetFiller.h"

#include "common/Constants.h"
#include "common/Numbers.h"
#include "engine/CharacterData.h"
#include "engine/LineEndSplit.h"
#include "engine/OutlineBuilder.h"
#include "engine/PathText.h"
#include "engine/PrecomputedOutline.h"
#include "engine/WordBoundaries.h"
#include "store/Database.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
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

// The lowest and highest height step the ink of an outline reaches.
std::pair<double, double> inkSteps(const EinWortType& w) {
    double lo = 0, hi = 0;
    auto groups = engine::readOutlinePath(kurveText(w));
    if (!groups.ok()) return {0, 0};
    auto note = [&](double y) {
        const double step = (47.5 - y) / 4.75;
        lo = std::min(lo, step);
        hi = std::max(hi, step);
    };
    for (const engine::OutlineGroup& g : groups.value()) {
        double y0 = g.start.y;
        note(y0);
        for (size_t i = 0; i + 2 < g.pairs.size(); i += 3) {
            const double y1 = y0 + g.pairs[i].y, y2 = y0 + g.pairs[i + 1].y, y3 = y0 + g.pairs[i + 2].y;
            for (int k = 1; k <= 8; ++k) {
                const double t = k / 8.0, u = 1 - t;
                note(u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
            }
            y0 = y3;
        }
    }
    return {lo, hi};
}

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
            QStringLiteral("SELECT k.lfd_Nr, k.Kuerzel FROM haupt.WBKuerzel k LEFT JOIN haupt.WBNotizen n ON n.lfd_Nr = "
                           "k.lfd_Nr_Notiz WHERE k.lfd_Nr_System = ?1 AND coalesce(n.Notiz, '') <> ?2 ORDER BY k.lfd_Nr"));
        // The generated rows are built when used: precomputing them would
        // multiply the file for words that are seldom written.
        st.bind(1, StenoSystemNr).bind(2, GeneratedNote);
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
        if (auto paths = engine::readOutlinePath(kurveText(w)); !paths.ok()) {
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
            if (auto paths = engine::readOutlinePath(kurveText(half)); !paths.ok())
                problems << name + QStringLiteral(": ") + paths.error();
    }
    return problems;
}

QStringList checkDictionaryCodesDraw(const QString& dataFile, const QString& mainDictionary, qint64* checked) {
    if (checked) *checked = 0;
    auto opened = Database::open(dataFile, Database::Mode::ReadOnly);
    if (!opened.ok()) return {opened.error()};
    QStringList problems;
    const CharacterDefinitionCache cache = readCharacterDefinitions(*opened.value(), problems);
    if (!problems.isEmpty() || cache.isEmpty()) return problems;
    auto main = Database::open(mainDictionary, Database::Mode::ReadOnly);
    if (!main.ok()) return {main.error()};
    std::vector<Row> rows;
    {
        Statement st = main.value()->prepare(
            QStringLiteral("SELECT lfd_Nr, Kuerzel FROM WBKuerzel WHERE lfd_Nr_System = ?1 ORDER BY lfd_Nr"));
        st.bind(1, StenoSystemNr);
        while (st.step()) rows.push_back({st.int64("lfd_Nr"), st.text("Kuerzel")});
        if (!st.succeeded()) return {st.error()};
    }
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<std::pair<qint64, QString>> failures;
    auto work = [&] {
        engine::OutlineBuilder builder(cache, nullptr);
        for (;;) {
            const size_t i = next.fetch_add(64);
            if (i >= rows.size()) return;
            for (size_t j = i; j < std::min(rows.size(), i + 64); ++j) {
                EinWortType w;
                QString code = rows[j].code;
                builder.messages().clearShown();
                const Status s = builder.WoerterbuchZuKurve(w, code, 0, 0);
                QString why;
                if (!s.ok()) why = s.error();
                else if (!builder.messages().shown().isEmpty()) why = builder.messages().shown().join(QLatin1Char(' '));
                else if (kurveText(w).isEmpty()) why = QStringLiteral("leerer Umriss");
                else if (const auto [lo, hi] = inkSteps(w); lo < -6.0 || hi > 10.0)
                    why = QStringLiteral("Tinte auf den Stufen %1 bis %2, außerhalb -6 bis 10").arg(lo, 0, 'f', 1).arg(hi, 0, 'f', 1);
                if (why.isEmpty()) continue;
                const std::lock_guard<std::mutex> g(lock);
                failures.emplace_back(rows[j].number, QStringLiteral("[%1]: %2").arg(rows[j].code, why));
            }
        }
    };
    std::vector<std::thread> threads;
    const int n = std::max(1, QThread::idealThreadCount());
    for (int t = 0; t < n; ++t) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    std::sort(failures.begin(), failures.end());
    for (size_t i = 0; i < failures.size() && i < 20; ++i)
        problems << QStringLiteral("WBKuerzel %1 %2").arg(failures[i].first).arg(failures[i].second);
    if (failures.size() > 20) problems << QStringLiteral("... und %1 weitere").arg(failures.size() - 20);
    if (checked) *checked = qint64(rows.size());
    return problems;
}

} // namespace qw::datagen
