// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <vector>

namespace wyndle {

// What stat() says a path names, as the joins and the folder expansion ask.
enum class PathKind : unsigned char { Missing, File, Folder, Other };

// The kind of every path, and in *regularBytes the sizes of the regular
// files summed. A list of many names is looked up on a few threads: each
// lookup walks the whole path, and a list may name a million files.
std::vector<PathKind> StatPaths(const QStringList &paths, qint64 *regularBytes = nullptr);

} // namespace wyndle
