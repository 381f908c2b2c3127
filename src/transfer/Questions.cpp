#include "transfer/Questions.h"

#include "common/UiPort.h"

namespace qw::transfer {

namespace {

constexpr quint32 GruenHell = 0xFF5CB85C, GruenDunkel = 0xFF468C46;
constexpr quint32 OrangeHell = 0xFFF0AD4E, OrangeDunkel = 0xFFBE893E;
constexpr quint32 RotHell = 0xFFD9534F, RotDunkel = 0xFFB44442;

QString neighbour(const KettenAbsatz& absatz, qsizetype pos) {
    if (pos < 0 || pos >= qsizetype(absatz.size())) return QString();
    QString t = absatz[size_t(pos)].Text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (t.startsWith(QStringLiteral("&&"))) t.clear();
    return t;
}

QString joined(const QStringList& lines, qsizetype from, qsizetype count) {
    return lines.mid(from, count).join(QLatin1Char(' '));
}

} // namespace

QStringList kontextWoerter(const KettenAbsatz& absatz, int k, const QString& text, const Bereinigen& bereinigen) {
    QStringList lines{text};
    for (int offset : {-4, -3, -2, -1, 1, 2, 3, 4}) lines << neighbour(absatz, qsizetype(k) + offset);
    for (QString& l : lines) l = bereinigen(l);
    return lines;
}

void Stenokuerzel_abfragen(QuestionState& s, std::atomic<bool>& abortRequested, const KettenAbsatz& absatz, int k,
                           const QString& text, bool auswahl, const Bereinigen& bereinigen, UiPort& ui) {
    guarded(ui, QStringLiteral("Stenokuerzel_abfragen"), [&] {
        s.ContextWords.clear();
        s.ContextWords = kontextWoerter(absatz, k, text, bereinigen);
        s.HandOverMode = true;
        s.ChooseOutlineMode = auswahl;
    });
    abortRequested = true;
}

FrageAnzeige frageAnzeige(const TransferSession& s) {
    FrageAnzeige a;
    const QStringList& c = s.ContextWords;
    a.suchfeld = c.value(0);
    a.links = joined(c, 1, 4) + QStringLiteral(" ...");
    a.rechts = QStringLiteral("... ") + joined(c, 5, 4);
    a.auswahl = s.ChooseOutlineMode;
    a.stufe = s.FrageStufe >= 1 && s.FrageStufe <= 3 ? s.FrageStufe : s.settings.UebertragungsStufe;
    if (s.ChooseOutlineMode) {
        a.titel = QStringLiteral("Stenogramm auswählen...");
        a.farbeHell = GruenHell;
        a.farbeDunkel = GruenDunkel;
        a.auswahlMerkenZeigen = true;
    } else if (s.UebergabeNrWB != 0) {
        a.titel = QStringLiteral("Wort ohne Stenokürzel...");
        a.farbeHell = OrangeHell;
        a.farbeDunkel = OrangeDunkel;
    } else {
        a.titel = QStringLiteral("Unbekanntes Wort...");
        a.farbeHell = RotHell;
        a.farbeDunkel = RotDunkel;
    }
    return a;
}

void antwortSpeichern(QuestionState& s, const QString& kuerzel, bool auswahlMerken) {
    s.FremdAufrufAntworten.insert(fremdAufrufSchluessel(s.FremdaufrufAbsatzNr, s.FremdaufrufWortNr),
                                  TFremdAufruf_Eintrag{kuerzel, auswahlMerken});
}

void fremdaufrufBeenden(QuestionState& s) {
    s.HandOverMode = false;
    s.ChooseOutlineMode = false;
}

} // namespace qw::transfer
