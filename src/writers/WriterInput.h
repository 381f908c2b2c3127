#pragma once

// The one record every document writer runs on: the laid-out text, the used
// outlines, the page template, the settings, the program-wide values the
// writers read and change, and the services they call. A writer needs no
// database and no window: tests and the developer CLI fill the record from a
// fixture, the transfer from its run.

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

// Program-wide values the writers read and change; the caller copies them
// back, so the writers after this one see them.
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

struct WriterInput {
    StenogrammAbsaetze absaetze;                 // the laid-out text
    std::vector<TSVGStenoListeEintrag> stenoListe;  // rows of table StenoListe in NeueID order
    SvgStenoListe svgStenoListe;                 // the same outlines by key
    std::optional<PageTemplate> vorlage;         // the row of PageFormat; none when missing
    WriterSettings settings;
    WriterGlobals globals;

    UiPort* ui = nullptr;                        // messages, progress, saving on the main thread
    const TextMeasurer* measurer = nullptr;      // Arial widths
    Clock now;                                   // dates in documents, progress timing
    TextCleaner clean;                           // TextBereinigen
    // AbortRequested, shared with the cancel button.
    std::shared_ptr<std::atomic<quint8>> abortRequested = std::make_shared<std::atomic<quint8>>(0);
    QString outputFolder;                        // where the files go (the program folder)
    // The caller's own cancel flag (the transfer's AbortRequested), seen and
    // set together with abortRequested when given.
    std::atomic<bool>* sharedAbort = nullptr;
    // Set when the writer itself gave up (requestAbort), as against a
    // cancel it saw.
    std::shared_ptr<std::atomic<bool>> gaveUp = std::make_shared<std::atomic<bool>>(false);

    bool aborted() const {
        return (abortRequested && abortRequested->load() != 0) || (sharedAbort && sharedAbort->load());
    }
    // The writer gives up: the cancel flags are set, so the writers after
    // it do not run.
    void requestAbort() const {
        if (gaveUp) gaveUp->store(true);
        if (abortRequested) abortRequested->store(1);
        if (sharedAbort) sharedAbort->store(true);
    }
    bool gaveUpItself() const { return gaveUp && gaveUp->load(); }
    QDateTime currentTime() const { return now ? now() : QDateTime::currentDateTime(); }
};

// What a writer did.
struct WriterOutcome {
    WriterOutcome() = default;
    WriterOutcome(bool written, QString file) : written(written), file(std::move(file)) {}

    bool written = false;   // the file was saved
    QString file;           // its path
    QHash<QString, qint32> pdfIds;  // PDF: outline key -> object number of its drawing (PdfID)
};

} // namespace qw::writers
