#include "PreviewBrowserWords.h"

#include "../preview/PreviewFixtures.h"

#include "store/Database.h"

#include <cstdio>
#include <cstdlib>

using namespace qw;

bool ensurePreviewTemplate(store::Database& db) {
    auto row = preview::readPreviewTemplate(db, preview::PreviewTemplateName);
    if (row.ok() && row.value()) return true;
    const Status s = db.exec(test::templateInsert(test::fixtureTemplate()));
    if (!s.ok()) std::fprintf(stderr, "cannot add the fixture template: %s\n", qPrintable(s.error()));
    return false;
}

namespace {

preview::PreviewControls everything() {
    preview::PreviewControls c;
    c.CheckBoxHilfslinien = c.CheckBoxRaster = c.CheckBoxKerning = c.CheckBoxWolke = true;
    return c;
}

preview::PreviewControls zoomedIn() {
    preview::PreviewControls c;
    c.RadioButtonZoom0 = false;
    c.RadioButtonZoom2 = true;
    c.CheckBoxHilfslinien = true;
    return c;
}

} // namespace

QList<PreviewWord> previewWords(store::Database&, UiPort&, preview::PreviewServices& services,
                                const QStringList& codes) {
    if (!codes.isEmpty()) {
        std::fprintf(stderr, "drawing codes needs the outline engine, which this build does not have\n");
        std::exit(2);
    }
    services.WoerterbuchZuKurve = [](const QString&, quint8&, quint8&, EinWortType& w) { w = test::fixtureOutline(); };
    return {{QStringLiteral("fixture_plain"), QStringLiteral("t#k"), QStringLiteral(" "), preview::PreviewControls{}},
            {QStringLiteral("fixture_marks"), QStringLiteral("t#k"), QStringLiteral("Probe"), everything()},
            {QStringLiteral("fixture_zoom2"), QStringLiteral("t#k"), QStringLiteral("Probe"), zoomedIn()}};
}
