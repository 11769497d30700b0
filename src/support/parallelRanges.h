// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <functional>

namespace wyndle {

// Runs work over [0, count) cut into ranges, on a few threads (at most 8,
// one per core the process may use, at least perThread items each), the
// calling thread one of them; each thread takes the next range when done
// with one, and a thread that cannot be made leaves its share to the
// others. Returns when every range is done. work must be safe to run on
// several threads at once.
void RunInRanges(qsizetype count, qsizetype perThread, const std::function<void(qsizetype, qsizetype)> &work);

} // namespace wyndle
