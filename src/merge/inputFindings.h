// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/verdict.h"
#include "merge/merge.h"

#include <QString>
#include <QStringList>

#include <optional>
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
verdict::Verdict judgeJoinedInput(const QString &path, std::optional<Charset> given,
                                  const std::optional<QString> &output);

} // namespace wyndle
