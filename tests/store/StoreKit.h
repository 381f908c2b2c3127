#pragma once

#include "common/Constants.h"
#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "store/DataStore.h"
#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace qw::test {

// The scripted UI, with the store's hooks recorded into the same event list.
class RecordingUi : public ScriptedUi {
public:
    void note(const QString& kind, const QString& text = QString()) { record(kind, text); }
};

// A program folder with fixture databases and a store on it.
class StoreKit {
public:
    explicit StoreKit(const FixtureSql& sql = {}) {
        folder = tmp.path() + QStringLiteral("/Programm/");
        const Status s = writeFixtureDatabases(folder, sql);
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
    }

    store::DataStore& make() {
        store = std::make_unique<store::DataStore>(ui, settings, folder);
        wireHooks(*store);
        return *store;
    }

    // Opens the databases as the creation handler does.
    store::DataStore& open() {
        make();
        store->DBsOeffnen();
        EXPECT_TRUE(store->DatabasesOpen());
        return *store;
    }

    // The creation handler's opening, then the start-up task.
    void startUp() {
        if (!store) open();
        store->startStartupLoad();
        store->waitForTasks();
    }

    void wireHooks(store::DataStore& s) {
        store::StoreHooks& h = s.hooks;
        h.WortketteBilden = [this](const QString& code) {
            ui.note(QStringLiteral("hook:WortketteBilden"), code);
            definitionsAtPreview = int(store->characterDefinitions().size());
        };
        h.KlappeReduzieren = [this] { ui.note(QStringLiteral("hook:KlappeReduzieren")); };
        h.Einstellungen_RegionenSuchen = [this] { ui.note(QStringLiteral("hook:Einstellungen_RegionenSuchen")); };
        h.closeMainWindow = [this] { ui.note(QStringLiteral("hook:closeMainWindow")); };
        h.imprintVersionText = [this](const QString& t) { ui.note(QStringLiteral("hook:imprintVersionText"), t); };
        h.hideOutlineCacheSwitch = [this] { ui.note(QStringLiteral("hook:hideOutlineCacheSwitch")); };
        h.dictionaryFolderLabel = [this](bool bold) {
            ui.note(QStringLiteral("hook:dictionaryFolderLabel"), bold ? QStringLiteral("bold") : QStringLiteral("plain"));
        };
        h.languageBoxes = [this](const store::LanguageBoxes& b) {
            languageBoxes = b;
            ui.note(QStringLiteral("hook:languageBoxes"));
        };
        h.countryBoxes = [this](const store::CountryBoxes& b) {
            countryBoxes = b;
            ui.note(QStringLiteral("hook:countryBoxes"));
        };
        h.systemBox = [this](const store::SystemBox& b) {
            systemBox = b;
            ui.note(QStringLiteral("hook:systemBox"));
        };
        h.emptyTransferCaches = [this] { ui.note(QStringLiteral("hook:emptyTransferCaches")); };
    }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }

    // A dictionary folder whose user dictionary is no database; with a
    // trailing separator, as the dictionary setting may give it.
    QString brokenDictionaryFolder() {
        const QString broken = tmp.path() + QStringLiteral("/kaputt");
        EXPECT_TRUE(writeFixtureDatabases(broken, FixtureSql{}).ok());
        QFile f(broken + QLatin1Char('/') + UserDictionaryFileName);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
        return broken + QLatin1Char('/');
    }

    // The kinds of the recorded events, without the value pushes of the progress bar.
    QStringList flow() const {
        QStringList out;
        for (const auto& e : ui.events()) {
            if (e.kind == QLatin1String("setProgressValue")) continue;
            out << (e.text.isEmpty() ? e.kind : e.kind + QLatin1Char(' ') + e.text);
        }
        return out;
    }

    bool hookCalled(const QString& name) const {
        return !ui.events(QStringLiteral("hook:") + name).empty();
    }

    QTemporaryDir tmp;
    QString folder;
    RecordingUi ui;
    SettingsValues settings;
    std::unique_ptr<store::DataStore> store;
    int definitionsAtPreview = -1;
    store::LanguageBoxes languageBoxes;
    store::CountryBoxes countryBoxes;
    store::SystemBox systemBox;
};

inline QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace qw::test
