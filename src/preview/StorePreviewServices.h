#pragma once

#include "preview/WordPreview.h"

namespace qw::store {
class DataStore;
}

namespace qw::preview {

// Points the preview's database, text-cleaning and cancel-flag services at
// the data store; the engine and the controls are set by their owners.
void useDataStore(PreviewServices& services, store::DataStore& store);

} // namespace qw::preview
