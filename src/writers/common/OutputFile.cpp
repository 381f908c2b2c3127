#include "writers/common/OutputFile.h"

#include "common/Files.h"
#include "common/UiPort.h"

namespace qw::writers {

QByteArray linesAsUtf8BomCrLf(const QStringList& lines) {
    QString text;
    qsizetype size = 0;
    for (const QString& l : lines) size += l.size() + 2;
    text.reserve(size);
    for (const QString& l : lines) {
        text += l;
        text += QStringLiteral("\r\n");
    }
    return files::utf8WithBom(files::withCrLf(text));
}

Status saveOnMain(UiPort& ui, const QString& path, const QByteArray& bytes) {
    Status result = Status::failure(QStringLiteral("Das Programm wird beendet."));
    ui.runOnMain([&] { result = files::saveAtomically(path, bytes); });
    return result;
}

} // namespace qw::writers
