// SPDX-License-Identifier: MIT
#include "settings/iniDocument.h"
#include "settings/iniFile.h"
#include "settings/windowSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QSize Designed(8055, 6150);

// One folder for the whole run.
const QString &iniPath() {
  // Memory-backed where there is one: the writer's flush costs nothing there.
  static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                               ? QStringLiteral("/dev/shm/wyndle-fuzz-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/wyndle-fuzz-XXXXXX"));
  static const QString path = dir.filePath(QStringLiteral("setting.ini"));
  return path;
}

QByteArray readAll(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    std::abort();
  return f.readAll();
}

bool same(const wyndle::WindowSettings &a, const wyndle::WindowSettings &b) {
  return a.frame == b.frame && a.winState == b.winState && a.code == b.code && a.tag == b.tag &&
         a.name == b.name && a.text == b.text && a.newLine == b.newLine && a.finalNewLine == b.finalNewLine &&
         a.tocStyle == b.tocStyle && a.tocPath == b.tocPath;
}

} // namespace

// Arbitrary bytes as setting.ini: read as the window reads it, written back
// as the window's close writes it, read again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  // Lines that nothing changes keep their bytes.
  if (wyndle::IniDocument::fromBytes(bytes).toBytes() != bytes)
    std::abort();

  const QString &ini = iniPath();
  {
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
      std::abort();
  }
  const wyndle::WindowSettings first = wyndle::WindowSettings::load(ini, Designed);
  const int extIndex = wyndle::ReadExtIndex(ini);
  const QString other =
      wyndle::ini::GetIniString(QStringLiteral("Other"), QStringLiteral("Text"), ini, "<none>");
  if (first.winState < 0 || first.winState > 2 || first.code < 0 || first.code > 1 || first.tag < 0 ||
      first.tag > 1 || first.name < 0 || first.name > 1 || first.frame.width() <= 0 ||
      first.frame.height() <= 0 || first.newLine < 0 || first.newLine > 3 || first.finalNewLine < 0 ||
      first.finalNewLine > 1 || first.tocStyle < 0 || first.tocStyle > 1 || first.tocPath < 0 ||
      first.tocPath > 1)
    std::abort();

  if (!first.save(ini).ok)
    std::abort();
  const QByteArray saved = readAll(ini);
  const wyndle::WindowSettings second = wyndle::WindowSettings::load(ini, Designed);
  if (!same(first, second))
    std::abort();
  // What the close does not write stays as it was.
  if (wyndle::ReadExtIndex(ini) != extIndex ||
      wyndle::ini::GetIniString(QStringLiteral("Other"), QStringLiteral("Text"), ini, "<none>") != other)
    std::abort();
  // A second close with the same settings changes nothing.
  if (!second.save(ini).ok || readAll(ini) != saved)
    std::abort();
  return 0;
}
