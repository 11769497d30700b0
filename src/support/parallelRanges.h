// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <functional>

namespace wyndle {

// Runs work over [0, count) cut into a few ranges, each on a thread of its
// own (at most 8, at least perThread items each), the first on the calling
// thread; a thread that cannot be made leaves its range to the calling
// thread. Returns when every range is done. work must be safe to run on
// several threads at once.
void RunInRanges(qsizetype count, qsizetype perThread, const std::function<void(qsizetype, qsizetype)> &work);

} // namespace wyndle
