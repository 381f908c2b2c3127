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

constexpr bool neverLonger() {
    for (const Step& s : kSteps) {
        size_t a = 0, b = 0;
        while (s.from[a]) ++a;
        while (s.to[b]) ++b;
        if (b > a) return false;
    }
    return true;
}
static_assert(neverLonger());

} // namespace

void SvgKuerzen(QString& text) {
    if (text.isEmpty()) return;
    // No step makes the text longer, so each runs in place: the write
    // position never passes the read position.
    char16_t* const d = reinterpret_cast<char16_t*>(text.data());
    qsizetype size = text.size();
    for (const Step& s : kSteps) {
        const qsizetype n = qsizetype(std::strlen(s.from));
        const char16_t first = char16_t(s.from[0]);
        qsizetype i = 0;
        while (i < size && d[i] != first) ++i;
        qsizetype j = i;
        while (i < size) {
            if (d[i] == first && i + n <= size) {
                qsizetype k = 1;
                while (k < n && d[i + k] == char16_t(s.from[k])) ++k;
                if (k == n) {
                    for (const char* t = s.to; *t; ++t) d[j++] = char16_t(*t);
                    i += n;
                    continue;
                }
            }
            d[j++] = d[i++];
        }
        size = j;
    }
    text.resize(size);
}

} // namespace qw::writers
