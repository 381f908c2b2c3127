#include "CharsetRules.h"

#include "CodeParts.h"
#include "DefinitionRows.h"
#include "SignGeometry.h"
#include "SignSource.h"

#include "common/Constants.h"
#include "common/Numbers.h"
#include "engine/CharacterData.h"
#include "store/Database.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace qw::datagen {
namespace {

using store::Database;
using store::Statement;

// Rows that draw nothing on the base step by design: the empty start point,
// the level marks high above the word, the high quotation marks (set after
// the word like every "&" sign) and the hooks and loops, which are appended
// to another sign.
bool exemptFromBaseStep(const QString& name) {
    static const QRegularExpression loop(QStringLiteral("^Schlaufe[0-9]?$"));
    static const QStringList names = {QStringLiteral(".Px"), QStringLiteral("hoch2"), QStringLiteral("hoch3"),
                                      QStringLiteral("Haken"), QStringLiteral("&anfo"), QStringLiteral("&hochk")};
    return names.contains(name) || loop.match(name).hasMatch();
}

bool isAppendage(const QString& name) {
    static const QRegularExpression loop(QStringLiteral("^Schlaufe[0-9]?$"));
    return name == QLatin1String("Haken") || loop.match(name).hasMatch();
}

int segments(const QString& path) { return path.isEmpty() ? 0 : int(path.count(QLatin1Char(' ')) + 1) / 3; }

void checkRow(const QString& name, const NodeKuerzel& d, QStringList& p) {
    auto bad = [&](const QString& why) { p << QStringLiteral("Kuerzel \"%1\": %2").arg(name, why); };
    if (const auto why = badSignName(name)) bad(*why);
    if (d.Kurve1.isEmpty()) {
        bad(QStringLiteral("Kurve1 is empty"));
        return;
    }
    if (d.Kurve1.compare(QLatin1String("<SKIP>"), Qt::CaseInsensitive) == 0) {
        bad(QStringLiteral("Kurve1 is a placeholder (<SKIP>), which the bundled set does not use"));
        return;
    }
    const std::pair<const char*, const QString*> paths[] = {
        {"Kurve1", &d.Kurve1}, {"Kurve2", &d.Kurve2}, {"Kurve3", &d.Kurve3}, {"Kurve4", &d.Kurve4},
        {"FettKurve", &d.FettKurve}, {"PunktK", &d.PunktK}, {"DoppeltK", &d.DoppeltK}, {"GrossK", &d.GrossK},
        {"AufhebK", &d.AufhebK}};
    bool grammarOk = true;
    for (const auto& [column, path] : paths) {
        if (path->isEmpty()) continue;
        if (const auto why = pathGrammarProblem(*path)) {
            bad(QStringLiteral("%1: %2").arg(QString::fromLatin1(column), *why));
            grammarOk = false;
        }
    }
    const QString* strokes[] = {&d.Kurve1, &d.Kurve2, &d.Kurve3, &d.Kurve4};
    for (int i = 1; i < 4; ++i)
        if (strokes[i]->isEmpty())
            for (int j = i + 1; j < 4; ++j)
                if (!strokes[j]->isEmpty()) bad(QStringLiteral("Kurve%1 is used while Kurve%2 is empty").arg(j + 1).arg(i + 1));
    if (d.KRA != QLatin1String("L") && d.KRA != QLatin1String("R")) bad(QStringLiteral("KRA is \"%1\", not L or R").arg(d.KRA));
    if (d.KRE != QLatin1String("L") && d.KRE != QLatin1String("R")) bad(QStringLiteral("KRE is \"%1\", not L or R").arg(d.KRE));
    const int first = segments(d.Kurve1);
    int last = first;
    for (int i = 3; i >= 1; --i)
        if (!strokes[i]->isEmpty()) {
            last = segments(*strokes[i]);
            break;
        }
    if (!isAppendage(name) && (d.KPA < 1 || d.KPA > 20 || d.KPA > first))
        bad(QStringLiteral("KPA %1 outside 1 to the %2 segments of Kurve1").arg(d.KPA).arg(first));
    if (d.KPE < 1 || d.KPE > 20 || d.KPE > last)
        bad(QStringLiteral("KPE %1 outside 1 to the %2 segments of the last stroke").arg(d.KPE).arg(last));
    if (!grammarOk) return;
    for (const QString& why : engine::definitionProblems(d)) bad(why);
    if (!exemptFromBaseStep(name) && (d.K0A == 0 || d.K0E == 0))
        bad(QStringLiteral("no ink on the base step (K0A %1, K0E %2)").arg(d.K0A).arg(d.K0E));
    auto ink = engine::sampleStrokes(engine::inkStrokes(d));
    if (!ink.ok()) {
        bad(ink.error());
        return;
    }
    // Ink that a raise of one step and the level digits cannot push out of
    // the steps the outline can show.
    for (const engine::PathPair& pt : ink.value()) {
        if (pt.y < -geo::StepHeight * 9 || pt.y > geo::StepHeight * 5.5) {
            bad(QStringLiteral("ink at height step %1 lies outside -5.5 to 9").arg(-pt.y / geo::StepHeight));
            break;
        }
    }
    // Points (the vowel points and the empty parts) draw their thickening over
    // the joint that leads to them, left of their tiny box.
    if (!isAppendage(name) && d.Breite > 0.1f) {
        const float tolerance = 0.5f;
        for (const engine::PathPair& pt : ink.value()) {
            if (pt.x < -tolerance || pt.x > d.Breite + tolerance) {
                bad(QStringLiteral("ink at x %1 lies outside 0 to Breite %2").arg(pt.x).arg(d.Breite));
                break;
            }
        }
    }
}

} // namespace

QStringList requiredSignNames() {
    QStringList names = {QStringLiteral(".P"),  QStringLiteral(".Px"),      QStringLiteral(".Py"),
                         QStringLiteral("&p3"), QStringLiteral("&fz"),      QStringLiteral("&t"),
                         QStringLiteral("hoch2"), QStringLiteral("hoch3"), QStringLiteral("Haken"),
                         QStringLiteral("Schlaufe")};
    for (int d = 0; d <= 9; ++d) names << QStringLiteral("Schlaufe%1").arg(d);
    for (int d = 0; d <= 9; ++d) names << QStringLiteral(".%1").arg(d);
    return names;
}

QStringList checkCharacterRows(Database& data) {
    QStringList p;
    std::vector<std::pair<QString, NodeKuerzel>> rows;
    {
        Statement st = data.prepare(QStringLiteral("SELECT * FROM Kuerzel WHERE lfd_Nr_System = ?1 ORDER BY lfd_Nr"));
        st.bind(1, StenoSystemNr);
        while (st.step()) rows.emplace_back(st.text("Textteil"), readDefinition(st));
        if (!st.succeeded()) p << QStringLiteral("Kuerzel: %1").arg(st.error());
    }
    QSet<QString> names;
    for (const auto& [name, d] : rows) {
        checkRow(name, d, p);
        names.insert(name);
    }
    for (const QString& n : requiredSignNames())
        if (!names.contains(n)) p << QStringLiteral("Kuerzel: the required row \"%1\" is missing").arg(n);
    return p;
}

QStringList checkDictionaryCodes(Database& dictionary, const QString& table, const QStringList& signs) {
    QStringList p;
    const QSet<QString> known(signs.begin(), signs.end());
    Statement st = dictionary.prepare(QStringLiteral("SELECT lfd_Nr, Kuerzel FROM %1 ORDER BY lfd_Nr").arg(table));
    while (st.step()) {
        const QString code = st.text("Kuerzel");
        auto parts = codeParts(code);
        if (!parts.ok()) {
            p << QStringLiteral("%1 row %2: code \"%3\": %4").arg(table).arg(st.int64("lfd_Nr")).arg(code, parts.error());
            continue;
        }
        QStringList missing;
        for (const CodePart& part : parts.value()) {
            if (!known.contains(part.name)) missing << part.name;
            if (!part.hook.isEmpty() && !known.contains(part.hook)) missing << part.hook;
        }
        missing.removeDuplicates();
        if (!missing.isEmpty())
            p << QStringLiteral("%1 row %2: code \"%3\" names unknown signs %4")
                     .arg(table)
                     .arg(st.int64("lfd_Nr"))
                     .arg(code, missing.join(QStringLiteral(", ")));
    }
    if (!st.succeeded()) p << QStringLiteral("%1: %2").arg(table, st.error());
    return p;
}

QStringList checkCharsetFiles(const QString& dir) {
    QStringList p;
    auto data = Database::open(QDir(dir).filePath(DataFileName), Database::Mode::ReadOnly);
    if (!data.ok()) return p;  // reported by the file checks
    p << checkCharacterRows(*data.value());
    QStringList signs;
    {
        Statement st = data.value()->prepare(QStringLiteral("SELECT Textteil FROM Kuerzel WHERE lfd_Nr_System = ?1"));
        st.bind(1, StenoSystemNr);
        while (st.step()) signs << st.text(0);
    }
    const struct {
        QString file;
        QString table;
    } dictionaries[] = {{MainDictionaryFileName, QStringLiteral("WBKuerzel")},
                        {UserDictionaryFileName, QStringLiteral("cuWBKuerzel")}};
    for (const auto& d : dictionaries) {
        auto db = Database::open(QDir(dir).filePath(d.file), Database::Mode::ReadOnly);
        if (!db.ok()) continue;
        for (const QString& line : checkDictionaryCodes(*db.value(), d.table, signs)) p << d.file + QStringLiteral(": ") + line;
    }
    return p;
}

} // namespace qw::datagen
