// SPDX-License-Identifier: MIT
#pragma once

#include "support/ioError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace wyndle {

// Writes a file whole or not at all. Data goes to a temporary file in the
// target's folder, which commit() renames over the target. Until then, and
// after any failure, an existing target is untouched; the destructor removes
// a temporary file that was not committed. Where the file system offers
// O_TMPFILE the temporary file has no name until commit(), so even a killed
// process leaves nothing behind; elsewhere it is a hidden
// ".NAME.wyndle-XXXXXX" beside the target (NAME shortened to fit).
//
// The path is resolved as the kernel resolves it ("a/../b" goes through the
// link a may be), and a symbolic link as the last part is followed, so that
// a link stays a link and its final target is replaced; a loop fails with
// ELOOP. A target that exists and is not a regular file (a device, a FIFO)
// is written into as it is, as "cat > FILE" does: nothing is renamed, and
// what was written stays there. Replacing a file keeps its permission bits
// and, where the system permits, its owner and group; a hard link to the
// old file keeps the old data.
class AtomicFile {
public:
  // When the data is brought to the disk before the rename.
  enum class Flush {
    Always,        // a new file too; and the folder after the rename
    WhenReplacing, // only when an existing file is replaced (a crash may
                   // leave a new file short, never an old one damaged)
  };

  explicit AtomicFile(QString targetPath, Flush flush = Flush::Always);
  ~AtomicFile();
  AtomicFile(const AtomicFile &) = delete;
  AtomicFile &operator=(const AtomicFile &) = delete;

  bool open();
  bool write(QByteArrayView data);
  // The temporary file's descriptor, for copy_file_range; -1 when not open.
  int handle() const;
  // Tells the writer that bytes were added through handle().
  void addedThroughHandle(qint64 bytes);
  // Up to bytes are about to be added through handle(): blocks are taken
  // ahead for them as write() takes them for its own.
  void expect(qint64 bytes) { reserveFor(written + bytes); }
  qint64 size() const;
  // Flushes (see Flush), keeps the replaced file's permission bits, owner
  // and group, renames into place and flushes the folder.
  bool commit();
  // Drops the temporary file; the target stays as it was.
  void cancel();
  // After open(): the target is not a regular file and is written directly.
  bool writesInPlace() const { return inPlace; }

  const IoError &error() const;
  const QString &targetPath() const;

private:
  QString target;
  Flush flush;
  int folderFd = -1;   // the folder the final name lies in
  QByteArray leaf;     // that name
  QByteArray tempName; // the temporary file's name in that folder, once it has one
  int fd = -1;
  bool inPlace = false;
  qint64 written = 0;
  // The end of the blocks taken ahead of the writes (see reserveFor).
  qint64 reservedEnd = 0;
  bool reserving = false;
  unsigned newFileMode = 0644;
  IoError err;
  bool fail(IoError::Operation operation, int errnum);
  bool openNamed();
  bool nameUnnamed();
  void closeFolder();
  void reserveFor(qint64 end);
};

// A file with no name in folder (O_TMPFILE), opened for accessMode (O_WRONLY
// or O_RDWR), close-on-exec, created with mode: its descriptor, or -1 with
// errno set. Where unnamedFilesUnsupported(errno), the file system has no
// such files and a named one has to do.
int openUnnamedFile(const QString &folder, int accessMode, unsigned mode);
bool unnamedFilesUnsupported(int errnum);

// One-shot form of the above.
bool writeFileAtomically(const QString &path, QByteArrayView data, IoError *error = nullptr);

// The open descriptor a path names when it is one of the aliases of a
// descriptor (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, or a
// link to one of them): written through the descriptor, such a path is
// standard output, not a file to replace.
std::optional<int> descriptorNamedBy(const QString &path);

// The folder the file at path lies in, links followed as AtomicFile follows
// them: where its temporary file goes. Empty when the path names none.
QString outputFolder(const QString &path);

// A file's identity: device and inode, whatever its names.
struct FileIdentity {
  quint64 device = 0;
  quint64 inode = 0;
  bool regular = false;
  friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};
std::optional<FileIdentity> identityOf(int fd);
// A symbolic link is followed.
std::optional<FileIdentity> identityOf(const QString &path);

} // namespace wyndle
