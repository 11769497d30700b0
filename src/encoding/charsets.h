// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <string_view>

// The one table of the charsets Wyndle reads and writes. Everything else holds
// a Charset; names are looked up here only where they come in or go out (the
// settings, the save dialog, the command line, the detector's answer).
namespace wyndle {

// The byte encodings the converters know. Utf8NoMark and Utf16LeNoMark are
// UTF-8 and UTF-16 written without their byte order mark: outputs only,
// never detected. A charset given by one of ICU's names is a value past the
// rows (see icuCharsets.h); it has a row of its own made when first named.
enum class Charset { ShiftJis, Jis, EucJp, Utf16Le, Utf8, Utf7, Utf16Be, Utf8NoMark, Utf16LeNoMark };

struct CharsetInfo {
  Charset charset;
  std::string_view detectorName; // what detectName answers; empty: never detected
  std::string_view writerName;   // the output charset's name; empty: not offered as an output
  std::string_view mark;         // the byte order mark a written file starts with
  bool encodes;                  // the converter writes these bytes
  bool decodes;                  // the converter reads these bytes
  int extIndex;                  // the save dialog's file type number (ExtIndex); 0: not in the dialog
  const char *saveLabel;         // that file type's description (UTF-8, translated where shown)
  std::u16string_view savePattern;
  std::string_view displayName = {}; // the charset's common name, shown to users
  std::string_view aliases = {};     // more names it goes by, separated by spaces

  QString detectorQName() const;
  QString writerQName() const;
  QString displayQName() const;
  QByteArray byteOrderMark() const { return QByteArray(mark.data(), qsizetype(mark.size())); }
};

// Every row, outputs first in the order they are offered.
std::span<const CharsetInfo> charsetTable();
const CharsetInfo &charsetInfo(Charset charset);

// A detector or writer name or an alias, without regard to case ("SJIS",
// "shift_jis", "CP932"), or the name of a charset given by ICU's name.
std::optional<Charset> charsetFromName(QStringView name);
// A writer name only, without regard to case: the output charsets.
std::optional<Charset> outputCharsetFromName(QStringView name);
// The charset of the save dialog's file type number; absent when it names none.
std::optional<Charset> charsetFromExtIndex(int extIndex);

// The writer names of the output charsets, in table order, each once (the
// two UTF-8 rows share theirs).
QStringList outputCharsetNames();
// The name to show for charset: the writer's, else the detector's.
QString charsetName(Charset charset);
// The detector's name of charset ("SJIS", "UNICODE"...), as the command line
// and its JSON print it.
inline QString detectorName(Charset charset) { return charsetInfo(charset).detectorQName(); }
// Every charset of the rows that can be read, in enum order, and their
// detector names.
QList<Charset> decodableCharsets();
QStringList decodableCharsetNames();

// The charset whose bytes charset writes: the row with the mark for one
// without.
Charset bytesCharset(Charset charset);

// What a name from the command line or a list is for: an output charset
// (--charset) or how to read an input (--from, --list, the window).
enum class CharsetUse { Output, Input };

// The charset a user's name stands for: any name of a row, without regard to
// case, or a name ICU has for a row's converter ("Shift-JIS", "x-euc-jp");
// for an input also any charset ICU reads by that name. Absent when it names
// none for use.
std::optional<Charset> charsetForUse(QStringView name, CharsetUse use);
// Every name of the rows that serve use, each once, in table order: what
// --charset or --from offers (ICU's names are in icuCharsetNames()).
QStringList charsetNames(CharsetUse use);
// The known names nearest to a name that named nothing, best first (at most
// three; empty when none is near).
QStringList nearestCharsetNames(QStringView name, CharsetUse use);

// The automatic join's save dialog: one row per file type, in ExtIndex
// order, each writing one output charset.
struct SaveDialogRow {
  Charset charset;
  int extIndex;        // the row's number, as the settings keep the last one chosen
  QString description; // translated
  QString pattern;
};
QList<SaveDialogRow> saveDialogRows();
// The same rows as a filter list: description NUL pattern NUL for each, then
// one more NUL.
QString AutomaticFilterList();

} // namespace wyndle
