// SPDX-License-Identifier: MIT
#include "merge/detectBest.h"

#include <QTest>

using namespace wyndle;

// Doubtful inputs take their suggestion; given ones, rightly judged ones and
// missing ones are left as they are.
class TestDetectBest : public QObject {
  Q_OBJECT

private slots:
  void givesOnlyDoubtfulUngivenInputs() {
    const QString data = QStringLiteral(WYNDLE_TEST_DATA "/judge/");
    QStringList paths;
    for (int round = 0; round < 40; ++round) // more inputs than cores, in order
      paths << data + "utf-7-open-line2-0005.txt" << data + "cp932-line2-0005.txt"
            << data + "utf-16be-line2-0005.txt" << data + "euc-jp-line1-0017.txt" << data + "missing.txt";
    GivenCharsets given(paths.size());
    // Index 2 is the UTF-16BE file of the first round. The same file in the other 39 rounds stays
    // ungiven and gets its suggestion.
    given[2] = Charset::ShiftJis; // given: wins over the suggestion
    const QList<SuggestedReading> suggested = GiveSuggestions(paths, given);
    // In each round the UTF-7, UTF-16BE and EUC-JP files get a suggestion, 40*3=120 in all, less
    // the one given beforehand: 119.
    QCOMPARE(suggested.size(), 40 * 3 - 1);
    QCOMPARE(suggested[0].index, 0);
    QCOMPARE(detectorName(suggested[0].detected), QStringLiteral("SJIS"));
    QCOMPARE(detectorName(suggested[0].suggestion), QStringLiteral("UTF7"));
    // The next entry is 3 because index 1 needs no suggestion and index 2 was given.
    QCOMPARE(suggested[1].index, 3);
    QCOMPARE(detectorName(suggested[1].suggestion), QStringLiteral("EUC"));
    // Strictly rising indexes show both that input order is kept and that no input is reported
    // twice.
    for (qsizetype i = 1; i < suggested.size(); ++i)
      QVERIFY(suggested[i - 1].index < suggested[i].index);
    QCOMPARE(given.size(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
      // The place within a round tells the file: 1 is the cp932 file and 4 the missing one, and
      // both must stay without a charset.
      const int kind = int(i % 5);
      const std::optional<Charset> expected =
          kind == 0   ? std::optional(Charset::Utf7)
          : kind == 2 ? (i == 2 ? std::optional(Charset::ShiftJis) : std::optional(Charset::Utf16Be))
          : kind == 3 ? std::optional(Charset::EucJp)
                      : std::nullopt;
      QCOMPARE(given[i], expected);
    }
  }
};

QTEST_GUILESS_MAIN(TestDetectBest)
#include "tst_detectBest.moc"
