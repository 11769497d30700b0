// SPDX-License-Identifier: MIT
#include "encoding/icuVersion.h"

#include <unicode/uversion.h>

namespace wyndle {

// Formats the numeric version that ICU reports at run time as dotted digits, plain ASCII for
// fromLatin1.
QString icuVersion() {
  UVersionInfo info;
  u_getVersion(info);
  char text[U_MAX_VERSION_STRING_LENGTH] = {};
  u_versionToString(info, text);
  return QString::fromLatin1(text);
}

} // namespace wyndle
