// SPDX-License-Identifier: MIT
// Small files read ahead of the unifying join give the bytes and the
// result of the join that opens each file itself.
#include "merge/merge.h"
#include "merge/mergeIo.h"
#include "merge/readAhead.h"
#include "mergeFixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace fixtures;
using wyndle::Charset;
using wyndle::UniteOptions;
using wyndle::mergeio::ReadAhead;

Q_DECLARE_METATYPE(wyndle::UniteOptions)

namespace {

// Files of every kind the detector tells apart, empty ones, one too large
// to be read ahead, one missing, and one whose charset is given.
struct Inputs {
  QStringList paths;
  wyndle::GivenCharsets given;
};

Inputs makeInputs(const QTemporaryDir &dir, int count) {
  const QString japanese = QStringLiteral("日本語の文章、ｶﾀｶﾅと①。\r\n二行目\n");
  const QByteArrayList kinds = {
      QByteArray("\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD\r\n"), // Shift_JIS
      japanese.toUtf8(),
      withUtf8Mark(japanese),
      QByteArray("\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xCA\xB8\xBE\xCF\r\n"), // EUC-JP
      QByteArray("\x1B$BF|K\\8l\x1B(B text\r\n"),                         // ISO-2022-JP
      QByteArray("\xFF\xFE") + utf16le(japanese),
      QByteArray(),
      QByteArray("ASCII only, no break at the end"),
      QByteArray("\x82\xA0\x82"), // a cut character at the end
  };
  Inputs in;
  for (int i = 0; i < count; ++i) {
    const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(i, 4, 10, QChar(u'0')));
    QByteArray bytes = kinds[i % kinds.size()];
    if (i == 5)
      bytes = QByteArray(100 << 10, 'x') + "\r\n" + kinds[0]; // larger than is read ahead
    if (i != 7)
      writeBytes(path, bytes);
    in.paths << path;
    in.given << (i == 11 ? std::optional(Charset::EucJp) : std::nullopt);
  }
  return in;
}

UniteOptions options(bool toc, bool headings, bool finalNewline) {
  UniteOptions o;
  o.tableOfContents = toc;
  o.headings = headings;
  o.finalNewline = finalNewline;
  return o;
}

struct Joined {
  wyndle::JoinResult result;
  QByteArray bytes;
};

// Into FOLDER/out.txt, so that the table names the same output.
Joined join(const Inputs &in, const QString &folder, const UniteOptions &o, qsizetype readAheadFrom) {
  QDir().mkpath(folder);
  const QString output = folder + QStringLiteral("/out.txt");
  ReadAhead::setReadAheadFrom(readAheadFrom);
  Joined j;
  j.result = unify(in.paths, QStringLiteral("\r\n"), o, output, Charset::Utf8, {}, in.given);
  ReadAhead::setReadAheadFrom(0);
  j.bytes = readBytes(output);
  return j;
}

} // namespace

class TestReadAhead : public QObject {
  Q_OBJECT

private slots:
  void sameAsReadInTurn_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<UniteOptions>("options");
    QTest::addColumn<qint64>("readTwiceFrom");
    QTest::newRow("toc and headings, spooled") << 300 << options(true, true, false) << qint64(0);
    QTest::newRow("toc, read twice") << 300 << options(true, false, false) << qint64(1);
    QTest::newRow("no toc, final newline") << 40 << options(false, true, true) << qint64(0);
    QTest::newRow("one file") << 1 << options(true, true, false) << qint64(0);
  }
  void sameAsReadInTurn() {
    QFETCH(int, count);
    QFETCH(UniteOptions, options);
    QFETCH(qint64, readTwiceFrom);
    QTemporaryDir dir;
    const Inputs in = makeInputs(dir, count);
    wyndle::mergeio::setReadTwiceFrom(readTwiceFrom);
    const Joined inTurn = join(in, dir.filePath("inTurn"), options, 1 << 30);
    const Joined ahead = join(in, dir.filePath("ahead"), options, 1);
    wyndle::mergeio::setReadTwiceFrom(0);
    QVERIFY(inTurn.result.ok);
    QVERIFY(ahead.result.ok);
    QCOMPARE(ahead.bytes, inTurn.bytes);
    QCOMPARE(ahead.result.mergedFiles, inTurn.result.mergedFiles);
    QCOMPARE(ahead.result.replaced, inTurn.result.replaced);
    QCOMPARE(ahead.result.missing, inTurn.result.missing);
    QCOMPARE(ahead.result.mergedFiles, count > 7 ? count - 1 : count);
  }

  // A FIFO among the inputs is left to the join, which reads it once.
  void fifoReadByTheJoin() {
    QTemporaryDir dir;
    Inputs in = makeInputs(dir, 20);
    const QString fifo = dir.filePath("fifo");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    in.paths.insert(3, fifo);
    in.given.insert(3, std::nullopt);
    const auto throughFifo = [&](const QString &output, qsizetype readAheadFrom) {
      std::jthread writer([&] {
        QFile f(fifo);
        if (f.open(QIODevice::WriteOnly))
          f.write("from the FIFO\r\n");
      });
      return join(in, dir.filePath(output), options(true, true, false), readAheadFrom);
    };
    const Joined inTurn = throughFifo("inTurn", 1 << 30);
    const Joined ahead = throughFifo("ahead", 1);
    QVERIFY(ahead.result.ok);
    QVERIFY(ahead.bytes.contains("from the FIFO\r\n"));
    QCOMPARE(ahead.bytes, inTurn.bytes);
  }
};

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readAhead.moc"
