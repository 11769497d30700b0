// SPDX-License-Identifier: MIT
// Prints how the detector and its doubt fare on a file set made by
// make_judge_corpus.py: per true encoding, the files, those the detector
// misjudges, how many of those are flagged doubtful with a suggestion that
// decodes them right, and how many rightly judged files are flagged.
//
// A name counts as right when it decodes the file to the same text as the
// true encoding (an ASCII-only file is right under every 8-bit name).
//
//   judge_figures MANIFEST [--by-variant] [--list]
//   judge_figures --explain FILE
//   judge_figures --classes OUT   (writes src/encoding/detail/doubtClasses.inc)

#include "encoding/detail/doubt.h"
#include "encoding/verdict.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QTextStream>

#include <cstdio>

namespace {

struct Tally {
  int files = 0, misjudged = 0, caught = 0, right = 0, falseFlags = 0;
};

void print(const QString &key, const Tally &t) {
  const double caught = t.misjudged ? 100.0 * t.caught / t.misjudged : 100.0;
  const double flagged = t.right ? 100.0 * t.falseFlags / t.right : 0.0;
  std::printf("%-22s %6d %6d %6d %6.1f%% %6d %6.2f%%\n", qPrintable(key), t.files, t.misjudged, t.caught,
              caught, t.falseFlags, flagged);
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: judge_figures MANIFEST [--by-variant] [--list]\n");
    return 2;
  }
  if (args.size() == 3 && args.at(1) == QLatin1String("--classes")) {
    QFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 1;
    const std::vector<quint8> classes = wyndle::verdict::doubt::deriveClasses();
    QByteArray text = "// SPDX-License-Identifier: MIT\n"
                      "// Made by tools/judge_figures.sh --classes from the converter's code page 932\n"
                      "// mapping: runs of (length << 3 | class) over U+0000-U+FFFF. Do not edit.\n";
    int onLine = 0;
    for (size_t at = 0; at < classes.size();) {
      size_t end = at;
      while (end < classes.size() && classes[end] == classes[at])
        ++end;
      text += QByteArray::number(quint32((end - at) << 3 | classes[at])) + ",";
      text += ++onLine % 12 == 0 ? "\n" : " ";
      at = end;
    }
    out.write(text.trimmed() + "\n");
    return 0;
  }
  if (args.size() == 3 && args.at(1) == QLatin1String("--explain")) {
    QFile file(args.at(2));
    if (!file.open(QIODevice::ReadOnly))
      return 1;
    const QByteArray bytes = file.readAll();
    wyndle::verdict::doubt::Analyzer a;
    a.feed(bytes);
    const wyndle::verdict::Verdict v = wyndle::verdict::judgeBytes(bytes);
    const wyndle::verdict::doubt::Opinion o = a.decide(v.detected, true);
    std::printf("name=%s doubtful=%d suggestion=%s\n", qPrintable(wyndle::detectorName(v.detected)),
                int(v.doubtful), qPrintable(wyndle::detectorName(v.best())));
    for (qsizetype i = 0; i < o.weights.size(); ++i)
      std::printf("  %-8s cost=%lld good=%lld chars=%lld\n",
                  qPrintable(wyndle::detectorName(wyndle::verdict::doubt::candidates().at(i))),
                  o.weights[i].cost, o.weights[i].good, o.weights[i].chars);
    return 0;
  }
  const bool byVariant = args.contains(QStringLiteral("--by-variant"));
  const bool list = args.contains(QStringLiteral("--list"));
  QFile manifest(args.at(1));
  if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(1)), qPrintable(manifest.errorString()));
    return 1;
  }
  QMap<QString, Tally> tallies;
  Tally all;
  QTextStream in(&manifest);
  while (!in.atEnd()) {
    const QStringList f = in.readLine().split(QLatin1Char('\t'));
    if (f.size() < 4)
      continue;
    const QString &path = f[0], &truth = f[1];
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      continue;
    const QByteArray bytes = file.readAll();
    const wyndle::verdict::Verdict v = wyndle::verdict::judgeBytes(bytes);
    const std::optional<wyndle::Charset> truthCharset = wyndle::charsetFromName(truth);
    const QString want = truthCharset ? wyndle::verdict::decodeAny(*truthCharset, bytes) : QString();
    const bool right = wyndle::verdict::decodeAny(v.detected, bytes) == want;
    const bool caught = !right && v.doubtful && wyndle::verdict::decodeAny(v.best(), bytes) == want;
    for (Tally *t : {&tallies[byVariant ? f[2] + QLatin1Char('/') + f[3] : truth], &all}) {
      ++t->files;
      t->misjudged += !right;
      t->caught += caught;
      t->right += right;
      t->falseFlags += right && v.doubtful;
    }
    if (list && ((!right && !caught) || (right && v.doubtful)))
      std::printf("%s %s name=%s doubtful=%d suggestion=%s\n", right ? "FALSE-FLAG" : "MISSED",
                  qPrintable(path), qPrintable(wyndle::detectorName(v.detected)), int(v.doubtful),
                  qPrintable(wyndle::detectorName(v.best())));
  }
  std::printf("%-22s %6s %6s %6s %7s %6s %7s\n", "true encoding", "files", "wrong", "caught", "caught%",
              "flagR", "flagR%");
  for (auto it = tallies.cbegin(); it != tallies.cend(); ++it)
    print(it.key(), it.value());
  print(QStringLiteral("all"), all);
  return 0;
}
