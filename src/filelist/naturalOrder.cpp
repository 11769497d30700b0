// SPDX-License-Identifier: MIT
#include "filelist/naturalOrder.h"
#include "encoding/japaneseCollator.h"

#include <QList>

#include <algorithm>
#include <cstdint>

namespace wyndle {

namespace {

int digitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9')
    return u - u'0';
  if (u >= u'０' && u <= u'９')
    return u - u'０';
  return -1;
}

int kanjiDigit(QChar c) {
  static constexpr char16_t digits[] = u"〇一二三四五六七八九";
  for (int i = 0; i < 10; ++i)
    if (c.unicode() == digits[i])
      return i;
  return -1;
}

int kanjiUnit(QChar c) {
  switch (c.unicode()) {
  case u'十':
    return 10;
  case u'百':
    return 100;
  case u'千':
    return 1000;
  case u'万':
    return 10000;
  default:
    return 0;
  }
}

bool isKanjiNumeral(QChar c) { return kanjiDigit(c) >= 0 || kanjiUnit(c) > 0; }

// A value as decimal digits without leading zeros, so that numbers of any
// length compare by length first, then digit by digit.
QString canonical(QString digits) {
  qsizetype i = 0;
  while (i + 1 < digits.size() && digits[i] == u'0')
    ++i;
  return digits.mid(i);
}

// 二〇二六 is read digit by digit; 三千五百 and 十二万 by their units.
QString kanjiValue(QStringView run) {
  if (std::none_of(run.begin(), run.end(), [](QChar c) { return kanjiUnit(c) > 0; })) {
    QString digits;
    for (QChar c : run)
      digits.append(QChar(u'0' + kanjiDigit(c)));
    return canonical(digits);
  }
  constexpr std::uint64_t cap = UINT64_C(1) << 62;
  std::uint64_t total = 0, section = 0;
  std::int64_t pending = -1;
  for (QChar c : run) {
    if (const int d = kanjiDigit(c); d >= 0) {
      pending = std::min<std::int64_t>(pending < 0 ? d : pending * 10 + d, cap);
    } else if (const int unit = kanjiUnit(c); unit == 10000) {
      const std::uint64_t head = section + std::uint64_t(std::max<std::int64_t>(pending, 0));
      total = std::min(cap, total + (head == 0 ? 1 : head) * 10000);
      section = 0;
      pending = -1;
    } else {
      section = std::min(cap, section + std::uint64_t(pending < 0 ? 1 : pending) * unit);
      pending = -1;
    }
  }
  total = std::min(cap, total + section + std::uint64_t(std::max<std::int64_t>(pending, 0)));
  return QString::number(total);
}

struct Piece {
  QStringView text;
  QString number; // canonical digits; empty for text
  bool isNumber() const { return !number.isEmpty(); }
};

QList<Piece> split(QStringView s) {
  QList<Piece> pieces;
  qsizetype i = 0;
  while (i < s.size()) {
    const qsizetype start = i;
    if (digitValue(s[i]) >= 0) {
      QString digits;
      for (; i < s.size() && digitValue(s[i]) >= 0; ++i)
        digits.append(QChar(u'0' + digitValue(s[i])));
      pieces.append({s.mid(start, i - start), canonical(digits)});
    } else if (isKanjiNumeral(s[i])) {
      while (i < s.size() && isKanjiNumeral(s[i]))
        ++i;
      pieces.append({s.mid(start, i - start), kanjiValue(s.mid(start, i - start))});
    } else {
      while (i < s.size() && digitValue(s[i]) < 0 && !isKanjiNumeral(s[i]))
        ++i;
      pieces.append({s.mid(start, i - start), QString()});
    }
  }
  return pieces;
}

int sign(int v) { return (v > 0) - (v < 0); }

int compareValues(const QString &a, const QString &b) {
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  return sign(a.compare(b));
}

} // namespace

// The base-letter collator decides; the full one only breaks its ties, so
// "a" and "Ａ" sit together however the rest of the name runs.
struct NaturalOrder::Collators {
  JapaneseCollator base{JapaneseCollator::Strength::Letters};
  JapaneseCollator full{JapaneseCollator::Strength::Identical};
};

NaturalOrder::NaturalOrder() : c(std::make_unique<Collators>()) {}
NaturalOrder::~NaturalOrder() = default;

int NaturalOrder::compare(QStringView a, QStringView b) const {
  const QList<Piece> pa = split(a), pb = split(b);
  const qsizetype n = std::min(pa.size(), pb.size());
  // First by value and base letters; numbers before words.
  for (qsizetype i = 0; i < n; ++i) {
    const Piece &x = pa[i], &y = pb[i];
    if (x.isNumber() != y.isNumber())
      return x.isNumber() ? -1 : 1;
    if (const int r = x.isNumber() ? compareValues(x.number, y.number) : c->base.compare(x.text, y.text))
      return r;
  }
  if (pa.size() != pb.size())
    return pa.size() < pb.size() ? -1 : 1;
  // Then case, width, kana type and the way a number is written.
  for (qsizetype i = 0; i < n; ++i)
    if (const int r = c->full.compare(pa[i].text, pb[i].text))
      return r;
  return sign(a.compare(b));
}

int NaturalOrder::comparePaths(QStringView a, QStringView b) const {
  const QList<QStringView> pa = a.split(u'/'), pb = b.split(u'/');
  // A file sorts by its own name before the names of deeper folders' files.
  const qsizetype n = std::min(pa.size(), pb.size());
  for (qsizetype i = 0; i + 1 < n; ++i)
    if (const int r = compare(pa[i], pb[i]))
      return r;
  if (pa.size() != pb.size())
    return pa.size() < pb.size() ? -1 : 1;
  return compare(pa.last(), pb.last());
}

void sortNatural(QStringList &paths) {
  const NaturalOrder order;
  std::stable_sort(paths.begin(), paths.end(),
                   [&](const QString &a, const QString &b) { return order.comparePaths(a, b) < 0; });
}

} // namespace wyndle
