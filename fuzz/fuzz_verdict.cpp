// SPDX-License-Identifier: MIT
#include "encoding/verdict.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using wyndle::Charset;

// Runs arbitrary bytes through the verdict code and aborts as soon as an answer contradicts
// itself. The bytes are judged once in one call, and the fields of that verdict are checked
// against each other. Then readBytesBest and a second judgeBytes, given a small chunk size, read
// the same bytes and must agree with the first verdict.
static const std::optional<Charset> outputs[] = {std::nullopt,   Charset::ShiftJis, Charset::Jis,
                                                 Charset::EucJp, Charset::Utf16Le,  Charset::Utf8,
                                                 Charset::Utf7};
// The order counts, since known() searches only the first entries: Utf16Be stands last, so it
// passes as best() (count 7) but not as detected (count 6).
static const Charset detectable[] = {Charset::ShiftJis, Charset::Jis,  Charset::EucJp,  Charset::Utf16Le,
                                     Charset::Utf8,     Charset::Utf7, Charset::Utf16Be};

static void check(bool ok) {
  if (!ok)
    std::abort();
}

static bool known(Charset charset, int count) {
  for (int i = 0; i < count; ++i)
    if (charset == detectable[i])
      return true;
  return false;
}

// The first byte picks the output charset and the chunk size; the rest is
// the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  // A first byte of 100 gives output 100 % 7 = 2, Jis, and a chunk of 1 + 14 = 15 bytes; chunks
  // run from 1 to 37.
  const std::optional<Charset> out = outputs[data[0] % 7];
  const qsizetype chunk = 1 + data[0] / 7;
  const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  const wyndle::verdict::Verdict v = wyndle::verdict::judgeBytes(bytes, out);

  check(v.ok && v.bytes == bytes.size());
  check(known(v.detected, 6) && known(v.best(), 7));
  check(v.doubtful == v.suggestion.has_value() && v.doubtful == (v.best() != v.detected));
  const qint64 breaks = v.crlf + v.lf + v.cr;
  // With one break, two lines pass only if the text does not end in a break.
  check(v.lines == breaks || (v.lines == breaks + 1 && !v.finalBreak));
  check(!v.finalBreak || breaks > 0);
  const int kinds = (v.crlf > 0) + (v.lf > 0) + (v.cr > 0);
  check((kinds == 0) == (v.lineEnding == wyndle::verdict::LineEnding::None));
  check((kinds > 1) == (v.lineEnding == wyndle::verdict::LineEnding::Mixed));
  check(v.invalid >= 0 && v.invalid <= 2 * v.bytes + 2);
  check(v.unmappable.size() == std::min<qint64>(v.unmappableTotal, wyndle::verdict::maxUnmappableListed));
  check(!out ? v.unmappableTotal == 0 : v.output == out);
  qint64 lastLine = 1, lastColumn = 0;
  for (const wyndle::verdict::Unmappable &u : v.unmappable) {
    check(u.line >= 1 && u.line <= v.lines && u.column >= 1);
    check(u.line > lastLine || (u.line == lastLine && u.column > lastColumn));
    lastLine = u.line;
    lastColumn = u.column;
  }

  // What --detect best reads, from the head alone, is the verdict's suggestion.
  check(wyndle::verdict::readBytesBest(bytes).best == v.best());

  // Chunks never change the verdict.
  const wyndle::verdict::Verdict c = wyndle::verdict::judgeBytes(bytes, out, chunk);
  check(c.detected == v.detected && c.suggestion == v.suggestion && c.lines == v.lines && c.crlf == v.crlf &&
        c.lf == v.lf && c.cr == v.cr && c.finalBreak == v.finalBreak && c.invalid == v.invalid &&
        c.unmappableTotal == v.unmappableTotal && c.unmappable.size() == v.unmappable.size());
  return 0;
}
