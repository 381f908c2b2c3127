#include "preview/PreviewOptions.h"

namespace qw::preview {

void readControls(const PreviewControls& c, PreviewOptions& o) {
    const struct {
        bool checked;
        int level;
    } zoom[] = {{c.RadioButtonZoom0, 0},  {c.RadioButtonZoom1, 1},   {c.RadioButtonZoom2, 2},  {c.RadioButtonZoom3, 3},
                {c.RadioButtonZoom1m, -1}, {c.RadioButtonZoom2m, -2}, {c.RadioButtonZoom3m, -3}};
    for (const auto& button : zoom) {
        if (button.checked) {
            o.WortZoomStufe = button.level;
            break;
        }
    }
    o.HilfslinienZeigen = c.CheckBoxHilfslinien;
    o.GrundlinienZeigen = c.CheckBoxGrundlinien;
    o.RasterZeigen = c.CheckBoxRaster;
    o.KerningZeigen = c.CheckBoxKerning;
    o.WolkeZeigen = c.CheckBoxWolke;
    o.KiVariation = c.CheckBoxZufall;
}

} // namespace qw::preview
