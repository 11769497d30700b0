// SPDX-License-Identifier: MIT
#include "app/qtFileDialogs.h"

#include "app/language.h"

#include "support/pathCodec.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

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

FileDialogResult QtFileDialogs::pickFile(const FileDialogRequest &request) { return run(request, nullptr); }

QStringList QtFileDialogs::pickFiles(const FileDialogRequest &request) {
  QStringList chosen;
  run(request, &chosen);
  return chosen;
}

FileDialogResult QtFileDialogs::run(const FileDialogRequest &request, QStringList *several) {
  const bool save = request.kind == FileDialogRequest::Kind::Save;
  QFileDialog dialog(owner, request.title);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save      ? QFileDialog::AnyFile
                     : several ? QFileDialog::ExistingFiles
                               : QFileDialog::ExistingFile);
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
  FitColumns(dialog);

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
  if (several)
    *several = files;
  result.path = files.first();
  result.name = QFileInfo(result.path).fileName();
  result.filterIndex = SelectedPair(request.filters, names, dialog.selectedNameFilter(), request.filterIndex);
  return result;
}

namespace {

// Qt's file model words its date column in the system's locale; this one in the window's language, as the
// rest of the dialog.
class JapaneseDates : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  static constexpr int DateColumn = 3;

  static constexpr int TypeColumn = 2;

  QVariant data(const QModelIndex &index, int role) const override {
    // Qt's Japanese texts lack the type column's words.
    if (role == Qt::DisplayRole && index.column() == TypeColumn)
      if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
        const QModelIndex source = mapToSource(index);
        if (files->isDir(source))
          return QCoreApplication::translate("QtFileDialogs", "フォルダー");
        const QString type = files->type(source);
        if (type.endsWith(QLatin1String(" File")))
          return QCoreApplication::translate("QtFileDialogs", "%1 ファイル").arg(type.chopped(5));
        if (type == QLatin1String("File"))
          return QCoreApplication::translate("QtFileDialogs", "ファイル");
        return type;
      }
    if (role == Qt::DisplayRole && index.column() == DateColumn)
      if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
        const QDateTime when = files->lastModified(mapToSource(index));
        return when.isValid() ? InterfaceLocale().toString(when, QLocale::ShortFormat) : QString();
      }
    return QIdentityProxyModel::data(index, role);
  }
};

} // namespace

void QtFileDialogs::FitColumns(QFileDialog &dialog) {
  auto *model = dialog.findChild<QFileSystemModel *>();
  if (!model)
    return; // the desktop's dialog
  dialog.setProxyModel(new JapaneseDates(&dialog));
  auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
  if (!view)
    return;
  QHeaderView *header = view->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  const auto fit = [&dialog, view, header] {
    header->resizeSections(QHeaderView::ResizeToContents); // to the rows now read
    int columns = 0;
    for (int i = 1; i < header->count(); ++i)
      if (!header->isSectionHidden(i))
        columns += header->sectionSize(i);
    const int nameWidth = view->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24;
    const int wanted = dialog.width() - view->viewport()->width() + columns + nameWidth;
    const QScreen *screen = dialog.screen();
    const int most = screen ? screen->availableGeometry().width() * 9 / 10 : wanted;
    if (dialog.width() < wanted)
      dialog.resize(std::min(wanted, most), dialog.height());
  };
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, fit);
}

bool UseJapaneseForQtTexts() { return UseLanguage(Language::Japanese); }

namespace {
constexpr char ThemeVariable[] = "QT_QPA_PLATFORMTHEME";
bool portalPreferred = false;
} // namespace

void PreferPortalFileDialogs() {
  if (!qEnvironmentVariableIsEmpty(ThemeVariable))
    return;
  qputenv(ThemeVariable, "xdgdesktopportal");
  portalPreferred = true;
}

void ForgetPortalPreference() {
  if (portalPreferred)
    qunsetenv(ThemeVariable);
  portalPreferred = false;
}

QString QtFileDialogs::MissingFolderText(const QString &folder) {
  return QCoreApplication::translate("QtFileDialogs", "フォルダが見つかりません。\n%1").arg(folder);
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
