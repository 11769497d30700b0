// SPDX-License-Identifier: MIT
#include "merge/lineEndings.h"

#include <QTest>

using namespace wyndle;

// Feeds text through a NewlineFilter in two pieces and checks what comes out, whether it ends with
// a break, and which break the filter would use at the end. Each row is run once for every
// possible cut, with put called for both pieces and then finish, so the result must not depend on
// where the text was divided. The macro lets the mode travel through a QFETCH column.
Q_DECLARE_METATYPE(wyndle::NewlineMode)

class TestLineEndings : public QObject {
  Q_OBJECT

  static QString run(NewlineFilter &filter, const QString &text, qsizetype cut) {
    QString out;
    filter.put(QStringView(text).left(cut), out);
    filter.put(QStringView(text).mid(cut), out);
    // A CR at the very end of the text is known to stand alone only now, as until finish an LF
    // could still have followed.
    filter.finish(out);
    return out;
  }

private slots:
  void rewrites_data() {
    QTest::addColumn<NewlineMode>("mode");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("endsWithBreak");
    QTest::addColumn<QString>("finalBreak");
    // Holds all three kinds of break and an empty line, so a filter that drops or doubles a break
    // changes the result.
    const QString mixed = QStringLiteral("a\r\nb\nc\rd\r\n\r\ne");
    QTest::newRow("keep") << NewlineMode::Keep << mixed << mixed << false << "\r\n";
    QTest::newRow("crlf") << NewlineMode::CrLf << mixed << "a\r\nb\r\nc\r\nd\r\n\r\ne" << false << "\r\n";
    QTest::newRow("lf") << NewlineMode::Lf << mixed << "a\nb\nc\nd\n\ne" << false << "\n";
    QTest::newRow("cr") << NewlineMode::Cr << mixed << "a\rb\rc\rd\r\re" << false << "\r";
    QTest::newRow("keep, lf file") << NewlineMode::Keep << "x\ny\n"
                                   << "x\ny\n"
                                   << true << "\n";
    QTest::newRow("keep, cr file") << NewlineMode::Keep << "x\ry"
                                   << "x\ry" << false << "\r";
    // Keep has no break to go by here and falls back to CR LF.
    QTest::newRow("keep, no break") << NewlineMode::Keep << "xy"
                                    << "xy" << false << "\r\n";
    QTest::newRow("lf, ends in cr") << NewlineMode::Lf << "x\r"
                                    << "x\n"
                                    << true << "\n";
    // These are two breaks, a lone CR and then a CR LF: neither one nor three.
    QTest::newRow("crlf, cr cr lf") << NewlineMode::CrLf << "\r\r\n"
                                    << "\r\n\r\n"
                                    << true << "\r\n";
    QTest::newRow("empty") << NewlineMode::Lf << ""
                           << "" << false << "\n";
  }
  // Cut at every place, so a CR LF split across pieces stays one break.
  void rewrites() {
    QFETCH(NewlineMode, mode);
    QFETCH(QString, in);
    QFETCH(QString, expected);
    QFETCH(bool, endsWithBreak);
    QFETCH(QString, finalBreak);
    for (qsizetype cut = 0; cut <= in.size(); ++cut) {
      // The filter carries state from piece to piece, so each cut needs a new one. The first and
      // last cuts leave one piece empty.
      NewlineFilter filter(mode);
      QCOMPARE(run(filter, in, cut), expected);
      QCOMPARE(filter.endsWithBreak(), endsWithBreak);
      QCOMPARE(filter.finalBreak().toString(), finalBreak);
    }
  }
};

QTEST_APPLESS_MAIN(TestLineEndings)
#include "tst_lineEndings.moc"
