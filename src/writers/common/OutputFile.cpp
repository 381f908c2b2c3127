#include "writers/common/OutputFile.h"

#include "common/Files.h"
#include "common/UiPort.h"
#include "writers/WriterInput.h"

namespace qw::writers {

QByteArray linesAsUtf8BomCrLf(const QStringList& lines) {
    return files::utf8WithBom(files::withCrLf(files::linesWithCrLf(lines)));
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
