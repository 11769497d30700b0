// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QMessageBox;
class QUrl;
class QWidget;

namespace wyndle {

// The author's home page.
inline constexpr char homePageAddress[] = "https://quorvan.github.io/wyndle/";
inline constexpr char readMeName[] = "ReadMe.txt";
inline constexpr char englishReadMeName[] = "ReadMe-en.txt";
// The guide in the window's language: ReadMe.txt, or ReadMe-en.txt for English.
QString readMeFileName();

// "Wyndle Ver1.0.4", a TAB and the author: from the version set in CMakeLists.txt.
QString versionMessage();
// The version message box: caption "Wyndle", OK only, no icon.
std::unique_ptr<QMessageBox> makeVersionBox(QWidget *owner);

// Where ReadMe.txt is looked for, in order: the program's folder, then the installed documentation
// folder (beside the program's installed place, then where it was configured to be installed).
QStringList defaultReadMeFolders();
// The first ReadMe.txt that exists in the folders, or the empty text.
QString findReadMe(const QStringList &folders);

// Hands a document or address to the desktop, which opens it in its program or the browser. Does not
// wait for that program and shows no error; true when the desktop accepted the request.
using UrlOpener = std::function<bool(const QUrl &)>;
QUrl shellUrl(const QString &fileOrAddress);
bool ShellExecuteFile(const QString &fileOrAddress, const UrlOpener &opener = {});

// Opens through xdg-open, which says whether a program took the document; without it, through Qt.
// `done` runs once, maybe later, on `context`'s thread, with false when nothing could open it.
void OpenInDesktop(const QUrl &url, QObject *context, std::function<void(bool opened)> done);

// What the Help menu says when nothing opened ReadMe.txt or the home page, naming it.
QString cannotOpenReadMeText(const QString &path);
// "ReadMe.txt が見つかりませんでした。探した場所:" and each place, a line each.
QString readMeMissingText(const QStringList &folders);
QString cannotOpenHomePageText(const QString &address);

// The Help menu "ヘルプ(&H)" and its three items.
class HelpMenu : public QObject {
  Q_OBJECT
public:
  // Fills `helpMenu` (made by the window) with the items; `owner` is the parent of the version box.
  HelpMenu(QMenu *helpMenu, QWidget *owner);
  // Adds the menu "ヘルプ(&H)" to the menu bar and fills it.
  static HelpMenu *addTo(QMenuBar *menuBar, QWidget *owner);

  QMenu *helpMenu() const { return menu; }
  QAction *readMeAction() const { return readMe; }
  QAction *homePageAction() const { return homePage; }
  QAction *versionAction() const { return version; }

  void setReadMeFolders(const QStringList &folders) { folders_ = folders; }
  QStringList readMeFolders() const { return folders_; }
  // Seams: how documents are opened (xdg-open by default) and how the version box and the message
  // when nothing opened a document are shown (modal by default).
  void setOpener(UrlOpener opener) { opener_ = std::move(opener); }
  void setBoxShower(std::function<void(QMessageBox &)> shower) { boxShower = std::move(shower); }

  // Each time the menu opens: "ReadMeを開く" is enabled exactly when ReadMe.txt is there.
  void updateReadMeItem();
  void openReadMe();
  void openHomePage();
  void showVersion();

private:
  QMenu *menu;
  QWidget *owner;
  QAction *readMe = nullptr;
  QAction *homePage = nullptr;
  QAction *version = nullptr;
  QStringList folders_;
  UrlOpener opener_;
  std::function<void(QMessageBox &)> boxShower;

  void open(const QString &fileOrAddress, const QString &failureText);
  void showBox(QMessageBox &box);
};

} // namespace wyndle
