#include "writers/svg/SvgKuerzen.h"

#include <cstring>

namespace qw::writers {
namespace {

struct Step {
    const char* from;
    const char* to;
};

// In this order; each replaces every occurrence left to right, without
// overlaps and without rescanning what it inserted.
constexpr Step kSteps[] = {
    {"-0.", "-."},     {" .00,", " 0,"},  {",0.00 ", ",0 "},  {".10,", ".1,"},   {".20,", ".2,"},
    {".30,", ".3,"},   {".40,", ".4,"},   {".50,", ".5,"},    {".60,", ".6,"},   {".70,", ".7,"},
    {".80,", ".8,"},   {".90,", ".9,"},   {",.00", ",0"},     {"0.00,", "0,"},   {"1.00,", "1,"},
    {"2.00,", "2,"},   {"3.00,", "3,"},   {"4.00,", "4,"},    {"5.00,", "5,"},   {"6.00,", "6,"},
    {"7.00,", "7,"},   {"8.00,", "8,"},   {"9.00,", "9,"},    {"0.00 ", "0 "},   {"1.00 ", "1 "},
    {"2.00 ", "2 "},   {"3.00 ", "3 "},   {"4.00 ", "4 "},    {"5.00 ", "5 "},   {"6.00 ", "6 "},
    {"7.00 ", "7 "},   {"8.00 ", "8 "},   {"9.00 ", "9 "},    {"m ", "m"},       {"c ", "c"},
    {" c", "c"},       {",", " "},        {" 0.", " ."},
};
static_assert(sizeof kSteps / sizeof kSteps[0] == 38);

// One step in place: no replacement is longer than what it replaces, so the
// text is rewritten from the left behind the reading position.
qsizetype replaceInPlace(char16_t* text, qsizetype size, const Step& s) {
    const qsizetype fromLen = qsizetype(std::strlen(s.from));
    const qsizetype toLen = qsizetype(std::strlen(s.to));
    const char16_t first = char16_t(s.from[0]);
    qsizetype w = 0;
    qsizetype r = 0;
    while (r < size) {
        if (text[r] == first && r + fromLen <= size) {
            qsizetype k = 1;
            while (k < fromLen && text[r + k] == char16_t(s.from[k])) ++k;
            if (k == fromLen) {
                for (qsizetype t = 0; t < toLen; ++t) text[w++] = char16_t(s.to[t]);
                r += fromLen;
                continue;
            }
        }
        text[w++] = text[r++];
    }
    return w;
}

} // namespace

void SvgKuerzen(QString& text) {
    if (text.isEmpty()) return;
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    qsizetype size = text.size();
    for (const Step& s : kSteps) size = replaceInPlace(data, size, s);
    text.truncate(size);
}

} // namespace qw::writers
