// SPDX-License-Identifier: MIT
#include "encoding/verdict.h"

#include "encoding/codec.h"
#include "encoding/detail/doubt.h"
#include "encoding/detector.h"

#include "support/pathCodec.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__) && !defined(WYNDLE_SCALAR_ASCII)
#include <emmintrin.h>
#endif

namespace wyndle::verdict {

// Reads bytes once, in chunks, and gathers what can be told about them: the detected charset and
// whether it is doubtful, the line breaks, the invalid sequences and the characters an output
// charset cannot hold. judgeFile and judgeBytes build a Pass from the leading bytes, feed it the
// chunks in order and call finish once, which settles whatever was still pending between chunks.
// readFileBest and readBytesBest run the lighter BestPass, which weighs only the doubt over a
// leading sample and counts no lines.
const char *lineEndingName(LineEnding e) {
  switch (e) {
  case LineEnding::CRLF:
    return "CRLF";
  case LineEnding::LF:
    return "LF";
  case LineEnding::CR:
    return "CR";
  case LineEnding::Mixed:
    return "mixed";
  case LineEnding::None:
    break;
  }
  return "none";
}

qsizetype usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof(set), &set) == 0)
    return std::max(1, CPU_COUNT(&set));
  // Reached when the affinity call fails, for instance where the kernel's CPU mask is larger than
  // cpu_set_t. hardware_concurrency may answer 0, hence the floor of 1.
  return std::max<qsizetype>(1, qsizetype(std::thread::hardware_concurrency()));
}

QString decodeAny(wyndle::Charset charset, QByteArrayView bytes) {
  doubt::AnyDecoder decoder(charset);
  QString out;
  decoder.decode(bytes, out);
  decoder.finish(out);
  return out;
}

namespace {

// The detector is handed this many leading bytes whatever the chunk size, so its answer does not
// depend on how the input is cut.
constexpr qsizetype judgeHead = wyndle::detector::windowBytes;

// Besides the UTF-8 and the two UTF-16 marks this knows the UTF-7 one, whose fourth character
// varies because its last bits already belong to the character that follows.
bool startsWithMark(QByteArrayView head) {
  return head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") ||
         head.startsWith("+/v8") || head.startsWith("+/v9") || head.startsWith("+/v+") ||
         head.startsWith("+/v/");
}

// Whether the output charset holds a character, asked once per character.
class Mappability {
public:
  // One byte for each code unit below 0x10000, 64 KiB in all; characters above that go to the
  // hash.
  explicit Mappability(wyndle::Charset charset) : cs(charset), bmp(0x10000, 0) {}
  bool holds(char32_t c) {
    // ASCII counts as held without asking. Pass::scan relies on the same assumption when it skips
    // runs below 0x80, so the two must change together.
    if (c < 0x80)
      return true;
    if (c < 0x10000) {
      quint8 &known = bmp[c];
      // The answer is stored as 1 or 2, never 0, so that a refused character is remembered too and
      // not encoded again.
      if (!known)
        known = ask(c) ? 1 : 2;
      return known == 1;
    }
    const auto it = supplementary.constFind(c);
    if (it != supplementary.constEnd())
      return *it;
    const bool yes = ask(c);
    supplementary.insert(c, yes);
    return yes;
  }

private:
  // Encodes a string of this single character. The replacement count decides, because the "?" put
  // in its place looks like any other output; an absent result counts as not held. c may be a lone
  // surrogate, which Pass::character hands on as it is.
  bool ask(char32_t c) const {
    QString s;
    if (c < 0x10000)
      s.append(QChar(char16_t(c)));
    else
      s = QString::fromUcs4(&c, 1);
    qsizetype replaced = 0;
    const std::optional<QByteArray> bytes = wyndle::codec::EncodeText(cs, s, &replaced);
    return bytes && replaced == 0;
  }
  wyndle::Charset cs;
  std::vector<quint8> bmp; // 0 unknown, 1 held, 2 not
  QHash<char32_t, bool> supplementary;
};

// The first unit from p on that is LF, CR or at least ceiling (0x80 or
// 0xD800): what the line count must look at one by one.
const char16_t *plainRunEnd(const char16_t *p, const char16_t *const end, char16_t ceiling) {
#if defined(__SSE2__) && !defined(WYNDLE_SCALAR_ASCII)
  // Unsigned 16-bit compare as signed after flipping the top bit.
  const __m128i flip = _mm_set1_epi16(qint16(-0x8000));
  // There is only a greater-than compare, so "at least ceiling" is tested as "above ceiling - 1".
  // For ceiling 0x80 the bound is 0x7F - 0x8000 = -32641; the unit 0x80 flips to -32640 and stops
  // the run, while 0x7F flips to -32641 and does not.
  const __m128i top = _mm_set1_epi16(qint16(ceiling - 1 - 0x8000));
  const __m128i lf = _mm_set1_epi16('\n');
  const __m128i cr = _mm_set1_epi16('\r');
  while (end - p >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i stop = _mm_or_si128(_mm_cmpgt_epi16(_mm_xor_si128(v, flip), top),
                                      _mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr)));
    const int mask = _mm_movemask_epi8(stop);
    // The mask has two bits per unit, so the bit index is halved: a stop at unit 3 sets bits 6 and
    // 7, and 6 / 2 = 3. A zero mask must not reach __builtin_ctz, whose result is undefined for
    // it.
    if (mask)
      return p + __builtin_ctz(unsigned(mask)) / 2;
    p += 8;
  }
#endif
  // Takes the last units that do not fill a vector, or the whole run when SSE2 is not used.
  while (p < end && *p < ceiling && *p != '\n' && *p != '\r')
    ++p;
  return p;
}

// The streaming pass over one file.
class Pass {
public:
  // The decoder follows the given charset when there is one, while the analyzer starts from the
  // detector's own answer.
  Pass(QByteArrayView head, std::optional<wyndle::Charset> output, std::optional<wyndle::Charset> given)
      : v(begin(head, given)), decoder(v.decodedAs()), encoded(v.decodedAs()), analyzer(v.detected) {
    if (output) {
      v.output = output;
      map.emplace(*output);
    }
  }

  void feed(QByteArrayView chunk) {
    v.bytes += chunk.size();
    if (sampled < doubtSampleBytes) {
      // Cuts the chunk that crosses the end of the sample: with chunks of 3 MiB the second one
      // gives the analyzer only 1 MiB.
      const qsizetype take = qsizetype(std::min<qint64>(chunk.size(), doubtSampleBytes - sampled));
      analyzer.feed(chunk.first(take));
      sampled += take;
    }
    // Sees the same bytes as the decoder, so that finish can take the U+FFFD the input itself
    // encodes off the number found in the text.
    encoded.feed(chunk);
    text.clear();
    decoder.decode(chunk, text);
    scan(text);
  }

  Verdict finish() {
    text.clear();
    decoder.finish(text);
    scan(text);
    // A high surrogate at the very end has no partner and counts as one character. This comes
    // before the test of prevCR, because character() also counts and clears a CR waiting before
    // it; the other way round that CR would count twice.
    if (pendingHigh)
      character(pendingHigh);
    if (prevCR)
      ++v.cr;
    v.finalBreak = lastWasBreak;
    // Text after the last break is one more line: "a\r\nb" has one CR LF and gives 2, "a\n" gives
    // 1, and empty input gives 0.
    v.lines = v.crlf + v.lf + v.cr + (anyChar && !lastWasBreak ? 1 : 0);
    const int kinds = (v.crlf > 0) + (v.lf > 0) + (v.cr > 0);
    if (kinds > 1)
      v.lineEnding = LineEnding::Mixed;
    else if (v.crlf)
      v.lineEnding = LineEnding::CRLF;
    else if (v.lf)
      v.lineEnding = LineEnding::LF;
    else if (v.cr)
      v.lineEnding = LineEnding::CR;
    v.invalid = invalidSequences(replacements, encoded.count());
    const doubt::Opinion o = analyzer.decide(v.detected, v.bytes <= doubtSampleBytes);
    v.doubtful = o.doubtful;
    if (o.doubtful)
      v.suggestion = o.best;
    return v;
  }

private:
  static Verdict begin(QByteArrayView head, std::optional<wyndle::Charset> given) {
    Verdict v;
    v.detected = wyndle::detector::detectCharset(head);
    v.given = given;
    v.startsWithMark = startsWithMark(head);
    return v;
  }

  void scan(QStringView t) {
    const char16_t *p = t.utf16();
    const char16_t *const end = p + t.size();
    while (p < end) {
      // The fast run is allowed only with nothing pending: a waiting CR must see the next unit to
      // tell CR LF from a lone CR, and a waiting high surrogate must see its partner, even across
      // chunks.
      if (!pendingHigh && !prevCR) {
        // A run of characters that only move the column along.
        const char16_t *const start = p;
        // With an output charset, everything from 0x80 on has to be asked about; without one, only
        // surrogates and U+FFFD matter, and both lie at or above 0xD800. Units below either
        // ceiling are one character each, so the column can grow by the length of the run.
        p = plainRunEnd(p, end, map ? 0x80 : 0xD800);
        if (p != start) {
          anyChar = true;
          lastWasBreak = false;
          column += p - start;
        }
        if (p == end)
          break;
      }
      const char16_t u = *p++;
      if (pendingHigh) {
        const char16_t high = pendingHigh;
        pendingHigh = 0;
        if (QChar::isLowSurrogate(u)) {
          character(QChar::surrogateToUcs4(high, u));
          continue;
        }
        // The high surrogate had no partner: it counts alone, and u is then handled in its own
        // right.
        character(high);
      }
      if (QChar::isHighSurrogate(u)) {
        pendingHigh = u;
        continue;
      }
      character(u);
    }
  }

  void character(char32_t c) {
    anyChar = true;
    if (c == '\n') {
      if (prevCR) {
        // The CR already ended the line.
        ++v.crlf;
        prevCR = false;
        return;
      }
      ++v.lf;
      newLine();
      return;
    }
    if (prevCR) {
      ++v.cr;
      prevCR = false;
    }
    if (c == '\r') {
      prevCR = true;
      newLine();
      return;
    }
    lastWasBreak = false;
    ++column;
    if (c == 0xFFFD && replacements++ == 0) {
      v.firstInvalidLine = line;
      v.firstInvalidColumn = column;
    }
    if (map && !map->holds(c)) {
      // The total goes on counting after the list is full.
      ++v.unmappableTotal;
      if (v.unmappable.size() < maxUnmappableListed)
        v.unmappable.append(Unmappable{line, column, c});
    }
  }

  void newLine() {
    lastWasBreak = true;
    ++line;
    column = 0;
  }

  // Declared before the decoder, the counter and the analyzer because their initialisers read it,
  // and members are initialised in declaration order.
  Verdict v;
  wyndle::codec::StreamDecoder decoder;
  doubt::EncodedReplacements encoded;
  doubt::Analyzer analyzer;
  std::optional<Mappability> map;
  QString text;
  qint64 sampled = 0;
  qint64 replacements = 0;
  qint64 line = 1;
  qint64 column = 0;
  char16_t pendingHigh = 0;
  bool prevCR = false;
  bool lastWasBreak = false;
  bool anyChar = false;
};

} // namespace

Verdict judgeBytes(QByteArrayView bytes, std::optional<wyndle::Charset> output, qsizetype chunkSize,
                   std::optional<wyndle::Charset> given) {
  // A chunk size of 0 or less would keep the loop below from advancing.
  chunkSize = std::max<qsizetype>(chunkSize, 1);
  Pass pass(bytes.first(std::min(bytes.size(), judgeHead)), output, given);
  for (qsizetype at = 0; at < bytes.size(); at += chunkSize)
    pass.feed(bytes.sliced(at, std::min(chunkSize, bytes.size() - at)));
  return pass.finish();
}

namespace {

// Reads until max bytes or the end, through EINTR; -1 with errno on failure.
qint64 readFull(int fd, char *data, qint64 max) {
  qint64 done = 0;
  while (done < max) {
    const ssize_t n = ::read(fd, data + done, size_t(max - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return -1;
    // Only the end of the input makes the result shorter than max; judgeFile depends on this to
    // know when to stop.
    if (n == 0)
      break;
    done += n;
  }
  return done;
}

} // namespace

namespace {

// The doubt's side of a verdict, fed as a verdict's pass feeds it.
class BestPass {
public:
  explicit BestPass(QByteArrayView head)
      : detected(wyndle::detector::detectCharset(head.first(std::min(head.size(), judgeHead)))),
        analyzer(detected) {}
  // Whether more bytes could change the reading.
  bool feed(QByteArrayView chunk) {
    // Never negative, since sampled cannot pass doubtSampleBytes; once the sample is full, further
    // chunks add nothing.
    const qsizetype take = qsizetype(std::min<qint64>(chunk.size(), doubtSampleBytes - sampled));
    if (take > 0)
      analyzer.feed(chunk.first(take));
    sampled += take;
    return !analyzer.settled();
  }
  Reading finish(bool wholeFile) {
    const doubt::Opinion o = analyzer.decide(detected, wholeFile);
    Reading r;
    r.detected = detected;
    r.best = o.doubtful ? o.best : detected;
    return r;
  }

private:
  wyndle::Charset detected;
  doubt::Analyzer analyzer;
  qint64 sampled = 0;
};

} // namespace

Reading readBytesBest(QByteArrayView bytes) {
  BestPass pass(bytes);
  for (qsizetype at = 0; at < std::min(bytes.size(), doubtSampleBytes); at += defaultChunkSize)
    pass.feed(bytes.sliced(at, std::min(defaultChunkSize, bytes.size() - at)));
  return pass.finish(bytes.size() <= doubtSampleBytes);
}

Reading readFileBest(const QString &path) {
  auto failed = [&](wyndle::IoError::Operation operation, int errnum) {
    Reading r;
    r.ok = false;
    r.error = wyndle::IoError::fromErrno(operation, path, errnum);
    return r;
  };
  // A FIFO or a device is read once, by the join: a look ahead here would
  // take its head away (or wake its writer for nothing).
  struct stat st = {};
  if (::stat(wyndle::encodePath(path).constData(), &st) != 0)
    return failed(wyndle::IoError::Operation::Open, errno);
  if (!S_ISREG(st.st_mode))
    return failed(wyndle::IoError::Operation::Open, ENODEV);
  // Should the path have become a FIFO since the stat, O_NONBLOCK keeps the open from waiting for
  // a writer.
  const int fd = ::open(wyndle::encodePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return failed(wyndle::IoError::Operation::Open, errno);
  // Runs after a return value is built, so the errno passed to failed is read before close can
  // change it.
  const auto closer = qScopeGuard([fd] { ::close(fd); });
  // Most files are settled within their first 64 KiB.
  QByteArray chunk(defaultChunkSize, Qt::Uninitialized);
  qint64 got = readFull(fd, chunk.data(), qint64(64) << 10);
  if (got < 0)
    return failed(wyndle::IoError::Operation::Read, errno);
  BestPass pass(QByteArrayView(chunk).first(got));
  qint64 total = got;
  // One byte past the sample tells whether the sample is the whole file.
  while (got > 0 && total <= doubtSampleBytes) {
    if (!pass.feed(QByteArrayView(chunk).first(got)))
      return pass.finish(false);
    got = readFull(fd, chunk.data(), chunk.size());
    if (got < 0)
      return failed(wyndle::IoError::Operation::Read, errno);
    total += got;
  }
  // Feeds the chunk that ended the loop by passing the sample size. In a large file, 64 KiB and
  // four reads of 1 MiB make 4 MiB + 64 KiB, and the last read is still unfed; feed takes only its
  // first 960 KiB.
  if (got > 0)
    pass.feed(QByteArrayView(chunk).first(got));
  return pass.finish(total <= doubtSampleBytes);
}

Verdict judgeFile(const QString &path, std::optional<wyndle::Charset> output, qsizetype chunkSize,
                  std::optional<wyndle::Charset> given, std::stop_token stop) {
  chunkSize = std::max<qsizetype>(chunkSize, 1);
  auto failed = [&](wyndle::IoError::Operation operation, int errnum) {
    Verdict v;
    v.ok = false;
    v.error = wyndle::IoError::fromErrno(operation, path, errnum);
    return v;
  };
  // Opened from the name's bytes, so a name that is not UTF-8 still opens.
  const int fd = ::open(wyndle::encodePath(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return failed(wyndle::IoError::Operation::Open, errno);
  const auto closer = qScopeGuard([fd] { ::close(fd); });
  // A device such as /dev/zero never ends: it is refused as the join refuses it.
  if (struct stat st; ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) {
    Verdict v;
    v.ok = false;
    v.error = wyndle::IoError::withDetail(wyndle::IoError::Operation::Device, path, QString());
    return v;
  }
  // At least the detector's window even when chunkSize is smaller; the loop below then feeds these
  // bytes in pieces of chunkSize.
  QByteArray head(std::max(chunkSize, judgeHead), Qt::Uninitialized);
  const qint64 got = readFull(fd, head.data(), head.size());
  if (got < 0)
    return failed(wyndle::IoError::Operation::Read, errno);
  head.truncate(got);
  Pass pass(QByteArrayView(head).first(std::min(head.size(), judgeHead)), output, given);
  for (qsizetype at = 0; at < head.size(); at += chunkSize)
    pass.feed(QByteArrayView(head).sliced(at, std::min(chunkSize, head.size() - at)));
  // Only a completely filled buffer can have more input behind it.
  if (got == qint64(std::max(chunkSize, judgeHead))) {
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (;;) {
      // A stop is looked for only here, so a file that fits in the first read is judged to its end
      // regardless.
      if (stop.stop_requested())
        return failed(wyndle::IoError::Operation::Read, ECANCELED);
      const qint64 n = readFull(fd, chunk.data(), chunk.size());
      if (n < 0)
        return failed(wyndle::IoError::Operation::Read, errno);
      if (n == 0)
        break;
      pass.feed(QByteArrayView(chunk).first(n));
    }
  }
  return pass.finish();
}

} // namespace wyndle::verdict
