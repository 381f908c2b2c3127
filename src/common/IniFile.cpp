#include "common/IniFile.h"

#include "common/Files.h"
#include "common/GermanText.h"

#include <QFile>

namespace qw {

IniFile IniFile::fromBytes(const QByteArray& input) {
    IniFile ini;
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        ini.m_hasBom = true;
        bytes.remove(0, 3);
    }
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r') continue;
        Line line;
        line.raw = bytes.mid(start, i - start);
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
            line.ending = "\r\n";
            ++i;
        } else {
            line.ending = QByteArray(1, c);
        }
        ini.m_lines.push_back(line);
        start = i + 1;
    }
    if (start < n) ini.m_lines.push_back(Line{bytes.mid(start), QByteArray()});
    return ini;
}

Result<IniFile> IniFile::load(const QString& path) {
    QFile f(path);
    if (!f.exists()) return IniFile();
    if (!f.open(QIODevice::ReadOnly))
        return Result<IniFile>::failure(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    return fromBytes(f.readAll());
}

QString IniFile::sectionName(const QByteArray& raw, bool* isHeader) {
    const QString t = text::trimBlanks(QString::fromUtf8(raw));
    *isHeader = t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'));
    if (!*isHeader) return QString();
    return text::trimBlanks(QStringView(t).mid(1, t.indexOf(QLatin1Char(']')) - 1));
}

bool IniFile::keyOf(const QByteArray& raw, QString* key, QByteArray* keyPart, QByteArray* valuePart) {
    const qsizetype eq = raw.indexOf('=');
    if (eq < 0) return false;
    const QString k = text::trimBlanks(QString::fromUtf8(raw.left(eq)));
    if (k.isEmpty() || k.startsWith(QLatin1Char(';')) || k.startsWith(QLatin1Char('#'))) return false;
    *key = k;
    if (keyPart) *keyPart = raw.left(eq);
    if (valuePart) *valuePart = raw.mid(eq + 1);
    return true;
}

IniFile::KeyPos IniFile::find(const QString& section, const QString& key) const {
    KeyPos pos;
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        bool header = false;
        const QString name = sectionName(m_lines[i].raw, &header);
        if (header) {
            if (inSection) {
                // The first matching section is the one that counts.
                pos.sectionEnd = i;
                return pos;
            }
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                inSection = true;
                pos.sectionHeader = i;
            }
            continue;
        }
        if (!inSection) continue;
        QString k;
        if (pos.keyLine < 0 && keyOf(m_lines[i].raw, &k, nullptr, nullptr) &&
            k.compare(key, Qt::CaseInsensitive) == 0)
            pos.keyLine = i;
    }
    if (inSection) pos.sectionEnd = int(m_lines.size());
    return pos;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const KeyPos pos = find(section, key);
    if (pos.keyLine < 0) return std::nullopt;
    QString k;
    QByteArray valuePart;
    keyOf(m_lines[pos.keyLine].raw, &k, nullptr, &valuePart);
    return QString::fromUtf8(valuePart);
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

QByteArray IniFile::newLineEnding() const {
    for (const Line& l : m_lines)
        if (!l.ending.isEmpty()) return l.ending;
    return QByteArrayLiteral("\r\n");
}

Status IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    auto hasLineBreak = [](const QString& s) { return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')); };
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return Status::failure(QStringLiteral("Ein Eintrag der Einstellungsdatei kann keinen Zeilenumbruch enthalten."));
    const KeyPos pos = find(section, key);
    if (pos.keyLine >= 0) {
        QString k;
        QByteArray keyPart;
        keyOf(m_lines[pos.keyLine].raw, &k, &keyPart, nullptr);
        m_lines[pos.keyLine].raw = keyPart + '=' + value.toUtf8();
        return success();
    }
    const QByteArray eol = newLineEnding();
    const Line keyLine{key.toUtf8() + '=' + value.toUtf8(), eol};
    if (pos.sectionHeader >= 0) {
        // After the section's last non-blank line.
        int at = pos.sectionEnd;
        while (at - 1 > pos.sectionHeader && text::isBlank(QString::fromUtf8(m_lines[at - 1].raw))) --at;
        if (at == int(m_lines.size()) && !m_lines.isEmpty() && m_lines.back().ending.isEmpty())
            m_lines.back().ending = eol;
        m_lines.insert(at, keyLine);
        return success();
    }
    if (!m_lines.isEmpty() && m_lines.back().ending.isEmpty()) m_lines.back().ending = eol;
    m_lines.push_back(Line{'[' + section.toUtf8() + ']', eol});
    m_lines.push_back(keyLine);
    return success();
}

QByteArray IniFile::toBytes() const {
    QByteArray out;
    if (m_hasBom) out += "\xEF\xBB\xBF";
    for (const Line& l : m_lines) {
        out += l.raw;
        out += l.ending;
    }
    return out;
}

Status IniFile::save(const QString& path) const { return files::saveAtomically(path, toBytes()); }

} // namespace qw
