// SPDX-License-Identifier: MIT
#pragma once

#include "merge/merge.h"

#include <QStringList>

namespace wyndle {

// An input that the join reads with the doubt's suggestion.
struct SuggestedReading {
  qsizetype index = 0;                    // in the paths
  Charset detected = Charset::ShiftJis;   // the detector's answer
  Charset suggestion = Charset::ShiftJis; // what it is read with
};

// Reading doubtful inputs with their suggestion: every input without a
// given charset whose verdict the doubt flags is given the suggestion. The
// heads are read on every core. Returns those inputs, in order.
QList<SuggestedReading> GiveSuggestions(const QStringList &paths, GivenCharsets &given);

} // namespace wyndle
