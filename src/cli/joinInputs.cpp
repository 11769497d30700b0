// SPDX-License-Identifier: MIT
// The join's inputs: the INPUT arguments, the lists, standard input, and the
// folders among them expanded.
#include "cli/joinCommand.h"
#include "cli/joinUsage.h"
#include "filelist/encodingList.h"
#include "filelist/folderSearch.h"
#include "filelist/listDocument.h"
#include "filelist/nameList.h"
#include "filelist/naturalOrder.h"
#include "support/atomicFile.h"
#include "support/jointFile.h"
#include "support/pathCodec.h"
#include "support/standardInput.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::optional<QString> JoinCommand::readJointFile(const QString &path, int *status) const {
  *status = 1;
  QString text;
  wyndle::IoError error;
  switch (wyndle::ReadJointFile(path, &text, &error)) {
  case wyndle::JointFileStatus::Read:
    return text;
  case wyndle::JointFileStatus::NotUtf8:
    // Refused as a --joint that is not UTF-8 is.
    *status = usageError(QStringLiteral("%1: not valid UTF-8 (the '--joint-file' text)").arg(path));
    return std::nullopt;
  case wyndle::JointFileStatus::Failed:
    break;
  }
  printError(wyndle::englishMessage(error));
  return std::nullopt;
}

// Folders give their *.txt files; every other INPUT is listed as it is, so
// the join skips a missing one the way the window does. A folder that cannot
// be listed fails the join: joining without its files would look like success.
std::optional<QStringList> JoinCommand::expandInputs(QStringList inputs, const QStringList &typed) const {
  // Absolute, as the report names them; but a name that would then be too
  // long for the system (a folder deeper than PATH_MAX) stays relative, to
  // be opened from the working folder.
  for (qsizetype i = 0; i < inputs.size(); ++i) {
    // A clean absolute name (the usual list entry) is already what it gives;
    // read-only access keeps a long list shared.
    const QString &input = std::as_const(inputs)[i];
    if (!input.startsWith(u'/') || input.endsWith(u'/') || input.contains(QLatin1String("/.")) ||
        input.contains(QLatin1String("//"))) {
      const QString absolute = wyndle::absolutePath(input);
      if (input.startsWith(u'/') || wyndle::encodePath(absolute).size() < PATH_MAX)
        inputs[i] = absolute;
    }
  }
  wyndle::InputRule rule;
  rule.keepMissing = true;
  wyndle::IoError error;
  QStringList paths = wyndle::ExpandInputs(inputs, rule, &error);
  if (error.isSet()) {
    // An argument is named as it was typed.
    const qsizetype i = inputs.indexOf(error.path);
    printError(QStringLiteral("%1: %2 (%3)")
                   .arg(i >= 0 && i < typed.size() ? typed[i] : error.path, wyndle::englishReason(error),
                        untouched));
    return std::nullopt;
  }
  return paths;
}

// Appends the names in a list, read in pieces: a list may name millions of
// files, so they go straight into names.
bool JoinCommand::readList(const QString &list, bool nul, QStringList &names,
                           wyndle::NameStore &store) const {
  wyndle::NameListReader reader(
      nul ? wyndle::NameListReader::Separator::Nul : wyndle::NameListReader::Separator::Line, &store);
  if (!readListPieces(list, [&](QByteArrayView piece) { return reader.feed(piece, names); }))
    return false;
  if (!reader.finish(names)) {
    printError(QStringLiteral("%1: a NUL byte at offset %2 in a list of lines ('-0' reads a list that "
                              "find -print0 wrote); %3")
                   .arg(list == u'-' ? QStringLiteral("standard input") : list)
                   .arg(reader.errorOffset())
                   .arg(untouched));
    return false;
  }
  return true;
}

bool JoinCommand::readListPieces(const QString &list, const std::function<bool(QByteArrayView)> &take) const {
  const bool standardInput = list == u'-';
  const QString shown = standardInput ? QStringLiteral("standard input") : list;
  const int fd =
      standardInput ? STDIN_FILENO : ::open(wyndle::encodePath(list).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    printError(QStringLiteral("%1: %2 (%3)").arg(shown, wyndle::systemErrorText(errno), untouched));
    return false;
  }
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  int readErrno = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      readErrno = errno;
    if (n <= 0 || !take(QByteArrayView(buffer.constData(), n)))
      break;
  }
  if (!standardInput)
    ::close(fd);
  if (readErrno != 0) {
    printError(QStringLiteral("%1: %2 (%3)").arg(shown, wyndle::systemErrorText(readErrno), untouched));
    return false;
  }
  return true;
}

// The arguments first, then each list's names in its order; a saved list's
// settings then fill in what the arguments leave unsaid.
std::optional<JoinCommand::Inputs> JoinCommand::gatherInputs(Arguments &a, int *status) const {
  *status = 1;
  Inputs gathered;
  if (a.jointFile) {
    const std::optional<QString> text = readJointFile(*a.jointFile, status);
    if (!text)
      return std::nullopt;
    gathered.joint = *text;
  } else if (a.joint) {
    gathered.joint = *a.joint;
  }
  // The names read from lists keep their text in large shared blocks.
  wyndle::NameStore store;
  QStringList inputs = a.inputs;
  for (QString &input : inputs) {
    if (input != u'-')
      continue;
    const std::optional<QString> path = standardInputPath(a.strict);
    if (!path)
      return std::nullopt;
    input = *path;
  }
  gathered.typed = a.inputs;
  for (const QString &list : a.lists)
    if (!readList(list, a.nul, inputs, store))
      return std::nullopt;
  // Per input only when a charset is given: empty means detect throughout.
  wyndle::GivenCharsets inputGiven;
  if (a.from || !a.encodingLists.isEmpty())
    inputGiven = wyndle::GivenCharsets(inputs.size(), a.from);
  std::optional<wyndle::ListSettings> listSettings;
  for (const QString &list : a.encodingLists)
    if ((*status = readEncodingList(list, a.nul, a.from, inputs, inputGiven, &listSettings)) != 0)
      return std::nullopt;
  *status = 1;
  if (listSettings)
    applyListSettings(*listSettings, a, gathered.joint);
  if (inputs.isEmpty()) {
    printError(QStringLiteral("no input files: the list names none; ") + untouched);
    return std::nullopt;
  }
  if (!expandRuns(inputs, inputGiven, &gathered))
    return std::nullopt;
  inputs = QStringList();
  inputGiven = wyndle::GivenCharsets();
  if (a.sortNatural)
    sortNaturally(&gathered);
  if (gathered.paths.isEmpty()) {
    printError(QStringLiteral("the folders hold no *.txt files; ") + untouched);
    return std::nullopt;
  }
  *status = 0;
  return gathered;
}

// A folder's files take the folder's charset: each run of inputs with one
// charset is expanded on its own.
bool JoinCommand::expandRuns(const QStringList &listed, const wyndle::GivenCharsets &listedGiven,
                             Inputs *inputs) const {
  QStringList &paths = inputs->paths;
  wyndle::GivenCharsets &given = inputs->given;
  const QStringList &typed = inputs->typed;
  for (qsizetype start = 0; start < listed.size();) {
    qsizetype end = start + 1;
    const std::optional<wyndle::Charset> charset = wyndle::givenCharset(listedGiven, start);
    while (end < listed.size() && wyndle::givenCharset(listedGiven, end) == charset)
      ++end;
    std::optional<QStringList> expanded =
        expandInputs(listed.mid(start, end - start), typed.mid(std::min(start, typed.size())));
    if (!expanded)
      return false;
    // Without a given charset there is nothing to note per path (an entry
    // past the end means detect), and a single run is taken as it is: the
    // list may hold millions of names.
    if (charset || !given.isEmpty()) {
      given.resize(paths.size());
      given += wyndle::GivenCharsets(expanded->size(), charset);
    }
    if (paths.isEmpty())
      paths = std::move(*expanded);
    else
      paths += *expanded;
    start = end;
  }
  return true;
}

// Natural order after the expansion; each path keeps its given charset.
void JoinCommand::sortNaturally(Inputs *inputs) {
  const QStringList &paths = inputs->paths;
  const wyndle::NaturalOrder order;
  std::vector<qsizetype> index(size_t(paths.size()));
  std::iota(index.begin(), index.end(), 0);
  std::stable_sort(index.begin(), index.end(),
                   [&](qsizetype x, qsizetype y) { return order.comparePaths(paths[x], paths[y]) < 0; });
  QStringList sortedPaths;
  wyndle::GivenCharsets sortedGiven;
  for (const qsizetype i : index) {
    sortedPaths << paths[i];
    sortedGiven << wyndle::givenCharset(inputs->given, i);
  }
  inputs->paths = sortedPaths;
  inputs->given = sortedGiven;
}

std::optional<QByteArray> JoinCommand::readListBytes(const QString &list) const {
  QByteArray bytes;
  if (!readListPieces(list, [&](QByteArrayView piece) {
        bytes.append(piece);
        return true;
      }))
    return std::nullopt;
  return bytes;
}

namespace {

QString listError(const wyndle::EncodingList &parsed) {
  using Error = wyndle::EncodingList::Error;
  switch (parsed.error) {
  case Error::NoTab:
    return QStringLiteral("no tab between NAME and PATH");
  case Error::UnknownName:
    return wyndle::joinusage::unknownCharset(parsed.errorName, wyndle::CharsetUse::Input);
  case Error::EmptyPath:
    return QStringLiteral("no PATH after the tab");
  case Error::BadByte:
    return QStringLiteral("a NUL or a lone CR in the line");
  case Error::BadSetting:
    return QStringLiteral("unknown setting \"%1\" in the #wyndle-list line").arg(parsed.errorName);
  case Error::None:
    break;
  }
  return QString();
}

} // namespace

int JoinCommand::readEncodingList(const QString &list, bool nul, std::optional<wyndle::Charset> fallback,
                                  QStringList &names, wyndle::GivenCharsets &given,
                                  std::optional<wyndle::ListSettings> *settings) const {
  const bool standardInput = list == u'-';
  const std::optional<QByteArray> bytes = readListBytes(list);
  if (!bytes)
    return 1;
  wyndle::EncodingList parsed = wyndle::ParseEncodingList(*bytes, nul);
  if (parsed.error != wyndle::EncodingList::Error::None)
    return usageError(QStringLiteral("%1:%2: %3 (%4 NAME<TAB>PATH); %5")
                          .arg(standardInput ? QStringLiteral("standard input") : list)
                          .arg(parsed.errorLine)
                          .arg(listError(parsed),
                               nul ? QStringLiteral("entries are") : QStringLiteral("lines are"), untouched));
  // A list the window saved names its files from its own folder.
  if (parsed.settings && !standardInput)
    wyndle::ResolveListPaths(parsed, wyndle::folderOf(wyndle::absolutePath(list)));
  if (parsed.settings && !*settings)
    *settings = parsed.settings;
  for (const wyndle::EncodingListEntry &entry : parsed.entries) {
    names << entry.path;
    given << (entry.charset ? entry.charset : fallback);
  }
  return 0;
}

// Standard input as a path the joins can open, or nothing (said).
std::optional<QString> JoinCommand::standardInputPath(bool fileOnly) const {
  wyndle::StandardInputFailure failure;
  if (const std::optional<QString> path = wyndle::standardInputPath(fileOnly, &failure))
    return path;
  printError(QStringLiteral("%1: %2 (%3)")
                 .arg(failure.folder.isEmpty() ? QStringLiteral("standard input") : failure.folder,
                      wyndle::systemErrorText(failure.errnum), untouched));
  return std::nullopt;
}

// Standard output as the join's target. A regular file is named by its path,
// so that the table of contents names it and a spool goes beside it.
wyndle::MergeTarget JoinCommand::standardOutputTarget(int fd) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char link[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    const QString name =
        n > 0 && size_t(n) < sizeof link ? wyndle::decodePath(QByteArrayView(link, n)) : QString();
    if (name.startsWith(u'/') && !name.endsWith(QLatin1String(" (deleted)")))
      return wyndle::MergeTarget::Descriptor(
          fd, name,
          ::access(wyndle::encodePath(wyndle::folderOf(name)).constData(), W_OK) == 0 ? wyndle::folderOf(name)
                                                                                      : QDir::tempPath());
  }
  return wyndle::MergeTarget::Descriptor(
      fd, fd == STDERR_FILENO ? QStringLiteral("/dev/stderr") : QStringLiteral("/dev/stdout"),
      QDir::tempPath());
}

// A file that is both would feed itself until the disk is full.
bool JoinCommand::inputIsNotOutput(int fd, const Inputs &inputs) const {
  const std::optional<wyndle::FileIdentity> out = wyndle::identityOf(fd);
  if (!out || !out->regular)
    return true;
  for (const QString &path : inputs.paths) {
    if (wyndle::identityOf(path) == out) {
      printError(QStringLiteral("%1: input file is output file").arg(shownPath(path, inputs.typed)));
      return false;
    }
  }
  return true;
}
