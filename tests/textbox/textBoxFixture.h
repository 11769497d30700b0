// SPDX-License-Identifier: MIT
#pragma once

#include "textbox/jointTextBox.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTextBlock>

#include <memory>

// A shown box set up as a window sets it up: multi-line, both scroll bars.
inline std::unique_ptr<JointTextBox> makeBox(wyndle::textbox::Gutter gutter, QSize size = {297, 81},
                                             Qt::Orientations bars = Qt::Horizontal | Qt::Vertical,
                                             bool multiLine = true) {
  auto box = std::make_unique<JointTextBox>();
  box->setMultiLine(multiLine);
  const auto policy = [&](Qt::Orientation o) {
    return bars & o ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  };
  box->setHorizontalScrollBarPolicy(policy(Qt::Horizontal));
  box->setVerticalScrollBarPolicy(policy(Qt::Vertical));
  box->setGutter(gutter);
  box->resize(size);
  box->show();
  if (!QTest::qWaitForWindowExposed(box.get()))
    return nullptr;
  QCoreApplication::processEvents();
  return box;
}

// What the gutter draws under its markers, on the whole surface.
inline QImage gutterUnderMarkers(const JointTextBox &box) {
  QImage image(box.contentsRect().size(), QImage::Format_RGB32);
  QPainter painter(&image);
  box.paintGutter(painter, false);
  return image;
}

// What the box shows, gutter, markers, scroll bars and all, painted afresh.
inline QImage boxShown(JointTextBox &box) {
  QImage shot = box.grab().toImage();
  if (shot.size() != box.size()) // a scaled screen: back to the box's own pixels
    shot = shot.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return shot.convertToFormat(QImage::Format_RGB32);
}

// The box as it stands in the window's backing store: what was painted, not
// a fresh rendering.
inline QImage boxOnScreen(const JointTextBox &box) {
  const QPoint at = box.mapTo(box.window(), QPoint(0, 0));
  return box.window()
      ->screen()
      ->grabWindow(box.window()->winId(), at.x(), at.y(), box.width(), box.height())
      .toImage()
      .scaled(box.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
      .convertToFormat(QImage::Format_RGB32);
}

// Puts the caret on line (0-based) at column.
inline void placeCaret(JointTextBox &box, int line, int column = 0) {
  QTextCursor cursor(box.document()->findBlockByNumber(line));
  cursor.setPosition(cursor.position() + column);
  box.setTextCursor(cursor);
}

// Lines "line 1" ... "line n" joined by CR LF.
inline QString numberedLines(int n) {
  QStringList lines;
  for (int i = 1; i <= n; ++i)
    lines << QStringLiteral("line %1").arg(i);
  return lines.join(QStringLiteral("\r\n"));
}

inline bool isDark(QRgb pixel) { return qGray(pixel) < 128; }
