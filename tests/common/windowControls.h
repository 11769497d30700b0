// SPDX-License-Identifier: MIT
#pragma once

#include "app/frmMain.h"
#include "textbox/jointTextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <cstdio>
#include <cstdlib>

// The main window's controls as a test finds them: by their design names,
// which the window gives them as object names. A name that is missing ends
// the test program at once, naming the control.
namespace controls {

template <typename T> T *named(const QObject &window, const QString &name) {
  T *found = window.findChild<T *>(name);
  if (!found) {
    std::fprintf(stderr, "no control named %s\n", qPrintable(name));
    std::abort();
  }
  return found;
}

template <typename T> T *named(const QObject &window, const char *array, int index) {
  return named<T>(window, QLatin1String(array) + QString::number(index));
}

inline QPushButton *cmd(const frmMain &w, int i) { return named<QPushButton>(w, "cmd", i); }
inline QRadioButton *opt(const frmMain &w, int i) { return named<QRadioButton>(w, "opt", i); }
inline QCheckBox *chk(const frmMain &w, int i) { return named<QCheckBox>(w, "chk", i); }
inline JointTextBox *txtW(const frmMain &w, int i) { return named<JointTextBox>(w, "txtW", i); }
inline QGroupBox *hFrame(const frmMain &w, int i) { return named<QGroupBox>(w, "hFrame", i); }
inline QWidget *pic(const frmMain &w) { return named<QWidget>(w, QStringLiteral("pic")); }
inline QTableView *fg(const frmMain &w) { return named<QTableView>(w, QStringLiteral("fg")); }
inline QMenu *mnuFile(const frmMain &w) { return named<QMenu>(w, QStringLiteral("mnuFile")); }
inline QMenu *mnuOut(const frmMain &w) { return named<QMenu>(w, QStringLiteral("mnuOut")); }
inline QAction *mnuOutItem(const frmMain &w, int i) { return named<QAction>(w, "mnuOutItem", i); }
inline QMenu *mnuLang(const frmMain &w) { return named<QMenu>(w, QStringLiteral("mnuLang")); }
inline QMenu *mnuHelp(const frmMain &w) { return named<QMenu>(w, QStringLiteral("mnuHelp")); }
inline QMenu *mnuPop(const frmMain &w) { return named<QMenu>(w, QStringLiteral("mnuPop")); }
inline QAction *mnuFileItem(const frmMain &w, int i) { return named<QAction>(w, "mnuFileItem", i); }
inline QAction *mnuHelpItem(const frmMain &w, int i) { return named<QAction>(w, "mnuHelpItem", i); }
inline QAction *mnuPopItem(const frmMain &w, int i) { return named<QAction>(w, "mnuPopItem", i); }

} // namespace controls
