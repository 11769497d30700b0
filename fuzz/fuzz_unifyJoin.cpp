// SPDX-License-Identifier: MIT
#include "encoding/codec.h"
#include "merge/merge.h"
#include "merge/mergeIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// One folder for the whole run.
const QString &folder() {
  // Memory-backed where there is one: the writer's flush costs nothing there.
  static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                               ? QStringLiteral("/dev/shm/wyndle-fuzz-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/wyndle-fuzz-XXXXXX"));
  static const QString path = dir.path();
  return path;
}

void writeFile(const QString &path, QByteArrayView bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(bytes.data(), bytes.size()) != bytes.size())
    std::abort();
}

QByteArray readAll(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    std::abort();
  return f.readAll();
}

// Lines as an editor numbers them: CR LF, a lone CR and a lone LF each end one.
QStringList lines(const QString &text) {
  QStringList out;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      out << line;
      line.clear();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    } else {
      line += c;
    }
  }
  out << line;
  return out;
}

struct Output {
  wyndle::Charset charset;
  wyndle::Charset reader; // what reads it back
  const char *name;
};
// Not ISO-2022-JP: an ESC in the text is written as it is and shifts the
// reading back, so lines cannot be checked.
const Output outputs[] = {{wyndle::Charset::Utf16Le, wyndle::Charset::Utf16Le, "out16.txt"},
                          {wyndle::Charset::Utf8, wyndle::Charset::Utf8, "out8.txt"},
                          {wyndle::Charset::Utf8NoMark, wyndle::Charset::Utf8, "out8n.txt"},
                          {wyndle::Charset::Utf7, wyndle::Charset::Utf7, "out7.txt"},
                          {wyndle::Charset::ShiftJis, wyndle::Charset::ShiftJis, "outsj.txt"},
                          {wyndle::Charset::EucJp, wyndle::Charset::EucJp, "outeuc.txt"},
                          {wyndle::Charset::Utf16Be, wyndle::Charset::Utf16Be, "out16be.txt"},
                          {wyndle::Charset::Utf16LeNoMark, wyndle::Charset::Utf16Le, "out16n.txt"}};

} // namespace

// The first byte picks 1 to 3 files and, above that, the output choices
// (line-break form, final break, table style and path); the next two bytes
// where the rest is cut between the files. The files are joined with a
// table of contents and headings into every output charset; each table line
// must name the line where its file's heading stands, and with a chosen form
// every break must be in it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3)
    return 0;
  const int count = 1 + data[0] % 3;
  const int choice = data[0] / 3;
  wyndle::UniteOptions options;
  options.headings = true;
  options.tableOfContents = true;
  constexpr wyndle::NewlineMode modes[] = {wyndle::NewlineMode::Keep, wyndle::NewlineMode::CrLf,
                                           wyndle::NewlineMode::Lf, wyndle::NewlineMode::Cr};
  options.newline = modes[choice % 4];
  options.finalNewline = (choice / 4) % 2 != 0;
  options.tocStyle = (choice / 8) % 2 != 0 ? wyndle::TocStyle::Grep : wyndle::TocStyle::Tag;
  options.tocPath = (choice / 16) % 2 != 0 ? wyndle::TocPath::Full : wyndle::TocPath::Name;
  const bool grep = options.tocStyle == wyndle::TocStyle::Grep;
  const QString eol = options.newline == wyndle::NewlineMode::Keep
                          ? QStringLiteral("\r\n")
                          : wyndle::newlineText(options.newline).toString();

  const QByteArrayView rest(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
  const qsizetype cut1 = count == 1 ? rest.size() : rest.size() * data[1] / 256;
  const qsizetype cut2 = count == 3 ? cut1 + (rest.size() - cut1) * data[2] / 256 : rest.size();
  const QByteArrayView pieces[] = {rest.first(cut1), rest.sliced(cut1, cut2 - cut1), rest.sliced(cut2)};

  const QString &dir = folder();
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    paths << dir + QStringLiteral("/f%1.txt").arg(i + 1);
    writeFile(paths.last(), pieces[i]);
  }

  // Into a file the join reads these small files twice.
  wyndle::mergeio::setReadTwiceFrom(1);
  for (const Output &o : outputs) {
    const QString output = dir + u'/' + QLatin1String(o.name);
    wyndle::JoinRequest request;
    request.entries = wyndle::fileEntries(paths, {});
    request.joint = QStringLiteral("\r\n--\r\n");
    request.mode = wyndle::JoinMode::Unify;
    request.output = o.charset;
    request.options = options;
    request.target = output;
    const wyndle::MergeResult r = wyndle::runJoin(request);
    if (!r.ok || r.mergedFiles != count || !r.missing.isEmpty())
      std::abort();
    const QByteArray bytes = readAll(output);
    QFile::remove(output); // a new file each time: no flush for a replaced one

    // Into a descriptor the body waits in a spool file instead of being
    // counted in a first reading: the bytes must be the same.
    const QString spooled = dir + QStringLiteral("/spooled.txt");
    const int fd =
        ::open(QFile::encodeName(spooled).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
      std::abort();
    request.target = wyndle::MergeTarget::Descriptor(fd, output, dir);
    const wyndle::MergeResult s = wyndle::runJoin(request);
    ::close(fd);
    if (!s.ok || s.replaced != r.replaced || readAll(spooled) != bytes)
      std::abort();

    const QString outName = options.tocPath == wyndle::TocPath::Full ? output : QLatin1String(o.name);
    const QString open = grep ? QStringLiteral(":") : QStringLiteral("(");
    const QString close = grep ? QStringLiteral(": ") : QStringLiteral("): ");
    const QString firstLine =
        outName + open + QString::number(count + 2) + close + QStringLiteral("f1.txt") + eol;
    if (!bytes.startsWith(wyndle::codec::ByteOrderMark(o.charset) +
                          *wyndle::codec::EncodeText(o.charset, firstLine)))
      std::abort();

    const QString text = wyndle::codec::DecodeBytes(o.reader, bytes);
    if (options.newline != wyndle::NewlineMode::Keep) {
      QString other = text;
      other.replace(eol, QString());
      if (other.contains(u'\r') || other.contains(u'\n'))
        std::abort();
    }
    const QStringList got = lines(text);
    if (got.size() < count + 2 || !got[count].isEmpty())
      std::abort();
    for (int i = 0; i < count; ++i) {
      const QString prefix = outName + open;
      const QString &entry = got[i];
      const QString tail = close + QStringLiteral("f%1.txt").arg(i + 1);
      if (!entry.startsWith(prefix) || !entry.endsWith(tail))
        std::abort();
      bool number = false;
      const qsizetype at =
          entry.mid(prefix.size(), entry.size() - prefix.size() - tail.size()).toLongLong(&number);
      if (!number || at < 1 || at > got.size() ||
          got[at - 1] != QChar(0x25A0) + QStringLiteral("f%1").arg(i + 1))
        std::abort();
    }
  }
  return 0;
}
