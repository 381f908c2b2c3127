#pragma once

#include "common/Result.h"

#include <QString>

#include <memory>

namespace qw {

// Measures the width of a text in Arial metrics. Liberation Sans, which is
// metric-compatible with Arial, is found through fontconfig.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Advance width of the text at the given size, in the units of the size
    // (a text one em wide at size 8 is 8 wide).
    virtual double width(const QString& text, double size) const = 0;
};

class FontTextMeasurer final : public TextMeasurer {
public:
    // Opens the font fontconfig picks for "Arial" (regular or bold).
    static Result<std::unique_ptr<FontTextMeasurer>> create(bool bold = false);
    // Opens a font file directly.
    static Result<std::unique_ptr<FontTextMeasurer>> fromFile(const QString& path);
    ~FontTextMeasurer() override;

    double width(const QString& text, double size) const override;

private:
    struct Impl;
    explicit FontTextMeasurer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

// The shared measurer for regular Arial text, created on first use; null
// when no suitable font is installed.
const TextMeasurer* arialMeasurer();

} // namespace qw
