// SPDX-License-Identifier: MIT
// What the join tells besides its errors: the warnings of doubtful and
// invalid inputs, --strict's check before the join, and --report/--json.
#include "cli/joinCommand.h"
#include "cli/jsonText.h"
#include "encoding/charsets.h"
#include "encoding/codec.h"
#include "encoding/verdict.h"
#include "merge/inputFindings.h"
#include "support/pathCodec.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns what is known about a join's inputs into messages and reports; shownPath() gives the form
// in which a path is printed. judgeOutputInputs() has to run before the join, because it judges
// the inputs that are the same file as the output while they still hold their old content.
// writeReport() runs after the join, takes those early verdicts by index and reads the other
// inputs again. addInput() gathers text, JSON and counts in one ReportText, which writeReport()
// completes and writes out. strictInputs() stands apart: it runs before the join and stops at the
// first loss it finds.
QString codePoint(char32_t c) {
  return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// A note's index is a position in paths, so paths must be the list the notes were made from, in
// the same order. One note can give both warnings.
void JoinCommand::warnAboutInputs(const std::vector<wyndle::InputNote> &notes, const QStringList &paths,
                                  const QStringList &missing, const QStringList &typed) const {
  const QSet<QString> skipped(missing.cbegin(), missing.cend());
  for (const wyndle::InputNote &n : notes) {
    // Missing inputs are matched by path, not by index: a missing path that was named twice is
    // passed over at both places.
    if (skipped.contains(paths[n.index]))
      continue;
    const QString shown = shownPath(paths[n.index], typed);
    if (n.doubtful)
      printError(
          QStringLiteral("warning: %1: read as %2, but looks like %3 (give it with '--from' or '--list')")
              .arg(shown, n.name, n.suggestion));
    if (n.invalid > 0)
      printError(QStringLiteral("warning: %1: %2 invalid %3 in %4%5 (first at %6:%7)")
                     .arg(shown)
                     .arg(n.invalid)
                     .arg(n.invalid == 1 ? QStringLiteral("sequence") : QStringLiteral("sequences"))
                     .arg(n.decodedAs, n.cut ? QStringLiteral(" in its first 64 KiB") : QString())
                     .arg(n.line)
                     .arg(n.column));
  }
}

// Prints one message and returns false at the first thing that would be lost; true means nothing
// was found. The joint comes first, as checking it reads no file, then the inputs in join order.
bool JoinCommand::strictInputs(const Arguments &a, const QStringList &paths,
                               const wyndle::GivenCharsets &given, const QString &joint,
                               const QStringList &typed) const {
  const QString charset = wyndle::charsetInfo(a.charset).writerQName();
  qsizetype replaced = 0;
  // The encoded bytes are dropped; only the count of replaced characters is wanted.
  wyndle::codec::EncodeText(a.charset, joint, &replaced);
  if (replaced > 0) {
    printError(QStringLiteral("the joint holds %1 character(s) that cannot be written in %2 ('--strict'); "
                              "%3")
                   .arg(replaced)
                   .arg(charset, untouched));
    return false;
  }
  for (qsizetype i = 0; i < paths.size(); ++i) {
    // A FIFO has one reading, and that is the join's.
    struct stat st;
    // A path whose stat() fails goes on to judgeFile(), so a missing file is not called "not a
    // regular file" here. stat() follows symbolic links, so a link to a regular file passes.
    if (::stat(wyndle::encodePath(paths[i]).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
      printError(QStringLiteral("%1: not a regular file: '--strict' reads each input before the join "
                                "(standard input can be one); %2")
                     .arg(shownPath(paths[i], typed), untouched));
      return false;
    }
    // What cannot be read is the join's to report.
    const wyndle::verdict::Verdict v = wyndle::verdict::judgeFile(
        paths[i], a.charset, wyndle::verdict::defaultChunkSize, wyndle::givenCharset(given, i));
    if (!v.ok)
      continue;
    QString place;
    // Invalid bytes are told before unmappable characters: an input with both is reported only for
    // its first invalid sequence.
    if (v.invalid > 0)
      place = QStringLiteral("%1:%2: invalid sequence in %3")
                  .arg(v.firstInvalidLine)
                  .arg(v.firstInvalidColumn)
                  .arg(wyndle::detectorName(v.decodedAs()));
    else if (!v.unmappable.isEmpty())
      place = QStringLiteral("%1:%2: %3 cannot be written in %4")
                  .arg(v.unmappable.first().line)
                  .arg(v.unmappable.first().column)
                  .arg(codePoint(v.unmappable.first().character), charset);
    if (place.isEmpty())
      continue;
    // The three texts go in with one arg() call, so a "%2" inside a file name is printed as it is
    // and not filled in.
    printError(QStringLiteral("%1:%2 ('--strict'); %3").arg(shownPath(paths[i], typed), place, untouched));
    return false;
  }
  return true;
}

// Gives a path as the user typed it, else relative to the working folder, else whole. The table is
// filled from the typed list of the first call and later calls do not look at theirs, so one
// JoinCommand must be given the same list throughout.
QString JoinCommand::shownPath(const QString &path, const QStringList &typed) const {
  // Made once: a join may name many paths, and be given many arguments.
  if (!typedByPath) {
    // Set before the loop, so that an empty typed list also counts as done and is not gone through
    // again.
    typedByPath.emplace();
    for (const QString &t : typed)
      if (t != u'-')
        typedByPath->insert(wyndle::absolutePath(t), t);
    // The closing slash keeps a folder /work from matching /workshop/a.txt.
    workingFolder = QDir::currentPath() + u'/';
  }
  if (const auto found = typedByPath->constFind(path); found != typedByPath->cend())
    return *found;
  // With the working folder /work/, the path /work/a/x.txt becomes a/x.txt. The size test keeps a
  // path equal to the folder from becoming an empty text.
  return path.startsWith(workingFolder) && path.size() > workingFolder.size() ? path.mid(workingFolder.size())
                                                                              : path;
}

// Each input is read once more, decoded as the join decoded it: the join
// streams and keeps no positions, and a report is asked for only now and then.
namespace {

// A plain join copies bytes: nothing of an input becomes "?".
std::optional<QString> reportedCharset(bool unify, wyndle::Charset charset) {
  // No value makes writeReport() leave out the closing total and write "charset" as null.
  return unify ? std::optional(wyndle::charsetInfo(charset).writerQName()) : std::nullopt;
}

// What a join's inputs are measured against: the output of an automatic join.
std::optional<wyndle::Charset> measuredCharset(bool unify, wyndle::Charset charset) {
  // Used for the early verdicts and the later ones alike, so both measure an input against the
  // same charset.
  return unify ? std::optional(charset) : std::nullopt;
}

} // namespace

// The result is keyed by position in paths, and writeReport() looks it up the same way, so both
// must get the same list.
JoinCommand::EarlyVerdicts JoinCommand::judgeOutputInputs(const Arguments &a, const QString &output,
                                                          const QStringList &paths,
                                                          const wyndle::GivenCharsets &given) const {
  EarlyVerdicts early;
  struct stat target;
  // Judging reads a file through, so it is done only when a report is wanted. An output that does
  // not exist yet cannot be one of the inputs.
  if (!(a.report || a.json) || output.isEmpty() ||
      ::stat(wyndle::encodePath(output).constData(), &target) != 0 || !S_ISREG(target.st_mode))
    return early;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    struct stat st;
    // Device and inode are compared, not names: an input that reaches the output through a link or
    // another spelling is found too. An input named twice is judged at both indexes.
    if (::stat(wyndle::encodePath(paths[i]).constData(), &st) == 0 && st.st_dev == target.st_dev &&
        st.st_ino == target.st_ino)
      early.insert(i, wyndle::judgeJoinedInput(paths[i], wyndle::givenCharset(given, i),
                                               measuredCharset(a.unify, a.charset)));
  }
  return early;
}

namespace {

// The report as it grows, input by input.
struct ReportText {
  QByteArray json;   // the inputs' objects
  QByteArray places; // the unmappable places' objects
  QByteArray text;   // what goes to standard error
  // Counts all unmappable characters of the judged inputs, while listed counts only the places
  // written out.
  qint64 total = 0;
  qsizetype listed = 0;
  bool firstInput = true;
};

// Said, not left out: the report lists every input that was joined.
QByteArray notJudged(const QString &shown, const wyndle::verdict::Verdict &v) {
  // ESPIPE is taken as the sign of an input that cannot be read a second time; other errors are
  // given with their reason.
  return wyndle::encodePath(shown +
                            (v.error.errnum == ESPIPE
                                 ? QStringLiteral(": not judged (not a regular file: read once, by the join)")
                                 : QStringLiteral(": not judged (%1)").arg(wyndle::englishReason(v.error)))) +
         '\n';
}

// Standard error: the verdict line, then the places.
void addInput(ReportText &r, const QString &shown, const wyndle::verdict::Verdict &v, bool given,
              bool byDoubt, const QString &outputName) {
  r.total += v.unmappableTotal;
  // byDoubt is tested before given, since an input read by its suggestion may have given set as
  // well. A given one reads "x.txt: A (given; detected B)".
  QString line =
      shown + QStringLiteral(": ") + wyndle::detectorName(v.decodedAs()) +
      (byDoubt ? QStringLiteral(" (suggested; detected %1, doubtful)").arg(wyndle::detectorName(v.detected))
       : given ? QStringLiteral(" (given; detected %1)").arg(wyndle::detectorName(v.detected))
               : QStringLiteral(" (detected)"));
  // The detector's doubt is left out for a given encoding, as it did not decide the reading; the
  // JSON below still tells it.
  if (!given && v.doubtful)
    line += QStringLiteral(", doubtful: maybe %1").arg(wyndle::detectorName(v.best()));
  if (v.invalid > 0)
    line += QStringLiteral(", %1 invalid sequence(s) (first at %2:%3)")
                .arg(v.invalid)
                .arg(v.firstInvalidLine)
                .arg(v.firstInvalidColumn);
  // encodePath() and not toUtf8(), so that path bytes that are not UTF-8 come out as they were.
  r.text += wyndle::encodePath(line) + '\n';
  r.json += (r.firstInput ? "" : ", ");
  r.firstInput = false;
  // "given" and "suggested" are never both true, and "suggestion" is null unless the verdict is
  // doubtful.
  r.json += "{\"path\": " + wyndle::jsontext::string(shown) +
            ", \"encoding\": " + wyndle::jsontext::string(wyndle::detectorName(v.decodedAs())) +
            ", \"given\": " + wyndle::jsontext::boolean(given && !byDoubt) +
            ", \"suggested\": " + wyndle::jsontext::boolean(byDoubt) +
            ", \"detected\": " + wyndle::jsontext::string(wyndle::detectorName(v.detected)) +
            ", \"doubtful\": " + wyndle::jsontext::boolean(v.doubtful) + ", \"suggestion\": " +
            (v.doubtful ? wyndle::jsontext::string(wyndle::detectorName(v.best())) : QByteArray("null")) +
            ", \"unmappable\": " + wyndle::jsontext::number(v.unmappableTotal) +
            ", \"invalid\": " + wyndle::jsontext::number(v.invalid) + "}";
  for (const wyndle::verdict::Unmappable &u : v.unmappable) {
    // The limit holds for the whole report, not for each input: with a limit of 1000 and 990
    // places already listed, this input adds at most 10. The total was raised above and stays
    // complete.
    if (r.listed >= wyndle::verdict::maxUnmappableListed)
      break;
    ++r.listed;
    // A U+FFFD stands for bytes the input's encoding could not decode.
    const QString what =
        u.character == 0xFFFD
            ? QStringLiteral("invalid sequence in %1, written as \"?\"")
                  .arg(wyndle::detectorName(v.decodedAs()))
            : QStringLiteral("%1 cannot be written in %2").arg(codePoint(u.character), outputName);
    r.text +=
        wyndle::encodePath(QStringLiteral("%1:%2:%3: %4").arg(shown).arg(u.line).arg(u.column).arg(what)) +
        '\n';
    // The comma depends on the whole list, because the places of all inputs share one JSON array.
    r.places += (r.places.isEmpty() ? "" : ", ");
    r.places += "{\"path\": " + wyndle::jsontext::string(shown) +
                ", \"line\": " + wyndle::jsontext::number(u.line) +
                ", \"column\": " + wyndle::jsontext::number(u.column) +
                ", \"character\": " + wyndle::jsontext::string(codePoint(u.character)) + "}";
  }
}

} // namespace

// Call it after the join. The indexes in given, suggested and early all refer to paths, which must
// not have been reordered or shortened since; missing inputs are found by path.
void JoinCommand::writeReport(const Arguments &a, const QStringList &paths,
                              const wyndle::GivenCharsets &given,
                              const QList<wyndle::SuggestedReading> &suggested,
                              const wyndle::MergeResult &result, const EarlyVerdicts &early,
                              const QStringList &typed) const {
  const std::optional<QString> output = reportedCharset(a.unify, a.charset);
  const QString outputName = output ? *output : QString();
  ReportText r;
  // A set: a list of a million paths would be searched once for each of them.
  const QSet<QString> missing(result.missing.cbegin(), result.missing.cend());
  QSet<qsizetype> suggestedAt;
  for (const wyndle::SuggestedReading &s : suggested)
    suggestedAt.insert(s.index);
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (missing.contains(paths[i]))
      continue;
    const std::optional<wyndle::Charset> g = wyndle::givenCharset(given, i);
    // The output replaced an input: that one was judged before the join.
    const auto found = early.constFind(i);
    const wyndle::verdict::Verdict v =
        found != early.cend() ? *found
                              : wyndle::judgeJoinedInput(paths[i], g, measuredCharset(a.unify, a.charset));
    if (v.ok)
      addInput(r, shownPath(paths[i], typed), v, g.has_value(), suggestedAt.contains(i), outputName);
    else
      r.text += notJudged(shownPath(paths[i], typed), v);
  }
  // With 1500 such characters and 1000 places listed, the line ends in " (the first 1000 listed)";
  // the ending is left out when all were listed.
  if (output)
    r.text += QStringLiteral("%1 character(s) of the inputs cannot be written in %2")
                  .arg(r.total)
                  .arg(outputName)
                  .toUtf8() +
              (r.total > r.listed ? QStringLiteral(" (the first %1 listed)").arg(r.listed).toUtf8()
                                  : QByteArray()) +
              '\n';
  // "replaced" is the join's own count, while "unmappableTotal" is summed from the verdicts on the
  // inputs, so the two need not agree.
  const QByteArray json =
      "{\"mode\": " + wyndle::jsontext::string(a.unify ? QStringLiteral("auto") : QStringLiteral("plain")) +
      ", \"charset\": " + (output ? wyndle::jsontext::string(*output) : QByteArray("null")) +
      ", \"inputs\": [" + r.json + "], \"unmappable\": [" + r.places +
      "], \"unmappableTotal\": " + wyndle::jsontext::number(r.total) +
      ", \"replaced\": " + wyndle::jsontext::number(result.replaced) + "}\n";
  if (a.json) {
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fflush(stdout);
  }
  if (a.report) {
    // stderr is not buffered as stdout is: without this flush, earlier standard output could
    // appear after the report when both go to the same place.
    std::fflush(stdout);
    std::fwrite(r.text.constData(), 1, size_t(r.text.size()), stderr);
  }
}
