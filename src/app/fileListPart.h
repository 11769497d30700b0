// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPoint>

class QPushButton;
class QTableView;
class QWidget;

namespace wyndle {

class FileList;
class FrameBox;

// The file list as the window shows it: the grid, its buttons (参照, ↑, ↓,
// 削除, クリア) and the frame 「結合するファイル」 around them. It runs the
// commands that need the list alone; what needs more (the open dialog, the
// pop-up menu) it asks of the window through its signals.
class FileListPart : public QObject {
  Q_OBJECT
public:
  // The controls are made in `client`, at their designed places.
  FileListPart(FileList &fileList, QWidget *client);

  QTableView *grid() const { return fg; }
  QPushButton *browseButton() const { return browse; }
  QPushButton *moveUpButton() const { return moveUp; }
  QPushButton *moveDownButton() const { return moveDown; }
  QPushButton *deleteButton() const { return remove; }
  QPushButton *clearButton() const { return clear; }
  QWidget *frame() const;

  // Column 0 is 500 twips wide (or its heading's width), column 1 the grid's width - column 0 - 300.
  void applyColumnWidths();
  // The grid row under a screen point: 0 over the header, -1 where there is no row.
  int rowAt(const QPoint &globalPos) const;
  // Makes a list row the grid's current row.
  void selectRow(int row);
  // The widest caption of the buttons; they are one column.
  int neededButtonWidth() const;
  // The buttons' column grows to `width`; the grid's right edge stays.
  void widenButtons(int width);
  // How far the frame's caption, in a larger font, reaches onto the controls below it.
  int captionOverlap() const;
  // The buttons and the grid move down.
  void lowerControls(int by);

public slots:
  void moveRowUp();
  void moveRowDown();
  void deleteRow();
  void clearList();
  void sortByName();

signals:
  void addRequested();
  // The Menu key or Shift+F10 on the grid: the pop-up menu at the current row.
  void menuRequested(const QPoint &globalPos);
  // A mouse button let go over the grid or its header.
  void mouseReleased(Qt::MouseButton button, const QPoint &globalPos);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  FileList *list;
  QTableView *fg = nullptr;
  QPushButton *browse = nullptr;
  QPushButton *moveUp = nullptr;
  QPushButton *moveDown = nullptr;
  QPushButton *remove = nullptr;
  QPushButton *clear = nullptr;
  FrameBox *box = nullptr;
  bool gridRowsChanging = false;

  void setUpGrid();
  QPoint currentRowPoint() const;
};

} // namespace wyndle
