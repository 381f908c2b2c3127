#include "store/TextCleaning.h"

#include "common/GermanText.h"

namespace qw::store {

const QString KlammerTokenText = QStringLiteral(
    "{A} {B} {C} {D} {E} {F} {G} {H} {I} {J} {K} {L} {M} {N} {O} {P} {Q} {R} {S} {T} {U} {V} {W} {X} {Y} {Z} "
    "{Ä} {Ö} {Ü} {Á} {À} {Â} {É} {È} {Ê} {Í} {Ì} {Î} {Ó} {Ò} {Ô} {Ú} {Ù} {Û} "
    "{a} {b} {c} {d} {e} {f} {g} {h} {i} {j} {k} {l} {m} {n} {o} {p} {q} {r} {s} {t} {u} {v} {w} {x} {y} {z} "
    "{ä} {ö} {ü} {ß} {à} {á} {â} {è} {é} {ê} {ì} {í} {î} {ó} {ò} {ô} {œ} {ú} {ù} {û} {ç} "
    "{@} {!} {?} {¬} {”} {“} {„} {(} {)} {[} {]} {{} {}} {.} {:} {…} {-} {–} {,} {;} {'} {‘} {’} "
    "{<} {>} {›} {‹} {»} {«} {=} {~} {°} {§} {$} {%} {&} "
    "{0} {1} {2} {3} {4} {5} {6} {7} {8} {9} "
    "{*} {+} {#} {_} {/} {\\}");

QStringList braceEscapeTokens() { return KlammerTokenText.split(QLatin1Char(' ')); }

namespace {

const QStringList& standardList() {
    static const QStringList list = braceEscapeTokens();
    return list;
}

void replaceAll(QString& s, QStringView from, QStringView to) { s.replace(from.toString(), to.toString()); }

} // namespace

QString TextBereinigen(const QString& text, CleanMode mode, const QStringList& braceEscapeList) {
    const bool markup = mode == CleanMode::Markup;
    QString s = markup ? text::dropXmlForbidden(text) : text;

    if (markup) {
        replaceAll(s, u"&", u"&amp;");
        replaceAll(s, u"\"", u"&quot;");
        s.replace(ErsatzAnfuehrung, QStringLiteral("&quot;"));
    }

    s.replace(ErsatzGeschweiftAuf, QLatin1Char('{'));
    s.replace(ErsatzGeschweiftZu, QLatin1Char('}'));
    s.replace(ErsatzEckigAuf, QLatin1Char('['));
    s.replace(ErsatzEckigZu, QLatin1Char(']'));

    if (s.contains(QLatin1Char('{')) && s.contains(QLatin1Char('}'))) {
        for (const QString& token : braceEscapeList) {
            if (token.size() < 3) continue;  // a token is "{" + character + "}"
            s.replace(token, token.mid(1, token.size() - 2));
        }
    }

    if (markup) {
        replaceAll(s, u"{&amp;}", u"&amp;");
        replaceAll(s, u"{ }", u" ");
        replaceAll(s, u"<", u"&lt;");
        replaceAll(s, u"‹", u"&#8249;");
        replaceAll(s, u">", u"&gt;");
        replaceAll(s, u"›", u"&#8250;");
        replaceAll(s, u"[", u"&#x005B;");
        replaceAll(s, u"]", u"&#x005D;");
        replaceAll(s, u"{", u"&#x007B;");
        replaceAll(s, u"}", u"&#x007D;");
    }

    s.remove(Trennzeichen);
    return s;
}

QString TextBereinigen(const QString& text, CleanMode mode) { return TextBereinigen(text, mode, standardList()); }

} // namespace qw::store
