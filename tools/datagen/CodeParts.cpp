#include "CodeParts.h"

#include "engine/Notation.h"

namespace qw::datagen {

Result<std::vector<CodePart>> codeParts(const QString& code) {
    const auto tokens = engine::KuerzelZerlegen(engine::KuerzelNormalisieren(code));
    engine::PartList parts;
    quint8 colour = 0;
    std::vector<CodePart> out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Status s = engine::TzZuWortDict(tokens[i].text, parts, int(i), colour);
        if (!s.ok()) return Result<std::vector<CodePart>>::failure(QStringLiteral("token \"%1\": %2").arg(tokens[i].text, s.error()));
        const engine::TclsTeilzeichen& t = parts.at(int(i));
        CodePart part;
        part.name = (tokens[i].pxWhenPoint && t.KzText == QLatin1String(".P")) ? QStringLiteral(".Px") : t.KzText;
        // The builder's choice of definition: "Schlaufe" (with the digit after
        // the first "S") when a loop is asked for, else "Haken" for a hook.
        const QString& hs = t.HakenSchlaufe;
        const int loop = int(hs.indexOf(QLatin1Char('S')));
        if (loop >= 0) {
            part.hook = QStringLiteral("Schlaufe");
            if (loop + 1 < hs.size() && hs.at(loop + 1).isDigit()) part.hook += hs.at(loop + 1);
        } else if (hs.contains(QLatin1Char('H'))) {
            part.hook = QStringLiteral("Haken");
        }
        out.push_back(part);
    }
    return out;
}

} // namespace qw::datagen
