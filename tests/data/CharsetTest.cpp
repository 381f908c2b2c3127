#include "CharsetRules.h"
#include "CodeParts.h"
#include "DataValidator.h"
#include "DictionarySource.h"
#include "SignGeometry.h"
#include "SignSource.h"

#include "common/Constants.h"
#include "common/Numbers.h"
#include "DefinitionRows.h"
#include "engine/CharacterData.h"
#include "engine/OutlineBuilder.h"
#include "store/Database.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace qw;
using namespace qw::datagen;
using qw::store::Database;
using qw::store::Statement;

namespace {

std::unique_ptr<Database> openBuilt(const QString& name) {
    auto db = Database::open(QDir(test::seedDir()).filePath(name), Database::Mode::ReadOnly);
    EXPECT_TRUE(db.ok()) << db.error().toStdString();
    return db.ok() ? std::move(db).value() : nullptr;
}

QStringList column(Database& db, const QString& sql) {
    QStringList out;
    Statement st = db.prepare(sql);
    while (st.step()) out << st.text(0);
    EXPECT_TRUE(st.succeeded()) << st.error().toStdString();
    return out;
}

QStringList signNames() {
    auto data = openBuilt(DataFileName);
    return data ? column(*data, QStringLiteral("SELECT Textteil FROM Kuerzel")) : QStringList();
}

QStringList dictionaryCodes() {
    auto wb = openBuilt(MainDictionaryFileName);
    return wb ? column(*wb, QStringLiteral("SELECT Kuerzel FROM WBKuerzel")) : QStringList();
}

// The hand-written rows only (the generated ones are drawn by the validator).
QStringList seedCodes() {
    auto wb = openBuilt(MainDictionaryFileName);
    return wb ? column(*wb, QStringLiteral("SELECT Kuerzel FROM WBKuerzel k LEFT JOIN WBNotizen n ON n.lfd_Nr = "
                                           "k.lfd_Nr_Notiz WHERE coalesce(n.Notiz, '') <> 'generiert'"))
              : QStringList();
}

QString replacementText(const QString& key) {
    auto data = openBuilt(DataFileName);
    if (!data) return {};
    Statement st = data->prepare(QStringLiteral("SELECT Prolog FROM Vorlagen WHERE Vorlage = ?1"));
    st.bind(1, key);
    return st.step() ? st.text(0) : QString();
}

// The rules of a table as the start-up load cuts them: lines at CR LF,
// empty lines skipped, Von before the first bar.
std::vector<ReplacementRule> rulesOf(const QString& text) {
    std::vector<ReplacementRule> rules;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.isEmpty()) continue;
        const int bar = int(line.indexOf(QLatin1Char('|')));
        rules.push_back({bar < 0 ? QString() : line.left(bar), bar < 0 ? line : line.mid(bar + 1)});
    }
    return rules;
}

QString apply(const std::vector<ReplacementRule>& rules, QString s) {
    for (const auto& r : rules) s.replace(r.from, r.to);
    return s;
}

// The word search's treatment of a run of letters it found no word for:
// table 2 on "[run]", the clean-up of the brackets, table 3, the trim.
QString proposal(const QString& run) {
    static const auto t2 = rulesOf(replacementText(QStringLiteral("Tabelle_002")));
    static const auto t3 = rulesOf(replacementText(QStringLiteral("Tabelle_003")));
    QString s = apply(t2, QLatin1Char('[') + run + QLatin1Char(']'));
    s.replace(QLatin1Char('['), QLatin1Char('#')).replace(QLatin1Char(']'), QLatin1Char('#'));
    while (s.contains(QStringLiteral("  "))) s.replace(QStringLiteral("  "), QStringLiteral(" "));
    s = s.trimmed();
    if (s.startsWith(QLatin1Char('#'))) s.remove(0, 1);
    if (s.endsWith(QLatin1Char('#'))) s.chop(1);
    return apply(t3, s).trimmed();
}

// A copy of the bundled files, changed by one statement.
struct BrokenCopy {
    BrokenCopy(const QString& file, const QString& sql) {
        EXPECT_TRUE(dir.isValid());
        for (const QString& name : {DataFileName, MainDictionaryFileName, UserDictionaryFileName})
            EXPECT_TRUE(QFile::copy(QDir(test::seedDir()).filePath(name), dir.filePath(name)));
        auto db = Database::open(dir.filePath(file));
        EXPECT_TRUE(db.ok()) << db.error().toStdString();
        if (db.ok()) {
            EXPECT_TRUE(db.value()->exec(sql).ok()) << sql.toStdString();
        }
    }
    QTemporaryDir dir;
};

} // namespace

TEST(BundledCharset, HoldsEveryRequiredName) {
    const QStringList names = signNames();
    for (const QString& n : requiredSignNames()) EXPECT_TRUE(names.contains(n)) << n.toStdString();
    EXPECT_GT(names.size(), 140);
}

TEST(BundledCharset, StoredMarginsMatchTheInkOfTheStoredPaths) {
    auto data = openBuilt(DataFileName);
    ASSERT_TRUE(data);
    Statement st = data->prepare(QStringLiteral("SELECT * FROM Kuerzel WHERE K0A <> '0' AND Breite > '0.1'"));
    int rows = 0;
    const char* a[] = {"K_2A", "K_1A", "K0A", "K1A", "K2A", "K3A", "K4A"};
    const char* e[] = {"K_2E", "K_1E", "K0E", "K1E", "K2E", "K3E", "K4E"};
    while (st.step()) {
        ++rows;
        SCOPED_TRACE(st.text("Textteil").toStdString());
        NodeKuerzel d;
        const char* groups[][3] = {{"K1StartX", "K1StartY", "Kurve1"}, {"K2StartX", "K2StartY", "Kurve2"},
                                   {"K3StartX", "K3StartY", "Kurve3"}, {"K4StartX", "K4StartY", "Kurve4"},
                                   {"FettStartX", "FettStartY", "FettKurve"}};
        std::vector<engine::StrokeSpec> ink;
        for (const auto& g : groups)
            if (!st.text(g[2]).isEmpty())
                ink.push_back({num::parseFloat(st.text(g[0])).value_or(0), num::parseFloat(st.text(g[1])).value_or(0), st.text(g[2])});
        auto m = engine::stepMargins(ink, num::parseFloat(st.text("Breite")).value_or(0), geo::HalfStroke);
        ASSERT_TRUE(m.ok()) << m.error().toStdString();
        for (int i = 0; i < 7; ++i) {
            EXPECT_NEAR(num::parseDouble(st.text(a[i])).value_or(-1), m->A[size_t(i + 4)], 0.002) << a[i];
            EXPECT_NEAR(num::parseDouble(st.text(e[i])).value_or(-1), m->E[size_t(i + 4)], 0.002) << e[i];
        }
    }
    EXPECT_GT(rows, 100);
}

TEST(BundledCharset, ValidatorRejectsBrokenRowsAndCodes) {
    struct Case {
        const char* what;
        QString file;
        QString sql;
        QString expected;
    } cases[] = {
        {"broken path", DataFileName, QStringLiteral("UPDATE Kuerzel SET Kurve1 = '1,2 3,4' WHERE Textteil = 't'"),
         QStringLiteral("Kuerzel \"t\": Kurve1")},
        // The outline builder passes over numbers a joint drops; the data must not hold such.
        {"bad number in a control point", DataFileName,
         QStringLiteral("UPDATE Kuerzel SET Kurve1 = '-1,3 x,6 -3,9.5' WHERE Textteil = 't'"),
         QStringLiteral("Kuerzel \"t\": Kurve1")},
        {"path with a blank too many", DataFileName,
         QStringLiteral("UPDATE Kuerzel SET Kurve1 = '0,1  0,2 0,3' WHERE Textteil = 'r'"), QStringLiteral("Kuerzel \"r\": Kurve1")},
        {"no ink on the base step", DataFileName, QStringLiteral("UPDATE Kuerzel SET K0A = '0', K0E = '0' WHERE Textteil = 'b'"),
         QStringLiteral("Kuerzel \"b\": no ink on the base step")},
        {"entry count beyond the stroke", DataFileName, QStringLiteral("UPDATE Kuerzel SET KPA = 3 WHERE Textteil = 't'"),
         QStringLiteral("Kuerzel \"t\": KPA 3")},
        {"sense neither L nor R", DataFileName, QStringLiteral("UPDATE Kuerzel SET KRE = 'X' WHERE Textteil = 'g'"),
         QStringLiteral("Kuerzel \"g\": KRE")},
        {"name starting with a vowel", DataFileName, QStringLiteral("UPDATE Kuerzel SET Textteil = 'ab' WHERE Textteil = 'd'"),
         QStringLiteral("starts with a vowel")},
        {"required name missing", DataFileName, QStringLiteral("DELETE FROM Kuerzel WHERE Textteil = '&t'"),
         QStringLiteral("required row \"&t\"")},
        {"unknown sign in a code", MainDictionaryFileName,
         QStringLiteral("UPDATE WBKuerzel SET Kuerzel = 't xq' WHERE lfd_Nr = 1"), QStringLiteral("unknown signs xq")},
        {"unreadable offset", MainDictionaryFileName,
         QStringLiteral("UPDATE WBKuerzel SET Kuerzel = 't;1.2.3' WHERE lfd_Nr = 3"), QStringLiteral("code \"t;1.2.3\"")},
        {"user dictionary code", UserDictionaryFileName,
         QStringLiteral("INSERT INTO cuWB (lfd_Nr, Wort, Neu, Laenge) VALUES (1, 'Quark', 0, 5); "
                        "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, "
                        "Kuerzel, Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES (1, 1, 0, 1, -1, 0, 0, "
                        "'qu ark', 'deu', ' ', ' ', 'de', 'AAAAAAAAAAAA', datetime('now'), ' ')"),
         QStringLiteral("cuWBKuerzel row 1: code \"qu ark\" names unknown signs rk")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrokenCopy copy(c.file, c.sql);
        const QStringList problems = validateDataFiles(copy.dir.path(), test::dataSourceDir());
        EXPECT_EQ(problems.filter(c.expected).size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(BundledDictionary, CodesNameOnlyExistingSigns) {
    const QStringList list = signNames();
    const QSet<QString> names(list.begin(), list.end());
    const QStringList codes = dictionaryCodes();
    EXPECT_GE(codes.size(), 600);
    for (const QString& code : codes) {
        auto parts = codeParts(code);
        ASSERT_TRUE(parts.ok()) << code.toStdString();
        for (const CodePart& p : parts.value()) EXPECT_TRUE(names.contains(p.name)) << code.toStdString() << ": " << p.name.toStdString();
    }
}

TEST(BundledDictionary, HeadwordsFollowTheStoredSubstitutes) {
    auto wb = openBuilt(MainDictionaryFileName);
    ASSERT_TRUE(wb);
    const QStringList words = column(*wb, QStringLiteral("SELECT Wort FROM WB"));
    for (const char* raw : {"\"", "[", "]", "{", "}"})
        EXPECT_FALSE(words.contains(QString::fromLatin1(raw))) << raw;
    for (const QString& stored : {QStringLiteral("¯"), QStringLiteral("Ð"), QStringLiteral("ð"), QStringLiteral("(")})
        EXPECT_TRUE(words.contains(stored)) << stored.toStdString();
    for (const QString& w : {QStringLiteral("der"), QStringLiteral("Haus"), QStringLiteral("0"), QStringLiteral("…")})
        EXPECT_TRUE(words.contains(w)) << w.toStdString();
    Statement st = wb->prepare(QStringLiteral(
        "SELECT count(*) FROM WB WHERE Neu <> 0 OR Laenge <> length(Wort)"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.int64(0), 0);
    Statement ids = wb->prepare(QStringLiteral("SELECT KzID FROM WBKuerzel"));
    QSet<QString> seen;
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{12}$"));
    while (ids.step()) {
        EXPECT_TRUE(hex.match(ids.text(0)).hasMatch()) << ids.text(0).toStdString();
        EXPECT_FALSE(seen.contains(ids.text(0)));
        seen.insert(ids.text(0));
    }
    Statement marks = wb->prepare(QStringLiteral(
        "SELECT count(*) FROM WB JOIN WBKuerzel ON WB.lfd_Nr = lfd_Nr_WB WHERE Wort IN ('.', ',', '0', '9') "
        "AND Sprache = 'zxx' AND Stufe1 = -1 AND Stufe2 = -1 AND Stufe3 = -1"));
    ASSERT_TRUE(marks.step());
    EXPECT_EQ(marks.int64(0), 4);
}

TEST(ReplacementTables, AreVorlagenRowsOfVonZuLinesWithCrLf) {
    for (const char* key : {"Tabelle_001", "Tabelle_002", "Tabelle_003"}) {
        SCOPED_TRACE(key);
        const QString text = replacementText(QString::fromLatin1(key));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        EXPECT_EQ(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n")));
        EXPECT_EQ(text.count(QLatin1Char('\r')), text.count(QStringLiteral("\r\n")));
        for (const auto& r : rulesOf(text)) EXPECT_FALSE(r.from.isEmpty()) << r.to.toStdString();
    }
}

// Tables 1 and 3 also run over codes of words the search found: nothing
// they replace may occur in a code or in a sign name.
TEST(ReplacementTables, WholeProposalTablesLeaveCodesAlone) {
    QStringList texts = dictionaryCodes();
    texts << signNames();
    for (const char* key : {"Tabelle_001", "Tabelle_003"}) {
        for (const auto& r : rulesOf(replacementText(QString::fromLatin1(key)))) {
            for (const QString& t : texts) {
                EXPECT_FALSE(t.contains(r.from)) << key << ": \"" << r.from.toStdString() << "\" in " << t.toStdString();
            }
        }
    }
}

TEST(ReplacementTables, TurnLettersIntoCodes) {
    const struct {
        const char* letters;
        const char* code;
    } cases[] = {
        {"haus", "h aus"},        {"tat", "t at"},          {"kinder", "k ind er"},   {"wort", "w or T"},
        {"mehr", "m er"},         {"kommen", "k om en"},    {"straße", "str ass .e"}, {"sagt", "s ag T"},
        {"schreiben", "schr eib en"}, {"see", "s .e"},      {"ja", "j .e+F"},         {"frau", "fr .u+F"},
        {"brücke", "br ük .e"},   {"phase", "f as .e"},     {"acht", "acht"},         {"häuser", "h äus er"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(proposal(QString::fromUtf8(c.letters)), QString::fromUtf8(c.code)) << c.letters;
    }
}

// Every seed word spelt out by the tables gives a code of existing signs.
TEST(ReplacementTables, ProposalsForTheSeedWordsNameExistingSigns) {
    const QStringList names = signNames();
    const QSet<QString> known(names.begin(), names.end());
    auto wb = openBuilt(MainDictionaryFileName);
    ASSERT_TRUE(wb);
    const QStringList words = column(*wb, QStringLiteral(
        "SELECT DISTINCT Wort FROM WB JOIN WBKuerzel k ON k.lfd_Nr_WB = WB.lfd_Nr LEFT JOIN WBNotizen n ON n.lfd_Nr = "
        "k.lfd_Nr_Notiz WHERE Wort GLOB '[A-Za-zÄÖÜäöüß]*' AND coalesce(n.Notiz, '') <> 'generiert'"));
    EXPECT_GT(words.size(), 500);
    for (const QString& w : words) {
        const QString code = proposal(w.toLower());
        auto parts = codeParts(code);
        ASSERT_TRUE(parts.ok()) << w.toStdString() << ": " << code.toStdString();
        for (const CodePart& p : parts.value())
            EXPECT_TRUE(known.contains(p.name)) << w.toStdString() << " -> " << code.toStdString() << ": " << p.name.toStdString();
    }
}

TEST(SignSources, DrawingsAndNames) {
    const struct {
        const char* text;
        bool ok;
        int segments;
    } drawings[] = {
        {"M 0,2 L 0,0", true, 1},
        {"M 0,0 C 0,1 1,1 1,0 /3", true, 3},
        {"M 0,0 C 0,1 1,1 1,0 S 2,-1 2,0", true, 2},
        {"L 0,0", false, 0},
        {"M 0,0", false, 0},
        {"M 0,0 L 1", false, 0},
        {"M 0,0 Q 1,1 2,2", false, 0},
        {"M 0,0 L 1,1 /0", false, 0},
    };
    for (const auto& d : drawings) {
        SCOPED_TRACE(d.text);
        auto s = parseDrawing(QString::fromLatin1(d.text));
        EXPECT_EQ(s.ok(), d.ok) << (s.ok() ? "" : s.error().toStdString());
        if (s.ok()) {
            EXPECT_EQ(int(s->segments.size()), d.segments);
        }
    }
    for (const char* good : {"t", "sch", ".ein", ".0", "&komma", "Schlaufe3", "T", ".über"})
        EXPECT_FALSE(badSignName(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "ab", "ünd", "-x", "3d", "+Cx", "a b", "t=d", "t#", "t+", "t;", "(t)", "t'", "x|y", "w-LI", "&a.b"})
        EXPECT_TRUE(badSignName(QString::fromUtf8(bad))) << bad;
}

TEST(SignSources, AStraightDownstrokeIsShearedToTheSlantAndMeasured) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("t.sign")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("name t\nheight 2\nstroke M 0,2 L 0,0\nbearing 0.45 0.45\n");
    f.close();
    auto src = readSignFile(f.fileName(), SignSource{});
    ASSERT_TRUE(src.ok()) << src.error().toStdString();
    auto row = buildSignRow(src.value());
    ASSERT_TRUE(row.ok()) << row.error().toStdString();
    const NodeKuerzel& d = row->def;
    // Two height steps: 9.5 units up, 2 x 2.74241 to the right (30 degrees
    // from the vertical).
    EXPECT_NEAR(d.K1StartX, 0.45 + 5.48482, 1e-3);
    EXPECT_NEAR(d.K1StartY, -9.5, 1e-4);
    EXPECT_EQ(d.Kurve1, QStringLiteral("-1.8283,3.1667 -3.6565,6.3333 -5.4848,9.5"));
    EXPECT_NEAR(d.Breite, 0.45 + 5.4848 + 0.45, 1e-3);
    // The foot touches the left bearing on step 0, the top the right one on step 2.
    EXPECT_NEAR(d.K0A, 0.1, 1e-3);
    EXPECT_NEAR(d.K2E, 0.1, 1e-3);
    EXPECT_EQ(d.K3A, 0.0f);
    EXPECT_EQ(d.K_1A, 0.0f);
}

TEST(SignSources, RefuseJointCountsBeyondTheirStroke) {
    SignSource s;
    s.file = QStringLiteral("x.sign");
    s.name = QStringLiteral("x");
    s.strokes.push_back(parseDrawing(QStringLiteral("M 0,2 L 0,0")).value());
    s.exitCount = 2;
    auto row = buildSignRow(s);
    ASSERT_FALSE(row.ok());
    EXPECT_TRUE(row.error().contains(QStringLiteral("exit count 2"))) << row.error().toStdString();
}

namespace {

// Builds codes with the engine on the bundled character set.
class BundledBuilder {
public:
    BundledBuilder() {
        auto data = openBuilt(DataFileName);
        if (!data) return;
        auto cache = loadDefinitions(*data);
        EXPECT_TRUE(cache.ok()) << cache.error().toStdString();
        if (cache.ok()) m_cache = cache.value();
        m_builder = std::make_unique<engine::OutlineBuilder>(m_cache, nullptr);
    }
    // The outline, or why it failed (a status or a message shown).
    Result<EinWortType> build(const QString& code) {
        EinWortType word;
        QString c = code;
        m_builder->messages().clearShown();
        const Status s = m_builder->WoerterbuchZuKurve(word, c, 0, 0);
        if (!s.ok()) return Result<EinWortType>::failure(s.error());
        if (!m_builder->messages().shown().isEmpty())
            return Result<EinWortType>::failure(m_builder->messages().shown().join(QLatin1Char('/')));
        return word;
    }

private:
    CharacterDefinitionCache m_cache;
    std::unique_ptr<engine::OutlineBuilder> m_builder;
};

// Lowest and highest height step the ink of an outline reaches (control
// points do not count; the curves are sampled).
std::pair<double, double> inkSteps(const EinWortType& w) {
    double lo = 1e9, hi = -1e9;
    auto groups = engine::readOutlinePath(kurveText(w));
    EXPECT_TRUE(groups.ok()) << groups.error().toStdString();
    if (!groups.ok()) return {0, 0};
    for (const engine::OutlineGroup& g : groups.value()) {
        double x0 = g.start.x, y0 = g.start.y;
        auto note = [&](double y) {
            const double step = (47.5 - y) / 4.75;
            lo = std::min(lo, step);
            hi = std::max(hi, step);
        };
        note(y0);
        for (size_t i = 0; i + 2 < g.pairs.size(); i += 3) {
            const double y1 = y0 + g.pairs[i].y, y2 = y0 + g.pairs[i + 1].y, y3 = y0 + g.pairs[i + 2].y;
            for (int k = 1; k <= 20; ++k) {
                const double t = k / 20.0, u = 1 - t;
                note(u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
            }
            x0 += g.pairs[i + 2].x;
            y0 = y3;
        }
    }
    return {lo, hi};
}

} // namespace

TEST(BundledDictionary, EverySeedCodeDrawsInsideTheWritableSteps) {
    BundledBuilder builder;
    const QStringList codes = seedCodes();
    ASSERT_GE(codes.size(), 600);
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        auto w = builder.build(code);
        ASSERT_TRUE(w.ok()) << w.error().toStdString();
        EXPECT_FALSE(kurveText(w.value()).isEmpty());
        EXPECT_GT(w->Breite, 0.0f);
        const auto [lo, hi] = inkSteps(w.value());
        EXPECT_GE(lo, -6.0);
        EXPECT_LE(hi, 10.0);
    }
}

TEST(BundledCharset, EverySignDrawsAloneAndTheStartUpPointWithoutMessage) {
    BundledBuilder builder;
    auto point = builder.build(QStringLiteral(".P"));
    ASSERT_TRUE(point.ok()) << point.error().toStdString();
    EXPECT_FALSE(kurveText(point.value()).isEmpty());
    for (const QString& name : signNames()) {
        if (name == QLatin1String(".Px") || name == QLatin1String("Haken") || name.startsWith(QLatin1String("Schlaufe"))) continue;
        SCOPED_TRACE(name.toStdString());
        auto w = builder.build(name);
        ASSERT_TRUE(w.ok()) << w.error().toStdString();
        const auto [lo, hi] = inkSteps(w.value());
        EXPECT_GE(lo, -6.0);
        EXPECT_LE(hi, 10.0);
    }
    // Hooks and loops hang on a sign.
    for (const char* code : {"t+H", "t+S", "t+S0", "t+S1", "t+S2", "r+S3", "b+S4", "b+S5", "b+S6", "t+S7", "T+S8", "T+S9"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(builder.build(QString::fromLatin1(code)).ok());
    }
}
