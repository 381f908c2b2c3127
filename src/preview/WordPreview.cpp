#include "preview/WordPreview.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "common/UiPort.h"
#include "store/TemplateQueries.h"

#include <QDir>

namespace qw::preview {

WordPreview::WordPreview(UiPort& ui, QString programFolder, PreviewServices services)
    : m_ui(ui), m_programFolder(std::move(programFolder)), m_services(std::move(services)) {}

QString WordPreview::Dateiname() const { return QDir(m_programFolder).filePath(PreviewFileName); }
QString WordPreview::Dateiname_DARK() const { return QDir(m_programFolder).filePath(PreviewFileNameDark); }

void WordPreview::startupPreview(const QString& code) {
    ArbeitsText = QStringLiteral(" ");
    WortketteBilden(code);
}

void WordPreview::WortketteBilden(const QString& code) {
    guarded(m_ui, QStringLiteral("WortketteBilden"), [&] {
        (m_services.AbortRequested ? *m_services.AbortRequested : m_abortRequested) = false;
        (m_services.KuerzelFehlerUebergabe ? *m_services.KuerzelFehlerUebergabe : m_kuerzelFehlerUebergabe) = false;

        EinWortType wort;
        if (m_services.WoerterbuchZuKurve) m_services.WoerterbuchZuKurve(code, farbNr(), fettNr(), wort);
        if (m_services.WortgrenzenFestlegen) m_services.WortgrenzenFestlegen(wort);

        // The options as the controls stand now, after the build.
        std::optional<PreviewControls> controls;
        m_ui.runOnMain([&] { controls = m_services.controls ? m_services.controls() : PreviewControls{}; });
        if (!controls) return;  // shutting down
        readControls(*controls, options);

        GrafikErstellen(std::move(wort));
    });
}

void WordPreview::GrafikErstellen(EinWortType outline) {
    guarded(m_ui, QStringLiteral("GrafikErstellen"), [&] {
        std::optional<Result<std::optional<PreviewTemplate>>> read;
        const bool open = m_services.withDatabase &&
                          m_services.withDatabase([&](store::Database& db) { read = store::readPreviewTemplate(db, PreviewTemplateName); });
        if (!open || !read) return;
        if (!read->ok()) throw Failure(read->error());
        const std::optional<PreviewTemplate>& row = read->value();
        if (!row) {
            m_ui.message(QStringLiteral("Die Vorlage [") + PreviewTemplateName +
                         QStringLiteral("] konnte nicht gefunden werden."));
            return;
        }

        PreviewPageInput in;
        in.options = options;
        in.titleText = m_services.TextBereinigenMarkup ? m_services.TextBereinigenMarkup(ArbeitsText) : ArbeitsText;
        in.programVersion = ProgramVersion;
        bool onMain = false;
        m_ui.runOnMain([&] {
            onMain = true;
            if (m_services.previewAreaWidth) in.previewAreaWidth = m_services.previewAreaWidth();
            if (m_services.Zoom0Calibration) in.Zoom0Calibration = m_services.Zoom0Calibration();
            if (m_services.FussSchriftgroesse) in.FussSchriftgroesse = m_services.FussSchriftgroesse();
        });
        if (!onMain) return;  // shutting down

        const PreviewPages pages = buildPreviewPages(outline, *row, in, &m_ui);

        // Light page first, then the dark one, both on the main thread.
        Status saved;
        m_ui.runOnMain([&] {
            saved = files::saveUtf8Bom(Dateiname(), pageText(pages.DateiPuffer));
            if (saved) saved = files::saveUtf8Bom(Dateiname_DARK(), pageText(pages.DateiPuffer_DARK));
        });
        if (!saved) throw Failure(saved.error());
    });
}

} // namespace qw::preview
