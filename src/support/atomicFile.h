// SPDX-License-Identifier: MIT
#pragma once

#include "support/ioError.h"

#include <QByteArrayView>
#include <QString>

namespace wyndle {

// Writes a file whole or not at all. Data goes to a temporary file in the
// target's folder, which commit() renames over the target. Until then, and
// after any failure, an existing target is untouched; the destructor removes
// a temporary file that was not committed. Where the file system offers
// O_TMPFILE the temporary file has no name until commit(), so even a killed
// process leaves nothing behind; elsewhere it is a hidden
// ".NAME.wyndle-XXXXXX" beside the target.
class AtomicFile {
public:
  explicit AtomicFile(QString targetPath);
  ~AtomicFile();
  AtomicFile(const AtomicFile &) = delete;
  AtomicFile &operator=(const AtomicFile &) = delete;

  bool open();
  bool write(QByteArrayView data);
  // The temporary file's descriptor, for copy_file_range; -1 when not open.
  int handle() const;
  // Tells the writer that bytes were added through handle().
  void addedThroughHandle(qint64 bytes);
  qint64 size() const;
  // Flushes (when a file is replaced), keeps the replaced file's permission
  // bits and renames into place.
  bool commit();
  // Drops the temporary file; the target stays as it was.
  void cancel();

  const IoError &error() const;
  const QString &targetPath() const;

private:
  QString target;
  QString tempStem; // folder + "/." + name + ".wyndle-"
  QString tempPath; // the temporary file's name, once it has one
  int fd = -1;
  qint64 written = 0;
  unsigned newFileMode = 0644;
  IoError err;
  bool fail(IoError::Operation operation, int errnum);
  bool openNamed();
  bool nameUnnamed();
};

// A file with no name in folder (O_TMPFILE), opened for accessMode (O_WRONLY
// or O_RDWR), close-on-exec, created with mode: its descriptor, or -1 with
// errno set. Where unnamedFilesUnsupported(errno), the file system has no
// such files and a named one has to do.
int openUnnamedFile(const QString &folder, int accessMode, unsigned mode);
bool unnamedFilesUnsupported(int errnum);

// One-shot form of the above.
bool writeFileAtomically(const QString &path, QByteArrayView data, IoError *error = nullptr);

} // namespace wyndle
