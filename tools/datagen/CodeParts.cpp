#include "CodeParts.h"

#include "common/Numbers.h"

#include <QStringList>

namespace qw::datagen {
namespace {

const QString kVowels = QStringLiteral("aáàâeéèêiíìîoóòôuúùûäëöü");
const QString kSeparators = QStringLiteral(" =#");
const QString kLetters = QStringLiteral(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜÁÀÂÃÅÇÉÈÊËÍÌÎÏÑÓÒÔØŒÚÙÛßabcdefghijklmnopqrstuvwxyzäöüáàâãåçéèêëíìîïñóòôøœúùû");

void replaceAll(QString& s, const QString& from, const QString& to) {
    while (s.contains(from, Qt::CaseInsensitive)) s.replace(from, to, Qt::CaseInsensitive);
}

// After "=" or "#": step over a height step and a colour switch, dropping
// blanks; after "#" a vowel gets a blank in front.
void tidyAfterSeparators(QString& s) {
    for (int i = 0; i < s.size(); ++i) {
        const QChar sep = s.at(i);
        if (sep != QLatin1Char('=') && sep != QLatin1Char('#')) continue;
        int j = i + 1;
        if (j < s.size() && s.at(j) == QLatin1Char('-')) ++j;
        while (j < s.size() && s.at(j).isDigit()) ++j;
        while (j < s.size() && s.at(j) == QLatin1Char(' ')) s.remove(j, 1);
        if (j + 1 < s.size() && s.at(j) == QLatin1Char('+') && s.at(j + 1).toUpper() == QLatin1Char('C')) {
            j += 2;
            while (j < s.size() && s.at(j).isDigit()) ++j;
            while (j < s.size() && s.at(j) == QLatin1Char(' ')) s.remove(j, 1);
        }
        if (sep == QLatin1Char('#') && j < s.size() && kVowels.contains(s.at(j))) s.insert(j, QLatin1Char(' '));
    }
}

QString normalised(const QString& code) {
    QString s = code;
    for (const char* c : {"(", ")", "'"}) s.remove(QString::fromLatin1(c));
    static const char* const pairs[][2] = {{"  ", " "}, {",,", ","}, {"==", "="}, {"##", "#"},
                                           {" =", "="}, {" #", "#"}, {"= ", "="}, {"# ", "#"}};
    for (const auto& r : pairs) replaceAll(s, QString::fromLatin1(r[0]), QString::fromLatin1(r[1]));
    tidyAfterSeparators(s);
    int from = 0, to = int(s.size());
    while (from < to && s.at(from).unicode() <= 32) ++from;
    while (to > from && s.at(to - 1).unicode() <= 32) --to;
    return s.mid(from, to - from);
}

Result<CodePart> readToken(QString token, int index, bool beforeHash) {
    const bool lead = !token.isEmpty() && (token.at(0) == QLatin1Char('=') || token.at(0) == QLatin1Char('#'));
    if (!token.isEmpty() && kSeparators.contains(token.at(0))) token.remove(0, 1);
    if (lead) {
        if (token.startsWith(QLatin1Char('-'))) {
            if (token.size() < 2 || !token.at(1).isDigit())
                return Result<CodePart>::failure(QStringLiteral("a height step \"-\" without a digit"));
            token.remove(0, 2);
        } else if (!token.isEmpty() && token.at(0).isDigit()) {
            token.remove(0, 1);
        }
        while (!token.isEmpty() && token.at(0).isDigit()) token.remove(0, 1);
        if (token.size() >= 2 && token.at(0) == QLatin1Char('+') && token.at(1).toUpper() == QLatin1Char('C')) {
            token.remove(0, 2);
            while (!token.isEmpty() && token.at(0).isDigit()) token.remove(0, 1);
        }
    }
    int v = 0;
    while (v < token.size() && kVowels.contains(token.at(v))) ++v;
    token.remove(0, v);
    const int semi = int(token.indexOf(QLatin1Char(';')));
    QString text = semi < 0 ? token : token.left(semi);
    QString offsets = semi < 0 ? QString() : token.mid(semi + 1);
    QString options;
    const int plus = int(text.indexOf(QLatin1Char('+')));
    if (plus >= 0) {
        options = text.mid(plus + 1);
        text = text.left(plus);
    }
    CodePart part;
    part.name = text.isEmpty() ? QStringLiteral(".P") : text;
    if (index == 0 && beforeHash && part.name == QLatin1String(".P")) part.name = QStringLiteral(".Px");
    const int s = int(options.indexOf(QLatin1Char('S'), 0, Qt::CaseInsensitive));
    if (s >= 0) {
        part.hook = QStringLiteral("Schlaufe");
        if (s + 1 < options.size() && options.at(s + 1).isDigit()) part.hook += options.at(s + 1);
    } else if (options.contains(QLatin1Char('H'), Qt::CaseInsensitive)) {
        part.hook = QStringLiteral("Haken");
    }
    if (!offsets.isEmpty()) {
        const int second = int(offsets.indexOf(QLatin1Char(';')));
        if (second >= 0) offsets = offsets.left(second);
        QString digits;
        for (const QChar c : offsets)
            if (!kLetters.contains(c)) digits += c;
        const int p = int(digits.indexOf(QLatin1Char('+')));
        if (p >= 0) digits = digits.left(p);
        for (const QString& value : digits.split(QLatin1Char(','))) {
            if (value.isEmpty() || value == QLatin1String("-")) continue;
            if (!num::parseDouble(value)) return Result<CodePart>::failure(QStringLiteral("offset \"%1\" is no number").arg(value));
        }
    }
    return part;
}

} // namespace

Result<std::vector<CodePart>> codeParts(const QString& code) {
    const QString s = normalised(code);
    std::vector<QString> tokens;
    QString current;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (i == 0 && kVowels.contains(c)) {
            tokens.push_back(QStringLiteral("#.P"));
            current = QStringLiteral(" ");
            current += c;
            continue;
        }
        if (kSeparators.contains(c)) {
            tokens.push_back(current);
            current = c;
        } else {
            current += c;
        }
    }
    tokens.push_back(current);
    std::vector<CodePart> parts;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const bool beforeHash = i + 1 < tokens.size() && tokens[i + 1].startsWith(QLatin1Char('#'));
        auto p = readToken(tokens[i], int(i), beforeHash);
        if (!p.ok()) return Result<std::vector<CodePart>>::failure(p.error());
        parts.push_back(p.value());
    }
    return parts;
}

} // namespace qw::datagen
