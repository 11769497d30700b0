// SPDX-License-Identifier: MIT
#include "filelist/nameList.h"
#include "support/pathCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using wyndle::NameListReader;

namespace {

void require(bool condition, const char *what) {
  if (condition)
    return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}
#define CHECK(condition) require(condition, #condition)

// The names the list must give, split by hand.
QList<QByteArray> expectedNames(QByteArrayView list, NameListReader::Separator separator) {
  const char end = separator == NameListReader::Separator::Nul ? '\0' : '\n';
  QList<QByteArray> names;
  for (QByteArray name : QByteArray(list.data(), list.size()).split(end)) {
    if (separator == NameListReader::Separator::Line && name.endsWith('\r'))
      name.chop(1);
    if (!name.isEmpty())
      names << name;
  }
  return names;
}

} // namespace

// The first byte picks the separator and how the rest is cut into pieces:
// fed whole or piece by piece, the list gives the same names, and those are
// exactly its separated byte strings (a Line list with a NUL is refused at
// that NUL).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const auto separator = (data[0] & 1) ? NameListReader::Separator::Nul : NameListReader::Separator::Line;
  const qsizetype piece = 1 + (data[0] >> 1);
  const QByteArrayView list(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

  qint64 wholeError = 0;
  const QStringList whole = wyndle::ParseNameList(list, separator, &wholeError);

  NameListReader reader(separator);
  QStringList pieces;
  bool ok = true;
  for (qsizetype at = 0; ok && at < list.size(); at += piece)
    ok = reader.feed(list.sliced(at, std::min(piece, list.size() - at)), pieces);
  ok = ok && reader.finish(pieces);
  CHECK(reader.errorOffset() == wholeError);
  CHECK(ok == (wholeError < 0));

  const qsizetype nul = list.indexOf('\0');
  if (separator == NameListReader::Separator::Line) {
    CHECK(wholeError == nul);
    if (nul >= 0)
      return 0;
  } else {
    CHECK(wholeError == -1);
  }
  CHECK(whole == pieces);
  const QList<QByteArray> expected = expectedNames(list, separator);
  CHECK(whole.size() == expected.size());
  for (qsizetype i = 0; i < whole.size(); ++i)
    CHECK(wyndle::encodePath(whole[i]) == expected[i]);
  return 0;
}
