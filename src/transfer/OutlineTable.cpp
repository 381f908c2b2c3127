#include "transfer/OutlineTable.h"

#include "common/Constants.h"
#include "common/TextWidth.h"
#include "store/Database.h"
#include "transfer/OutlineAssembly.h"
#include "transfer/OutlineKey.h"
#include "writers/common/WriterTables.h"
#include "writers/pdf/PdfTextOverlays.h"

#include <algorithm>
#include <cmath>

namespace qw::transfer {

namespace {

int dbTruth(bool v) { return v ? DbTrue : DbFalse; }

} // namespace

void Zaehlung_verwendeter_Stenogramme(SvgStenosAnzahlMap& Anzahl, const qw::StenogrammAbsaetze& Absaetze,
                                      const std::atomic<bool>& abbruch) {
    Anzahl.clear();
    for (const StenogrammAbsatz& absatz : Absaetze) {
        for (const StenogrammZeile& zeile : absatz) {
            for (const clsStenogrammWort& w : zeile) {
                if (w.NeueSeite || w.Verzeichnis != 0) continue;
                const bool ohne = !w.LinieG && !w.LinieH;
                auto it = Anzahl.find(w.KeyStenogrammListe);
                if (it == Anzahl.end()) {
                    clsSvgStenosZahl z;
                    z.Anzahl = 1;
                    z.WortID = w.WortID;
                    z.Grundlinie = w.LinieG;
                    z.Hilfslinie = w.LinieH;
                    z.OhneLinie = ohne;
                    Anzahl.insert(w.KeyStenogrammListe, z);
                    continue;
                }
                ++it->Anzahl;
                it->WortID = std::min(it->WortID, w.WortID);
                it->Grundlinie = it->Grundlinie || w.LinieG;
                it->Hilfslinie = it->Hilfslinie || w.LinieH;
                it->OhneLinie = it->OhneLinie || ohne;
            }
        }
        if (abbruch.load()) break;
    }
    Anzahl.squeeze();
}

QString stichwortText(const QString& key, const Bereiniger& bereinigen) {
    const QString word = keyWord(key);
    return bereinigen ? bereinigen(word, 0) : word;
}

void stichwortbreitenFestlegen(SvgStenosAnzahlMap& Anzahl, const TextMeasurer& measurer, const Bereiniger& bereinigen,
                               const std::function<bool()>& weiter) {
    for (auto it = Anzahl.begin(); it != Anzahl.end(); ++it) {
        it->Stichwortbreite = float(measurer.width(stichwortText(it.key(), bereinigen), TextbreiteSchriftgroesse));
        if (!weiter()) return;
    }
}

QString stenoKeyOf(const QString& layoutKey) {
    QString k = layoutKey;
    k.replace(QLatin1Char('"'), QChar(0x00AF));
    return k;
}

Result<std::vector<TSVGStenoListeEintrag>> stenoListeBilden(const TabellenEingabe& in,
                                                           const std::function<bool()>& weiter) {
    using R = Result<std::vector<TSVGStenoListeEintrag>>;
    std::vector<TSVGStenoListeEintrag> rows;
    rows.reserve(size_t(in.anzahl.size()));
    for (auto it = in.anzahl.cbegin(); it != in.anzahl.cend(); ++it) {
        const QString& K = it.key();
        const clsSvgStenosZahl& z = it.value();
        const auto g = in.kurven.constFind(K);
        if (g == in.kurven.constEnd()) return R::failure(QStringLiteral("Für [%1] wurde kein Stenogramm gebaut.").arg(K));
        TSVGStenoListeEintrag e;
        e.lfd_Nr = qint64(rows.size()) + 1;
        e.StenoKey = stenoKeyOf(K);
        e.Anzahl = z.Anzahl;
        e.WortID = z.WortID;
        e.Breite = int(std::nearbyint(g->Breite)) + 1;
        e.BreiteN = g->Breite;
        e.BreiteW = z.Stichwortbreite;
        e.Grundlinie = z.Grundlinie;
        e.Hilfslinie = z.Hilfslinie;
        e.OhneLinie = z.OhneLinie;
        e.Strichstaerke = g->Strichstaerke;
        e.Kurve = g->Kurve;
        // The drawing shared with the built outline; the writer puts the
        // overlay in front.
        if (in.pdf) {
            e.KurvePDF = g->KurvePDF;
            e.KurvePDFBytes = g->KurvePDFBytes;
            e.KurvePDFText = writers::pdfTextlage(K, g->Breite, z.Stichwortbreite, in.bereinigen);
        } else {
            e.KurvePDF = QStringLiteral(" ");
        }
        rows.push_back(std::move(e));
        if (!weiter()) break;
    }
    return rows;
}

void stenoListeNummerieren(std::vector<TSVGStenoListeEintrag>& rows, bool pdf, const std::function<void()>& gezaehlt) {
    // The rows are in lfd_Nr order, so a stable sort breaks ties as the query does.
    if (pdf)
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.WortID < b.WortID; });
    else
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.Anzahl != b.Anzahl ? a.Anzahl > b.Anzahl : a.WortID < b.WortID;
        });
    int n = 0;
    for (TSVGStenoListeEintrag& e : rows) {
        e.NeueID = ++n;
        if (gezaehlt) gezaehlt();
    }
}

Status stenoListeSchreiben(store::Database& db, const TabellenEingabe& in, const std::function<bool()>& weiter) {
    if (Status s = db.exec(StenoListeEntfernen); !s.ok()) return s;
    if (Status s = db.exec(StenoListeErstellen); !s.ok()) return s;
    store::Transaction tx(db, store::Transaction::Kind::Deferred);
    if (!tx.active()) return Status::failure(tx.error());
    store::Statement ins = db.prepare(QStringLiteral(
        "INSERT INTO mry.StenoListe (StenoKey, Anzahl, WortID, NeueID, PdfID, Breite, BreiteN, BreiteW, Grundlinie, "
        "Hilfslinie, OhneLinie, Strichstaerke, Kurve, KurvePDF) VALUES (:key, :anzahl, :wortid, 0, 0, :breite, "
        ":breiten, :breitew, :grund, :hilf, :ohne, :strich, :kurve, :kurvepdf)"));
    if (!ins.prepared()) return Status::failure(ins.error());
    for (auto it = in.anzahl.cbegin(); it != in.anzahl.cend(); ++it) {
        const QString& K = it.key();
        const clsSvgStenosZahl& z = it.value();
        const auto g = in.kurven.constFind(K);
        if (g == in.kurven.constEnd())
            return Status::failure(QStringLiteral("Für [%1] wurde kein Stenogramm gebaut.").arg(K));
        const QString pdf = in.pdf ? writers::kurvePdfMitText(K, pdfZeichnungText(*g), g->Breite, z.Stichwortbreite, in.bereinigen)
                                   : QStringLiteral(" ");
        ins.reset();
        ins.bind(":key", stenoKeyOf(K));
        ins.bind(":anzahl", z.Anzahl);
        ins.bind(":wortid", z.WortID);
        ins.bind(":breite", int(std::nearbyint(g->Breite)) + 1);
        ins.bind(":breiten", double(g->Breite));
        ins.bind(":breitew", double(z.Stichwortbreite));
        ins.bind(":grund", dbTruth(z.Grundlinie));
        ins.bind(":hilf", dbTruth(z.Hilfslinie));
        ins.bind(":ohne", dbTruth(z.OhneLinie));
        ins.bind(":strich", double(g->Strichstaerke));
        ins.bind(":kurve", g->Kurve);
        ins.bind(":kurvepdf", pdf);
        if (!ins.run()) return Status::failure(ins.error());
        if (!weiter()) break;
    }
    return tx.commit();
}

Result<std::vector<TSVGStenoListeEintrag>> stenoListeNummerieren(store::Database& db, bool pdf,
                                                                 const std::function<void()>& gezaehlt) {
    using R = Result<std::vector<TSVGStenoListeEintrag>>;
    auto rows = writers::readStenoListeRows(db, pdf ? QStringLiteral("SELECT * FROM mry.StenoListe ORDER BY WortID ASC, lfd_Nr ASC")
                                    : QStringLiteral("SELECT * FROM mry.StenoListe ORDER BY Anzahl DESC, WortID ASC, "
                                                     "lfd_Nr ASC"));
    if (!rows.ok()) return rows;
    store::Transaction tx(db, store::Transaction::Kind::Deferred);
    if (!tx.active()) return R::failure(tx.error());
    store::Statement upd = db.prepare(QStringLiteral("UPDATE mry.StenoListe SET NeueID = :neu WHERE lfd_Nr = :nr"));
    if (!upd.prepared()) return R::failure(upd.error());
    int n = 0;
    for (TSVGStenoListeEintrag& e : rows.value()) {
        e.NeueID = ++n;
        upd.reset();
        upd.bind(":neu", n);
        upd.bind(":nr", e.lfd_Nr);
        if (!upd.run()) return R::failure(upd.error());
        if (gezaehlt) gezaehlt();
    }
    const Status c = tx.commit();
    if (!c.ok()) return R::failure(c.error());
    return rows;
}

Result<std::vector<TSVGStenoListeEintrag>> stenoListeZeilen(store::Database& db) {
    return writers::readStenoListeRows(db, QStringLiteral("SELECT * FROM mry.StenoListe ORDER BY NeueID"));
}

} // namespace qw::transfer
