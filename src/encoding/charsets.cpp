// SPDX-License-Identifier: MIT
#include "encoding/charsets.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <vector>

namespace wyndle {

namespace {

using namespace std::string_view_literals;

// One row a charset. ISO-2022-JP and EUC-JP are read, and written as the
// joint of a plain join, but never offered as an output. UTF-16 big-endian
// is never detected either: a user names it for a file the detector took
// for something else; it is written only as such a file's joint. UTF-8
// without its mark is written only; by name it is "UTF-8" with the mark
// turned off, so a name lookup finds the row with the mark first.
constexpr std::array table{
    // clang-format off
    CharsetInfo{Charset::Utf16Le,  "UNICODE", "UTF-16",    "\xFF\xFE"sv,     true, true, 1, QT_TRANSLATE_NOOP("Charsets", "UTF-16 テキストファイル(*.txt)"),    u"*.txt", "UTF-16"sv},
    CharsetInfo{Charset::Utf8,     "UTF8",    "UTF-8",     "\xEF\xBB\xBF"sv, true, true, 2, QT_TRANSLATE_NOOP("Charsets", "UTF-8 テキストファイル(*.txt)"),     u"*.txt", "UTF-8"sv},
    CharsetInfo{Charset::Utf7,     "UTF7",    "UTF-7",     ""sv,             true, true, 3, QT_TRANSLATE_NOOP("Charsets", "UTF-7 テキストファイル(*.txt)"),     u"*.txt", "UTF-7"sv},
    CharsetInfo{Charset::ShiftJis, "SJIS",    "Shift_JIS", ""sv,             true, true, 4, QT_TRANSLATE_NOOP("Charsets", "Shift_JIS テキストファイル(*.txt)"), u"*.txt", "Shift_JIS"sv},
    CharsetInfo{Charset::Utf8NoMark, ""sv,    "UTF-8",     ""sv,             true, false, 5, QT_TRANSLATE_NOOP("Charsets", "UTF-8 BOMなし (*.txt)"),             u"*.txt", "UTF-8"sv},
    CharsetInfo{Charset::Jis,      "JIS",     ""sv,        ""sv,             true, true, 0, "",                                   u"", "ISO-2022-JP"sv},
    CharsetInfo{Charset::EucJp,    "EUC",     ""sv,        ""sv,             true, true, 0, "",                                   u"", "EUC-JP"sv},
    CharsetInfo{Charset::Utf16Be,  "UTF16BE", ""sv,        "\xFE\xFF"sv,     true, true, 0, "",                                   u"", "UTF-16BE"sv},
    // clang-format on
};

bool sameName(QStringView name, std::string_view candidate) {
  return !candidate.empty() &&
         name.compare(QLatin1String(candidate.data(), qsizetype(candidate.size())), Qt::CaseInsensitive) == 0;
}

QString toQString(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

} // namespace

QString CharsetInfo::detectorQName() const { return toQString(detectorName); }

QString CharsetInfo::writerQName() const { return toQString(writerName); }

QString CharsetInfo::displayQName() const { return toQString(displayName); }

std::span<const CharsetInfo> charsetTable() { return table; }

const CharsetInfo &charsetInfo(Charset charset) {
  const auto row =
      std::find_if(table.begin(), table.end(), [&](const CharsetInfo &c) { return c.charset == charset; });
  // Every Charset has its row; the first stands in for a value cast from nowhere.
  Q_ASSERT(row != table.end());
  return row != table.end() ? *row : table.front();
}

std::optional<Charset> charsetFromName(QStringView name) {
  for (const CharsetInfo &c : table)
    if (sameName(name, c.detectorName) || sameName(name, c.writerName))
      return c.charset;
  return std::nullopt;
}

std::optional<Charset> outputCharsetFromName(QStringView name) {
  for (const CharsetInfo &c : table)
    if (sameName(name, c.writerName))
      return c.charset;
  return std::nullopt;
}

std::optional<Charset> charsetFromExtIndex(int extIndex) {
  for (const CharsetInfo &c : table)
    if (c.extIndex != 0 && c.extIndex == extIndex)
      return c.charset;
  return std::nullopt;
}

QStringList outputCharsetNames() {
  QStringList names;
  for (const CharsetInfo &c : table)
    if (!c.writerName.empty() && !names.contains(c.writerQName()))
      names << c.writerQName();
  return names;
}

QStringList decodableCharsetNames() {
  std::vector<const CharsetInfo *> rows;
  for (const CharsetInfo &c : table)
    if (c.decodes)
      rows.push_back(&c);
  std::sort(rows.begin(), rows.end(), [](auto *a, auto *b) { return int(a->charset) < int(b->charset); });
  QStringList names;
  for (const CharsetInfo *c : rows)
    names << c->detectorQName();
  return names;
}

QString charsetName(Charset charset) {
  const CharsetInfo &c = charsetInfo(charset);
  return c.writerName.empty() ? c.detectorQName() : c.writerQName();
}

QString AutomaticFilterList() {
  std::vector<const CharsetInfo *> types;
  for (const CharsetInfo &c : table)
    if (c.extIndex != 0)
      types.push_back(&c);
  std::sort(types.begin(), types.end(), [](auto *a, auto *b) { return a->extIndex < b->extIndex; });
  QString list;
  for (const CharsetInfo *c : types) {
    list.append(QCoreApplication::translate("Charsets", c->saveLabel)).append(QChar(u'\0'));
    list.append(QStringView(c->savePattern)).append(QChar(u'\0'));
  }
  return list.append(QChar(u'\0'));
}

} // namespace wyndle
