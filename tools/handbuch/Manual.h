#pragma once

// The offline manual: the page sources of data/handbuch turned into the
// pages beside the program, every drawing made by the outline engine from
// the bundled data.

#include "DictionarySource.h"
#include "SignSource.h"
#include "common/EinWortType.h"
#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qw::manual {

// The settings of a transfer example, from the options of its directive.
struct TransferExample {
    int level = 1;
    QString mode = QStringLiteral("omit");  // skip, omit or auto, as the developer CLI takes them
    int omission = -1;                      // 0 "…", 1 "[_]", 2 "><"; -1: as the mask sets it
    bool wholePage = false;                 // the whole page, not only the written lines
};

// What a transfer example wrote: the SVG document and the messages shown.
struct TransferResult {
    QString svg;
    QStringList messages;
};

struct Drawers {
    std::function<Result<EinWortType>(const QString& code)> outline;
    std::function<Result<TransferResult>(const QString& text, const TransferExample& example)> transfer;
};

struct Sources {
    QString folder;                                // the manual's sources (data/handbuch)
    std::vector<datagen::SignSource> signs;        // the character set
    std::vector<datagen::DictionaryEntry> kuerzel; // the Kürzel of the main dictionary's sources
    QString date;                                  // the build date, YYYY-MM-DD
};

// One file of the manual, its path relative to the program folder.
struct OutputFile {
    QString path;
    QByteArray bytes;
};

// Every file of the manual: the start file "handbuch.htm", the pages, the
// style sheet and the drawings below "handbuch/". Fails on a page whose
// directive is malformed or whose drawing the engine refuses, naming both.
Result<std::vector<OutputFile>> buildManual(const Sources& sources, const Drawers& drawers);

// The sign groups in the order a learner meets them, with their headings.
struct SignGroup {
    QString key;      // the "group" of the sign files
    QString heading;
};
const std::vector<SignGroup>& signGroups();

// One outline as a small SVG picture on the four lines of the writing
// space, with a transparent background.
QString outlineSvg(const EinWortType& outline);

// A transfer's SVG document cut to the lines it wrote (the page's footer
// and empty rest left off) and without its white background.
Result<QString> cropTransferSvg(const QString& document);

// The anchor of a sign's row in the overview, made of letters and digits
// only: "t" gives "z-t", "T" gives "z-_54", ".ver" gives "z-_2ever".
QString signAnchor(const QString& name);

} // namespace qw::manual
