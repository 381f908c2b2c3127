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
        store->setObserver(&observer);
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

    // Records the store's events into the UI's event list, the cache
    // switch-offs only as counts.
    class RecordingObserver : public store::StoreObserver {
    public:
        explicit RecordingObserver(StoreKit& kit) : k(kit) {}
        void WortketteBilden(const QString& code) override {
            k.ui.note(QStringLiteral("hook:WortketteBilden"), code);
            k.definitionsAtPreview = int(k.store->characterDefinitions().size());
        }
        void Einstellungen_RegionenSuchen() override { k.ui.note(QStringLiteral("hook:Einstellungen_RegionenSuchen")); }
        void imprintVersionText(const QString& t) override { k.ui.note(QStringLiteral("hook:imprintVersionText"), t); }
        void hideOutlineCacheSwitch() override { k.ui.note(QStringLiteral("hook:hideOutlineCacheSwitch")); }
        void dictionaryFolderLabel(bool bold) override {
            k.ui.note(QStringLiteral("hook:dictionaryFolderLabel"), bold ? QStringLiteral("bold") : QStringLiteral("plain"));
        }
        void languageBoxes(const store::LanguageBoxes& b) override {
            k.languageBoxes = b;
            k.ui.note(QStringLiteral("hook:languageBoxes"));
        }
        void countryBoxes(const store::CountryBoxes& b) override {
            k.countryBoxes = b;
            k.ui.note(QStringLiteral("hook:countryBoxes"));
        }
        void systemBox(const store::SystemBox& b) override {
            k.systemBox = b;
            k.ui.note(QStringLiteral("hook:systemBox"));
        }
        void emptyTransferCaches() override { k.ui.note(QStringLiteral("hook:emptyTransferCaches")); }
        void dictionaryCacheSwitchOff() override { ++k.dictionaryCacheSwitchOffs; }
        void outlineCacheSwitchOff() override { ++k.outlineCacheSwitchOffs; }
        void startupLoadEnded(store::StartupOutcome outcome) override {
            static const char* const names[] = {"Completed", "EndsProgram", "Failed", "NotOpened"};
            k.ui.note(QStringLiteral("hook:startupLoadEnded"), QLatin1String(names[int(outcome)]));
        }

    private:
        StoreKit& k;
    };

    // The outcome the start-up load reported last; empty when none.
    QString startupOutcome() const {
        const auto ended = ui.events(QStringLiteral("hook:startupLoadEnded"));
        return ended.empty() ? QString() : ended.back().text;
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
    RecordingObserver observer{*this};
    int definitionsAtPreview = -1;
    int dictionaryCacheSwitchOffs = 0;
    int outlineCacheSwitchOffs = 0;
    store::LanguageBoxes languageBoxes;
    store::CountryBoxes countryBoxes;
    store::SystemBox systemBox;
    // Last, so its tasks end before what they report into.
    std::unique_ptr<store::DataStore> store;
};

inline QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace qw::test
