#pragma once

#include <soci/soci.h>

namespace zelmora::db {

// Helpers for a statement prepared once and run again and again with the values it is bound to by
// reference (each run sets them, then fetches).

// Steps a kept query to its end when it goes, unless it got there: no read stays open on the
// connection between requests, as an open read would hold back the journal's checkpoints, and a
// later write of this connection would fail once another program has written.
struct TDrain {
    soci::statement& statement;
    bool ended = false;
    ~TDrain()
    {
        if (ended)
            return;
        try {
            while (statement.fetch()) {
            }
        } catch (...) {
            // The next run starts the statement afresh anyway.
        }
    }
};

// Runs a kept query for its first row and hands the row to `read`; false when there is none.
template <typename Read>
bool FetchFirst(soci::statement& statement, const soci::row& row, Read read)
{
    if (!statement.execute(true))
        return false;
    const TDrain drain{statement};
    read(row);
    return true;
}

// Runs a kept query and hands every row to `read`, in order.
template <typename Read>
void FetchEach(soci::statement& statement, const soci::row& row, Read read)
{
    if (!statement.execute(true))
        return;
    TDrain drain{statement};
    do
        read(row);
    while (statement.fetch());
    drain.ended = true;
}

}  // namespace zelmora::db
