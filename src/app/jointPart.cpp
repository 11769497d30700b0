// SPDX-License-Identifier: MIT
#include "app/jointPart.h"

#include "app/windowParts.h"
#include "textbox/jointTextBox.h"

#include <QPushButton>

namespace wyndle {

JointPart::JointPart(QWidget *client) : QObject(client) {
  jointFrame = makeFrame(QT_TRANSLATE_NOOP("MainWindow", "ファイルの繋ぎ目に文字列挿入"), design::JointFrame,
                         client, QStringLiteral("jointFrame"));
  clear = makeButton<QPushButton>(QT_TRANSLATE_NOOP("MainWindow", "クリア(&C)"),
                                  QT_TRANSLATE_NOOP("MainWindow", "繋ぎ目文字列をクリアします"),
                                  design::ClearJointButton, client, "clearJointButton");
  connect(clear, &QPushButton::clicked, this, &JointPart::clearText);

  // A child of client, as this object is, so Qt deletes both with it.
  jointBox = new JointTextBox(client);
  jointBox->setObjectName(QStringLiteral("jointBox"));
  jointBox->setToolTip(windowText(QT_TRANSLATE_NOOP("MainWindow", "繋ぎ目に挿入する文字列を入力して下さい")));
  jointBox->setGeometry(placeInPixels(client->window(), design::JointBox));
  jointBox->setMultiLine(true);
  jointBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  jointBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  jointBox->setGutter(wyndle::textbox::Gutter::LineNumbers);
}

QString JointPart::text() const { return jointBox->text(); }

void JointPart::setText(const QString &text) { jointBox->setText(text); }

QWidget *JointPart::box() const { return jointBox; }

// Falls back to the box itself while it has no focus proxy, so the result is never null.
QWidget *JointPart::focusTarget() const { return jointBox->focusProxy() ? jointBox->focusProxy() : jointBox; }

int JointPart::neededButtonWidth() const { return captionWidth(clear); }

void JointPart::widenButton(int width) {
  // Only the box's left edge moves: widening the button from 75 to 90 makes grow 15 and the box 15
  // narrower. A smaller width moves the edge back left.
  const int grow = width - clear->width();
  clear->resize(width, clear->height());
  jointBox->setGeometry(jointBox->geometry().adjusted(grow, 0, 0, 0));
}

void JointPart::keepBoxBesideButton() {
  // QRect::right() is x + width - 1, hence the + 1 for the first free pixel. A button at x 10, 75
  // wide, has right() 84; a box at 84 gives by = 1 and moves to 85. A box already clear of the
  // button stays put.
  if (const int by = clear->geometry().right() + 1 - jointBox->x(); by > 0)
    jointBox->setGeometry(jointBox->geometry().adjusted(by, 0, 0, 0));
}

// The joint string only; the list stays.
void JointPart::clearText() { jointBox->setText(QString()); }

} // namespace wyndle
