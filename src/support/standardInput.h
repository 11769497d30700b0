// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

namespace wyndle {

// Why standard input could not be made a path: where it failed (empty:
// standard input itself, otherwise the folder of the spool file) and errno.
struct StandardInputFailure {
  QString folder;
  int errnum = 0;
};

// Standard input as a path that can be opened. A pipe or a file is opened
// again through /dev/stdin and read as the reader reaches it; anything else
// (a terminal, a socket, a file read part way, with readTwice also a pipe)
// is first copied into an unnamed temporary file that then stands in as
// standard input. Nothing, with *failure filled, when that fails.
std::optional<QString> standardInputPath(bool readTwice, StandardInputFailure *failure);

} // namespace wyndle
