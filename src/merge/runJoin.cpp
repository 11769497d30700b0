// SPDX-License-Identifier: MIT
#include "merge/detectBest.h"
#include "merge/joinSteps.h"
#include "merge/merge.h"

#include <algorithm>

namespace wyndle {

JoinResult runJoin(const JoinRequest &request, const MergeProgressCallback &progress, std::stop_token stop) {
  QStringList paths;
  paths.reserve(request.entries.size());
  JoinResult result;
  // Without a given charset the list stays empty: detect throughout.
  const bool anyGiven = std::any_of(request.entries.cbegin(), request.entries.cend(),
                                    [](const FileEntry &e) { return e.given.has_value(); });
  if (anyGiven)
    result.readAs.reserve(request.entries.size());
  for (const FileEntry &entry : request.entries) {
    paths << entry.path;
    if (anyGiven)
      result.readAs << entry.given;
  }
  const bool unify = request.mode == JoinMode::Unify;
  if (unify && request.readDoubtfulAsSuggested)
    result.suggested = GiveSuggestions(paths, result.readAs);
  const MergeProgressCallback checked = [&](const MergeProgress &p) {
    return !stop.stop_requested() && (!progress || progress(p));
  };
  MergeResult &merged = result;
  merged = unify ? mergeio::unifyJoin(paths, request.joint, request.options, request.target, request.output,
                                      result.readAs, checked)
                 : mergeio::plainJoin(paths, request.joint, request.options, request.target, result.readAs,
                                      checked);
  return result;
}

} // namespace wyndle
