/*
 * Measures text by adding up the glyph advances of a FreeType face. create() asks fontconfig for a
 * font file and passes it to fromFile(), which opens the face; width() then walks the text by code
 * point and scales the sum to the wanted size. Advances are cached in font units, so one cache
 * serves every size. arialMeasurer() keeps one regular measurer for the whole process.
 */
#include "common/TextWidth.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <QHash>

#include <mutex>

namespace qw {

struct FontTextMeasurer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    double unitsPerEm = 2048;
    // Guards the cache and also the face, whose single glyph slot is overwritten by each load.
    mutable std::mutex mutex;
    mutable QHash<char32_t, double> advances;  // in font units

    // The face goes first, because closing the library frees its faces too. Either is null when
    // fromFile() gave up early.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // The caller holds the mutex. A character the font lacks maps to glyph 0 and gets that glyph's
    // advance; a glyph that fails to load is cached with width 0.
    double advance(char32_t cp) const {
        auto it = advances.constFind(cp);
        if (it != advances.constEnd()) return *it;
        double a = 0;
        const FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(cp));
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
            a = double(face->glyph->metrics.horiAdvance);
        advances.insert(cp, a);
        return a;
    }
};

FontTextMeasurer::FontTextMeasurer(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
FontTextMeasurer::~FontTextMeasurer() = default;

Result<std::unique_ptr<FontTextMeasurer>> FontTextMeasurer::fromFile(const QString& path) {
    using R = Result<std::unique_ptr<FontTextMeasurer>>;
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) return R::failure(QStringLiteral("FreeType cannot start"));
    if (FT_New_Face(impl->library, path.toLocal8Bit().constData(), 0, &impl->face) != 0)
        return R::failure(QStringLiteral("Cannot open font %1").arg(path));
    // Only scalable faces have a meaningful units_per_EM, by which width() divides.
    if (!FT_IS_SCALABLE(impl->face)) return R::failure(QStringLiteral("Font %1 is not scalable").arg(path));
    impl->unitsPerEm = impl->face->units_per_EM;
    return std::unique_ptr<FontTextMeasurer>(new FontTextMeasurer(std::move(impl)));
}

Result<std::unique_ptr<FontTextMeasurer>> FontTextMeasurer::create(bool bold) {
    using R = Result<std::unique_ptr<FontTextMeasurer>>;
    static std::mutex fcMutex;
    QString file;
    {
        std::lock_guard lock(fcMutex);
        FcConfig* config = FcInitLoadConfigAndFonts();
        if (!config) return R::failure(QStringLiteral("fontconfig cannot start"));
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "Arial:bold" : "Arial"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // fontconfig returns the nearest font even when the family is not installed, so a match
        // alone proves nothing and the family name is checked below.
        FcPattern* match = FcFontMatch(config, pattern, &result);
        if (match) {
            FcChar8* family = nullptr;
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
                const QString fam = QString::fromUtf8(reinterpret_cast<const char*>(family));
                // Only Arial itself or a font with its metrics gives the widths the layout expects.
                if (fam == QLatin1String("Arial") || fam == QLatin1String("Liberation Sans") ||
                    fam == QLatin1String("Arimo"))
                    file = QString::fromUtf8(reinterpret_cast<const char*>(path));
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
    }
    if (file.isEmpty())
        return R::failure(QStringLiteral("No font with Arial metrics found (install fonts-liberation2)"));
    return fromFile(file);
}

double FontTextMeasurer::width(const QString& text, double size) const {
    std::lock_guard lock(m->mutex);
    double units = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text[i].unicode();
        // A surrogate pair is one character and is looked up once; a lone surrogate is looked up
        // as it stands.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        units += m->advance(cp);
    }
    // With 2048 units per em, advances adding up to 1024 give 1024 * 8 / 2048 = 4 at size 8.
    return units * size / m->unitsPerEm;
}

const TextMeasurer* arialMeasurer() {
    // Initialised once, even with several threads calling. A failure is kept as well: later calls
    // return null without searching again.
    static std::unique_ptr<FontTextMeasurer> instance = [] {
        auto r = FontTextMeasurer::create(false);
        return r.ok() ? std::move(r).value() : std::unique_ptr<FontTextMeasurer>();
    }();
    return instance.get();
}

} // namespace qw
