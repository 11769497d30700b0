// SPDX-License-Identifier: MIT
#pragma once

#include "app/verdictCache.h"
#include "encoding/verdict.h"
#include "merge/detectBest.h"
#include "merge/merge.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>

namespace wyndle {

// What the window tells after a join besides the "?" count: the inputs
// whose doubtful verdict decided their decoding, where each "?" of an input
// came from, and (plain join) the encodings the inputs were in.
struct JoinFindings {
  struct Doubt {
    QString path;
    Charset suggestion = Charset::ShiftJis;
  };
  QList<Doubt> doubts;
  QList<Doubt> suggested; // read with the suggestion
  QStringList places;     // "PATH:LINE:COLUMN: U+XXXX c", the first maxUnmappableListed
  qint64 placesTotal = 0;
  qint64 invalidPlaces = 0; // listed places that are undecodable bytes, not characters
  QStringList encodings;    // distinct detector names of the joined files, in list order
};

// The findings of a join into output (none: the plain join). Known verdicts
// (by VerdictKey) are used where they tell enough; the other
// inputs are read again, so this may take long: it runs off the window's
// thread and stops early when asked to.
JoinFindings CollectFindings(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                             std::optional<Charset> output,
                             const QHash<VerdictKey, wyndle::verdict::Verdict> &known,
                             const QList<SuggestedReading> &suggested = {}, std::stop_token stop = {});
// True when CollectFindings would read no input in full.
bool FindingsAreKnown(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                      std::optional<Charset> output,
                      const QHash<VerdictKey, wyndle::verdict::Verdict> &known);

// "U+1F600 😀": a character's code and the character itself.
QString CharacterText(char32_t c);

// The details for a plain join's joint: each character the first joined
// file's encoding (a detector name) cannot hold, "繋ぎ目:LINE:COLUMN: U+XXXX c".
QString JointPlacesText(const QString &joint, const QString &encoding);

// The message's lines for the doubts (empty when there are none) and the
// details for the places.
QString DoubtsText(const JoinFindings &findings);
QString PlacesText(const JoinFindings &findings);

} // namespace wyndle
