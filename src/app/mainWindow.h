// SPDX-License-Identifier: MIT
#pragma once

#include "app/joinFindings.h"
#include "app/joinRunner.h"
#include "app/listHost.h"
#include "filelist/fileList.h"
#include "support/fileDialogs.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>
#include <thread>

class QAction;
class QKeyEvent;
class QMenu;
class QTableView;
class QTimer;

namespace wyndle {
class FileListPart;
class HelpMenu;
class JointPart;
enum class Language;
class ListEventFilter;
struct LayoutWidgets;
class OptionsPart;
class PreviewDialog;
class RowMover;
class VerdictCache;
} // namespace wyndle

// The main window: the menus, and three parts that own their controls: the
// file list with its buttons, the joint box with its button, and the options
// panel with the join button. The parts tell the window through signals; the
// window's named actions run the same commands from the menus.
//
// Every control and action has the name of its role as its objectName
// ("joinButton", "tocCheck", "jointBox", "fileGrid", "optionsPanel",
// "joinAction", "deleteRowAction", "crlfNewlinesAction", "readMeAction"…),
// which is how a test finds one; the list's filter reaches the window
// through ListHost.
class MainWindow : public QMainWindow, public wyndle::ListHost {
  Q_OBJECT
public:
  explicit MainWindow(QWidget *parent = nullptr);
  ~MainWindow() override;

  // The settings file's full path, computed once at load.
  const QString &iniFilePath() const { return IniFilePath; }
  // Windows made after this call keep their settings in this file instead of
  // the usual place; the empty text restores that (mainWindowSettings.cpp).
  static void setIniFilePathOverride(const QString &path);
  // The language code the settings file keeps for the next start ("en"); empty for the default.
  static QString RememberedLanguage();

  // The list the grid shows; there is no other copy.
  wyndle::FileList &fileList() const { return *list; }
  // The dialogs the commands use; tests put scripted ones in.
  wyndle::FileDialogs &fileDialogs() const { return *dialogs; }
  void setFileDialogs(std::unique_ptr<wyndle::FileDialogs> replacement);

  // The paths given at start, in order, each as if it had been dropped on the list.
  void AddStartPaths(const QStringList &paths);
  // Adds one existing path as a new row.
  void addListRow(const QString &path) override;
  // Adds the entries directly inside a folder whose names match the pattern.
  void addFolderEntries(const QString &strPath, const QString &strWildCard) override;
  // The grid's Redraw: turned off while many rows are added, then on again.
  void setGridRedraw(bool on) override;
  bool gridRedraw() const override;
  // Column 0 is 500 twips wide (or its heading's width), column 1 the grid's width - column 0 - 300.
  void ApplyColumnWidths();

  // Verdicts and given charsets (mainWindowVerdicts.cpp).
  wyndle::VerdictCache &verdictCache() const { return *verdicts; }
  // A list row's verdict as its tooltip; "判定中…" until it has come.
  QString RowTooltip(int row) const;
  // Column 1 of a list row as the grid draws it: a given charset in front.
  QString RowText(int row) const;
  // Opens "結合のプレビュー", or raises it when it is open.
  void ShowPreview();
  wyndle::PreviewDialog *preview() const;

  // Lists kept as files (mainWindowLists.cpp). Opening one replaces the rows,
  // files that are gone included, and takes the settings it holds.
  bool OpenList(const QString &path);
  bool SaveList(const QString &path);
  const QStringList &RecentLists() const { return recentLists; }
  // The message after a join may wait for the inputs to be read again; the
  // window is in use meanwhile (mainWindowJoin.cpp).
  bool JoinReportPending() const;
  // A join runs (its end is still to come).
  bool JoinRunning() const { return joinRunning; }

public slots:
  // 結合実行, "結合(&U)" and F5.
  void join();
  // 参照 and "ファイル参照(&O)": the open dialog's files go at the end of the list.
  void addFiles();
  // The right button let go over the list: its row becomes current and the pop-up menu opens there.
  void listMouseReleased(Qt::MouseButton button, const QPoint &globalPos);

signals:
  // The close sequence has run; the window is closing.
  void unloaded();

protected:
  // Shows a pop-up menu at a screen point; the chosen item runs its handler.
  virtual void PopupMenu(QMenu *menu, const QPoint &globalPos);
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

  // Steps that other files fill in.
  void LoadIniFilePath(); // load step 2 (mainWindowSettings.cpp)
  void LoadSettings();    // load step 4 (mainWindowSettings.cpp)
  void SaveSettings();    // close sequence, after RemoveGridProc (mainWindowSettings.cpp)
  void InstallGridProc(); // load step 5 (mainWindowDrop.cpp)
  void RemoveGridProc();  // close sequence, first (mainWindowDrop.cpp)
  void layOutWindow();    // after every size or state change of the window (mainWindowLayout.cpp)
  void layOutPanel();     // after every size change of the panel (mainWindowLayout.cpp)
  virtual void sJoin();   // the join (mainWindowJoin.cpp)
  // Starts a join off the user-interface thread, with a progress dialog when
  // it takes long; its end comes to JoinEnded (mainWindowJoin.cpp).
  virtual void RunMerge(const wyndle::MergeJob &job);
  void JoinEnded(const wyndle::JoinResult &result);
  // A message box captioned "Wyndle" with the button OK (mainWindowJoin.cpp).
  virtual void ShowMessage(QMessageBox::Icon icon, const QString &text);
  void CreateHelpMenu(); // fills helpMenu (mainWindowHelp.cpp)
  // Fills languageMenu: 日本語 and English, remembered for the next start (mainWindowLanguage.cpp).
  void CreateLanguageMenu();
  void ChooseLanguage(wyndle::Language language);
  // Fills outputMenu; its choices and the options they give (mainWindowOutput.cpp).
  void CreateOutputMenu();
  void SetOutputChoices(int newLine, bool finalNewLine, int tocStyle, bool tocPath);
  int NewLineChoice() const; // 0 keep, 1 CR LF, 2 LF, 3 CR
  wyndle::UniteOptions OutputOptions() const;
  // The text of the join's last message box that opens on request ("?"
  // places); ShowMessage shows it and clears it.
  const QString &MessageDetails() const { return messageDetails; }

  // What a finished join tells, and how (mainWindowJoin.cpp).
  struct JoinReportInput {
    QStringList paths;
    wyndle::GivenCharsets given;
    wyndle::MergeResult result;
    std::optional<wyndle::Charset> output; // none: the plain join
    QString outputPath;
    QString joint;
    QList<wyndle::SuggestedReading> suggested; // inputs read with the doubt's suggestion
  };
  // The request from the controls and the save dialog; none when cancelled.
  std::optional<wyndle::JoinRequest> AskJoinRequest();
  void StartJoinReport(const JoinReportInput &input);
  void StopJoinReport();
  void ShowJoinReport(const JoinReportInput &input, const wyndle::JoinFindings &findings);
  // A short word in the title that goes after a while; empty: the plain title.
  void ShowStatus(const QString &text);

  // The line-break forms and the table's form are the automatic join's; the final break is both joins'.
  void EnableAutomaticChoices(bool automatic);

private:
  // The parts and the controls the window reaches through them.
  wyndle::FileListPart *fileListPart = nullptr;
  wyndle::JointPart *jointPart = nullptr;
  wyndle::OptionsPart *optionsPart = nullptr; // the panel docked at the bottom
  QTableView *listView = nullptr;             // the file list's grid
  QMenu *fileMenu = nullptr;
  QAction *joinAction = nullptr;             // what the File menu's list items go before
  QAction *exitSeparator = nullptr;          // what the File menu's preview goes before
  QMenu *outputMenu = nullptr;               // the Output menu, between File and Help
  std::array<QAction *, 4> newlineActions{}; // in the order of the setting NewLine
  QAction *finalNewlineAction = nullptr;
  QAction *sortByNameAction = nullptr;
  QAction *tagTocAction = nullptr;
  QAction *grepTocAction = nullptr;
  QAction *tocFullPathAction = nullptr;
  QAction *readSuggestedAction = nullptr; // doubtful inputs read with the suggestion
  QMenu *languageMenu = nullptr;          // "表示言語 / Language", between Output and Help
  QMenu *helpMenu = nullptr;
  wyndle::HelpMenu *helpActions = nullptr;  // the Help menu's handlers
  QMenu *listMenu = nullptr;                // hidden; its items are the list's pop-up menu
  QAction *beforeDeleteSeparator = nullptr; // what the pop-up menu's moves go before

  QString IniFilePath;
  QWidget *client = nullptr; // the client area
  wyndle::FileList *list = nullptr;
  std::unique_ptr<wyndle::FileDialogs> dialogs;
  bool joinRunning = false;    // one join at a time
  bool closeAfterJoin = false; // a close asked for while a join ran
  wyndle::JoinRunner *joinRunner = nullptr;
  std::optional<wyndle::JoinRequest> runningJoin; // what the running join was asked
  wyndle::ListEventFilter *gridProc = nullptr;    // the grid's drop and wheel filter; null when not installed

  // Given charsets and verdicts (mainWindowVerdicts.cpp).
  wyndle::VerdictCache *verdicts = nullptr;
  QMenu *charsetMenu = nullptr; // "文字コードの指定": 自動判定, the names, その他
  QPointer<wyndle::PreviewDialog> previewWindow;
  QString messageDetails;
  std::jthread reportThread;  // reads the inputs again for a join's message
  bool reportPending = false; // that message is still to come
  QTimer *statusTimer = nullptr;
  void CreateVerdictParts();
  void GiveCurrentRow(std::optional<wyndle::Charset> charset);
  void MarkSuggestedCharset(); // the current row's captions in charsetMenu

  // Saved lists and rows moved as a block (mainWindowLists.cpp).
  wyndle::RowMover *rowMover = nullptr; // with the grid's filter, while it is installed
  QMenu *recentListsMenu = nullptr;     // "最近使ったリスト"
  QStringList recentLists;              // newest first
  QString listPath;                     // the list last opened or saved
  void CreateListItems();               // in fileMenu and listMenu
  void OpenListThroughDialog();
  void SaveListThroughDialog();
  void RememberList(const QString &path);
  void FillRecentMenu();

  void CreateControls();
  void CreateMenus();
  void CreatePopupMenu();
  void loadWindow();
  void PrepareList(); // load step 1
  void DockPanel();
  void FitCaptions();  // after the parts are made
  int listLowered = 0; // pixels the list's controls stand below their designed places
  int panelGrown = 0;  // pixels the options panel is taller than designed
  void SetTabOrder();
  wyndle::LayoutWidgets LayoutWidgetsOf(); // the controls the layout moves (mainWindowLayout.cpp)
  QTableView *grid() const override { return listView; }
};
