// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QPushButton;
class QString;
class QWidget;
class JointTextBox;

namespace wyndle {

// The text put between the files: its box, the button クリア(&C) that
// empties it, and the frame 「ファイルの繋ぎ目に文字列挿入」 around them.
class JointPart : public QObject {
  Q_OBJECT
public:
  // The controls are made in `client`, at their designed places.
  explicit JointPart(QWidget *client);

  QString text() const;
  void setText(const QString &text);

  QWidget *box() const;
  // The widget that takes the focus for the box: its edit window, which it makes itself.
  QWidget *focusTarget() const;
  QPushButton *clearButton() const { return clear; }
  QWidget *frame() const { return jointFrame; }

  // The button's caption's width; it stands in one column with the list's buttons.
  int neededButtonWidth() const;
  // The button grows to `width` and the box moves right by as much, its right edge kept.
  void widenButton(int width);
  // The box starts where its button ends (the design lets them share a pixel).
  void keepBoxBesideButton();

public slots:
  void clearText();

private:
  JointTextBox *jointBox = nullptr;
  QPushButton *clear = nullptr;
  QWidget *jointFrame = nullptr;
};

} // namespace wyndle
