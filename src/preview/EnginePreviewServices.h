#pragma once

#include "preview/WordPreview.h"

namespace qw::engine {
class OutlineBuilder;
}

namespace qw::preview {

// Draws the preview's outlines with the builder. The builder keeps the
// running colour and bold switch; the preview's program-wide values follow
// it after every build. The builder must outlive the services.
void useOutlineBuilder(PreviewServices& services, engine::OutlineBuilder& builder);

} // namespace qw::preview
