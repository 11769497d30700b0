// SPDX-License-Identifier: MIT
#pragma once

#include "support/fileDialogs.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace wyndle {

// The file dialogs over QFileDialog and QMessageBox, modal to an owner.
class QtFileDialogs : public FileDialogs {
public:
  explicit QtFileDialogs(QWidget *ownerWidget = nullptr) : owner(ownerWidget) {}
  FileDialogResult pickFile(const FileDialogRequest &request) override;
  QStringList pickFiles(const FileDialogRequest &request) override;
  bool askYesNo(const YesNoQuestion &question) override;

  // The name filter that stands for a pair, and back.
  static QStringList NameFilters(const QList<FilterPair> &filters);
  // The warning on a save path whose folder does not exist.
  static QString MissingFolderText(const QString &folder);
  // Qt's own dialog, when the desktop offers none: its dates in Japanese, its detail columns
  // (size, type, date) sized to what they show once the folder has been read, the name taking the
  // rest, and the dialog widened for them, up to its screen.
  static void FitColumns(QFileDialog &dialog);

private:
  // One dialog; with several, an open dialog that takes many and puts them there.
  FileDialogResult run(const FileDialogRequest &request, QStringList *several);
  QPointer<QWidget> owner;
};

// Qt's own texts in Japanese whatever the locale: its Japanese translation (buttons, headers,
// questions) and Japanese as the default locale, which the dialogs' type and date columns follow.
// False when the translation is not installed. Before the first window.
bool UseJapaneseForQtTexts();

// Prefers the desktop's own file dialog through the XDG desktop portal where the desktop offers
// one (Qt's portal theme falls back to the usual theme's dialogs otherwise), unless the user chose
// a platform theme. Before the QApplication is made; the choice is not handed to programs started
// later (call ForgetPortalPreference once the QApplication exists).
void PreferPortalFileDialogs();
void ForgetPortalPreference();

QString ShowOpenDialog(QWidget *owner, const QString &title, const QString &filterList, int filterIndex,
                       const QString &initialFolder, bool fullPath);
QString ShowSaveDialog(QWidget *owner, const QString &initialName, const QString &title,
                       const QString &filterList, int &filterIndex, const QString &initialFolder);

} // namespace wyndle
