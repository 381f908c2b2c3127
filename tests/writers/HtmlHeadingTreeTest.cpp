#include "writers/html/HeadingTree.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qw;
using namespace qw::writers;

namespace {

struct Visit {
    int depth;
    int number;
    QString caption;
    bool operator==(const Visit&) const = default;
};

std::vector<Visit> visits(const HeadingTree& tree) {
    std::vector<Visit> out;
    tree.walk({[&](int d, int n, const QString& c) { out.push_back({d, n, c}); }, {}, {}});
    return out;
}

clsStenogrammWort heading(int level, const char* caption, bool section = false) {
    clsStenogrammWort w;
    w.Glied = true;
    w.GliedText = QString::fromUtf8(caption);
    w.GliedZahl = level;
    w.Sektion = section;
    return w;
}

} // namespace

TEST(HtmlHeadingTree, NumbersAndDepthsByRequestedLevel) {
    struct Case {
        const char* name;
        std::vector<int> levels;
        std::vector<int> numbers;
        std::vector<Visit> walk;  // captions are the heading's index
    };
    const Case cases[] = {
        {"0 3 3 0: one level deeper at a time", {0, 3, 3, 0}, {1, 4, 7, 9},
         {{0, 1, "0"}, {1, 4, "1"}, {2, 7, "2"}, {0, 9, "3"}}},
        {"-1 stays at the current level", {-1, -1, -1}, {1, 2, 3}, {{0, 1, "0"}, {0, 2, "1"}, {0, 3, "2"}}},
        {"deeper, then -1 joins the deeper list", {0, 1, -1, 0}, {1, 4, 5, 7},
         {{0, 1, "0"}, {1, 4, "1"}, {1, 5, "2"}, {0, 7, "3"}}},
        // Level 2, back to 1, then 3: a new level-2 list under a new link; the old list keeps its rows.
        {"a new list below a new link", {0, 1, 2, 1, 3}, {1, 4, 7, 9, 12},
         {{0, 1, "0"}, {1, 4, "1"}, {2, 7, "2"}, {1, 9, "3"}, {2, 12, "4"}}},
        // Deeper while the top list is empty: a number, an anchor, no entry.
        {"deeper before any top heading", {1, 3, -1, 1}, {1, 2, 3, 6}, {{0, 3, "2"}, {1, 6, "3"}}},
        {"no headings", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<clsStenogrammWort> line;
        for (size_t i = 0; i < c.levels.size(); ++i) line.push_back(heading(c.levels[i], std::to_string(i).c_str()));
        const HeadingTree tree = HeadingTree::collect({{line}});
        for (size_t i = 0; i < c.numbers.size(); ++i)
            EXPECT_EQ(tree.numberAt({0, 0, int(i)}), c.numbers[i]) << "heading " << i;
        EXPECT_EQ(visits(tree), c.walk);
        EXPECT_EQ(tree.empty(), c.walk.empty());
    }
}

TEST(HtmlHeadingTree, LevelNineStaysOnNine) {
    HeadingTree tree = HeadingTree::collect({});
    int number = 0;
    for (int level = 0; level <= 9; ++level) number = tree.add(level, QStringLiteral("L%1").arg(level));
    EXPECT_EQ(number, 1 + 9 * 3);
    // Asking for more than level 9 uses two numbers and stays on level 9.
    EXPECT_EQ(tree.add(12, QStringLiteral("deeper")), number + 2);
    EXPECT_EQ(tree.add(-1, QStringLiteral("same")), number + 3);
    EXPECT_EQ(tree.add(9, QStringLiteral("nine")), number + 4);
    const auto v = visits(tree);
    ASSERT_EQ(v.size(), 13u);
    EXPECT_EQ(v[9], (Visit{9, number, QStringLiteral("L9")}));
    EXPECT_EQ(v[10], (Visit{9, number + 2, QStringLiteral("deeper")}));
    EXPECT_EQ(v[11], (Visit{9, number + 3, QStringLiteral("same")}));
    EXPECT_EQ(v[12], (Visit{9, number + 4, QStringLiteral("nine")}));
}

TEST(HtmlHeadingTree, CaptionsAreNeverTakenForLinks) {
    // A caption that starts with the link marker stays a caption.
    const HeadingTree tree = HeadingTree::collect({{{heading(0, "\xc3\xbf" "3"), heading(1, "x")}}});
    EXPECT_EQ(visits(tree), (std::vector<Visit>{{0, 1, QStringLiteral("\u00FF3")}, {1, 4, QStringLiteral("x")}}));
}

TEST(HtmlHeadingTree, WordsWithoutCaptionAreNoHeadings) {
    auto noCaption = heading(0, "");
    clsStenogrammWort plain;
    const HeadingTree tree = HeadingTree::collect({{{noCaption, plain, heading(0, "A")}}});
    EXPECT_EQ(tree.numberAt({0, 0, 0}), 0);
    EXPECT_EQ(tree.numberAt({0, 0, 1}), 0);
    EXPECT_EQ(tree.numberAt({0, 0, 2}), 1);
    EXPECT_EQ(tree.last(), 1);
}

TEST(HtmlHeadingTree, SectionsCountFromLinesWithTheSectionFlag) {
    clsStenogrammWort plain;
    auto sectionWord = plain;
    sectionWord.Sektion = true;
    // A section flag on a word that is not the first of its line starts no section.
    auto lateSection = heading(0, "late", true);
    const StenogrammAbsaetze text = {
        {{heading(0, "A"), lateSection}},
        {{heading(0, "B", true)}, {sectionWord, heading(1, "C")}},
        {{}, {heading(0, "D")}},
    };
    const HeadingTree tree = HeadingTree::collect(text);
    const auto& s = tree.sections();
    EXPECT_EQ(s.value(tree.numberAt({0, 0, 0})), 1);
    EXPECT_EQ(s.value(tree.numberAt({0, 0, 1})), 1);
    EXPECT_EQ(s.value(tree.numberAt({1, 0, 0})), 2);
    EXPECT_EQ(s.value(tree.numberAt({1, 1, 1})), 3);
    EXPECT_EQ(s.value(tree.numberAt({2, 1, 0})), 3);
    EXPECT_EQ(s.size(), 5);
}

TEST(HtmlHeadingTree, WalkOpensAndClosesNestedLists) {
    const HeadingTree tree = HeadingTree::collect({{{heading(0, "A"), heading(1, "B"), heading(2, "C"), heading(0, "D")}}});
    QStringList trace;
    tree.walk({[&](int d, int n, const QString& c) { trace << QStringLiteral("%1:%2:%3").arg(d).arg(n).arg(c); },
               [&](int d) { trace << QStringLiteral("enter %1").arg(d); },
               [&](int d) { trace << QStringLiteral("leave %1").arg(d); }});
    EXPECT_EQ(trace, (QStringList{"0:1:A", "enter 1", "1:4:B", "enter 2", "2:7:C", "leave 2", "leave 1", "0:9:D"}));
}
