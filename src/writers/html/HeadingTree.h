#pragma once

// The headings of a text filed into numbered lists of up to ten levels, as
// the tables of contents of the HTML page and the EPUB book read them.
//
// Every heading takes a running number (its anchor is "gl_" + number); going
// one level deeper files a link entry under its own number in the list it
// leaves and opens a new list below it, so numbers leave gaps: a heading that
// goes deeper uses three, one that returns to a higher level two, one on
// level 9 that asks for a deeper level two, any other heading one. A walk
// over the lists in number order visits the headings depth first in the
// order of the text.

#include "common/LayoutTypes.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace qw::writers {

// Where a placed word stands in the laid-out text.
struct WordPosition {
    int paragraph = 0;
    int line = 0;
    int word = 0;
    bool operator==(const WordPosition&) const = default;
};

class HeadingTree {
public:
    static constexpr int Levels = 10;

    // Files every word of the text whose Glied is set and whose GliedText
    // is not empty. A section starts at every line whose first word has
    // Sektion, counted from 1, or for which startsSection (paragraph, line)
    // says so when it is given.
    static HeadingTree collect(const StenogrammAbsaetze& text,
                               const std::function<bool(int paragraph, int line)>& startsSection = {});

    // Files one heading that asks for `gliedZahl` (-1: the current level)
    // and lies in `section`; returns its heading number.
    int add(int gliedZahl, const QString& caption, int section = 1);

    // Whether the top list holds any entry.
    bool empty() const { return m_lists.front().empty(); }
    // The running number after the last heading.
    int last() const { return m_last; }
    // The heading number of the word at a position, 0 when it carries none.
    int numberAt(const WordPosition& p) const;
    // Heading number -> number of the section that holds the heading.
    const QHash<int, int>& sections() const { return m_sections; }

    struct Visitor {
        std::function<void(int depth, int number, const QString& caption)> heading;
        std::function<void(int depth)> enter;  // before a nested list at depth
        std::function<void(int depth)> leave;  // after it
    };
    // Depth first, in number order, from the top list at depth 0.
    void walk(const Visitor& v) const;

private:
    HeadingTree();

    // A caption, or a link to the list one level deeper.
    struct Entry {
        QString caption;
        int list = -1;  // the list a link entry opens; -1 for a caption
    };
    using List = std::map<int, Entry>;

    void walkList(int list, int depth, const Visitor& v) const;

    std::vector<List> m_lists;  // every list ever opened; 0 is the top list
    int m_current[Levels] = {};  // the current list of each level
    int m_level = 0;
    int m_last = 0;
    QHash<int, int> m_sections;
    std::map<std::tuple<int, int, int>, int> m_numbers;
};

} // namespace qw::writers
