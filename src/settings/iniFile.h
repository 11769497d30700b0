// SPDX-License-Identifier: MIT
#pragma once

#include "settings/iniDocument.h"
#include "support/ioError.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringView>

#include <optional>

// The settings file: a Windows private-profile (INI) file read and written
// with the behaviour of the Windows functions. Lines that a write does not
// change keep their bytes.
namespace wyndle::ini {

// The section every caller uses: the application title.
inline const QString AppTitle = QStringLiteral("Wyndle");

// What GetIniString returns at most: its 32,767-character buffer less the NUL.
inline constexpr qsizetype MaxIniString = 32766;

// The mask of the joint string's bytes in the file. Files written with it
// must read back, so it never changes.
inline constexpr quint8 IniTextMask = 0xA5;

// The signed decimal at the start of value ("12.7" is 12, "-3x" is -3, "x"
// is 0), held to the 32-bit range; defaultValue for an empty value.
int ParseIniInt(QStringView value, int defaultValue);

// The key's integer, or defaultValue for a missing key, section or file.
int GetIniInt(const QString &section, const QString &key, int defaultValue, const QString &path);

// The key's value, or defaultValue when it is missing; at most MaxIniString
// characters.
QString GetIniString(const QString &section, const QString &key, const QString &path,
                     const QString &defaultValue);

// The key's whole value, uncut; absent for a missing key, section or file.
std::optional<QString> ReadIniValue(const QString &section, const QString &key, const QString &path);

struct IniWriteResult {
  bool ok = false;
  wyndle::IoError error; // set when !ok
};

// Sets the key, creating the file (and its folder) and the section as needed.
// A null value removes the key; an empty one writes "key=". The file is
// replaced whole or not at all; an existing file that cannot be read is left
// alone and the write fails.
IniWriteResult WriteIniString(const QString &section, const QString &key, const QString &value,
                              const QString &path);

// Several keys of one section set in order, in one replacement of the file.
struct IniEntry {
  QString key;
  QString value; // null removes the key
};
IniWriteResult WriteIniStrings(const QString &section, const QList<IniEntry> &entries, const QString &path);

// A settings file larger than this is not read: no settings are that long.
// (A link to /dev/zero is refused anyway: it is not a regular file.)
inline constexpr qint64 MaxSettingsFileSize = qint64(16) << 20;

// Whether the file at path may be read and replaced, and why not. Only a
// regular file of at most MaxSettingsFileSize bytes is read; only a regular
// file owned by the user running the program (or no file yet) is written,
// and a symbolic link is followed only when the link and its target are
// both that user's: a link planted by someone else in a folder others can
// write must not steer this user's write.
enum class SettingsFileUse {
  Usable,     // read and written (a missing file: written)
  NotRegular, // a FIFO, a device, a folder: neither read nor written
  TooLarge,   // neither read nor written
  NotOwned,   // read, never written: the file, the link or its target is another user's
};
SettingsFileUse CheckSettingsFile(const QString &path);

// The file's lines; an empty document for a missing file. A file that exists
// but cannot be read gives an empty document and sets *error.
wyndle::IniDocument ReadIniDocument(const QString &path, wyndle::IoError *error = nullptr);

// "&" and the hexadecimal digits (upper case, no leading zero) of each byte of
// the text's UTF-16LE bytes XOR mask; the empty text for an empty text.
QString EncodeHexText(QStringView text, quint8 mask);

// The text of an encoded value; absent when the value is not a well-formed
// encoding (no leading "&", an empty part, a part that is not hexadecimal or
// above FF, an odd number of bytes). The empty value gives the empty text.
std::optional<QString> DecodeHexText(QStringView value, quint8 mask);

// Where the settings file lives: programFolder/setting.ini when the program
// runs from its build folder, or when that file already stands there (a
// portable copy) and the folder is not an installation's; otherwise
// $XDG_CONFIG_HOME/Wyndle/setting.ini, by default ~/.config/Wyndle/setting.ini.
// A writable folder alone is no reason: root can write /usr/bin.
QString IniFilePathFor(const QString &programFolder, bool fileExists, bool buildFolder, bool installed,
                       const QProcessEnvironment &env);
// The same, looking at the file system: a build folder is the bin folder of
// a CMake build (CMakeCache.txt beside it), an installation's is PREFIX/bin
// with the guide in PREFIX/share/doc/wyndle.
QString IniFilePath(const QString &programFolder,
                    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

} // namespace wyndle::ini
