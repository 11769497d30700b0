// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace wyndle {

// What failed, as data: the step, the file and the system's error code. The
// core never words it; the command line and the window do, each in its own
// language.
struct IoError {
  enum class Operation {
    None,        // nothing failed
    Open,        // opening a file to read it
    Read,        // reading an open file
    List,        // listing a folder
    Create,      // making a new file or folder
    Write,       // writing an open file
    Flush,       // bringing written data to the disk
    Rename,      // putting a finished file in place
    Encode,      // no converter writes the charset in detail
    EncodeJoint, // the joint string cannot be written in the charset in detail
    Internal,    // something escaped the join; detail says what, when errnum does not
    Device,      // an input is a character device, which may never end
  };

  Operation operation = Operation::None;
  QString path;   // the file or folder concerned; may be empty
  int errnum = 0; // errno; 0 when the system did not refuse
  QString detail; // Encode, EncodeJoint: the charset's name; Internal: the exception's text

  static IoError fromErrno(Operation operation, const QString &path, int errnum);
  static IoError withDetail(Operation operation, const QString &path, const QString &detail);

  bool isSet() const { return operation != Operation::None; }
  friend bool operator==(const IoError &, const IoError &) = default;
};

// The system's own text for errno, in the current locale. The one place that
// turns an error code into words.
QString systemErrorText(int errnum);

// The reason in plain English, the system's text for a system error; for the
// command line.
QString englishReason(const IoError &error);
// "PATH: REASON", or the reason alone when there is no path.
QString englishMessage(const IoError &error);

} // namespace wyndle
