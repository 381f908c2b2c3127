#pragma once

class QWidget;

namespace qw::shell {

// The tags of the layout-edit mode, kept as the dynamic property "tag":
// a sizing box, and a control the edit mode disables.
constexpr int TagSizingBox = 1;
constexpr int TagEditDisabled = 2;

void setTag(QWidget* w, int tag);
int tagOf(const QWidget* w);

// Leaves the layout-edit mode on a page: every named descendant, depth
// first, is hidden when it is a sizing box and enabled when edit mode
// disables it.
void SizingBoxenVerbergen(QWidget* currentPanel);

// The main menu's sizing boxes over its two tiles and the tags of the tiles
// and the cache switches.
void tagMainMenu(QWidget* mainMenu);

} // namespace qw::shell
