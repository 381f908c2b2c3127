#pragma once

#include "transfer/Kettenwort.h"

#include <QString>
#include <QStringList>

namespace qw::transfer {

// A text listing of the split parts, one tab-separated row per part after
// a header row; for the developer tool and its checked-in expectations.
// Backslashes, control characters and the no-break space are escaped.
QString splitListing(const Wortketten& w);

// A text escaped as the listings escape it.
QString listingText(const QString& s);

} // namespace qw::transfer
