#pragma once

namespace qw::preview {

// What the word preview draws besides the outline. Program-wide values that
// the driver refreshes from the option controls at every drawing.
struct PreviewOptions {
    int WortZoomStufe = 0;           // -3 .. 3
    bool HilfslinienZeigen = false;  // dashed help lines
    bool GrundlinienZeigen = true;   // solid base line (dashed with help lines when off)
    bool RasterZeigen = false;       // slant raster
    bool KerningZeigen = false;      // kerning profile and word-boundary marks
    bool WolkeZeigen = false;        // word cloud filled visibly
    bool KiVariation = false;        // random-variation switch; the page does not depend on it
};

// The states of the option controls of the word-search page, as the page
// keeps them. Defaults are the states the window opens with.
struct PreviewControls {
    bool RadioButtonZoom3 = false;   // "+++"
    bool RadioButtonZoom2 = false;   // "++"
    bool RadioButtonZoom1 = false;   // "+"
    bool RadioButtonZoom0 = true;    // "0"
    bool RadioButtonZoom1m = false;  // "-"
    bool RadioButtonZoom2m = false;  // "- -"
    bool RadioButtonZoom3m = false;  // "- - -"
    bool CheckBoxHilfslinien = false;  // "Hilfslinien"
    bool CheckBoxGrundlinien = true;   // "Grundlinie"
    bool CheckBoxRaster = false;       // "///-Raster"
    bool CheckBoxKerning = false;      // "Kerning"
    bool CheckBoxWolke = false;        // "Wolke"
    bool CheckBoxZufall = false;       // "+ Zufall"
};

// Copies the control states into the options: the first checked zoom button
// in the order "0", "+", "++", "+++", "-", "- -", "- - -" gives the zoom
// level (none checked keeps it), then the six check boxes.
void readControls(const PreviewControls& controls, PreviewOptions& options);

} // namespace qw::preview
