// SPDX-License-Identifier: MIT
#include "app/fileListPart.h"
#include "app/blankRowModel.h"

#include "app/twips.h"
#include "app/windowParts.h"
#include "filelist/fileList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace wyndle {

namespace {

// Draws the order-number column like the header: the grid's fixed column.
class FixedColumnDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Column 0 is handed to the widget's style as a raised vertical header section; the other cells
  // take the normal path. Since the base class is not called for column 0, a selected row gets no
  // selection state there.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    if (index.column() != 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionHeader header;
    header.rect = option.rect;
    header.palette = option.palette;
    header.fontMetrics = option.fontMetrics;
    header.direction = option.direction;
    header.state = QStyle::State_Enabled | QStyle::State_Raised;
    header.orientation = Qt::Vertical;
    header.section = index.row();
    header.position = QStyleOptionHeader::Middle;
    header.text = index.data().toString();
    header.textAlignment = Qt::AlignCenter;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    if (!style)
      return;
    // The header's drawing leaves its clip behind; the next cell needs the painter as it was.
    painter->save();
    style->drawControl(QStyle::CE_Header, &header, painter, widget);
    painter->restore();
  }
};

} // namespace

// The list is only borrowed: the stored pointer must stay valid as long as this object, which
// client owns as its parent.
FileListPart::FileListPart(FileList &fileList, QWidget *client) : QObject(client), list(&fileList) {
  box = makeFrame(QT_TRANSLATE_NOOP("MainWindow", "結合するファイル"), design::FilesFrame, client,
                  QStringLiteral("filesFrame"));
  browse = makeButton<QPushButton>(QT_TRANSLATE_NOOP("MainWindow", "参照(&R)"),
                                   QT_TRANSLATE_NOOP("MainWindow", "ファイルを選択ダイアログを表示します"),
                                   design::BrowseButton, client, "browseButton");
  moveUp = makeButton<QPushButton>(QT_TRANSLATE_NOOP("MainWindow", "↑(&U)"),
                                   QT_TRANSLATE_NOOP("MainWindow", "リストの順番を入れ替えます"),
                                   design::MoveUpButton, client, "moveUpButton");
  moveDown = makeButton<QPushButton>(QT_TRANSLATE_NOOP("MainWindow", "↓(&D)"),
                                     QT_TRANSLATE_NOOP("MainWindow", "リストの順番を入れ替えます"),
                                     design::MoveDownButton, client, "moveDownButton");
  remove = makeButton<QPushButton>(QT_TRANSLATE_NOOP("MainWindow", "削除(&E)"),
                                   QT_TRANSLATE_NOOP("MainWindow", "選択ファイルをリストから削除します"),
                                   design::DeleteButton, client, "deleteButton");
  clear = makeButton<QPushButton>(QT_TRANSLATE_NOOP("MainWindow", "クリア(&L)"),
                                  QT_TRANSLATE_NOOP("MainWindow", "リストをクリアします"),
                                  design::ClearListButton, client, "clearListButton");
  connect(browse, &QPushButton::clicked, this, &FileListPart::addRequested);
  connect(moveUp, &QPushButton::clicked, this, &FileListPart::moveRowUp);
  connect(moveDown, &QPushButton::clicked, this, &FileListPart::moveRowDown);
  connect(remove, &QPushButton::clicked, this, &FileListPart::deleteRow);
  connect(clear, &QPushButton::clicked, this, &FileListPart::clearList);

  fg = new QTableView(client);
  fg->setObjectName(QStringLiteral("fileGrid"));
  fg->setGeometry(placeInPixels(client->window(), design::FileGrid));
  setUpGrid();
}

void FileListPart::setUpGrid() {
  // While rows come and go the view moves its own current index; the list
  // keeps its own rule for the current row, so those moves are not taken
  // back into it. Connected before the view's own handlers run.
  auto *shown = new BlankRowModel(list, fg); // the empty list shows one blank row
  const auto changing = [this] { gridRowsChanging = true; };
  // The flag has to fall first, as selectRow() returns at once while it is set. Then the list's
  // own current row is laid on the grid again, whatever the view picked meanwhile.
  const auto changed = [this] {
    gridRowsChanging = false;
    selectRow(list->currentRow());
  };
  connect(shown, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
  connect(shown, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
  connect(shown, &QAbstractItemModel::rowsInserted, this, changed);
  connect(shown, &QAbstractItemModel::rowsRemoved, this, changed);

  fg->setModel(shown);
  // The view does not take ownership of a delegate, so the grid is made its parent.
  fg->setItemDelegate(new FixedColumnDelegate(fg));
  fg->setSelectionBehavior(QAbstractItemView::SelectRows);
  fg->setSelectionMode(QAbstractItemView::SingleSelection);
  fg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fg->setWordWrap(false);
  fg->setTextElideMode(Qt::ElideMiddle); // a long path keeps its file name in view
  fg->setCornerButtonEnabled(false);
  fg->setContextMenuPolicy(Qt::PreventContextMenu);
  fg->verticalHeader()->hide();
  // Takes the style's minimum out of play, so that the height set next, from the font and a
  // padding, holds.
  fg->verticalHeader()->setMinimumSectionSize(1);
  fg->verticalHeader()->setDefaultSectionSize(fg->fontMetrics().height() + design::FileGridRowPadding);
  QHeaderView *header = fg->horizontalHeader();
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setContextMenuPolicy(Qt::PreventContextMenu);
  header->setMinimumSectionSize(0);

  // Keys arrive at the grid itself, mouse events at the viewports of the grid and its header, so
  // eventFilter() has to watch all three.
  fg->installEventFilter(this);
  fg->viewport()->installEventFilter(this);
  header->viewport()->installEventFilter(this);

  // Tab leaves the list as it leaves any other control; the arrows move in it.
  fg->setTabKeyNavigation(false);
  // The two connections face each other: the list moves the grid, and the grid moves the list. The
  // loop ends in selectRow(), which does nothing when the cell is already current.
  connect(list, &FileList::currentRowChanged, this, &FileListPart::selectRow);
  // setModel() gives the view a new selection model, so this has to come after it; setting another
  // model later would leave this handler on the old one.
  connect(fg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current) {
            if (!gridRowsChanging && current.isValid())
              list->setCurrentRow(current.row());
          });
}

void FileListPart::applyColumnWidths() {
  const QWidget *window = fg->window();
  // As designed, or wide enough for its heading in a larger font.
  fg->setColumnWidth(0, std::max(TwipsToPixelsX(window, design::FileGridColumn0Width),
                                 fg->horizontalHeader()->sectionSizeHint(0)));
  // Column 1 is measured from the width column 0 really got.
  const double col0 = PixelsToTwipsX(window, fg->columnWidth(0));
  const double width = PixelsToTwipsX(window, fg->width());
  // At 15 twips a pixel, a grid of 289 pixels with a column 0 of 33 and a margin of 300 twips
  // gives 4335 - 495 - 300 = 3540 twips, or 236 pixels.
  const int col1 = RoundHalfEven(width - col0 - design::FileGridColumn1Margin);
  fg->setColumnWidth(1, std::max(0, TwipsToPixelsX(window, col1)));
}

// Counts as a grid whose header is row 0: the first list row is 1, one more than the model's row.
// The blank row of an empty list also answers 1, so 1 does not prove that there is an entry.
int FileListPart::rowAt(const QPoint &globalPos) const {
  const QHeaderView *header = fg->horizontalHeader();
  if (header->isVisible() && header->rect().contains(header->mapFromGlobal(globalPos)))
    return 0;
  const QWidget *view = fg->viewport();
  const QPoint pos = view->mapFromGlobal(globalPos);
  if (!view->rect().contains(pos))
    return -1;
  const int row = fg->rowAt(pos.y());
  return row < 0 ? -1 : row + 1;
}

void FileListPart::selectRow(int row) {
  // In the middle of a row change the list and the grid may not agree on row numbers; the changed
  // handler in setUpGrid() calls again when the change is done.
  if (gridRowsChanging)
    return;
  // No current row: the empty list's blank row stands current.
  const QModelIndex cell = fg->model()->index(std::max(row, 0), 1);
  if (!cell.isValid() || fg->currentIndex() == cell)
    return;
  fg->selectionModel()->setCurrentIndex(cell,
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int FileListPart::neededButtonWidth() const {
  int width = 0;
  for (const QPushButton *b : {browse, moveUp, moveDown, remove, clear})
    width = std::max(width, captionWidth(b));
  return width;
}

void FileListPart::widenButtons(int width) {
  // Measured before the loop resizes browse. From 50 to 60 pixels, grow is 10: the grid's left
  // edge moves right by 10 and it loses 10 of its width, so the columns must be fitted again.
  const int grow = width - browse->width();
  for (QPushButton *b : {browse, moveUp, moveDown, remove, clear})
    b->resize(width, b->height());
  // The grid's right edge stays: the layout keeps it so from the buttons' width on.
  fg->setGeometry(fg->geometry().adjusted(grow, 0, 0, 0));
  applyColumnWidths();
}

QWidget *FileListPart::frame() const { return box; }

int FileListPart::captionOverlap() const {
  // A frame top at 16, a caption 24 high and the higher of the two controls at 32 give 16 + 24 -
  // 32 = 8 pixels; a caption that ends above them gives 0.
  return std::max(0, box->y() + box->captionHeight() - std::min(browse->y(), fg->y()));
}

void FileListPart::lowerControls(int by) {
  for (QWidget *c : std::initializer_list<QWidget *>{browse, moveUp, moveDown, remove, clear, fg})
    c->move(c->x(), c->y() + by);
}

void FileListPart::moveRowUp() {
  // Focus goes to the grid only when moveUp() reports success; otherwise it stays where it was.
  if (list->moveUp())
    fg->setFocus();
}

void FileListPart::moveRowDown() {
  if (list->moveDown())
    fg->setFocus();
}

void FileListPart::deleteRow() { list->removeCurrent(); }

void FileListPart::clearList() { list->clear(); }

void FileListPart::sortByName() { list->sortNatural(); }

QPoint FileListPart::currentRowPoint() const {
  const QModelIndex cell = fg->currentIndex();
  QRect place = cell.isValid() ? fg->visualRect(cell) : QRect();
  // With no current cell, or one scrolled out of sight, the point falls back to the viewport's top
  // left corner, so the menu still opens over the grid.
  if (!place.isValid() || !fg->viewport()->rect().intersects(place))
    place = QRect(QPoint(0, 0), QSize(1, 1));
  return fg->viewport()->mapToGlobal(place.bottomLeft());
}

// Returning true swallows the event; what is not caught here goes on to the watched widget.
bool FileListPart::eventFilter(QObject *watched, QEvent *event) {
  if (watched == fg && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Delete) {
      deleteRow();
      return true;
    }
    if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
      emit menuRequested(currentRowPoint());
      return true;
    }
  } else if (watched == fg->viewport() || watched == fg->horizontalHeader()->viewport()) {
    // The second press of a quick pair arrives as a double click, so both types are held back for
    // the right button.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      // The right button picks its row when it is released.
      if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      const auto *mouse = static_cast<QMouseEvent *>(event);
      // Only reported, not swallowed: the view still gets the release itself.
      emit mouseReleased(mouse->button(), mouse->globalPosition().toPoint());
    }
  }
  return QObject::eventFilter(watched, event);
}

} // namespace wyndle
