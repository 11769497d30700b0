// SPDX-License-Identifier: MIT
#pragma once

#include "textbox/textBoxDrawing.h"

#include <QFont>
#include <QList>
#include <QPlainTextEdit>
#include <QSize>
#include <QString>

class QPainter;

// The joint-string box: a plain-text editor with a gutter beside it that
// shows the line numbers, a column ruler on top and two markers for the
// caret's column and line, as gutter() asks. The gutter is a child widget in
// the room the viewport's margins leave.
//
// Positions are UTF-16 code units; a line break counts two (CR LF), as in the
// text that text() returns.
class JointTextBox : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit JointTextBox(QWidget *parent = nullptr);

  // The whole text with CR LF line breaks; a text set and not edited since
  // reads back exactly as it was set, whatever its line breaks.
  QString text() const;
  void setText(const QString &text);

  wyndle::textbox::Gutter gutter() const { return m_gutter; }
  void setGutter(wyndle::textbox::Gutter gutter);

  // A one-line box takes no line break from the keyboard, pastes the first
  // line only and leaves Tab to move the focus.
  bool isMultiLine() const { return m_multiLine; }
  void setMultiLine(bool multiLine);

  // The most edit positions the user may type, paste or drop; 0: no limit.
  // Text set by the program is never cut.
  int maxLength() const { return m_maxLength; }
  void setMaxLength(int maxLength);

  // In points, rounded to whole points; the text's font is 2/3 of it, in
  // pixels twice that.
  float fontSize() const { return m_fontSize; }
  void setFontSize(float fontSize);

  // The gutter, for inspection: the widget, what it draws now (on a surface
  // the size of the box's contents), the markers and the font of its numbers.
  QWidget *gutterWidget() const { return m_gutterWidget; }
  wyndle::textbox::GutterDrawing gutterDrawing() const;
  wyndle::textbox::Markers caretMarkers() const;
  QFont gutterFont() const;
  // Draws the gutter's surface, with or without the markers over it.
  void paintGutter(QPainter &painter, bool withMarkers) const;
  // Selects the line at the gutter's point, or from the caret to the end of
  // its line for a point in the ruler.
  void gutterClicked(QPoint at);

  // Top left of the caret in the viewport's pixels.
  QPoint caretPoint() const;
  // The first visible line (0-based) and the tops of the visible lines in
  // the viewport's pixels, first to last.
  int firstVisibleLine() const;
  QList<int> visibleLineTops() const;

protected:
  void resizeEvent(QResizeEvent *e) override;
  bool viewportEvent(QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void inputMethodEvent(QInputMethodEvent *e) override;
  bool canInsertFromMimeData(const QMimeData *source) const override;
  void insertFromMimeData(const QMimeData *source) override;
  void dropEvent(QDropEvent *e) override;

private:
  void placeGutter();
  void updateGutter();
  void followViewport(const QRect &rect, int dy);
  // The part of text that still fits when it replaces the selection.
  QString fitting(const QString &text) const;

  QWidget *m_gutterWidget = nullptr;
  QWidget *m_besideHorizontalBar = nullptr;
  QWidget *m_aboveVerticalBar = nullptr;
  wyndle::textbox::Gutter m_gutter = wyndle::textbox::Gutter::None;
  QString m_textAsSet;
  bool m_textAsSetIsLive = false; // the document still holds m_textAsSet unchanged
  bool m_multiLine = false;
  int m_maxLength = 0;
  bool m_insertCut = false; // the last insertFromMimeData left part of its text out
  float m_fontSize = 9;
  QSize m_markerCell;
};
