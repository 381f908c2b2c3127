#include "PreviewBrowserWords.h"

#include "../preview/PreviewFixtures.h"

#include "common/Settings.h"
#include "engine/OutlineBuilder.h"
#include "preview/EnginePreviewServices.h"
#include "store/DataStore.h"
#include "store/Database.h"
#include "store/TemplateQueries.h"
#include "support/FixtureCharacterSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace qw;

bool ensurePreviewTemplate(store::Database& db) {
    auto row = store::readPreviewTemplate(db, preview::PreviewTemplateName);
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

// The character definitions of the bundled data files, as the start-up load
// reads them.
CharacterDefinitionCache bundledDefinitions(const QString& dataFolder, UiPort& ui) {
    static QTemporaryDir folder;
    for (const char* name : {"Stenografie_Daten.db3", "Stenografie_WB.db3", "Stenografie_WB_Custom.db3"}) {
        const QString to = folder.filePath(QString::fromLatin1(name));
        QFile::remove(to);
        QFile::copy(QDir(dataFolder).filePath(QString::fromLatin1(name)), to);
    }
    static SettingsValues settings;
    store::DataStore data(ui, settings, folder.path());
    data.startStartupLoad();
    data.waitForTasks();
    return data.characterDefinitions();
}

QString fileStem(const QString& code) {
    QString stem;
    for (const QChar c : code) stem += c.isLetterOrNumber() ? c : QLatin1Char('_');
    return QStringLiteral("code_") + stem;
}

} // namespace

QList<PreviewWord> previewWords(const QString& dataFolder, UiPort& ui, const QStringList& codes, bool fixtureSet) {
    // A fixed outline, independent of any character set.
    const auto fixed = [](const QString&, quint8&, quint8&, EinWortType& w) { w = test::fixtureOutline(); };
    QList<PreviewWord> words = {
        {QStringLiteral("fixture_plain"), QStringLiteral("t#k"), QStringLiteral(" "), preview::PreviewControls{}, fixed},
        {QStringLiteral("fixture_marks"), QStringLiteral("t#k"), QStringLiteral("Probe"), everything(), fixed},
        {QStringLiteral("fixture_zoom2"), QStringLiteral("t#k"), QStringLiteral("Probe"), zoomedIn(), fixed}};
    if (codes.isEmpty()) return words;

    static CharacterDefinitionCache cache;
    cache = fixtureSet ? CharacterDefinitionCache{} : bundledDefinitions(dataFolder, ui);
    const bool bundled = !cache.isEmpty();
    if (!bundled) cache = test::fixtureCharacterCache();
    std::printf("character set: %s (%lld definitions)\n", bundled ? "bundled" : "test fixture",
                static_cast<long long>(cache.size()));
    static std::unique_ptr<engine::OutlineBuilder> builder;
    builder = std::make_unique<engine::OutlineBuilder>(cache, &ui);
    preview::PreviewServices engineServices;
    preview::useOutlineBuilder(engineServices, *builder);
    for (const QString& code : codes) {
        words.append({fileStem(code) + QStringLiteral("_zoom2"), code, code, zoomedIn(), engineServices.WoerterbuchZuKurve});
        words.append({fileStem(code) + QStringLiteral("_marks"), code, code, everything(), engineServices.WoerterbuchZuKurve});
    }
    return words;
}
