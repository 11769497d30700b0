#include "app/qtFileDialogs.h"

#include "support/pathCodec.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace wyndle {

QStringList QtFileDialogs::NameFilters(const QList<FilterPair> &filters) {
  QStringList names;
  for (const FilterPair &pair : filters) {
    // Patterns are ";"-separated; "*.*" means every file, with or without a dot.
    QStringList patterns = pair.pattern.split(u';', Qt::SkipEmptyParts);
    for (QString &p : patterns) {
      p = p.trimmed();
      if (p == QStringLiteral("*.*"))
        p = QStringLiteral("*");
    }
    // The details in the last parentheses are hidden; the user sees the description.
    names << pair.description + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return names;
}

namespace {

// The number of the pair whose filter is selected; the dialog may report it
// with its details hidden, as the description alone. A filter that matches
// no pair leaves the number the dialog started with.
int SelectedPair(const QList<FilterPair> &filters, const QStringList &names, const QString &selected,
                 int started) {
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names[i] == selected || filters[i].description.trimmed() == selected.trimmed())
      return int(i) + 1;
  return started;
}

} // namespace

FileDialogResult QtFileDialogs::pickFile(const FileDialogRequest &request) {
  const bool save = request.kind == FileDialogRequest::Kind::Save;
  QFileDialog dialog(owner, request.title);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList names = NameFilters(request.filters);
  if (!names.isEmpty()) {
    dialog.setNameFilters(names);
    const bool named = request.filterIndex >= 1 && request.filterIndex <= names.size();
    dialog.selectNameFilter(names.at(named ? request.filterIndex - 1 : 0));
  }
  if (!request.initialFolder.isEmpty())
    dialog.setDirectory(request.initialFolder);
  if (save && !request.initialName.isEmpty())
    dialog.selectFile(request.initialName); // a name with a folder opens in that folder

  FileDialogResult result;
  QStringList files;
  for (;;) {
    if (dialog.exec() != QDialog::Accepted)
      return result;
    files = dialog.selectedFiles();
    if (files.isEmpty())
      return result;
    if (!save)
      break;
    // A file cannot be made in a folder that is not there: say so and ask again.
    const QString folder = folderOf(absolutePath(files.first()));
    if (isFolder(folder))
      break;
    QMessageBox::warning(&dialog, request.title, MissingFolderText(folder));
    dialog.selectFile(files.first());
  }
  result.accepted = true;
  result.path = files.first();
  result.name = QFileInfo(result.path).fileName();
  result.filterIndex = SelectedPair(request.filters, names, dialog.selectedNameFilter(), request.filterIndex);
  return result;
}

QString QtFileDialogs::MissingFolderText(const QString &folder) {
  return QStringLiteral("フォルダが見つかりません。\n") + folder;
}

bool QtFileDialogs::askYesNo(const YesNoQuestion &question) {
  // A label breaks lines at LF; a CR before it would show as a stray mark.
  QString text = question.text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::Warning, question.caption, text, QMessageBox::Yes | QMessageBox::No, owner);
  box.setDefaultButton(question.yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

QString ShowOpenDialog(QWidget *owner, const QString &title, const QString &filterList, int filterIndex,
                       const QString &initialFolder, bool fullPath) {
  QtFileDialogs dialogs(owner);
  return ShowOpenDialog(dialogs, title, filterList, filterIndex, initialFolder, fullPath);
}

QString ShowSaveDialog(QWidget *owner, const QString &initialName, const QString &title,
                       const QString &filterList, int &filterIndex, const QString &initialFolder) {
  QtFileDialogs dialogs(owner);
  return ShowSaveDialog(dialogs, initialName, title, filterList, filterIndex, initialFolder);
}

} // namespace wyndle
