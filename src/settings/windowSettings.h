// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"
#include "settings/iniFile.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace wyndle {

// What the settings file remembers of the main window between runs.
struct WindowSettings {
  QRect frame;      // X, Y, W, H: the outer frame in twips, screen coordinates
  int winState = 0; // 0 normal, 1 minimized, 2 maximized
  int code = 0;     // joining mode: 0 plain (opt(0)), 1 automatic (opt(1))
  int tag = 0;      // chk(0): 0 clear, 1 set
  int name = 0;     // chk(1)
  QString text;     // the joint string
  // The Output menu's choices, each 0 by default (today's output).
  int newLine = 0;      // NewLine: 0 keep, 1 CR LF, 2 LF, 3 CR
  int finalNewLine = 0; // FinalNewLine: 1 ends each file's text with a break
  int tocStyle = 0;     // TocStyle: 0 OUT(N): IN, 1 OUT:N: IN
  int tocPath = 0;      // TocPath: 0 the output's file name, 1 its full path
  int detectBest = 0;   // DetectBest: 1 reads doubtful inputs with the doubt's suggestion
  // RecentList1 to RecentList4: the lists last opened or saved, newest
  // first, each encoded as Text is.
  static constexpr int RecentListCount = 4;
  QStringList recentLists;

  // The settings in the file at iniPath. A missing file or key gives the
  // default: (0, 0), designedSize, normal, plain, both boxes clear, no joint
  // string. A value the program never writes (Code, Tag or Name not 0 or 1,
  // WinState not 0 to 2, W or H not above 0, a Text that is not a
  // well-formed encoding or stands on the file's last line without a line
  // end, as a cut file leaves it) is ignored and the default used. Text is
  // read whole, however long.
  static WindowSettings load(const QString &iniPath, QSize designedSize);

  // The close sequence's writes, in one replacement of the file.
  wyndle::ini::IniWriteResult save(const QString &iniPath) const;
};

// SaveFormPlacement's writes, in order: WinState, then X, Y, H, W only in the
// normal state, so that a window closed minimized or maximized keeps its last
// normal placement in the file.
QList<wyndle::ini::IniEntry> FormPlacementEntries(int winState, const QRect &frame);
wyndle::ini::IniWriteResult SaveFormPlacement(int winState, const QRect &frame, const QString &iniPath);

// The close sequence's writes, in order: the placement, Code, Text (removed
// for an empty joint string), Tag, Name, then NewLine, FinalNewLine,
// TocStyle, TocPath, DetectBest and RecentList1 to RecentList4, each removed
// at its default so that a file of a window that never used them stays as it
// was.
QList<wyndle::ini::IniEntry> CloseEntries(const WindowSettings &settings);

// The output type last chosen in the automatic join's save dialog; 1 when
// missing. Any value is handed on unchanged.
int ReadExtIndex(const QString &iniPath);
// The output charset of that type; absent when the number names none.
std::optional<wyndle::Charset> ReadOutputCharset(const QString &iniPath);
wyndle::ini::IniWriteResult WriteExtIndex(int index, const QString &iniPath);

// The output the preview marks unmappable characters for (a writer name,
// "PreviewOutput"); empty when none was chosen. Written when it is chosen.
QString ReadPreviewOutput(const QString &iniPath);
wyndle::ini::IniWriteResult WritePreviewOutput(const QString &charset, const QString &iniPath);

// The window's language, written when the user chooses one ("en"; the key
// is removed for Japanese, the default); empty when missing.
QString ReadLanguage(const QString &iniPath);
wyndle::ini::IniWriteResult WriteLanguage(const QString &code, const QString &iniPath);

} // namespace wyndle
