// SPDX-License-Identifier: MIT
#include "app/errorText.h"

#include <cerrno>

namespace wyndle {

QString JapaneseErrnoText(int errnum) {
  switch (errnum) {
  case ENOSPC:
  case EDQUOT:
    return QStringLiteral("ディスクの空き容量が足りません");
  case EACCES:
  case EPERM:
    return QStringLiteral("書き込みが許可されていません");
  case EROFS:
    return QStringLiteral("読み取り専用のファイルシステムです");
  case ENOENT:
    return QStringLiteral("ファイルが見つかりません");
  case EISDIR:
    return QStringLiteral("フォルダです");
  case ENOTDIR:
    return QStringLiteral("パスの途中にフォルダでないものがあります");
  case EFBIG:
    return QStringLiteral("ファイルが大きすぎます");
  case EIO:
    return QStringLiteral("入出力エラーが起きました");
  case EMFILE:
  case ENFILE:
    return QStringLiteral("開いているファイルが多すぎます");
  case ENAMETOOLONG:
    return QStringLiteral("ファイル名が長すぎます");
  case ELOOP:
    return QStringLiteral("シンボリックリンクの階層が深すぎます");
  case EXDEV:
    return QStringLiteral("別のファイルシステムへは移動できません");
  case ENOMEM:
    return QStringLiteral("メモリが足りません");
  case ETXTBSY:
  case EBUSY:
    return QStringLiteral("ファイルが使用中です");
  case EEXIST:
    return QStringLiteral("同じ名前のファイルが既にあります");
  case EINVAL:
    return QStringLiteral("この名前や値は使えません");
  default:
    return systemErrorText(errnum);
  }
}

QString JapaneseReason(const IoError &error) {
  using Op = IoError::Operation;
  const bool reading =
      error.operation == Op::Open || error.operation == Op::Read || error.operation == Op::List;
  if (reading && (error.errnum == EACCES || error.errnum == EPERM))
    return QStringLiteral("読み取りが許可されていません");
  if (error.errnum != 0)
    return JapaneseErrnoText(error.errnum);
  switch (error.operation) {
  case IoError::Operation::Encode:
    return QStringLiteral("文字コード「%1」では書き込めません").arg(error.detail);
  case IoError::Operation::EncodeJoint:
    return QStringLiteral("結合文字列を文字コード「%1」に変換できません").arg(error.detail);
  case IoError::Operation::Internal:
    return QStringLiteral("内部エラーが起きました (%1)").arg(error.detail);
  case IoError::Operation::Device:
    return QStringLiteral("ファイルではなくデバイスなので読み込みません");
  default:
    return error.detail;
  }
}

QString JapaneseMessage(const IoError &error) {
  const QString reason = JapaneseReason(error);
  return error.path.isEmpty() ? reason : error.path + QStringLiteral(": ") + reason;
}

} // namespace wyndle
