// SPDX-License-Identifier: MIT
#include "textbox/jointTextBox.h"

#include "encoding/modADOS.h"
#include "support/twips.h"
#include "textbox/japaneseFonts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

using namespace textbox;

namespace {

// Bytes a character takes in code page 932 (Windows-31J), as the conversion
// writes it: a character the code page cannot hold (a surrogate pair among
// them) becomes one "?".
qsizetype cp932Bytes(QStringView character) {
  const auto bytes = modADOS::EncodeText(wyndle::Charset::ShiftJis, character);
  return bytes ? bytes->size() : 1;
}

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

const QString &crLf() {
  static const QString text = QStringLiteral("\r\n");
  return text;
}

} // namespace

usrTextW::usrTextW(QWidget *parent) : QWidget(parent) {
  installJapaneseFontSubstitutions();
  setAttribute(Qt::WA_OpaquePaintEvent); // the kept image covers the whole box
  m_font = ambientFont();
  ReadProperties(PropertyBag());
}

usrTextW::~usrTextW() {
  // The edit window outlives this part of the box: its last events must not reach it.
  if (m_hText)
    disconnect(m_hText, nullptr, this, nullptr);
}

QFont usrTextW::ambientFont() const { return parentWidget() ? parentWidget()->font() : QApplication::font(); }

QFont usrTextW::DrawingFont() const {
  QFont font(MsGothic);
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(m_fontSize);
  return font;
}

// ---- stored properties

PropertyBag usrTextW::WriteProperties() const {
  PropertyBag bag;
  bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, QColor(Qt::white));
  bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, QColor(Qt::black));
  bag.WriteProperty(QStringLiteral("Enabled"), m_enabled, true);
  bag.WriteProperty(QStringLiteral("Font"), m_font, ambientFont());
  bag.WriteProperty(QStringLiteral("BorderStyle"), m_borderStyle, 0);
  bag.WriteProperty(QStringLiteral("MultiLine"), m_multiLine, false);
  bag.WriteProperty(QStringLiteral("MaxLength"), m_maxLength, 0);
  bag.WriteProperty(QStringLiteral("Mode"), m_mode, 0);
  bag.WriteProperty(QStringLiteral("ScrollBars"), m_scrollBars, 0);
  bag.WriteProperty(QStringLiteral("Text"), m_storedText, QString());
  bag.WriteProperty(QStringLiteral("Locked"), m_locked, false);
  return bag;
}

void usrTextW::ReadProperties(const PropertyBag &bag) {
  m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), QColor(Qt::white)).value<QColor>();
  m_foreColor = bag.ReadProperty(QStringLiteral("ForeColor"), QColor(Qt::black)).value<QColor>();
  m_enabled = bag.ReadProperty(QStringLiteral("Enabled"), true).toBool();
  m_font = bag.ReadProperty(QStringLiteral("Font"), ambientFont()).value<QFont>();
  m_borderStyle = bag.ReadProperty(QStringLiteral("BorderStyle"), 0).toInt();
  m_multiLine = bag.ReadProperty(QStringLiteral("MultiLine"), false).toBool();
  m_maxLength = std::max(0, bag.ReadProperty(QStringLiteral("MaxLength"), 0).toInt());
  m_mode = bag.ReadProperty(QStringLiteral("Mode"), 0).toInt();
  m_scrollBars = bag.ReadProperty(QStringLiteral("ScrollBars"), 0).toInt();
  m_storedText = bag.ReadProperty(QStringLiteral("Text"), QString()).toString();
  m_locked = bag.ReadProperty(QStringLiteral("Locked"), false).toBool();
  CreateTextBox(false); // the new window takes the text read, not the old window's
}

// ---- the edit window

void usrTextW::CreateTextBox(bool keepText) {
  const bool hadFocus = m_hText && m_hText->hasFocus();
  if (m_hText) {
    if (keepText)
      m_storedText = Text();
    TextEditWindow *old = m_hText;
    disconnect(old, nullptr, this, nullptr); // a replaced window redraws nothing
    m_hText = nullptr;
    old->hide();
    old->deleteLater();
  }

  auto *edit = new TextEditWindow(this);
  edit->setMultiLine(m_multiLine);
  const bool horizontal = m_multiLine && (m_scrollBars & 1);
  const bool vertical = m_multiLine && (m_scrollBars & 2);
  edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  if (m_borderStyle & 1)
    edit->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  else
    edit->setFrameStyle(QFrame::NoFrame);
  edit->setLocked(m_locked);
  edit->setBoxColours(m_backColor, m_foreColor);
  connect(edit->document(), &QTextDocument::contentsChange, edit, [this, edit](int, int removed, int added) {
    if (edit == m_hText && (removed || added))
      m_storedTextIsLive = false;
  });
  connect(edit, &TextEditWindow::updateRequest, this, [this, edit] {
    if (edit == m_hText)
      TextBoxScroll();
  });
  m_hText = edit;

  SetFont(edit, EditFontPoint(m_fontSize), MsGothic);
  edit->setMaxLength(m_maxLength);
  sizeMarkers();
  edit->setEnabled(m_enabled);
  edit->setToolTip(toolTip());
  setFocusProxy(edit);
  setText(m_storedText);
  edit->show();
  if (hadFocus)
    edit->setFocus();
  ResizeHandling();
}

void usrTextW::keepSurfaceSize() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  if (!m_surface.isNull() && m_surface.size() == pixels && m_surface.devicePixelRatio() == ratio)
    return;
  QPixmap surface(pixels.expandedTo(QSize(1, 1)));
  surface.setDevicePixelRatio(ratio);
  surface.fill(palette().color(QPalette::Base)); // the gutter and ruler follow the palette
  if (!m_surface.isNull()) {
    QPainter painter(&surface);
    painter.drawPixmap(0, 0, m_surface);
  }
  m_surface = surface;
}

void usrTextW::ResizeHandling() {
  keepSurfaceSize();
  if (!m_hText)
    return;
  m_hText->setGeometry(EditWindowRect(m_mode, size()));
  // Drawn over the old image; the edit window's next paint redraws it whole.
  {
    QPainter painter(&m_surface);
    DrawRuler(painter);
    DrawLineNumbers(painter);
  }
  update();
}

void usrTextW::resizeEvent(QResizeEvent *) { ResizeHandling(); }

bool usrTextW::event(QEvent *e) {
  if (e->type() == QEvent::ToolTipChange && m_hText)
    m_hText->setToolTip(toolTip());
  const bool result = QWidget::event(e);
  if (e->type() == QEvent::PaletteChange && m_hText)
    TextBoxScroll(); // the gutter and ruler drawn again in the new colours
  return result;
}

// ---- properties

void usrTextW::setBackColor(const QColor &New_BackColor) {
  m_backColor = New_BackColor;
  emit propertyChanged(QStringLiteral("BackColor"));
  if (m_hText)
    m_hText->setBoxColours(m_backColor, m_foreColor);
}

void usrTextW::setForeColor(const QColor &New_ForeColor) {
  m_foreColor = New_ForeColor;
  emit propertyChanged(QStringLiteral("ForeColor"));
  if (m_hText)
    m_hText->setBoxColours(m_backColor, m_foreColor);
}

void usrTextW::setEnabled(bool New_Enabled) {
  m_enabled = New_Enabled;
  emit propertyChanged(QStringLiteral("Enabled"));
  if (m_hText)
    m_hText->setEnabled(m_enabled);
}

void usrTextW::setFont(const QFont &New_Font) {
  m_font = New_Font;
  emit propertyChanged(QStringLiteral("Font"));
}

void usrTextW::setBorderStyle(int New_BorderStyle) {
  m_borderStyle = static_cast<qint16>(New_BorderStyle);
  emit propertyChanged(QStringLiteral("BorderStyle"));
  CreateTextBox();
}

bool usrTextW::setMultiLine(bool New_MultiLine) {
  if (m_userMode)
    return false;
  m_multiLine = New_MultiLine;
  emit propertyChanged(QStringLiteral("MultiLine"));
  CreateTextBox();
  return true;
}

void usrTextW::setScrollBars(int New_ScrollBars) {
  m_scrollBars = New_ScrollBars;
  emit propertyChanged(QStringLiteral("ScrollBars"));
  CreateTextBox();
}

void usrTextW::setLocked(bool New_Locked) {
  m_locked = New_Locked;
  emit propertyChanged(QStringLiteral("Locked"));
  if (m_hText)
    m_hText->setLocked(m_locked);
}

void usrTextW::setMaxLength(int New_MaxLength) {
  m_maxLength = std::max(0, New_MaxLength);
  emit propertyChanged(QStringLiteral("MaxLength"));
  if (m_hText)
    m_hText->setMaxLength(m_maxLength);
}

void usrTextW::setMode(int New_Value) {
  m_mode = New_Value;
  emit propertyChanged(QStringLiteral("Mode"));
  ResizeHandling();
}

// ---- text and selection

QString usrTextW::Text() const {
  if (!m_hText)
    return {};
  if (m_storedTextIsLive)
    return m_storedText; // exactly as set, whatever its line breaks
  return m_hText->textWithCrLf();
}

void usrTextW::setText(const QString &New_Text) {
  m_storedText = New_Text;
  if (m_hText) {
    m_hText->setPlainText(New_Text);
    m_storedTextIsLive = true;
  }
  emit propertyChanged(QStringLiteral("Text"));
}

int usrTextW::LineCount() const { return m_hText ? m_hText->document()->blockCount() : 0; }

int usrTextW::SelStart() const { return GetSelStart(m_hText); }

void usrTextW::setSelStart(int New_Value) {
  if (m_hText) {
    QTextCursor cursor = m_hText->textCursor();
    if (New_Value < 0)
      cursor.clearSelection(); // -1 drops the selection and nothing else
    else
      cursor.setPosition(m_hText->fromEditPosition(New_Value));
    m_hText->setTextCursor(cursor);
  }
  emit propertyChanged(QStringLiteral("SelStart"));
}

int usrTextW::SelLength() const {
  if (!m_hText)
    return 0;
  const QTextCursor cursor = m_hText->textCursor();
  return m_hText->toEditPosition(cursor.selectionEnd()) - m_hText->toEditPosition(cursor.selectionStart());
}

void usrTextW::setSelLength(int New_Value) {
  if (m_hText) {
    const int start = SelStart();
    const qint64 end = std::clamp<qint64>(qint64(start) + New_Value, 0, m_hText->editLength());
    QTextCursor cursor = m_hText->textCursor();
    cursor.setPosition(m_hText->fromEditPosition(start));
    cursor.setPosition(m_hText->fromEditPosition(int(end)), QTextCursor::KeepAnchor);
    m_hText->setTextCursor(cursor);
  }
  emit propertyChanged(QStringLiteral("SelLength"));
}

QString usrTextW::SelText() const {
  if (!m_hText)
    return {};
  QString text = m_hText->textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, crLf());
  return text;
}

bool usrTextW::setSelText(const QString &New_SelText) {
  if (!m_userMode)
    return false;
  replaceSelection(New_SelText);
  emit propertyChanged(QStringLiteral("SelText"));
  return true;
}

void usrTextW::replaceSelection(const QString &text) {
  if (m_hText)
    m_hText->replaceSelection(text);
}

void usrTextW::AddText(const QString &strText) {
  replaceSelection(strText);
  TextBoxScroll();
}

void usrTextW::SetFocus() {
  if (m_hText)
    m_hText->setFocus();
}

void usrTextW::SelectAll() {
  if (!m_hText)
    return;
  m_hText->setFocus();
  m_hText->selectAll();
}

// ---- line and caret queries

int usrTextW::GetTextBoxLineFromPos(const QPlainTextEdit *hwnd, int X, int Y) const {
  if (!hwnd)
    return 0;
  return hwnd->cursorForPosition(QPoint(X, Y)).blockNumber();
}

QString usrTextW::GetTextBoxLineString(const QPlainTextEdit *hwnd, int lngLine) const {
  if (!hwnd || lngLine < 0)
    return {};
  return hwnd->document()->findBlockByNumber(lngLine).text();
}

int usrTextW::GetTextBoxLineIndex(const QPlainTextEdit *hwnd, int lngLine) const {
  if (!hwnd)
    return 0;
  const QTextDocument *doc = hwnd->document();
  if (lngLine == -1) // the caret's line
    lngLine = hwnd->textCursor().block().blockNumber();
  if (lngLine < 0 || lngLine >= doc->blockCount())
    return -1;
  return doc->findBlockByNumber(lngLine).position() + lngLine;
}

void usrTextW::sJumpLine(int lngLine) {
  if (lngLine <= 0)
    return;
  setSelStart(GetTextBoxLineIndex(m_hText, lngLine - 1));
}

QString usrTextW::UzLeft(const QString &strText, int Length, bool *ok) {
  if (ok)
    *ok = Length >= 0;
  if (Length < 0)
    return {};
  qsizetype bytes = 0;
  qsizetype i = 0;
  while (i < strText.size()) {
    qsizetype units = 1;
    if (strText[i].isHighSurrogate() && i + 1 < strText.size() && strText[i + 1].isLowSurrogate())
      units = 2;
    const qsizetype size = cp932Bytes(QStringView(strText).mid(i, units));
    if (bytes + size > Length)
      break; // a character cut in two is left out
    bytes += size;
    i += units;
  }
  return strText.left(i);
}

int usrTextW::GetLineIndex(const QPlainTextEdit *hwnd, int Line) const {
  return GetTextBoxLineIndex(hwnd, Line - 1);
}

int usrTextW::GetLine(const QPlainTextEdit *hwnd) const {
  if (!hwnd)
    return 1;
  return hwnd->document()->findBlock(hwnd->textCursor().selectionStart()).blockNumber() + 1;
}

int usrTextW::GetSelStart(const QPlainTextEdit *hwnd) const {
  if (!hwnd)
    return 0;
  return ToEditPosition(hwnd, hwnd->textCursor().selectionStart());
}

void usrTextW::GetCaretPosition(const QPlainTextEdit *hwnd, int &X, int &Y) const {
  Y = GetLine(hwnd);
  X = GetSelStart(hwnd) - GetLineIndex(hwnd, Y) + 1;
}

// ---- font

void usrTextW::SetFont(QPlainTextEdit *hwnd, int nPoint, const QString &lpFontName) {
  QFont font(lpFontName);
  font.setStyleHint(QFont::TypeWriter);
  font.setWeight(QFont::Normal);
  if (nPoint > 0) // otherwise the face's default size
    font.setPixelSize(2 * nPoint);
  if (hwnd == m_hText)
    m_editFont = font;
  if (!hwnd)
    return;
  hwnd->setFont(font);
  hwnd->setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char('a')));
}

void usrTextW::setFontSize(float New_FontSize) {
  // A redraw rounds the size; one that rounds below 1 would leave no font.
  if (!std::isfinite(New_FontSize) || wyndle::RoundHalfEven(New_FontSize) < 1)
    return;
  m_fontSize = std::min(New_FontSize, 1000.0f);
  SetFont(m_hText, EditFontPoint(m_fontSize), MsGothic);
  sizeMarkers();
  emit propertyChanged(QStringLiteral("FontSize"));
  TextBoxScroll();
}

void usrTextW::sizeMarkers() {
  const QFontMetricsF metrics(DrawingFont());
  m_markerCell = QSize(qRound(metrics.horizontalAdvance(QLatin1Char('a'))), qCeil(metrics.height()));
}

// ---- drawing

SurfaceDrawing usrTextW::CurrentDrawing() const {
  SurfaceDrawing drawing;
  if (!m_hText)
    return drawing;
  const QFontMetricsF metrics(DrawingFont());
  const qreal charWidth = metrics.horizontalAdvance(QLatin1Char('a'));
  drawing.ruler = ComputeRuler(m_mode, size(), qRound(charWidth), m_hText->horizontalScrollBar()->value());
  if (m_mode == 0)
    return drawing;
  drawing.lineNumbersShown = true;
  drawing.rulerEdge = RulerEdge(m_mode, width());
  const int t = GeometryForMode(m_mode).t;
  const int first = m_hText->firstVisibleLine() + 1;
  const int count = LineCount();
  const QList<int> tops = m_hText->visibleLineTops();
  for (int k = 0; k < tops.size() && first + k <= count; ++k) {
    const int line = first + k;
    drawing.lineNumbers.push_back({line, {LineNumberLeft(m_mode, charWidth, line), t + tops[k]}});
  }
  return drawing;
}

void usrTextW::DrawRuler(QPainter &painter) {
  const float saved = wyndle::RoundHalfEven(m_fontSize);
  const SurfaceDrawing drawing = CurrentDrawing();
  drawSurfaceLine(painter, drawing.ruler.gutterEdge, palette().color(QPalette::Text));
  for (const RulerTick &tick : drawing.ruler.ticks)
    drawSurfaceLine(painter, tick.line, palette().color(QPalette::Text));
  QFont numbers = DrawingFont();
  numbers.setPointSizeF(RulerNumberPointSize);
  for (const PrintedNumber &label : drawing.ruler.labels)
    printNumber(painter, label, numbers, palette().color(QPalette::Text));
  m_fontSize = saved;
}

void usrTextW::DrawLineNumbers(QPainter &painter) {
  if (m_mode == 0 || !m_hText)
    return;
  const SurfaceDrawing drawing = CurrentDrawing();
  drawSurfaceLine(painter, drawing.rulerEdge, palette().color(QPalette::Text));
  const QFont font = DrawingFont();
  for (const PrintedNumber &number : drawing.lineNumbers)
    printNumber(painter, number, font, palette().color(QPalette::Text));
}

void usrTextW::TextBoxCaretPosChange() {
  if (!m_hText)
    return;
  m_markers = ComputeMarkers(m_mode, m_hText->caretPoint(), m_hText->viewport()->size(), m_markerCell);
  updateOutsideEditWindow();
}

void usrTextW::TextBoxScroll() {
  if (!m_hText)
    return;
  keepSurfaceSize();
  m_surface.fill(palette().color(QPalette::Base));
  {
    QPainter painter(&m_surface);
    DrawRuler(painter);
    DrawLineNumbers(painter);
  }
  TextBoxCaretPosChange();
  Refresh();
  emit redrawn();
}

void usrTextW::updateOutsideEditWindow() {
  // Repainting only what the edit window leaves uncovered keeps its own paint
  // (which redraws us) from being asked for again.
  QRegion region(rect());
  if (m_hText && m_hText->isVisible())
    region -= m_hText->geometry();
  if (!region.isEmpty())
    update(region);
}

void usrTextW::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_surface);
  // The markers invert towards blue: white shows yellow, black shows blue.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const QColor blue(0, 0, 255);
  if (m_markers.columnVisible)
    painter.fillRect(m_markers.column, blue);
  if (m_markers.lineVisible)
    painter.fillRect(m_markers.line, blue);
}

void usrTextW::mousePressEvent(QMouseEvent *e) {
  // Clicks inside the edit window are its own, even those it passes on.
  if (!m_hText || (m_hText->isVisible() && m_hText->geometry().contains(e->position().toPoint())))
    return;
  const int X = qRound(e->position().x());
  int Y = qRound(e->position().y());
  if (m_mode != 1)
    Y -= RulerHeight;
  if (X < GutterWidth) {
    Y = std::max(Y, 0); // the corner above the gutter stands for the first visible line
    sJumpLine(GetTextBoxLineFromPos(m_hText, X, Y) + 1);
    TextBoxCaretPosChange();
  }
  SetFocus();
  // Shift+End, as typed: the selection runs from the caret to the end of its line.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ShiftModifier);
  QCoreApplication::sendEvent(m_hText, &press);
  if (m_hText)
    QCoreApplication::sendEvent(m_hText, &release);
}
