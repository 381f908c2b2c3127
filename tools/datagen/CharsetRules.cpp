#include "CharsetRules.h"

#include "CodeParts.h"
#include "SignGeometry.h"
#include "SignSource.h"

#include "common/Constants.h"
#include "common/Numbers.h"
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

struct Row {
    QString name;
    QString paths[9];
    float startX[9]{}, startY[9]{};
    int kpa = 0, kpe = 0;
    QString kra, kre;
    float width = 0;
    float k0a = 0, k0e = 0;
};

const char* const kPathColumns[9] = {"Kurve1", "Kurve2", "Kurve3", "Kurve4", "FettKurve",
                                     "PunktK", "DoppeltK", "GrossK", "AufhebK"};
const char* const kStartX[9] = {"K1StartX", "K2StartX", "K3StartX", "K4StartX", "FettStartX",
                                "PunktX", "DoppeltX", "GrossX", "AufhebX"};
const char* const kStartY[9] = {"K1StartY", "K2StartY", "K3StartY", "K4StartY", "FettStartY",
                                "PunktY", "DoppeltY", "GrossY", "AufhebY"};

float number(Statement& st, const char* column) { return num::parseFloat(st.text(column)).value_or(0); }

int segments(const QString& path) { return path.isEmpty() ? 0 : int(path.count(QLatin1Char(' ')) + 1) / 3; }

void checkRow(const Row& r, QStringList& p) {
    auto bad = [&](const QString& why) { p << QStringLiteral("Kuerzel \"%1\": %2").arg(r.name, why); };
    if (const auto why = badSignName(r.name)) bad(*why);
    if (r.paths[0].isEmpty()) {
        bad(QStringLiteral("Kurve1 is empty"));
        return;
    }
    if (r.paths[0].compare(QLatin1String("<SKIP>"), Qt::CaseInsensitive) == 0) {
        bad(QStringLiteral("Kurve1 is a placeholder (<SKIP>), which the bundled set does not use"));
        return;
    }
    std::vector<Pt> ink;
    bool grammarOk = true;
    for (int i = 0; i < 9; ++i) {
        if (r.paths[i].isEmpty()) continue;
        auto s = samplePath(r.startX[i], r.startY[i], r.paths[i]);
        if (!s.ok()) {
            bad(QStringLiteral("%1: %2").arg(QString::fromLatin1(kPathColumns[i]), s.error()));
            grammarOk = false;
        } else if (i < 5) {
            ink.insert(ink.end(), s->begin(), s->end());
        }
    }
    for (int i = 1; i < 4; ++i)
        if (r.paths[i].isEmpty())
            for (int j = i + 1; j < 4; ++j)
                if (!r.paths[j].isEmpty()) bad(QStringLiteral("%1 is used while %2 is empty").arg(QString::fromLatin1(kPathColumns[j]), QString::fromLatin1(kPathColumns[i])));
    if (r.kra != QLatin1String("L") && r.kra != QLatin1String("R")) bad(QStringLiteral("KRA is \"%1\", not L or R").arg(r.kra));
    if (r.kre != QLatin1String("L") && r.kre != QLatin1String("R")) bad(QStringLiteral("KRE is \"%1\", not L or R").arg(r.kre));
    const int first = segments(r.paths[0]);
    int last = first;
    for (int i = 3; i >= 1; --i)
        if (!r.paths[i].isEmpty()) {
            last = segments(r.paths[i]);
            break;
        }
    if (!isAppendage(r.name) && (r.kpa < 1 || r.kpa > 20 || r.kpa > first))
        bad(QStringLiteral("KPA %1 outside 1 to the %2 segments of Kurve1").arg(r.kpa).arg(first));
    if (r.kpe < 1 || r.kpe > 20 || r.kpe > last)
        bad(QStringLiteral("KPE %1 outside 1 to the %2 segments of the last stroke").arg(r.kpe).arg(last));
    if (!grammarOk) return;
    if (!exemptFromBaseStep(r.name) && (r.k0a == 0 || r.k0e == 0))
        bad(QStringLiteral("no ink on the base step (K0A %1, K0E %2)").arg(r.k0a).arg(r.k0e));
    // Ink that a raise of one step and the level digits cannot push out of
    // the steps the outline can show.
    for (const Pt& pt : ink) {
        if (pt.y < -geo::StepHeight * 9 || pt.y > geo::StepHeight * 5.5) {
            bad(QStringLiteral("ink at height step %1 lies outside -5.5 to 9").arg(-pt.y / geo::StepHeight));
            break;
        }
    }
    // Points (the vowel points and the empty parts) draw their thickening over
    // the joint that leads to them, left of their tiny box.
    if (!isAppendage(r.name) && r.width > 0.1f) {
        const double tolerance = 0.5;
        for (const Pt& pt : ink) {
            if (pt.x < -tolerance || pt.x > r.width + tolerance) {
                bad(QStringLiteral("ink at x %1 lies outside 0 to Breite %2").arg(pt.x).arg(r.width));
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
    std::vector<Row> rows;
    {
        Statement st = data.prepare(QStringLiteral("SELECT * FROM Kuerzel WHERE lfd_Nr_System = ?1 ORDER BY lfd_Nr"));
        st.bind(1, StenoSystemNr);
        while (st.step()) {
            Row r;
            r.name = st.text("Textteil");
            for (int i = 0; i < 9; ++i) {
                r.paths[i] = st.text(kPathColumns[i]);
                r.startX[i] = number(st, kStartX[i]);
                r.startY[i] = number(st, kStartY[i]);
            }
            r.kpa = int(st.int64("KPA"));
            r.kpe = int(st.int64("KPE"));
            r.kra = st.text("KRA");
            r.kre = st.text("KRE");
            r.width = number(st, "Breite");
            r.k0a = number(st, "K0A");
            r.k0e = number(st, "K0E");
            rows.push_back(r);
        }
        if (!st.succeeded()) p << QStringLiteral("Kuerzel: %1").arg(st.error());
    }
    QSet<QString> names;
    for (const Row& r : rows) {
        checkRow(r, p);
        names.insert(r.name);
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
