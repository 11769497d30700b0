// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// Ending the program on SIGINT, SIGTERM and SIGHUP at once, whatever call it
// is blocked in (reading a FIFO that has no writer, opening one that has no
// reader). A join only ever writes a temporary file until its rename, so
// ending there leaves every output as it was; the rename itself and what
// follows it are deferred, so that a finished output is never reported as
// untouched.
namespace wyndle::interruption {

// From now on the first of those signals writes message (a whole line) to
// standard error, removes the temporary file noted below and ends the
// process with status.
void exitOnSignals(const QByteArray &message, int status);
// Another message for the same signals.
void setMessage(const QByteArray &message);
// A signal came while exiting was deferred.
bool requested();

// While one lives, a signal is only noted (requested()).
class Deferral {
public:
  Deferral();
  ~Deferral();
  Deferral(const Deferral &) = delete;
  Deferral &operator=(const Deferral &) = delete;
};

// The named temporary file to remove on the way out (name in the folder
// folderFd); forgetTemporary() once it is renamed or removed.
void noteTemporary(int folderFd, const QByteArray &name);
void forgetTemporary();

} // namespace wyndle::interruption
