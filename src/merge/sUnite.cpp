#include "encoding/charsetCodec.h"
#include "encoding/charsets.h"
#include "encoding/modADOS.h"
#include "encoding/modJudge.h"
#include "merge/merge.h"
#include "merge/mergeIo.h"
#include "merge/unitePipeline.h"
#include "support/pathCodec.h"
#include "support/pathHelpers.h"

#include <vector>

namespace wyndle {

using namespace mergeio;

namespace {

// A byte of a file name that is not UTF-8 stands for no character, so it is
// written as "?", counted like any character the charset cannot hold. A CR
// or LF in a name would add lines to the heading and throw the table's line
// numbers off, so it goes the same way.
QString writableName(QString text, qsizetype &replaced) {
  for (QChar &c : text) {
    if (isEscapedByte(c) || c == u'\r' || c == u'\n') {
      c = u'?';
      ++replaced;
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
        strRes(mergeTarget.path), strCode(code), given(givenCharsets), progress(filePaths, callback),
        out(mergeTarget) {}

  MergeResult run();

private:
  enum class Step { Ok, Failed, Cancelled };

  Step fail(const IoError &e) {
    error = e;
    return Step::Failed;
  }
  Step failOutput(IoError::Operation operation, int errnum) {
    return fail(IoError::fromErrno(operation, strRes, errnum));
  }
  Step mergeOne(InputFile &in, std::optional<Charset> charsetGiven, UnitePipeline &body);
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
  Step writeTableAndBody();
  bool writeOut(QByteArrayView bytes) { return out.write(bytes); }

  const QStringList &paths;
  const QString &joint;
  const UniteOptions &options;
  const MergeTarget &target;
  const QString &strRes;
  const Charset strCode;
  const GivenCharsets &given;
  Progress progress;
  Output out;
  SpoolFile spool;
  QByteArray buffer;
  std::vector<TocEntry> toc;
  IoError error;
  MergeResult result;
};

Unite::Step Unite::mergeOne(InputFile &in, std::optional<Charset> charsetGiven, UnitePipeline &body) {
  const bool first = result.mergedFiles == 0;
  if (!first && !joint.isEmpty())
    if (const Step step = fromPipeline(body.addText(jointText(joint, options.newline))); step != Step::Ok)
      return step;
  if (options.tableOfContents) {
    toc.push_back({0, GetFileNamePart(in.path())});
    body.mark();
  }
  if (options.headings) {
    const QString eol = ownLineBreak(options.newline);
    const QString heading = QChar(0x25A0) + writableName(GetBaseName(in.path()), result.replaced) + eol + eol;
    if (const Step step = fromPipeline(body.addText(heading)); step != Step::Ok)
      return step;
  }

  // Each chunk is a buffer of its own: the pipeline keeps it until a worker
  // has converted it.
  QByteArray chunk = body.takeBuffer(ChunkSize);
  qint64 n = in.readFull(chunk.data(), chunk.size());
  if (n < 0)
    return fail(in.error());
  // An empty file is the empty text; detection needs a byte to look at.
  const Charset charset = charsetGiven ? *charsetGiven
                          : n == 0     ? Charset::ShiftJis
                                       : modJudge::JudgeCharset(QByteArrayView(chunk.constData(), n));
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

Unite::Step Unite::writeTableAndBody() {
  // The table's line numbers are known only once the whole body has been
  // counted, so the body waited in the spool file.
  modADOS::StreamEncoder encoder(strCode);
  const qint64 tableLines = qint64(toc.size());
  const QString eol = ownLineBreak(options.newline);
  QByteArray bytes;
  bytes.reserve(2 * ChunkSize);
  for (const TocEntry &entry : toc) {
    const QString line = tocLine(options.tocStyle, options.tocPath, strRes,
                                 tableLines + 2 + entry.lineBreaksBefore, entry.name);
    encoder.encode(writableName(line, result.replaced) + eol, bytes);
    if (bytes.size() >= ChunkSize) {
      if (!writeOut(bytes))
        return fail(out.error());
      bytes.resize(0);
    }
  }
  encoder.encode(eol, bytes);
  encoder.finish(bytes);
  result.replaced += encoder.replacedCount();
  if (!writeOut(bytes))
    return fail(out.error());

  if (!spool.rewind())
    return failOutput(IoError::Operation::Read, spool.lastErrno());
  Progress quiet(QStringList(), {});
  int spoolErrno = 0;
  switch (copyRest(spool.handle(), out, buffer, quiet, &spoolErrno)) {
  case CopyStatus::Done:
  case CopyStatus::Cancelled:
    return progress.report() ? Step::Ok : Step::Cancelled;
  case CopyStatus::InputFailed:
    return failOutput(IoError::Operation::Read, spoolErrno);
  case CopyStatus::OutputFailed:
    return fail(out.error());
  }
  return Step::Ok;
}

MergeResult Unite::run() {
  const auto finish = [this](Step step) {
    if (step == Step::Ok) {
      result.ok = true;
      return result;
    }
    out.cancel();
    result.cancelled = step == Step::Cancelled;
    if (step == Step::Failed)
      result.error = error.isSet() ? error : out.error();
    return result;
  };

  if (!charsetInfo(strCode).encodes)
    return finish(fail(IoError::withDetail(IoError::Operation::Encode, strRes, charsetName(strCode))));
  if (!out.open())
    return finish(fail(out.error()));
  if (options.tableOfContents && !spool.open(target.scratchFolder()))
    return finish(failOutput(IoError::Operation::Create, spool.lastErrno()));
  if (!progress.report())
    return finish(Step::Cancelled);

  buffer.resize(ChunkSize);
  // Without a table the body goes straight to the output; with one it is
  // spooled and the mark goes in front of the table.
  std::function<bool(QByteArrayView)> sink;
  if (options.tableOfContents) {
    sink = [this](QByteArrayView bytes) {
      if (spool.write(bytes))
        return true;
      failOutput(IoError::Operation::Write, spool.lastErrno());
      return false;
    };
  } else {
    sink = [this](QByteArrayView bytes) {
      if (writeOut(bytes))
        return true;
      fail(out.error());
      return false;
    };
  }
  const QByteArray mark = modADOS::ByteOrderMark(strCode);
  if (!writeOut(mark))
    return finish(fail(out.error()));
  UnitePipeline body(strCode, options.tableOfContents, sink, progress, options.newline, options.finalNewline);

  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QString &path = paths[i];
    InputFile in;
    switch (in.open(path, progress.existedAtStart(i))) {
    case InputFile::Status::Missing:
      result.missing << path;
      break;
    case InputFile::Status::Failed:
      return finish(fail(in.error()));
    case InputFile::Status::Opened:
      if (const Step step = mergeOne(in, givenCharset(given, i), body); step != Step::Ok)
        return finish(step);
      break;
    }
    if (const Step step = fromPipeline(body.fileDone()); step != Step::Ok)
      return finish(step);
  }
  if (const Step step = fromPipeline(body.finish()); step != Step::Ok)
    return finish(step);
  result.replaced += body.replaced();
  for (qsizetype i = 0; i < qsizetype(toc.size()); ++i)
    toc[size_t(i)].lineBreaksBefore = body.lineBreaksAt(i);
  result.noneFound = result.mergedFiles == 0;

  if (options.tableOfContents)
    if (const Step step = writeTableAndBody(); step != Step::Ok)
      return finish(step);
  if (!out.commit())
    return finish(fail(out.error()));
  return finish(Step::Ok);
}

} // namespace

MergeResult sUnite(const QStringList &paths, const QString &joint, const UniteOptions &options,
                   const QString &strRes, Charset strCode, const MergeProgressCallback &progress) {
  return sUnite(paths, joint, options, MergeTarget(strRes), strCode, progress);
}

MergeResult sUnite(const QStringList &paths, const QString &joint, const UniteOptions &options,
                   const MergeTarget &target, Charset strCode, const MergeProgressCallback &progress) {
  return sUnite(paths, joint, options, target, strCode, {}, progress);
}

MergeResult sUnite(const QStringList &paths, const QString &joint, const UniteOptions &options,
                   const MergeTarget &target, Charset strCode, const GivenCharsets &given,
                   const MergeProgressCallback &progress) {
  return Unite(paths, joint, options, target, strCode, given, progress).run();
}

} // namespace wyndle
