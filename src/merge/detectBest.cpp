// SPDX-License-Identifier: MIT
#include "merge/detectBest.h"

#include "encoding/verdict.h"

namespace wyndle {

QList<SuggestedReading> GiveSuggestions(const QStringList &paths, GivenCharsets &given) {
  QList<SuggestedReading> suggested;
  // The workers read their own copy: given changes as the readings come in.
  const GivenCharsets before = given;
  // A missing file stays as it is: the join reports it.
  wyndle::verdict::forEachOnEveryCore(
      paths.size(),
      [&](qsizetype i) {
        return givenCharset(before, i) ? wyndle::verdict::Reading() : wyndle::verdict::readFileBest(paths[i]);
      },
      [&](qsizetype i, const wyndle::verdict::Reading &r) {
        if (!r.ok || !r.suggested())
          return;
        if (given.size() < paths.size())
          given.resize(paths.size());
        given[i] = r.best;
        suggested.append({i, r.detected, r.best});
      });
  return suggested;
}

} // namespace wyndle
