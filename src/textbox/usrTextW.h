#pragma once

#include <QPlainTextEdit>

// Placeholder until the Unicode text box lands: the window uses only Text()
// and setText() and the widget's place and size.
class usrTextW : public QPlainTextEdit {
  Q_OBJECT
public:
  using QPlainTextEdit::QPlainTextEdit;
  QString Text() const { return toPlainText(); }
  void setText(const QString &text) { setPlainText(text); }
};
