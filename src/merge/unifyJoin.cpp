// SPDX-License-Identifier: MIT
#include "encoding/charsets.h"
#include "encoding/codec.h"
#include "encoding/detector.h"
#include "merge/joinSteps.h"
#include "merge/merge.h"
#include "merge/mergeIo.h"
#include "merge/readAhead.h"
#include "merge/unitePipeline.h"
#include "support/pathCodec.h"
#include "support/pathHelpers.h"

#include <QThread>

#include <algorithm>
#include <optional>
#include <vector>

namespace wyndle {

using namespace mergeio;

namespace {

// A byte of a file name that is not UTF-8 stands for no character, so it is
// written as "?", counted like any character the charset cannot hold. A CR
// or LF in a name would add lines to the heading and throw the table's line
// numbers off, so it goes the same way.
QString writableName(QString text, MergeResult &result) {
  for (QChar &c : text) {
    if (isEscapedByte(c) || c == u'\r' || c == u'\n') {
      c = u'?';
      ++result.replaced;
      ++result.nameBytesReplaced;
    }
  }
  return text;
}

// The break the join writes for its own lines (heading, table): CR LF, as
// always, unless one form was chosen.
QString ownLineBreak(NewlineMode mode) {
  return mode == NewlineMode::Keep ? QStringLiteral("\r\n") : newlineText(mode).toString();
}

// The joint's breaks in the chosen form.
QString jointText(const QString &joint, NewlineMode mode) {
  if (mode == NewlineMode::Keep)
    return joint;
  NewlineFilter filter(mode);
  QString text;
  filter.put(joint, text);
  filter.finish(text);
  return text;
}

struct TocEntry {
  qint64 lineBreaksBefore;
  QString name;
};

class Unite {
public:
  Unite(const QStringList &filePaths, const QString &jointString, const UniteOptions &uniteOptions,
        const MergeTarget &mergeTarget, Charset code, const GivenCharsets &givenCharsets,
        const MergeProgressCallback &callback)
      : paths(filePaths), joint(jointString), options(uniteOptions), target(mergeTarget),
        outputPath(mergeTarget.path), outputCharset(code), given(givenCharsets),
        progress(filePaths, callback) {
    out.emplace(mergeTarget);
  }

  MergeResult run();

private:
  // Again: the join goes on the one-reading way.
  enum class Step { Ok, Failed, Cancelled, Again };

  Step fail(const IoError &e) {
    error = e;
    return Step::Failed;
  }
  Step failOutput(IoError::Operation operation, int errnum) {
    return fail(IoError::fromErrno(operation, outputPath, errnum));
  }
  Step mergeOne(InputFile &in, std::optional<Charset> charsetGiven, UnitePipeline &body);
  Step mergeRead(const QString &path, ReadAhead::File file, UnitePipeline &body);
  Step startFile(const QString &path, UnitePipeline &body);
  Step fromPipeline(UnitePipeline::Status status) {
    switch (status) {
    case UnitePipeline::Status::Ok:
      return Step::Ok;
    case UnitePipeline::Status::Failed:
      return Step::Failed;
    case UnitePipeline::Status::Cancelled:
      return Step::Cancelled;
    }
    return Step::Failed;
  }
  Step readInputs(UnitePipeline &body, bool regularOnly);
  Step writeTable(const std::vector<TocEntry> &entries);
  Step copySpool();
  bool openSpool();
  std::function<bool(QByteArrayView)> outputSink();
  bool canReadTwice() const;
  Step joinInTwoReadings();
  Step joinThroughSpool();
  Step join();
  bool writeOut(QByteArrayView bytes) { return out->write(bytes); }

  const QStringList &paths;
  const QString &joint;
  const UniteOptions &options;
  const MergeTarget &target;
  const QString &outputPath;
  const Charset outputCharset;
  const GivenCharsets &given;
  Progress progress;
  std::optional<Output> out;
  SpoolFile spool;
  QByteArray buffer;
  std::vector<TocEntry> toc;
  IoError error;
  MergeResult result;
};

// What goes before a file's text: the joint, its mark for the table, its heading.
Unite::Step Unite::startFile(const QString &path, UnitePipeline &body) {
  const bool first = result.mergedFiles == 0;
  if (!first && !joint.isEmpty())
    if (const Step step = fromPipeline(body.addText(jointText(joint, options.newline))); step != Step::Ok)
      return step;
  if (options.tableOfContents) {
    toc.push_back({0, GetNamePart(path)});
    body.mark();
  }
  if (options.headings) {
    const QString eol = ownLineBreak(options.newline);
    const QString heading = QChar(0x25A0) + writableName(GetTitle(path), result) + eol + eol;
    if (const Step step = fromPipeline(body.addText(heading)); step != Step::Ok)
      return step;
  }
  return Step::Ok;
}

// A file read ahead goes in as one read of the whole would.
Unite::Step Unite::mergeRead(const QString &path, ReadAhead::File file, UnitePipeline &body) {
  if (const Step step = startFile(path, body); step != Step::Ok)
    return step;
  body.beginFile(file.charset, charsetInfo(file.charset).decodes);
  if (const Step step = fromPipeline(body.addBytes(std::move(file.bytes))); step != Step::Ok)
    return step;
  if (const Step step = fromPipeline(body.endFile()); step != Step::Ok)
    return step;
  ++result.mergedFiles;
  return Step::Ok;
}

Unite::Step Unite::mergeOne(InputFile &in, std::optional<Charset> charsetGiven, UnitePipeline &body) {
  if (const Step step = startFile(in.path(), body); step != Step::Ok)
    return step;

  // Each chunk is a buffer of its own: the pipeline keeps it until a worker
  // has converted it.
  QByteArray chunk = body.takeBuffer(ChunkSize);
  qint64 n = in.readFull(chunk.data(), chunk.size());
  if (n < 0)
    return fail(in.error());
  // An empty file is the empty text; detection needs a byte to look at.
  const Charset charset = charsetGiven ? *charsetGiven
                          : n == 0     ? Charset::ShiftJis
                                   : wyndle::detector::detectCharset(QByteArrayView(chunk.constData(), n));
  body.beginFile(charset, charsetInfo(charset).decodes);
  while (n > 0) {
    UnitePipeline::Status status;
    if (n < ChunkSize / 2) {
      // A short read (a small file's whole text) goes on as a copy: a piece
      // may hold many of them, and need not hold a whole buffer for each.
      status = body.addBytes(QByteArray(chunk.constData(), n));
    } else {
      chunk.truncate(n);
      status = body.addBytes(std::move(chunk));
      chunk = body.takeBuffer(ChunkSize);
    }
    if (const Step step = fromPipeline(status); step != Step::Ok)
      return step;
    n = in.readFull(chunk.data(), chunk.size());
    if (n < 0)
      return fail(in.error());
  }
  body.recycle(std::move(chunk));
  if (const Step step = fromPipeline(body.endFile()); step != Step::Ok)
    return step;
  ++result.mergedFiles;
  return Step::Ok;
}

Unite::Step Unite::writeTable(const std::vector<TocEntry> &entries) {
  wyndle::codec::StreamEncoder encoder(outputCharset);
  const qint64 tableLines = qint64(entries.size());
  const QString eol = ownLineBreak(options.newline);
  QByteArray bytes;
  bytes.reserve(2 * ChunkSize);
  for (const TocEntry &entry : entries) {
    const QString line = tocLine(options.tocStyle, options.tocPath, outputPath,
                                 tableLines + 2 + entry.lineBreaksBefore, entry.name);
    encoder.encode(writableName(line, result) + eol, bytes);
    if (bytes.size() >= ChunkSize) {
      if (!writeOut(bytes))
        return fail(out->error());
      bytes.resize(0);
    }
  }
  encoder.encode(eol, bytes);
  encoder.finish(bytes);
  result.replaced += encoder.replacedCount();
  if (!writeOut(bytes))
    return fail(out->error());
  return Step::Ok;
}

Unite::Step Unite::copySpool() {
  if (!spool.rewind())
    return failOutput(IoError::Operation::Read, spool.lastErrno());
  Progress quiet(QStringList(), {});
  int spoolErrno = 0;
  switch (copyRest(spool.handle(), *out, buffer, quiet, &spoolErrno)) {
  case CopyStatus::Done:
  case CopyStatus::Cancelled:
    return progress.report() ? Step::Ok : Step::Cancelled;
  case CopyStatus::InputFailed:
    return failOutput(IoError::Operation::Read, spoolErrno);
  case CopyStatus::OutputFailed:
    return fail(out->error());
  }
  return Step::Ok;
}

Unite::Step Unite::readInputs(UnitePipeline &body, bool regularOnly) {
  // Readers beside the workers, for the calling thread's opening and
  // detecting of each small file; none on one core.
  const int cores = QThread::idealThreadCount();
  ReadAhead ahead(paths, given, progress, cores > 1 ? std::clamp(cores / 2, 1, 4) : 0);
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QString &path = paths[i];
    if (ReadAhead::File file; ahead.take(i, &file)) {
      if (const Step step = mergeRead(path, std::move(file), body); step != Step::Ok)
        return step;
      if (const Step step = fromPipeline(body.fileDone()); step != Step::Ok)
        return step;
      continue;
    }
    InputFile in;
    switch (in.open(path, progress.existedAtStart(i))) {
    case InputFile::Status::Missing:
      result.missing << path;
      break;
    case InputFile::Status::Failed:
      return fail(in.error());
    case InputFile::Status::Opened:
      // What is not a file (a pipe) cannot be read a second time.
      if (regularOnly && !in.isRegular())
        return Step::Again;
      if (const Step step = mergeOne(in, givenCharset(given, i), body); step != Step::Ok)
        return step;
      break;
    }
    if (const Step step = fromPipeline(body.fileDone()); step != Step::Ok)
      return step;
  }
  if (const Step step = fromPipeline(body.finish()); step != Step::Ok)
    return step;
  result.replaced += body.replaced();
  for (qsizetype i = 0; i < qsizetype(toc.size()); ++i)
    toc[size_t(i)].lineBreaksBefore = body.lineBreaksAt(i);
  result.noneFound = result.mergedFiles == 0;
  return Step::Ok;
}

bool Unite::openSpool() {
  if (spool.open(target.scratchFolder()))
    return true;
  failOutput(IoError::Operation::Create, spool.lastErrno());
  return false;
}

std::function<bool(QByteArrayView)> Unite::outputSink() {
  return [this](QByteArrayView bytes) {
    if (writeOut(bytes))
      return true;
    fail(out->error());
    return false;
  };
}

// Only files can be read twice, and only a file output can be dropped when
// the second reading finds that one of them changed. Small files are
// cheaper spooled.
bool Unite::canReadTwice() const {
  if (!options.tableOfContents || target.descriptor >= 0 || !progress.onlyRegularAtStart())
    return false;
  const qint64 files = progress.regularFilesAtStart();
  return files > 0 && progress.regularBytesAtStart() >= files * readTwiceFrom();
}

// The table's line numbers come from a first reading that only counts; the
// table then goes first and the body straight behind it. Again when the
// second reading counted otherwise (a file changed in between).
Unite::Step Unite::joinInTwoReadings() {
  {
    UnitePipeline count(
        outputCharset, true, [](QByteArrayView) { return true; }, progress, options.newline,
        options.finalNewline);
    count.countOnly();
    if (const Step step = readInputs(count, true); step != Step::Ok)
      return step;
  }
  const std::vector<TocEntry> counted = std::move(toc);
  toc.clear();
  result = MergeResult();
  progress.secondReading();

  if (const Step step = writeTable(counted); step != Step::Ok)
    return step;
  UnitePipeline body(outputCharset, true, outputSink(), progress, options.newline, options.finalNewline);
  if (const Step step = readInputs(body, true); step != Step::Ok)
    return step;
  const bool same =
      toc.size() == counted.size() &&
      std::equal(toc.begin(), toc.end(), counted.begin(), [](const TocEntry &a, const TocEntry &b) {
        return a.lineBreaksBefore == b.lineBreaksBefore && a.name == b.name;
      });
  return same ? Step::Ok : Step::Again;
}

// The table's line numbers are known only once the whole body has been
// counted, so the body waits in a spool file and is copied behind it.
Unite::Step Unite::joinThroughSpool() {
  const auto sink = [this](QByteArrayView bytes) {
    if (spool.write(bytes))
      return true;
    failOutput(IoError::Operation::Write, spool.lastErrno());
    return false;
  };
  {
    UnitePipeline body(outputCharset, true, sink, progress, options.newline, options.finalNewline);
    if (const Step step = readInputs(body, false); step != Step::Ok)
      return step;
  }
  if (const Step step = writeTable(toc); step != Step::Ok)
    return step;
  return copySpool();
}

Unite::Step Unite::join() {
  if (!charsetInfo(outputCharset).encodes)
    return fail(IoError::withDetail(IoError::Operation::Encode, outputPath, charsetName(outputCharset)));
  if (const std::optional<IoError> refused = progress.refuseMissing(paths, options, &result.missing))
    return fail(*refused);
  if (!out->open())
    return fail(out->error());
  const bool twice = canReadTwice();
  if (options.tableOfContents && !twice && !openSpool())
    return Step::Failed;
  if (twice)
    progress.readTwice();
  if (!progress.report())
    return Step::Cancelled;
  if (!writeOut(wyndle::codec::ByteOrderMark(outputCharset)))
    return fail(out->error());
  buffer.resize(ChunkSize);

  if (!options.tableOfContents) {
    UnitePipeline body(outputCharset, false, outputSink(), progress, options.newline, options.finalNewline);
    return readInputs(body, false);
  }
  if (twice) {
    const Step step = joinInTwoReadings();
    if (step != Step::Again)
      return step;
    // Start over into a new temporary file; the one written is dropped.
    out->cancel();
    out.emplace(target);
    if (!out->open() || !writeOut(wyndle::codec::ByteOrderMark(outputCharset)))
      return fail(out->error());
    if (!openSpool())
      return Step::Failed;
    toc.clear();
    result = MergeResult();
    error = IoError();
    progress.readAgain();
  }
  return joinThroughSpool();
}

MergeResult Unite::run() {
  const Step step = join();
  if (step == Step::Ok && out->commit()) {
    result.ok = true;
    return result;
  }
  out->cancel();
  result.cancelled = step == Step::Cancelled;
  if (step != Step::Cancelled)
    result.error = error.isSet() ? error : out->error();
  return result;
}

} // namespace

MergeResult mergeio::unifyJoin(const QStringList &paths, const QString &joint, const UniteOptions &options,
                               const MergeTarget &target, Charset output, const GivenCharsets &given,
                               const MergeProgressCallback &progress) {
  return Unite(paths, joint, options, target, output, given, progress).run();
}

} // namespace wyndle
