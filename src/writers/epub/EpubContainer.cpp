#include "writers/epub/EpubContainer.h"

#include "common/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace qw::writers::epub {
namespace {

const QString kMimetype = QStringLiteral("mimetype");

struct Entry {
    QByteArray name;
    QByteArray data;  // lives until the archive is closed: libzip reads it then
};

Result<std::vector<Entry>> collect(const QString& folder) {
    const QDir root(folder);
    if (!root.exists()) return Result<std::vector<Entry>>::failure(QStringLiteral("Cannot read %1").arg(folder));
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) names << root.relativeFilePath(it.next());
    names.sort();
    if (!names.contains(kMimetype))
        return Result<std::vector<Entry>>::failure(QStringLiteral("Cannot read %1").arg(root.filePath(kMimetype)));
    names.removeAll(kMimetype);
    names.prepend(kMimetype);
    std::vector<Entry> entries;
    for (const QString& name : names) {
        auto bytes = files::readAll(root.filePath(name));
        if (!bytes.ok()) return Result<std::vector<Entry>>::failure(bytes.error());
        entries.push_back({QDir::fromNativeSeparators(name).toUtf8(), std::move(bytes).value()});
    }
    return entries;
}

QString zipError(zip_t* za) { return QString::fromUtf8(zip_strerror(za)); }

Status write(const QString& zipPath, const std::vector<Entry>& entries) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QStringLiteral("%1: %2").arg(zipPath, QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return Status::failure(text);
    }
    for (const Entry& e : entries) {
        zip_source_t* source = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        if (!source) {
            const QString text = zipError(za);
            zip_discard(za);
            return Status::failure(text);
        }
        const zip_int64_t index = zip_file_add(za, e.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            const QString text = zipError(za);
            zip_source_free(source);
            zip_discard(za);
            return Status::failure(text);
        }
        const bool stored = e.name == kMimetype.toLatin1();
        if (zip_set_file_compression(za, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : 9) < 0) {
            const QString text = zipError(za);
            zip_discard(za);
            return Status::failure(text);
        }
    }
    if (zip_close(za) < 0) {
        const QString text = zipError(za);
        zip_discard(za);
        return Status::failure(text);
    }
    return success();
}

} // namespace

Status EPUB_ZipDateiVerzeichnis(const QString& zipPath, const QString& folder) {
    auto entries = collect(folder);
    if (!entries.ok()) return Status::failure(entries.error());
    // Built beside the target and moved over it whole, so the old book stays
    // until the new one is complete.
    const QString aside = zipPath + QStringLiteral(".~neu");
    if (QFileInfo(aside).isFile()) QFile::remove(aside);
    const Status written = write(aside, entries.value());
    if (!written.ok()) {
        if (QFileInfo(aside).isFile()) QFile::remove(aside);
        return written;
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(aside).toStdString()),
                            std::filesystem::path(QFile::encodeName(zipPath).toStdString()), ec);
    if (ec) {
        QFile::remove(aside);
        return Status::failure(QStringLiteral("Cannot replace %1: %2").arg(zipPath, QString::fromLocal8Bit(ec.message())));
    }
    return success();
}

} // namespace qw::writers::epub
