#include "writers/common/OutputFile.h"

#include "common/Files.h"
#include "common/UiPort.h"
#include "writers/WriterDocument.h"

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

void appendUtf8CrLf(QByteArray& out, QStringView text, bool& crPending) {
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    if (crPending && p < end && *p == u'\n') ++p;
    crPending = false;
    while (p < end) {
        // The run up to the next line end; plain ASCII is copied byte for byte.
        const char16_t* q = p;
        bool ascii = true;
        while (q < end && *q != u'\r' && *q != u'\n') {
            if (*q >= 0x80) ascii = false;
            ++q;
        }
        if (q > p) {
            if (ascii) {
                const qsizetype at = out.size();
                out.resize(at + (q - p));
                char* d = out.data() + at;
                for (const char16_t* c = p; c < q; ++c) *d++ = char(*c);
            } else {
                out += QStringView(p, q - p).toUtf8();
            }
        }
        if (q == end) break;
        out += "\r\n";
        if (*q == u'\r') {
            if (q + 1 < end && q[1] == u'\n') ++q;
            else if (q + 1 == end) crPending = true;
        }
        p = q + 1;
    }
}

bool vorlageVorhanden(WriterInput& in) {
    if (in.vorlage) return true;
    in.ui->message(QStringLiteral("Die Vorlage [") + in.settings.PageFormat + QStringLiteral("] konnte nicht gefunden werden."));
    in.requestAbort();
    return false;
}

} // namespace qw::writers
