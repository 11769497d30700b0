#pragma once

#include "support/fileDialogs.h"

#include <QPointer>
#include <QWidget>

namespace wyndle {

// The file dialogs over QFileDialog and QMessageBox, modal to an owner.
class QtFileDialogs : public FileDialogs {
public:
  explicit QtFileDialogs(QWidget *ownerWidget = nullptr) : owner(ownerWidget) {}
  FileDialogResult pickFile(const FileDialogRequest &request) override;
  bool askYesNo(const YesNoQuestion &question) override;

  // The name filter that stands for a pair, and back.
  static QStringList NameFilters(const QList<FilterPair> &filters);
  // The warning on a save path whose folder does not exist.
  static QString MissingFolderText(const QString &folder);

private:
  QPointer<QWidget> owner;
};

QString ShowOpenDialog(QWidget *owner, const QString &title, const QString &filterList, int filterIndex,
                       const QString &initialFolder, bool fullPath);
QString ShowSaveDialog(QWidget *owner, const QString &initialName, const QString &title,
                       const QString &filterList, int &filterIndex, const QString &initialFolder);

} // namespace wyndle
