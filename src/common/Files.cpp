#include "common/Files.h"

#include <QFile>
#include <QSaveFile>

namespace qw::files {

Status saveAtomically(const QString& path, const QByteArray& bytes) {
    // Unbuffered, so a write the file system refuses (a full disk) fails here
    // and not silently in a buffer flushed on commit.
    QSaveFile f(path);
    auto fail = [&](const QString& why) {
        f.cancelWriting();
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, why));
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(f.errorString());
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return fail(f.errorString());
        done += n;
    }
    if (!f.flush() || f.error() != QFileDevice::NoError) return fail(f.errorString());
    if (f.size() != bytes.size()) return fail(QStringLiteral("the file holds %1 of %2 bytes").arg(f.size()).arg(bytes.size()));
    if (!f.commit())
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    return success();
}

QByteArray utf8WithBom(const QString& text) {
    QByteArray out("\xEF\xBB\xBF");
    out += text.toUtf8();
    return out;
}

QString linesWithCrLf(const QStringList& lines) {
    QString out;
    qsizetype size = 0;
    for (const QString& l : lines) size += l.size() + 2;
    out.reserve(size);
    for (const QString& l : lines) {
        out += l;
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString withCrLf(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

Status saveUtf8Bom(const QString& path, const QString& text) {
    return saveAtomically(path, utf8WithBom(text));
}

Result<QByteArray> readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

} // namespace qw::files
