#pragma once

// The codes of the golden outlines of the fixture character set.
namespace qw::test {

inline const char* const kGoldenCodes[] = {
    "t",    "t ed",    "ed",      "d o",      "t at(#)&komma", "k=3t", "t#3au",
    "rund t", "rund rund", "t+H d", "k=+C3t", "t leer d",      "aber", "t#3a=nd",
};

} // namespace qw::test
