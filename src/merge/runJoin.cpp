// SPDX-License-Identifier: MIT
#include "merge/detectBest.h"
#include "merge/joinSteps.h"
#include "merge/merge.h"

#include <algorithm>

namespace wyndle {

QList<FileEntry> fileEntries(const QStringList &paths, const GivenCharsets &given) {
  QList<FileEntry> entries;
  entries.reserve(paths.size());
  for (qsizetype i = 0; i < paths.size(); ++i)
    entries << FileEntry{paths[i], givenCharset(given, i)};
  return entries;
}

// Order is kept, so index i means the same file in paths and in the result's readAs.
QStringList pathsOf(const QList<FileEntry> &entries) {
  QStringList paths;
  paths.reserve(entries.size());
  for (const FileEntry &entry : entries)
    paths << entry.path;
  return paths;
}

JoinResult runJoin(const JoinRequest &request, const MergeProgressCallback &progress, std::stop_token stop) {
  const QStringList paths = pathsOf(request.entries);
  JoinResult result;
  // Without a given charset the list stays empty: detect throughout.
  if (std::any_of(request.entries.cbegin(), request.entries.cend(),
                  [](const FileEntry &e) { return e.given.has_value(); })) {
    // Entries without a charset are added too, as unset values, because charsets are looked up by
    // path index.
    result.readAs.reserve(request.entries.size());
    for (const FileEntry &entry : request.entries)
      result.readAs << entry.given;
  }
  const bool unify = request.mode == JoinMode::Unify;
  // Comes before the join, which is handed the same readAs.
  if (unify && request.readDoubtfulAsSuggested)
    result.suggested = GiveSuggestions(paths, result.readAs);
  // A stop request is tested first, so the caller's callback is not called once it is seen. An
  // absent callback counts as consent, and plainJoin takes false as a cancel.
  const MergeProgressCallback checked = [&](const MergeProgress &p) {
    return !stop.stop_requested() && (!progress || progress(p));
  };
  // Assigning through the MergeResult reference replaces only that part and leaves the fields
  // JoinResult adds.
  MergeResult &merged = result;
  merged = unify ? mergeio::unifyJoin(paths, request.joint, request.options, request.target, request.output,
                                      result.readAs, checked)
                 : mergeio::plainJoin(paths, request.joint, request.options, request.target, result.readAs,
                                      checked);
  return result;
}

} // namespace wyndle
