#pragma once

#include <QString>
#include <QStringList>

namespace qw::writers {

// The text cleaning as the writers need it when they run without the data
// store (fixtures, the developer CLI): stored substitutes back, brace tokens
// of `braceTokens` resolved, split marks dropped, and in mode 1 the text
// escaped for XML. A real run plugs in the data store's TextBereinigen.
QString basicTextBereinigen(const QString& text, int mode, const QStringList& braceTokens = {});

} // namespace qw::writers
