// SPDX-License-Identifier: MIT
#include "textbox/editPositions.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>

namespace {

bool isBreak(QChar c) { return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator; }

// Length of the unit starting at text[i] and the edit positions it takes.
std::pair<int, int> unitAt(QStringView text, qsizetype i) {
  const QChar c = text[i];
  if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
    return {2, 2};
  if (isBreak(c))
    return {1, 2};
  if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
    return {2, 2};
  return {1, 1};
}

} // namespace

int EditUnits(QStringView text) {
  int units = 0;
  for (qsizetype i = 0; i < text.size();) {
    const auto [length, count] = unitAt(text, i);
    i += length;
    units += count;
  }
  return units;
}

int EditLength(const QPlainTextEdit *edit) {
  const QTextDocument *doc = edit->document();
  return doc->characterCount() - 1 + doc->blockCount() - 1;
}

int ToEditPosition(const QPlainTextEdit *edit, int position) {
  const QTextDocument *doc = edit->document();
  position = std::clamp(position, 0, doc->characterCount() - 1);
  return position + doc->findBlock(position).blockNumber();
}

int FromEditPosition(const QPlainTextEdit *edit, int editPosition) {
  const QTextDocument *doc = edit->document();
  if (editPosition <= 0)
    return 0;
  // The last line whose first edit position is at or before editPosition.
  int low = 0;
  int high = doc->blockCount() - 1;
  while (low < high) {
    const int mid = low + (high - low + 1) / 2;
    if (doc->findBlockByNumber(mid).position() + mid <= editPosition)
      low = mid;
    else
      high = mid - 1;
  }
  const QTextBlock block = doc->findBlockByNumber(low);
  const int intoLine = editPosition - (block.position() + low);
  return block.position() + std::min(intoLine, block.length() - 1);
}

TextEditWindow::TextEditWindow(QWidget *parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Column 0 of the ruler is the window's left edge: no margin around the text.
  document()->setDocumentMargin(0);
  applyPalette();
}

void TextEditWindow::setMultiLine(bool multiLine) {
  m_multiLine = multiLine;
  setTabChangesFocus(!multiLine);
}

void TextEditWindow::setBoxColours(const QColor &back, const QColor &fore) {
  m_back = back;
  m_fore = fore;
  applyPalette();
}

void TextEditWindow::setLocked(bool locked) {
  m_locked = locked;
  setReadOnly(locked);
  if (locked) // a read-only box still has a caret the keys move
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  applyPalette();
}

void TextEditWindow::applyPalette() {
  // The box's colours apply while the window is editable; a read-only or
  // disabled window shows the system's.
  QPalette pal = QGuiApplication::palette();
  if (m_locked) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      pal.setColor(group, QPalette::Base, pal.color(group, QPalette::Window));
  } else {
    // The default colours (white, black) stand for the palette's own, so a
    // dark theme darkens the box; a colour set on purpose is kept.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
      if (m_fore != QColor(Qt::black))
        pal.setColor(group, QPalette::Text, m_fore);
    }
  }
  setPalette(pal);
}

void TextEditWindow::replaceSelection(const QString &text) {
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.insertText(fitting(text));
  cursor.endEditBlock();
  setTextCursor(cursor);
}

QString TextEditWindow::textWithCrLf() const {
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  return text;
}

int TextEditWindow::editLength() const { return EditLength(this); }

int TextEditWindow::toEditPosition(int position) const { return ToEditPosition(this, position); }

int TextEditWindow::fromEditPosition(int editPosition) const { return FromEditPosition(this, editPosition); }

QPoint TextEditWindow::caretPoint() const { return cursorRect(textCursor()).topLeft(); }

int TextEditWindow::firstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

QList<int> TextEditWindow::visibleLineTops() const {
  QList<int> tops;
  QTextBlock block = firstVisibleBlock();
  if (!block.isValid())
    return tops;
  qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
  const int height = viewport()->height();
  while (block.isValid() && top < height) {
    tops.append(qRound(top));
    top += blockBoundingRect(block).height();
    block = block.next();
  }
  return tops;
}

bool TextEditWindow::event(QEvent *e) {
  bool redraw = false;
  switch (e->type()) {
  case QEvent::KeyPress:
    redraw = !static_cast<QKeyEvent *>(e)->text().isEmpty(); // a character
    break;
  case QEvent::KeyRelease:
    redraw = true;
    break;
  case QEvent::InputMethod:
    redraw = !static_cast<QInputMethodEvent *>(e)->commitString().isEmpty();
    break;
  case QEvent::ApplicationPaletteChange:
    applyPalette(); // a theme changed while the box is shown
    redraw = true;
    break;
  default:
    break;
  }
  const bool result = QPlainTextEdit::event(e);
  if (redraw)
    emit updateRequest();
  return result;
}

bool TextEditWindow::viewportEvent(QEvent *e) {
  bool redraw = false;
  switch (e->type()) {
  case QEvent::Paint:
    redraw = true;
    break;
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease: {
    const Qt::MouseButton button = static_cast<QMouseEvent *>(e)->button();
    redraw = button == Qt::LeftButton || button == Qt::RightButton;
    break;
  }
  default:
    break;
  }
  const bool result = QPlainTextEdit::viewportEvent(e);
  if (redraw)
    emit updateRequest();
  return result;
}

QString TextEditWindow::fitting(const QString &text) const {
  if (m_maxLength <= 0)
    return text;
  const QTextCursor cursor = textCursor();
  const int selected = toEditPosition(cursor.selectionEnd()) - toEditPosition(cursor.selectionStart());
  int room = m_maxLength - (editLength() - selected);
  qsizetype i = 0;
  while (i < text.size()) {
    const auto [length, count] = unitAt(text, i);
    if (count > room)
      break;
    room -= count;
    i += length;
  }
  return text.left(i);
}

void TextEditWindow::keyPressEvent(QKeyEvent *e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter) {
    if (!m_multiLine) {
      e->ignore(); // a one-line box takes no line break; the window may use the key
      return;
    }
    if (!isReadOnly() && fitting(QStringLiteral("\r\n")).isEmpty())
      return;
    // Shift+Enter breaks the line like Enter, never inside a line.
    QKeyEvent plain(e->type(), e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text(), e->isAutoRepeat(),
                    e->count());
    QPlainTextEdit::keyPressEvent(&plain);
    e->setAccepted(plain.isAccepted());
    return;
  }
  // Tab is text here; Ctrl+Tab (with Shift: backwards) leaves the box.
  if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && (e->modifiers() & Qt::ControlModifier)) {
    QWidget::focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
    return;
  }
  const QString text = e->text();
  const bool inserts = !text.isEmpty() && (text.front().isPrint() || text.front() == u'\t') &&
                       !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
  if (inserts && !isReadOnly() && fitting(text).size() < text.size())
    return; // the box is full
  QPlainTextEdit::keyPressEvent(e);
}

void TextEditWindow::inputMethodEvent(QInputMethodEvent *e) {
  // What the input method commits obeys MaxLength; its preedit is not text yet.
  if (!isReadOnly() && !e->commitString().isEmpty()) {
    const QString fit = fitting(e->commitString());
    if (fit.size() < e->commitString().size())
      e->setCommitString(fit, e->replacementStart(), e->replacementLength());
  }
  QPlainTextEdit::inputMethodEvent(e);
}

bool TextEditWindow::canInsertFromMimeData(const QMimeData *source) const {
  // Files dropped on the box are not its business: leave them to the window.
  if (source->hasUrls()) {
    const QList<QUrl> urls = source->urls();
    if (std::all_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); }))
      return false;
  }
  return QPlainTextEdit::canInsertFromMimeData(source);
}

void TextEditWindow::insertFromMimeData(const QMimeData *source) {
  if (!source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QString text = source->text();
  if (!m_multiLine) { // a one-line box takes the first line only
    const auto end = std::find_if(text.begin(), text.end(), isBreak);
    text.truncate(end - text.begin());
  }
  const QString fit = fitting(text);
  m_insertCut = fit.size() < source->text().size();
  QMimeData plain;
  plain.setText(fit);
  QPlainTextEdit::insertFromMimeData(&plain);
}

void TextEditWindow::dropEvent(QDropEvent *e) {
  m_insertCut = false;
  QPlainTextEdit::dropEvent(e);
  // A move would have the source delete what did not fit: take a copy, or
  // refuse when the source offers no copy, so that it keeps its text.
  if (m_insertCut && e->isAccepted() && e->dropAction() == Qt::MoveAction) {
    if (e->possibleActions() & Qt::CopyAction)
      e->setDropAction(Qt::CopyAction);
    else
      e->ignore();
  }
  m_insertCut = false;
}

void TextEditWindow::paintEvent(QPaintEvent *e) {
  // BackColor stands behind the characters only; the rest of the window stays
  // white. Only the visible lines are looked at.
  if (!isReadOnly() && isEnabled() && m_back != Qt::white && m_back != palette().color(QPalette::Base)) {
    QPainter painter(viewport());
    const QRect area = e->rect();
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
      const QRectF r = blockBoundingRect(block).translated(offset);
      if (r.top() > area.bottom())
        break;
      if (block.isVisible() && r.bottom() >= area.top()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
          const QTextLine line = layout->lineAt(i);
          if (line.textLength() > 0)
            painter.fillRect(
                QRectF(offset.x() + line.x(), r.top() + line.y(), line.naturalTextWidth(), line.height()),
                m_back);
        }
      }
      offset.ry() += r.height();
    }
  }
  QPlainTextEdit::paintEvent(e);
}
