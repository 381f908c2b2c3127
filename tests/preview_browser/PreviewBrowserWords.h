#pragma once

#include "preview/WordPreview.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qw {
class UiPort;
namespace store {
class Database;
}
} // namespace qw

// One word the browser check draws: its code, the title and the options.
struct PreviewWord {
    QString name;  // file name stem of the screenshots
    QString code;
    QString title;
    qw::preview::PreviewControls controls;
    // The outline engine that draws it.
    decltype(qw::preview::PreviewServices::WoerterbuchZuKurve) build;
};

// Makes sure the data file holds an "Uebungstext" row; true when it came
// with the data file, false when the fixture row was put in.
bool ensurePreviewTemplate(qw::store::Database& db);

// The words to draw: a fixed outline, then the given codes through the
// engine with the character definitions of the data files in dataFolder, or
// of the test fixture set when fixtureSet is on or the data files hold none.
QList<PreviewWord> previewWords(const QString& dataFolder, qw::UiPort& ui, const QStringList& codes, bool fixtureSet);
