// SPDX-License-Identifier: MIT
#pragma once

#include "textbox/jointTextBox.h"

#include <QImage>
#include <QTest>

#include <memory>

// A shown box configured through its stored properties, as a window loads it.
inline std::unique_ptr<usrTextW> makeBox(int mode, QSize size = {297, 81}, int scrollBars = 3,
                                         bool multiLine = true) {
  PropertyBag bag;
  bag.WriteProperty(QStringLiteral("MultiLine"), multiLine);
  bag.WriteProperty(QStringLiteral("ScrollBars"), scrollBars);
  bag.WriteProperty(QStringLiteral("Mode"), mode);
  auto box = std::make_unique<usrTextW>();
  box->ReadProperties(bag);
  box->resize(size);
  box->show();
  if (!QTest::qWaitForWindowExposed(box.get()))
    return nullptr;
  QCoreApplication::processEvents();
  return box;
}

// Lines "line 1" ... "line n" joined by CR LF.
inline QString numberedLines(int n) {
  QStringList lines;
  for (int i = 1; i <= n; ++i)
    lines << QStringLiteral("line %1").arg(i);
  return lines.join(QStringLiteral("\r\n"));
}

inline bool isDark(QRgb pixel) { return qGray(pixel) < 128; }
