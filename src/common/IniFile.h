#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qw {

// A plain INI file of "[Section]" headers and "key=value" lines. Sections
// and keys are found case-insensitively; values are kept raw (no quoting or
// escaping). Setting a value rewrites only that key's line: every other byte
// of the file stays as it was.
class IniFile {
public:
    // Reads the file; a missing file reads as empty.
    static Result<IniFile> load(const QString& path);
    static IniFile fromBytes(const QByteArray& bytes);

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback) const;

    // Sets one key, adding the key or the section when missing. A line break
    // in the section, key or value would change other lines of the file, so
    // such a value is refused and nothing changes.
    Status setValue(const QString& section, const QString& key, const QString& value);

    QByteArray toBytes() const;
    // Writes the file atomically.
    Status save(const QString& path) const;

private:
    struct Line {
        QByteArray raw;      // the line without its line end
        QByteArray ending;   // "\r\n", "\n", "\r" or empty for the last line
    };
    struct KeyPos {
        int sectionHeader = -1;   // index of the section's header line, -1 when missing
        int sectionEnd = -1;      // index after the section's last line
        int keyLine = -1;
    };
    KeyPos find(const QString& section, const QString& key) const;
    static QString sectionName(const QByteArray& raw, bool* isHeader);
    static bool keyOf(const QByteArray& raw, QString* key, QByteArray* keyPart, QByteArray* valuePart);
    QByteArray newLineEnding() const;

    QList<Line> m_lines;
    bool m_hasBom = false;
};

} // namespace qw
