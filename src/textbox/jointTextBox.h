// SPDX-License-Identifier: MIT
#pragma once

#include "textbox/editPositions.h"
#include "textbox/propertyBag.h"
#include "textbox/textBoxDrawing.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPlainTextEdit;

// The Unicode text box: an edit window (TextEditWindow) inside a host that
// paints, from a pixmap it keeps, a line-number gutter, a column ruler and two
// caret markers around it, as Mode asks:
//   0  the edit window fills the box;
//   1  a 40-pixel gutter with line numbers on the left;
//   2  the gutter and a 16-pixel column ruler on top.
// Positions are UTF-16 code units; a line break counts two (CR LF), as in the
// text that Text() returns.
class usrTextW : public QWidget {
  Q_OBJECT
public:
  explicit usrTextW(QWidget *parent = nullptr);
  ~usrTextW() override;

  // The edit window; it is replaced when BorderStyle, MultiLine or ScrollBars change.
  TextEditWindow *hText() const { return m_hText; }

  QColor BackColor() const { return m_backColor; }
  void setBackColor(const QColor &New_BackColor);
  QColor ForeColor() const { return m_foreColor; }
  void setForeColor(const QColor &New_ForeColor);
  bool Enabled() const { return m_enabled; }
  void setEnabled(bool New_Enabled);
  // Kept and stored only: the edit window's font follows FontSize.
  QFont Font() const { return m_font; }
  void setFont(const QFont &New_Font);
  float FontSize() const { return m_fontSize; }
  void setFontSize(float New_FontSize);
  int BorderStyle() const { return m_borderStyle; }
  void setBorderStyle(int New_BorderStyle);
  int LineCount() const;
  void Refresh() {}
  bool MultiLine() const { return m_multiLine; }
  // Refused (false) while UserMode is on, as a running program may not change it.
  bool setMultiLine(bool New_MultiLine);
  int SelLength() const;
  void setSelLength(int New_Value);
  int SelStart() const;
  void setSelStart(int New_Value);
  QString SelText() const;
  // Refused (false) while UserMode is off.
  bool setSelText(const QString &New_SelText);
  int ScrollBars() const { return m_scrollBars; }
  void setScrollBars(int New_ScrollBars);
  QString Text() const;
  void setText(const QString &New_Text);
  bool Locked() const { return m_locked; }
  void setLocked(bool New_Locked);
  int MaxLength() const { return m_maxLength; }
  void setMaxLength(int New_MaxLength);
  int Mode() const { return m_mode; }
  void setMode(int New_Value);

  void AddText(const QString &strText);
  void SetFocus();
  void SelectAll();
  void TextBoxScroll();
  int GetTextBoxLineFromPos(const QPlainTextEdit *hwnd, int X, int Y) const;
  QString GetTextBoxLineString(const QPlainTextEdit *hwnd, int lngLine) const;
  int GetTextBoxLineIndex(const QPlainTextEdit *hwnd, int lngLine) const;
  void sJumpLine(int lngLine);
  // The longest start of strText that takes at most Length bytes in code page
  // 932; *ok is false (and the result empty) for a negative Length.
  static QString UzLeft(const QString &strText, int Length, bool *ok = nullptr);
  void TextBoxCaretPosChange();
  int GetLineIndex(const QPlainTextEdit *hwnd, int Line) const;
  void GetCaretPosition(const QPlainTextEdit *hwnd, int &X, int &Y) const;
  int GetSelStart(const QPlainTextEdit *hwnd) const;
  int GetLine(const QPlainTextEdit *hwnd) const;
  void SetFont(QPlainTextEdit *hwnd, int nPoint, const QString &lpFontName);

  // The stored properties, in their order, each only when it differs from its default.
  PropertyBag WriteProperties() const;
  // Reads them (absent ones take their defaults) and re-creates the edit window.
  void ReadProperties(const PropertyBag &bag);

  // On in a running program (the default); off in a designer.
  bool UserMode() const { return m_userMode; }
  void setUserMode(bool userMode) { m_userMode = userMode; }

  // The drawing, for inspection: the kept image (markers are drawn over it
  // when painting), what a redraw would draw now, and the markers.
  const QPixmap &Surface() const { return m_surface; }
  textbox::SurfaceDrawing CurrentDrawing() const;
  const textbox::Markers &shpRuler() const { return m_markers; }
  QFont DrawingFont() const;

signals:
  // A property setter ran; name is the property's.
  void propertyChanged(const QString &name);
  // The gutter, ruler and markers were drawn again.
  void redrawn();

protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;

private:
  void CreateTextBox(bool keepText = true);
  void ResizeHandling();
  void DrawRuler(QPainter &painter);
  void DrawLineNumbers(QPainter &painter);
  void sizeMarkers();
  void keepSurfaceSize();
  void updateOutsideEditWindow();
  void replaceSelection(const QString &text);
  QFont ambientFont() const;

  QPointer<TextEditWindow> m_hText;
  QPixmap m_surface;
  QString m_storedText;
  bool m_storedTextIsLive = false; // the edit window still holds m_storedText unchanged
  bool m_enabled = true;
  bool m_locked = false;
  bool m_multiLine = false;
  int m_scrollBars = 0;
  int m_maxLength = 0;
  int m_mode = 0;
  int m_borderStyle = 0;
  QFont m_font;
  QColor m_backColor = Qt::white;
  QColor m_foreColor = Qt::black;
  float m_fontSize = 9;
  QFont m_editFont;
  textbox::Markers m_markers;
  QSize m_markerCell;
  bool m_userMode = true;
};
