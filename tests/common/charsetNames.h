// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// Test tables name charsets as the detector and the writer do ("SJIS",
// "UTF-8"); these turn such a name into the Charset the code takes, and back.
namespace testcharsets {

inline wyndle::Charset charsetNamed(QStringView name) {
  const std::optional<wyndle::Charset> c = wyndle::charsetFromName(name);
  if (!c)
    qFatal("no charset is named '%s'", qPrintable(name.toString()));
  return *c;
}

// Empty: none.
inline std::optional<wyndle::Charset> maybeNamed(QStringView name) {
  return name.isEmpty() ? std::nullopt : std::optional(charsetNamed(name));
}

inline QString nameOf(wyndle::Charset c) { return wyndle::detectorName(c); }
inline QString nameOf(std::optional<wyndle::Charset> c) { return c ? nameOf(*c) : QString(); }

} // namespace testcharsets
