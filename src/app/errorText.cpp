// SPDX-License-Identifier: MIT
#include "app/errorText.h"

#include <QCoreApplication>

#include <cerrno>

namespace wyndle {

// Turns a failed I/O operation into words for the window. JapaneseMessage puts the path before
// what JapaneseReason returns, and JapaneseReason hands a system code on to JapaneseErrnoText. The
// fixed phrases are looked up in the "ErrorText" translation context, so without a matching
// translation the Japanese text here is shown as it stands.
QString JapaneseErrnoText(int errnum) {
  switch (errnum) {
  case ENOSPC:
  case EDQUOT:
    return QCoreApplication::translate("ErrorText", "ディスクの空き容量が足りません");
  // Worded for writing; JapaneseReason answers these two codes itself when the operation was a
  // read.
  case EACCES:
  case EPERM:
    return QCoreApplication::translate("ErrorText", "書き込みが許可されていません");
  case EROFS:
    return QCoreApplication::translate("ErrorText", "読み取り専用のファイルシステムです");
  case ENOENT:
    return QCoreApplication::translate("ErrorText", "ファイルが見つかりません");
  case EISDIR:
    return QCoreApplication::translate("ErrorText", "フォルダです");
  case ENOTDIR:
    return QCoreApplication::translate("ErrorText", "パスの途中にフォルダでないものがあります");
  case EFBIG:
    return QCoreApplication::translate("ErrorText", "ファイルが大きすぎます");
  case EIO:
    return QCoreApplication::translate("ErrorText", "入出力エラーが起きました");
  case EMFILE:
  case ENFILE:
    return QCoreApplication::translate("ErrorText", "開いているファイルが多すぎます");
  case ENAMETOOLONG:
    return QCoreApplication::translate("ErrorText", "ファイル名が長すぎます");
  case ELOOP:
    return QCoreApplication::translate("ErrorText", "シンボリックリンクの階層が深すぎます");
  case EXDEV:
    return QCoreApplication::translate("ErrorText", "別のファイルシステムへは移動できません");
  case ENOMEM:
    return QCoreApplication::translate("ErrorText", "メモリが足りません");
  case ETXTBSY:
  case EBUSY:
    return QCoreApplication::translate("ErrorText", "ファイルが使用中です");
  case EEXIST:
    return QCoreApplication::translate("ErrorText", "同じ名前のファイルが既にあります");
  case EINVAL:
    return QCoreApplication::translate("ErrorText", "この名前や値は使えません");
  default:
    return systemErrorText(errnum);
  }
}

QString JapaneseReason(const IoError &error) {
  using Op = IoError::Operation;
  const bool reading =
      error.operation == Op::Open || error.operation == Op::Read || error.operation == Op::List;
  // This has to come before the general lookup, which knows no operation: EACCES from Op::Read
  // would otherwise read as a refused write.
  if (reading && (error.errnum == EACCES || error.errnum == EPERM))
    return QCoreApplication::translate("ErrorText", "読み取りが許可されていません");
  // A system code wins over the operation; only an errnum of 0 lets the switch below decide.
  if (error.errnum != 0)
    return JapaneseErrnoText(error.errnum);
  switch (error.operation) {
  case IoError::Operation::Encode:
    // The detail is put in after translation, so the lookup key stays the same whatever the detail
    // is.
    return QCoreApplication::translate("ErrorText", "文字コード「%1」では書き込めません").arg(error.detail);
  case IoError::Operation::EncodeJoint:
    return QCoreApplication::translate("ErrorText", "結合文字列を文字コード「%1」に変換できません")
        .arg(error.detail);
  case IoError::Operation::Internal:
    return QCoreApplication::translate("ErrorText", "内部エラーが起きました (%1)").arg(error.detail);
  case IoError::Operation::Device:
    return QCoreApplication::translate("ErrorText", "ファイルではなくデバイスなので読み込みません");
  default:
    // No phrase for this operation: the detail is shown untranslated.
    return error.detail;
  }
}

QString JapaneseMessage(const IoError &error) {
  const QString reason = JapaneseReason(error);
  return error.path.isEmpty() ? reason : error.path + QStringLiteral(": ") + reason;
}

} // namespace wyndle
