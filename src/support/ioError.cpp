// SPDX-License-Identifier: MIT
#include "support/ioError.h"

#include <cstring>

namespace wyndle {

// For steps the system refused. detail stays empty, since englishReason() takes its words from
// errnum whenever that is not 0.
IoError IoError::fromErrno(Operation operation, const QString &path, int errnum) {
  IoError e;
  e.operation = operation;
  e.path = path;
  e.errnum = errnum;
  return e;
}

// For failures without a system code. errnum stays 0, which is what sends englishReason() on to
// the operation and the detail.
IoError IoError::withDetail(Operation operation, const QString &path, const QString &detail) {
  IoError e;
  e.operation = operation;
  e.path = path;
  e.detail = detail;
  return e;
}

QString systemErrorText(int errnum) {
  char text[256] = {};
  // The GNU strerror_r returns its message, which may not be the buffer.
  return QString::fromLocal8Bit(strerror_r(errnum, text, sizeof text));
}

QString englishReason(const IoError &error) {
  // A system code wins over the operation: an Encode error that carried one would be worded by the
  // system, not by the switch below.
  if (error.errnum != 0)
    return systemErrorText(error.errnum);
  switch (error.operation) {
  case IoError::Operation::Encode:
    return QStringLiteral("cannot write text in the character set \"%1\"").arg(error.detail);
  case IoError::Operation::EncodeJoint:
    return QStringLiteral("the joint string cannot be converted to %1").arg(error.detail);
  case IoError::Operation::Device:
    return QStringLiteral("a character device, not a file (it may never end); not read");
  // The detail is the whole reason here, as for Internal; it is empty when the error was made
  // without one.
  default:
    return error.detail;
  }
}

QString englishMessage(const IoError &error) {
  const QString reason = englishReason(error);
  return error.path.isEmpty() ? reason : error.path + QStringLiteral(": ") + reason;
}

} // namespace wyndle
