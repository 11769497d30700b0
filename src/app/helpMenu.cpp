// SPDX-License-Identifier: MIT
#include "app/helpMenu.h"

#include "app/language.h"

#include "support/appVersion.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace wyndle {

namespace {

const QString appTitle = QStringLiteral("Wyndle");

} // namespace

// Versions 1, 2 and 3 give the title followed by " Ver1.2.3", a tab and the author's credit.
QString versionMessage() {
  return appTitle + QStringLiteral(" Ver") + QString::number(versionMajor()) + u'.' +
         QString::number(versionMinor()) + u'.' + QString::number(versionRevision()) + u'\t' +
         HelpMenu::tr("作者 Quorvan");
}

std::unique_ptr<QMessageBox> makeVersionBox(QWidget *owner) {
  auto box =
      std::make_unique<QMessageBox>(QMessageBox::NoIcon, appTitle, versionMessage(), QMessageBox::Ok, owner);
  // Plain text keeps the tab, which rich text would collapse to a space.
  box->setTextFormat(Qt::PlainText);
  return box;
}

// The name follows the language of the running window, so a language chosen for the next start
// doesn't change which file is looked for.
QString readMeFileName() {
  return QLatin1String(CurrentLanguage() == Language::English ? englishReadMeName : readMeName);
}

// The order is the search order: the program's own folder comes before the documentation folders
// set at build time. The relative one is resolved against the program folder, so it still fits
// when the whole installation is moved.
QStringList defaultReadMeFolders() {
  const QString programFolder = QCoreApplication::applicationDirPath();
  QStringList folders{programFolder};
#ifdef WYNDLE_DOCDIR_FROM_BINDIR
  folders << QDir::cleanPath(programFolder + u'/' + QStringLiteral(WYNDLE_DOCDIR_FROM_BINDIR));
#endif
#ifdef WYNDLE_DOCDIR
  folders << QStringLiteral(WYNDLE_DOCDIR);
#endif
  folders.removeDuplicates();
  return folders;
}

// Returns the path in the first folder that holds the file, or an empty string, which callers take
// as "missing".
QString findReadMe(const QStringList &folders) {
  for (const QString &folder : folders) {
    const QFileInfo info(folder + u'/' + readMeFileName());
    // A folder of that name would open a file manager, not the text.
    if (info.isFile())
      return info.filePath();
  }
  return {};
}

// fromLocalFile keeps characters such as # and % as part of the file name, where URL parsing would
// give them a meaning. Anything but an absolute path is parsed as an address, and strict mode
// makes a malformed one invalid, which callers test with isValid().
QUrl shellUrl(const QString &fileOrAddress) {
  if (QDir::isAbsolutePath(fileOrAddress))
    return QUrl::fromLocalFile(fileOrAddress);
  return QUrl(fileOrAddress, QUrl::StrictMode);
}

bool ShellExecuteFile(const QString &fileOrAddress, const UrlOpener &opener) {
  const QUrl url = shellUrl(fileOrAddress);
  if (!url.isValid())
    return false;
  return opener ? opener(url) : QDesktopServices::openUrl(url);
}

// Reports through done exactly once if the launcher ends or fails to start while context lives.
// Without xdg-open, done runs before this function returns; otherwise it usually runs later, from
// the event loop. The process is a child of context, so destroying context ends the wait without a
// report.
void OpenInDesktop(const QUrl &url, QObject *context, std::function<void(bool opened)> done) {
  const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (xdgOpen.isEmpty()) {
    done(QDesktopServices::openUrl(url)); // false when Qt finds no launcher at all
    return;
  }
  // xdg-open ends when the program has started, or for a plain desktop when it has closed;
  // it fails when no program is set for the document.
  auto *process = new QProcess(context);
  // Both signal handlers hold copies of finish, so the callback sits behind a shared pointer for
  // them to see the same state.
  auto report = std::make_shared<std::function<void(bool)>>(std::move(done));
  const auto finish = [process, report](bool opened) {
    if (*report) {
      // Emptied before the call, because the callback may show a message box whose event loop
      // delivers further signals. A second call then finds nothing to report.
      const auto callback = std::move(*report);
      *report = nullptr;
      callback(opened);
    }
    process->deleteLater();
  };
  QObject::connect(process, &QProcess::finished, context,
                   [process, finish](int code, QProcess::ExitStatus status) {
                     Q_UNUSED(process);
                     finish(status == QProcess::NormalExit && code == 0);
                   });
  // Only a failed start is handled here, as QProcess sends no finished signal for it. A crash does
  // send finished, and its exit status reports the failure there.
  QObject::connect(process, &QProcess::errorOccurred, context, [finish](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      finish(false);
  });
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  // Started after both connections, since a failure to start may be signalled during this call.
  process->start(xdgOpen, {url.toString(QUrl::FullyEncoded)});
}

QString readMeMissingText(const QStringList &folders) {
  QStringList places;
  for (const QString &folder : folders)
    places << QDir(folder).filePath(readMeFileName());
  return HelpMenu::tr("%1 が見つかりませんでした。探した場所:\n%2").arg(readMeFileName(), places.join(u'\n'));
}

QString cannotOpenReadMeText(const QString &path) {
  return HelpMenu::tr("ReadMe を開くプログラムが見つかりませんでした。\n"
                      "次のファイルをテキストエディターなどで開いてください。\n\n") +
         path;
}

QString cannotOpenHomePageText(const QString &address) {
  return HelpMenu::tr("作者のHPを開くブラウザーが見つかりませんでした。\n"
                      "次のアドレスをブラウザーで開いてください。\n\n") +
         address;
}

// The object is a child of the menu and is deleted with it, so nobody else should delete it.
HelpMenu::HelpMenu(QMenu *helpMenu, QWidget *ownerWidget)
    : QObject(helpMenu), menu(helpMenu), owner(ownerWidget), folders_(defaultReadMeFolders()) {
  const auto add = [this](const QString &caption, const char *name, void (HelpMenu::*slot)()) {
    QAction *item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    connect(item, &QAction::triggered, this, slot);
    return item;
  };
  readMe = add(HelpMenu::tr("ReadMeを開く(&R)..."), "readMeAction", &HelpMenu::openReadMe);
  homePage = add(HelpMenu::tr("作者のHPへ(&H)"), "homePageAction", &HelpMenu::openHomePage);
  version = add(HelpMenu::tr("バージョン情報(&V)..."), "versionAction", &HelpMenu::showVersion);
  // A QMenu hides its items' tooltips by default, and the ReadMe item explains through its tooltip
  // why it is disabled.
  menu->setToolTipsVisible(true);
  connect(menu, &QMenu::aboutToShow, this, &HelpMenu::updateReadMeItem);
}

HelpMenu *HelpMenu::addTo(QMenuBar *menuBar, QWidget *owner) {
  return new HelpMenu(menuBar->addMenu(HelpMenu::tr("ヘルプ(&H)")), owner);
}

// Disabled when ReadMe.txt is missing, its tooltip saying where it was looked for.
void HelpMenu::updateReadMeItem() {
  // Runs each time the menu is about to open, so a ReadMe added or removed while the program runs
  // is noticed.
  const bool found = !findReadMe(folders_).isEmpty();
  readMe->setEnabled(found);
  readMe->setToolTip(found ? QString() : readMeMissingText(folders_));
}

void HelpMenu::openReadMe() {
  // It may have gone since the menu opened.
  const QString path = findReadMe(folders_);
  // If the file has gone, the click does nothing; the item is disabled when the menu next opens.
  if (!path.isEmpty())
    open(path, cannotOpenReadMeText(path));
}

void HelpMenu::openHomePage() {
  open(QLatin1String(homePageAddress), cannotOpenHomePageText(QLatin1String(homePageAddress)));
}

void HelpMenu::showVersion() {
  const auto box = makeVersionBox(owner);
  showBox(*box);
}

// With opener_ set, the result is known at once and no process is started. Otherwise OpenInDesktop
// reports later, so the lambda holds its own copy of failureText, which may outlive the caller's
// string.
void HelpMenu::open(const QString &fileOrAddress, const QString &failureText) {
  const auto failed = [this, failureText] {
    // The text can be selected, so that the name or address can be copied.
    QMessageBox box(QMessageBox::Information, appTitle, failureText, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    showBox(box);
  };
  if (opener_) {
    if (!ShellExecuteFile(fileOrAddress, opener_))
      failed();
    return;
  }
  const QUrl url = shellUrl(fileOrAddress);
  if (!url.isValid()) {
    failed();
    return;
  }
  OpenInDesktop(url, this, [failed](bool opened) {
    if (!opened)
      failed();
  });
}

// The callers destroy the box as soon as this returns, so a boxShower must be done with it by then
// and not keep the reference.
void HelpMenu::showBox(QMessageBox &box) {
  if (boxShower)
    boxShower(box);
  else
    box.exec();
}

} // namespace wyndle
