// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The file dialogs' own logic, apart from the toolkit that shows them. A
// filter list is pairs of description and pattern, each ended by a NUL, the
// whole list ended by one more NUL; pairs are numbered from 1 (the filter
// index).
namespace wyndle {

struct FilterPair {
  QString description;
  QString pattern;
  friend bool operator==(const FilterPair &, const FilterPair &) = default;
};

// The pairs of a filter list in order; pair n is element n - 1. Reading
// stops at the empty description that ends the list.
QList<FilterPair> ParseFilterList(QStringView filterList);

// Filter lists of the open command and of the plain join; the automatic
// join's comes from the charset table (encoding/charsets.h).
QString OpenFilterList();  // "すべてのファイル(*.*)"
QString PlainFilterList(); // "テキストファイル(*.txt)", "すべてのファイル(*.*)"
QString AddFilesFilterList(); // "テキスト ファイル (*.txt)", "すべてのファイル(*.*)": the list's inputs

struct FileDialogRequest {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  QString title;
  QList<FilterPair> filters;
  int filterIndex = 1;   // 1-based; a number that names no pair starts on the first
  QString initialFolder; // empty: the dialog's own default
  QString initialName;   // save only; may carry a folder, which is then shown
};

// What the user chose: exactly one file, by its full path and its name
// without folder, and the number of the filter pair selected last.
struct FileDialogResult {
  bool accepted = false;
  QString path;
  QString name;
  int filterIndex = 0;
};

// A modal question with the buttons Yes and No.
struct YesNoQuestion {
  enum class Icon { Warning };
  QString caption;
  QString text;
  Icon icon = Icon::Warning;
  bool yesIsDefault = true;
};

// The toolkit's side: shows the dialogs, modal to their owner.
class FileDialogs {
public:
  virtual ~FileDialogs() = default;
  virtual FileDialogResult pickFile(const FileDialogRequest &request) = 0;
  // An open dialog that takes several files at once: their paths in the
  // order chosen, none when cancelled. Without its own, one file.
  virtual QStringList pickFiles(const FileDialogRequest &request);
  // True only for Yes.
  virtual bool askYesNo(const YesNoQuestion &question) = 0;
};

// One existing file: its full path (fullPath) or its name; empty on cancel.
QString ShowOpenDialog(FileDialogs &dialogs, const QString &title, const QString &filterList, int filterIndex,
                       const QString &initialFolder, bool fullPath);
// The same with several files allowed: their full paths in the order the
// dialog gives them; none when cancelled.
QStringList ShowOpenFilesDialog(FileDialogs &dialogs, const QString &title, const QString &filterList,
                                int filterIndex, const QString &initialFolder);

// The output path, with the chosen pattern's extension added when the typed
// name lacks it; empty on cancel or when the user declines to overwrite. A
// confirmed dialog writes the selected pair's number into filterIndex.
QString ShowSaveDialog(FileDialogs &dialogs, const QString &initialName, const QString &title,
                       const QString &filterList, int &filterIndex, const QString &initialFolder);
// The same over pairs already parsed.
QString ShowSaveDialog(FileDialogs &dialogs, const QString &initialName, const QString &title,
                       const QList<FilterPair> &filters, int &filterIndex, const QString &initialFolder);

} // namespace wyndle
