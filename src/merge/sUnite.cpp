#include "encoding/modADOS.h"
#include "encoding/modJudge.h"
#include "merge/merge.h"
#include "merge/mergeIo.h"
#include "support/pathCodec.h"
#include "support/pathHelpers.h"

#include <vector>

namespace wyndle {

using namespace mergeio;

namespace {

// Counts line breaks the way an editor numbers lines: CR LF, a lone CR and a
// lone LF are one break each, also when a CR and an LF meet across pieces.
class LineBreakCounter {
public:
  void add(QStringView text) {
    for (const QChar c : text) {
      if (c == u'\r') {
        ++breaks;
        afterCr = true;
      } else {
        if (c == u'\n' && !afterCr)
          ++breaks;
        afterCr = false;
      }
    }
  }
  qint64 count() const { return breaks; }

private:
  qint64 breaks = 0;
  bool afterCr = false;
};

// Encodes the body in the output charset and hands the bytes on in chunks.
class TextWriter {
public:
  TextWriter(Charset charset, bool countLines, std::function<bool(QByteArrayView)> write)
      : encoder(charset), counting(countLines), sink(std::move(write)) {
    bytes.reserve(4 * ChunkSize);
  }

  bool put(QStringView text) {
    if (counting)
      lines.add(text);
    encoder.encode(text, bytes);
    if (bytes.size() < ChunkSize)
      return true;
    return flush();
  }
  bool finish() {
    encoder.finish(bytes);
    return flush();
  }
  qint64 lineBreaks() const { return lines.count(); }
  qsizetype replaced() const { return encoder.replacedCount(); }

private:
  bool flush() {
    const bool ok = sink(bytes);
    bytes.resize(0);
    return ok;
  }

  modADOS::StreamEncoder encoder;
  bool counting;
  std::function<bool(QByteArrayView)> sink;
  LineBreakCounter lines;
  QByteArray bytes;
};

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
        const MergeTarget &mergeTarget, Charset code, const MergeProgressCallback &callback)
      : paths(filePaths), joint(jointString), options(uniteOptions), target(mergeTarget),
        strRes(mergeTarget.path), strCode(code), progress(filePaths, callback), out(mergeTarget) {}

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
  Step mergeOne(InputFile &in, TextWriter &body);
  Step writeTableAndBody();
  bool writeOut(QByteArrayView bytes) { return out.write(bytes); }

  const QStringList &paths;
  const QString &joint;
  const UniteOptions &options;
  const MergeTarget &target;
  const QString &strRes;
  const Charset strCode;
  Progress progress;
  Output out;
  SpoolFile spool;
  QByteArray buffer;
  std::vector<TocEntry> toc;
  IoError error;
  MergeResult result;
};

Unite::Step Unite::mergeOne(InputFile &in, TextWriter &body) {
  const bool first = result.mergedFiles == 0;
  if (!first && !joint.isEmpty() && !body.put(jointText(joint, options.newline)))
    return Step::Failed;
  if (options.tableOfContents)
    toc.push_back({body.lineBreaks(), GetFileNamePart(in.path())});
  const QString eol = ownLineBreak(options.newline);
  if (options.headings &&
      !body.put(QChar(0x25A0) + writableName(GetBaseName(in.path()), result.replaced) + eol + eol))
    return Step::Failed;

  qint64 n = in.readFull(buffer.data(), buffer.size());
  if (n < 0)
    return fail(in.error());
  // An empty file is the empty text; detection needs a byte to look at.
  const Charset charset =
      n == 0 ? Charset::ShiftJis : modJudge::JudgeCharset(QByteArrayView(buffer.constData(), n));
  modADOS::StreamDecoder decoder(charset);
  QString text;
  text.reserve(ChunkSize + 16);
  // The file's breaks in the chosen form, and how its text ends; with the
  // defaults the text goes as it is.
  const bool filtering = options.newline != NewlineMode::Keep || options.finalNewline;
  NewlineFilter lineBreaks(options.newline);
  QString filtered;
  const auto putText = [&](bool last) {
    if (!filtering)
      return body.put(text);
    filtered.resize(0);
    lineBreaks.put(text, filtered);
    if (last) {
      lineBreaks.finish(filtered);
      if (options.finalNewline && !lineBreaks.endsWithBreak())
        filtered.append(lineBreaks.finalBreak());
    }
    return body.put(filtered);
  };
  while (n > 0) {
    if (decoder.isValid())
      decoder.decode(QByteArrayView(buffer.constData(), n), text);
    if (!putText(false))
      return Step::Failed;
    text.resize(0);
    if (!progress.addBytes(n))
      return Step::Cancelled;
    n = in.readFull(buffer.data(), buffer.size());
    if (n < 0)
      return fail(in.error());
  }
  if (decoder.isValid())
    decoder.finish(text);
  if (!putText(true))
    return Step::Failed;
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
  TextWriter body(strCode, options.tableOfContents, sink);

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
      if (const Step step = mergeOne(in, body); step != Step::Ok)
        return finish(step);
      break;
    }
    if (!progress.fileDone())
      return finish(Step::Cancelled);
  }
  if (!body.finish())
    return finish(Step::Failed);
  result.replaced += body.replaced();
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
  return Unite(paths, joint, options, target, strCode, progress).run();
}

} // namespace wyndle
