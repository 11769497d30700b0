// SPDX-License-Identifier: MIT
#include "merge/merge.h"
#include "mergeFixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <stop_token>

using namespace wyndle;
using namespace fixtures;

// The one call: what it was asked, what happened, and how it is stopped.
class TestRunJoin : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // The folder is shared by all tests of the class, so writing a name again replaces what an
  // earlier test or row put there.
  QString write(const QString &name, const QByteArray &bytes) const {
    const QString path = dir.filePath(name);
    writeBytes(path, bytes);
    return path;
  }

private slots:
  // Runs once before the other slots; if the folder could not be made, none of them runs.
  void initTestCase() { QVERIFY(dir.isValid()); }

  void stopRequestCancels_data() {
    QTest::addColumn<bool>("unify");
    QTest::addColumn<bool>("before"); // asked to stop before it starts
    QTest::newRow("plain") << false << false;
    QTest::newRow("unify") << true << false;
    QTest::newRow("plain, before") << false << true;
    QTest::newRow("unify, before") << true << true;
  }
  // The output stays as it was; the progress callback is not what stops it.
  void stopRequestCancels() {
    QFETCH(bool, unify);
    QFETCH(bool, before);
    // 3 MiB, so that there are still bytes to copy when the first report with bytesDone above zero
    // asks for the stop.
    const QString a = write(QStringLiteral("a.txt"), QByteArray(3 << 20, 'a'));
    const QString b = write(QStringLiteral("b.txt"), "b");
    // The old contents are the witness: a cancelled join must leave exactly these three bytes.
    const QString out = write(QStringLiteral("out.txt"), "old");
    JoinRequest request =
        fixtures::request({a, b}, QStringLiteral("--"), unify ? JoinMode::Unify : JoinMode::Plain, out, {});
    request.output = Charset::Utf8;
    std::stop_source stop;
    if (before)
      stop.request_stop();
    int reports = 0;
    const JoinResult r = runJoin(
        request,
        [&](const MergeProgress &p) {
          ++reports;
          if (p.bytesDone > 0)
            stop.request_stop();
          // Returning true means go on, so the cancellation can come from the stop token alone.
          return true;
        },
        stop.get_token());
    QCOMPARE(r.status(), JoinResult::Status::Cancelled);
    // Being cancelled is a status of its own and not a failure, so no error is set.
    QVERIFY(!r.error.isSet());
    // Unless the stop was asked for beforehand, it comes from the callback, so there must have
    // been a report. A join stopped before it starts may end without one.
    QVERIFY(before || reports > 0);
    QCOMPARE(readBytes(out), QByteArray("old"));
  }

  // The output's folder does not exist, so the join can't create the file. The same input with an
  // output in the existing folder then succeeds, which shows that the input was not the cause.
  void failureCarriesItsError() {
    const QString a = write(QStringLiteral("a.txt"), "a");
    const QString out = dir.filePath(QStringLiteral("no-folder/out.txt"));
    const JoinResult r = fixtures::plain({a}, QString(), out);
    QCOMPARE(r.status(), JoinResult::Status::Failed);
    QVERIFY(r.error.isSet());
    QCOMPARE(fixtures::plain({a}, QString(), dir.filePath(QStringLiteral("out.txt"))).status(),
             JoinResult::Status::Done);
  }

  // Asked to, the unifying join reads a doubtful input with the doubt's
  // suggestion, as if it had been given, and says so; a given one stays.
  void doubtfulReadAsSuggested() {
    const QString doubtful = QStringLiteral(WYNDLE_TEST_DATA "/judge/utf-7-open-line2-0005.txt");
    const QString plain = write(QStringLiteral("plain.txt"), "plain\r\n");
    const QString out = dir.filePath(QStringLiteral("suggested.txt"));
    // The same doubtful file is listed twice: at index 0 with no charset given and at index 2 with
    // Shift_JIS given. So one join shows both the suggestion being used and a given charset
    // winning over it.
    JoinRequest request = fixtures::request({doubtful, plain, doubtful}, QStringLiteral("|"), JoinMode::Unify,
                                            out, {std::nullopt, std::nullopt, Charset::ShiftJis});
    request.output = Charset::Utf8;
    request.readDoubtfulAsSuggested = true;
    const JoinResult r = runJoin(request);
    QCOMPARE(r.status(), JoinResult::Status::Done);
    QCOMPARE(r.suggested.size(), 1);
    QCOMPARE(r.suggested[0].index, 0);
    QCOMPARE(r.suggested[0].suggestion, Charset::Utf7);
    // The plain file stays without a value: readAs holds the given charsets plus the suggestions
    // that were used, not what was detected for ordinary inputs.
    QCOMPARE(r.readAs, (GivenCharsets{Charset::Utf7, std::nullopt, Charset::ShiftJis}));
    const QString given = dir.filePath(QStringLiteral("given.txt"));
    // A second join is given UTF-7 for index 0 outright. Equal bytes prove that the suggestion was
    // really used for reading and not just reported.
    QVERIFY(fixtures::unify({doubtful, plain, doubtful}, QStringLiteral("|"), {}, given, Charset::Utf8, {},
                            {Charset::Utf7, std::nullopt, Charset::ShiftJis})
                .ok);
    QCOMPARE(readBytes(out), readBytes(given));
  }
};

QTEST_APPLESS_MAIN(TestRunJoin)
#include "tst_runJoin.moc"
