#include "writers/html/HeadingTree.h"

#include <algorithm>

namespace qw::writers {

HeadingTree::HeadingTree() : m_lists(1) {}

HeadingTree HeadingTree::collect(const StenogrammAbsaetze& text, const std::function<bool(int, int)>& startsSection) {
    HeadingTree tree;
    int section = 1;
    for (int i = 0; i < int(text.size()); ++i) {
        const auto& para = text[size_t(i)];
        for (int k = 0; k < int(para.size()); ++k) {
            const auto& line = para[size_t(k)];
            for (int m = 0; m < int(line.size()); ++m) {
                const clsStenogrammWort& w = line[size_t(m)];
                if (m == 0 && (startsSection ? startsSection(i, k) : w.Sektion)) ++section;
                if (!w.Glied || w.GliedText.isEmpty()) continue;
                tree.m_numbers[{i, k, m}] = tree.add(w.GliedZahl, w.GliedText, section);
            }
        }
    }
    return tree;
}

int HeadingTree::add(int gliedZahl, const QString& caption, int section) {
    // Below -1 counts as the top level, beyond 9 as deeper than the deepest.
    const int wanted = gliedZahl == -1 ? -1 : std::clamp(gliedZahl, 0, Levels);
    ++m_last;
    if (wanted == -1 || wanted == m_level) {
        m_lists[size_t(m_current[m_level])][m_last] = {caption, -1};
    } else if (wanted > m_level) {
        if (m_level == Levels - 1) {
            ++m_last;
            m_lists[size_t(m_current[m_level])][m_last] = {caption, -1};
        } else if (!m_lists.front().empty()) {
            // One level deeper, whatever depth was asked for.
            const int parent = m_current[m_level];
            m_lists.emplace_back();
            const int opened = int(m_lists.size()) - 1;
            ++m_level;
            m_current[m_level] = opened;
            ++m_last;
            m_lists[size_t(parent)][m_last] = {QString(), opened};
            ++m_last;
            m_lists[size_t(opened)][m_last] = {caption, -1};
        }
        // Deeper while the top list is still empty: the heading keeps its
        // number and anchor but no table of contents leads to it.
    } else {
        m_level = wanted;
        ++m_last;
        m_lists[size_t(m_current[m_level])][m_last] = {caption, -1};
    }
    m_sections.insert(m_last, section);
    return m_last;
}

int HeadingTree::numberAt(const WordPosition& p) const {
    const auto it = m_numbers.find({p.paragraph, p.line, p.word});
    return it == m_numbers.end() ? 0 : it->second;
}

void HeadingTree::walk(const Visitor& v) const { walkList(0, 0, v); }

void HeadingTree::walkList(int list, int depth, const Visitor& v) const {
    for (const auto& [number, entry] : m_lists[size_t(list)]) {
        if (entry.list < 0) {
            if (v.heading) v.heading(depth, number, entry.caption);
            continue;
        }
        if (v.enter) v.enter(depth + 1);
        walkList(entry.list, depth + 1, v);
        if (v.leave) v.leave(depth + 1);
    }
}

} // namespace qw::writers
