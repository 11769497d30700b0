// SPDX-License-Identifier: MIT
#include "app/errorText.h"

#include <QTest>

#include <cerrno>
#include <cstring>

using wyndle::IoError;
using Op = IoError::Operation;

// The window's Japanese reasons, the system's own text for any other code.
class TestErrorText : public QObject {
  Q_OBJECT

private slots:
  // Each row pairs an operation and an errno with the expected reason. The operation matters as
  // well as the code: EACCES under Create expects the writing text, while under Open or List it
  // expects the reading text.
  void reason_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("errnum");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("expected");
    // Values are streamed in the order the columns were added, and the operation goes in as an int
    // to match its column. The detail is left empty because these reasons depend on operation and
    // errno alone.
    const auto row = [](const char *tag, Op op, int errnum, const QString &expected) {
      QTest::newRow(tag) << int(op) << errnum << QString() << expected;
    };
    row("ENOSPC", Op::Write, ENOSPC, "ディスクの空き容量が足りません");
    row("EDQUOT", Op::Write, EDQUOT, "ディスクの空き容量が足りません");
    row("EACCES writing", Op::Create, EACCES, "書き込みが許可されていません");
    row("EPERM renaming", Op::Rename, EPERM, "書き込みが許可されていません");
    row("EACCES opening", Op::Open, EACCES, "読み取りが許可されていません");
    row("EACCES listing", Op::List, EACCES, "読み取りが許可されていません");
    row("EROFS", Op::Create, EROFS, "読み取り専用のファイルシステムです");
    row("ENOENT", Op::Open, ENOENT, "ファイルが見つかりません");
    row("EISDIR", Op::Open, EISDIR, "フォルダです");
    row("ENOTDIR", Op::Create, ENOTDIR, "パスの途中にフォルダでないものがあります");
    row("EFBIG", Op::Write, EFBIG, "ファイルが大きすぎます");
    row("EIO", Op::Read, EIO, "入出力エラーが起きました");
    row("EMFILE", Op::Open, EMFILE, "開いているファイルが多すぎます");
    row("ENFILE", Op::Open, ENFILE, "開いているファイルが多すぎます");
    row("ENAMETOOLONG", Op::Create, ENAMETOOLONG, "ファイル名が長すぎます");
    row("ELOOP", Op::Open, ELOOP, "シンボリックリンクの階層が深すぎます");
    row("ETXTBSY", Op::Create, ETXTBSY, "ファイルが使用中です");
    row("EXDEV", Op::Rename, EXDEV, "別のファイルシステムへは移動できません");
    row("ENOMEM", Op::Internal, ENOMEM, "メモリが足りません");
    // No words of our own: the system's.
    row("ECONNREFUSED", Op::Read, ECONNREFUSED, QString::fromLocal8Bit(std::strerror(ECONNREFUSED)));
    row("ESTALE", Op::Write, ESTALE, QString::fromLocal8Bit(std::strerror(ESTALE)));
    // From here on the errno is 0, so the operation picks the sentence and the detail is put into
    // it, as with "KOI8-R" between the brackets.
    QTest::newRow("no converter") << int(Op::Encode) << 0 << "KOI8-R"
                                  << "文字コード「KOI8-R」では書き込めません";
    QTest::newRow("joint") << int(Op::EncodeJoint) << 0 << "EUC"
                           << "結合文字列を文字コード「EUC」に変換できません";
    QTest::newRow("escaped") << int(Op::Internal) << 0 << "boom"
                             << "内部エラーが起きました (boom)";
  }
  void reason() {
    QFETCH(int, operation);
    QFETCH(int, errnum);
    QFETCH(QString, detail);
    QFETCH(QString, expected);
    // The factory takes no detail, so it is filled in afterwards, before either text is built.
    IoError error = IoError::fromErrno(Op(operation), QStringLiteral("/d/out.txt"), errnum);
    error.detail = detail;
    QCOMPARE(wyndle::JapaneseReason(error), expected);
    QCOMPARE(wyndle::JapaneseMessage(error), QStringLiteral("/d/out.txt: ") + expected);
    // Without a path the message must be the bare reason, with no leading ": ".
    error.path.clear();
    QCOMPARE(wyndle::JapaneseMessage(error), expected);
  }

  // The English of the command line stays the system's text.
  void englishIsTheSystems() {
    const IoError error = IoError::fromErrno(Op::Write, QStringLiteral("/d/out.txt"), ENOSPC);
    // The expected text is asked of strerror in the same process, so the check holds in whichever
    // language the system answers.
    QCOMPARE(wyndle::englishMessage(error),
             QStringLiteral("/d/out.txt: ") + QString::fromLocal8Bit(std::strerror(ENOSPC)));
  }
};

// No application object is created, since these tests build and compare strings without any
// widget.
QTEST_APPLESS_MAIN(TestErrorText)
#include "tst_errorText.moc"
