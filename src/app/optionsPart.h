// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace wyndle {

class FrameBox;

// The panel docked at the bottom of the window: the mode (文字コードを意識せず結合
// or 自動) in the frame 「文字コード」, the table of contents and headings in the
// frame 「目次作成」 (shown in the automatic mode only), and 結合実行.
class OptionsPart : public QWidget {
  Q_OBJECT
public:
  explicit OptionsPart(QWidget *client);

  // The automatic join, which unifies the charsets; else the plain join.
  bool unify() const;
  void setUnify(bool on);
  bool tableOfContents() const;
  void setTableOfContents(bool on);
  bool headings() const;
  void setHeadings(bool on);
  void setJoinEnabled(bool on);

  QRadioButton *plainModeRadio() const { return plain; }
  QRadioButton *unifyModeRadio() const { return unifying; }
  QCheckBox *tocCheck() const { return toc; }
  QCheckBox *headingsCheck() const { return names; }
  QPushButton *joinButton() const { return join; }

  // The designed places fit the original system font's narrow glyphs; where
  // a caption does not fit, its place grows and what stands to its right
  // moves over by as much. True when 結合実行 moved down below the groups.
  bool fitCaptions();
  // How much taller than designed the panel must be for 結合実行 to keep the height its caption needs.
  int neededGrowth() const;
  // The right edge of the last group: the window is never narrower.
  int groupsRight() const;

signals:
  void joinClicked();
  // The mode was chosen or set.
  void modeChanged(bool unify);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QRadioButton *plain = nullptr;
  QRadioButton *unifying = nullptr;
  QCheckBox *toc = nullptr;
  QCheckBox *names = nullptr;
  QPushButton *join = nullptr;
  FrameBox *modeFrame = nullptr;
  FrameBox *tocFrame = nullptr;

  void applyMode();
};

} // namespace wyndle
