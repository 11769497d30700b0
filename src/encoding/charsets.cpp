// SPDX-License-Identifier: MIT
#include "encoding/charsets.h"
#include "encoding/icuCharsets.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <vector>

namespace wyndle {

namespace {

using namespace std::string_view_literals;

// One row a charset, outputs first in the save dialog's order. ExtIndex 1
// to 5 are the first outputs; the ones after came later and keep their
// numbers after them, so a stored ExtIndex always names the same type.
// UTF-8 and UTF-16 without their mark are written only; by name they are
// the rows with the mark turned off, so a name lookup finds the row with the
// mark first. A row whose writer name is empty is read, and written only as
// the joint of a plain join.
constexpr std::array table{
    // clang-format off
    CharsetInfo{Charset::Utf16Le,  "UNICODE", "UTF-16",    "\xFF\xFE"sv,     true, true, 1, QT_TRANSLATE_NOOP("Charsets", "UTF-16 テキストファイル(*.txt)"),    u"*.txt", "UTF-16"sv, "UTF-16LE"sv},
    CharsetInfo{Charset::Utf8,     "UTF8",    "UTF-8",     "\xEF\xBB\xBF"sv, true, true, 2, QT_TRANSLATE_NOOP("Charsets", "UTF-8 テキストファイル(*.txt)"),     u"*.txt", "UTF-8"sv},
    CharsetInfo{Charset::Utf7,     "UTF7",    "UTF-7",     ""sv,             true, true, 3, QT_TRANSLATE_NOOP("Charsets", "UTF-7 テキストファイル(*.txt)"),     u"*.txt", "UTF-7"sv},
    CharsetInfo{Charset::ShiftJis, "SJIS",    "Shift_JIS", ""sv,             true, true, 4, QT_TRANSLATE_NOOP("Charsets", "Shift_JIS テキストファイル(*.txt)"), u"*.txt", "Shift_JIS"sv, "CP932 Windows-31J MS932"sv},
    CharsetInfo{Charset::Utf8NoMark, ""sv,    "UTF-8",     ""sv,             true, false, 5, QT_TRANSLATE_NOOP("Charsets", "UTF-8 BOMなし (*.txt)"),             u"*.txt", "UTF-8"sv},
    CharsetInfo{Charset::EucJp,    "EUC",     "EUC-JP",    ""sv,             true, true, 6, QT_TRANSLATE_NOOP("Charsets", "EUC-JP テキストファイル(*.txt)"),    u"*.txt", "EUC-JP"sv},
    CharsetInfo{Charset::Jis,      "JIS",     "ISO-2022-JP", ""sv,           true, true, 7, QT_TRANSLATE_NOOP("Charsets", "ISO-2022-JP テキストファイル(*.txt)"), u"*.txt", "ISO-2022-JP"sv},
    CharsetInfo{Charset::Utf16Be,  "UTF16BE", "UTF-16BE",  "\xFE\xFF"sv,     true, true, 8, QT_TRANSLATE_NOOP("Charsets", "UTF-16BE テキストファイル(*.txt)"),  u"*.txt", "UTF-16BE"sv},
    CharsetInfo{Charset::Utf16LeNoMark, ""sv, "UTF-16",    ""sv,             true, false, 9, QT_TRANSLATE_NOOP("Charsets", "UTF-16LE BOMなし (*.txt)"),          u"*.txt", "UTF-16LE"sv},
    // clang-format on
};

// An empty candidate matches nothing, not even an empty name, because a row may leave its detector
// or writer name empty. The comparison goes by length, since a candidate cut out of the aliases
// has no NUL after it.
bool sameName(QStringView name, std::string_view candidate) {
  return !candidate.empty() &&
         name.compare(QLatin1String(candidate.data(), qsizetype(candidate.size())), Qt::CaseInsensitive) == 0;
}

QString toQString(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// Each name of a row: detector, writer, then the aliases.
template <typename F> void forEachName(const CharsetInfo &c, F f) {
  for (const std::string_view name : {c.detectorName, c.writerName})
    if (!name.empty())
      f(name);
  std::string_view rest = c.aliases;
  while (!rest.empty()) {
    const size_t space = rest.find(' ');
    f(rest.substr(0, space));
    // For "CP932 Windows-31J MS932" the first space is at 5, so f gets "CP932" and "Windows-31J
    // MS932" is left. At the last alias find gives npos, and without the test npos + 1 would wrap
    // to 0 and the loop would never end. Aliases need single spaces between them: two in a row
    // would hand f an empty name.
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
}

bool hasName(const CharsetInfo &c, QStringView name) {
  bool found = false;
  // forEachName cannot stop early, so once found is true the remaining names are passed over
  // without being compared.
  forEachName(c, [&](std::string_view n) { found = found || sameName(name, n); });
  return found;
}

// A name as it is compared loosely: lower case, without '-', '_' and spaces.
QString looseName(QStringView name) {
  QString s;
  s.reserve(name.size());
  for (const QChar c : name)
    if (c != u'-' && c != u'_' && c != u' ')
      s += c.toLower();
  return s;
}

// An output needs a writer name as well as a converter that encodes, since a row can be able to
// encode and still not be offered. For an input the decodes flag alone decides.
bool serves(const CharsetInfo &c, CharsetUse use) {
  return use == CharsetUse::Output ? c.encodes && !c.writerName.empty() : c.decodes;
}

// The optimal string alignment distance: edits, transpositions counted once.
int distance(QStringView a, QStringView b) {
  // Three rows of the edit table are enough: cur is being filled, prev is the row before it and
  // prev2 the one before that, which only the transposition reads. prev starts as the row for an
  // empty a, where reaching j characters of b takes j insertions.
  std::vector<int> prev2(b.size() + 1), prev(b.size() + 1), cur(b.size() + 1);
  for (qsizetype j = 0; j <= b.size(); ++j)
    prev[j] = int(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    cur[0] = int(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      // The three choices are dropping a character of a, inserting one of b, and a match or
      // substitution.
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      // Two neighbours in swapped order cost one edit: "sijs" against "sjis" gets prev2[1] + 1 = 1
      // at i = j = 3, where single edits would give 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        cur[j] = std::min(cur[j], prev2[j - 2] + 1);
    }
    // The swaps move the finished row into prev and the one before it into prev2. cur is left with
    // stale values, all of which the next round overwrites.
    std::swap(prev2, prev);
    std::swap(prev, cur);
  }
  // The last row was swapped into prev. With an empty a the loop never ran, and this is still
  // right: the length of b.
  return prev[b.size()];
}

} // namespace

QString CharsetInfo::detectorQName() const { return toQString(detectorName); }

QString CharsetInfo::writerQName() const { return toQString(writerName); }

QString CharsetInfo::displayQName() const { return toQString(displayName); }

std::span<const CharsetInfo> charsetTable() { return table; }

const CharsetInfo &charsetInfo(Charset charset) {
  // Values made for ICU names have no row in the table, so they must be looked up here first,
  // before the search below asserts that a row exists.
  if (const CharsetInfo *icuRow = icuCharsetInfo(charset))
    return *icuRow;
  const auto row =
      std::find_if(table.begin(), table.end(), [&](const CharsetInfo &c) { return c.charset == charset; });
  // Every Charset has its row; the first stands in for a value cast from nowhere.
  Q_ASSERT(row != table.end());
  // Q_ASSERT is compiled out of release builds, so the end iterator still has to be ruled out
  // before it is dereferenced.
  return row != table.end() ? *row : table.front();
}

std::optional<Charset> charsetFromName(QStringView name) {
  // The first row in table order wins: "utf-16" is the writer name of two rows and gives Utf16Le,
  // the earlier one. displayName is not compared. Only a name that no row has goes on to ICU.
  for (const CharsetInfo &c : table)
    if (hasName(c, name))
      return c.charset;
  return madeIcuCharset(name);
}

// detail::Encoder maps its charset through here, so its tests for Utf8 and Utf16Le also cover the
// two rows without a mark.
Charset bytesCharset(Charset charset) {
  switch (charset) {
  case Charset::Utf8NoMark:
    return Charset::Utf8;
  case Charset::Utf16LeNoMark:
    return Charset::Utf16Le;
  default:
    return charset;
  }
}

std::optional<Charset> charsetForUse(QStringView name, CharsetUse use) {
  std::optional<Charset> found = charsetFromName(name);
  if (!found)
    found = icuCharsetFromName(name);
  // The use is checked only on the one charset found. If that cannot serve, the answer is absent
  // and no later row with the same name is tried.
  return found && serves(charsetInfo(*found), use) ? found : std::nullopt;
}

QStringList charsetNames(CharsetUse use) {
  QStringList names;
  for (const CharsetInfo &c : table)
    if (serves(c, use))
      forEachName(c, [&](std::string_view n) {
        // Only case is ignored here, so "UTF8" and "UTF-8" both stay in the list, while the
        // "UTF-8" of the second row that writes it is left out.
        if (!names.contains(toQString(n), Qt::CaseInsensitive))
          names << toQString(n);
      });
  return names;
}

QStringList nearestCharsetNames(QStringView name, CharsetUse use) {
  // Both sides are compared in loose form, so that case, hyphens, underscores and spaces cost no
  // edits.
  const QString loose = looseName(name);
  QStringList candidates = charsetNames(use);
  if (use == CharsetUse::Input)
    candidates += icuCharsetNames();
  // Near enough: about one edit in three characters, at least one.
  const int limit = std::max(1, std::min(3, int(loose.size()) / 3));
  int best = limit + 1;
  QStringList nearest, seen; // seen: nearest, loosely
  for (const QString &candidate : candidates) {
    const QString looseCandidate = looseName(candidate);
    const int d = distance(loose, looseCandidate);
    if (d < best) {
      // A strictly nearer name throws out those gathered so far, so the names returned all have
      // the same distance. They keep the order of the candidates, the rows' names before ICU's.
      best = d;
      nearest.clear();
      seen.clear();
    }
    // For the output name "utf9", "UTF8" and "UTF7" are each one edit away and are kept. "UTF-8"
    // and "UTF-7" have the same loose forms and are skipped, so spelling variants do not use up
    // the three places.
    if (d == best && nearest.size() < 3 && !seen.contains(looseCandidate)) {
      nearest << candidate;
      seen << looseCandidate;
    }
  }
  return nearest;
}

std::optional<Charset> outputCharsetFromName(QStringView name) {
  // Two rows share the writer name "UTF-8", and the one with the mark comes first. Utf8NoMark is
  // therefore never the answer here; charsetFromExtIndex(5) gives it.
  for (const CharsetInfo &c : table)
    if (sameName(name, c.writerName))
      return c.charset;
  return std::nullopt;
}

std::optional<Charset> charsetFromExtIndex(int extIndex) {
  // 0 marks a row that is not in the dialog, so an extIndex of 0 must not match such a row.
  for (const CharsetInfo &c : table)
    if (c.extIndex != 0 && c.extIndex == extIndex)
      return c.charset;
  return std::nullopt;
}

QStringList outputCharsetNames() {
  QStringList names;
  // The nine rows give seven names, since "UTF-8" and "UTF-16" each stand in two of them.
  for (const CharsetInfo &c : table)
    if (!c.writerName.empty() && !names.contains(c.writerQName()))
      names << c.writerQName();
  return names;
}

QList<Charset> decodableCharsets() {
  QList<Charset> charsets;
  for (const CharsetInfo &c : table)
    if (c.decodes)
      charsets.append(c.charset);
  // The table starts with Utf16Le but the enum with ShiftJis, so the rows have to be sorted into
  // enum order.
  std::sort(charsets.begin(), charsets.end());
  return charsets;
}

// Built from decodableCharsets, so the name at an index belongs to the charset at the same index
// there.
QStringList decodableCharsetNames() {
  QStringList names;
  for (const Charset c : decodableCharsets())
    names << charsetInfo(c).detectorQName();
  return names;
}

QString charsetName(Charset charset) {
  const CharsetInfo &c = charsetInfo(charset);
  return c.writerName.empty() ? c.detectorQName() : c.writerQName();
}

// The labels are translated at each call, under the same "Charsets" context that the table marks
// them with; a different context would miss their translations.
QList<SaveDialogRow> saveDialogRows() {
  QList<SaveDialogRow> rows;
  for (const CharsetInfo &c : table)
    if (c.extIndex != 0)
      rows.append({c.charset, c.extIndex, QCoreApplication::translate("Charsets", c.saveLabel),
                   QString::fromUtf16(c.savePattern.data(), qsizetype(c.savePattern.size()))});
  std::sort(rows.begin(), rows.end(),
            [](const SaveDialogRow &a, const SaveDialogRow &b) { return a.extIndex < b.extIndex; });
  return rows;
}

// The numbers run from 1 to 9 without a gap, so a pair's place in the list, counted from 1, is its
// ExtIndex. The string has NULs inside it, so its length must come from size(), not from a search
// for the first NUL.
QString AutomaticFilterList() {
  QString list;
  for (const SaveDialogRow &row : saveDialogRows())
    list.append(row.description).append(QChar(u'\0')).append(row.pattern).append(QChar(u'\0'));
  return list.append(QChar(u'\0'));
}

} // namespace wyndle
