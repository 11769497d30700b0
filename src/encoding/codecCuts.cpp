#include "encoding/codecCuts.h"

#include <cstring>

namespace modADOS::codec {

qsizetype lastSafeCut(Charset cs, QByteArrayView bytes) {
  const qsizetype n = bytes.size();
  if (cs == Charset::Jis || n == 0)
    return 0;
  if (cs == Charset::Utf16Le) {
    for (qsizetype i = (n & ~qsizetype(1)) - 2; i >= 0; i -= 2)
      if (bytes[i] == '\n' && bytes[i + 1] == 0)
        return i + 2;
    return 0;
  }
  const void *lf = memrchr(bytes.data(), '\n', size_t(n));
  return lf ? static_cast<const char *>(lf) - bytes.data() + 1 : 0;
}

bool endsWithLineFeed(Charset cs, QByteArrayView lastBytes, qint64 totalSize) {
  const qsizetype n = lastBytes.size();
  if (cs == Charset::Utf16Le)
    return totalSize % 2 == 0 && n >= 2 && lastBytes[n - 2] == '\n' && lastBytes[n - 1] == 0;
  // ISO-2022-JP included: an LF is a line feed in every mode, and ends any
  // escape or half pair before it.
  return n >= 1 && lastBytes[n - 1] == '\n';
}

} // namespace modADOS::codec
