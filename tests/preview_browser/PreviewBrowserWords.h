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
};

// Makes sure the data file holds an "Uebungstext" row; true when it came
// with the data file, false when the fixture row was put in.
bool ensurePreviewTemplate(qw::store::Database& db);

// The words to draw, and the outline engine in the services: the given
// codes through the engine, or without codes the fixture outline.
QList<PreviewWord> previewWords(qw::store::Database& db, qw::UiPort& ui, qw::preview::PreviewServices& services,
                                const QStringList& codes);
