// SPDX-License-Identifier: MIT
#include "app/previewDialog.h"

#include "app/otherCharsetDialog.h"
#include "app/verdictCache.h"
#include "app/verdictText.h"
#include "encoding/charsets.h"
#include "encoding/codec.h"
#include "encoding/detector.h"
#include "filelist/fileList.h"
#include "support/pathCodec.h"
#include "support/pathHelpers.h"

#include <QComboBox>

#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace wyndle {

namespace {

// Shows the file list as a table of verdicts, with the start of the current file below it and the
// characters the output charset cannot hold marked. The FileList owns the order and the given
// charsets; the table is a copy that followList rebuilds when the list changes. Verdicts are
// requested from the cache by fillRows and filled in by updateRow when ready arrives. A choice in
// the charset column travels from the delegate through the item's GivenRole to charsetChosen,
// which writes it to the FileList. The filling flag keeps the dialog's own writes to the table out
// of that path.
constexpr int GivenRole = Qt::UserRole;    // the given detector name; empty: detect
// The role between these two, Qt::UserRole + 1, holds the caption of the automatic choice:
// updateRow writes it and createEditor reads it.
constexpr int PathRole = Qt::UserRole + 2; // the file column's full path

const char keptProperty[] = "keptChoice"; // the box's last choice that was not その他

// The row's own charset when it came from その他, then その他 itself, which
// asks for one, puts it in the list chosen and calls chosen.
void addOtherChoice(QComboBox *box, const QString &given, std::function<void()> chosen) {
  // The mark is stored as the entry's data, and its leading control character keeps it apart from
  // the detector names stored the same way.
  const QString otherMark = QStringLiteral("\x01other");
  // Without this entry setEditorData would not find the row's charset and would show the automatic
  // choice instead.
  if (!given.isEmpty() && box->findData(given) < 0)
    box->addItem(verdicttext::DisplayName(given), given);
  box->addItem(PreviewDialog::tr("その他…"), otherMark);
  // activated comes from the user's choice and not from setCurrentIndex, so the index changes
  // below do not call this again.
  QObject::connect(box, &QComboBox::activated, box, [box, otherMark, chosen](int at) {
    if (box->itemData(at).toString() != otherMark) {
      box->setProperty(keptProperty, at);
      return;
    }
    const std::optional<Charset> charset = AskOtherCharset(box, QString());
    if (!charset) {
      // Cancelled: the box goes back to the choice it had, so the mark does not stay selected.
      box->setCurrentIndex(box->property(keptProperty).toInt());
      return;
    }
    const QString name = charsetInfo(*charset).detectorQName();
    int found = box->findData(name);
    if (found < 0) {
      // The new name takes the place of その他 and pushes it down by one: with その他 at 9, the name
      // becomes 9 and その他 10. Indexes kept earlier are lower and stay valid.
      box->insertItem(at, verdicttext::DisplayName(name), name);
      found = at;
    }
    box->setCurrentIndex(found);
    box->setProperty(keptProperty, found);
    chosen();
  });
}

// The charset column edits with a list of choices.
class CharsetDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                        const QModelIndex &index) const override {
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("previewCharsetChoice"));
    // The automatic choice has to be entry 0 with empty data, because setEditorData falls back to
    // that index and charsetChosen reads an empty name as no given charset.
    box->addItem(index.data(Qt::UserRole + 1).toString(), QString());
    for (const QString &name : verdicttext::GivenNames())
      box->addItem(verdicttext::DisplayName(name), name);
    // createEditor is const, but emitting commitData needs a delegate that is not.
    auto *self = const_cast<CharsetDelegate *>(this);
    // This has to come before the connection below, as Qt calls slots in the order they were
    // connected. The dialog has then closed and the box holds a real name, or its former choice,
    // when the second slot commits; the other way round the mark would be written to the row.
    addOtherChoice(box, index.data(GivenRole).toString(), [self, box] { emit self->commitData(box); });
    // A choice applies as soon as it is made, not when the editor closes.
    connect(box, &QComboBox::activated, this, [self, box] { emit self->commitData(box); });
    return box;
  }
  void setEditorData(QWidget *editor, const QModelIndex &index) const override {
    auto *box = static_cast<QComboBox *>(editor);
    box->setCurrentIndex(std::max(0, box->findData(index.data(GivenRole).toString())));
    box->setProperty(keptProperty, box->currentIndex());
  }
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
    model->setData(index, static_cast<QComboBox *>(editor)->currentData().toString(), GivenRole);
  }
};

// Reads at most max bytes from the start of the file. An empty file gives an empty array and not
// nullopt, which showText relies on to tell the two apart. An error after some bytes have come
// returns those bytes.
std::optional<QByteArray> readStart(const QString &path, qsizetype max) {
  QByteArray bytes(max, Qt::Uninitialized);
  const int fd = ::open(encodePath(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  qsizetype got = 0;
  // read may return fewer bytes than asked for, so it is repeated until max is reached or the file
  // ends.
  while (got < max) {
    const ssize_t n = ::read(fd, bytes.data() + got, size_t(max - got));
    if (n < 0 && got == 0) {
      ::close(fd);
      return std::nullopt; // a folder, or a read error
    }
    if (n <= 0)
      break;
    got += n;
  }
  ::close(fd);
  // The buffer was not initialized, so the part that was not read has to be cut off.
  bytes.truncate(got);
  return bytes;
}

// Leaves out ItemIsEditable: the table opens an editor on any trigger, and this flag is what keeps
// the other columns read-only.
QTableWidgetItem *cell(const QString &text) {
  auto *item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

} // namespace

// The list and the cache are borrowed and must outlive the dialog. Inside this class Charset and
// Verdict are column numbers, so the types are written with their namespace.
PreviewDialog::PreviewDialog(FileList &list, VerdictCache &cache, const QString &outputCharset,
                             QWidget *parent)
    : QDialog(parent), files(list), verdicts(cache), output(outputCharset) {
  setObjectName(QStringLiteral("frmPreview"));
  setWindowTitle(PreviewDialog::tr("結合のプレビュー"));
  table = new QTableWidget(0, ColumnCount, this);
  table->setObjectName(QStringLiteral("previewTable"));
  table->setHorizontalHeaderLabels(
      {PreviewDialog::tr("順番"), PreviewDialog::tr("ファイル"), PreviewDialog::tr("文字コード"),
       PreviewDialog::tr("判定"), PreviewDialog::tr("改行"), PreviewDialog::tr("行数"),
       PreviewDialog::tr("サイズ"), PreviewDialog::tr("%1 で表せない文字").arg(outputCharset)});
  table->verticalHeader()->hide();
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::AllEditTriggers);
  table->setItemDelegateForColumn(Charset, new CharsetDelegate(table));
  // The file names take what the other columns leave.
  table->horizontalHeader()->setStretchLastSection(false);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  // Fixed widths: measuring 10,000 rows' contents would hold the window up.
  const int em = table->fontMetrics().horizontalAdvance(u'0');
  const struct {
    int column, chars;
  } widths[] = {{Order, 6},      {File, 26}, {Charset, 22}, {Verdict, 34},
                {LineEnding, 7}, {Lines, 8}, {Size, 10},    {Unmappable, 20}};
  for (const auto &w : widths)
    table->setColumnWidth(w.column, w.chars * em);
  // The stretch overrides the width set for this column above.
  table->horizontalHeader()->setSectionResizeMode(File, QHeaderView::Stretch);
  text = new QPlainTextEdit(this);
  text->setObjectName(QStringLiteral("previewText"));
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto *split = new QSplitter(Qt::Vertical, this);
  split->addWidget(table);
  split->addWidget(text);
  // The output whose unmappable characters are marked; the join's type list offers the same.
  outputChoice = new QComboBox(this);
  outputChoice->setObjectName(QStringLiteral("previewOutputChoice"));
  // Several rows can share one writer name; the first gives the caption and the rest are skipped.
  // Charsets that cannot encode are no use as an output.
  for (const wyndle::SaveDialogRow &row : wyndle::saveDialogRows()) {
    if (!charsetInfo(row.charset).encodes)
      continue;
    const QString writer = charsetInfo(row.charset).writerQName();
    if (outputChoice->findData(writer) < 0)
      outputChoice->addItem(charsetInfo(row.charset).displayQName(), writer);
  }
  // An output the list does not offer is added under its own name, so the look-up that follows
  // finds an entry.
  if (outputChoice->findData(output) < 0)
    outputChoice->addItem(output, output);
  outputChoice->setCurrentIndex(outputChoice->findData(output));
  auto *outputLabel = new QLabel(PreviewDialog::tr("表せない文字を調べる出力(&O):"), this);
  outputLabel->setBuddy(outputChoice);
  auto *top = new QHBoxLayout;
  top->addWidget(outputLabel);
  top->addWidget(outputChoice);
  top->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split);
  connect(outputChoice, &QComboBox::activated, this,
          [this] { chooseOutput(outputChoice->currentData().toString()); });
  // Never larger than the screen it opens on: a small screen still shows
  // its title bar and edges.
  QSize size(1100, 600);
  // With 1000 by 700 available the limit is 900 by 630, so the window opens at 900 by 600.
  if (const QScreen *screen = (parent ? parent->screen() : this->screen()))
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);

  // Set before the rows are filled, because the requests made there lead to counts of characters
  // that this output cannot hold.
  verdicts.setOutputCharset(charsetFromName(output));
  fillRows();
  // The rows are found by number: an edit of the list in the main window
  // (rows added, removed, moved, sorted, a charset given) must show here.
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(&files, signal, this, &PreviewDialog::followList, Qt::QueuedConnection);
  // Queued, so followList runs after the change is complete. After a burst of changes the first
  // call catches up with them all and the later ones find nothing to do.
  connect(&files, &QAbstractItemModel::modelReset, this, &PreviewDialog::followList, Qt::QueuedConnection);
  connect(&files, &QAbstractItemModel::dataChanged, this, &PreviewDialog::followList, Qt::QueuedConnection);
  // The same file can stand in the list more than once, so all rows with this path and given
  // charset are updated.
  connect(&verdicts, &VerdictCache::ready, this,
          [this](const QString &path, std::optional<wyndle::Charset> given) {
            for (int r = 0; r < table->rowCount(); ++r)
              if (files.path(r) == path && files.givenCharset(r) == given)
                updateRow(r);
          });
  connect(table, &QTableWidget::itemChanged, this, &PreviewDialog::charsetChosen);
  connect(table, &QTableWidget::currentCellChanged, this, [this](int row) { showText(row); });
  // Done after the connections, so that currentCellChanged puts the first file's text in the lower
  // pane.
  if (table->rowCount() > 0)
    table->setCurrentCell(0, File);
}

QString PreviewDialog::givenName(int row) const {
  const std::optional<wyndle::Charset> g = files.givenCharset(row);
  return g ? charsetInfo(*g).detectorQName() : QString();
}

void PreviewDialog::chooseOutput(const QString &charset) {
  if (charset.isEmpty() || charset == output)
    return;
  output = charset;
  table->horizontalHeaderItem(Unmappable)->setText(PreviewDialog::tr("%1 で表せない文字").arg(output));
  verdicts.setOutputCharset(charsetFromName(output));
  const int current = table->currentRow();
  fillRows();
  // The current cell has not changed and sends no signal, so the text is marked anew for the new
  // output by this call.
  showText(current);
  emit outputChosen(output);
}

// Rebuilds the table only where a path or a given charset differs. A charset chosen in this dialog
// is already in the table when its own signal arrives, so that case ends at the comparison. The
// row count is compared first, which keeps paths[r] within range.
void PreviewDialog::followList() {
  const QStringList paths = files.paths();
  bool same = table->rowCount() == paths.size();
  for (int r = 0; same && r < table->rowCount(); ++r)
    same = table->item(r, File)->data(PathRole).toString() == paths[r] &&
           table->item(r, Charset)->data(GivenRole).toString() == givenName(r);
  if (same)
    return;
  const int current = table->currentRow();
  fillRows();
  if (current >= 0 && current < table->rowCount())
    table->setCurrentCell(current, File);
}

void PreviewDialog::fillRows() {
  filling = true;
  const QStringList paths = files.paths();
  // Rows that remain keep their items until setItem replaces them; the table owns the new items
  // and deletes the old ones.
  table->setRowCount(int(paths.size()));
  for (int r = 0; r < paths.size(); ++r) {
    table->setItem(r, Order, cell(QString::number(r + 1)));
    // The name shows; the folder is in the tooltip.
    QTableWidgetItem *file = cell(displayPath(GetFileNamePart(paths[r])));
    file->setData(PathRole, paths[r]);
    file->setToolTip(displayPath(paths[r]));
    table->setItem(r, File, file);
    // Not made by cell(), since this is the one item that has to be editable.
    auto *choice = new QTableWidgetItem;
    choice->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    choice->setData(GivenRole, givenName(r));
    table->setItem(r, Charset, choice);
    // updateRow uses these items without a check, so they must exist before it is called. The loop
    // needs Verdict and the columns after it to stay together at the end.
    for (int c = Verdict; c < ColumnCount; ++c)
      table->setItem(r, c, cell(QString()));
    // Requested before updateRow looks it up: a verdict the cache already has shows at once,
    // another when ready arrives.
    verdicts.request(paths[r], files.givenCharset(r));
    updateRow(r);
  }
  filling = false;
}

void PreviewDialog::updateRow(int row) {
  // The former value is restored, not false, because fillRows calls this for each row and its own
  // guard has to last until the end.
  const bool wasFilling = filling;
  filling = true;
  const QString path = files.path(row);
  const QString given = givenName(row);
  const wyndle::verdict::Verdict *v = verdicts.find(path, files.givenCharset(row));
  // With a given charset, v judges the file as that charset. The caption of the automatic choice
  // needs the verdict made without one, which may not be there yet; the caption then has no name
  // in it.
  const wyndle::verdict::Verdict *detected = given.isEmpty() ? v : verdicts.find(path);
  const QString autoText =
      detected ? PreviewDialog::tr("自動判定 (%1)")
                     .arg((detected->ok ? verdicttext::DisplayName(detected->detected) : QString()))
               : PreviewDialog::tr("自動判定");
  QTableWidgetItem *choice = table->item(row, Charset);
  choice->setData(Qt::UserRole + 1, autoText);
  choice->setText(given.isEmpty() ? autoText : verdicttext::DisplayName(given));
  if (v) {
    QString judged = verdicttext::DisplayName(v->detected);
    if (v->doubtful)
      judged += PreviewDialog::tr("（疑わしい: %1 かもしれません）").arg(verdicttext::DisplayName(v->best()));
    table->item(row, Verdict)->setText(v->ok ? judged : PreviewDialog::tr("読み込めません"));
    table->item(row, LineEnding)->setText(verdicttext::LineEndingText(v->lineEnding));
    table->item(row, Lines)->setText(QString::number(v->lines));
    table->item(row, Size)->setText(verdicttext::SizeText(v->bytes));
    table->item(row, Unmappable)->setText(QString::number(v->unmappableTotal));
  } else {
    // The other cells keep what they held: blank after fillRows, the former numbers after a new
    // choice of charset.
    table->item(row, Verdict)->setText(PreviewDialog::tr("判定中…"));
  }
  filling = wasFilling;
}

void PreviewDialog::charsetChosen(QTableWidgetItem *item) {
  // updateRow below writes to the same item and so leads back here; the flag ends that second
  // call.
  if (filling || item->column() != Charset)
    return;
  const int row = item->row();
  const QString name = item->data(GivenRole).toString();
  files.setGivenCharset(row, name.isEmpty() ? std::nullopt : charsetFromName(name));
  verdicts.request(files.path(row), files.givenCharset(row), true);
  updateRow(row);
  // The text pane decodes with the row's charset, so it is read again, but just when it shows this
  // row.
  if (table->currentRow() == row)
    showText(row);
}

void PreviewDialog::showText(int row) {
  // Cleared before anything can return early, so a missing or unreadable file leaves no text or
  // marks of the one before.
  marked = 0;
  text->clear();
  text->setExtraSelections({});
  if (row < 0 || row >= table->rowCount()) {
    text->setPlaceholderText(QString());
    return;
  }
  const QString path = files.path(row);
  const std::optional<QByteArray> read = readStart(path, TextBytes);
  // Nothing to show says why.
  if (!read) {
    text->setPlaceholderText(
        pathExists(path)
            ? PreviewDialog::tr("このファイルは読み込めません: %1").arg(displayPath(path))
            : PreviewDialog::tr("このファイルは見つかりません（追加した後で削除されたか移動されました）: %1")
                  .arg(displayPath(path)));
    return;
  }
  const QByteArray &bytes = *read;
  text->setPlaceholderText(bytes.isEmpty() ? PreviewDialog::tr("空のファイルです") : QString());
  const std::optional<wyndle::Charset> given = files.givenCharset(row);
  // Detection here sees just the bytes read above and does not wait for the table's verdict.
  const wyndle::Charset charset = given ? *given : wyndle::detector::detectCharset(bytes);
  QString shown = wyndle::verdict::decodeAny(charset, bytes);
  // The pairs go first, or each would become two line breaks. With one character per break, an
  // index into shown is also a position in the document, which the marks below depend on.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  text->setPlainText(shown);

  // Characters the output charset cannot hold, asked once each.
  QHash<char32_t, bool> holds;
  const std::optional<wyndle::Charset> outputCharset = charsetFromName(output);
  const auto held = [&](char32_t c) {
    if (c < 0x80)
      return true;
    const auto it = holds.constFind(c);
    if (it != holds.constEnd())
      return *it;
    qsizetype replaced = 0;
    const QString one = QString::fromUcs4(&c, 1);
    // Encoding can succeed by putting in a substitute, so the count of replaced characters has to
    // be zero as well. Without a known output charset, everything beyond ASCII counts as not held.
    const bool yes = outputCharset && wyndle::codec::EncodeText(*outputCharset, one, &replaced).has_value() &&
                     replaced == 0;
    holds.insert(c, yes);
    return yes;
  };
  QList<QTextEdit::ExtraSelection> marks;
  QTextCharFormat format;
  format.setBackground(QColor(255, 200, 0));
  format.setForeground(Qt::black);
  constexpr int maxMarks = 10000;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QChar c = shown.at(i);
    char32_t u = c.unicode();
    int len = 1;
    // A character beyond U+FFFF takes two QChars. For U+1F600 at 5, len is 2, the mark runs from 5
    // to 7, and i moves to 6 so that the loop goes on at 7.
    if (c.isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate()) {
      u = QChar::surrogateToUcs4(c, shown.at(i + 1));
      len = 2;
    }
    if (u != u'\n' && !held(u)) {
      ++marked;
      // The limit holds back the highlights and not the count: 12,000 such characters give marked
      // 12,000 and 10,000 highlights.
      if (marks.size() < maxMarks) {
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(text->document());
        s.cursor.setPosition(int(i));
        s.cursor.setPosition(int(i + len), QTextCursor::KeepAnchor);
        s.format = format;
        marks.append(s);
      }
    }
    i += len - 1;
  }
  text->setExtraSelections(marks);
}

} // namespace wyndle
