#include "shell/AppContext.h"

#include "engine/OutlineBuilder.h"
#include "engine/WordBoundaries.h"
#include "preview/EnginePreviewServices.h"
#include "preview/StorePreviewServices.h"
#include "preview/WordPreview.h"
#include "store/DataStore.h"
#include "store/TemplateQueries.h"
#include "transfer/CacheReset.h"
#include "transfer/Questions.h"
#include "transfer/StandardStages.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferSession.h"

namespace qw::shell {

namespace {

// The data store behind the window's narrow view of it.
class DataStoreAccess : public StoreAccess {
public:
    DataStoreAccess(UiPort& ui, SettingsValues& settings, const QString& folder, store::StoreObserver& observer)
        : m_store(ui, settings, folder),
          m_previewBuilder(m_store.characterDefinitions(), &ui,
                           engine::BuilderFlags{&m_kuerzelFehler, &m_kuerzelFehlerUebergabe, &m_store.AbortRequested}),
          m_preview(ui, folder) {
        // The word preview: the start-up load draws its first outline through it.
        preview::PreviewServices& p = m_preview.services();
        preview::useDataStore(p, m_store);
        preview::useOutlineBuilder(p, m_previewBuilder);
        p.KuerzelFehlerUebergabe = &m_kuerzelFehlerUebergabe;
        p.WortgrenzenFestlegen = [](EinWortType& w) { engine::WortgrenzenFestlegen(w); };
        p.Zoom0Calibration = [&settings] { return settings.Zoom0Calibration; };
        m_store.setObserver(&observer);
    }

    std::atomic<bool>& AbortRequested() override { return m_store.AbortRequested; }
    void DBsOeffnen() override { m_store.DBsOeffnen(); }
    bool DatabasesOpen() const override { return m_store.DatabasesOpen(); }
    void ZeichenDefinitionenLaden() override { m_store.ZeichenDefinitionenLaden(); }

    Result<QString> LeereVorschauProlog() override {
        auto connection = m_store.connection();
        if (!connection) return Result<QString>::failure(QStringLiteral("Die Datenbank ist nicht geöffnet."));
        return store::readTemplateProlog(*connection, QStringLiteral("TextZuSVG"));
    }

    void SwitchCacheWBsClick(bool on) override { m_store.caches().SwitchCacheWBsClick(on); }
    void SwitchCacheStenogrammeClick(bool on) override { m_store.caches().SwitchCacheStenogrammeClick(on); }
    void beginShutdown() override {
        m_store.AbortRequested = true;
        m_store.cancelTasks();
    }
    bool waitForTasks(int ms) override { return m_store.waitForTasks(ms); }
    bool tasksRunning() const override { return m_store.tasksRunning(); }

    store::DataStore* dataStore() override { return &m_store; }
    preview::WordPreview* wordPreview() override { return &m_preview; }
    void previewModes(int woerterOhneKuerzel, int auslassung, bool kontrolle, bool handOver) override {
        m_previewBuilder.setSettings(engine::BuilderSettings{woerterOhneKuerzel, auslassung, kontrolle, handOver});
        if (kontrolle) {
            m_kuerzelFehler = false;
            m_kuerzelFehlerUebergabe = false;
        }
    }
    bool KuerzelFehler() const override { return m_kuerzelFehler || m_kuerzelFehlerUebergabe; }
    bool kuerzelZeichenbar(const QString& code) const override {
        // Without a UI port the builder shows nothing; its flags are its own.
        std::atomic<bool> fehler{false};
        std::atomic<bool> abbruch{false};
        engine::OutlineBuilder probe(m_store.characterDefinitions(), nullptr,
                                     engine::BuilderFlags{&fehler, &fehler, &abbruch});
        engine::BuilderSettings modes = m_previewBuilder.settings();
        modes.StenogrammKontrolleAktiv = false;
        probe.setSettings(modes);
        EinWortType wort;
        QString kuerzel = code;
        const Status s = probe.WoerterbuchZuKurve(wort, kuerzel, 0, 0);
        return s.ok() && !fehler && probe.messages().count() == 0;
    }

private:
    // Declared before the builder, which points at them.
    std::atomic<bool> m_kuerzelFehler{false};
    std::atomic<bool> m_kuerzelFehlerUebergabe{false};
    store::DataStore m_store;
    engine::OutlineBuilder m_previewBuilder;
    preview::WordPreview m_preview;
};

// The transfer run on the store's connection.
class CoreTransferRunner : public TransferRunner {
public:
    CoreTransferRunner(const TransferRunnerParts& parts, store::DataStore* store)
        : m_parts(parts), m_session(store ? store->AbortRequested : parts.abort), m_store(store),
          m_stages(transfer::standardStufen()) {}

    void TextUebertragen() override {
        if (!m_store || !m_store->ensureOpen()) return;
        transfer::StandardStages lookups(*m_store);
        transfer::TextUebertragen(transfer::TransferRunDeps{m_session, m_parts.ui, m_parts.mask, lookups, m_stages, {},
                                                            m_parts.programFolder});
    }
    bool HandOverMode() const override { return m_session.HandOverMode; }
    transfer::FrageAnzeige frageAnzeige() const override { return transfer::frageAnzeige(m_session); }
    void antwortSpeichern(const QString& kuerzel, bool auswahlMerken) override {
        transfer::antwortSpeichern(m_session, kuerzel, auswahlMerken);
    }
    void fremdaufrufBeenden() override { transfer::fremdaufrufBeenden(m_session); }
    void FremdAufrufAntwortenLeeren() override { m_session.FremdAufrufAntworten = FremdAufrufAntwortenMap(); }
    void CacheLeeren() override { transfer::CacheLeeren(m_session, m_parts.ui); }
    void ArbeitsCachesLeeren() override { m_session.cachesLeeren(); }
    transfer::TransferSettings* ownSettings() override { return &m_session.settings; }

private:
    TransferRunnerParts m_parts;
    transfer::TransferSession m_session;
    store::DataStore* m_store;
    transfer::TransferStages m_stages;
};

} // namespace

StoreFactory defaultStoreFactory() {
    return [](UiPort& ui, SettingsValues& settings, const QString& folder, store::StoreObserver& observer) {
        return std::unique_ptr<StoreAccess>(std::make_unique<DataStoreAccess>(ui, settings, folder, observer));
    };
}

TransferRunnerFactory defaultTransferFactory() {
    return [](const TransferRunnerParts& parts) {
        auto* access = dynamic_cast<DataStoreAccess*>(parts.store);
        return std::unique_ptr<TransferRunner>(
            std::make_unique<CoreTransferRunner>(parts, access ? access->dataStore() : nullptr));
    };
}

} // namespace qw::shell
