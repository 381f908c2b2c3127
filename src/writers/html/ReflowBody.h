#pragma once

// The body of the reflowing documents (HTML page, EPUB book): one block
// element per laid-out line holding heading anchors and word boxes, or an
// empty line, a table of contents or the empty lines of a page break. The
// two writers differ in units, namespaces, where the outline symbols go and
// what a table of contents looks like; those are the hooks below.

#include "writers/WriterInput.h"
#include "writers/html/HeadingTree.h"
#include "writers/html/WordBoxes.h"

#include <QString>

#include <optional>

namespace qw::writers {

class WriterProgress;

struct ReflowStyle {
    UnitMode mode = UnitMode::Pixel;
    QString svgStart = QStringLiteral("<svg");  // start of every svg element, with namespaces where needed
    bool helpLinesAlone = false;                // help lines also without the base line
    bool footerFromLines = false;               // lines set the footer numbering values
};

class ReflowBody {
public:
    ReflowBody(WriterInput& in, const HeadingTree& tree, WriterProgress& progress, ReflowStyle style);
    virtual ~ReflowBody() = default;

    // Walks the whole text; false when it ended early (a cancel, or an
    // outline that could not be found).
    bool run();

    const MarginRules& marginRules() const { return m_rules; }

protected:
    // The text the lines go to.
    QString& body() { return m_body; }

    // At the first word of a line, before anything of it is written;
    // true when the line starts a new file (the zoom comparison restarts).
    virtual bool startLine(const clsStenogrammWort& first) { (void)first; return false; }
    // The table of contents at a placeholder, for the current zoom level.
    virtual QString contentsBlock(int zoom) = 0;
    // The NeueID of a word's outline; none ends the run (after its messages).
    virtual std::optional<int> outlineOf(const clsStenogrammWort& w) = 0;

    WriterInput& m_in;
    const HeadingTree& m_tree;

private:
    void emptyLine();
    QString processedEmptyLine();
    void firstWord(const clsStenogrammWort& w, bool firstOfText);
    bool wordBox(const clsStenogrammWort& w);
    void lineEnd();

    QString emptyLineFragment() const;
    QString anchor(int number, int zoom) const;

    WriterProgress& m_progress;
    ReflowStyle m_style;
    QString m_body;
    MarginRules m_rules;
    int m_zoom = 0;
    int m_previousZoom = 0;
    bool m_blockOpen = false;
    bool m_breakPending = false;
    int m_counter = 1;  // a line break before the closing tag of every twentieth box
};

} // namespace qw::writers
