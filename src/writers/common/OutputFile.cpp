#include "writers/common/OutputFile.h"

#include "common/Files.h"
#include "common/UiPort.h"
#include "writers/WriterInput.h"

namespace qw::writers {

QByteArray linesAsUtf8BomCrLf(const QStringList& lines) {
    return files::utf8WithBom(files::withCrLf(files::linesWithCrLf(lines)));
}

void appendLineUtf8CrLf(QByteArray& out, const QString& line) {
    if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
        out += files::withCrLf(line).toUtf8();
    else
        out += line.toUtf8();
    out += "\r\n";
}

void appendLineUtf8CrLf(QByteArray& out, QByteArrayView utf8Line) {
    if (!utf8Line.contains('\r') && !utf8Line.contains('\n')) {
        out.append(utf8Line.data(), utf8Line.size());
        out += "\r\n";
        return;
    }
    for (qsizetype i = 0; i < utf8Line.size(); ++i) {
        const char c = utf8Line[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < utf8Line.size() && utf8Line[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    out += "\r\n";
}

Status saveOnMain(UiPort& ui, const QString& path, const QByteArray& bytes) {
    Status result = Status::failure(QStringLiteral("Das Programm wird beendet."));
    ui.runOnMain([&] { result = files::saveAtomically(path, bytes); });
    return result;
}

bool vorlageVorhanden(WriterInput& in) {
    if (in.vorlage) return true;
    in.ui->message(QStringLiteral("Die Vorlage [") + in.settings.PageFormat + QStringLiteral("] konnte nicht gefunden werden."));
    in.requestAbort();
    return false;
}

} // namespace qw::writers
