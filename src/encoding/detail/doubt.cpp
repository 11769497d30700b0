// SPDX-License-Identifier: MIT
#include "encoding/detail/doubt.h"

#include "encoding/charsets.h"
#include "encoding/codec.h"
#include "encoding/verdict.h"

#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__) && !defined(WYNDLE_SCALAR_ASCII)
#include <emmintrin.h>
#endif

namespace wyndle::verdict::doubt {

namespace {

// Character classes, by what they say about the decoding that produced them.
enum Class : quint8 {
  Ascii,    // printable ASCII, TAB, LF, CR, FF: says nothing
  Common,   // kana, level-1 kanji, JIS symbols: real Japanese
  Rare,     // level-2 kanji, vendor rows: possible, but what noise makes
  HalfKana, // half-width katakana: what EUC read as Shift_JIS makes
  Foreign,  // nothing a Japanese code page holds
  Control,  // C0/C1 controls, NUL, ESC, private use, lone surrogates
  Replaced, // U+FFFD
  Latin,    // accented letters outside the code page: names in credits
};

constexpr std::array<int, 8> classCost = {0, 0, 1, 1, 3, 10, 20, 0};

} // namespace

// One class per BMP code unit. Japanese repertoire is read off the
// Shift_JIS (code page 932) bytes of each character.
std::vector<quint8> deriveClasses() {
  {
    std::vector<quint8> t(0x10000, Foreign);
    QString probe;
    std::vector<char16_t> probed;
    probe.reserve(2 * 0x10000);
    probed.reserve(0x10000);
    for (int u = 0; u < 0x10000; ++u) {
      if (u < 0x20 || (u >= 0x7F && u < 0xA0) || (u >= 0xD800 && u < 0xE000) || (u >= 0xE000 && u < 0xF900) ||
          u == 0xFFFE || u == 0xFFFF) {
        t[u] = Control;
        continue;
      }
      if (u < 0x7F) {
        t[u] = Ascii;
        continue;
      }
      probe.append(QChar(char16_t(u)));
      probe.append(QLatin1Char('\n'));
      probed.push_back(char16_t(u));
    }
    for (const char16_t u : {u'\t', u'\n', u'\r', u'\f'})
      t[u] = Ascii;
    t[0xFFFD] = Replaced;
    // LF never occurs inside a code page 932 character, so it splits the
    // output back into one piece per character.
    const QByteArray bytes =
        wyndle::codec::EncodeText(wyndle::Charset::ShiftJis, probe).value_or(QByteArray());
    if (bytes.count('\n') < qsizetype(probed.size()))
      return t;
    qsizetype at = 0;
    for (const char16_t u : probed) {
      const qsizetype end = bytes.indexOf('\n', at);
      const QByteArrayView p = QByteArrayView(bytes).sliced(at, end - at);
      at = end + 1;
      if (u == 0xFFFD)
        continue;
      if (p.size() == 1) {
        const uchar b = uchar(p.at(0));
        if (b == '?')
          t[u] = Foreign;
        else if (b >= 0xA1 && b <= 0xDF)
          t[u] = HalfKana;
        else
          t[u] = Ascii; // a best fit onto ASCII
        continue;
      }
      if (p.size() != 2) {
        t[u] = Foreign;
        continue;
      }
      const uchar lead = uchar(p.at(0));
      const uchar trail = uchar(p.at(1));
      if (lead >= 0x81 && lead <= 0x84)
        t[u] = Common;
      else if ((lead >= 0x88 && lead <= 0x97) || (lead == 0x98 && trail <= 0x72))
        t[u] = Common;
      else
        t[u] = Rare;
    }
    // Accented letters, dashes, quotes, arrows and box lines outside the
    // code page still turn up in Japanese text.
    for (int u = 0xA0; u <= 0x24F; ++u)
      if (t[u] == Foreign)
        t[u] = Latin;
    for (const auto &[from, to] : {std::pair{0x2000, 0x206F}, {0x2100, 0x22FF}, {0x2500, 0x257F}})
      for (int u = from; u <= to; ++u)
        if (t[u] == Foreign)
          t[u] = Rare;
    return t;
  }
}

const std::vector<quint8> &characterClasses() {
  // Runs of (length << 3 | class), in code unit order.
  static const quint32 runs[] = {
#include "encoding/detail/doubtClasses.inc"
  };
  static const std::vector<quint8> table = [] {
    std::vector<quint8> t;
    t.reserve(0x10000);
    for (const quint32 run : runs)
      t.insert(t.end(), run >> 3, quint8(run & 7));
    t.resize(0x10000, Foreign);
    return t;
  }();
  return table;
}

namespace {

// How often real Japanese text holds a kana or kanji (half-width katakana
// as their full-width forms): 0 among the commonest, 1 seen, 2 never seen;
// 3 for every other character.
enum Frequency : quint8 { Frequent, Seen, Unseen, NotKanaOrKanji };
constexpr qsizetype frequentRanks = 600;

const std::vector<quint8> &frequencyTable() {
  static const std::vector<quint8> table = [] {
    std::vector<quint8> t(0x10000, NotKanaOrKanji);
    for (int u = 0x3041; u <= 0x30FF; ++u)
      t[u] = Unseen;
    for (int u = 0x4E00; u <= 0x9FFF; ++u)
      t[u] = Unseen;
    static const char16_t ranked[] =
#include "encoding/detail/japaneseFrequency.inc"
        ;
    for (qsizetype i = 0; i + 1 < qsizetype(std::size(ranked)); ++i)
      t[ranked[i]] = i < frequentRanks ? Frequent : Seen;
    for (int u = 0xFF66; u <= 0xFF9D; ++u) {
      const QString full = QString(QChar(char16_t(u))).normalized(QString::NormalizationForm_KC);
      if (full.size() == 1)
        t[u] = t[full.at(0).unicode()];
    }
    t[0xFF9E] = t[0xFF9F] = Frequent; // the voiced marks go with the commonest kana
    return t;
  }();
  return table;
}

constexpr std::array<int, 4> frequencyCost = {0, 1, 2, 0};

constexpr quint64 fnvPrime = 1099511628211ull;
constexpr quint64 fnvBasis = 14695981039346656037ull;

} // namespace

const QList<Charset> &candidates() {
  static const QList<Charset> all = wyndle::decodableCharsets();
  return all;
}

// ---- EncodedReplacements

EncodedReplacements::EncodedReplacements(Charset charset) : bytes(wyndle::bytesCharset(charset)) {}

static int base64Value(uchar c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

void EncodedReplacements::feed(QByteArrayView chunk) {
  switch (bytes) {
  case Charset::ShiftJis:
  case Charset::Jis:
  case Charset::EucJp:
  case Charset::Utf8NoMark:
  case Charset::Utf16LeNoMark:
    return;
  case Charset::Utf8: {
    // EF BF BD: look for its first byte, then match the rest.
    static const uchar seq[3] = {0xEF, 0xBF, 0xBD};
    const char *p = chunk.data();
    const char *const end = p + chunk.size();
    while (p < end) {
      if (matched == 0) {
        p = static_cast<const char *>(std::memchr(p, 0xEF, size_t(end - p)));
        if (!p)
          break;
        matched = 1;
        ++p;
        continue;
      }
      const uchar b = uchar(*p++);
      if (b == seq[matched]) {
        if (++matched == 3) {
          ++found;
          matched = 0;
        }
      } else {
        matched = b == seq[0] ? 1 : 0;
      }
    }
    break;
  }
  case Charset::Utf16Le:
  case Charset::Utf16Be: {
    // U+FFFD is FD FF little-endian, FF FD big-endian: find each FD and
    // look at its partner, which may be the last chunk's odd byte out.
    const char *const data = chunk.data();
    const qsizetype n = chunk.size();
    const bool little = bytes == Charset::Utf16Le;
    const int fdParity = little ? 0 : 1;
    if ((offset & 1) && n > 0 && little && evenByte == 0xFD && uchar(data[0]) == 0xFF)
      ++found;
    for (const char *p = data; (p = static_cast<const char *>(std::memchr(p, 0xFD, size_t(data + n - p))));
         ++p) {
      const qint64 at = offset + (p - data);
      if ((at & 1) != fdParity)
        continue;
      if (little)
        found += p + 1 < data + n && uchar(p[1]) == 0xFF;
      else
        found += (p > data ? uchar(p[-1]) : evenByte) == 0xFF;
    }
    if ((offset + n) & 1)
      evenByte = uchar(data[n - 1]);
    break;
  }
  case Charset::Utf7: {
    static const std::array<qint8, 256> base64 = [] {
      std::array<qint8, 256> t;
      for (int c = 0; c < 256; ++c)
        t[size_t(c)] = qint8(base64Value(uchar(c)));
      return t;
    }();
    const char *p = chunk.data();
    const char *const end = p + chunk.size();
    // Locals, so the loop keeps them in registers.
    bool in = inSection;
    quint32 b = bits;
    int count = bitCount;
    qint64 u = units, f = found;
    while (p < end) {
      if (!in) {
        // Outside a section only "+" matters.
        p = static_cast<const char *>(std::memchr(p, '+', size_t(end - p)));
        if (!p)
          break;
        ++p;
        in = true;
        b = 0;
        count = 0;
        continue;
      }
      const int v = base64[uchar(*p++)];
      if (v < 0) {
        in = false;
        continue;
      }
      b = (b << 6) | quint32(v);
      count += 6;
      if (count >= 16) {
        count -= 16;
        ++u;
        f += ((b >> count) & 0xFFFF) == 0xFFFD;
        b &= (1u << count) - 1;
      }
    }
    inSection = in;
    bits = b;
    bitCount = count;
    units = u;
    found = f;
    break;
  }
  }
  offset += chunk.size();
}

// ---- AnyDecoder

struct AnyDecoder::Impl {
  explicit Impl(Charset charset)
      : swap(charset == Charset::Utf16Be), decoder(swap ? Charset::Utf16Le : charset) {}
  bool swap;
  wyndle::codec::StreamDecoder decoder;
  QByteArray swapped;
  int pending = -1; // an odd byte waiting for its pair
};

AnyDecoder::AnyDecoder(Charset charset) : d(std::make_unique<Impl>(charset)) {}
AnyDecoder::~AnyDecoder() = default;

void AnyDecoder::decode(QByteArrayView chunk, QString &out) {
  if (!d->swap) {
    d->decoder.decode(chunk, out);
    return;
  }
  QByteArray &s = d->swapped;
  s.resize(chunk.size() + 1);
  char *w = s.data();
  qsizetype i = 0;
  if (d->pending >= 0 && !chunk.isEmpty()) {
    *w++ = chunk.at(0);
    *w++ = char(d->pending);
    d->pending = -1;
    i = 1;
  }
  for (; i + 1 < chunk.size(); i += 2) {
    *w++ = chunk.at(i + 1);
    *w++ = chunk.at(i);
  }
  s.truncate(w - s.data());
  if (i < chunk.size())
    d->pending = uchar(chunk.at(i));
  d->decoder.decode(s, out);
}

void AnyDecoder::finish(QString &out) {
  if (d->swap && d->pending >= 0) {
    // A lone last byte: let the decoder see an incomplete unit.
    const char b = char(d->pending);
    d->pending = -1;
    d->decoder.decode(QByteArrayView(&b, 1), out);
  }
  d->decoder.finish(out);
}

// ---- Weigher

namespace {

// Per code unit, what the weigher adds, in one table: class, cost (class and
// frequency), whether it counts as Japanese, whether UTF-7 takes it as
// Chinese, whether it is a kanji.
enum WeighBits : quint16 {
  ClassMask = 0x7,
  CostShift = 3,
  CostMask = 0x1F << CostShift,
  GoodBit = 1 << 8,
  ChineseBit = 1 << 9,
  KanjiBit = 1 << 10,
};

const std::vector<quint16> &weighTable() {
  static const std::vector<quint16> table = [] {
    const std::vector<quint8> &classes = characterClasses();
    const std::vector<quint8> &frequency = frequencyTable();
    std::vector<quint16> t(0x10000);
    for (int u = 0; u < 0x10000; ++u) {
      const quint8 c = classes[u];
      const quint8 f = frequency[u];
      quint16 e = quint16(c | ((classCost[c] + frequencyCost[f]) << CostShift));
      // Half-width katakana of common kana are real Japanese too.
      if (c == Common || (c == HalfKana && f == Frequent))
        e |= GoodBit;
      if (c == Foreign && u >= 0x3400 && u <= 0x9FFF)
        e |= ChineseBit;
      if (u >= 0x4E00 && u <= 0x9FFF)
        e |= KanjiBit;
      t[u] = e;
    }
    return t;
  }();
  return table;
}

} // namespace

Weigher::Weigher(bool isUtf7) : utf7(isUtf7) { w.hash = fnvBasis; }

void Weigher::add(QStringView text) {
  const quint16 *const table = weighTable().data();
  const char16_t *p = text.utf16();
  const char16_t *const end = p + text.size();
  // The state lives in locals for the loop: as members, each store would
  // make the compiler read the others back from memory.
  Weight r = w;
  qint64 replaced = replacements;
  char16_t high = pendingHigh;
  quint8 prev = previous;
  int run = kanjiRun;
  quint64 packing = pack;
  int inPack = packed;
  const auto hashIn = [&](char16_t u) {
    // Four units to a step of the hash.
    packing = (packing << 16) | u;
    if (++inPack == 4) {
      r.hash = (r.hash ^ packing) * fnvPrime;
      inPack = 0;
    }
  };
  while (p < end) {
    if (!high) {
      // A run of ASCII-class units moves only the counts along.
      const char16_t *const start = p;
      qint64 beyond = 0;
      // Four units at a time while they fill a whole step of the hash.
      while (inPack == 0 && end - p >= 4) {
        const char16_t a = p[0], b = p[1], c = p[2], d = p[3];
        if (((table[a] | table[b] | table[c] | table[d]) & ClassMask) != Ascii)
          break;
        packing = (quint64(a) << 48) | (quint64(b) << 32) | (quint64(c) << 16) | d;
        r.hash = (r.hash ^ packing) * fnvPrime;
        beyond += (a >= 0x80) + (b >= 0x80) + (c >= 0x80) + (d >= 0x80);
        p += 4;
      }
      while (p < end) {
        const char16_t u = *p;
        if ((table[u] & ClassMask) != Ascii)
          break;
        hashIn(u);
        beyond += u >= 0x80;
        ++p;
      }
      if (p != start) {
        r.chars += p - start;
        r.nonAscii += beyond;
        prev = Ascii;
        run = 0;
      }
      if (p == end)
        break;
    }
    const char16_t u = *p++;
    hashIn(u);
    const quint16 e = table[u];
    const quint8 c = e & ClassMask;
    if (high) {
      high = 0;
      if (QChar::isLowSurrogate(u)) {
        prev = Foreign;
        r.cost += classCost[Foreign];
        ++r.chars;
        ++r.nonAscii;
        continue;
      }
      r.cost += classCost[Control];
      ++r.chars;
    }
    if (QChar::isHighSurrogate(u)) {
      high = u;
      continue;
    }
    // Base64 noise rarely lands on ideographs; Chinese text in UTF-7 does,
    // so there those no Japanese code page holds are evidence, not noise.
    const bool chinese = utf7 && (e & ChineseBit);
    if (!chinese)
      r.cost += (e & CostMask) >> CostShift;
    // Half-width katakana right beside kana or kanji is what EUC-JP read
    // as Shift_JIS looks like; real text keeps them in runs of their own.
    if ((c == HalfKana && (prev == Common || prev == Rare)) ||
        (prev == HalfKana && (c == Common || c == Rare)))
      r.cost += 2;
    prev = c;
    // Japanese breaks kanji with kana every few characters; a long run of
    // them is what half-width katakana in EUC-JP read as Shift_JIS make.
    if (e & KanjiBit) {
      if (++run > 4)
        r.cost += 1;
    } else {
      run = 0;
    }
    if (chinese || (e & GoodBit))
      ++r.good;
    if (c == Replaced)
      ++replaced;
    ++r.chars;
    r.nonAscii += u >= 0x80;
  }
  w = r;
  replacements = replaced;
  pendingHigh = high;
  previous = prev;
  kanjiRun = run;
  pack = packing;
  packed = inPack;
}

Weight Weigher::result(qint64 encodedReplacements) const {
  Weight r = w;
  r.hash = ((w.hash ^ pack) * fnvPrime) ^ quint64(packed);
  if (pendingHigh) {
    r.cost += classCost[Control];
    ++r.chars;
  }
  // A U+FFFD the bytes really hold is a character like any other.
  r.invalid = invalidSequences(replacements, encodedReplacements);
  r.cost -= (replacements - r.invalid) * classCost[Replaced];
  return r;
}

// ---- Analyzer

namespace {
struct Candidate {
  explicit Candidate(Charset c) : charset(c), decoder(c), encoded(c), weigher(c == Charset::Utf7) {}
  Charset charset;
  AnyDecoder decoder;
  EncodedReplacements encoded;
  Weigher weigher;
  bool out = false; // clearly beaten: decoded no further
  Weight last;      // its weight when it went out
  Weight weight() const {
    Weight w = weigher.result(encoded.count());
    w.sectionUnits = encoded.sectionUnits();
    return w;
  }
};

// A candidate that trails the best by this much is out: its decoding is
// noise, and no later byte makes it the best. Checked after 1 KiB of the
// sample, then at each doubling up to 64 KiB, then every 64 KiB: noise is
// plain early, and decoding it is what costs (invalid sequences are the
// decoders' slow path).
// The points are the same however the bytes come in chunks.
constexpr qint64 firstPrune = qint64(1) << 10;
constexpr qint64 pruneStep = qint64(64) << 10;
qint64 prunePointAfter(qint64 point) { return point < pruneStep ? 2 * point : point + pruneStep; }
qint64 pruneMargin(const Weight &best) { return 1024 + best.chars / 4; }

} // namespace

struct Analyzer::Impl {
  std::vector<std::unique_ptr<Candidate>> all;
  QString text;
  // Printable ASCII and line breaks only, and whether a "+...-" run, the
  // shape of a closed UTF-7 section, was seen.
  bool printable = true;
  bool utf7Run = false;
  int runState = 0;    // 0 outside, 1 after "+", 2 inside "+" and base64
  qsizetype self = -1; // the detector's name, never out
  qint64 sampled = 0;
  qint64 prunePoint = firstPrune;
  bool settled = false; // every other candidate is out
  void prune();
  void look(QByteArrayView chunk) {
    const char *p = chunk.data();
    const char *const end = p + chunk.size();
    while (p < end) {
      if (runState == 0) {
        // Up to the next "+" only printability matters.
        const char *plus = static_cast<const char *>(std::memchr(p, '+', size_t(end - p)));
        const char *const upTo = plus ? plus : end;
        if (!allPrintable(p, upTo)) {
          printable = false;
          return;
        }
        p = upTo;
        if (p == end)
          break;
      }
      const uchar b = uchar(*p++);
      if (!isPrintable(b)) {
        printable = false;
        return;
      }
      if (b == '+')
        runState = 1;
      else if (runState > 0 && base64Value(b) >= 0)
        runState = 2;
      else {
        utf7Run = utf7Run || (runState == 2 && b == '-');
        runState = 0;
      }
    }
  }
  static bool isPrintable(uchar b) {
    return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r' || b == '\f';
  }
  static bool allPrintable(const char *p, const char *const end) {
#if defined(__SSE2__) && !defined(WYNDLE_SCALAR_ASCII)
    // As signed bytes, 0x20-0x7E are those above 0x1F but 0x7F.
    const __m128i space = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F);
    const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                  ff = _mm_set1_epi8('\f');
    for (; end - p >= 16; p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
      const __m128i text = _mm_andnot_si128(_mm_cmpeq_epi8(v, del), _mm_cmpgt_epi8(v, space));
      const __m128i breaks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, ff)));
      if (_mm_movemask_epi8(_mm_or_si128(text, breaks)) != 0xFFFF)
        return false;
    }
#endif
    for (; p < end; ++p)
      if (!isPrintable(uchar(*p)))
        return false;
    return true;
  }
};

Analyzer::Analyzer() : d(std::make_unique<Impl>()) {
  for (const Charset c : candidates())
    d->all.push_back(std::make_unique<Candidate>(c));
}
Analyzer::Analyzer(Charset detected) : Analyzer() { d->self = candidates().indexOf(detected); }
Analyzer::~Analyzer() = default;

bool Analyzer::settled() const { return d->settled; }

void Analyzer::feed(QByteArrayView chunk) {
  for (qsizetype at = 0, step = 0; at < chunk.size() && !d->settled; at += step) {
    step = qsizetype(std::min<qint64>(d->prunePoint - d->sampled, chunk.size() - at));
    const QByteArrayView piece = chunk.sliced(at, step);
    if (d->printable)
      d->look(piece);
    for (auto &c : d->all) {
      if (c->out)
        continue;
      d->text.clear();
      c->decoder.decode(piece, d->text);
      c->encoded.feed(piece);
      c->weigher.add(d->text);
    }
    d->sampled += piece.size();
    if (d->sampled == d->prunePoint) {
      d->prunePoint = prunePointAfter(d->prunePoint);
      if (d->self >= 0)
        d->prune();
    }
  }
}

// How a text scores: lower is better. Real Japanese characters earn a
// little, so that a clean decoding into Japanese beats one into ASCII
// (UTF-7 read as Shift_JIS is all ASCII and costs nothing). UTF-8 without
// one invalid sequence earns again for each character beyond ASCII, UTF-7
// for each unit its sections hold: other bytes rarely form such sequences
// by chance.
static qint64 score(Charset charset, const Weight &w) {
  qint64 s = 2 * w.cost - w.good;
  if (w.invalid == 0 && charset == Charset::Utf8)
    s -= 2 * w.nonAscii;
  if (w.invalid == 0 && charset == Charset::Utf7)
    s -= 2 * w.sectionUnits;
  return s;
}

void Analyzer::Impl::prune() {
  const QList<Charset> &names = candidates();
  std::vector<qint64> scores(all.size());
  qsizetype best = self;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i]->out)
      continue;
    all[i]->last = all[i]->weight();
    scores[i] = score(names[qsizetype(i)], all[i]->last);
    if (scores[i] < scores[size_t(best)])
      best = qsizetype(i);
  }
  const qint64 margin = pruneMargin(all[size_t(best)]->last);
  bool left = false;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i]->out || qsizetype(i) == self)
      continue;
    all[i]->out = scores[i] - scores[size_t(best)] > margin;
    left = left || !all[i]->out;
  }
  settled = !left;
}

Opinion Analyzer::decide(Charset detected, bool wholeFile) {
  Opinion o;
  for (auto &c : d->all) {
    if (c->out) {
      o.weights.append(c->last);
      continue;
    }
    if (wholeFile) {
      d->text.clear();
      c->decoder.finish(d->text);
      c->weigher.add(d->text);
    }
    o.weights.append(c->weight());
  }
  const QList<Charset> &names = candidates();
  const qsizetype self = names.indexOf(detected);
  // Spaces or a rule of "%" read as UTF-16 are a row of one symbol, never text.
  const bool utf16Ruled = d->printable && !d->utf7Run;
  const auto eligible = [&](qsizetype i) {
    if (d->all[size_t(i)]->out)
      return false;
    return !utf16Ruled || (names[i] != Charset::Utf16Le && names[i] != Charset::Utf16Be);
  };
  qsizetype best = self;
  for (qsizetype i = 0; i < names.size(); ++i)
    if (eligible(i) && (best < 0 || score(names[i], o.weights[i]) < score(names[best], o.weights[best])))
      best = i;
  o.best = names.at(best);
  if (self < 0 || best == self)
    return o;
  const Weight &mine = o.weights[self];
  const Weight &theirs = o.weights[best];
  // Flag only a clear win by a decoding that reads differently; ASCII,
  // read alike by most candidates, widens no margin.
  const qint64 margin = 2 + (mine.nonAscii + theirs.nonAscii) / 100;
  o.doubtful = theirs.hash != mine.hash && score(names[self], mine) - score(names[best], theirs) >= margin;
  if (!o.doubtful)
    o.best = names.at(self);
  return o;
}

} // namespace wyndle::verdict::doubt
