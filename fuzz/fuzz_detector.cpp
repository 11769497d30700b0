// SPDX-License-Identifier: MIT
#include "encoding/detector.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Runs the detector on arbitrary bytes, empty input included, and aborts when the name it returns
// is not in this table.
static const char *const names[] = {"SJIS", "JIS", "EUC", "UNICODE", "UTF8", "UTF7"};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString name =
      wyndle::detector::detectName(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
  // The comparison is exact and case-sensitive, so "utf8" or an empty name falls through to the
  // abort.
  for (const char *known : names)
    if (name == QLatin1String(known))
      return 0;
  std::abort(); // always one of the six names
}
