#include "preview/EnginePreviewServices.h"

#include "engine/OutlineBuilder.h"

namespace qw::preview {

void useOutlineBuilder(PreviewServices& services, engine::OutlineBuilder& builder) {
    services.WoerterbuchZuKurve = [&builder](const QString& code, quint8& farbNr, quint8& fettNr, EinWortType& wort) {
        QString kuerzel = code;  // the engine normalises its own copy
        // A failed build has shown its message and left the record empty.
        (void)builder.WoerterbuchZuKurve(wort, kuerzel, farbNr, fettNr);
        farbNr = builder.AktuelleFarbNr;
        fettNr = builder.AktuelleFettNr;
    };
}

} // namespace qw::preview
