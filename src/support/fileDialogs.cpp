// SPDX-License-Identifier: MIT
#include "support/fileDialogs.h"

#include "support/pathCodec.h"
#include "support/pathHelpers.h"

#include <QCoreApplication>

#include <iterator>

namespace wyndle {

namespace {

// Description NUL pattern NUL for each pair, then the NUL that ends the list;
// the descriptions in the window's language.
QString FilterListOf(std::initializer_list<std::pair<const char *, const char *>> pairs) {
  QString list;
  // Each pair adds two NUL-ended strings, so one pair gives "text NUL *.* NUL" and the last NUL
  // below makes it two in a row.
  for (const auto &[description, pattern] : pairs)
    list += QCoreApplication::translate("FileDialogs", description) + QChar(u'\0') + QLatin1String(pattern) +
            QChar(u'\0');
  return list + QChar(u'\0');
}

// Only marked for translation here: FilterListOf looks the text up at each call, so it follows the
// language in use then.
const char *const AllFiles = QT_TRANSLATE_NOOP("FileDialogs", "すべてのファイル(*.*)");

} // namespace

QList<FilterPair> ParseFilterList(QStringView filterList) {
  const QList<QStringView> parts = filterList.split(QChar(u'\0'));
  QList<FilterPair> pairs;
  // "A NUL *.txt NUL NUL" splits into "A", "*.txt", "" and "": the first step takes the pair, the
  // second meets the empty description and stops. A last description without a pattern is dropped,
  // since i + 1 must exist.
  for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2)
    pairs.append({parts[i].toString(), parts[i + 1].toString()});
  return pairs;
}

QString OpenFilterList() { return FilterListOf({{AllFiles, "*.*"}}); }

QString AddFilesFilterList() {
  return FilterListOf(
      {{QT_TRANSLATE_NOOP("FileDialogs", "テキスト ファイル (*.txt)"), "*.txt"}, {AllFiles, "*.*"}});
}

QString PlainFilterList() {
  return FilterListOf(
      {{QT_TRANSLATE_NOOP("FileDialogs", "テキストファイル(*.txt)"), "*.txt"}, {AllFiles, "*.*"}});
}

namespace {

// Fills what open and save requests share; initialName stays empty until ShowSaveDialog sets it.
FileDialogRequest MakeRequest(FileDialogRequest::Kind kind, const QString &title, const QString &filterList,
                              int filterIndex, const QString &initialFolder) {
  FileDialogRequest request;
  request.kind = kind;
  request.title = title;
  request.filters = ParseFilterList(filterList);
  request.filterIndex = filterIndex;
  request.initialFolder = TrimNull(QStringView(initialFolder));
  return request;
}

} // namespace

QString ShowOpenDialog(FileDialogs &dialogs, const QString &title, const QString &filterList, int filterIndex,
                       const QString &initialFolder, bool fullPath) {
  const FileDialogRequest request =
      MakeRequest(FileDialogRequest::Kind::Open, title, filterList, filterIndex, initialFolder);
  const FileDialogResult chosen = dialogs.pickFile(request);
  if (!chosen.accepted)
    return QString();
  return TrimNull(QStringView(fullPath ? chosen.path : chosen.name));
}

QStringList FileDialogs::pickFiles(const FileDialogRequest &request) {
  // Built on pickFile, so a toolkit that implements only that one still serves
  // ShowOpenFilesDialog, with at most one path.
  const FileDialogResult chosen = pickFile(request);
  return chosen.accepted ? QStringList{chosen.path} : QStringList();
}

QStringList ShowOpenFilesDialog(FileDialogs &dialogs, const QString &title, const QString &filterList,
                                int filterIndex, const QString &initialFolder) {
  QStringList paths;
  // A path left empty by the trimming is skipped, so the result can be shorter than the dialog's
  // list.
  for (const QString &path : dialogs.pickFiles(
           MakeRequest(FileDialogRequest::Kind::Open, title, filterList, filterIndex, initialFolder)))
    if (const QString trimmed = TrimNull(QStringView(path)); !trimmed.isEmpty())
      paths << trimmed;
  return paths;
}

QString ShowSaveDialog(FileDialogs &dialogs, const QString &initialName, const QString &title,
                       const QString &filterList, int &filterIndex, const QString &initialFolder) {
  return ShowSaveDialog(dialogs, initialName, title, ParseFilterList(filterList), filterIndex, initialFolder);
}

QString ShowSaveDialog(FileDialogs &dialogs, const QString &initialName, const QString &title,
                       const QList<FilterPair> &filters, int &filterIndex, const QString &initialFolder) {
  // The empty filter list parses to no pairs; the caller's parsed ones are put in on the next
  // line.
  FileDialogRequest request =
      MakeRequest(FileDialogRequest::Kind::Save, title, QString(), filterIndex, initialFolder);
  request.filters = filters;
  request.initialName = TrimNull(QStringView(initialName));
  const FileDialogResult chosen = dialogs.pickFile(request);
  if (!chosen.accepted)
    return QString();
  // Set before the overwrite question, so the caller's index changes even when the user then
  // answers No and gets an empty path.
  filterIndex = chosen.filterIndex;

  const QString path = TrimNull(QStringView(chosen.path));
  const QString name = TrimNull(QStringView(chosen.name));
  // An index that names no pair gives no extension to add.
  if (filterIndex < 1 || filterIndex > request.filters.size())
    return path;
  // The index counts from 1 and was checked above, so 1 reads filters[0].
  const QString extension = QStringLiteral(".") + GetExtension(request.filters[filterIndex - 1].pattern);
  // "*.*" asks for no extension. The comparison is case-sensitive: with "*.txt", "a.txt" stays as
  // it is, while "a.TXT" becomes "a.TXT.txt".
  if (extension == QStringLiteral(".*") || path.endsWith(extension, Qt::CaseSensitive))
    return path;

  // The dialog returned the path without the extension, so whether the longer name is taken has to
  // be looked up here.
  const QString extended = path + extension;
  if (!pathExists(extended))
    return extended;
  YesNoQuestion question;
  question.caption = QCoreApplication::translate("FileDialogs", "%1の確認").arg(title);
  question.text = QCoreApplication::translate("FileDialogs", "%1 は既に存在します。\r\n上書きしますか?")
                      .arg(name + extension);
  // No gives the same empty string as a cancelled dialog; the user is not taken back to choose
  // another name.
  return dialogs.askYesNo(question) ? extended : QString();
}

} // namespace wyndle
