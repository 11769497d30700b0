// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPlainTextEdit>

// The edit window inside usrTextW. It asks for the box around it to be redrawn
// (updateRequest) after a paint, a key release, a typed character and a mouse
// click, and it keeps the user's input within the box's MaxLength.
//
// Positions as the box counts them ("edit positions"): UTF-16 code units with
// each line break counted as two, CR and LF, as the text reads back.
class TextEditWindow : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TextEditWindow(QWidget *parent = nullptr);

  bool isMultiLine() const { return m_multiLine; }
  void setMultiLine(bool multiLine);

  // 0: no limit.
  int maxLength() const { return m_maxLength; }
  void setMaxLength(int maxLength) { m_maxLength = maxLength; }

  // The box's colours, used while the window is editable and enabled.
  void setBoxColours(const QColor &back, const QColor &fore);
  void setLocked(bool locked);

  // Replaces the selection as one undo step, with what fits within maxLength.
  void replaceSelection(const QString &text);

  // The whole text with CR LF line breaks.
  QString textWithCrLf() const;
  int editLength() const;
  int toEditPosition(int position) const;
  int fromEditPosition(int editPosition) const;

  // Top left of the caret in the viewport's pixels.
  QPoint caretPoint() const;

  // The first visible line (0-based) and the tops of the visible lines in
  // the viewport's pixels, first to last.
  int firstVisibleLine() const;
  QList<int> visibleLineTops() const;

  using QPlainTextEdit::blockBoundingGeometry;
  using QPlainTextEdit::contentOffset;
  using QPlainTextEdit::firstVisibleBlock;

signals:
  // What the window shows or where its caret is may have changed: the gutter,
  // ruler and markers around it are due to be drawn again.
  void updateRequest();

protected:
  bool event(QEvent *e) override;
  bool viewportEvent(QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void inputMethodEvent(QInputMethodEvent *e) override;
  bool canInsertFromMimeData(const QMimeData *source) const override;
  void insertFromMimeData(const QMimeData *source) override;
  void dropEvent(QDropEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  void applyPalette();
  // The part of text that still fits when it replaces the selection.
  QString fitting(const QString &text) const;

  bool m_multiLine = false;
  int m_maxLength = 0;
  bool m_locked = false;
  bool m_insertCut = false; // the last insertFromMimeData left part of its text out
  QColor m_back = Qt::white;
  QColor m_fore = Qt::black;
};

// The edit positions of a text as usrTextW counts them, for any editor.
int EditLength(const QPlainTextEdit *edit);
int ToEditPosition(const QPlainTextEdit *edit, int position);
int FromEditPosition(const QPlainTextEdit *edit, int editPosition);
// Units a text takes once inserted: CR LF, a lone CR or a lone LF count 2.
int EditUnits(QStringView text);
