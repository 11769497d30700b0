#include "app/helpMenu.h"

#include "support/appVersion.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QUrl>

namespace wyndle {

namespace {

const QString appTitle = QStringLiteral("Wyndle");

} // namespace

QString versionMessage() {
  return appTitle + QStringLiteral(" Ver") + QString::number(versionMajor()) + u'.' +
         QString::number(versionMinor()) + u'.' + QString::number(versionRevision()) + u'\t' +
         QStringLiteral("作者 Quorvan");
}

std::unique_ptr<QMessageBox> makeVersionBox(QWidget *owner) {
  auto box =
      std::make_unique<QMessageBox>(QMessageBox::NoIcon, appTitle, versionMessage(), QMessageBox::Ok, owner);
  box->setTextFormat(Qt::PlainText);
  return box;
}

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

QString findReadMe(const QStringList &folders) {
  for (const QString &folder : folders) {
    const QFileInfo info(folder + u'/' + QLatin1String(readMeName));
    // A folder of that name would open a file manager, not the text.
    if (info.isFile())
      return info.filePath();
  }
  return {};
}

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

HelpMenu::HelpMenu(QMenu *mnuHelp, QWidget *ownerWidget)
    : QObject(mnuHelp), menu(mnuHelp), owner(ownerWidget), folders_(defaultReadMeFolders()) {
  const std::array<QString, 3> captions{QStringLiteral("ReadMeを開く(&R)..."),
                                        QStringLiteral("作者のHPへ(&H)"),
                                        QStringLiteral("バージョン情報(&V)...")};
  for (int i = 0; i < 3; ++i) {
    items[i] = menu->addAction(captions[i]);
    connect(items[i], &QAction::triggered, this, [this, i] { mnuHelpItemClick(i); });
  }
  connect(menu, &QMenu::aboutToShow, this, &HelpMenu::mnuHelpClick);
}

HelpMenu *HelpMenu::addTo(QMenuBar *menuBar, QWidget *owner) {
  return new HelpMenu(menuBar->addMenu(QStringLiteral("ヘルプ(&H)")), owner);
}

void HelpMenu::mnuHelpClick() { items[0]->setEnabled(!findReadMe(folders_).isEmpty()); }

void HelpMenu::mnuHelpItemClick(int index) {
  switch (index) {
  case 0: {
    // It may have gone since the menu opened.
    const QString readMe = findReadMe(folders_);
    if (!readMe.isEmpty())
      ShellExecuteFile(readMe, opener_);
    break;
  }
  case 1:
    ShellExecuteFile(QLatin1String(homePageAddress), opener_);
    break;
  case 2: {
    const auto box = makeVersionBox(owner);
    if (boxShower)
      boxShower(*box);
    else
      box->exec();
    break;
  }
  default:
    break;
  }
}

} // namespace wyndle
