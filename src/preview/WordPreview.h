#pragma once

#include "common/EinWortType.h"
#include "common/Result.h"
#include "preview/PreviewOptions.h"
#include "preview/PreviewPage.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace qw {
class UiPort;
namespace store {
class Database;
}
} // namespace qw

namespace qw::preview {

inline const QString PreviewFileName = QStringLiteral("Stenografie_SVG.htm");
inline const QString PreviewFileNameDark = QStringLiteral("Stenografie_SVG_DARK.htm");

// What the word preview uses of the rest of the program. Every member may
// be left unset; the comment says what is used then.
struct PreviewServices {
    // The outline engine: builds the code's outline into the record, with the
    // running colour and bold switch by reference. The engine reports its own
    // failures. Unset: no outline.
    std::function<void(const QString& code, quint8& farbNr, quint8& fettNr, EinWortType& wort)> WoerterbuchZuKurve;
    // Fills the word boundaries from the margins. Unset: boundaries stay 0.
    std::function<void(EinWortType& wort)> WortgrenzenFestlegen;

    // Runs body with the open connection, on the caller's thread, opening the
    // databases first when needed; false (body not run) when they are not open
    // afterwards. Unset: the databases count as not open.
    std::function<bool(const std::function<void(store::Database&)>& body)> withDatabase;

    // The title text escaped for markup (the store's text cleaning, markup
    // mode). Unset: the text is used as it is.
    std::function<QString(const QString& text)> TextBereinigenMarkup;

    // Read on the main thread at every drawing.
    std::function<PreviewControls()> controls;  // unset: the states the window opens with
    std::function<float()> previewAreaWidth;   // width of RectangleStenogramm; unset: 0
    std::function<float()> Zoom0Calibration;   // unset: 0 (not calibrated)
    std::function<int()> FussSchriftgroesse;   // unset: 8

    // Program-wide values shared with the rest of the program; unset: the
    // preview's own.
    std::atomic<bool>* AbortRequested = nullptr;
    std::atomic<bool>* KuerzelFehlerUebergabe = nullptr;
    quint8* AktuelleFarbNr = nullptr;
    quint8* AktuelleFettNr = nullptr;
};

// The word outline preview: draws one abbreviation code as the light and
// the dark preview page in the program folder.
class WordPreview {
public:
    WordPreview(UiPort& ui, QString programFolder, PreviewServices services = {});

    // Builds the outline of the code, takes the option controls and writes
    // both pages. The caller reloads the browser.
    void WortketteBilden(const QString& code);

    // Writes both pages of the outline, or shows a message when the template
    // is missing (the pages of the previous call stay).
    void GrafikErstellen(EinWortType outline);

    // The first preview of the start-up, without a title: the window calls
    // it when the store's start-up load draws ".P".
    void startupPreview(const QString& code);

    QString Dateiname() const;       // the light page
    QString Dateiname_DARK() const;  // the dark page

    PreviewServices& services() { return m_services; }

    // Program-wide values of the preview.
    PreviewOptions options;
    QString ArbeitsText = QStringLiteral(" ");  // the plain word, title of the drawing

private:
    quint8& farbNr() { return m_services.AktuelleFarbNr ? *m_services.AktuelleFarbNr : m_farbNr; }
    quint8& fettNr() { return m_services.AktuelleFettNr ? *m_services.AktuelleFettNr : m_fettNr; }

    UiPort& m_ui;
    QString m_programFolder;
    PreviewServices m_services;
    std::atomic<bool> m_abortRequested{false};
    std::atomic<bool> m_kuerzelFehlerUebergabe{false};
    quint8 m_farbNr = 0;
    quint8 m_fettNr = 0;
};

} // namespace qw::preview
