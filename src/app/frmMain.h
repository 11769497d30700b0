// SPDX-License-Identifier: MIT
#pragma once

#include "app/gridHost.h"
#include "app/joinFindings.h"
#include "app/joinRunner.h"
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
class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class JointTextBox;

namespace wyndle {
class GridWndProc;
class HelpMenu;
struct LayoutWidgets;
class PreviewDialog;
class RowMover;
class VerdictCache;
} // namespace wyndle

// The main window: the file list, its buttons, the joint string, the joining
// options and the menus. Every list command goes through mnuPopItem_Click
// with its number, the join through mnuFileItem_Click(7).
//
// The controls are the window's own. Each has its design name as its
// objectName ("cmd7", "opt1", "txtW0", "fg", "pic", "hFrame0", "mnuFile",
// "mnuFileItem7", "mnuPopItem4", "mnuOutItem5", "mnuHelpItem0"…), which is how a test finds
// one; the grid's filter reaches the window through GridHost.
class frmMain : public QMainWindow, public wyndle::GridHost {
  Q_OBJECT
public:
  explicit frmMain(QWidget *parent = nullptr);
  ~frmMain() override;

  // The settings file's full path, computed once at load.
  const QString &iniFilePath() const { return IniFilePath; }
  // Windows made after this call keep their settings in this file instead of
  // the usual place; the empty text restores that (frmMainSettings.cpp).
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
  void sAddFG(const QString &path) override;
  // Adds the entries directly inside a folder whose names match the pattern.
  void sSearchFile(const QString &strPath, const QString &strWildCard) override;
  // The grid's Redraw: turned off while many rows are added, then on again.
  void setGridRedraw(bool on) override;
  bool gridRedraw() const override;
  // Column 0 is 500 twips wide, column 1 the grid's width - column 0 - 300.
  void ApplyColumnWidths();
  // The grid row under a screen point: 0 over the header, -1 where there is no row.
  int MouseRow(const QPoint &globalPos) const;

  // Verdicts and given charsets (frmMainVerdicts.cpp).
  wyndle::VerdictCache &verdictCache() const { return *verdicts; }
  // A list row's verdict as its tooltip; "判定中…" until it has come.
  QString RowTooltip(int row) const;
  // Column 1 of a list row as the grid draws it: a given charset in front.
  QString RowText(int row) const;
  // Opens "結合のプレビュー" (mnuFileItem(8)), or raises it when it is open.
  void ShowPreview();
  wyndle::PreviewDialog *preview() const;

  // Lists kept as files (frmMainLists.cpp). Opening one replaces the rows,
  // files that are gone included, and takes the settings it holds.
  bool OpenList(const QString &path);
  bool SaveList(const QString &path);
  const QStringList &RecentLists() const { return recentLists; }
  // The message after a join may wait for the inputs to be read again; the
  // window is in use meanwhile (frmMainJoin.cpp).
  bool JoinReportPending() const;
  // A join runs (its end is still to come).
  bool JoinRunning() const { return joinRunning; }

public slots:
  void cmd_Click(int index);
  void opt_Click(int index);
  void fg_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
  void fg_MouseUp(Qt::MouseButton button, const QPoint &globalPos);
  void mnuFileItem_Click(int index);
  void mnuPopItem_Click(int index);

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
  void LoadIniFilePath(); // load step 2 (frmMainSettings.cpp)
  void LoadSettings();    // load step 4 (frmMainSettings.cpp)
  void SaveSettings();    // close sequence, after RemoveGridProc (frmMainSettings.cpp)
  void InstallGridProc(); // load step 5 (frmMainDrop.cpp)
  void RemoveGridProc();  // close sequence, first (frmMainDrop.cpp)
  void Form_Resize();     // after every size or state change of the window (frmMainLayout.cpp)
  void pic_Resize();      // after every size change of the panel (frmMainLayout.cpp)
  virtual void sJoin();   // the join (frmMainJoin.cpp)
  // Starts a join off the user-interface thread, with a progress dialog when
  // it takes long; its end comes to JoinEnded (frmMainJoin.cpp).
  virtual void RunMerge(const wyndle::MergeJob &job);
  void JoinEnded(const wyndle::JoinResult &result);
  // A message box captioned "Wyndle" with the button OK (frmMainJoin.cpp).
  virtual void ShowMessage(QMessageBox::Icon icon, const QString &text);
  void CreateHelpMenu(); // fills mnuHelp (frmMainHelp.cpp)
  // Fills mnuLang: 日本語 and English, remembered for the next start (frmMainLanguage.cpp).
  void CreateLanguageMenu();
  void mnuLangItem_Click(int index);
  // Fills mnuOut; its choices and the options they give (frmMainOutput.cpp).
  void CreateOutputMenu();
  void SetOutputChoices(int newLine, bool finalNewLine, int tocStyle, bool tocPath);
  int NewLineChoice() const; // 0 keep, 1 CR LF, 2 LF, 3 CR
  wyndle::UniteOptions OutputOptions() const;
  // The text of the join's last message box that opens on request ("?"
  // places); ShowMessage shows it and clears it.
  const QString &MessageDetails() const { return messageDetails; }

  // What a finished join tells, and how (frmMainJoin.cpp).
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

  // Shows chk(0) and chk(1) exactly when opt(1) is selected.
  void ApplyCheckBoxVisibility();

private:
  // Controls, by their design names; arrays are indexed as designed and the
  // unused slots are null.
  std::array<QPushButton *, 8> cmd{}; // 0-4 list buttons, 6 clears the joint string, 7 joins
  std::array<QRadioButton *, 2> opt{};
  std::array<QCheckBox *, 2> chk{};
  std::array<JointTextBox *, 1> txtW{};
  QWidget *pic = nullptr; // the panel docked at the bottom
  QTableView *fg = nullptr;
  std::array<QGroupBox *, 4> hFrame{};
  QMenu *mnuFile = nullptr;
  std::array<QAction *, 100> mnuFileItem{}; // 1, 7, 98 (separator), 99
  QMenu *mnuOut = nullptr;                  // the Output menu, between File and Help
  std::array<QAction *, 14> mnuOutItem{};   // 0-3 line breaks, 5 final break, 7 sort, 9-10 table style,
                                            // 11 full path, 13 doubtful inputs read with the suggestion
  QMenu *mnuLang = nullptr;                 // "表示言語 / Language", between Output and Help
  std::array<QAction *, 2> mnuLangItem{};   // 0 Japanese, 1 English
  QMenu *mnuHelp = nullptr;
  std::array<QAction *, 3> mnuHelpItem{};
  wyndle::HelpMenu *helpMenu = nullptr;   // the Help menu's handlers
  QMenu *mnuPop = nullptr;                // hidden; its items are the list's pop-up menu
  std::array<QAction *, 10> mnuPopItem{}; // 1, 3 (separator), 4, 5, 9 (natural order), 6 (separator), 7, 8

  QString IniFilePath;
  QWidget *client = nullptr; // the client area
  wyndle::FileList *list = nullptr;
  std::unique_ptr<wyndle::FileDialogs> dialogs;
  bool gridRowsChanging = false;
  bool joinRunning = false;    // one join at a time
  bool closeAfterJoin = false; // a close asked for while a join ran
  wyndle::JoinRunner *joinRunner = nullptr;
  std::optional<wyndle::JoinRequest> runningJoin; // what the running join was asked
  wyndle::GridWndProc *gridProc = nullptr;        // the grid's drop and wheel filter; null when not installed

  // Given charsets and verdicts (frmMainVerdicts.cpp).
  wyndle::VerdictCache *verdicts = nullptr;
  QMenu *mnuCode = nullptr; // "文字コードの指定": mnuCodeItem0 (自動判定), 1-7 the names
  QPointer<wyndle::PreviewDialog> previewWindow;
  QString messageDetails;
  std::jthread reportThread;  // reads the inputs again for a join's message
  bool reportPending = false; // that message is still to come
  QTimer *statusTimer = nullptr;
  void CreateVerdictParts();
  void GiveCurrentRow(int item); // mnuCodeItem(item)
  void MarkSuggestedCharset();   // the current row's captions in mnuCode

  // Saved lists and rows moved as a block (frmMainLists.cpp).
  wyndle::RowMover *rowMover = nullptr; // with the grid's filter, while it is installed
  QMenu *mnuRecent = nullptr;           // "最近使ったリスト"
  QStringList recentLists;              // newest first
  QString listPath;                     // the list last opened or saved
  void CreateListItems();               // in mnuFile and mnuPop
  void OpenListThroughDialog();
  void SaveListThroughDialog();
  void RememberList(const QString &path);
  void FillRecentMenu();

  void CreateControls();
  void CreateMenus();
  void ConnectGrid();
  void Form_Load();
  void PrepareList();  // load step 1
  void CreateFrames(); // load step 3
  void DockPanel();
  void FitCaptions(); // after the frames are made
  void SelectGridRow(int row);
  void SetTabOrder();
  void PopupMenuAtCurrentRow();            // the Menu key, Shift+F10
  wyndle::LayoutWidgets LayoutWidgetsOf(); // the controls the layout moves (frmMainLayout.cpp)
  QTableView *grid() const override { return fg; }
};
