// SPDX-License-Identifier: MIT
#include "cli/jsonText.h"

#include "support/pathCodec.h"

namespace wyndle::jsontext {

// Writes text as a quoted JSON string in UTF-8, one character or surrogate pair at a time. Control
// characters, escaped path bytes and lone surrogates become four-digit escapes, since UTF-8 has no
// form for a surrogate alone.
QByteArray string(const QString &text) {
  QByteArray out;
  out.reserve(text.size() + 2);
  out += '"';
  const auto escape = [&](char16_t u) { out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0'); };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const char16_t u = c.unicode();
    if (u == u'"' || u == u'\\') {
      out += '\\';
      out += char(u);
    } else if (u == u'\n') {
      out += "\\n";
    } else if (u == u'\r') {
      out += "\\r";
    } else if (u == u'\t') {
      out += "\\t";
    } else if (u < 0x20 || wyndle::isEscapedByte(c)) {
      escape(u);
    } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      // Both halves are converted together; the extra step then passes over the second.
      out += QStringView(text).sliced(i, 2).toUtf8();
      ++i;
    } else if (c.isSurrogate()) {
      escape(u);
    } else {
      out += QStringView(&c, 1).toUtf8();
    }
  }
  out += '"';
  return out;
}

} // namespace wyndle::jsontext
