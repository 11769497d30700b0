// SPDX-License-Identifier: MIT
#include "app/frmMain.h"

#include "app/appIcon.h"
#include "app/blankRowModel.h"
#include "app/frmDesign.h"
#include "app/previewDialog.h"
#include "app/qtFileDialogs.h"
#include "app/rowMover.h"
#include "app/twips.h"
#include "filelist/listDocument.h"
#include "support/pathCodec.h"
#include "textbox/jointTextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <qdrawutil.h>

#include <algorithm>
#include <limits>

using namespace wyndle;

namespace {

constexpr int DeleteKeyCode = 46;

using design::Place;

struct ButtonDesign {
  int index;
  const char *caption;
  const char *tooltip;
  Place place;
};

const ButtonDesign ButtonDesigns[] = {
    {0, QT_TRANSLATE_NOOP("frmMain", "参照(&R)"),
     QT_TRANSLATE_NOOP("frmMain", "ファイルを選択ダイアログを表示します"), design::Cmd0},
    {1, QT_TRANSLATE_NOOP("frmMain", "↑(&U)"), QT_TRANSLATE_NOOP("frmMain", "リストの順番を入れ替えます"),
     design::Cmd1},
    {2, QT_TRANSLATE_NOOP("frmMain", "↓(&D)"), QT_TRANSLATE_NOOP("frmMain", "リストの順番を入れ替えます"),
     design::Cmd2},
    {3, QT_TRANSLATE_NOOP("frmMain", "削除(&E)"),
     QT_TRANSLATE_NOOP("frmMain", "選択ファイルをリストから削除します"), design::Cmd3},
    {4, QT_TRANSLATE_NOOP("frmMain", "クリア(&L)"), QT_TRANSLATE_NOOP("frmMain", "リストをクリアします"),
     design::Cmd4},
    {6, QT_TRANSLATE_NOOP("frmMain", "クリア(&C)"),
     QT_TRANSLATE_NOOP("frmMain", "繋ぎ目文字列をクリアします"), design::Cmd6},
    {7, QT_TRANSLATE_NOOP("frmMain", "結合実行(&J)"),
     QT_TRANSLATE_NOOP("frmMain", "テキスト結合を実行します"), design::Cmd7}, // in pic
};

struct FrameDesign {
  const char *caption;
  bool inPanel;
  QRect place; // pixels
};

const FrameDesign FrameDesigns[] = {
    {QT_TRANSLATE_NOOP("frmMain", "結合するファイル"), false, {3, 2, 350, 180}},
    {QT_TRANSLATE_NOOP("frmMain", "ファイルの繋ぎ目に文字列挿入"), false, {3, 127, 350, 80}},
    {QT_TRANSLATE_NOOP("frmMain", "文字コード"), true, {3, 2, 250, 40}},
    {QT_TRANSLATE_NOOP("frmMain", "目次作成"), true, {255, 2, 200, 40}},
};

// The list button's command numbers, by button index.
constexpr std::array<int, 5> ListButtonCommands{1, 4, 5, 7, 8};

QString Text(const char *s) { return frmMain::tr(s); }

struct OptionDesign {
  const char *caption, *tooltip;
  Place place;
};

const OptionDesign OptionDesigns[] = {
    {QT_TRANSLATE_NOOP("frmMain", "文字コードを意識せず結合(&P)"),
     QT_TRANSLATE_NOOP("frmMain", "全ファイルが同じ文字コードの時はこれを選択した方がいいです（高速）"),
     {240, 270, 2415, 255}},
    {QT_TRANSLATE_NOOP("frmMain", "自動(&A)"),
     QT_TRANSLATE_NOOP("frmMain", "文字コードを統一して結合します（低速）"),
     {2760, 270, 855, 255}},
};

const OptionDesign CheckDesigns[] = {
    {QT_TRANSLATE_NOOP("frmMain", "タグ(&T)"),
     QT_TRANSLATE_NOOP("frmMain", "秀丸やサクラエディタでタグジャンプが使えます"),
     {4080, 270, 1095, 255}},
    {QT_TRANSLATE_NOOP("frmMain", "ファイル名(&N)"),
     QT_TRANSLATE_NOOP("frmMain", "各テキストの先頭にファイル名を付与します"),
     {5160, 270, 1095, 255}},
};

// An item captioned "-" is a separator; it is drawn as a line only. The item
// is named after its menu's array and index ("mnuPopItem4").
QAction *AddMenuItem(QMenu *menu, const QString &caption, const QString &array, int index) {
  QAction *item = caption == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(caption);
  item->setObjectName(array + QString::number(index));
  return item;
}

QRect PlaceInPixels(const QWidget *widget, const Place &p) {
  return TwipsToPixels(widget, p.left, p.top, p.width, p.height);
}

// The designed widths fit the original system font's narrow glyphs and small
// indicator; here a caption would be clipped, so the button grows to its text,
// though never onto the control that starts at `limit` (a pixel column): the
// design's own widths overlap the next box by a few twips.
void WidenToCaption(QAbstractButton *button, int limit = std::numeric_limits<int>::max()) {
  const int width = std::min(std::max(button->width(), button->sizeHint().width()), limit - button->x());
  if (width != button->width())
    button->resize(width, button->height());
}

// Draws the order-number column like the header: the grid's fixed column.
class FixedColumnDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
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

// A captioned frame drawn as the system's group box: the caption sits on
// the top line, whose height is that of the caption's ink, so that the
// controls placed just below it stay clear of it.
class FrameBox : public QGroupBox {
public:
  using QGroupBox::QGroupBox;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const QFontMetrics fm(font());
    const QRect ink = fm.tightBoundingRect(title());
    const int baseline = -ink.top();
    const int line = ink.height() / 2;
    // An etched line, as the system draws it.
    qDrawShadeRect(&painter, rect().adjusted(0, line, 0, 0), palette(), true, 1, 0);
    const int left = 8;
    const QRect caption(left - 2, 0, fm.horizontalAdvance(title()) + 4, ink.height() + 1);
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(left, baseline, title());
  }
};

} // namespace

frmMain::frmMain(QWidget *parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Wyndle"));
  setWindowIcon(wyndleIcon());
  list = new FileList(this);
  dialogs = std::make_unique<QtFileDialogs>(this);
  CreateControls();
  CreateMenus();
  ConnectGrid();
  resize(TwipsToPixelsX(this, design::ClientWidth),
         TwipsToPixelsY(this, design::ClientHeight) + menuBar()->sizeHint().height());
  Form_Load();
  CreateVerdictParts();
  SetTabOrder();
  FitCaptions();
}

frmMain::~frmMain() { StopJoinReport(); }

void frmMain::setFileDialogs(std::unique_ptr<FileDialogs> replacement) {
  if (replacement)
    dialogs = std::move(replacement);
}

void frmMain::CreateControls() {
  client = new QWidget(this);
  setCentralWidget(client);
  client->installEventFilter(this);

  pic = new QWidget(client);
  pic->setObjectName(QStringLiteral("pic"));
  pic->installEventFilter(this);

  for (const ButtonDesign &d : ButtonDesigns) {
    auto *button = new QPushButton(Text(d.caption), d.index == 7 ? pic : client);
    button->setObjectName(QStringLiteral("cmd%1").arg(d.index));
    button->setToolTip(Text(d.tooltip));
    button->setGeometry(PlaceInPixels(this, d.place));
    const int index = d.index;
    connect(button, &QPushButton::clicked, this, [this, index] { cmd_Click(index); });
    cmd[d.index] = button;
  }

  fg = new QTableView(client);
  fg->setObjectName(QStringLiteral("fg"));
  fg->setGeometry(PlaceInPixels(this, design::Fg));

  txtW[0] = new JointTextBox(client);
  txtW[0]->setObjectName(QStringLiteral("txtW0"));
  txtW[0]->setToolTip(tr("繋ぎ目に挿入する文字列を入力して下さい"));
  txtW[0]->setGeometry(PlaceInPixels(this, design::TxtW0));
  txtW[0]->setMultiLine(true);
  txtW[0]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtW[0]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtW[0]->setGutter(textbox::Gutter::LineNumbers);

  for (int i = 0; i < 2; ++i) {
    opt[i] = new QRadioButton(Text(OptionDesigns[i].caption), pic);
    opt[i]->setObjectName(QStringLiteral("opt%1").arg(i));
    opt[i]->setToolTip(Text(OptionDesigns[i].tooltip));
    const Place &p = OptionDesigns[i].place;
    opt[i]->setGeometry(PlaceInPixels(this, p));
    if (i + 1 < 2)
      WidenToCaption(opt[i], TwipsToPixelsX(this, OptionDesigns[i + 1].place.left));
    else
      WidenToCaption(opt[i]);
    connect(opt[i], &QRadioButton::clicked, this, [this, i] { opt_Click(i); });
  }
  opt[0]->setChecked(true);
  opt[0]->installEventFilter(this);
  opt[1]->installEventFilter(this);

  for (int i = 0; i < 2; ++i) {
    chk[i] = new QCheckBox(Text(CheckDesigns[i].caption), pic);
    chk[i]->setObjectName(QStringLiteral("chk%1").arg(i));
    chk[i]->setToolTip(Text(CheckDesigns[i].tooltip));
    const Place &p = CheckDesigns[i].place;
    chk[i]->setGeometry(PlaceInPixels(this, p));
    if (i + 1 < 2)
      WidenToCaption(chk[i], TwipsToPixelsX(this, CheckDesigns[i + 1].place.left));
    else
      WidenToCaption(chk[i]);
  }
}

void frmMain::CreateMenus() {
  mnuFile = menuBar()->addMenu(tr("ファイル(&F)"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  const struct {
    int index;
    const char *caption;
    QKeySequence shortcut;
  } fileItems[] = {
      {1, QT_TRANSLATE_NOOP("frmMain", "ファイル参照(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O)},
      {7, QT_TRANSLATE_NOOP("frmMain", "結合(&U)"), QKeySequence(Qt::Key_F5)},
      {98, "-", QKeySequence()},
      {99, QT_TRANSLATE_NOOP("frmMain", "終了(&X)"), QKeySequence()},
  };
  for (const auto &item : fileItems) {
    QAction *action = AddMenuItem(mnuFile, Text(item.caption), QStringLiteral("mnuFileItem"), item.index);
    action->setShortcut(item.shortcut);
    const int index = item.index;
    connect(action, &QAction::triggered, this, [this, index] { mnuFileItem_Click(index); });
    mnuFileItem[item.index] = action;
  }

  mnuOut = menuBar()->addMenu(tr("出力(&O)"));
  mnuOut->setObjectName(QStringLiteral("mnuOut"));
  CreateOutputMenu();

  mnuLang = menuBar()->addMenu(tr("表示言語 / Language(&G)"));
  mnuLang->setObjectName(QStringLiteral("mnuLang"));
  CreateLanguageMenu();

  mnuHelp = menuBar()->addMenu(tr("ヘルプ(&H)"));
  mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  CreateHelpMenu();

  // Part of the menu bar but never shown there.
  mnuPop = menuBar()->addMenu(QStringLiteral("pop"));
  mnuPop->setObjectName(QStringLiteral("mnuPop"));
  mnuPop->menuAction()->setVisible(false);
  const struct {
    int index;
    const char *caption;
  } popItems[] = {
      {1, QT_TRANSLATE_NOOP("frmMain", "参照(&O)")},
      {3, "-"},
      {4, QT_TRANSLATE_NOOP("frmMain", "選択ファイルを上に移動(&U)")},
      {5, QT_TRANSLATE_NOOP("frmMain", "選択ファイルを下に移動(&D)")},
      {9, QT_TRANSLATE_NOOP("frmMain", "名前順に並べ替え(&N)")},
      {6, "-"},
      {7, QT_TRANSLATE_NOOP("frmMain", "削除(&R)")},
      {8, QT_TRANSLATE_NOOP("frmMain", "クリア(&C)")},
  };
  for (const auto &item : popItems) {
    QAction *action = AddMenuItem(mnuPop, Text(item.caption), QStringLiteral("mnuPopItem"), item.index);
    const int index = item.index;
    connect(action, &QAction::triggered, this, [this, index] { mnuPopItem_Click(index); });
    mnuPopItem[item.index] = action;
  }
  CreateListItems();
}

void frmMain::ConnectGrid() {
  // While rows come and go the view moves its own current index; the list
  // keeps its own rule for the current row, so those moves are not taken
  // back into it. Connected before the view's own handlers run.
  auto *shown = new BlankRowModel(list, fg); // the empty list shows one blank row
  const auto changing = [this] { gridRowsChanging = true; };
  const auto changed = [this] {
    gridRowsChanging = false;
    SelectGridRow(list->currentRow());
  };
  connect(shown, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
  connect(shown, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
  connect(shown, &QAbstractItemModel::rowsInserted, this, changed);
  connect(shown, &QAbstractItemModel::rowsRemoved, this, changed);

  fg->setModel(shown);
  fg->setItemDelegate(new FixedColumnDelegate(fg));
  fg->setSelectionBehavior(QAbstractItemView::SelectRows);
  fg->setSelectionMode(QAbstractItemView::SingleSelection);
  fg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fg->setWordWrap(false);
  fg->setTextElideMode(Qt::ElideMiddle); // a long path keeps its file name in view
  fg->setCornerButtonEnabled(false);
  fg->setContextMenuPolicy(Qt::PreventContextMenu);
  fg->verticalHeader()->hide();
  fg->verticalHeader()->setMinimumSectionSize(1);
  fg->verticalHeader()->setDefaultSectionSize(fg->fontMetrics().height() + 4);
  QHeaderView *header = fg->horizontalHeader();
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setContextMenuPolicy(Qt::PreventContextMenu);
  header->setMinimumSectionSize(0);

  fg->installEventFilter(this);
  fg->viewport()->installEventFilter(this);
  header->viewport()->installEventFilter(this);

  // Tab leaves the list as it leaves any other control; the arrows move in it.
  fg->setTabKeyNavigation(false);
  connect(list, &FileList::currentRowChanged, this, &frmMain::SelectGridRow);
  connect(fg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current) {
            if (!gridRowsChanging && current.isValid())
              list->setCurrentRow(current.row());
          });
}

void frmMain::SetTabOrder() {
  // Down the window as it reads: the list and its buttons, the joint, the mode and its options, the join.
  QWidget *joint = txtW[0];
  const QList<QWidget *> order{cmd[0], fg,     cmd[1], cmd[2], cmd[3], cmd[4], joint,
                               cmd[6], opt[0], opt[1], chk[0], chk[1], cmd[7]};
  for (qsizetype i = 0; i + 1 < order.size(); ++i)
    setTabOrder(order[i], order[i + 1]);
}

void frmMain::PopupMenuAtCurrentRow() {
  const QModelIndex cell = fg->currentIndex();
  QRect place = cell.isValid() ? fg->visualRect(cell) : QRect();
  if (!place.isValid() || !fg->viewport()->rect().intersects(place))
    place = QRect(QPoint(0, 0), QSize(1, 1));
  PopupMenu(mnuPop, fg->viewport()->mapToGlobal(place.bottomLeft()));
}

void frmMain::SelectGridRow(int row) {
  if (gridRowsChanging)
    return;
  // No current row: the empty list's blank row stands current.
  const QModelIndex cell = fg->model()->index(std::max(row, 0), 1);
  if (!cell.isValid() || fg->currentIndex() == cell)
    return;
  fg->selectionModel()->setCurrentIndex(cell,
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Runs before the window is first shown, in this order.
void frmMain::Form_Load() {
  PrepareList();
  LoadIniFilePath();
  CreateFrames();
  LoadSettings();
  InstallGridProc();
}

void frmMain::PrepareList() {
  ApplyColumnWidths();
  SelectGridRow(list->currentRow());
}

void frmMain::ApplyColumnWidths() {
  fg->setColumnWidth(0, TwipsToPixelsX(this, design::FgColumn0Width));
  // Column 1 is measured from the width column 0 really got.
  const double col0 = PixelsToTwipsX(this, fg->columnWidth(0));
  const double width = PixelsToTwipsX(this, fg->width());
  const int col1 = RoundHalfEven(width - col0 - design::FgColumn1Margin);
  fg->setColumnWidth(1, std::max(0, TwipsToPixelsX(this, col1)));
}

void frmMain::CreateFrames() {
  for (std::size_t i = 0; i < hFrame.size(); ++i) {
    const FrameDesign &d = FrameDesigns[i];
    auto *box = new FrameBox(Text(d.caption), d.inPanel ? pic : client);
    box->setObjectName(QStringLiteral("hFrame%1").arg(i));
    box->setGeometry(d.place);
    // A frame around the controls, never in front of them.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->lower();
    box->show();
    hFrame[i] = box;
  }
}

// The designed places fit the original system font's narrow glyphs; a larger
// font, or the access keys' "(R)", would be cut or run under the next
// control. Where a caption does not fit, its place grows and what stands to
// its right moves over by as much; what fits stays as designed.
void frmMain::FitCaptions() {
  const QFontMetrics fm(font());
  // The list's buttons: one column, as wide as its widest caption; the list and the joint box move right.
  int column = cmd[0]->width();
  for (const int i : {0, 1, 2, 3, 4, 6})
    column = std::max(column, fm.horizontalAdvance(QString(cmd[std::size_t(i)]->text()).remove(u'&')) + 10);
  if (const int grow = column - cmd[0]->width(); grow > 0) {
    for (const int i : {0, 1, 2, 3, 4, 6})
      cmd[std::size_t(i)]->resize(column, cmd[std::size_t(i)]->height());
    // Their right edges stay: the layout keeps them so from the buttons' width on.
    fg->setGeometry(fg->geometry().adjusted(grow, 0, 0, 0));
    txtW[0]->setGeometry(txtW[0]->geometry().adjusted(grow, 0, 0, 0));
    ApplyColumnWidths();
  }
  // The joint box starts where its button ends (the design lets them share a pixel).
  if (const int by = cmd[6]->geometry().right() + 1 - txtW[0]->x(); by > 0)
    txtW[0]->setGeometry(txtW[0]->geometry().adjusted(by, 0, 0, 0));
  // The panel's row, left to right: the two modes in 文字コード, the two options in 目次作成.
  const auto moveRight = [](std::initializer_list<QWidget *> widgets, int by) {
    for (QWidget *w : widgets)
      w->move(w->x() + by, w->y());
  };
  const auto widen = [](QWidget *w, int by) { w->resize(w->width() + by, w->height()); };
  const auto lacking = [](QAbstractButton *b, int room) { return std::max(0, b->sizeHint().width() - room); };
  if (const int by = lacking(opt[0], opt[1]->x() - opt[0]->x()); by > 0) {
    moveRight({opt[1], hFrame[3], chk[0], chk[1]}, by);
    widen(hFrame[2], by);
  }
  if (const int by = lacking(opt[1], hFrame[2]->geometry().right() - opt[1]->x()); by > 0) {
    moveRight({hFrame[3], chk[0], chk[1]}, by);
    widen(hFrame[2], by);
  }
  if (const int by = lacking(chk[0], chk[1]->x() - chk[0]->x()); by > 0) {
    moveRight({chk[1]}, by);
    widen(hFrame[3], by);
  }
  if (const int by = lacking(chk[1], hFrame[3]->geometry().right() - chk[1]->x()); by > 0)
    widen(hFrame[3], by);
  for (QAbstractButton *b :
       {static_cast<QAbstractButton *>(opt[0]), static_cast<QAbstractButton *>(opt[1]),
        static_cast<QAbstractButton *>(chk[0]), static_cast<QAbstractButton *>(chk[1])}) {
    b->resize(std::max(b->width(), b->sizeHint().width()), std::max(b->height(), b->sizeHint().height()));
    QWidget *frame = b == opt[0] || b == opt[1] ? hFrame[2] : hFrame[3];
    if (const int below = b->geometry().bottom() + 4 - frame->geometry().bottom(); below > 0)
      frame->resize(frame->width(), frame->height() + below);
  }
  // 結合実行 starts below the groups that grew taller.
  if (const int below =
          std::max(hFrame[2]->geometry().bottom(), hFrame[3]->geometry().bottom()) + 4 - cmd[7]->y();
      below > 0) {
    cmd[7]->move(cmd[7]->x(), cmd[7]->y() + below);
    pic_Resize();
  }
  // Never narrower than where every group shows.
  setMinimumWidth(std::max(hFrame[3]->geometry().right(), cmd[0]->geometry().right() + 60) +
                  TwipsToPixelsX(this, design::Cmd0.left));
}

void frmMain::DockPanel() {
  const int height = TwipsToPixelsY(this, design::PanelHeight);
  pic->setGeometry(0, client->height() - height, client->width(), height);
}

void frmMain::ApplyCheckBoxVisibility() {
  const bool automatic = opt[1]->isChecked();
  chk[0]->setVisible(automatic);
  chk[1]->setVisible(automatic);
  // The line-break forms and the table's form are the automatic join's; the final break is both joins'.
  for (const std::size_t item : {0, 1, 2, 3, 9, 10, 11})
    if (mnuOutItem[item])
      mnuOutItem[item]->setEnabled(automatic);
}

void frmMain::sAddFG(const QString &path) { list->addPath(path); }

void frmMain::AddStartPaths(const QStringList &paths) {
  // The drop's rule: a folder adds its *.txt files, what is not there is skipped.
  QStringList missing;
  for (const QString &given : paths) {
    const QString path = wyndle::absolutePath(given);
    if (IsListDocument(path))
      OpenList(path);
    else if (wyndle::isFolder(path))
      sSearchFile(path, QStringLiteral("*.txt"));
    else if (wyndle::pathExists(path))
      sAddFG(path);
    else
      missing << wyndle::displayPath(given);
  }
  // Said once the window is up and the event loop runs.
  if (!missing.isEmpty())
    QTimer::singleShot(0, this, [this, missing] {
      ShowMessage(QMessageBox::Warning,
                  tr("次のファイルは見つからないためリストに加えませんでした:\n") + missing.join(u'\n'));
    });
}

void frmMain::setGridRedraw(bool on) { fg->setUpdatesEnabled(on); }

bool frmMain::gridRedraw() const { return fg->updatesEnabled(); }

int frmMain::MouseRow(const QPoint &globalPos) const {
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

void frmMain::cmd_Click(int index) {
  if (index >= 0 && index < int(ListButtonCommands.size())) {
    mnuPopItem_Click(ListButtonCommands[index]);
    return;
  }
  if (index == 6)
    txtW[0]->setText(QString()); // the joint string only; the list stays
  else if (index == 7)
    mnuFileItem_Click(7);
}

void frmMain::opt_Click(int) { ApplyCheckBoxVisibility(); }

void frmMain::fg_KeyDown(int keyCode, Qt::KeyboardModifiers) {
  if (keyCode == DeleteKeyCode)
    mnuPopItem_Click(7);
}

void frmMain::fg_MouseUp(Qt::MouseButton button, const QPoint &globalPos) {
  if (button != Qt::RightButton)
    return;
  const int row = MouseRow(globalPos);
  if (row <= 0)
    return;
  list->setCurrentRow(row - 1);
  PopupMenu(mnuPop, globalPos);
}

void frmMain::PopupMenu(QMenu *menu, const QPoint &globalPos) { menu->exec(globalPos); }

void frmMain::mnuFileItem_Click(int index) {
  switch (index) {
  case 1:
    mnuPopItem_Click(1);
    break;
  case 7:
    sJoin();
    break;
  case 99:
    close(); // the same close sequence as the close box
    break;
  default:
    break;
  }
}

void frmMain::mnuPopItem_Click(int index) {
  switch (index) {
  case 1:
    list->addThroughOpenDialog(*dialogs);
    break;
  case 4:
    if (list->moveUp())
      fg->setFocus();
    break;
  case 5:
    if (list->moveDown())
      fg->setFocus();
    break;
  case 7:
    list->removeCurrent();
    break;
  case 8:
    list->clear();
    break;
  case 9:
    list->sortNatural();
    break;
  default:
    break;
  }
}

void frmMain::closeEvent(QCloseEvent *event) {
  if (joinRunning) { // the join is asked to stop; the window closes at its end
    closeAfterJoin = true;
    if (joinRunner)
      joinRunner->stop();
    event->ignore();
    return;
  }
  RemoveGridProc();
  SaveSettings();
  event->accept(); // never cancelled
  emit unloaded();
}

void frmMain::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && fg)
    Form_Resize();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event) {
  if (!fg) // still being built
    return QMainWindow::eventFilter(watched, event);
  if (watched == client && event->type() == QEvent::Resize) {
    DockPanel();
    Form_Resize();
  } else if (watched == pic && event->type() == QEvent::Resize) {
    pic_Resize();
  } else if ((watched == opt[0] || watched == opt[1]) && event->type() == QEvent::FocusIn) {
    // Tab into the mode lands on the chosen one, as the arrows then move the choice.
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    auto *radio = static_cast<QRadioButton *>(watched);
    QRadioButton *chosen = opt[0]->isChecked() ? opt[0] : opt[1];
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !radio->isChecked())
      QTimer::singleShot(0, chosen, [chosen, reason] { chosen->setFocus(reason); });
  } else if (watched == fg && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Delete) {
      fg_KeyDown(DeleteKeyCode, key->modifiers());
      return true;
    }
    if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
      PopupMenuAtCurrentRow();
      return true;
    }
  } else if (watched == fg->viewport() || watched == fg->horizontalHeader()->viewport()) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      // The right button picks its row when it is released.
      if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      const auto *mouse = static_cast<QMouseEvent *>(event);
      fg_MouseUp(mouse->button(), mouse->globalPosition().toPoint());
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
