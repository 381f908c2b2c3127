/*
 * Checks the streamed writing path from the text conversion up to the finished file, each time
 * against a result made in one go: converted text against the whole text, deflated pieces against
 * a single zlib call, files against their full expected bytes. A StreamedFile is constructed on a
 * target, written to and then committed; the old target stays in place until the commit succeeds.
 * The file tests work in temporary folders of their own and list what is left there, so a
 * forgotten scratch file fails them as surely as wrong content.
 */
#include "common/Files.h"
#include "writers/common/OutputFile.h"
#include "writers/common/StreamedFile.h"
#include "writers/epub/EpubDeflate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zlib.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qw;
using namespace qw::writers;

namespace {

// Negative window bits select raw deflate data, without zlib header or checksum. The output buffer
// has exactly the expected size, so the bytes are handed back only if the stream ends, fills the
// buffer and uses up the input; a short, overlong or trailing stream gives an empty array.
QByteArray inflateRaw(const QByteArray& data, qsizetype size) {
    QByteArray out(size, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0 ? out : QByteArray();
}

// Hidden entries are included because scratch names start with a dot and would otherwise go
// unnoticed.
QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

} // namespace

// Text given in pieces comes out as the whole text would, line ends included.
TEST(StreamedOutput, TextInPiecesReadsAsTheWhole) {
    const QString texts[] = {
        QStringLiteral("a\r\nb\nc\rd"),
        QStringLiteral("\r\r\n\n\r"),
        QStringLiteral("Grüße \u00AF\u20AC \U0001F600 ende\r"),
        QStringLiteral("\n"),
    };
    for (const QString& text : texts) {
        const QByteArray whole = files::withCrLf(text).toUtf8();
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            // A cut inside a surrogate pair is left out, since half a pair has no UTF-8 form. Here
            // that is cut 10 of the third text, between the two units of U+1F600.
            if (cut > 0 && cut < text.size() && text[cut - 1].isHighSurrogate()) continue;
            QByteArray out;
            // Both calls share this flag, so that a CR ending the first piece and an LF opening
            // the second count as one line end, as in "a\r\nb" cut at 2.
            bool cr = false;
            appendUtf8CrLf(out, QStringView(text).left(cut), cr);
            appendUtf8CrLf(out, QStringView(text).mid(cut), cr);
            EXPECT_EQ(out, whole) << qPrintable(text) << " cut at " << cut;
        }
    }
}

TEST(StreamedOutput, TheFileIsReplacedOnlyOnCommit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    ASSERT_TRUE(files::saveAtomically(path, "old").ok());
    {
        // The inner block makes the destructor run before the folder is checked below.
        StreamedFile f(path);
        f.write(QByteArray(3 << 20, 'x'));  // past the buffer: some bytes are on disk already
        f.writeCrLf(u"ende\n");
        EXPECT_TRUE(f.ok());
        // Dropped without commit: a cancel.
    }
    EXPECT_EQ(files::readAll(path).value(), QByteArray("old"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("page.htm")});
    {
        StreamedFile f(path);
        f.write("neu");
        f.writeCrLf(u"\n");
        ASSERT_TRUE(f.commit().ok());
    }
    EXPECT_EQ(files::readAll(path).value(), QByteArray("neu\r\n"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("page.htm")});
}

// A run killed while it writes leaves its scratch files (the body of a
// document whose head comes at the end, the new target); the next document
// written to the same target removes them.
TEST(StreamedOutput, ScratchOfAKilledRunGoesWithTheNextDocument) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Stenografie_TextZuPDF.pdf"));
    ASSERT_TRUE(files::saveAtomically(path, "old").ok());
    for (const StreamedFile::Head head : {StreamedFile::Head::AtEnd, StreamedFile::Head::None}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // SIGKILL ends the child without running destructors, so its StreamedFile has no chance to
        // tidy up. The parent waits for its death before it looks at the folder.
        if (pid == 0) {
            StreamedFile f(path, head);
            f.write(QByteArray(3 << 20, 'x'));
            ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const QStringList left = filesIn(dir.path());
        // Two files are the old target and one hidden scratch file. Of the 3 MiB written at least
        // 1 MiB must have reached the disk; the rest may have died in the child's buffer.
        ASSERT_EQ(left.size(), 2) << qPrintable(left.join(QLatin1Char(' ')));
        for (const QString& name : left)
            if (name.startsWith(QLatin1Char('.'))) EXPECT_GE(QFileInfo(dir.filePath(name)).size(), 1 << 20);
        StreamedFile f(path, head);
        f.write("body");
        ASSERT_TRUE(f.commit(head == StreamedFile::Head::AtEnd ? QByteArrayView("head ") : QByteArrayView()).ok());
        EXPECT_EQ(files::readAll(path).value(), head == StreamedFile::Head::AtEnd ? QByteArray("head body") : QByteArray("body"));
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("Stenografie_TextZuPDF.pdf")});
    }
}

TEST(StreamedOutput, AFileThatCannotBeWrittenIsAnError) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    // An existing folder cannot be replaced by a file, so the commit has to fail. The listing
    // below covers files only, hence an empty list means that no scratch file remains, although
    // the folder is still there.
    ASSERT_TRUE(QDir().mkpath(path));  // a folder in the way
    StreamedFile f(path);
    f.write("text");
    const Status s = f.commit();
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().startsWith(QStringLiteral("Cannot write ") + path)) << qPrintable(s.error());
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

// A file handed over in pieces, compressed beside the writing or not, gives
// the bytes of compressing it whole at once (level 9, largest memory level),
// as the container has always stored it.
TEST(StreamedOutput, DeflatedPiecesAreTheWholeCompressedAtOnce) {
    QByteArray bytes;
    // The fixed seed gives the same text and the same cuts on every run.
    QRandomGenerator random(7);
    const QByteArray words[] = {"<svg class=\"mwt\" ", "width=\"12.50\" ", "height=\"80\">", "</svg>\r\n", "Grüße "};
    while (bytes.size() < (5 << 20) + 12345) bytes += words[random.bounded(5)] + QByteArray::number(random.bounded(1000));
    QByteArray whole(qsizetype(compressBound(uLong(bytes.size()))), Qt::Uninitialized);
    {
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY), Z_OK);
        z.next_in = reinterpret_cast<Bytef*>(bytes.data());
        z.avail_in = uInt(bytes.size());
        z.next_out = reinterpret_cast<Bytef*>(whole.data());
        z.avail_out = uInt(whole.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        // zlib counts down the free space, so size minus avail_out is the compressed length.
        whole.resize(whole.size() - qsizetype(z.avail_out));
        deflateEnd(&z);
    }
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        epub::DeflateStream s(threads);
        for (qsizetype at = 0; at < bytes.size();) {
            // Pieces run from 1 to 300000 bytes, the last one capped by what remains. The
            // generator runs on between the rounds, so the two thread counts also see different
            // cuts.
            const qsizetype n = std::min<qsizetype>(bytes.size() - at, 1 + random.bounded(300000));
            s.add(QByteArrayView(bytes).sliced(at, n));
            at += n;
        }
        auto d = s.finish();
        ASSERT_TRUE(d.ok()) << qPrintable(d.error());
        EXPECT_EQ(d.value().size, quint64(bytes.size()));
        EXPECT_EQ(d.value().crc, quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()))));
        EXPECT_TRUE(d.value().data == whole);
        EXPECT_EQ(inflateRaw(d.value().data, bytes.size()), bytes);
    }
    auto empty = epub::deflateAll(QByteArrayView(), 3);
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(inflateRaw(empty.value().data, 0), QByteArray());
}

// A write the file system refuses (here: past the file size limit, as on a
// full disk) is the error of commit(); the old file stays.
TEST(StreamedOutput, ARefusedWriteKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    ASSERT_TRUE(files::saveAtomically(path, "old").ok());
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ would end the test process at the limit; ignored, it lets the write fail
    // with an error instead.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit goes down, to 1 MiB. The hard limit stays, because an unprivileged
    // process could not raise it again.
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Declared outside the block so that the result can be checked after the limit and the signal
    // handler, which hold for the whole process, are restored.
    Status s = success();
    {
        StreamedFile f(path);
        for (int i = 0; i < 4; ++i) f.write(QByteArray(1 << 20, 'x'));
        EXPECT_FALSE(f.ok());
        s = f.commit();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().startsWith(QStringLiteral("Cannot write ") + path)) << qPrintable(s.error());
    EXPECT_EQ(files::readAll(path).value(), QByteArray("old"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("page.htm")});
}
