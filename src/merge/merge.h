// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"
#include "filelist/fileEntry.h"
#include "merge/lineEndings.h"
#include "merge/tableOfContents.h"
#include "support/ioError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

// The two joins. Both stream their inputs in chunks and write the output
// through AtomicFile, so a failed or cancelled join leaves an existing output
// as it was; the output path may name one of the inputs. They keep no state
// of their own and may run on a worker thread.
namespace wyndle {

// The defaults write exactly the bytes the join always wrote.
struct UniteOptions {
  bool headings = false;        // "■" + base name + CR LF CR LF before each file
  bool tableOfContents = false; // tag-jump lines and an empty line at the top
  // Every break of the output (texts, joint, headings, table) in one form.
  NewlineMode newline = NewlineMode::Keep;
  // A file whose text does not end with a break gets one, in its own style
  // (or the chosen form); the plain join honours this one too.
  bool finalNewline = false;
  TocStyle tocStyle = TocStyle::Tag;
  TocPath tocPath = TocPath::Name;
  // A listed path that does not exist is skipped (the window's rule); with
  // missingFails the join fails before writing anything, naming them all in
  // MergeResult::missing. With noneReadFails a join that would read no file
  // at all fails the same way.
  bool missingFails = false;
  bool noneReadFails = false;
};

struct MergeProgress {
  int filesDone = 0;
  int filesTotal = 0; // listed paths, missing ones included
  qint64 bytesDone = 0;
  qint64 bytesTotal = 0; // input sizes seen when the join started
  // A join that reads its inputs twice: 1 while it counts, 2 while it
  // writes; 0 for a join that reads them once. filesInReading counts the
  // files of the present reading.
  int reading = 0;
  int filesInReading = 0;
};

// Called now and then during a join; returning false cancels it.
using MergeProgressCallback = std::function<bool(const MergeProgress &)>;

struct MergeResult {
  bool ok = false;
  bool cancelled = false;
  IoError error;          // what failed, when !ok && !cancelled
  qsizetype replaced = 0; // characters written as "?"
  // Of those, the bytes of file names (headings, table) that are not UTF-8.
  qsizetype nameBytesReplaced = 0;
  int mergedFiles = 0;
  bool noneFound = false; // no listed file existed (the output was still written)
  QStringList missing;    // listed paths skipped: nothing was there when the join started
};

// Where a join writes: a file, replaced through AtomicFile; or an open
// descriptor (standard output) that gets the bytes as the join makes them,
// so that a failed join leaves part of its output there.
struct MergeTarget {
  MergeTarget() = default;
  MergeTarget(const QString &file) : path(file) {} // NOLINT: a path is the usual target
  static MergeTarget Descriptor(int fd, const QString &name, const QString &scratchFolder) {
    MergeTarget t(name);
    t.descriptor = fd;
    t.scratch = scratchFolder;
    return t;
  }
  QString path;        // the file; for a descriptor, the name it goes by (table, errors)
  int descriptor = -1; // >= 0: written there, never closed
  QString scratch;     // where a descriptor's join keeps a spool file
  // A new file is flushed to the disk too (a replaced one always is).
  bool flushNewFile = true;
  QString scratchFolder() const;
};

// Per input, the charset the user gave in place of the detected one, index
// for index with the paths; a missing or empty entry means detect.
using GivenCharsets = QList<std::optional<Charset>>;

inline std::optional<Charset> givenCharset(const GivenCharsets &given, qsizetype i) {
  return i >= 0 && i < given.size() ? given[i] : std::nullopt;
}

// Plain: the bytes of every listed file that exists, in order, with the
// joint in the first such file's encoding (its given one, where given)
// between consecutive files; of the options only finalNewline applies.
// Unify: every such file decoded (in its given charset, or as detected) and
// joined as text (joint, optional heading, text), optionally after a table
// of contents, written in the output charset with its byte order mark.
enum class JoinMode { Plain, Unify };

// An input that the join reads with the doubt's suggestion.
struct SuggestedReading {
  qsizetype index = 0;                    // in the entries
  Charset detected = Charset::ShiftJis;   // the detector's answer
  Charset suggestion = Charset::ShiftJis; // what it is read with
};

// Everything a join needs, as either front end gathers it.
struct JoinRequest {
  QList<FileEntry> entries;
  QString joint;
  JoinMode mode = JoinMode::Plain;
  Charset output = Charset::Utf16Le; // the unifying join's
  UniteOptions options;
  MergeTarget target;
  // Unify: an input without a given charset whose verdict is doubtful is
  // read with the doubt's suggestion.
  bool readDoubtfulAsSuggested = false;
};

struct JoinResult : MergeResult {
  enum class Status { Done, Cancelled, Failed };
  Status status() const { return ok ? Status::Done : cancelled ? Status::Cancelled : Status::Failed; }
  // The charsets the inputs were read with where not detected (given or
  // suggested), index for index with the entries; and the suggested ones.
  GivenCharsets readAs;
  QList<SuggestedReading> suggested;
};

// The entries of paths, each with its given charset (none: detect); and
// back, the paths of entries.
QList<FileEntry> fileEntries(const QStringList &paths, const GivenCharsets &given);
QStringList pathsOf(const QList<FileEntry> &entries);

// The one join both front ends run. A stop request, like a progress
// callback that returns false, cancels it at its next chunk.
JoinResult runJoin(const JoinRequest &request, const MergeProgressCallback &progress = {},
                   std::stop_token stop = {});

} // namespace wyndle
