#include "shell/DictionariesPage.h"

#include "shell/CardFlow.h"
#include "shell/StatisticsGrid.h"
#include "store/DataStore.h"
#include "store/DictionaryStatistics.h"
#include "store/UserDictionaryExchange.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace qw::shell {

namespace {

const QString JsonFileName = QStringLiteral("Stenografie_WB_Custom.json");
const QString JsonFilter = QStringLiteral("WebApp-Wörterbuch (Stenografie_WB_Custom.json)");

QLabel* plain(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

} // namespace

DictionariesPage::DictionariesPage(QWidget* parent, UiPort& ui, SettingsValues& settings, DictionariesPageHost host)
    : QWidget(parent), m_ui(ui), m_settings(settings), m_host(std::move(host)) {
    setObjectName(QStringLiteral("PanelWoerterbuch"));
    setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    ScrollBoxWoerterbuch =
        new CardFlow(this, QStringLiteral("ScrollBoxWoerterbuch"), QStringLiteral("FlowLayoutWoerterbuch"), 890, 855);
    v->addWidget(ScrollBoxWoerterbuch);
    QWidget* flow = ScrollBoxWoerterbuch->flow();
    auto* mainHeader = plain(QStringLiteral("Hauptwörterbuch"), flow, QStringLiteral("LabelHauptWbStatistik"));
    auto* userHeader = plain(QStringLiteral("Benutzerwörterbuch"), flow, QStringLiteral("LabelCustomWbStatistik"));
    for (auto* h : {mainHeader, userHeader}) {
        h->setProperty("abschnitt", true);
        h->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    ScrollBoxWoerterbuch->addCard(mainHeader, 300, section(true));
    ScrollBoxWoerterbuch->addCard(userHeader, 300, section(false));
}

QWidget* DictionariesPage::section(bool haupt) {
    QWidget* flow = ScrollBoxWoerterbuch->flow();
    auto* s = new QWidget(flow);
    s->setObjectName(haupt ? QStringLiteral("LayoutWBs_01_HauptWb") : QStringLiteral("LayoutWBs_02_CustomWb"));
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(0, 0, 0, 0);
    const QString prefix = haupt ? QStringLiteral("Haupt") : QStringLiteral("Custom");

    auto* boxes = new QHBoxLayout;
    auto& fields = haupt ? PopupBoxHauptWBFeld : PopupBoxCustomWBFeld;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QComboBox(s);
        b->setObjectName(QStringLiteral("PopupBox%1WBFeld%2").arg(prefix).arg(i + 1));
        b->addItems({QStringLiteral("System"), QStringLiteral("Sprache"), QStringLiteral("Land"), QStringLiteral("Region")});
        if (i > 0) b->addItem(QStringLiteral("<leer>"));
        b->setCurrentIndex(i);
        b->setToolTip(QStringLiteral("Wählen Sie die Daten für die %1. Spalte aus.").arg(i + 1));
        fields[size_t(i)] = b;
        boxes->addWidget(b, 1);
    }
    auto* refresh = new QToolButton(s);
    refresh->setObjectName(QStringLiteral("Button%1WbStatistik").arg(prefix));
    refresh->setText(QStringLiteral("Aktualisieren"));
    refresh->setToolTip(QStringLiteral("Statistik aktualisieren."));
    boxes->addWidget(refresh);
    v->addLayout(boxes);

    auto* words = plain(QStringLiteral("Anzahl der Stichwörter: ..."), s, QStringLiteral("Label%1WbWortAnzahl").arg(prefix));
    auto* rows = plain(QStringLiteral("Anzahl der Stenogramme/Kürzel:"), s, QStringLiteral("Label%1WbKuerzelAnzahl").arg(prefix));
    v->addWidget(words);
    v->addWidget(rows);

    auto* grid = new StatisticsGrid(s, QStringLiteral("StringGrid%1WbStatistik").arg(prefix));
    v->addWidget(grid);

    if (haupt) {
        LabelHauptWbWortAnzahl = words;
        LabelHauptWbKuerzelAnzahl = rows;
        StringGridHauptWbStatistik = grid;
        connect(refresh, &QToolButton::clicked, this, [this] { ButtonHauptWbStatistikClick(); });
    } else {
        LabelCustomWbWortAnzahl = words;
        LabelCustomWbKuerzelAnzahl = rows;
        StringGridCustomWbStatistik = grid;
        connect(refresh, &QToolButton::clicked, this, [this] { ButtonCustomWbStatistikClick(); });
        auto* buttons = new QHBoxLayout;
        ButtonExportCustWbToJSON = new QPushButton(QStringLiteral("Export für Web-App..."), s);
        ButtonExportCustWbToJSON->setObjectName(QStringLiteral("ButtonExportCustWbToJSON"));
        ButtonImportCustWbFromJSON = new QPushButton(QStringLiteral("Import von Web-App..."), s);
        ButtonImportCustWbFromJSON->setObjectName(QStringLiteral("ButtonImportCustWbFromJSON"));
        buttons->addWidget(ButtonExportCustWbToJSON);
        buttons->addWidget(ButtonImportCustWbFromJSON);
        buttons->addStretch(1);
        v->addLayout(buttons);
        ProgressBarCustWbJsonExport = new QProgressBar(s);
        ProgressBarCustWbJsonExport->setObjectName(QStringLiteral("ProgressBarCustWbJsonExport"));
        ProgressBarCustWbJsonExport->setRange(0, 0);
        ProgressBarCustWbJsonExport->setTextVisible(false);
        ProgressBarCustWbJsonExport->setFixedHeight(8);
        ProgressBarCustWbJsonExport->hide();
        v->addWidget(ProgressBarCustWbJsonExport);
        connect(ButtonExportCustWbToJSON, &QPushButton::clicked, this, [this] { ButtonExportCustWbToJSONClick(); });
        connect(ButtonImportCustWbFromJSON, &QPushButton::clicked, this, [this] { ButtonImportCustWbFromJSONClick(); });
    }
    return s;
}

// ------------------------------------------------------------ statistics

void DictionariesPage::MaskeWoerterbuch_StatistikNeu(int Feld1, int Feld2, int Feld3, int Feld4,
                                                     StatisticsGrid* StatistikGitter, const QString& Woerterbuch) {
    guarded(m_ui, QStringLiteral("MaskeWoerterbuch_StatistikNeu"), [&] {
        const bool haupt = Woerterbuch == QLatin1String("Haupt");
        StatistikGitter->clearTable();
        store::DataStore* s = m_host.store ? m_host.store() : nullptr;
        if (!s) return;
        s->AbortRequested = false;
        if (!s->DatabasesOpen()) s->DBsOeffnen();
        if (!s->DatabasesOpen()) {
            s->AbortRequested = true;
            return;
        }
        auto db = s->connection();
        if (!db) return;
        // German numbers, whatever the process locale.
        const auto stats = store::MaskeWoerterbuch_StatistikNeu(*db, Feld1, Feld2, Feld3, Feld4, haupt,
                                                                QLocale(QLocale::German, QLocale::Germany));
        if (!stats) throw Failure(stats.error());
        (haupt ? LabelHauptWbWortAnzahl : LabelCustomWbWortAnzahl)->setText(stats->wortZeile);
        (haupt ? LabelHauptWbKuerzelAnzahl : LabelCustomWbKuerzelAnzahl)->setText(stats->kuerzelZeile);
        StatistikGitter->setStatistik(stats.value());
    });
}

void DictionariesPage::ButtonHauptWbStatistikClick() {
    MaskeWoerterbuch_StatistikNeu(PopupBoxHauptWBFeld[0]->currentIndex(), PopupBoxHauptWBFeld[1]->currentIndex(),
                                  PopupBoxHauptWBFeld[2]->currentIndex(), PopupBoxHauptWBFeld[3]->currentIndex(),
                                  StringGridHauptWbStatistik, QStringLiteral("Haupt"));
}

void DictionariesPage::ButtonCustomWbStatistikClick() {
    MaskeWoerterbuch_StatistikNeu(PopupBoxCustomWBFeld[0]->currentIndex(), PopupBoxCustomWBFeld[1]->currentIndex(),
                                  PopupBoxCustomWBFeld[2]->currentIndex(), PopupBoxCustomWBFeld[3]->currentIndex(),
                                  StringGridCustomWbStatistik, QStringLiteral("Custom"));
}

void DictionariesPage::refreshStatistics() {
    ButtonHauptWbStatistikClick();
    ButtonCustomWbStatistikClick();
}

// --------------------------------------------------------------- exchange

QString DictionariesPage::startFolder() const {
    if (!m_settings.JsonPath.isEmpty() && QFileInfo(m_settings.JsonPath).isFile())
        return QFileInfo(m_settings.JsonPath).absolutePath();
    return m_host.programFolder ? m_host.programFolder() : QString();
}

void DictionariesPage::rememberJsonPath(const QString& path) {
    m_settings.JsonPath = path;
    SettingsWriter(m_host.settingsFilePath ? m_host.settingsFilePath() : QString(), m_ui)
        .IniDateiSchreiben_Text(QStringLiteral("Woerterbuch"), QStringLiteral("JSON"), quotedPath(path));
}

void DictionariesPage::ButtonExportCustWbToJSONClick() {
    if (m_busy) return;
    if (!m_ui.askYesNo(QStringLiteral("Soll das Benutzerwörterbuch in das Format der Web-App (JSON-Datei) exportiert werden?")))
        return;
    CustWbNachJsonExportieren();
}

void DictionariesPage::CustWbNachJsonExportieren() {
    const QString path = m_ui.saveFile(
        FileDialogRequest{QStringLiteral("In WebApp-Wörterbuch exportieren"), {JsonFilter}, startFolder(), JsonFileName});
    if (path.isEmpty()) return;
    rememberJsonPath(path);
    m_busy = true;
    ButtonExportCustWbToJSON->setEnabled(false);
    ButtonImportCustWbFromJSON->setEnabled(false);
    QElapsedTimer clock;
    clock.start();
    ProgressBarCustWbJsonExport->setRange(0, 0);
    ProgressBarCustWbJsonExport->setValue(0);
    ProgressBarCustWbJsonExport->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The bar follows the records written; the window repaints between them.
    QElapsedTimer refresh;
    refresh.start();
    const store::ExchangeProgress progress = [this, &refresh](qint64 done, qint64 total) {
        if (done == 0 || done == total || refresh.elapsed() >= 200) {
            ProgressBarCustWbJsonExport->setRange(0, int(std::min<qint64>(total, INT_MAX)));
            ProgressBarCustWbJsonExport->setValue(int(std::min<qint64>(done, INT_MAX)));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            refresh.restart();
        }
        return true;
    };
    QString failure;
    store::DataStore* s = m_host.store ? m_host.store() : nullptr;
    if (!s || !s->ensureOpen()) {
        failure = QStringLiteral("Die Datenbank ist nicht geöffnet.");
    } else {
        auto db = s->connection();
        if (!db) failure = QStringLiteral("Die Datenbank ist nicht geöffnet.");
        else if (const Status written = store::exportUserDictionary(*db, path, progress); !written.ok())
            failure = written.error();
    }
    ProgressBarCustWbJsonExport->hide();
    m_busy = false;
    ButtonExportCustWbToJSON->setEnabled(true);
    ButtonImportCustWbFromJSON->setEnabled(true);
    if (!failure.isEmpty()) {
        m_ui.message(failure);
        return;
    }
    m_ui.message(QStringLiteral("Fertig! - Benötigte Zeit: ") + QLocale(QLocale::German, QLocale::Germany).toString(clock.elapsed() / 1000.0, 'f', 2) +
                 QStringLiteral(" Sekunden."));
}

void DictionariesPage::ButtonImportCustWbFromJSONClick() {
    if (m_busy) return;
    if (!m_ui.askYesNo(QStringLiteral("Sollen die Einträge des Benutzerwörterbuchs der Web-App (JSON-Format) in das "
                                      "aktuelle Benutzerwörterbuch importiert werden?\n\nBei Vorhandensein von "
                                      "Duplikaten werden nur neuere Einträge aktualisiert.")))
        return;
    CustomWbJsonImport();
}

void DictionariesPage::CustomWbJsonImport() {
    store::ExchangeImportOutcome outcome;
    m_busy = true;
    ButtonExportCustWbToJSON->setEnabled(false);
    ButtonImportCustWbFromJSON->setEnabled(false);
    bool overlay = false;
    store::DataStore* s = m_host.store ? m_host.store() : nullptr;
    [&] {
        const QString path = m_ui.openFile(FileDialogRequest{QStringLiteral("Von WebApp-Wörterbuch importieren"),
                                                             {JsonFilter}, startFolder(), JsonFileName});
        if (path.isEmpty()) {
            outcome.stopMark = true;
            return;
        }
        rememberJsonPath(path);
        // The overlay comes before the reading: a large document takes a
        // while to check, and the check can be cancelled.
        std::atomic<bool> localAbort{false};
        std::atomic<bool>& abort = s ? s->AbortRequested : localAbort;
        abort = false;
        m_ui.setProgressPanel(true);
        overlay = true;
        const QString label = QStringLiteral("Datei prüfen:");
        m_ui.updateProgressPanel(ProgressPanelState{label, 0, 1000, 0, 3});
        QCoreApplication::processEvents();
        QElapsedTimer refresh;
        refresh.start();
        const store::ExchangeProgress progress = [&](qint64 done, qint64 total) {
            if (refresh.elapsed() >= 200) {
                const int permille = total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0;
                m_ui.updateProgressPanel(ProgressPanelState{label, permille, 1000, 0, 3});
                QCoreApplication::processEvents();
                refresh.restart();
            }
            return !abort.load();
        };
        // The document is read and checked whole before anything is written.
        auto doc = store::readExchangeFile(path, progress);
        if (!doc) {
            m_ui.setProgressPanel(false);
            overlay = false;
            ProgressBarCustWbJsonExport->hide();
            if (doc.error() != store::ExchangeCancelled) m_ui.message(doc.error());
            outcome.stopMark = true;
            return;
        }
        if (!s || !s->ensureOpen()) {
            outcome.error = QStringLiteral("Die Datenbank ist nicht geöffnet.");
            return;
        }
        store::ExchangeImportRun run{m_ui, s->AbortRequested, [] { QCoreApplication::processEvents(); }, {}, {}, {}, {}};
        run.cacheLoaded = [s] { return s->caches().DictionaryCacheLoaded(); };
        run.cacheNote = [s](quint32 nr, const QString& t) { return s->caches().cacheUserNote(nr, t); };
        run.cacheHeadword = [s](const QString& w, quint32 nr) { return s->caches().cacheUserHeadword(w, nr); };
        run.cacheRows = [s](quint32 h, const QVector<TDictWBKuerzelEintrag>& rows) { s->caches().cacheUserRows(h, rows); };
        run.lists = &s->lists;
        auto db = s->connection();
        if (!db) {
            outcome.error = QStringLiteral("Die Datenbank ist nicht geöffnet.");
            return;
        }
        outcome = store::importUserDictionary(*db, *doc.value(), run);
    }();
    // Closing steps.
    if (overlay) m_ui.setProgressPanel(false);
    if (!outcome.stopMark && !outcome.summary.isEmpty()) m_ui.message(outcome.summary);
    m_busy = false;
    ButtonExportCustWbToJSON->setEnabled(true);
    ButtonImportCustWbFromJSON->setEnabled(true);
    if (outcome.error == DatabaseLockedMessage) {
        // One message: the statistics would only meet the same lock.
        showMethodError(m_ui, QStringLiteral("CustomWbJsonImport"), outcome.error);
        return;
    }
    ButtonCustomWbStatistikClick();
    if (!outcome.error.isEmpty()) showMethodError(m_ui, QStringLiteral("CustomWbJsonImport"), outcome.error);
}

} // namespace qw::shell
