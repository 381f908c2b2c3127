#include "writers/epub/EpubBook.h"

#include "common/Files.h"
#include "common/UiPort.h"
#include "common/WorkAhead.h"
#include "writers/common/OutlineSymbol.h"
#include "writers/common/OwnFolders.h"
#include "writers/common/OutputFile.h"
#include "writers/common/StreamedFile.h"
#include "writers/common/WriterProgress.h"
#include "writers/common/WriterText.h"
#include "writers/epub/EpubContainer.h"
#include "writers/epub/EpubIdentifier.h"
#include "writers/epub/EpubNavigation.h"
#include "writers/epub/EpubPackage.h"
#include "writers/epub/EpubSections.h"
#include "writers/html/ReflowBody.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace qw::writers {
namespace {

using namespace epub;

const QString kMethod = QStringLiteral("TextUebertragenEPUB");
const QString kCrLf = QStringLiteral("\r\n");

void save(const QString& path, const QByteArray& bytes) {
    const Status saved = files::saveAtomically(path, bytes);
    if (!saved.ok()) throw Failure(saved.error());
}

// A few threads build the symbol pieces: each thread's heap keeps the room
// it used, and more threads gain little here.
int threadCount() { return std::min(QThread::idealThreadCount(), 6); }

const SymbolStyle kSymbolStyle{SymbolStyle::Hook::Class, SymbolStyle::StrokeNumber::Fixed5};

// A section file holds about this many word boxes at most: a longer section
// goes on in a new file at the start of the next line, so that no file
// grows past what readers open.
constexpr int BoxesPerSectionFile = 1000;

// Where the section files begin: for every line that holds words, in the
// order of the text, whether it starts a new file, at its section flag or
// because the file before it is full; the lines by position as well.
struct SectionStarts {
    std::vector<bool> inOrder;
    QSet<QPair<int, int>> lines;
};

SectionStarts sectionStarts(const StenogrammAbsaetze& text) {
    SectionStarts s;
    int boxes = 0;
    for (int i = 0; i < int(text.size()); ++i) {
        const StenogrammAbsatz& para = text[size_t(i)];
        for (int k = 0; k < int(para.size()); ++k) {
            const StenogrammZeile& line = para[size_t(k)];
            if (line.empty()) continue;
            const bool start = line[0].Sektion || boxes >= BoxesPerSectionFile;
            if (start) {
                boxes = 0;
                s.lines.insert({i, k});
            }
            s.inOrder.push_back(start);
            if (line[0].NeueSeite) continue;  // a page-break line holds no box
            for (const clsStenogrammWort& w : line)
                if (!isSpecialEntry(w)) ++boxes;
        }
    }
    return s;
}

// A section file written while its body is built: to the book folder and,
// compressed, to the container's entry.
class SectionFile {
public:
    SectionFile(const QString& path, QString name) : m_file(path), m_deflate(threadCount()), m_name(std::move(name)) {
        put("\xEF\xBB\xBF");
    }
    void put(QByteArrayView bytes) {
        m_file.write(bytes);
        m_deflate.add(bytes);
    }
    // The text as UTF-8 with CR LF line ends.
    void text(QStringView t) {
        m_chunk.resize(0);
        appendUtf8CrLf(m_chunk, t, m_cr);
        put(m_chunk);
    }
    BookEntry close() {
        const Status saved = m_file.commit();
        if (!saved.ok()) throw Failure(saved.error());
        auto d = m_deflate.finish();
        if (!d.ok()) throw Failure(d.error());
        return {m_name, {}, std::move(d).value()};
    }

private:
    StreamedFile m_file;
    DeflateStream m_deflate;
    QString m_name;
    QByteArray m_chunk;
    bool m_cr = false;
};

// The documents of one book while it is built.
class Book {
public:
    explicit Book(WriterInput& in) : m_in(in) {}
    // Without a book the book folder goes, however the writer ends; a
    // finished book's folder stays until the next run or the program's end.
    ~Book() {
        section.reset();
        if (!m_keep && !m_folder.isEmpty()) removeFolderTree(m_folder);
    }
    void keepFolder() { m_keep = true; }

    QString path(const QString& inside) const { return QDir(m_folder).filePath(inside); }
    const QString& folder() const { return m_folder; }

    // The book folder, made under a name of its own, and the folders in it.
    void createFolders() {
        auto made = makeOwnFolder(m_in.outputFolder, EpubBuchOrdner);
        if (!made.ok())
            throw Failure(QStringLiteral("Cannot create ") +
                          QDir::toNativeSeparators(QDir(m_in.outputFolder).filePath(EpubBuchOrdner)));
        m_folder = made.value();
        for (const QString& inside : {QStringLiteral("META-INF"), QStringLiteral("OEBPS"), QStringLiteral("OEBPS/styles"),
                                      QStringLiteral("OEBPS/sections")}) {
            const QString dir = path(inside);
            if (!QDir().mkdir(dir)) throw Failure(QStringLiteral("Cannot create ") + QDir::toNativeSeparators(dir));
        }
        const Status opened = m_spill.open(QDir(m_in.outputFolder).filePath(EpubDateiName + EpubAuslagerung));
        if (!opened.ok()) throw Failure(opened.error());
    }

    // A finished entry's compressed bytes wait in the spill file.
    void keep(BookEntry e) {
        if (e.name != QLatin1String("mimetype")) {
            const Status spilled = spillEntry(e, m_spill);
            if (!spilled.ok()) throw Failure(spilled.error());
        }
        entries.push_back(std::move(e));
    }
    // Once the container is written.
    void dropSpill() { m_spill.remove(); }

    // A whole file of the book: saved in the folder and kept for the container.
    void put(const QString& inside, const QByteArray& bytes) {
        save(path(inside), bytes);
        BookEntry e;
        e.name = inside;
        if (inside == QLatin1String("mimetype")) {
            e.stored = bytes;
        } else {
            auto d = deflateAll(bytes);
            if (!d.ok()) throw Failure(d.error());
            e.deflated = std::move(d).value();
        }
        keep(std::move(e));
    }

    void start() {
        put(QStringLiteral("mimetype"), mimetype());
        put(QStringLiteral("META-INF/container.xml"), itemsAsUtf8BomLf({containerXml()}));
        titles = bookTitles(m_in);
        nav << navHead();
        const QString identifier = UUID_Make();
        ncx << ncxHead(titles, identifier);
        opf << opfHead(titles, m_in.settings.ProgramVersion, modificationStamp(m_in.currentTime()), identifier,
                       m_in.settings.LogoFlag);
        spine = spineItem(1);
        put(QStringLiteral("OEBPS/sections/cover.xhtml"),
            itemsAsUtf8BomLf({coverPage(titles, m_in.settings.ProgramVersion, m_in.settings.LogoFlag)}));
    }

    // Opens section file n: its head, the symbols it uses (built on several
    // threads, written in order), the start of its body.
    void openSection(const std::vector<const TSVGStenoListeEintrag*>& symbols) {
        const QString inside = QStringLiteral("OEBPS/sections/") + sectionFileName(n);
        section = std::make_unique<SectionFile>(path(inside), inside);
        QStringList head;
        SectorDateiProlog(head, titles.titleLine, m_in.settings.ProgramVersion);
        for (const QString& item : head) {
            section->text(item);
            section->text(kCrLf);
        }
        constexpr size_t PerPiece = 32;
        const int pieces = int((symbols.size() + PerPiece - 1) / PerPiece);
        buildInOrder(
            pieces, threadCount(),
            [&](int p) {
                QString lines;
                for (size_t i = size_t(p) * PerPiece; i < std::min(symbols.size(), size_t(p + 1) * PerPiece); ++i) {
                    lines += outlineSymbol(*symbols[i], markup(m_in, plainWordOfKey(symbols[i]->StenoKey)), kSymbolStyle);
                    lines += kCrLf;
                }
                QByteArray bytes;
                bool cr = false;
                appendUtf8CrLf(bytes, lines, cr);
                return bytes;
            },
            [&](int, QByteArray& bytes) {
                section->put(bytes);
                return true;
            });
        section->text(QStringLiteral("</defs>\r\n</svg>\r\n<div  id=\"mbdy\">\r\n"));
    }

    // Writes body text of the open section.
    void body(QString& text) {
        section->text(text);
        text.resize(0);
    }

    // Closes the open section with the rest of its body.
    void closeSection(QString& rest) {
        body(rest);
        section->text(QStringLiteral("\r\n</div>\r\n</body>\r\n</html>\r\n"));
        keep(section->close());
        section.reset();
    }

    // Closes the current section with its body and starts the next one.
    void nextSection(QString& rest, const std::vector<const TSVGStenoListeEintrag*>& symbols) {
        closeSection(rest);
        ++n;
        openSection(symbols);
        opf << opfSectionItem(n);
        spine += spineItem(n);
    }

    void finish(QString& rest, const QStringList& rulePieces, const HeadingTree& tree) {
        for (const QString& piece : rulePieces)
            if (!piece.isEmpty()) css << piece;
        navigationEntries(m_in, tree, ncx, nav);
        opf << opfClose(spine);
        ncx << ncxClose();
        nav << navClose();
        closeSection(rest);
        put(QStringLiteral("OEBPS/styles/stylesheet.css"), itemsAsUtf8BomLf(css));
        put(QStringLiteral("OEBPS/content.opf"), itemsAsUtf8BomLf(opf));
        put(QStringLiteral("OEBPS/toc.ncx"), itemsAsUtf8BomLf(ncx));
        put(QStringLiteral("OEBPS/toc.xhtml"), itemsAsUtf8BomLf(nav));
        orderEntries(entries);
    }

    BookTitles titles;
    int n = 1;
    QStringList opf, ncx, nav, css;
    QString spine;
    std::vector<BookEntry> entries;

private:
    WriterInput& m_in;
    QString m_folder;
    bool m_keep = false;
    SpillFile m_spill;  // goes with the book, however the writer ends
    std::unique_ptr<SectionFile> section;
};

class EpubBody final : public ReflowBody {
public:
    EpubBody(WriterInput& in, const HeadingTree& tree, WriterProgress& progress, Book& book, const SectionStarts& starts)
        : ReflowBody(in, tree, progress, ReflowStyle{UnitMode::Em, QStringLiteral("<svg") + svgNamespaces(), true, false}),
          m_book(book), m_starts(starts) {}
    QString& text() { return body(); }

    // The outlines section n (from 1) defines, in the order it first uses them.
    const std::vector<const TSVGStenoListeEintrag*>& symbolsOf(int n) const {
        static const std::vector<const TSVGStenoListeEintrag*> none;
        return n - 1 < int(m_plannedSymbols.size()) ? m_plannedSymbols[size_t(n - 1)] : none;
    }

protected:
    // Whether the next line that holds words starts a section file.
    bool nextStarts(size_t& line) const { return line < m_starts.inOrder.size() && m_starts.inOrder[line++]; }

    void planLine(const clsStenogrammWort&) override {
        if (!nextStarts(m_plannedLine)) return;
        m_plannedSymbols.emplace_back();
        m_plannedIds.clear();
    }
    void planBox(const clsStenogrammWort& w) override {
        const TSVGStenoListeEintrag* entry = m_in.doc.outline(lookupKey(w.KeyStenogrammListe));
        if (!entry) return;
        if (m_plannedIds.contains(entry->NeueID)) return;
        m_plannedIds.insert(entry->NeueID);
        m_plannedSymbols.back().push_back(entry);
    }

    bool startLine(const clsStenogrammWort&) override {
        if (!nextStarts(m_line)) return false;
        ++m_section;
        m_book.nextSection(body(), symbolsOf(m_section));
        m_contentsInFile = 0;
        return true;
    }

    QString contentsBlock(int zoom) override {
        if (m_tree.empty()) return {};
        // The table's start mark must be unique in its file.
        ++m_contentsInFile;
        const QString id = m_contentsInFile == 1 ? QStringLiteral("gl_00")
                                                 : QStringLiteral("gl_00_") + QString::number(m_contentsInFile);
        return epubContentsBlock(m_in, m_tree, zoom, id);
    }

    std::optional<int> outlineOf(const clsStenogrammWort& w) override {
        const TSVGStenoListeEintrag* entry = m_in.doc.outline(lookupKey(w.KeyStenogrammListe));
        if (!entry) {
            m_in.ui->message(QStringLiteral("Bei EPUB-Erstellung wurde das Stenogramm in der ID-Liste nicht gefunden.\n[") +
                             w.KeyStenogrammListe + QLatin1Char(']'));
            m_in.ui->message(QStringLiteral("In SVGStenoListe fehlt der Schlüssel [") + w.KeyStenogrammListe +
                             QStringLiteral("]."));
            m_in.requestAbort();
            return std::nullopt;
        }
        return entry->NeueID;
    }

private:
    Book& m_book;
    const SectionStarts& m_starts;
    size_t m_plannedLine = 0;  // lines with words the plan has come to
    size_t m_line = 0;         // and the body
    int m_contentsInFile = 0;
    int m_section = 1;
    // The plan: per section file the outlines in the order of their first use.
    std::vector<std::vector<const TSVGStenoListeEintrag*>> m_plannedSymbols = std::vector<std::vector<const TSVGStenoListeEintrag*>>(1);
    QSet<int> m_plannedIds;
};

WriterOutcome write(WriterInput& in) {
    UiPort& ui = *in.ui;
    const QString bookFile = QDir(in.outputFolder).filePath(EpubDateiName);

    // The old book stays until the new one replaces it; its folder goes.
    const QString refused = removeBookFolders(in.outputFolder);
    if (!refused.isEmpty()) ui.warning(refused);
    QElapsedTimer sinceRemoval;
    sinceRemoval.start();

    // The plan reads only the text; it is made while the pause runs.
    const SectionStarts starts = sectionStarts(in.absaetze);
    const HeadingTree tree =
        HeadingTree::collect(in.absaetze, [&](int i, int k) { return starts.lines.contains({i, k}); });
    WriterProgress progress(in);
    Book book(in);
    EpubBody body(in, tree, progress, book, starts);
    // Each section file defines the symbols it uses before its body.
    body.plan();
    const qint64 rest = qint64(in.settings.EpubWaitMs) - sinceRemoval.elapsed();
    if (rest > 0) QThread::msleep(ulong(rest));
    if (in.aborted()) return {};
    if (!vorlageVorhanden(in)) return {};

    book.createFolders();
    book.start();
    book.css << stylesheetBase(in.vorlage->Stil_Zeichen);
    if (!in.doc.hatSchluessel()) {
        ui.message(QStringLiteral("Die Tabelle \"StenoListe\" ist leer!"));
        return {};
    }

    in.globals.ProgressTeilMax = placedEntries(in.absaetze);
    progress.step(QStringLiteral("EPUB:"));
    book.openSection(body.symbolsOf(1));
    body.setDrain([&](QString& text) { book.body(text); });
    if (!body.run() || in.aborted()) return {};
    book.finish(body.text(), body.marginRules().pieces(), tree);

    const Status zipped = EPUB_ZipEintraege(bookFile, book.entries);
    if (!zipped.ok()) {
        // No book to open: the question would present the failure as success.
        showMethodError(ui, QStringLiteral("EPUB_ZipDateiVerzeichnis"), zipped.error());
        return {};
    }
    book.dropSpill();
    book.keepFolder();
    if (ui.askYesNoDefaultYes(QStringLiteral("eBook in Standardanwendung öffnen?"))) ui.openWithDesktop(bookFile);
    return {true, bookFile};
}

} // namespace

QString removeBookFolders(const QString& folder) {
    removeOwnFolders(folder);
    const QString fixed = QDir(folder).filePath(EpubBuchOrdner);
    switch (folderKind(fixed)) {
    case FolderKind::None: return {};
    case FolderKind::Plain: removeFolderTree(fixed); return {};
    case FolderKind::Other: break;
    }
    return QStringLiteral("[%1] ist kein gewöhnlicher Ordner (etwa eine Verknüpfung oder eine Datei); er wird weder "
                          "benutzt noch gelöscht.")
        .arg(QDir::toNativeSeparators(fixed));
}

WriterOutcome TextUebertragenEPUB(const WriterDocument& doc, const WriterGlobals& werte) {
    WriterInput in(doc, werte);
    WriterOutcome outcome;
    if (in.ui) guarded(*in.ui, kMethod, [&] { outcome = write(in); });
    in.globals.OutputEpub = 0;
    return in.outcome(std::move(outcome));
}

} // namespace qw::writers
