#include "writers/common/WriterText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::writers;

namespace {

StenogrammZeile lineOf(std::initializer_list<const char*> texts) {
    StenogrammZeile line;
    for (const char* t : texts) {
        clsStenogrammWort w;
        w.Text = QString::fromUtf8(t);
        line.push_back(w);
    }
    return line;
}

} // namespace

TEST(WriterText, OrphanControlLooksAtTheLineAndTheOneAfterIt) {
    const StenogrammZeile word = lineOf({"Haus"});
    const StenogrammZeile blank = lineOf({"_", "\xc3\xbf", " "});
    struct Case {
        const char* name;
        StenogrammAbsaetze text;
        int line;  // in paragraph 0
        bool want;
    };
    const Case cases[] = {
        {"next line of the paragraph", {{word, word}}, 0, true},
        {"next line without text", {{word, blank}}, 0, false},
        {"the line itself without text", {{blank, word}}, 0, false},
        {"first line of the next paragraph", {{blank, word}, {word, blank}}, 1, true},
        {"next paragraph starts without text", {{word}, {blank, word}}, 0, false},
        {"next paragraph starts with an empty line", {{word}, {StenogrammZeile{}, word}}, 0, false},
        {"next paragraph has no lines", {{word}, {}}, 0, false},
        {"last line of the text", {{word}}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineAndNextShowText(c.text, 0, c.line), c.want);
    }
}
