#pragma once

// The yardsticks of the tree's and the filters' benches: the plainest read a
// competent engineer would write of the rows and columns the tree needs,
// through SQLite's own interface on the program's connection (gDB):
// sqlite3_prepare_v2, sqlite3_step and sqlite3_column_*, forward-only, every
// value touched as SQLite holds it (texts as UTF-8, ids as integers),
// nothing kept.

#include <QString>
#include <QVariantList>

namespace alv::bench {

struct BareRead {
    double ms = -1; // wall time; below 0 when the read failed (the reason on stderr)
    double cpuMs = 0; // the CPU time of this process meanwhile
    qint64 rows = 0;
};

// Every row of `sql` with `values` bound in order.
BareRead ReadBare(const QString& sql, const QVariantList& values = {});

// The whole tree's rows as the tree reads them: two scans, every artist in
// sort-name order, then every album by artist and title.
BareRead TreeScansRead();
// The same rows as one SQL join of artists and albums in the tree's order.
BareRead TreeJoinRead();

} // namespace alv::bench
