// SPDX-License-Identifier: MIT
#include "settings/iniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool isCanonicalPart(QStringView part) {
  if (part.isEmpty() || part.size() > 2 || (part.size() == 2 && part.front() == u'0'))
    return false;
  for (const QChar c : part)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
      return false;
  return true;
}

} // namespace

// The first byte is the mask; the rest is read twice: as a stored value
// (Latin-1) and as a text (UTF-16LE code units).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const quint8 mask = data[0];
  const QByteArrayView rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

  // A value that decodes re-encodes to a form no longer than itself (so a
  // setting that fitted on reading fits on writing) that gives the same text.
  const QString value = QString::fromLatin1(rest);
  if (const std::optional<QString> text = wyndle::ini::DecodeHexText(value, mask)) {
    const QString again = wyndle::ini::EncodeHexText(*text, mask);
    if (again.size() > value.size())
      std::abort();
    const std::optional<QString> back = wyndle::ini::DecodeHexText(again, mask);
    if (!back || *back != *text)
      std::abort();
  }

  // Every text encodes to "&"-separated upper-case parts without leading
  // zeros, two per code unit, and comes back whole.
  QString text(rest.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i)
    text[i] = QChar(char16_t(uint8_t(rest[2 * i]) | (uint8_t(rest[2 * i + 1]) << 8)));
  const QString encoded = wyndle::ini::EncodeHexText(text, mask);
  if (text.isEmpty() != encoded.isEmpty())
    std::abort();
  if (!text.isEmpty()) {
    if (encoded.front() != u'&')
      std::abort();
    qsizetype parts = 0;
    for (const QStringView part : QStringView(encoded).mid(1).tokenize(u'&')) {
      if (!isCanonicalPart(part))
        std::abort();
      ++parts;
    }
    if (parts != 2 * text.size())
      std::abort();
  }
  const std::optional<QString> decoded = wyndle::ini::DecodeHexText(encoded, mask);
  if (!decoded || *decoded != text)
    std::abort();
  return 0;
}
