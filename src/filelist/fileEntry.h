// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QString>

#include <optional>

namespace wyndle {

// One listed input: its path as listed, and the charset the user gave it in
// place of the detected one (none: detect).
struct FileEntry {
  QString path;
  std::optional<Charset> given;
  friend bool operator==(const FileEntry &, const FileEntry &) = default;
};

} // namespace wyndle
