#pragma once

#include "common/LayoutTypes.h"
#include "common/Result.h"

#include <functional>
#include <memory>
#include <vector>

namespace qw::store {

class Database;

// Every row of the data file's table StenoListe in ascending NeueID.
Result<std::vector<TSVGStenoListeEintrag>> readStenoListe(Database& db);

// The used outlines of a transfer run: table StenoListe of the in-memory
// file attached as "mry". Every statement names that schema, so no table of
// the same name in another attached file is touched.

// Drops the table when it is there.
Status dropUsedOutlines(Database& db);

// Drops and creates the table, then writes rows into it inside one deferred
// transaction; what is not committed is rolled back on destruction. Of each
// row it stores the key, counts, widths, guide lines, stroke width and both
// paths; NeueID and PdfID start as 0 and lfd_Nr counts from 1.
class UsedOutlinesWriter {
public:
    explicit UsedOutlinesWriter(Database& db);
    ~UsedOutlinesWriter();
    UsedOutlinesWriter(const UsedOutlinesWriter&) = delete;
    UsedOutlinesWriter& operator=(const UsedOutlinesWriter&) = delete;

    // The failure of the drop, create, transaction or statement, if any;
    // add and commit then do nothing but report it.
    Status ready() const;
    Status add(const TSVGStenoListeEintrag& row);
    Status commit();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The order the writers want: first use (PDF), else most used first, ties
// by first use; rows written earlier come first among equals.
enum class UsedOutlinesOrder { FirstUse, MostUsed };

// Reads the rows in that order, writes NeueID 1, 2, ... back in one
// transaction and returns the rows with their numbers. counted runs after
// every number written.
Result<std::vector<TSVGStenoListeEintrag>> numberUsedOutlines(Database& db, UsedOutlinesOrder order,
                                                              const std::function<void()>& counted);

// Every row of the table in ascending NeueID, as the writers read it.
Result<std::vector<TSVGStenoListeEintrag>> readUsedOutlines(Database& db);

} // namespace qw::store
