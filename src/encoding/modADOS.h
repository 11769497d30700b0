// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"
#include "support/ioError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

// Conversion between UTF-16 text and the bytes of a charset. Each operation
// takes a Charset; the forms that take a name look it up once in the charset
// table (detector or writer name, any case) and treat an unknown one as an
// unusable charset.
namespace modADOS {

using wyndle::Charset;

// True for the names of the charset table.
bool IsKnownCharset(const QString &charset);

// The mark a saved file starts with: FF FE for UTF-16, EF BB BF for UTF-8,
// nothing for the others (and for an unknown name).
QByteArray ByteOrderMark(Charset charset);
QByteArray ByteOrderMark(const QString &charset);

// The bytes of text in charset, with no mark; absent for an unusable charset.
// Characters the charset cannot hold become "?", one each; *replaced (when
// given) receives how many.
std::optional<QByteArray> EncodeText(Charset charset, QStringView text, qsizetype *replaced = nullptr);
std::optional<QByteArray> EncodeText(const QString &charset, QStringView text, qsizetype *replaced = nullptr);

// The text that bytes encode in charset. A leading mark of that charset is
// dropped; an invalid sequence becomes U+FFFD and decoding goes on. The empty
// text for an unusable charset.
QString DecodeBytes(Charset charset, QByteArrayView bytes);
QString DecodeBytes(const QString &charset, QByteArrayView bytes);

struct SaveResult {
  bool ok = false;
  wyndle::IoError error;  // set when !ok
  qsizetype replaced = 0; // characters written as "?"
};

// Writes the mark and text in charset to path, whole or nothing: on failure an
// existing file at path is left as it was.
SaveResult SaveTextAs(Charset charset, QStringView text, const QString &path);
SaveResult SaveTextAs(const QString &charset, QStringView text, const QString &path);

// Stateful chunk converters for big inputs: the state (a multi-byte sequence
// or an escape mode split across chunks) carries over between calls.
class StreamEncoder {
public:
  explicit StreamEncoder(Charset charset);
  explicit StreamEncoder(const QString &charset);
  ~StreamEncoder();
  StreamEncoder(const StreamEncoder &) = delete;
  StreamEncoder &operator=(const StreamEncoder &) = delete;

  bool isValid() const;
  // Appends the bytes of chunk to out (no mark).
  void encode(QStringView chunk, QByteArray &out);
  // Ends the text: flushes a pending surrogate or shift state into out.
  void finish(QByteArray &out);
  qsizetype replacedCount() const;

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

class StreamDecoder {
public:
  explicit StreamDecoder(Charset charset);
  explicit StreamDecoder(const QString &charset);
  ~StreamDecoder();
  StreamDecoder(const StreamDecoder &) = delete;
  StreamDecoder &operator=(const StreamDecoder &) = delete;

  bool isValid() const;
  // Appends the text of chunk to out; a leading mark of the charset in the
  // first bytes is dropped.
  void decode(QByteArrayView chunk, QString &out);
  // Ends the bytes: an incomplete trailing sequence becomes U+FFFD.
  void finish(QString &out);

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

} // namespace modADOS
