// SPDX-License-Identifier: MIT
#pragma once

#include "app/mainWindow.h"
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

// The main window's controls as a test finds them: by their roles, which
// the window gives them as object names. A name that is missing ends the
// test program at once, naming the control.
namespace controls {

template <typename T> T *named(const QObject &window, const QString &name) {
  T *found = window.findChild<T *>(name);
  if (!found) {
    std::fprintf(stderr, "no control named %s\n", qPrintable(name));
    std::abort();
  }
  return found;
}

template <typename T> T *named(const QObject &window, const char *name) {
  return named<T>(window, QLatin1String(name));
}

// The file list and its buttons.
inline QTableView *fileGrid(const MainWindow &w) { return named<QTableView>(w, "fileGrid"); }
inline QPushButton *browseButton(const MainWindow &w) { return named<QPushButton>(w, "browseButton"); }
inline QPushButton *moveUpButton(const MainWindow &w) { return named<QPushButton>(w, "moveUpButton"); }
inline QPushButton *moveDownButton(const MainWindow &w) { return named<QPushButton>(w, "moveDownButton"); }
inline QPushButton *deleteButton(const MainWindow &w) { return named<QPushButton>(w, "deleteButton"); }
inline QPushButton *clearListButton(const MainWindow &w) { return named<QPushButton>(w, "clearListButton"); }
inline QGroupBox *filesFrame(const MainWindow &w) { return named<QGroupBox>(w, "filesFrame"); }

// The joint box and its button.
inline JointTextBox *jointBox(const MainWindow &w) { return named<JointTextBox>(w, "jointBox"); }
inline QPushButton *clearJointButton(const MainWindow &w) {
  return named<QPushButton>(w, "clearJointButton");
}
inline QGroupBox *jointFrame(const MainWindow &w) { return named<QGroupBox>(w, "jointFrame"); }

// The options panel.
inline QWidget *optionsPanel(const MainWindow &w) { return named<QWidget>(w, "optionsPanel"); }
inline QRadioButton *plainModeRadio(const MainWindow &w) { return named<QRadioButton>(w, "plainModeRadio"); }
inline QRadioButton *unifyModeRadio(const MainWindow &w) { return named<QRadioButton>(w, "unifyModeRadio"); }
inline QCheckBox *tocCheck(const MainWindow &w) { return named<QCheckBox>(w, "tocCheck"); }
inline QCheckBox *headingsCheck(const MainWindow &w) { return named<QCheckBox>(w, "headingsCheck"); }
inline QPushButton *joinButton(const MainWindow &w) { return named<QPushButton>(w, "joinButton"); }
inline QGroupBox *modeFrame(const MainWindow &w) { return named<QGroupBox>(w, "modeFrame"); }
inline QGroupBox *tocFrame(const MainWindow &w) { return named<QGroupBox>(w, "tocFrame"); }

// The menus; an action by its role ("joinAction", "deleteRowAction").
inline QMenu *fileMenu(const MainWindow &w) { return named<QMenu>(w, "fileMenu"); }
inline QMenu *outputMenu(const MainWindow &w) { return named<QMenu>(w, "outputMenu"); }
inline QMenu *languageMenu(const MainWindow &w) { return named<QMenu>(w, "languageMenu"); }
inline QMenu *helpMenu(const MainWindow &w) { return named<QMenu>(w, "helpMenu"); }
inline QMenu *listMenu(const MainWindow &w) { return named<QMenu>(w, "listMenu"); }
inline QAction *action(const MainWindow &w, const char *name) { return named<QAction>(w, name); }

// By the values the settings keep: the mode "Code" (1 the automatic join) and the line breaks "NewLine".
inline QRadioButton *modeRadio(const MainWindow &w, bool unify) {
  return unify ? unifyModeRadio(w) : plainModeRadio(w);
}
inline QAction *newlineAction(const MainWindow &w, int newLine) {
  static const char *const names[] = {"keepNewlinesAction", "crlfNewlinesAction", "lfNewlinesAction",
                                      "crNewlinesAction"};
  return action(w, names[newLine]);
}

} // namespace controls
