// SPDX-License-Identifier: MIT
#include "filelist/encodingList.h"
#include "support/pathCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what) {
  if (condition)
    return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}
#define CHECK(condition) require(condition, #condition)

} // namespace

// Any bytes either give entries or a line number within the list; the
// settings line and the entries written back (ListSettingsLine,
// EncodingListLine) parse to the same settings and entries, and each path's
// bytes are the ones in the list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const wyndle::EncodingList list = wyndle::ParseEncodingList(bytes);
  if (list.error != wyndle::EncodingList::Error::None) {
    CHECK(list.entries.isEmpty());
    CHECK(!list.settings);
    CHECK(list.errorLine >= 1);
    CHECK(list.errorLine <= bytes.count('\n') + 1);
    return 0;
  }
  CHECK(list.errorLine == 0);
  QByteArray again;
  if (list.settings)
    again = wyndle::ListSettingsLine(*list.settings);
  for (const wyndle::EncodingListEntry &e : list.entries) {
    const QByteArray path = wyndle::encodePath(e.path);
    CHECK(!path.isEmpty());
    CHECK(bytes.indexOf(path) >= 0);
    const std::optional<QByteArray> line = wyndle::EncodingListLine(e);
    CHECK(line.has_value());
    again += *line;
  }
  const wyndle::EncodingList back = wyndle::ParseEncodingList(again);
  CHECK(back.error == wyndle::EncodingList::Error::None);
  CHECK(back.entries == list.entries);
  CHECK(back.settings == list.settings);
  return 0;
}
