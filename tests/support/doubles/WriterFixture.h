#pragma once

// A writers' document and the values the writers start from, from a JSON
// file, for tests and the developer CLI.
//
// {
//   "settings": { "PageFormat": "A4_1SeiteH", "TransferZoomLevel": 0, "LogoFlag": false, ... },
//   "globals":  { "DocumentTitle": "Kurs/Teil 2", "Author": "", "OutputSvg": 1, ... },
//   "now": "2026-12-27T10:30:00",            fixed local time (default: that date at noon)
//   "template": "A4_1SeiteH",                a key of the data file's Vorlagen,
//            or { "from": "A4_1SeiteH", "Zeile1Y": 60, ... }   that row with changes,
//            or { "Prolog": "...", "Breite": 500, ... }        a row of its own,
//            or null                                           no row (missing template);
//                                            absent: the row of settings.PageFormat
//   "outlines": [ { "StenoKey": "Haus_##p0_##0", "BreiteN": 30, "BreiteW": 24,
//                   "Kurve": "m 1.00,40.00 c ...", ... } ],      rows of StenoListe in order;
//                                            NeueID defaults to the position from 1
//   "wordDefaults": { "LinieG": true, ... }, fields every placed word starts with
//   "paragraphs": [
//     { "wordDefaults": { "Ausrichtung": "M" },               for this paragraph's words
//       "lines": [ [ "Haus_##p0_##0", { "KeyStenogrammListe": "...", "Xpos": 40 } ],
//                  [ "&&nsr" ], [ "&&gv", "Haus_##p0_##0" ], [] ] } ]
// }
//
// A word is an object with the fields of clsStenogrammWort, or a text: a
// text starting with "&&ns" is a page break, "&&gv" the table-of-contents
// placeholder, any other text the KeyStenogrammListe of a word. A word
// without Breite takes its outline's BreiteN; without Text, the key up to
// "_##"; without Xpos, 1 for the first word of a line and 2 units after the
// previous word otherwise; WortID counts the entries from 1. Unknown names
// are errors, so a typo never passes silently.
//
// The document's clock is the fixed time, its cleaner the basic text
// cleaning, its measurer the Arial measurer; the caller sets the UI port and
// the output folder.

#include "writers/WriterDocument.h"

#include "common/Result.h"

#include <QByteArray>
#include <functional>
#include <utility>

namespace qw::writers {

// Looks a page template up by key (the data file, for the CLI and tests).
using TemplateSource = std::function<Result<std::optional<PageTemplate>>(const QString& key)>;

// A document and the values the writers start from.
struct WriterFixture {
    WriterDocument doc;
    WriterGlobals globals;

    // Runs a writer and takes over what it hands on, every value as one
    // record carries them from writer to writer, and the outlines' PDF ids.
    template <typename W>
    WriterOutcome schreiben(W&& writer) {
        WriterOutcome o = writer(std::as_const(doc), std::as_const(globals));
        globals = o.werte;
        for (auto id = o.pdfIds.constBegin(); id != o.pdfIds.constEnd(); ++id) doc.pdfIdSetzen(id.key(), id.value());
        return o;
    }
    WriterOutcome schreiben(Writer writer) { return schreiben<Writer>(std::move(writer)); }
};

Result<WriterFixture> parseWriterFixture(const QByteArray& json, const TemplateSource& templates);
Result<WriterFixture> loadWriterFixture(const QString& path, const TemplateSource& templates);

} // namespace qw::writers
