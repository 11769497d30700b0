// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/verdict.h"
#include "merge/detectBest.h"
#include "merge/merge.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace wyndle {

// What the window tells after an auto join besides the "?" count: the inputs
// whose doubtful verdict decided their decoding, and where each "?" of an
// input came from.
struct JoinFindings {
  struct Doubt {
    QString path;
    QString suggestion; // a detector name
  };
  QList<Doubt> doubts;
  QList<Doubt> suggested; // read with the suggestion
  QStringList places;     // "PATH:LINE:COLUMN: U+XXXX", the first maxUnmappableListed
  qint64 placesTotal = 0;
};

// Reads the inputs again where known verdicts (keyed as VerdictCache::key,
// measured against output or not at all) do not tell; runs off the window's thread.
JoinFindings CollectFindings(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                             Charset output, const QHash<QString, verdict::Verdict> &known,
                             const QList<SuggestedReading> &suggested = {});

// The message's lines for the doubts (empty when there are none) and the
// details for the places.
QString DoubtsText(const JoinFindings &findings);
QString PlacesText(const JoinFindings &findings);

} // namespace wyndle
