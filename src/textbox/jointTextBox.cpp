// SPDX-License-Identifier: MIT
#include "textbox/jointTextBox.h"

#include "support/twips.h"
#include "textbox/editPositions.h"
#include "textbox/japaneseFonts.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace wyndle::textbox;

namespace {

// A piece of the gutter's surface, whose origin is the top left of the box's
// contents. The gutter itself lies under the viewport, so only the margins
// the viewport leaves show it; two small pieces carry it on beside the
// horizontal scroll bar and above the vertical one.
class GutterPiece : public QWidget {
public:
  explicit GutterPiece(JointTextBox *box) : QWidget(box), m_box(box) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.translate(-origin());
    m_box->paintGutter(painter, true);
  }
  void mousePressEvent(QMouseEvent *e) override { m_box->gutterClicked(e->position().toPoint() + origin()); }
  void mouseReleaseEvent(QMouseEvent *e) override { e->accept(); } // the press did it all

private:
  QPoint origin() const { return mapTo(m_box, QPoint(0, 0)) - m_box->contentsRect().topLeft(); }

  JointTextBox *m_box;
};

void drawSurfaceLine(QPainter &painter, const SurfaceLine &line, const QColor &ink) {
  const QPoint a = line.from;
  const QPoint b = line.to;
  if (a == b)
    return;
  QRect pixels;
  if (a.x() == b.x())
    pixels =
        a.y() < b.y() ? QRect(a.x(), a.y(), 1, b.y() - a.y()) : QRect(a.x(), b.y() + 1, 1, a.y() - b.y());
  else if (a.y() == b.y())
    pixels =
        a.x() < b.x() ? QRect(a.x(), a.y(), b.x() - a.x(), 1) : QRect(b.x() + 1, a.y(), a.x() - b.x(), 1);
  painter.fillRect(pixels, ink);
}

void printNumber(QPainter &painter, const PrintedNumber &number, const QFont &font, const QColor &ink) {
  painter.setFont(font);
  painter.setPen(ink);
  const QFontMetricsF metrics(font, painter.device());
  painter.drawText(QPointF(number.pos.x(), number.pos.y() + metrics.ascent()),
                   QLatin1Char(' ') + QString::number(number.value));
}

} // namespace

JointTextBox::JointTextBox(QWidget *parent)
    : QPlainTextEdit(parent), m_gutterWidget(new GutterPiece(this)),
      m_besideHorizontalBar(new GutterPiece(this)), m_aboveVerticalBar(new GutterPiece(this)) {
  installJapaneseFontSubstitutions();
  setFrameStyle(QFrame::NoFrame);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Column 0 of the ruler is the viewport's left edge: no margin around the text.
  document()->setDocumentMargin(0);
  setMultiLine(false);
  m_gutterWidget->stackUnder(viewport());
  m_besideHorizontalBar->setFixedWidth(GutterWidth);
  addScrollBarWidget(m_besideHorizontalBar, Qt::AlignLeft);
  m_aboveVerticalBar->setFixedHeight(RulerHeight);
  addScrollBarWidget(m_aboveVerticalBar, Qt::AlignTop);
  connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
    if (removed || added)
      m_textAsSetIsLive = false;
  });
  connect(this, &QPlainTextEdit::updateRequest, this, &JointTextBox::followViewport);
  connect(this, &QPlainTextEdit::blockCountChanged, this, &JointTextBox::updateGutter);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &JointTextBox::updateGutter);
  setFontSize(m_fontSize);
  setGutter(Gutter::None);
}

// ---- text

QString JointTextBox::text() const {
  if (m_textAsSetIsLive)
    return m_textAsSet;
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  return text;
}

void JointTextBox::setText(const QString &text) {
  m_textAsSet = text;
  setPlainText(text);
  m_textAsSetIsLive = true;
}

// ---- properties

void JointTextBox::setGutter(Gutter gutter) {
  m_gutter = gutter;
  setViewportMargins(ViewportMargins(gutter));
  placeGutter();
  updateGutter();
}

void JointTextBox::setMultiLine(bool multiLine) {
  m_multiLine = multiLine;
  setTabChangesFocus(!multiLine);
}

void JointTextBox::setMaxLength(int maxLength) { m_maxLength = std::max(0, maxLength); }

void JointTextBox::setFontSize(float fontSize) {
  // The size is kept rounded; one that rounds below 1 would leave no font.
  if (!std::isfinite(fontSize) || wyndle::RoundHalfEven(fontSize) < 1)
    return;
  m_fontSize = float(wyndle::RoundHalfEven(std::min(fontSize, 1000.0f)));
  QFont font(MsGothic);
  font.setStyleHint(QFont::TypeWriter);
  font.setWeight(QFont::Normal);
  if (const int point = EditFontPoint(m_fontSize); point > 0) // otherwise the face's default size
    font.setPixelSize(2 * point);
  setFont(font);
  setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char('a')));
  const QFontMetricsF metrics(gutterFont());
  m_markerCell = QSize(qRound(metrics.horizontalAdvance(QLatin1Char('a'))), qCeil(metrics.height()));
  updateGutter();
}

// ---- the gutter

void JointTextBox::placeGutter() {
  m_gutterWidget->setGeometry(QRect(contentsRect().topLeft(), viewport()->geometry().bottomRight()));
  m_gutterWidget->setVisible(m_gutter != Gutter::None);
  m_besideHorizontalBar->setVisible(m_gutter != Gutter::None);
  m_aboveVerticalBar->setVisible(m_gutter == Gutter::LineNumbersAndRuler);
}

void JointTextBox::updateGutter() {
  m_gutterWidget->update();
  m_besideHorizontalBar->update();
  m_aboveVerticalBar->update();
}

void JointTextBox::resizeEvent(QResizeEvent *e) {
  QPlainTextEdit::resizeEvent(e);
  placeGutter();
}

bool JointTextBox::viewportEvent(QEvent *e) {
  if (e->type() == QEvent::Resize)
    placeGutter();
  return QPlainTextEdit::viewportEvent(e);
}

void JointTextBox::followViewport(const QRect &rect, int dy) {
  // A scroll moves the numbers and the ruler; otherwise only the rows beside what changed.
  if (dy != 0 || rect.contains(viewport()->rect())) {
    updateGutter();
    return;
  }
  const GutterGeometry m = GeometryFor(m_gutter);
  m_gutterWidget->update(0, m.t + rect.y(), m.g, rect.height());
  m_besideHorizontalBar->update(); // a marker or a number may reach below the text
}

QFont JointTextBox::gutterFont() const {
  QFont font(MsGothic);
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(m_fontSize);
  return font;
}

GutterDrawing JointTextBox::gutterDrawing() const {
  GutterDrawing drawing;
  const QFontMetricsF metrics(gutterFont());
  const qreal charWidth = metrics.horizontalAdvance(QLatin1Char('a'));
  const QSize surface = contentsRect().size();
  drawing.ruler = ComputeRuler(m_gutter, surface, qRound(charWidth), horizontalScrollBar()->value());
  if (m_gutter == Gutter::None)
    return drawing;
  drawing.lineNumbersShown = true;
  drawing.rulerEdge = RulerEdge(m_gutter, surface.width());
  const int t = GeometryFor(m_gutter).t;
  const int first = firstVisibleLine() + 1;
  const int count = blockCount();
  const QList<int> tops = visibleLineTops();
  for (int k = 0; k < tops.size() && first + k <= count; ++k) {
    const int line = first + k;
    drawing.lineNumbers.push_back({line, {LineNumberLeft(m_gutter, charWidth, line), t + tops[k]}});
  }
  return drawing;
}

Markers JointTextBox::caretMarkers() const {
  return ComputeMarkers(m_gutter, caretPoint(), viewport()->size(), m_markerCell);
}

void JointTextBox::paintGutter(QPainter &painter, bool withMarkers) const {
  const QColor ink = palette().color(QPalette::Text);
  painter.fillRect(QRect(QPoint(0, 0), contentsRect().size()), palette().color(QPalette::Base));
  const GutterDrawing drawing = gutterDrawing();
  drawSurfaceLine(painter, drawing.ruler.gutterEdge, ink);
  for (const RulerTick &tick : drawing.ruler.ticks)
    drawSurfaceLine(painter, tick.line, ink);
  QFont rulerFont = gutterFont();
  rulerFont.setPointSizeF(RulerNumberPointSize);
  for (const PrintedNumber &label : drawing.ruler.labels)
    printNumber(painter, label, rulerFont, ink);
  if (drawing.lineNumbersShown) {
    drawSurfaceLine(painter, drawing.rulerEdge, ink);
    const QFont font = gutterFont();
    for (const PrintedNumber &number : drawing.lineNumbers)
      printNumber(painter, number, font, ink);
  }
  if (!withMarkers)
    return;
  // The markers invert towards blue: white shows yellow, black shows blue.
  const Markers markers = caretMarkers();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const QColor blue(0, 0, 255);
  if (markers.columnVisible)
    painter.fillRect(markers.column, blue);
  if (markers.lineVisible)
    painter.fillRect(markers.line, blue);
}

void JointTextBox::gutterClicked(QPoint at) {
  const GutterGeometry m = GeometryFor(m_gutter);
  if (at.x() < m.g) {
    // The corner above the numbers stands for the first visible line.
    const int y = std::max(at.y() - m.t, 0);
    setTextCursor(QTextCursor(cursorForPosition(QPoint(0, y)).block()));
  }
  setFocus();
  // Shift+End, as typed: the selection runs from the caret to the end of its line.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ShiftModifier);
  QCoreApplication::sendEvent(this, &press);
  QCoreApplication::sendEvent(this, &release);
}

QPoint JointTextBox::caretPoint() const { return cursorRect(textCursor()).topLeft(); }

int JointTextBox::firstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

QList<int> JointTextBox::visibleLineTops() const {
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

// ---- what the user types, pastes and drops

QString JointTextBox::fitting(const QString &text) const {
  if (m_maxLength <= 0)
    return text;
  const QTextCursor cursor = textCursor();
  const int selected =
      ToEditPosition(this, cursor.selectionEnd()) - ToEditPosition(this, cursor.selectionStart());
  return text.left(FittingLength(text, m_maxLength - (EditLength(this) - selected)));
}

void JointTextBox::keyPressEvent(QKeyEvent *e) {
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

void JointTextBox::inputMethodEvent(QInputMethodEvent *e) {
  // What the input method commits obeys maxLength; its preedit is not text yet.
  if (!isReadOnly() && !e->commitString().isEmpty()) {
    const QString fit = fitting(e->commitString());
    if (fit.size() < e->commitString().size())
      e->setCommitString(fit, e->replacementStart(), e->replacementLength());
  }
  QPlainTextEdit::inputMethodEvent(e);
}

bool JointTextBox::canInsertFromMimeData(const QMimeData *source) const {
  // Files dropped on the box are not its business: leave them to the window.
  if (source->hasUrls()) {
    const QList<QUrl> urls = source->urls();
    if (std::all_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); }))
      return false;
  }
  return QPlainTextEdit::canInsertFromMimeData(source);
}

void JointTextBox::insertFromMimeData(const QMimeData *source) {
  if (!source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QString text = source->text();
  if (!m_multiLine) { // a one-line box takes the first line only
    const auto end = std::find_if(text.begin(), text.end(), IsLineBreak);
    text.truncate(end - text.begin());
  }
  const QString fit = fitting(text);
  m_insertCut = fit.size() < source->text().size();
  QMimeData plain;
  plain.setText(fit);
  QPlainTextEdit::insertFromMimeData(&plain);
}

void JointTextBox::dropEvent(QDropEvent *e) {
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
