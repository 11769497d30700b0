// SPDX-License-Identifier: MIT
#include "app/jointPart.h"

#include "app/windowParts.h"
#include "textbox/japaneseFonts.h"
#include "textbox/propertyBag.h"
#include "textbox/usrTextW.h"

#include <QPushButton>

namespace wyndle {

JointPart::JointPart(QWidget *client) : QObject(client) {
  jointFrame = makeFrame(QT_TRANSLATE_NOOP("frmMain", "ファイルの繋ぎ目に文字列挿入"), design::JointFrame,
                         client, QStringLiteral("jointFrame"));
  clear = makeButton<QPushButton>(QT_TRANSLATE_NOOP("frmMain", "クリア(&C)"),
                                  QT_TRANSLATE_NOOP("frmMain", "繋ぎ目文字列をクリアします"),
                                  design::ClearJointButton, client, "clearJointButton");
  connect(clear, &QPushButton::clicked, this, &JointPart::clearText);

  jointBox = new usrTextW(client);
  jointBox->setObjectName(QStringLiteral("jointBox"));
  jointBox->setToolTip(windowText(QT_TRANSLATE_NOOP("frmMain", "繋ぎ目に挿入する文字列を入力して下さい")));
  jointBox->setGeometry(placeInPixels(client->window(), design::JointBox));
  // Multi-line can only be set through the stored properties in a running program.
  QFont font(MsPGothic);
  font.setPointSize(design::JointFontPoints);
  PropertyBag bag;
  bag.WriteProperty(QStringLiteral("Font"), font);
  bag.WriteProperty(QStringLiteral("MultiLine"), true);
  bag.WriteProperty(QStringLiteral("ScrollBars"), 3);
  bag.WriteProperty(QStringLiteral("Mode"), 1);
  jointBox->ReadProperties(bag);
}

QString JointPart::text() const { return jointBox->Text(); }

void JointPart::setText(const QString &text) { jointBox->setText(text); }

QWidget *JointPart::box() const { return jointBox; }

QWidget *JointPart::focusTarget() const { return jointBox->focusProxy() ? jointBox->focusProxy() : jointBox; }

int JointPart::neededButtonWidth() const { return captionWidth(clear); }

void JointPart::widenButton(int width) {
  const int grow = width - clear->width();
  clear->resize(width, clear->height());
  jointBox->setGeometry(jointBox->geometry().adjusted(grow, 0, 0, 0));
}

void JointPart::keepBoxBesideButton() {
  if (const int by = clear->geometry().right() + 1 - jointBox->x(); by > 0)
    jointBox->setGeometry(jointBox->geometry().adjusted(by, 0, 0, 0));
}

// The joint string only; the list stays.
void JointPart::clearText() { jointBox->setText(QString()); }

} // namespace wyndle
