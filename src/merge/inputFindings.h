// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/verdict.h"
#include "merge/merge.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

// What a join's inputs have to be told of, for either front end to word.
namespace wyndle {

// An input read under a doubtful name, or holding invalid sequences, as its
// first bytes show.
struct InputNote {
  qsizetype index = 0; // in the paths
  bool doubtful = false;
  QString name, suggestion, decodedAs;
  qint64 invalid = 0, line = 0, column = 0;
  bool cut = false; // only the first bytes were judged
};

// Notes judge this much of each input: the doubt needs no more to be clear,
// and the join is not read a second time.
inline constexpr qint64 InputNoteSample = 64 << 10;

// The notes of the inputs, in order. Safe beside the join: it reads the
// regular files only, and opens nothing else.
std::vector<InputNote> noteInputs(const QStringList &paths, const GivenCharsets &given);

// An input read once more after the join, decoded as the join decoded it
// and measured against output (none: nothing counted as "?"). A FIFO or a
// device gave its bytes to the join: not judged (ESPIPE), not waited on.
wyndle::verdict::Verdict judgeJoinedInput(const QString &path, std::optional<Charset> given,
                                          std::optional<Charset> output);

// What the joined inputs show when read again after a join, for a front end
// to word: the doubts, where each "?" of an input came from, and (plain
// join) the encodings the inputs were in.
struct JoinedInputs {
  struct Doubt {
    qsizetype index = 0; // in the paths
    Charset suggestion = Charset::ShiftJis;
  };
  struct Place {
    qsizetype index = 0;
    wyndle::verdict::Unmappable at; // U+FFFD: bytes that do not decode
    Charset decodedAs = Charset::ShiftJis;
  };
  QList<Doubt> doubts; // inputs without a given charset whose verdict is doubtful
  QList<Place> places; // the first maxUnmappableListed, in order
  qint64 placesTotal = 0;
  QStringList encodings; // distinct detector names of the joined files, in order
};

// A verdict the front end already holds for input index, or null.
using KnownVerdict = std::function<const wyndle::verdict::Verdict *(qsizetype index)>;

// The findings of a join into output (none: the plain join). Known verdicts
// are used where they tell enough; the other inputs are read again, so this
// may take long: it stops early when asked to.
JoinedInputs findJoinedInputs(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                              std::optional<Charset> output, const KnownVerdict &known,
                              std::stop_token stop = {});
// True when findJoinedInputs would read no input in full.
bool joinedInputsKnown(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                       std::optional<Charset> output, const KnownVerdict &known);

} // namespace wyndle
