#pragma once

#include "common/NodeKuerzel.h"
#include "common/Result.h"

#include <QStringList>
#include <QVariant>

#include <vector>

namespace qw::store {

// The 67 definition columns of table Kuerzel, in field order.
const QStringList& kuerzelColumnNames();

// One row of Kuerzel as read: the two key columns and the 67 definition
// columns in the order of kuerzelColumnNames(). An invalid QVariant is NULL.
struct KuerzelRow {
    QVariant Textteil;
    QVariant lfd_Nr_System;
    std::vector<QVariant> values;
};

// The cache key of a row, also for the message of a faulty row; a missing
// key part counts as empty.
QString kuerzelRowKey(const KuerzelRow& row);

// Builds the definition: floats from "." texts (NULL gives 0), texts (NULL
// gives ""); whole numbers, truth values, KRA and KRE must not be NULL. A
// NULL key column fails the row too.
Result<NodeKuerzel> nodeKuerzelFromRow(const KuerzelRow& row);

} // namespace qw::store
