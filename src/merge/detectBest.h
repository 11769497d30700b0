// SPDX-License-Identifier: MIT
#pragma once

#include "merge/merge.h"

#include <QStringList>

namespace wyndle {

// Reading doubtful inputs with their suggestion: every input without a
// given charset whose verdict the doubt flags is given the suggestion. The
// heads are read on every core. Returns those inputs, in order.
QList<SuggestedReading> GiveSuggestions(const QStringList &paths, GivenCharsets &given);

} // namespace wyndle
