// SPDX-License-Identifier: MIT
#include "settings/windowSettings.h"

#include <QtGlobal>

namespace wyndle {

using wyndle::ini::AppTitle;
using wyndle::ini::IniEntry;

namespace {

// Far beyond any screen, yet small enough that a rectangle's edges and its
// size in pixels stay within int.
constexpr int MaxTwips = 1 << 28;

// Turns the settings file into a WindowSettings and back, and reads or writes a few single keys
// outside that structure. load takes its values from one parsed document and replaces bad ones
// with defaults; save passes the list built by CloseEntries to WriteIniStrings, so all its keys
// land in one replacement of the file. A null value in that list removes its key, which is how
// defaults leave no line behind. ExtIndex, PreviewOutput and Language are not part of load or save
// and go to the file on their own.
QString decimal(int value) { return QString::number(value); }

QString RecentListKey(int number) { return QStringLiteral("RecentList%1").arg(number); }

int readInt(const IniDocument &doc, const QString &key, int defaultValue) {
  const std::optional<QString> value = doc.value(AppTitle, key);
  return value ? wyndle::ini::ParseIniInt(*value, defaultValue) : defaultValue;
}

// A number out of range falls back to 0 and is not pulled to the nearest choice: WinState=7 gives
// 0, not 2.
int readChoice(const IniDocument &doc, const QString &key, int highest) {
  const int value = readInt(doc, key, 0);
  return value >= 0 && value <= highest ? value : 0;
}

// Text without leading digits parses as 0 and so ends at the designed size too, while a size too
// large is cut to MaxTwips.
int readSize(const IniDocument &doc, const QString &key, int designed) {
  const int value = readInt(doc, key, designed);
  return value > 0 ? qMin(value, MaxTwips) : designed;
}

} // namespace

WindowSettings WindowSettings::load(const QString &iniPath, QSize designedSize) {
  // No error is asked for, so a file that cannot be read gives the same defaults as a missing one.
  const IniDocument doc = wyndle::ini::ReadIniDocument(iniPath);
  WindowSettings s;
  // Negative positions are kept, since a screen may lie left of or above the origin.
  const int x = qBound(-MaxTwips, readInt(doc, QStringLiteral("X"), 0), MaxTwips);
  const int y = qBound(-MaxTwips, readInt(doc, QStringLiteral("Y"), 0), MaxTwips);
  const int w = readSize(doc, QStringLiteral("W"), designedSize.width());
  const int h = readSize(doc, QStringLiteral("H"), designedSize.height());
  s.frame = QRect(x, y, w, h);
  s.winState = readChoice(doc, QStringLiteral("WinState"), 2);
  s.code = readChoice(doc, QStringLiteral("Code"), 1);
  s.tag = readChoice(doc, QStringLiteral("Tag"), 1);
  s.name = readChoice(doc, QStringLiteral("Name"), 1);
  s.newLine = readChoice(doc, QStringLiteral("NewLine"), 3);
  s.finalNewLine = readChoice(doc, QStringLiteral("FinalNewLine"), 1);
  s.tocStyle = readChoice(doc, QStringLiteral("TocStyle"), 1);
  s.tocPath = readChoice(doc, QStringLiteral("TocPath"), 1);
  s.detectBest = readChoice(doc, QStringLiteral("DetectBest"), 1);
  // The whole value, not GetIniString's cut one: a joint string of more
  // than 5,461 code units is written whole and must come back whole. A
  // value on a last line without its line end is a cut file; a cut inside
  // a part can still look well formed, so it is refused.
  const std::optional<IniDocument::KeyValue> text = doc.keyValue(AppTitle, QStringLiteral("Text"));
  if (text && text->lineEnded)
    s.text = wyndle::ini::DecodeHexText(text->value, wyndle::ini::IniTextMask).value_or(QString());
  for (int i = 1; i <= RecentListCount; ++i) {
    const std::optional<IniDocument::KeyValue> recent = doc.keyValue(AppTitle, RecentListKey(i));
    if (!recent || !recent->lineEnded)
      continue;
    const QString path =
        wyndle::ini::DecodeHexText(recent->value, wyndle::ini::IniTextMask).value_or(QString());
    // Only absolute paths are taken. A skipped or repeated entry leaves no gap, and of two equal
    // paths the lower number, the newer one, stays.
    if (path.startsWith(u'/') && !s.recentLists.contains(path))
      s.recentLists.append(path);
  }
  return s;
}

wyndle::ini::IniWriteResult WindowSettings::save(const QString &iniPath) const {
  return wyndle::ini::WriteIniStrings(AppTitle, CloseEntries(*this), iniPath);
}

QList<IniEntry> FormPlacementEntries(int winState, const QRect &frame) {
  QList<IniEntry> entries{{QStringLiteral("WinState"), decimal(winState)}};
  // The frame keys are left out of the list altogether, not passed as null, because null would
  // remove the stored placement.
  if (winState != 0)
    return entries;
  entries.append({QStringLiteral("X"), decimal(frame.x())});
  entries.append({QStringLiteral("Y"), decimal(frame.y())});
  entries.append({QStringLiteral("H"), decimal(frame.height())});
  entries.append({QStringLiteral("W"), decimal(frame.width())});
  return entries;
}

wyndle::ini::IniWriteResult SaveFormPlacement(int winState, const QRect &frame, const QString &iniPath) {
  return wyndle::ini::WriteIniStrings(AppTitle, FormPlacementEntries(winState, frame), iniPath);
}

QList<IniEntry> CloseEntries(const WindowSettings &settings) {
  QList<IniEntry> entries = FormPlacementEntries(settings.winState, settings.frame);
  // Any code other than 0 is written as 1, so load accepts it again.
  entries.append({QStringLiteral("Code"), settings.code == 0 ? QStringLiteral("0") : QStringLiteral("1")});
  // The empty joint string encodes to the empty text, passed as null so
  // that the line goes.
  const QString text = wyndle::ini::EncodeHexText(settings.text, wyndle::ini::IniTextMask);
  entries.append({QStringLiteral("Text"), text.isEmpty() ? QString() : text});
  entries.append({QStringLiteral("Tag"), decimal(settings.tag)});
  entries.append({QStringLiteral("Name"), decimal(settings.name)});
  // Unlike Code, Tag and Name, which are written even when 0, these keys exist in the file only
  // for a value other than 0.
  const auto optional = [&](const char *key, int value) {
    entries.append({QString::fromLatin1(key), value == 0 ? QString() : decimal(value)});
  };
  optional("NewLine", settings.newLine);
  optional("FinalNewLine", settings.finalNewLine);
  optional("TocStyle", settings.tocStyle);
  optional("TocPath", settings.tocPath);
  optional("DetectBest", settings.detectBest);
  for (int i = 1; i <= WindowSettings::RecentListCount; ++i) {
    // value() gives an empty string past the end of the list, so old lines are removed when the
    // list got shorter: with two paths, RecentList3 and RecentList4 go. Paths after the fourth are
    // not written.
    const QString path = settings.recentLists.value(i - 1);
    entries.append({RecentListKey(i),
                    path.isEmpty() ? QString() : wyndle::ini::EncodeHexText(path, wyndle::ini::IniTextMask)});
  }
  return entries;
}

// An empty value gives 1 like a missing key, but text without leading digits gives 0.
int ReadExtIndex(const QString &iniPath) {
  return wyndle::ini::GetIniInt(AppTitle, QStringLiteral("ExtIndex"), 1, iniPath);
}

std::optional<wyndle::Charset> ReadOutputCharset(const QString &iniPath) {
  return wyndle::charsetFromExtIndex(ReadExtIndex(iniPath));
}

wyndle::ini::IniWriteResult WriteExtIndex(int index, const QString &iniPath) {
  return wyndle::ini::WriteIniString(AppTitle, QStringLiteral("ExtIndex"), decimal(index), iniPath);
}

// Stored as plain text, without the hexadecimal encoding used for Text and the recent lists.
QString ReadPreviewOutput(const QString &iniPath) {
  return wyndle::ini::GetIniString(AppTitle, QStringLiteral("PreviewOutput"), iniPath, QString());
}

wyndle::ini::IniWriteResult WritePreviewOutput(const QString &charset, const QString &iniPath) {
  return wyndle::ini::WriteIniString(AppTitle, QStringLiteral("PreviewOutput"), charset, iniPath);
}

QString ReadLanguage(const QString &iniPath) {
  return wyndle::ini::GetIniString(AppTitle, QStringLiteral("Language"), iniPath, QString());
}

wyndle::ini::IniWriteResult WriteLanguage(const QString &code, const QString &iniPath) {
  // "JA" counts as the default as well. The null QString passed below removes the key, so
  // ReadLanguage then returns the empty text.
  const bool byDefault = code.isEmpty() || code.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0;
  return wyndle::ini::WriteIniString(AppTitle, QStringLiteral("Language"), byDefault ? QString() : code,
                                     iniPath);
}

} // namespace wyndle
