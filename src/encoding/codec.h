// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

// Conversion between UTF-16 text and the bytes of a charset. Names become a
// Charset at the edges (charsetFromName and its kin).
namespace wyndle::codec {

using wyndle::Charset;

// The mark a saved file starts with: FF FE for UTF-16, EF BB BF for UTF-8,
// nothing for the others.
QByteArray ByteOrderMark(Charset charset);

// The bytes of text in charset, with no mark; absent for an unusable charset.
// Characters the charset cannot hold become "?", one each; *replaced (when
// given) receives how many.
std::optional<QByteArray> EncodeText(Charset charset, QStringView text, qsizetype *replaced = nullptr);

// The text that bytes encode in charset. A leading mark of that charset is
// dropped; an invalid sequence becomes U+FFFD and decoding goes on. The empty
// text for an unusable charset.
QString DecodeBytes(Charset charset, QByteArrayView bytes);

// Stateful chunk converters for big inputs: the state (a multi-byte sequence
// or an escape mode split across chunks) carries over between calls.
class StreamEncoder {
public:
  explicit StreamEncoder(Charset charset);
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

} // namespace wyndle::codec
