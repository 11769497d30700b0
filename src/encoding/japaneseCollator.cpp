// SPDX-License-Identifier: MIT
#include "encoding/japaneseCollator.h"

#include <cstdint>

#include <unicode/ucol.h>

namespace wyndle {

JapaneseCollator::JapaneseCollator(Strength strength) {
  UErrorCode status = U_ZERO_ERROR;
  collator = ucol_open("ja", &status);
  // A failed open leaves a null collator, which compare and the destructor both test for, so the
  // object stays usable.
  if (U_FAILURE(status)) {
    collator = nullptr;
    return;
  }
  if (strength == Strength::Letters) {
    ucol_setStrength(collator, UCOL_SECONDARY);
  } else {
    // ucol_open may have left a warning in status, so it is reset before the next call.
    status = U_ZERO_ERROR;
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_IDENTICAL, &status);
  }
}

JapaneseCollator::~JapaneseCollator() {
  if (collator)
    ucol_close(collator);
}

int JapaneseCollator::compare(QStringView a, QStringView b) const {
  if (!collator) {
    const int r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  // The lengths are passed because a view need not end in a zero.
  const UCollationResult r =
      ucol_strcoll(collator, reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                   reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()));
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

} // namespace wyndle
