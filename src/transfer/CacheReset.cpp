#include "transfer/CacheReset.h"

#include "common/UiPort.h"
#include "transfer/RunLookups.h"
#include "transfer/TransferSession.h"
#include "wordsearch/RuleWriter.h"

namespace qw::transfer {

void OutlineCaches::neuFuer(int stufe, const SchrittEinstellungen& einstellungen) {
    StenoListeSammlung = StenoListeSammlungMap();
    WortKurvenCache = WortKurvenCacheMap();
    Trennvarianten = QHash<QString, int>();
    offeneTrennungen = QHash<QString, OffeneTrennung>();
    CacheStufe = stufe;
    CacheEinstellungen = einstellungen;
}

const std::shared_ptr<const wordsearch::RuleWriter>& OutlineCaches::regelnBereitstellen(RunLookups& lookups) {
    if (!automatischeRegeln) automatischeRegeln = std::make_shared<const wordsearch::RuleWriter>(lookups.regelTabellen());
    return automatischeRegeln;
}

void TransferSession::cachesLeeren() {
    LetzteWortketten.reset();
    neuFuer(CacheStufe, CacheEinstellungen);
    automatischeRegeln.reset();
    LetzterText.clear();
}

QString cacheLeerenFrage(const TransferSession& s) {
    return QStringLiteral("Zwischenspeicher der bisherigen Stenokürzel und Stenogramme leeren?\n\n(%1 / %2)")
        .arg(s.StenoListeSammlung.size())
        .arg(s.WortKurvenCache.size());
}

bool CacheLeeren(TransferSession& session, UiPort& ui) {
    bool emptied = false;
    guarded(ui, QStringLiteral("CacheLeeren"), [&] {
        if (!ui.askYesNo(cacheLeerenFrage(session))) return;
        session.cachesLeeren();
        emptied = true;
    });
    return emptied;
}

} // namespace qw::transfer
