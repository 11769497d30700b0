// SPDX-License-Identifier: MIT
#include "support/pathCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using wyndle::decodePath;
using wyndle::encodePath;
using wyndle::isEscapedByte;

namespace {

void require(bool condition, const char *what) {
  if (condition)
    return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}
#define CHECK(condition) require(condition, #condition)

bool hasLoneSurrogate(const QString &text, bool outsideEscapesOnly) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate() && !(outsideEscapesOnly && isEscapedByte(c)))
      return true;
  }
  return false;
}

// Escaped bytes next to each other may spell a valid UTF-8 sequence, which
// decodes as that character: the text comes back only where no run of them
// does.
bool escapeRunsStayBytes(const QString &text) {
  for (qsizetype i = 0; i < text.size();) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      i += 2; // a pair, whatever its low half
      continue;
    }
    if (!isEscapedByte(text[i])) {
      ++i;
      continue;
    }
    QByteArray run;
    qsizetype j = i;
    for (; j < text.size() && isEscapedByte(text[j]); ++j)
      run.append(char(text[j].unicode() - 0xDC00));
    if (decodePath(run) != text.mid(i, j - i))
      return false;
    i = j;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The input as a path's bytes: every byte string comes back.
  const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString decoded = decodePath(bytes);
  CHECK(encodePath(decoded) == bytes);
  // A decoded name holds no lone surrogate but the escaped bytes.
  CHECK(!hasLoneSurrogate(decoded, true));
  // Without escapes it is plain UTF-8.
  if (!hasLoneSurrogate(decoded, false))
    CHECK(decoded == QString::fromUtf8(bytes));

  // The input as UTF-16LE text.
  QString text;
  for (size_t i = 0; i + 1 < size; i += 2)
    text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
  const QByteArray encoded = encodePath(text);
  const QString back = decodePath(encoded);
  // Whatever the text, its bytes are stable and decode to a name.
  CHECK(encodePath(back) == encoded);
  CHECK(!hasLoneSurrogate(back, true));
  if (!hasLoneSurrogate(text, false)) {
    CHECK(encoded == text.toUtf8());
    CHECK(back == text);
  } else if (!hasLoneSurrogate(text, true)) {
    CHECK((back == text) == escapeRunsStayBytes(text));
  }
  return 0;
}
