#include "writers/epub/EpubBook.h"

#include "common/Files.h"
#include "common/UiPort.h"
#include "writers/common/OutlineSymbol.h"
#include "writers/common/OutputFile.h"
#include "writers/common/WriterProgress.h"
#include "writers/common/WriterText.h"
#include "writers/epub/EpubContainer.h"
#include "writers/epub/EpubIdentifier.h"
#include "writers/epub/EpubNavigation.h"
#include "writers/epub/EpubPackage.h"
#include "writers/epub/EpubSections.h"
#include "writers/html/ReflowBody.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

namespace qw::writers {
namespace {

using namespace epub;

const QString kMethod = QStringLiteral("TextUebertragenEPUB");

void save(const QString& path, const QByteArray& bytes) {
    const Status saved = files::saveAtomically(path, bytes);
    if (!saved.ok()) throw Failure(saved.error());
}

// The documents of one book while it is built.
class Book {
public:
    Book(WriterInput& in, QString folder) : m_in(in), m_folder(std::move(folder)) {}

    QString path(const QString& inside) const { return QDir(m_folder).filePath(inside); }

    void createFolders() {
        for (const QString& inside : {QString(), QStringLiteral("META-INF"), QStringLiteral("OEBPS"),
                                      QStringLiteral("OEBPS/styles"), QStringLiteral("OEBPS/sections")}) {
            const QString dir = inside.isEmpty() ? m_folder : path(inside);
            if (QFileInfo(dir).isDir()) continue;
            if (!QDir().mkdir(dir)) throw Failure(QStringLiteral("Cannot create ") + QDir::toNativeSeparators(dir));
        }
    }

    void start() {
        save(path(QStringLiteral("mimetype")), mimetype());
        save(path(QStringLiteral("META-INF/container.xml")), itemsAsUtf8BomLf({containerXml()}));
        titles = bookTitles(m_in);
        nav << navHead();
        const QString identifier = UUID_Make();
        ncx << ncxHead(titles, identifier);
        opf << opfHead(titles, m_in.settings.ProgramVersion, modificationStamp(m_in.currentTime()), identifier,
                       m_in.settings.LogoFlag);
        spine = spineItem(1);
        save(path(QStringLiteral("OEBPS/sections/cover.xhtml")),
             itemsAsUtf8BomLf({coverPage(titles, m_in.settings.ProgramVersion, m_in.settings.LogoFlag)}));
        openSection();
    }

    void openSection() { SectorDateiProlog(sectionLines, titles.titleLine, m_in.settings.ProgramVersion); }

    void saveSection() {
        save(path(QStringLiteral("OEBPS/sections/") + sectionFileName(n)), linesAsUtf8BomCrLf(sectionLines));
    }

    // Closes the current section with its body and starts the next one.
    void nextSection(const QString& body) {
        SectorDateiEnde(sectionLines, body);
        saveSection();
        ++n;
        sectionLines.clear();
        openSection();
        opf << opfSectionItem(n);
        spine += spineItem(n);
    }

    void finish(const QString& body, const QStringList& rulePieces, const HeadingTree& tree) {
        SectorDateiEnde(sectionLines, body);
        for (const QString& piece : rulePieces)
            if (!piece.isEmpty()) css << piece;
        navigationEntries(m_in, tree, ncx, nav);
        opf << opfClose(spine);
        ncx << ncxClose();
        nav << navClose();
        saveSection();
        save(path(QStringLiteral("OEBPS/styles/stylesheet.css")), itemsAsUtf8BomLf(css));
        save(path(QStringLiteral("OEBPS/content.opf")), itemsAsUtf8BomLf(opf));
        save(path(QStringLiteral("OEBPS/toc.ncx")), itemsAsUtf8BomLf(ncx));
        save(path(QStringLiteral("OEBPS/toc.xhtml")), itemsAsUtf8BomLf(nav));
    }

    BookTitles titles;
    QStringList sectionLines;
    int n = 1;
    QStringList opf, ncx, nav, css;
    QString spine;

private:
    WriterInput& m_in;
    QString m_folder;
};

class EpubBody final : public ReflowBody {
public:
    EpubBody(WriterInput& in, const HeadingTree& tree, WriterProgress& progress, Book& book)
        : ReflowBody(in, tree, progress, ReflowStyle{UnitMode::Em, QStringLiteral("<svg") + svgNamespaces(), true, false}),
          m_book(book) {}
    QString text() { return body(); }

protected:
    bool startLine(const clsStenogrammWort& first) override {
        if (!first.Sektion) return false;
        m_book.nextSection(body());
        body().clear();
        m_symbols.clear();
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
        const auto entry = m_in.svgStenoListe.constFind(lookupKey(w.KeyStenogrammListe));
        if (entry == m_in.svgStenoListe.constEnd()) {
            m_in.ui->message(QStringLiteral("Bei EPUB-Erstellung wurde das Stenogramm in der ID-Liste nicht gefunden.\n[") +
                             w.KeyStenogrammListe + QLatin1Char(']'));
            m_in.ui->message(QStringLiteral("In SVGStenoListe fehlt der Schlüssel [") + w.KeyStenogrammListe +
                             QStringLiteral("]."));
            m_in.requestAbort();
            return std::nullopt;
        }
        if (!m_symbols.contains(entry->NeueID)) {
            m_book.sectionLines << outlineSymbol(*entry, markup(m_in, plainWordOfKey(entry->StenoKey)),
                                                 SymbolStyle{SymbolStyle::Hook::Class, SymbolStyle::StrokeNumber::Fixed5});
            m_symbols.insert(entry->NeueID);
        }
        return entry->NeueID;
    }

private:
    Book& m_book;
    QSet<int> m_symbols;  // outlines the current section file defines
    int m_contentsInFile = 0;
};

// Removes the book folder when the writer ends without a book, however it
// ends; a finished book's folder stays until the next run or program end.
struct BookFolderRemoval {
    QString folder;
    bool keep = false;
    ~BookFolderRemoval() {
        if (!keep && QFileInfo::exists(folder)) QDir(folder).removeRecursively();
    }
};

WriterOutcome write(WriterInput& in) {
    UiPort& ui = *in.ui;
    const QString bookFile = QDir(in.outputFolder).filePath(EpubDateiName);
    const QString folder = QDir(in.outputFolder).filePath(EpubBuchOrdner);

    // The old book stays until the new one replaces it.
    if (QFileInfo::exists(folder)) QDir(folder).removeRecursively();
    BookFolderRemoval removal{folder};
    if (in.settings.EpubWaitMs > 0) QThread::msleep(ulong(in.settings.EpubWaitMs));
    if (in.aborted()) return {};
    if (!vorlageVorhanden(in)) return {};

    Book book(in, folder);
    book.createFolders();
    book.start();
    book.css << stylesheetBase(in.vorlage->Stil_Zeichen);
    if (in.svgStenoListe.isEmpty()) {
        ui.message(QStringLiteral("Die Tabelle \"StenoListe\" ist leer!"));
        return {};
    }

    const HeadingTree tree = HeadingTree::collect(in.absaetze);
    WriterProgress progress(in);
    in.globals.ProgressTeilMax = placedEntries(in.absaetze);
    progress.step(QStringLiteral("EPUB:"));
    EpubBody body(in, tree, progress, book);
    if (!body.run() || in.aborted()) return {};
    book.finish(body.text(), body.marginRules().pieces(), tree);

    const Status zipped = EPUB_ZipDateiVerzeichnis(bookFile, folder + QDir::separator());
    if (!zipped.ok()) {
        // No book to open: the question would present the failure as success.
        showMethodError(ui, QStringLiteral("EPUB_ZipDateiVerzeichnis"), zipped.error());
        return {};
    }
    removal.keep = true;
    if (ui.askYesNoDefaultYes(QStringLiteral("eBook in Standardanwendung öffnen?"))) ui.openWithDesktop(bookFile);
    return {true, bookFile};
}

} // namespace

WriterOutcome TextUebertragenEPUB(WriterInput& in) {
    WriterOutcome outcome;
    if (in.ui) guarded(*in.ui, kMethod, [&] { outcome = write(in); });
    in.globals.OutputEpub = 0;
    return outcome;
}

} // namespace qw::writers
