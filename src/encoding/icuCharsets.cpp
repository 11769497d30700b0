// SPDX-License-Identifier: MIT
#include "encoding/icuCharsets.h"
#include "encoding/detail/codecTables.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <string>

#include <unicode/ucnv.h>

namespace wyndle {

namespace {

constexpr int firstValue = 0x100;
constexpr int slotCount = 1024; // ICU has far fewer converters

struct Slot {
  std::string converterName; // ICU's canonical name
  std::string shownName;     // its IANA or MIME name when it has one
  CharsetInfo info;
};

// Slots are filled under the lock and never change after: readers need only
// the count.
std::array<std::unique_ptr<Slot>, slotCount> rows;
std::atomic<int> used{0};
QMutex registering;
// Names already looked up that named a charset, as given: a list names the
// same few again and again.
QHash<QString, Charset> known;

const Slot *slotOf(Charset charset) {
  const int i = int(charset) - firstValue;
  return i >= 0 && i < used.load(std::memory_order_acquire) ? rows[size_t(i)].get() : nullptr;
}

// ASCII bytes read as ASCII (IBM's tables swap 0x1A, 0x1C and 0x7F; that
// harms nothing), no byte starts a sequence that swallows a line feed, and
// the converter keeps no shift state: cutting after a line feed is then safe.
bool cutsLikeTheTable(UConverter *cnv) {
  switch (ucnv_getType(cnv)) {
  case UCNV_SBCS:
  case UCNV_DBCS:
  case UCNV_MBCS:
  case UCNV_LATIN_1:
  case UCNV_US_ASCII:
    break;
  default:
    return false;
  }
  UErrorCode set = U_ZERO_ERROR;
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &set);
  if (U_FAILURE(set))
    return false;
  for (int b = 0; b < 256; ++b) {
    const char in[2] = {char(b), '\n'};
    UChar u[8];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(cnv);
    const int32_t n = ucnv_toUChars(cnv, u, 8, in, 2, &err);
    if (U_FAILURE(err) || n < 1 || u[n - 1] != u'\n')
      return false;
    if (b < 0x80 && b != 0x1A && b != 0x1C && b != 0x7F && (n != 2 || u[0] != b))
      return false;
  }
  return true;
}

std::string shownNameOf(const char *canonical) {
  for (const char *standard : {"MIME", "IANA"}) {
    UErrorCode err = U_ZERO_ERROR;
    const char *name = ucnv_getStandardName(canonical, standard, &err);
    if (U_SUCCESS(err) && name)
      return name;
  }
  return canonical;
}

// The table's charset whose converter is this one.
std::optional<Charset> tableCharsetOf(const char *canonical) {
  for (const CharsetInfo &c : charsetTable()) {
    if (!c.decodes)
      continue;
    UErrorCode err = U_ZERO_ERROR;
    UConverter *row = ucnv_open(wyndle::codec::detail::tables::icuName(c.charset), &err);
    const bool same = U_SUCCESS(err) && row && std::string_view(ucnv_getName(row, &err)) == canonical;
    if (row)
      ucnv_close(row);
    if (same)
      return c.charset;
  }
  return std::nullopt;
}

struct Opened {
  std::string canonical;
  bool usable = false;
};

Opened open(const QByteArray &name) {
  Opened o;
  UErrorCode err = U_ZERO_ERROR;
  UConverter *cnv = ucnv_open(name.constData(), &err);
  if (U_FAILURE(err) || !cnv) {
    if (cnv)
      ucnv_close(cnv);
    return o;
  }
  const char *canonical = ucnv_getName(cnv, &err);
  if (U_SUCCESS(err) && canonical) {
    o.canonical = canonical;
    o.usable = cutsLikeTheTable(cnv);
  }
  ucnv_close(cnv);
  return o;
}

} // namespace

bool isIcuCharset(Charset charset) { return slotOf(charset) != nullptr; }

std::optional<Charset> madeIcuCharset(QStringView shownName) {
  const int n = used.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i)
    if (shownName.compare(QLatin1String(rows[size_t(i)]->shownName.c_str()), Qt::CaseInsensitive) == 0)
      return Charset(firstValue + i);
  return std::nullopt;
}

const CharsetInfo *icuCharsetInfo(Charset charset) {
  const Slot *s = slotOf(charset);
  return s ? &s->info : nullptr;
}

const char *icuConverterName(Charset charset) {
  const Slot *s = slotOf(charset);
  return s ? s->converterName.c_str() : nullptr;
}

std::optional<Charset> icuCharsetFromName(QStringView name) {
  // ICU would read an empty name as its default charset, and it passes over
  // spaces; a name is one word of ASCII letters, digits and punctuation.
  if (name.isEmpty() || std::any_of(name.begin(), name.end(), [](QChar c) { return c <= u' ' || c > u'~'; }))
    return std::nullopt;
  {
    QMutexLocker lock(&registering);
    if (const auto it = known.constFind(name.toString()); it != known.constEnd())
      return *it;
  }
  const Opened o = open(name.toLatin1());
  if (o.canonical.empty())
    return std::nullopt;
  const std::optional<Charset> row = tableCharsetOf(o.canonical.c_str());
  if (!row && !o.usable)
    return std::nullopt;
  QMutexLocker lock(&registering);
  if (row) {
    known.insert(name.toString(), *row);
    return row;
  }
  const int n = used.load(std::memory_order_relaxed);
  for (int i = 0; i < n; ++i)
    if (rows[size_t(i)]->converterName == o.canonical) {
      known.insert(name.toString(), Charset(firstValue + i));
      return Charset(firstValue + i);
    }
  if (n == slotCount)
    return std::nullopt;
  auto slot = std::make_unique<Slot>();
  slot->converterName = o.canonical;
  slot->shownName = shownNameOf(o.canonical.c_str());
  const std::string_view shown = slot->shownName;
  slot->info = CharsetInfo{Charset(firstValue + n), shown, {}, {}, true, true, 0, "", u"", shown};
  rows[size_t(n)] = std::move(slot);
  used.store(n + 1, std::memory_order_release);
  known.insert(name.toString(), Charset(firstValue + n));
  return Charset(firstValue + n);
}

QStringList icuCharsetNames() {
  static const QStringList names = [] {
    QStringList list;
    const int32_t count = ucnv_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
      const char *canonical = ucnv_getAvailableName(i);
      const Opened o = open(canonical);
      if (!o.usable || tableCharsetOf(o.canonical.c_str()))
        continue;
      const QString shown = QString::fromLatin1(shownNameOf(o.canonical.c_str()));
      if (!list.contains(shown, Qt::CaseInsensitive))
        list << shown;
    }
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
  }();
  return names;
}

} // namespace wyndle
