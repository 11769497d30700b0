// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "app/otherCharsetDialog.h"

#include "app/previewDialog.h"
#include "app/verdictCache.h"
#include "app/verdictText.h"
#include "encoding/charsets.h"
#include "settings/windowSettings.h"
#include "support/pathCodec.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

// Verdicts and given charsets in the window: the list's tooltips and marks,
// the pop-up menu's "文字コードの指定" and the preview.

using namespace wyndle;

namespace {

// Draws a row with a given charset in bold with the name in front, and
// answers tooltips with the row's verdict; the order column stays as the
// window's own delegate draws it.
class VerdictDelegate : public QStyledItemDelegate {
public:
  VerdictDelegate(QAbstractItemDelegate *fixedColumn, const MainWindow *window, QObject *parent)
      : QStyledItemDelegate(parent), base(fixedColumn), w(window) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const int row = index.row();
    if (index.column() == 0 || w->fileList().isEmpty()) {
      base->paint(painter, option, index);
      return;
    }
    // The name as a person reads it, a given charset in bold in front, a file that is gone greyed.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.font.setBold(w->fileList().givenCharset(row).has_value());
    opt.text = w->RowText(row);
    if (!pathExists(w->fileList().path(row)))
      opt.palette.setColor(QPalette::Text, opt.palette.color(QPalette::Disabled, QPalette::Text));
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    if (style)
      style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  }
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    return base->sizeHint(option, index);
  }
  bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                 const QModelIndex &index) override {
    if (event->type() != QEvent::ToolTip || !index.isValid() || w->fileList().isEmpty())
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), w->RowTooltip(index.row()), view->viewport(),
                       view->visualRect(index));
    return true;
  }

private:
  QAbstractItemDelegate *base;
  const MainWindow *w;
};

QString MissingFileText() {
  return MainWindow::tr("見つかりません（追加した後で削除されたか移動されました）");
}

// "(&S)" for Shift_JIS and so on: the letter that the name is known by.
QString CharsetAccessKey(const QString &detectorName) {
  static const QHash<QString, QChar> keys{{QStringLiteral("SJIS"), u'S'},   {QStringLiteral("JIS"), u'J'},
                                          {QStringLiteral("EUC"), u'E'},    {QStringLiteral("UNICODE"), u'U'},
                                          {QStringLiteral("UTF8"), u'8'},   {QStringLiteral("UTF7"), u'7'},
                                          {QStringLiteral("UTF16BE"), u'B'}};
  const auto it = keys.constFind(detectorName);
  return it == keys.constEnd() ? QString() : QStringLiteral("(&%1)").arg(*it);
}

QString GivenName(const FileList &list, int row) {
  const std::optional<Charset> g = list.givenCharset(row);
  return g ? charsetInfo(*g).detectorQName() : QString();
}

} // namespace

void MainWindow::CreateVerdictParts() {
  verdicts = new VerdictCache(this);
  const std::optional<Charset> output = ReadOutputCharset(IniFilePath);
  verdicts->setOutputCharset(output.value_or(Charset::Utf16Le));
  listView->setItemDelegate(new VerdictDelegate(listView->itemDelegate(), this, listView));

  // Each file is judged as it comes; a reorder asks for nothing new.
  const auto ask = [this](int first, int last) {
    for (int row = first; row <= last; ++row)
      verdicts->request(list->path(row), list->givenCharset(row));
  };
  connect(list, &FileList::rowsInserted, this,
          [ask](const QModelIndex &, int first, int last) { ask(first, last); });
  connect(list, &FileList::dataChanged, this, [this, ask](const QModelIndex &from, const QModelIndex &to) {
    ask(from.row(), to.row()); // a given charset; known ones cost a look-up
    listView->viewport()->update();
  });

  // The File menu's preview, before its separator.
  QAction *previewItem = new QAction(MainWindow::tr("結合のプレビュー(&P)"), fileMenu);
  previewItem->setObjectName(QStringLiteral("previewAction"));
  previewItem->setShortcut(QKeySequence(Qt::Key_F6));
  fileMenu->insertAction(exitSeparator, previewItem);
  connect(previewItem, &QAction::triggered, this, [this] { ShowPreview(); });

  // The pop-up menu's "文字コードの指定", for the row it was opened on.
  listMenu->addSeparator()->setObjectName(QStringLiteral("beforeCharsetSeparator"));
  charsetMenu = new QMenu(MainWindow::tr("文字コードの指定(&E)"), listMenu);
  charsetMenu->setObjectName(QStringLiteral("charsetMenu"));
  charsetMenu->menuAction()->setObjectName(QStringLiteral("charsetMenuAction"));
  listMenu->addMenu(charsetMenu);
  auto *group = new QActionGroup(charsetMenu);
  const auto addGiven = [this, group](const QString &caption, const QString &name,
                                      std::optional<Charset> charset) {
    QAction *item = charsetMenu->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(true);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, charset] { GiveCurrentRow(charset); });
  };
  addGiven(MainWindow::tr("自動判定"), QStringLiteral("autoCharsetAction"), std::nullopt);
  for (const QString &name : verdicttext::GivenNames())
    addGiven(verdicttext::DisplayName(name), QStringLiteral("charset%1Action").arg(name),
             charsetFromName(name));
  // Any other charset ICU reads, from a list with a filter box.
  QAction *other = charsetMenu->addAction(MainWindow::tr("その他…(&O)"));
  other->setObjectName(QStringLiteral("otherCharsetAction"));
  other->setCheckable(true);
  group->addAction(other);
  connect(other, &QAction::triggered, this, [this] {
    const int row = list->currentRow();
    if (!list->isEmpty())
      if (const std::optional<Charset> charset = AskOtherCharset(this, GivenName(*list, row)))
        list->setGivenCharset(row, charset);
  });
  connect(listMenu, &QMenu::aboutToShow, this, [this, other] {
    const QString given = GivenName(*list, list->currentRow());
    const qsizetype at = verdicttext::GivenNames().indexOf(given);
    (given.isEmpty() ? charsetMenu->actions().at(0)
     : at < 0        ? other
                     : charsetMenu->actions().at(at + 1))
        ->setChecked(true);
    charsetMenu->setEnabled(!list->isEmpty());
    MarkSuggestedCharset();
  });
  MarkSuggestedCharset();
}

void MainWindow::MarkSuggestedCharset() {
  // The row's doubtful verdict names the encoding that decodes it better.
  QString suggestion;
  if (!list->isEmpty())
    if (const wyndle::verdict::Verdict *v = verdicts->find(list->path(list->currentRow()));
        v && v->ok && v->doubtful)
      suggestion = charsetInfo(v->best()).detectorQName();
  const QStringList &names = verdicttext::GivenNames();
  const QList<QAction *> items = charsetMenu->actions();
  items.at(0)->setText(MainWindow::tr("自動判定(&A)"));
  for (qsizetype i = 0; i < names.size() && i + 1 < items.size(); ++i) {
    QString caption = verdicttext::DisplayName(names[i]);
    if (names[i] == suggestion)
      caption += MainWindow::tr("（候補）");
    items.at(i + 1)->setText(caption + CharsetAccessKey(names[i]));
  }
}

void MainWindow::GiveCurrentRow(std::optional<Charset> charset) {
  if (list->isEmpty())
    return;
  list->setGivenCharset(list->currentRow(), charset);
}

QString MainWindow::RowTooltip(int row) const {
  const QString path = list->path(row);
  if (path.isEmpty())
    return QString();
  // The full path first: the row may show it cut in the middle.
  const QString shown = displayPath(path) + u'\n';
  if (!pathExists(path))
    return shown + MissingFileText();
  const wyndle::verdict::Verdict *v = verdicts->find(path, list->givenCharset(row));
  if (!v) {
    verdicts->request(path, list->givenCharset(row), true);
    return shown + MainWindow::tr("判定中…");
  }
  return shown + verdicttext::Tooltip(*v);
}

QString MainWindow::RowText(int row) const {
  const QString path = list->path(row);
  QString text = displayPath(path);
  if (const QString given = GivenName(*list, row); !given.isEmpty())
    text = QStringLiteral("[%1] %2").arg(verdicttext::DisplayName(given), text);
  if (!path.isEmpty() && !pathExists(path))
    text = MainWindow::tr("（見つかりません）") + text;
  return text;
}

void MainWindow::ShowPreview() {
  if (previewWindow) {
    previewWindow->raise();
    previewWindow->activateWindow();
    return;
  }
  // The output last chosen in the preview, else the join's last type.
  QString chosen = ReadPreviewOutput(IniFilePath);
  if (!outputCharsetNames().contains(chosen)) {
    const std::optional<Charset> output = ReadOutputCharset(IniFilePath);
    chosen = charsetInfo(output.value_or(Charset::Utf16Le)).writerQName();
  }
  previewWindow = new PreviewDialog(*list, *verdicts, chosen, this);
  // Kept in the settings at once, as the save dialog's type is; a failed write is ignored.
  connect(previewWindow, &PreviewDialog::outputChosen, this,
          [this](const QString &charset) { WritePreviewOutput(charset, IniFilePath); });
  previewWindow->setAttribute(Qt::WA_DeleteOnClose);
  previewWindow->show();
}

PreviewDialog *MainWindow::preview() const { return previewWindow; }
