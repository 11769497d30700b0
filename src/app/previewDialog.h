// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QPlainTextEdit;
class QTableWidget;
class QTableWidgetItem;

namespace wyndle {

class FileList;
class VerdictCache;

// "結合のプレビュー": the listed files in order with their verdicts, and the
// selected file's start decoded as chosen, the characters that the output
// charset cannot hold marked. Choosing a file's charset here gives its list
// row that charset at once.
class PreviewDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int TextBytes = 64 * 1024;
  enum Column { Order, File, Charset, Verdict, LineEnding, Lines, Size, Unmappable, ColumnCount };

  // outputCharset: a writer name (the auto join's last choice).
  PreviewDialog(FileList &list, VerdictCache &cache, const QString &outputCharset, QWidget *parent = nullptr);

  // The characters of the shown text that are marked.
  int markedCount() const { return marked; }
  const QString &outputCharset() const { return output; }

signals:
  // A writer name chosen in the dialog's output list.
  void outputChosen(const QString &charset);

private:
  void fillRows();
  void chooseOutput(const QString &charset);
  // Fills the rows again when the list no longer matches them.
  void followList();
  void updateRow(int row);
  void showText(int row);
  void charsetChosen(QTableWidgetItem *item);
  QString givenName(int row) const;

  FileList &files;
  VerdictCache &verdicts;
  QString output;
  QTableWidget *table = nullptr;
  QComboBox *outputChoice = nullptr;
  QPlainTextEdit *text = nullptr;
  bool filling = false;
  int marked = 0;
};

} // namespace wyndle
