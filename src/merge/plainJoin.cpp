// SPDX-License-Identifier: MIT
#include "encoding/codec.h"
#include "encoding/detector.h"
#include "merge/joinSteps.h"
#include "merge/lineEndings.h"
#include "merge/merge.h"
#include "merge/mergeIo.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unistd.h>

namespace wyndle {

using namespace mergeio;

namespace {

// Detection looks at 1000 bytes and a few past them.
constexpr qint64 HeadSize = 4096;

MergeResult failed(MergeResult result, Output &out, const IoError &error) {
  out.cancel();
  result.ok = false;
  result.error = error;
  return result;
}

MergeResult cancelled(MergeResult result, Output &out) {
  out.cancel();
  result.ok = false;
  result.cancelled = true;
  return result;
}

// The raw-bytes watch, with the charset its break is written in.
struct BreakWatch : RawBreakWatch {
  explicit BreakWatch(Charset c)
      : RawBreakWatch(c == Charset::Utf16Le || c == Charset::Utf16Be, c == Charset::Utf16Be), charset(c) {}
  Charset charset;
};

// A head of 7-bit bytes that the detector takes for Shift_JIS only for want
// of anything else: it says nothing about the file's encoding.
bool withoutEvidence(QByteArrayView head) {
  return std::all_of(head.begin(), head.end(), [](char c) { return uchar(c) < 0x80; }) &&
         (head.isEmpty() || wyndle::detector::detectCharset(head) == Charset::ShiftJis);
}

// The charset of the first file after first that tells one: given, or seen
// in its head; nothing when none does.
std::optional<Charset> laterEvidence(const QStringList &paths, qsizetype first, const GivenCharsets &given,
                                     QByteArray &buffer) {
  for (qsizetype i = first + 1; i < paths.size(); ++i) {
    if (const std::optional<Charset> g = givenCharset(given, i))
      return g;
    InputFile in;
    if (in.open(paths[i], false) != InputFile::Status::Opened || !in.isRegular())
      continue;
    const qint64 n = in.readFull(buffer.data(), HeadSize);
    if (n <= 0)
      continue;
    const QByteArrayView head(buffer.constData(), n);
    if (!withoutEvidence(head))
      return wyndle::detector::detectCharset(head);
  }
  return std::nullopt;
}

} // namespace

MergeResult mergeio::plainJoin(const QStringList &paths, const QString &joint, const UniteOptions &options,
                               const MergeTarget &target, const GivenCharsets &given,
                               const MergeProgressCallback &progressCallback) {
  MergeResult result;
  Progress progress(paths, progressCallback);
  Output out(target);
  if (const std::optional<IoError> refused = progress.refuseMissing(paths, options, &result.missing))
    return failed(result, out, *refused);
  if (!out.open())
    return failed(result, out, out.error());
  if (!progress.report())
    return cancelled(result, out);

  QByteArray buffer(ChunkSize, Qt::Uninitialized);
  Charset jointCharset = Charset::ShiftJis;
  std::optional<QByteArray> jointBytes;
  qsizetype jointReplaced = 0;

  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QString &path = paths[i];
    InputFile in;
    switch (in.open(path, progress.existedAtStart(i))) {
    case InputFile::Status::Missing:
      result.missing << path;
      if (!progress.fileDone())
        return cancelled(result, out);
      continue;
    case InputFile::Status::Failed:
      return failed(result, out, in.error());
    case InputFile::Status::Opened:
      break;
    }

    // The joint before every file but the first, in the first file's encoding.
    const auto writeJoint = [&]() -> std::optional<MergeResult> {
      if (!jointBytes)
        return failed(result, out,
                      IoError::withDetail(IoError::Operation::EncodeJoint, path,
                                          charsetInfo(jointCharset).detectorQName()));
      if (!out.write(*jointBytes))
        return failed(result, out, out.error());
      result.replaced += jointReplaced;
      return std::nullopt;
    };

    // A final break needs the file's own encoding, and its bytes read here.
    std::optional<BreakWatch> watch;
    qint64 headBytes = 0;
    if (result.mergedFiles == 0 || options.finalNewline) {
      // The joint takes the first file's encoding; an empty file reads as
      // Shift_JIS, as a file of plain 7-bit text does.
      const qint64 n = in.readFull(buffer.data(), HeadSize);
      if (n < 0)
        return failed(result, out, in.error());
      headBytes = n;
      const QByteArrayView head(buffer.constData(), n);
      // A charset the user gave stands for the detected one.
      const std::optional<Charset> g = givenCharset(given, i);
      const Charset charset = g ? *g : n == 0 ? Charset::ShiftJis : wyndle::detector::detectCharset(head);
      if (result.mergedFiles == 0 && !joint.isEmpty()) {
        jointCharset = charset;
        // A first file of plain ASCII would put the joint in Shift_JIS
        // whatever the others are: the first file that tells decides.
        if (!g && withoutEvidence(head)) {
          QByteArray scratch(HeadSize, Qt::Uninitialized);
          if (const std::optional<Charset> later = laterEvidence(paths, i, given, scratch))
            jointCharset = *later;
        }
        jointBytes = wyndle::codec::EncodeText(jointCharset, joint, &jointReplaced);
      } else if (result.mergedFiles > 0 && !joint.isEmpty()) {
        if (const std::optional<MergeResult> stop = writeJoint())
          return *stop;
      }
      if (options.finalNewline) {
        watch.emplace(charset);
        watch->add(head);
      }
      if (!out.write(head))
        return failed(result, out, out.error());
      if (!progress.addBytes(n))
        return cancelled(result, out);
    } else if (!joint.isEmpty()) {
      if (const std::optional<MergeResult> stop = writeJoint())
        return *stop;
    }

    const auto endFile = [&]() -> std::optional<MergeResult> {
      if (watch && watch->needsBreak()) {
        const std::optional<QByteArray> lineBreak =
            wyndle::codec::EncodeText(watch->charset, watch->ownBreak());
        if (lineBreak && !out.write(*lineBreak))
          return failed(result, out, out.error());
      }
      ++result.mergedFiles;
      if (!progress.fileDone())
        return cancelled(result, out);
      return std::nullopt;
    };

    // Where the head did not show the file's first break, or the input cannot
    // be read again at its end, its bytes go by here; otherwise the kernel
    // copies the rest and only the last bytes are read back.
    if (watch && (!watch->knowsOwnBreak() || !in.isRegular())) {
      for (;;) {
        const qint64 n = in.readFull(buffer.data(), buffer.size());
        if (n < 0)
          return failed(result, out, in.error());
        if (n == 0)
          break;
        const QByteArrayView piece(buffer.constData(), n);
        watch->add(piece);
        if (!out.write(piece))
          return failed(result, out, out.error());
        if (!progress.addBytes(n))
          return cancelled(result, out);
      }
      if (const std::optional<MergeResult> stop = endFile())
        return *stop;
      continue;
    }

    int inErrno = 0;
    switch (copyRest(in.handle(), out, buffer, progress, &inErrno)) {
    case CopyStatus::Done:
      break;
    case CopyStatus::InputFailed:
      return failed(result, out, IoError::fromErrno(IoError::Operation::Read, path, inErrno));
    case CopyStatus::OutputFailed:
      return failed(result, out, out.error());
    case CopyStatus::Cancelled:
      return cancelled(result, out);
    }
    if (watch) {
      const off_t total = ::lseek(in.handle(), 0, SEEK_CUR);
      if (total < 0)
        return failed(result, out, IoError::fromErrno(IoError::Operation::Read, path, errno));
      if (total > headBytes) {
        char tail[3];
        const qint64 want = std::min<qint64>(3, total);
        const ssize_t got = ::pread(in.handle(), tail, size_t(want), total - want);
        if (got != want)
          return failed(result, out,
                        IoError::fromErrno(IoError::Operation::Read, path, got < 0 ? errno : EIO));
        watch->endWith(QByteArrayView(tail, want), total);
      }
    }
    if (const std::optional<MergeResult> stop = endFile())
      return *stop;
  }

  result.noneFound = result.mergedFiles == 0;
  if (!out.commit())
    return failed(result, out, out.error());
  result.ok = true;
  return result;
}

} // namespace wyndle
