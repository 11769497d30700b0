// SPDX-License-Identifier: MIT
// The join's options: what the command line says, and what a saved list's
// settings line says where the command line says nothing.
#include "cli/joinCommand.h"
#include "cli/joinUsage.h"
#include "support/pathCodec.h"

#include <QCommandLineParser>

#include <algorithm>
#include <initializer_list>

namespace {

// Turns the join's command line into an Arguments record and later fills its gaps from a saved
// list. parseArguments runs the shared parse, then the four step functions, copies the plain
// options and ends in checkArguments, which looks at the options in combination. Each step returns
// an error text, or nothing to go on, and the first error ends the work. The record's `named` list
// carries what was typed over to applyListSettings, which must therefore run after parseArguments.
constexpr wyndle::NewlineMode newlineModes[] = {wyndle::NewlineMode::Keep, wyndle::NewlineMode::CrLf,
                                                wyndle::NewlineMode::Lf, wyndle::NewlineMode::Cr};

// A word of a fixed set, without regard to case, as its index in *index;
// the error names the set.
std::optional<QString> choice(const QCommandLineParser &parser, const char *option,
                              std::initializer_list<const char *> words, int *index) {
  const QString name = QString::fromLatin1(option);
  // An option not given is no error and leaves *index alone, so the caller's initial value is the
  // default.
  if (!parser.isSet(name))
    return std::nullopt;
  const QString v = parser.value(name);
  QStringList names;
  for (const char *w : words) {
    if (v.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
      *index = int(names.size());
      return std::nullopt;
    }
    names << QString::fromLatin1(w);
  }
  // '--newline x' gives "unknown value 'x' for '--newline' (keep, crlf, lf, cr)". The names are
  // complete here because the loop ran to its end. All three texts go into one arg call, so a '%1'
  // typed by the user is not replaced in turn.
  return QStringLiteral("unknown value '%2' for '--%1' (%3)").arg(name, v, names.join(QStringLiteral(", ")));
}

} // namespace

std::optional<QString> JoinCommand::parseArguments(const QStringList &args, Arguments *a) const {
  QCommandLineParser parser;
  if (const std::optional<int> status = parse(parser, args)) {
    // No error text is returned, since parse has already printed its message or the help; the
    // caller has to look at exitStatus to see that the join must not go on.
    a->exitStatus = *status;
    return std::nullopt;
  }
  a->options.tableOfContents = parser.isSet(QStringLiteral("toc"));
  a->options.headings = parser.isSet(QStringLiteral("headings"));
  for (const auto step : {&JoinCommand::parseMode, &JoinCommand::parseCharset, &JoinCommand::parseChoices,
                          &JoinCommand::parseJoint})
    if (std::optional<QString> error = step(parser, a))
      return error;
  a->output = parser.value(QStringLiteral("output"));
  a->inputs = parser.positionalArguments();
  a->lists = parser.values(QStringLiteral("files-from"));
  a->nul = parser.isSet(QStringLiteral("null"));
  a->encodingLists = parser.values(QStringLiteral("list"));
  a->report = parser.isSet(QStringLiteral("report"));
  a->json = parser.isSet(QStringLiteral("json"));
  if (parser.isSet(QStringLiteral("from"))) {
    const QString v = parser.value(QStringLiteral("from"));
    // Stays empty for an unknown name, which the next line turns into an error; without --from it
    // is not touched.
    a->from = wyndle::charsetForUse(v, wyndle::CharsetUse::Input);
    if (!a->from)
      return QStringLiteral("'--from': ") + wyndle::joinusage::unknownCharset(v, wyndle::CharsetUse::Input);
  }
  a->quiet = parser.isSet(QStringLiteral("quiet"));
  // Every name that applyListSettings asks about must stand in this list; one left out would count
  // as unsaid, and the saved setting would override the command line.
  for (const char *name : {"mode", "charset", "no-bom", "toc", "headings", "newline", "final-newline",
                           "toc-style", "toc-path", "joint", "joint-file"})
    if (parser.isSet(QString::fromLatin1(name)))
      a->named << QString::fromLatin1(name);
  a->skipMissing = parser.isSet(QStringLiteral("skip-missing"));
  a->strict = parser.isSet(QStringLiteral("strict"));
  // A missing input fails the join unless skipped; a join that read nothing
  // fails either way, so that no script mistakes an empty file for a result.
  a->options.missingFails = !a->skipMissing;
  a->options.noneReadFails = true;
  a->sync = parser.isSet(QStringLiteral("sync"));
  return checkArguments(*a);
}

// Options that only the auto mode reads choose it; an explicit plain mode
// would silently drop them. Given encodings choose it too, but the plain
// mode reads them as well: the joint is written in the first file's.
std::optional<QString> JoinCommand::parseMode(const QCommandLineParser &parser, Arguments *a) {
  // The order decides which option an error names: '--mode plain --strict --toc' complains about
  // '--toc', which comes first here.
  const char *const autoOnly[] = {"charset",  "no-bom",   "newline", "toc",    "toc-style",
                                  "toc-path", "headings", "report",  "strict", "detect"};
  QString autoOption;
  for (const char *name : autoOnly)
    if (autoOption.isEmpty() && parser.isSet(QString::fromLatin1(name)))
      autoOption = QStringLiteral("--") + QString::fromLatin1(name);
  // The mode when --mode is absent. --from and --list count here but are not put in autoOption, so
  // they do not clash with an explicit plain mode.
  a->unify =
      !autoOption.isEmpty() || parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("list"));
  if (!parser.isSet(QStringLiteral("mode")))
    return std::nullopt;
  const QString v = parser.value(QStringLiteral("mode"));
  if (v.compare(QLatin1String("plain"), Qt::CaseInsensitive) == 0) {
    if (!autoOption.isEmpty())
      return QStringLiteral("'%1' needs '--mode auto'; the plain mode copies bytes").arg(autoOption);
    // Needed because --from or --list may have set it to true above.
    a->unify = false;
  } else if (v.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
    a->unify = true;
  } else {
    return QStringLiteral("unknown mode '%1' (plain or auto)").arg(v);
  }
  return std::nullopt;
}

std::optional<QString> JoinCommand::parseCharset(const QCommandLineParser &parser, Arguments *a) {
  if (parser.isSet(QStringLiteral("charset"))) {
    const QString v = parser.value(QStringLiteral("charset"));
    if (const auto charset = wyndle::charsetForUse(v, wyndle::CharsetUse::Output))
      a->charset = *charset;
    else
      return wyndle::joinusage::unknownCharset(v, wyndle::CharsetUse::Output);
  }
  // Comes after --charset, since it changes the charset chosen there into its variant without a
  // mark.
  if (parser.isSet(QStringLiteral("no-bom"))) {
    if (a->charset == wyndle::Charset::Utf8)
      a->charset = wyndle::Charset::Utf8NoMark;
    else if (a->charset == wyndle::Charset::Utf16Le && parser.isSet(QStringLiteral("charset")))
      a->charset = wyndle::Charset::Utf16LeNoMark;
    else
      return QStringLiteral("'--no-bom' goes with '--charset UTF-8' or '--charset UTF-16' only");
  }
  return std::nullopt;
}

std::optional<QString> JoinCommand::parseChoices(const QCommandLineParser &parser, Arguments *a) {
  // 0 stands for the first word of each set, the default. sort starts at -1 because its only word
  // has index 0, so 0 has to mean that it was given.
  int newline = 0, tocStyle = 0, tocPath = 0, sort = -1, detect = 0;
  if (auto e = choice(parser, "newline", {"keep", "crlf", "lf", "cr"}, &newline))
    return e;
  if (auto e = choice(parser, "toc-style", {"tag", "grep"}, &tocStyle))
    return e;
  if (auto e = choice(parser, "toc-path", {"name", "full"}, &tocPath))
    return e;
  if (auto e = choice(parser, "sort", {"natural"}, &sort))
    return e;
  if (auto e = choice(parser, "detect", {"rules", "best"}, &detect))
    return e;
  a->detectBest = detect == 1;
  // The words of --newline and the entries of newlineModes must keep the same order: 'lf' is word
  // 2 and picks entry 2, Lf.
  a->options.newline = newlineModes[newline];
  a->options.finalNewline = parser.isSet(QStringLiteral("final-newline"));
  a->options.tocStyle = tocStyle == 1 ? wyndle::TocStyle::Grep : wyndle::TocStyle::Tag;
  a->options.tocPath = tocPath == 1 ? wyndle::TocPath::Full : wyndle::TocPath::Name;
  a->sortNatural = sort == 0;
  return std::nullopt;
}

std::optional<QString> JoinCommand::parseJoint(const QCommandLineParser &parser, Arguments *a) {
  if (parser.isSet(QStringLiteral("joint"))) {
    const QString v = parser.value(QStringLiteral("joint"));
    // Bytes that are not UTF-8 stand for no character: refuse them, as
    // --joint-file does, rather than join "?".
    if (std::any_of(v.cbegin(), v.cend(), wyndle::isEscapedByte))
      return QStringLiteral("the '--joint' value is not valid UTF-8");
    a->joint = v;
  }
  if (parser.isSet(QStringLiteral("joint-file")))
    a->jointFile = parser.value(QStringLiteral("joint-file"));
  // Tests whether each was given, not what it holds, so an empty '--joint' still clashes with
  // '--joint-file'.
  if (a->joint && a->jointFile)
    return QStringLiteral("'--joint' and '--joint-file' exclude each other");
  return std::nullopt;
}

std::optional<QString> JoinCommand::checkArguments(const Arguments &a) {
  // An absent -o and an empty value look the same here, and both are refused.
  if (a.output.isEmpty())
    return QStringLiteral("no output file ('-o OUTPUT')");
  // Any one of the three sources is enough. Whether a list holds any names is not known yet, as no
  // list is read here.
  if (a.inputs.isEmpty() && a.lists.isEmpty() && a.encodingLists.isEmpty())
    return QStringLiteral("no input files");
  if (a.json && a.output == u'-')
    return QStringLiteral("'--json' writes to standard output, which '-o -' already takes");
  if (a.nul && a.lists.isEmpty() && a.encodingLists.isEmpty())
    return QStringLiteral("'-0' ('--null') tells how '--files-from LIST' or '--list FILE' ends its names; "
                          "there is neither");
  // The three kinds are added up because they share one stream: '-' as an input together with
  // '--list -' makes 2 and is refused.
  if (a.inputs.count(QStringLiteral("-")) + a.lists.count(QStringLiteral("-")) +
          a.encodingLists.count(QStringLiteral("-")) >
      1)
    return QStringLiteral("standard input can be read only once: '-' is given twice");
  return std::nullopt;
}

// What the command line leaves unsaid, a saved list's settings say: the
// join then gives the bytes the window's join of that list gives.
void JoinCommand::applyListSettings(const wyndle::ListSettings &s, Arguments &a, QString &joint) {
  const auto unsaid = [&](const char *name) { return !a.named.contains(QString::fromLatin1(name)); };
  if (unsaid("mode"))
    a.unify = s.unify;
  // --no-bom alone also holds back the saved charset, because it has already been worked into
  // a.charset and would be lost.
  if (unsaid("charset") && unsaid("no-bom"))
    a.charset = s.charset;
  if (unsaid("toc"))
    a.options.tableOfContents = s.tableOfContents;
  if (unsaid("headings"))
    a.options.headings = s.headings;
  // The saved number is an index into newlineModes, so it is forced into the array's range: 2
  // gives Lf, 7 becomes 3 and gives Cr, -1 becomes 0 and gives Keep.
  if (unsaid("newline"))
    a.options.newline = newlineModes[std::clamp(s.newline, 0, 3)];
  if (unsaid("final-newline"))
    a.options.finalNewline = s.finalNewline;
  // Only 1 selects Grep; any other saved number falls back to Tag, the same default as on the
  // command line.
  if (unsaid("toc-style"))
    a.options.tocStyle = s.tocStyle == 1 ? wyndle::TocStyle::Grep : wyndle::TocStyle::Tag;
  if (unsaid("toc-path"))
    a.options.tocPath = s.tocPath == 1 ? wyndle::TocPath::Full : wyndle::TocPath::Name;
  // Either option silences the saved joint, so that a joint read from a file is not replaced by
  // the list's text.
  if (unsaid("joint") && unsaid("joint-file"))
    joint = s.joint;
}
