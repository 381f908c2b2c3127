#pragma once

class QWidget;

namespace qw::shell {

// The window's palette and style sheet for the light or the dark look.
void applyTheme(QWidget& window, bool light);

} // namespace qw::shell
