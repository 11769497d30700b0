// SPDX-License-Identifier: MIT
#include "support/jointFile.h"
#include "support/wholeFile.h"

#include <QStringDecoder>

namespace wyndle {

JointFileStatus ReadJointFile(const QString &path, QString *text, IoError *error) {
  const std::optional<QByteArray> bytes = readWholeFile(path, error);
  if (!bytes)
    return JointFileStatus::Failed;
  // ConvertInitialBom makes a leading mark an ordinary U+FEFF in the text; by default the decoder
  // would drop it.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  *text = decoder.decode(*bytes);
  // The decoder knows of errors only after decoding, and *text is filled even for NotUtf8.
  return decoder.hasError() ? JointFileStatus::NotUtf8 : JointFileStatus::Read;
}

} // namespace wyndle
