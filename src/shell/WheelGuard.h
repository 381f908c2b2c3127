#pragma once

class QWidget;

namespace qw::shell {

// Pop-up boxes inside a scroll area take the wheel only while they have the
// focus: otherwise it scrolls the area, so scrolling a page over them
// changes no setting. The wheel no longer gives them the focus either.
void leaveWheelToScrollAreas(QWidget& root);

} // namespace qw::shell
