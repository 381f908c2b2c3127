/*
 * Checks how text files get from disk into the memo and which manual page a help button opens. The
 * encoding and line-break tests pass bytes straight to the decoding functions. The Textdateien
 * tests go through a scripted file dialog, real files in a temporary folder and a recording mask,
 * so they also cover what stays unchanged when a load fails. The help tests pass in their own
 * check for existing files, except the last one, which uses a real folder and records what would
 * be opened.
 */
#include "support/doubles/ScriptedUi.h"
#include "support/QtPrinters.h"
#include "transfer/TextFiles.h"
#include "transfer/TransferMask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;

namespace {

// Writes the byte order mark and then each 16-bit unit on its own. The euro sign, U+20AC, becomes
// AC 20 in little endian. Surrogates are not paired up, which lets the cases below build broken
// text.
QByteArray utf16(const QString& s, bool littleEndian) {
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (QChar c : s) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        // The explicit length of 1 keeps zero bytes: the high byte of a plain letter is 0 and
        // would otherwise end the string.
        out += littleEndian ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
    }
    return out;
}

TEST(TextFiles, Encodings) {
    // Exactly as long as the detection window the cases below probe, so whatever is appended lies
    // wholly behind it.
    const QByteArray ascii10k(10000, 'a');
    struct Case {
        const char* name;
        QByteArray bytes;
        TextKodierung kodierung;
        QString text;
    };
    // Literals are split before letters such as e because a hex escape would swallow them as
    // further digits. The window cases differ by one byte: 9998 letters plus the two bytes of ä
    // end at 10,000, while 9999 letters leave the second byte outside; both must be UTF-8. Behind
    // the window the whole rest counts: a lone E4 after a valid ä turns the text into code page,
    // and C3 A4 then reads as two characters. Pure ASCII is reported as code page too.
    const Case cases[] = {
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBFStra\xC3\x9F" "e"), TextKodierung::Utf8, QStringLiteral("Straße")},
        {"UTF-8 BOM, ASCII only", QByteArray("\xEF\xBB\xBF" "abc"), TextKodierung::Utf8, QStringLiteral("abc")},
        {"UTF-8 without BOM", QByteArray("Gr\xC3\xBC\xC3\x9F" "e"), TextKodierung::Utf8, QStringLiteral("Grüße")},
        {"UTF-8 four-byte sequence", QByteArray("x\xF0\x9F\x98\x80"), TextKodierung::Utf8, QStringLiteral("x\U0001F600")},
        {"UTF-16 LE with BOM", utf16(QStringLiteral("Grüße €"), true), TextKodierung::Utf16LE, QStringLiteral("Grüße €")},
        {"UTF-16 BE with BOM", utf16(QStringLiteral("Grüße"), false), TextKodierung::Utf16BE, QStringLiteral("Grüße")},
        // U+9AE4 is E4 9A in UTF-16 LE: a lead byte and a continuation byte.
        {"UTF-16 that looks like UTF-8", utf16(QStringLiteral("\u9AE4"), true), TextKodierung::Utf16LE,
         QStringLiteral("\u9AE4")},
        {"code page", QByteArray("Stra\xDF" "e \x80 \x84Zitat\x93 \xE4"), TextKodierung::Codepage,
         QStringLiteral("Straße € „Zitat“ ä")},
        {"ASCII only", QByteArray("plain text"), TextKodierung::Codepage, QStringLiteral("plain text")},
        {"lead byte then a lead byte that is not tested", QByteArray("\xC3\xC3\xA4"), TextKodierung::Codepage,
         QStringLiteral("ÃÃ¤")},
        {"UTF-8 char right at the window's end", QByteArray(9998, 'a') + QByteArray("\xC3\xA4"), TextKodierung::Utf8,
         QString(9998, QLatin1Char('a')) + QStringLiteral("ä")},
        {"non-ASCII only after 10,000 bytes", ascii10k + QByteArray("M\xC3\xA4" "dchen"), TextKodierung::Utf8,
         QString(10000, QLatin1Char('a')) + QStringLiteral("Mädchen")},
        {"split across the window's end", QByteArray(9999, 'a') + QByteArray("\xC3\xA4"), TextKodierung::Utf8,
         QString(9999, QLatin1Char('a')) + QStringLiteral("ä")},
        {"after 10,000 bytes, not valid UTF-8", ascii10k + QByteArray("\xC3\xA4 \xE4"), TextKodierung::Codepage,
         QString(10000, QLatin1Char('a')) + QStringLiteral("Ã¤ ä")},
        {"UTF-16 LE, lone surrogates", utf16(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00) +
                                                 QStringLiteral("\U0001F600"), true),
         TextKodierung::Utf16LE, QStringLiteral("a\uFFFDb\uFFFD\U0001F600")},
        {"UTF-16 BE, high surrogate last", utf16(QStringLiteral("x") + QChar(0xDBFF), false), TextKodierung::Utf16BE,
         QStringLiteral("x\uFFFD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(erkenneKodierung(c.bytes), c.kodierung);
        // Decoding gets the raw bytes again, mark included, so the expected text also proves that
        // the mark is dropped.
        EXPECT_EQ(dekodiereTextdatei(c.bytes), c.text);
    }
}

TEST(TextFiles, MemoTextIsLinesWithCrLf) {
    // Every line is ended with CR LF, also a last one that had no break; a text that already ends
    // in one gets no extra line.
    EXPECT_EQ(memoTextAusDatei("a\nb"), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(memoTextAusDatei("a\r\nb\r\n"), QStringLiteral("a\r\nb\r\n"));
    // A lone CR, a lone LF and a blank line each count as a line end, so the blank line survives.
    EXPECT_EQ(memoTextAusDatei("a\rb\n\nc"), QStringLiteral("a\r\nb\r\n\r\nc\r\n"));
    // No bytes means no lines, hence no closing CR LF; a file holding just the byte order mark is
    // treated the same.
    EXPECT_EQ(memoTextAusDatei(""), QString());
    EXPECT_EQ(memoTextAusDatei("\xEF\xBB\xBF"), QString());
}

TEST(TextFiles, ExtensionRules) {
    // Only the last suffix of the file name counts, in any case. The dot in ordner.txt/brief
    // belongs to the folder, and qwx shows that a longer suffix is not accepted for its beginning.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("/t/brief.txt"), true},      {QStringLiteral("/t/brief.TXT"), true},
        {QStringLiteral("/t/brief.Qw"), true},       {QStringLiteral("/t/brief.txt.bak"), false},
        {QStringLiteral("/t/brief.doc"), false},     {QStringLiteral("/t/brief"), false},
        {QStringLiteral("/t/ordner.txt/brief"), false}, {QStringLiteral("/t/brief.qwx"), false},
    };
    for (const auto& [path, ok] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(textdateiEndungErlaubt(path), ok);
    }
}

class TextdateienTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        mask.onCall([this](const QString& call, const QString& arg) { calls << call + QLatin1Char(' ') + arg; });
        // A known starting text: a test that still finds "typed" knows the load did not touch the
        // memo.
        mask.editState().memo = QStringLiteral("typed");
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        // Opening for writing truncates, so writing the same name again replaces the content. The
        // file is closed on return and complete for the code that loads it.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    StaticTransferMask mask;
    QStringList calls;
    // Declared last because it takes ui and mask, which must exist before it and are destroyed
    // after it.
    Textdateien files{ui, mask, QStringLiteral("/program/")};
};

TEST_F(TextdateienTest, LoadReloadUnload) {
    // Before the first load the folder is the one given to the constructor; afterwards it follows
    // the loaded file.
    EXPECT_EQ(files.TextdateiOrdner(), QStringLiteral("/program/"));
    const QString path = write(QStringLiteral("brief.TXT"), "Erste Zeile\nzweite");
    ui.answerOpenFile(path);
    files.Textdatei_laden();
    EXPECT_EQ(mask.state().memo, QStringLiteral("Erste Zeile\r\nzweite\r\n"));
    EXPECT_EQ(files.TextdateiPfad(), path);
    EXPECT_EQ(files.TextdateiOrdner(), dir.path() + QLatin1Char('/'));
    // Together with the values after unloading this pins both states: the first three flags all
    // flip between a loaded file and none, the last stays false.
    EXPECT_EQ(files.knoepfe(), (TextdateiKnoepfe{false, true, true, false}));
    EXPECT_EQ(calls.last(), QStringLiteral("focusMemo 0"));
    const auto dialog = ui.events(QStringLiteral("openFile"));
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_EQ(dialog[0].text, QStringLiteral(" | Generator-Dateien (*.qw);;Text-Dateien (*.txt);;Alle Dateien (*.*)"));

    // Changes the file on disk behind the loaded text; the reload must pick it up from the
    // remembered path, without a scripted answer for a second dialog.
    write(QStringLiteral("brief.TXT"), "neu");
    files.Textdatei_NeuLaden();
    EXPECT_EQ(mask.state().memo, QStringLiteral("neu\r\n"));

    files.Textdatei_entladen();
    EXPECT_EQ(mask.state().memo, QString());
    EXPECT_TRUE(files.TextdateiPfad().isEmpty());
    EXPECT_EQ(files.knoepfe(), (TextdateiKnoepfe{true, false, false, false}));
    // Emptied so that any mask call made by the reload below would show.
    calls.clear();
    files.Textdatei_NeuLaden();  // nothing loaded: nothing happens
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(ui.dialogTexts().isEmpty());
    EXPECT_TRUE(ui.unexpected().isEmpty()) << ui.unexpected().join(QLatin1Char('\n')).toStdString();
}

TEST_F(TextdateienTest, RefusedAndCancelled) {
    files.Textdatei_laden();  // no answer scripted: cancelled
    // A cancelled dialog passes -1 to focusMemo, where a successful load passes 0.
    EXPECT_EQ(calls.last(), QStringLiteral("focusMemo -1"));
    EXPECT_EQ(mask.state().memo, QStringLiteral("typed"));
    EXPECT_FALSE(files.knoepfe().neuLadenAktiv);

    const QString bak = write(QStringLiteral("brief.txt.bak"), "x");
    ui.answerOpenFile(bak);
    files.Textdatei_laden();
    EXPECT_EQ(ui.dialogTexts(), QStringList{QStringLiteral("Es können nur .QW- oder .TXT-Datei geladen werden.")});
    EXPECT_EQ(ui.events(QStringLiteral("message")).size(), 1u);
    // The refused path is remembered all the same; only the memo and the reload flag show that
    // nothing was loaded.
    EXPECT_EQ(files.TextdateiPfad(), bak);
    EXPECT_EQ(mask.state().memo, QStringLiteral("typed"));
    EXPECT_FALSE(files.knoepfe().neuLadenAktiv);

    ui.answerOpenFile(dir.filePath(QStringLiteral("missing.qw")));
    files.Textdatei_laden();
    EXPECT_EQ(mask.state().memo, QStringLiteral("typed"));
    EXPECT_FALSE(files.knoepfe().neuLadenAktiv);
    // Still the one message from the refused suffix: a chosen file that does not exist is passed
    // over without a dialog.
    EXPECT_EQ(ui.dialogTexts().size(), 1);
}

TEST_F(TextdateienTest, UnreadableFileShowsTheOperationsName) {
    // A folder with an allowed suffix passes the name check and exists, but cannot be read as a
    // file, which forces the error path.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ordner.txt")));
    ui.answerOpenFile(dir.filePath(QStringLiteral("ordner.txt")));
    files.Textdatei_laden();
    ASSERT_EQ(ui.dialogTexts().size(), 1);
    EXPECT_TRUE(ui.dialogTexts()[0].startsWith(QStringLiteral("Textdatei_laden:\n")));
    EXPECT_EQ(mask.state().memo, QStringLiteral("typed"));

    const QString path = write(QStringLiteral("a.qw"), "eins");
    ui.answerOpenFile(path);
    files.Textdatei_laden();
    // Removed after a good load, so the reload fails. Unlike choosing a missing file, this is
    // reported, under the reload's own name.
    ASSERT_TRUE(QFile::remove(path));
    files.Textdatei_NeuLaden();
    ASSERT_EQ(ui.dialogTexts().size(), 2);
    EXPECT_TRUE(ui.dialogTexts()[1].startsWith(QStringLiteral("Textdatei_NeuLaden:\n")));
    EXPECT_EQ(mask.state().memo, QStringLiteral("eins\r\n"));  // the memo keeps its text
}

TEST(HelpPages, LocalManualOrServer) {
    const QString local = QStringLiteral("/m/handbuch/steuerzeichen.htm");
    // Builds a check under which exactly one path exists, so the cases need no files on disk.
    auto only = [](QString present) { return [present](const QString& p) { return p == present; }; };
    const QString web = HandbuchServer + QStringLiteral("handbuch/steuerzeichen.htm");
    struct Case {
        const char* name;
        QString setting;
        QString present;
        QString target;
    };
    // The page is looked up beside the manual file: /m/index.htm leads to
    // /m/handbuch/steuerzeichen.htm. Outer quotes are removed and a doubled quote inside becomes
    // one. In the last case the check would accept the bare relative page, yet the target is the
    // server, so an empty setting must not end up looking in the current folder.
    const Case cases[] = {
        {"local page", QStringLiteral("/m/index.htm"), local, local},
        {"quoted setting", QStringLiteral("\"/m/index.htm\""), local, local},
        {"doubled quote inside", QStringLiteral("\"/m\"\"x/index.htm\""), QStringLiteral("/m\"x/handbuch/steuerzeichen.htm"),
         QStringLiteral("/m\"x/handbuch/steuerzeichen.htm")},
        {"no local page", QStringLiteral("/m/index.htm"), QString(), web},
        {"no manual chosen", QString(), QStringLiteral("handbuch/steuerzeichen.htm"), web},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hilfeSeitenZiel(c.setting, HilfeSteuerzeichen, only(c.present)), c.target);
    }
}

// Without a setting the bundled manual in the program folder is used,
// wherever the process was started; a set path wins, a relative one lies
// below the program folder.
TEST(HelpPages, TheManualFileResolvesAgainstTheProgramFolder) {
    struct Case {
        const char* name;
        QString setting;
        QString file;
    };
    const Case cases[] = {
        {"no setting", QString(), QStringLiteral("/prog/handbuch.htm")},
        {"blank setting", QStringLiteral("  "), QStringLiteral("/prog/handbuch.htm")},
        {"set path", QStringLiteral("/m/handbuch.htm"), QStringLiteral("/m/handbuch.htm")},
        {"quoted set path", QStringLiteral("\"/m/handbuch.htm\""), QStringLiteral("/m/handbuch.htm")},
        {"relative set path", QStringLiteral("hb/handbuch.htm"), QStringLiteral("/prog/hb/handbuch.htm")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program folder may come with or without its closing slash; both must give the same
        // path.
        EXPECT_EQ(handbuchDatei(c.setting, QStringLiteral("/prog/")), c.file);
        EXPECT_EQ(handbuchDatei(c.setting, QStringLiteral("/prog")), c.file);
    }
    // The bundled manual's pages then open from the program folder.
    const auto exists = [](const QString& p) { return p == QLatin1String("/prog/handbuch/steuerzeichen.htm"); };
    // Chains the two functions: the empty setting gives /prog/handbuch.htm, and the page is then
    // found in the handbuch folder next to it.
    EXPECT_EQ(hilfeSeitenZiel(handbuchDatei(QString(), QStringLiteral("/prog/")), HilfeSteuerzeichen, exists),
              QStringLiteral("/prog/handbuch/steuerzeichen.htm"));
}

TEST(HelpPages, ButtonsOpenThroughTheDesktop) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("handbuch")));
    QFile page(dir.filePath(QStringLiteral("handbuch/steuerzeichen.htm")));
    // Opening for writing creates the page. It stays empty, since only its existence matters.
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    ScriptedUi ui;
    const QString setting = QLatin1Char('"') + dir.filePath(QStringLiteral("index.htm")) + QLatin1Char('"');
    // Of the two pages only the first exists in the folder, so one setting covers both outcomes: a
    // local path for the first button and the server address for the second.
    ButtonHilfeKuerzelListe_MTUEClick(ui, setting);
    ButtonHilfeDateiFormate_MTUEClick(ui, setting);
    const auto opened = ui.events(QStringLiteral("openWithDesktop"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].text, dir.filePath(QStringLiteral("handbuch/steuerzeichen.htm")));
    EXPECT_EQ(opened[1].text, HandbuchServer + QStringLiteral("handbuch/ausgabeformat.htm"));
}

} // namespace
