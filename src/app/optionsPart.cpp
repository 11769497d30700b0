// SPDX-License-Identifier: MIT
#include "app/optionsPart.h"

#include "app/twips.h"
#include "app/windowParts.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace wyndle {

// Builds the panel's buttons and frames at their designed places and keeps the join mode in the
// two radio buttons themselves. A click or setUnify leads to applyMode, which shows or hides the
// two options and emits modeChanged. The constructor checks the plain mode without running
// applyMode, so the owner has to call setUnify before the options' visibility agrees with the
// mode. fitCaptions then makes room for captions that do not fit, and neededGrowth and groupsRight
// report sizes from the places it leaves.
OptionsPart::OptionsPart(QWidget *client) : QWidget(client) {
  setObjectName(QStringLiteral("optionsPanel"));
  const QWidget *window = client->window();
  join = makeButton<QPushButton>(QT_TRANSLATE_NOOP("MainWindow", "結合実行(&J)"),
                                 QT_TRANSLATE_NOOP("MainWindow", "テキスト結合を実行します"),
                                 design::JoinButton, this, "joinButton");
  connect(join, &QPushButton::clicked, this, &OptionsPart::joinClicked);

  plain = makeButton<QRadioButton>(
      QT_TRANSLATE_NOOP("MainWindow", "文字コードを意識せず結合(&P)"),
      QT_TRANSLATE_NOOP("MainWindow", "全ファイルが同じ文字コードの時はこれを選択した方がいいです（高速）"),
      design::PlainModeRadio, this, "plainModeRadio");
  widenToCaption(plain, TwipsToPixelsX(window, design::UnifyModeRadio.left));
  unifying =
      makeButton<QRadioButton>(QT_TRANSLATE_NOOP("MainWindow", "自動(&A)"),
                               QT_TRANSLATE_NOOP("MainWindow", "文字コードを統一して結合します（低速）"),
                               design::UnifyModeRadio, this, "unifyModeRadio");
  widenToCaption(unifying);
  for (QRadioButton *radio : {plain, unifying}) {
    connect(radio, &QRadioButton::clicked, this, &OptionsPart::applyMode);
    radio->installEventFilter(this);
  }
  plain->setChecked(true);

  toc = makeButton<QCheckBox>(QT_TRANSLATE_NOOP("MainWindow", "タグ(&T)"),
                              QT_TRANSLATE_NOOP("MainWindow", "秀丸やサクラエディタでタグジャンプが使えます"),
                              design::TocCheck, this, "tocCheck");
  widenToCaption(toc, TwipsToPixelsX(window, design::HeadingsCheck.left));
  names = makeButton<QCheckBox>(QT_TRANSLATE_NOOP("MainWindow", "ファイル名(&N)"),
                                QT_TRANSLATE_NOOP("MainWindow", "各テキストの先頭にファイル名を付与します"),
                                design::HeadingsCheck, this, "headingsCheck");
  widenToCaption(names);

  modeFrame = makeFrame(QT_TRANSLATE_NOOP("MainWindow", "文字コード"), design::ModeFrame, this,
                        QStringLiteral("modeFrame"));
  tocFrame = makeFrame(QT_TRANSLATE_NOOP("MainWindow", "目次作成"), design::TocFrame, this,
                       QStringLiteral("tocFrame"));
}

bool OptionsPart::unify() const { return unifying->isChecked(); }

void OptionsPart::setUnify(bool on) {
  (on ? unifying : plain)->setChecked(true);
  // setChecked does not emit clicked, so the mode is applied by hand. modeChanged goes out even
  // when the mode was already this one.
  applyMode();
}

bool OptionsPart::tableOfContents() const { return toc->isChecked(); }

void OptionsPart::setTableOfContents(bool on) { toc->setChecked(on); }

bool OptionsPart::headings() const { return names->isChecked(); }

void OptionsPart::setHeadings(bool on) { names->setChecked(on); }

void OptionsPart::setJoinEnabled(bool on) { join->setEnabled(on); }

// The table of contents and the headings are the automatic join's.
void OptionsPart::applyMode() {
  // Hiding leaves the check marks alone: tableOfContents() and headings() can still be true in the
  // plain mode.
  const bool automatic = unify();
  toc->setVisible(automatic);
  names->setVisible(automatic);
  emit modeChanged(automatic);
}

// Works from left to right, because each step measures the places left by the one before. Nothing
// shrinks or moves back, so a second call with the same size hints changes nothing and returns
// false.
bool OptionsPart::fitCaptions() {
  // The row, left to right: the two modes in 文字コード, the two options in 目次作成.
  const auto moveRight = [](std::initializer_list<QWidget *> widgets, int by) {
    for (QWidget *w : widgets)
      w->move(w->x() + by, w->y());
  };
  const auto widen = [](QWidget *w, int by) { w->resize(w->width() + by, w->height()); };
  const auto lacking = [](QAbstractButton *b, int room) { return std::max(0, b->sizeHint().width() - room); };
  // The groups' captions, in a larger font, need more room above the row.
  const int captions =
      std::max(modeFrame->y() + modeFrame->captionHeight(), tocFrame->y() + tocFrame->captionHeight());
  // The whole row drops by one distance, so it stays in line: captions that end at 24 above
  // buttons at 20 and 22 give 4, and the buttons land at 24 and 26.
  if (const int by = captions - std::min(plain->y(), toc->y()); by > 0)
    for (QWidget *w : {static_cast<QWidget *>(plain), static_cast<QWidget *>(unifying),
                       static_cast<QWidget *>(toc), static_cast<QWidget *>(names)})
      w->move(w->x(), w->y() + by);
  // With plain at 10 and unifying at 150 the room is 140; a caption that needs 170 pushes
  // everything to the right by 30 and widens the frame by the same.
  if (const int by = lacking(plain, unifying->x() - plain->x()); by > 0) {
    moveRight({unifying, tocFrame, toc, names}, by);
    widen(modeFrame, by);
  }
  // The last button of a group has no neighbour inside it, so its room ends at the right edge of
  // the frame, which the step above may have widened.
  if (const int by = lacking(unifying, modeFrame->geometry().right() - unifying->x()); by > 0) {
    moveRight({tocFrame, toc, names}, by);
    widen(modeFrame, by);
  }
  if (const int by = lacking(toc, names->x() - toc->x()); by > 0) {
    moveRight({names}, by);
    widen(tocFrame, by);
  }
  if (const int by = lacking(names, tocFrame->geometry().right() - names->x()); by > 0)
    widen(tocFrame, by);
  for (QAbstractButton *b : {static_cast<QAbstractButton *>(plain), static_cast<QAbstractButton *>(unifying),
                             static_cast<QAbstractButton *>(toc), static_cast<QAbstractButton *>(names)}) {
    // Heights are settled here, after the row has its final y; a frame grows downwards until the
    // padding fits below its tallest button.
    b->resize(std::max(b->width(), b->sizeHint().width()), std::max(b->height(), b->sizeHint().height()));
    QWidget *frame = b == plain || b == unifying ? modeFrame : tocFrame;
    if (const int below = b->geometry().bottom() + design::FrameBottomPadding - frame->geometry().bottom();
        below > 0)
      frame->resize(frame->width(), frame->height() + below);
  }
  // 結合実行 starts below the groups that grew taller.
  const int below = std::max(modeFrame->geometry().bottom(), tocFrame->geometry().bottom()) +
                    design::FrameBottomPadding - join->y();
  if (below <= 0)
    return false;
  join->move(join->x(), join->y() + below);
  return true;
}

// Uses the button's present y, so it has to be asked after fitCaptions, which may have moved the
// button down. With 30 pixels of room and a caption that needs 36, the answer is 6.
int OptionsPart::neededGrowth() const {
  const QWidget *window = this->window();
  const int room = TwipsToPixelsY(window, design::PanelHeight) - join->y() -
                   TwipsToPixelsY(window, design::JoinButtonBottomMargin);
  return std::max(0, join->sizeHint().height() - room);
}

int OptionsPart::groupsRight() const { return tocFrame->geometry().right(); }

bool OptionsPart::eventFilter(QObject *watched, QEvent *event) {
  if ((watched == plain || watched == unifying) && event->type() == QEvent::FocusIn) {
    // Tab into the mode lands on the chosen one, as the arrows then move the choice.
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    auto *radio = static_cast<QRadioButton *>(watched);
    QRadioButton *chosen = plain->isChecked() ? plain : unifying;
    // The focus moves on the next turn of the event loop, after this event has been delivered. The
    // chosen radio is checked, so its own FocusIn does not start this again.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !radio->isChecked())
      QTimer::singleShot(0, chosen, [chosen, reason] { chosen->setFocus(reason); });
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace wyndle
