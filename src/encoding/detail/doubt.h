// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The second opinion behind a verdict: the leading bytes of a file decoded
// with every candidate charset, each text weighed by how unlike Japanese
// text it reads (invalid sequences, controls, characters no Japanese code
// page holds, rare kanji) and how much real Japanese it holds.
namespace wyndle::verdict::doubt {

using wyndle::Charset;

// Shift_JIS, ISO-2022-JP, EUC-JP, UTF-16LE, UTF-8, UTF-7, UTF-16BE.
const QList<Charset> &candidates();

// The weigher's class of each BMP code unit (ASCII, common Japanese, rare,
// half-width katakana, foreign, control, U+FFFD, Latin), as
// doubtClasses.inc holds it: reading it off the converter's code page 932
// mapping (deriveClasses) took longer than many a verdict. Remade with
// tools/judge_figures.sh --classes src/encoding/detail/doubtClasses.inc.
const std::vector<quint8> &characterClasses();
std::vector<quint8> deriveClasses();

// Counts the U+FFFD that the bytes themselves encode in charset (only UTF-8,
// UTF-16 and UTF-7 can), fed in chunks.
class EncodedReplacements {
public:
  explicit EncodedReplacements(Charset charset);
  void feed(QByteArrayView chunk);
  qint64 count() const { return found; }
  // UTF-7: the code units that base64 sections encode.
  qint64 sectionUnits() const { return units; }

private:
  Charset bytes; // of the mark-less rows, the one with the mark
  qint64 found = 0;
  qint64 units = 0;
  qint64 offset = 0;
  // UTF-8: how many bytes of EF BF BD matched; UTF-16: the even byte.
  int matched = 0;
  uchar evenByte = 0;
  // UTF-7 base64 section.
  bool inSection = false;
  quint32 bits = 0;
  int bitCount = 0;
};

// Decodes bytes with a candidate, UTF-16BE included (its bytes are swapped
// into UTF-16LE for the UTF-16 decoder), in chunks.
class AnyDecoder {
public:
  explicit AnyDecoder(Charset charset);
  ~AnyDecoder();
  AnyDecoder(const AnyDecoder &) = delete;
  AnyDecoder &operator=(const AnyDecoder &) = delete;
  void decode(QByteArrayView chunk, QString &out);
  void finish(QString &out);

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

struct Weight {
  qint64 cost = 0; // how unlike Japanese text
  qint64 good = 0; // kana, kanji of the common level, Japanese symbols
  qint64 chars = 0;
  qint64 nonAscii = 0;
  qint64 invalid = 0;
  qint64 sectionUnits = 0; // UTF-7 only
  quint64 hash = 0;        // of the text, to tell equal decodings apart
};

// Weighs the text of one candidate as it comes.
class Weigher {
public:
  // utf7: the text is a UTF-7 decoding, whose kanji no Japanese code page
  // holds (simplified Chinese) came out of valid sections.
  explicit Weigher(bool utf7 = false);
  void add(QStringView text);
  Weight result(qint64 encodedReplacements) const;

private:
  Weight w;
  qint64 replacements = 0;
  char16_t pendingHigh = 0;
  quint8 previous = 0; // class of the last character
  int kanjiRun = 0;
  bool utf7 = false;
  quint64 pack = 0; // code units not yet hashed
  int packed = 0;
};

struct Opinion {
  Charset best = Charset::ShiftJis;
  bool doubtful = false;
  QList<Weight> weights; // one per candidate, for the figures
};

// Streams up to doubtSampleBytes through every candidate.
class Analyzer {
public:
  Analyzer();
  // Knowing the detector's answer, candidates clearly beaten by another are
  // dropped as the sample goes, and the sample ends when none but the
  // detector's is left.
  explicit Analyzer(Charset detected);
  ~Analyzer();
  Analyzer(const Analyzer &) = delete;
  Analyzer &operator=(const Analyzer &) = delete;
  void feed(QByteArrayView chunk);
  // Only the detector's answer is left: more bytes change no opinion.
  bool settled() const;
  // wholeFile: the sample is the whole file, so an incomplete last
  // sequence is a real one.
  Opinion decide(Charset detected, bool wholeFile);

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

} // namespace wyndle::verdict::doubt
