// SPDX-License-Identifier: MIT
#include "encoding/codecCuts.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace wyndle::codec::detail {

qsizetype lastSafeCut(Charset cs, QByteArrayView bytes) {
  const qsizetype n = bytes.size();
  if (n == 0)
    return 0;
  if (cs == Charset::Utf16Le || cs == Charset::Utf16Be) {
    const qsizetype lf = cs == Charset::Utf16Le ? 0 : 1; // where the '\n' byte of a unit is
    for (qsizetype i = (n & ~qsizetype(1)) - 2; i >= 0; i -= 2)
      if (bytes[i + lf] == '\n' && bytes[i + 1 - lf] == 0)
        return i + 2;
    return 0;
  }
  const void *lf = memrchr(bytes.data(), '\n', size_t(n));
  return lf ? static_cast<const char *>(lf) - bytes.data() + 1 : 0;
}

namespace {

// ISO-2022-JP's escape sequences that name a set; the first of each set is
// the one a resumed decoder is given.
const struct {
  const char *seq;
  int length;
  bool g2;
  quint8 set;
} jisEscapes[] = {
    {"\x1B(B", 3, false, JisState::Ascii},        {"\x1B(J", 3, false, JisState::Ascii},
    {"\x1B(I", 3, false, JisState::Kana},         {"\x1B$B", 3, false, JisState::Kanji},
    {"\x1B$@", 3, false, JisState::Kanji},        {"\x1B$D", 3, false, JisState::Unsupported},
    {"\x1B$(D", 4, false, JisState::Unsupported}, {"\x1B$(C", 4, false, JisState::Korean},
    {"\x1B$A", 3, false, JisState::Chinese},      {"\x1B$(Q", 4, false, JisState::Plane1},
    {"\x1B$(O", 4, false, JisState::Plane1},      {"\x1B$(P", 4, false, JisState::Plane2},
    {"\x1B.A", 3, true, JisState::Latin1},        {"\x1B.F", 3, true, JisState::Greek},
};

QByteArrayView jisEscapeFor(bool g2, quint8 set) {
  for (const auto &k : jisEscapes)
    if (k.g2 == g2 && k.set == set)
      return QByteArrayView(k.seq, k.length);
  return {};
}

} // namespace

JisState jisStateAfter(QByteArrayView bytes, JisState before) {
  JisState s = before;
  const char *const data = bytes.data();
  const qsizetype n = bytes.size();
  if (n == 0)
    return s;
  // The last SO or SI wins: each takes effect wherever it stands.
  const void *so = memrchr(data, 0x0E, size_t(n));
  const void *si = memrchr(data, 0x0F, size_t(n));
  if (so || si)
    s.shiftedOut = std::less<const void *>()(si, so);
  // So does the last complete known escape sequence of each kind: an ESC
  // always starts a sequence of its own, also one read again after an
  // unknown one.
  for (qsizetype end = n; end > 0;) {
    const void *esc = memrchr(data, 0x1B, size_t(end));
    if (!esc)
      break;
    const qsizetype at = static_cast<const char *>(esc) - data;
    for (const auto &k : jisEscapes) {
      if (!k.g2 && at + k.length <= n && std::memcmp(data + at, k.seq, size_t(k.length)) == 0) {
        s.set = JisState::Set(k.set);
        end = 0;
        break;
      }
    }
    end = std::min(end, at);
  }
  // G2's sets are rare: look for them forward, keeping the last, by their
  // '.', which is rarer in this text than ESC.
  for (const char *q = data + 1; q < data + n; ++q) {
    q = static_cast<const char *>(std::memchr(q, '.', size_t(data + n - q)));
    if (!q)
      break;
    if (q[-1] != 0x1B)
      continue;
    for (const auto &k : jisEscapes)
      if (k.g2 && q - 1 + k.length <= data + n && std::memcmp(q - 1, k.seq, size_t(k.length)) == 0)
        s.g2 = JisState::G2(k.set);
  }
  return s;
}

QByteArray jisResume(JisState s) {
  QByteArray out;
  if (s.set != JisState::Ascii)
    out += jisEscapeFor(false, s.set);
  if (s.g2 != JisState::NoG2)
    out += jisEscapeFor(true, s.g2);
  if (s.shiftedOut)
    out += '\x0E';
  return out;
}

bool endsWithLineFeed(Charset cs, QByteArrayView lastBytes, qint64 totalSize) {
  const qsizetype n = lastBytes.size();
  if (cs == Charset::Utf16Le)
    return totalSize % 2 == 0 && n >= 2 && lastBytes[n - 2] == '\n' && lastBytes[n - 1] == 0;
  if (cs == Charset::Utf16Be)
    return totalSize % 2 == 0 && n >= 2 && lastBytes[n - 2] == 0 && lastBytes[n - 1] == '\n';
  // ISO-2022-JP included: an LF is a line feed in every mode, and ends any
  // escape or half pair before it.
  return n >= 1 && lastBytes[n - 1] == '\n';
}

} // namespace wyndle::codec::detail
