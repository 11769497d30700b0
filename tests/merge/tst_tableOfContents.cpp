// SPDX-License-Identifier: MIT
#include "merge/tableOfContents.h"

#include <QDir>
#include <QTest>

using namespace wyndle;

// Checks the text of one table line for the two styles and two path modes, with the line number 12
// and the input name held fixed. The metatype declarations let the enums travel as columns from
// the data slot to the test slot.
Q_DECLARE_METATYPE(wyndle::TocStyle)
Q_DECLARE_METATYPE(wyndle::TocPath)

class TestTableOfContents : public QObject {
  Q_OBJECT

private slots:
  void line_data() {
    QTest::addColumn<TocStyle>("style");
    QTest::addColumn<TocPath>("pathMode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tag, name") << TocStyle::Tag << TocPath::Name << "/d/出力.txt"
                               << "出力.txt(12): 第1話.txt";
    QTest::newRow("grep, name") << TocStyle::Grep << TocPath::Name << "/d/出力.txt"
                                << "出力.txt:12: 第1話.txt";
    // The path mode changes the output's name; the input's name after the colon stays the same.
    QTest::newRow("tag, full") << TocStyle::Tag << TocPath::Full << "/d/出力.txt"
                               << "/d/出力.txt(12): 第1話.txt";
    QTest::newRow("grep, full") << TocStyle::Grep << TocPath::Full << "/d/出力.txt"
                                << "/d/出力.txt:12: 第1話.txt";
    // A relative output is completed with the current folder, so the expected text is built at run
    // time.
    QTest::newRow("grep, full, relative")
        << TocStyle::Grep << TocPath::Full << "出力.txt" << QDir::currentPath() + "/出力.txt:12: 第1話.txt";
  }
  void line() {
    QFETCH(TocStyle, style);
    QFETCH(TocPath, pathMode);
    QFETCH(QString, output);
    QFETCH(QString, expected);
    QCOMPARE(tocLine(style, pathMode, output, 12, QStringLiteral("第1話.txt")), expected);
  }
};

QTEST_APPLESS_MAIN(TestTableOfContents)
#include "tst_tableOfContents.moc"
