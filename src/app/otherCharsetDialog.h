// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QListWidget;

namespace wyndle {

// "その他の文字コード": every charset ICU reads beyond the table, with a box
// that narrows the list to the names holding what is typed.
class OtherCharsetDialog : public QDialog {
  Q_OBJECT

public:
  // current: the name to select first; empty for none.
  explicit OtherCharsetDialog(const QString &current, QWidget *parent = nullptr);

  // The chosen name; empty when none is selected.
  QString chosenName() const;

private:
  void applyFilter(const QString &typed);

  QLineEdit *filter = nullptr;
  QListWidget *names = nullptr;
};

// Asks for a charset with the dialog; absent when cancelled.
std::optional<Charset> AskOtherCharset(QWidget *parent, const QString &current);

} // namespace wyndle
