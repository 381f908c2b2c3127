#include "writers/svg/SvgKuerzen.h"

#include <cstring>
#include <string>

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

} // namespace

void SvgKuerzen(QString& text) {
    if (text.isEmpty()) return;
    // The steps run on two buffers in turn; each copies its input once.
    std::u16string a(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    std::u16string b;
    b.reserve(a.size());
    for (const Step& s : kSteps) {
        const size_t n = std::strlen(s.from);
        const char16_t first = char16_t(s.from[0]);
        if (a.find(first) == std::u16string::npos) continue;
        b.clear();
        size_t i = 0;
        while (i < a.size()) {
            const char16_t c = a[i];
            if (c == first && i + n <= a.size()) {
                size_t k = 1;
                while (k < n && a[i + k] == char16_t(s.from[k])) ++k;
                if (k == n) {
                    for (const char* t = s.to; *t; ++t) b.push_back(char16_t(*t));
                    i += n;
                    continue;
                }
            }
            b.push_back(c);
            ++i;
        }
        a.swap(b);
    }
    text = QString(reinterpret_cast<const QChar*>(a.data()), qsizetype(a.size()));
}

} // namespace qw::writers
