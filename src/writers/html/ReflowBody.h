#pragma once

// The body of the reflowing documents (HTML page, EPUB book): one block
// element per laid-out line holding heading anchors and word boxes, or an
// empty line, a table of contents or the empty lines of a page break. The
// two writers differ in units, namespaces, where the outline symbols go and
// what a table of contents looks like; those are the hooks below.

#include "writers/WriterDocument.h"
#include "writers/html/HeadingTree.h"
#include "writers/html/WordBoxes.h"

#include <QHash>
#include <QString>

#include <functional>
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

    // Walks the text as run() does without writing anything: files the margin
    // rules in the order run() meets them and shows planLine() and planBox()
    // every line and word box run() will write, so the parts of a file that
    // come before the body can be written first.
    void plan();

    const MarginRules& marginRules() const { return m_rules; }

    // Called with the body text after a line whenever it has grown large; the
    // text it leaves is where the next lines go.
    void setDrain(std::function<void(QString&)> drain) { m_drain = std::move(drain); }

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
    // The plan's view of the first word of a line and of a word box.
    virtual void planLine(const clsStenogrammWort& first) { (void)first; }
    virtual void planBox(const clsStenogrammWort& w) { (void)w; }

    WriterInput& m_in;
    const HeadingTree& m_tree;

private:
    void emptyLine();
    QString processedEmptyLine();
    void firstWord(const clsStenogrammWort& w, bool firstOfText);
    bool wordBox(const clsStenogrammWort& w);
    void lineEnd();

    QString emptyLineFragment() const;
    // The margin class of a box, built once for each combination of margins,
    // zoom and alignment; its rule is filed when it is first built.
    const MarginClass& marginOf(const clsStenogrammWort& w, BoxVariant variant);
    QString anchor(int number, int zoom) const;

    WriterProgress& m_progress;
    ReflowStyle m_style;
    QString m_body;
    MarginRules m_rules;
    struct MarginKey {
        float left = 0;
        float right = 0;
        int zoom = 0;
        BoxVariant variant = BoxVariant::Left;
        bool operator==(const MarginKey&) const = default;
    };
    friend size_t qHash(const MarginKey& k, size_t seed) {
        return qHashMulti(seed, k.left, k.right, k.zoom, int(k.variant));
    }
    QHash<MarginKey, MarginClass> m_margins;
    // The box tails (appendBoxTail) and the outline's x offset as written, by
    // what they depend on: the width, the margins, the zoom and the alignment.
    struct TailKey {
        float breite = 0;
        float left = 0;
        float right = 0;
        int zoom = 0;
        BoxVariant variant = BoxVariant::Left;
        bool operator==(const TailKey&) const = default;
    };
    friend size_t qHash(const TailKey& k, size_t seed) {
        return qHashMulti(seed, k.breite, k.left, k.right, k.zoom, int(k.variant));
    }
    struct Tail {
        QString text;
        QString x;
    };
    static constexpr qsizetype TailsKept = 8192;
    QHash<TailKey, Tail> m_tails;
    std::function<void(QString&)> m_drain;
    int m_zoom = 0;
    int m_previousZoom = 0;
    bool m_blockOpen = false;
    bool m_breakPending = false;
    int m_counter = 1;  // a line break before the closing tag of every twentieth box
};

} // namespace qw::writers
