#pragma once

#include <QPlainTextEdit>

// Placeholder until the Unicode text box lands.
class usrTextW : public QPlainTextEdit {
  Q_OBJECT
public:
  using QPlainTextEdit::QPlainTextEdit;
};
