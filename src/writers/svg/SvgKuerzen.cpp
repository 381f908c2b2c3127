#include "writers/svg/SvgKuerzen.h"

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
    for (const Step& s : kSteps) text.replace(QLatin1String(s.from), QLatin1String(s.to));
}

} // namespace qw::writers
