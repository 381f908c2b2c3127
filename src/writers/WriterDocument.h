#pragma once

// The one document every writer of a run reads: the laid-out text, the used
// outlines, the page template, the settings and the services they call,
// made once and only read. The values the writers hand on to the writers
// after them come in beside it, and each writer gives them back, changed,
// in its outcome. A writer needs no database and no window: tests and the
// developer CLI fill the document from a fixture, the transfer from its run.

#include "common/LayoutTypes.h"
#include "common/PageTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qw {
class TextMeasurer;
class UiPort;
} // namespace qw

namespace qw::writers {

// The local time; writers that need UTC convert it.
using Clock = std::function<QDateTime()>;

// The text cleaning of the data store: mode 0 plain, 1 markup.
using TextCleaner = std::function<QString(const QString& text, int mode)>;

// Settings the writers only read.
struct WriterSettings {
    QString PageFormat = QStringLiteral("A4_1SeiteH");
    QString PageOrientation = QStringLiteral("hoch");
    qint32 TransferZoomLevel = 0;     // 3 .. -3, or 9
    qint32 LinesPerPage = 0;          // for zoom level 9
    float Zeilenbreite = 0;           // line width of the layout
    QString ProgramVersion;
    QString CreatorCaption;           // "Quillwerk [" + version + "]"
    QString CreatorByLine;            // "by Quorvald"
    bool LogoFlag = false;
    qint32 PadPageMultiple = 4;
    bool HtmlNichtOeffnen = false;
    bool SvgVorschau = true;
    int EpubWaitMs = 1000;            // pause after deleting the book folder
};

// Program-wide values the writers read and change: each writer starts from
// them as the writers before it left them and hands them on in its outcome.
struct WriterGlobals {
    QString DocumentTitle;
    QString Author;
    quint8 OutputSvg = 0;
    quint8 OutputHtml = 0;
    quint8 OutputPdf = 0;
    quint8 OutputEpub = 0;
    bool FooterPageNumbers = false;
    qint32 FooterPageNumber = 1;
    quint8 SeitenWechselWert = 255;
    qint32 RandLinksProzent = 0;
    qint32 RandRechtsProzent = 0;
    qint32 FussSchriftgroesse = 8;
    double FussZiffernBreite = 0;
    qint32 FussTextHoehe = 0;
    // The two-bar progress panel.
    qint32 ProgressTeilWert = 0;
    qint32 ProgressTeilMax = 0;
    float ProgressGesamtWert = 0;
    float ProgressGesamtMax = 8;
    QDateTime FortschrittZeitpunkt;   // last push to the bars
};

// What every writer of a run reads.
struct WriterDocument {
    StenogrammAbsaetze absaetze;                    // the laid-out text
    std::vector<TSVGStenoListeEintrag> stenoListe;  // the used outlines, in NeueID order
    std::optional<PageTemplate> vorlage;            // the row of PageFormat; none when missing
    WriterSettings settings;

    UiPort* ui = nullptr;                        // messages, progress, saving on the main thread
    const TextMeasurer* measurer = nullptr;      // Arial widths
    Clock now;                                   // dates in documents, progress timing
    TextCleaner clean;                           // TextBereinigen
    QString outputFolder;                        // where the files go (the program folder)
    // The run's cancel flag (AbortRequested), set by the cancel button.
    const std::atomic<bool>* abortRequested = nullptr;

    // The used outline of a key (as stored, "¯" for a double quote); null
    // when none has it.
    const TSVGStenoListeEintrag* outline(const QString& key) const {
        const auto it = m_nachSchluessel.constFind(key);
        return it == m_nachSchluessel.constEnd() ? nullptr : &stenoListe[size_t(*it)];
    }
    // Whether any outline can be found by its key.
    bool hatSchluessel() const { return !m_nachSchluessel.isEmpty(); }
    // Makes the outlines findable by key: after stenoListe was filled or
    // changed. A key met twice finds its last row.
    void schluesselLesen() {
        m_nachSchluessel.clear();
        m_nachSchluessel.reserve(qsizetype(stenoListe.size()));
        for (size_t i = 0; i < stenoListe.size(); ++i) m_nachSchluessel.insert(stenoListe[i].StenoKey, qint32(i));
    }
    // PdfID of the outline of a key: the object number the PDF writer gave it.
    void pdfIdSetzen(const QString& key, qint32 id) {
        if (const auto it = m_nachSchluessel.constFind(key); it != m_nachSchluessel.constEnd())
            stenoListe[size_t(*it)].PdfID = id;
    }
    QDateTime currentTime() const { return now ? now() : QDateTime::currentDateTime(); }

private:
    QHash<QString, qint32> m_nachSchluessel;  // row of each key
};

// What a writer did: the file, the values it hands on, and for the PDF the
// object number of each outline's drawing. The caller applies it; a writer
// ends with it on every way out.
struct WriterOutcome {
    WriterOutcome() = default;
    WriterOutcome(bool written, QString file) : written(written), file(std::move(file)) {}

    bool written = false;    // the file was saved
    QString file;            // its path
    QHash<QString, qint32> pdfIds;  // PDF: outline key -> object number of its drawing (PdfID)
    WriterGlobals werte;     // the values as the writer left them
    bool aufgegeben = false;  // the writer gave up on its own: the writers after it do not run
};

// One writer at work: the document it reads and its own copy of the values.
struct WriterInput {
    WriterInput(const WriterDocument& d, WriterGlobals g)
        : doc(d), absaetze(d.absaetze), stenoListe(d.stenoListe), vorlage(d.vorlage), settings(d.settings),
          globals(std::move(g)), ui(d.ui), measurer(d.measurer), now(d.now), clean(d.clean),
          outputFolder(d.outputFolder) {}
    WriterInput(const WriterInput&) = delete;
    WriterInput& operator=(const WriterInput&) = delete;

    const WriterDocument& doc;
    const StenogrammAbsaetze& absaetze;
    const std::vector<TSVGStenoListeEintrag>& stenoListe;
    const std::optional<PageTemplate>& vorlage;
    const WriterSettings& settings;
    WriterGlobals globals;

    UiPort* const& ui;
    const TextMeasurer* const& measurer;
    const Clock& now;
    const TextCleaner& clean;
    const QString& outputFolder;

    bool aborted() const {
        return m_aufgegeben.load() || (doc.abortRequested && doc.abortRequested->load());
    }
    // The writer gives up: its work stops, and its outcome says so, so that
    // the writers after it do not run. Any of its threads may call it.
    void requestAbort() const { m_aufgegeben.store(true); }
    bool gaveUpItself() const { return m_aufgegeben.load(); }
    QDateTime currentTime() const { return doc.currentTime(); }

    // The outcome with the values as this writer leaves them.
    WriterOutcome outcome(WriterOutcome o) const {
        o.werte = globals;
        o.aufgegeben = gaveUpItself();
        return o;
    }

private:
    mutable std::atomic<bool> m_aufgegeben{false};
};

// A writer: the document, the values as the writers before it left them.
using Writer = WriterOutcome (*)(const WriterDocument& doc, const WriterGlobals& werte);

} // namespace qw::writers
