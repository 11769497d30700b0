#include "support/jointFile.h"
#include "support/pathCodec.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace wyndle {

JointFileStatus ReadJointFile(const QString &path, QString *text, IoError *error) {
  // Opened from the name's bytes: QFile's codec cannot name every file.
  const int fd = ::open(encodePath(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = IoError{path, qt_error_string(errno)};
    return JointFileStatus::Failed;
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    *error = IoError{path, file.errorString()};
    return JointFileStatus::Failed;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    *error = IoError{path, file.errorString()};
    return JointFileStatus::Failed;
  }
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  *text = decoder.decode(bytes);
  return decoder.hasError() ? JointFileStatus::NotUtf8 : JointFileStatus::Read;
}

} // namespace wyndle
