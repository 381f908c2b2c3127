#include "SignSource.h"

#include "common/Files.h"
#include "common/Numbers.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>

namespace qw::datagen {
namespace {

// Vowel letters that the code parser reads as vowels at the start of a name.
const QString kVowels = QStringLiteral("aáàâeéèêiíìîoóòôuúùûäëöü");

Result<Pt> parsePoint(const QString& text) {
    const int comma = int(text.indexOf(QLatin1Char(',')));
    if (comma <= 0) return Result<Pt>::failure(QStringLiteral("\"%1\" is no point x,y").arg(text));
    const auto x = num::parseDouble(QStringView(text).left(comma));
    const auto y = num::parseDouble(QStringView(text).mid(comma + 1));
    if (!x || !y) return Result<Pt>::failure(QStringLiteral("\"%1\" is no point x,y").arg(text));
    return Pt{*x, *y};
}

Pt lerp(const Pt& a, const Pt& b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Splits one cubic into n pieces of equal parameter length.
std::vector<Segment> split(const Pt& start, const Segment& s, int n) {
    std::vector<Segment> out;
    Pt p0 = start;
    Segment rest = s;
    for (int i = n; i > 1; --i) {
        const double t = 1.0 / i;
        const Pt a = lerp(p0, rest.c1, t), b = lerp(rest.c1, rest.c2, t), c = lerp(rest.c2, rest.p, t);
        const Pt d = lerp(a, b, t), e = lerp(b, c, t);
        const Pt m = lerp(d, e, t);
        out.push_back({a, d, m});
        p0 = m;
        rest = {e, c, rest.p};
    }
    out.push_back(rest);
    return out;
}

bool parseBool(const QString& v, bool& out) {
    if (v == QLatin1String("yes") || v == QLatin1String("ja")) out = true;
    else if (v == QLatin1String("no") || v == QLatin1String("nein")) out = false;
    else return false;
    return true;
}

Result<QList<double>> numbers(const QStringList& words, int count) {
    if (words.size() != count) return Result<QList<double>>::failure(QStringLiteral("%1 numbers expected").arg(count));
    QList<double> out;
    for (const QString& w : words) {
        const auto v = num::parseDouble(w);
        if (!v) return Result<QList<double>>::failure(QStringLiteral("\"%1\" is no number").arg(w));
        out << *v;
    }
    return out;
}

Result<int> integer(const QString& w) {
    const auto v = num::parseInt(w);
    if (!v) return Result<int>::failure(QStringLiteral("\"%1\" is no whole number").arg(w));
    return int(*v);
}

Status applyKey(SignSource& s, const QString& key, const QString& rest, bool defaultsFile) {
    const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto fail = [&](const QString& why) { return Status::failure(QStringLiteral("%1: %2").arg(key, why)); };
    auto flag = [&](bool& target) {
        if (words.size() != 1 || !parseBool(words.first(), target)) return fail(QStringLiteral("yes or no expected"));
        return success();
    };
    auto spacing = [&](Spacing& sp) {
        auto v = numbers(words, 5);
        if (!v.ok()) return fail(v.error());
        sp = {v.value()[0], v.value()[1], v.value()[2], v.value()[3], v.value()[4]};
        return success();
    };
    if (key == QLatin1String("name")) {
        if (defaultsFile) return fail(QStringLiteral("not allowed in the defaults"));
        s.name = rest.trimmed();
    } else if (key == QLatin1String("group")) {
        s.group = rest.trimmed();
    } else if (key == QLatin1String("meaning")) {
        s.meaning = s.meaning.isEmpty() ? rest.trimmed() : s.meaning + QLatin1Char(' ') + rest.trimmed();
    } else if (key == QLatin1String("remark")) {
        s.remark = s.remark.isEmpty() ? rest.trimmed() : s.remark + QLatin1Char(' ') + rest.trimmed();
    } else if (key == QLatin1String("uncertain")) {
        s.uncertain = s.uncertain.isEmpty() ? rest.trimmed() : s.uncertain + QLatin1Char(' ') + rest.trimmed();
    } else if (key == QLatin1String("height")) {
        if (words.size() != 1) return fail(QStringLiteral("one number expected"));
        auto v = integer(words.first());
        if (!v.ok()) return fail(v.error());
        s.height = v.value();
    } else if (key == QLatin1String("baseline")) {
        return flag(s.baseline);
    } else if (key == QLatin1String("alwaysbold")) {
        return flag(s.alwaysBold);
    } else if (key == QLatin1String("lift")) {
        if (words.size() != 2) return fail(QStringLiteral("two numbers expected"));
        auto a = integer(words[0]), b = integer(words[1]);
        if (!a.ok() || !b.ok()) return fail(QStringLiteral("whole numbers expected"));
        s.liftNormal = a.value();
        s.liftTall = b.value();
    } else if (key == QLatin1String("flourish")) {
        if (words.size() != 2 || !parseBool(words[0], s.flourishStart) || !parseBool(words[1], s.flourishEnd))
            return fail(QStringLiteral("two of yes or no expected"));
    } else if (key == QLatin1String("entry") || key == QLatin1String("exit")) {
        if (words.size() != 2) return fail(QStringLiteral("count and sense expected"));
        auto n = integer(words[0]);
        if (!n.ok()) return fail(n.error());
        if (words[1] != QLatin1String("L") && words[1] != QLatin1String("R")) return fail(QStringLiteral("sense L or R"));
        (key == QLatin1String("entry") ? s.entryCount : s.exitCount) = n.value();
        (key == QLatin1String("entry") ? s.entrySense : s.exitSense) = words[1];
    } else if (key == QLatin1String("before")) {
        return spacing(s.before);
    } else if (key == QLatin1String("after")) {
        return spacing(s.after);
    } else if (key == QLatin1String("yshift")) {
        auto v = numbers(words, 2);
        if (!v.ok()) return fail(v.error());
        s.yRaised = v.value()[0];
        s.yLowered = v.value()[1];
    } else if (key == QLatin1String("units")) {
        if (rest.trimmed() == QLatin1String("steps")) s.stepUnits = true;
        else if (rest.trimmed() == QLatin1String("outline")) s.stepUnits = false;
        else return fail(QStringLiteral("steps or outline expected"));
    } else if (key == QLatin1String("shear")) {
        return flag(s.shear);
    } else if (key == QLatin1String("normalise")) {
        return flag(s.normalise);
    } else if (key == QLatin1String("bearing")) {
        auto v = numbers(words, 2);
        if (!v.ok()) return fail(v.error());
        s.bearingLeft = v.value()[0];
        s.bearingRight = v.value()[1];
    } else if (key == QLatin1String("width")) {
        auto v = numbers(words, 1);
        if (!v.ok()) return fail(v.error());
        s.width = v.value()[0];
    } else if (key == QLatin1String("stroke")) {
        if (defaultsFile) return fail(QStringLiteral("not allowed in the defaults"));
        if (s.strokes.size() >= 4) return fail(QStringLiteral("at most four strokes"));
        if (rest.trimmed().compare(QLatin1String("<SKIP>"), Qt::CaseInsensitive) == 0) {
            Stroke k;
            k.skip = true;
            s.strokes.push_back(k);
            return success();
        }
        auto k = parseDrawing(rest);
        if (!k.ok()) return fail(k.error());
        s.strokes.push_back(k.value());
    } else if (key == QLatin1String("bold")) {
        if (words.value(0) == QLatin1String("path")) {
            auto k = parseDrawing(rest.mid(rest.indexOf(QLatin1String("path")) + 4));
            if (!k.ok()) return fail(k.error());
            s.bold = BoldSpec{};
            s.bold.path = k.value();
        } else if (words.value(0) == QLatin1String("none")) {
            s.bold = BoldSpec{};
        } else {
            if (words.size() != 3 && words.size() != 4) return fail(QStringLiteral("stroke from to [half-width] expected"));
            auto k = integer(words[0]);
            auto v = numbers(words.mid(1, 2), 2);
            if (!k.ok() || !v.ok()) return fail(QStringLiteral("stroke from to [half-width] expected"));
            s.bold = BoldSpec{};
            s.bold.stroke = k.value();
            s.bold.from = v.value()[0];
            s.bold.to = v.value()[1];
            if (words.size() == 4) {
                auto w = num::parseDouble(words[3]);
                if (!w) return fail(QStringLiteral("half-width is no number"));
                s.bold.halfWidth = *w;
            }
        }
    } else if (key == QLatin1String("marks")) {
        if (rest.trimmed() == QLatin1String("auto")) s.autoMarks = true;
        else if (rest.trimmed() == QLatin1String("none")) s.autoMarks = false;
        else return fail(QStringLiteral("auto or none expected"));
    } else if (key == QLatin1String("mark")) {
        static const QHash<QString, MarkKind> kinds = {{QStringLiteral("point"), MarkKind::Point},
                                                       {QStringLiteral("double"), MarkKind::Double},
                                                       {QStringLiteral("big"), MarkKind::Big},
                                                       {QStringLiteral("cancel"), MarkKind::Cancel}};
        if (!kinds.contains(words.value(0))) return fail(QStringLiteral("point, double, big or cancel expected"));
        auto k = parseDrawing(rest.mid(rest.indexOf(words[0]) + words[0].size()));
        if (!k.ok()) return fail(k.error());
        s.marks[size_t(kinds.value(words[0]))] = k.value();
    } else if (key == QLatin1String("margins")) {
        if (words.value(0) == QLatin1String("auto")) {
            s.margins = SignSource::Margins::Auto;
        } else if (words.value(0) == QLatin1String("none")) {
            s.margins = SignSource::Margins::None;
        } else if (words.value(0) == QLatin1String("steps")) {
            // margins steps -1 0 1 value 0.01
            const int at = int(words.indexOf(QStringLiteral("value")));
            if (at < 2 || at + 2 != words.size()) return fail(QStringLiteral("steps ... value v expected"));
            s.fixedMarginSteps.clear();
            for (int i = 1; i < at; ++i) {
                auto n = integer(words[i]);
                if (!n.ok() || n.value() < -2 || n.value() > 4) return fail(QStringLiteral("steps -2 to 4"));
                s.fixedMarginSteps << n.value();
            }
            auto v = num::parseDouble(words.last());
            if (!v || *v == 0) return fail(QStringLiteral("a value other than 0 expected"));
            s.fixedMarginValue = *v;
            s.margins = SignSource::Margins::Fixed;
        } else {
            return fail(QStringLiteral("auto, none or steps expected"));
        }
    } else {
        return Status::failure(QStringLiteral("unknown key \"%1\"").arg(key));
    }
    return success();
}

Result<SignSource> readInto(const QString& path, SignSource s, bool defaultsFile) {
    auto bytes = files::readAll(path);
    if (!bytes.ok()) return Result<SignSource>::failure(bytes.error());
    s.file = path;
    if (!defaultsFile) {
        s.name.clear();
        s.meaning.clear();
        s.remark.clear();
        s.uncertain.clear();
        s.strokes.clear();
        s.marks = {};
    }
    const QStringList lines = QString::fromUtf8(bytes.value()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const int blank = int(line.indexOf(QLatin1Char(' ')));
        const QString key = blank < 0 ? line : line.left(blank);
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
        const Status st = applyKey(s, key, rest, defaultsFile);
        if (!st.ok()) return Result<SignSource>::failure(QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(st.error()));
    }
    if (!defaultsFile) {
        if (s.name.isEmpty()) return Result<SignSource>::failure(path + QStringLiteral(": no name"));
        if (const auto why = badSignName(s.name)) return Result<SignSource>::failure(QStringLiteral("%1: %2").arg(path, *why));
        if (s.strokes.empty()) return Result<SignSource>::failure(path + QStringLiteral(": no stroke"));
        for (size_t k = 1; k < s.strokes.size(); ++k)
            if (s.strokes[k].skip) return Result<SignSource>::failure(path + QStringLiteral(": only the first stroke may be <SKIP>"));
    }
    return s;
}

} // namespace

Result<Stroke> parseDrawing(const QString& text) {
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Stroke stroke;
    if (words.size() < 2 || words[0] != QLatin1String("M"))
        return Result<Stroke>::failure(QStringLiteral("a drawing starts with \"M x,y\""));
    auto start = parsePoint(words[1]);
    if (!start.ok()) return Result<Stroke>::failure(start.error());
    stroke.start = start.value();
    Pt current = stroke.start;
    Pt lastC2 = current;
    int i = 2;
    while (i < words.size()) {
        const QString cmd = words[i++];
        Segment seg;
        auto point = [&](Pt& out) -> Status {
            if (i >= words.size()) return Status::failure(QStringLiteral("%1 lacks a point").arg(cmd));
            auto p = parsePoint(words[i++]);
            if (!p.ok()) return Status::failure(p.error());
            out = p.value();
            return success();
        };
        Status st;
        if (cmd == QLatin1String("L")) {
            Pt p;
            st = point(p);
            seg = {lerp(current, p, 1.0 / 3), lerp(current, p, 2.0 / 3), p};
        } else if (cmd == QLatin1String("C")) {
            st = point(seg.c1);
            if (st.ok()) st = point(seg.c2);
            if (st.ok()) st = point(seg.p);
        } else if (cmd == QLatin1String("S")) {
            seg.c1 = {2 * current.x - lastC2.x, 2 * current.y - lastC2.y};
            st = point(seg.c2);
            if (st.ok()) st = point(seg.p);
        } else {
            return Result<Stroke>::failure(QStringLiteral("unknown drawing command \"%1\"").arg(cmd));
        }
        if (!st.ok()) return Result<Stroke>::failure(st.error());
        int pieces = 1;
        if (i < words.size() && words[i].startsWith(QLatin1Char('/'))) {
            const auto n = num::parseInt(QStringView(words[i]).mid(1));
            if (!n || *n < 1 || *n > 12) return Result<Stroke>::failure(QStringLiteral("\"%1\": split into 1 to 12").arg(words[i]));
            pieces = int(*n);
            ++i;
        }
        for (const Segment& piece : split(current, seg, pieces)) stroke.segments.push_back(piece);
        lastC2 = seg.c2;
        current = seg.p;
    }
    if (stroke.segments.empty()) return Result<Stroke>::failure(QStringLiteral("a drawing needs at least one segment"));
    return stroke;
}

std::optional<QString> badSignName(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("empty name");
    if (kVowels.contains(name.at(0))) return QStringLiteral("name \"%1\" starts with a vowel").arg(name);
    if (name.at(0) == QLatin1Char('-') || name.at(0).isDigit())
        return QStringLiteral("name \"%1\" starts with \"-\" or a digit").arg(name);
    if (name.startsWith(QLatin1String("+C"), Qt::CaseInsensitive)) return QStringLiteral("name \"%1\" starts with \"+C\"").arg(name);
    static const QString forbidden = QStringLiteral(" =#+;()'|");
    for (const QChar c : name) {
        if (forbidden.contains(c)) return QStringLiteral("name \"%1\" holds \"%2\"").arg(name, c);
        if (c.unicode() < 32 || c.category() == QChar::Other_Control) return QStringLiteral("name \"%1\" holds a control character").arg(name);
    }
    if (name.endsWith(QLatin1String("-LI"), Qt::CaseInsensitive)) return QStringLiteral("name \"%1\" ends in \"-LI\"").arg(name);
    if (name.startsWith(QLatin1Char('&'))) {
        static const QRegularExpression amp(QStringLiteral("^&[A-Za-z0-9]+$"));
        if (!amp.match(name).hasMatch()) return QStringLiteral("name \"%1\": only letters and digits after \"&\"").arg(name);
    }
    return std::nullopt;
}

Result<SignSource> readSignDefaults(const QString& path) { return readInto(path, SignSource{}, true); }

Result<SignSource> readSignFile(const QString& path, const SignSource& defaults) { return readInto(path, defaults, false); }

Result<std::vector<SignSource>> readSignFolder(const QString& dir) {
    SignSource defaults;
    const QString defaultsFile = QDir(dir).filePath(QStringLiteral("defaults.conf"));
    if (QFileInfo::exists(defaultsFile)) {
        auto d = readSignDefaults(defaultsFile);
        if (!d.ok()) return Result<std::vector<SignSource>>::failure(d.error());
        defaults = d.value();
    }
    QStringList paths;
    QDirIterator it(dir, {QStringLiteral("*.sign")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) paths << it.next();
    std::sort(paths.begin(), paths.end());
    std::vector<SignSource> out;
    QHash<QString, QString> seen;
    for (const QString& p : paths) {
        auto s = readSignFile(p, defaults);
        if (!s.ok()) return Result<std::vector<SignSource>>::failure(s.error());
        if (seen.contains(s->name))
            return Result<std::vector<SignSource>>::failure(
                QStringLiteral("%1: name \"%2\" is already used by %3").arg(p, s->name, seen.value(s->name)));
        seen.insert(s->name, p);
        out.push_back(std::move(s).value());
    }
    return out;
}

} // namespace qw::datagen
