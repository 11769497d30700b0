// SPDX-License-Identifier: MIT
#include "cli/joinUsage.h"

#include <QStringList>

namespace wyndle::joinusage {

namespace {

// Builds two kinds of text for the join command and prints nothing itself: the help, and the
// message for a charset name that cannot be used. helpText() sets this synopsis before usageText,
// whose opening line break makes the empty line between them. unknownCharset() tries its answers
// from the most exact to the most general, and orList() words the names in each. The help is typed
// by hand while the messages take their names from the charset functions, so a new option or
// output charset has to be added to the help separately.
const char joinSynopsis[] = "Usage: wyndle-cli join [--mode plain|auto]\n"
                            "         [--charset NAME] [--no-bom]\n"
                            "         [--newline keep|crlf|lf|cr] [--final-newline] [--strict]\n"
                            "         [--toc] [--toc-style tag|grep] [--toc-path name|full] [--headings]\n"
                            "         [--sort natural] [--joint TEXT | --joint-file FILE]\n"
                            "         [--files-from LIST] [--list FILE] [-0] [--from NAME] [--skip-missing]\n"
                            "         [--detect rules|best] [--report] [--json] [--sync] [-q]\n"
                            "         -o OUTPUT [INPUT...]\n";

// One string made of adjacent literals, so each piece needs its own "\n". Descriptions start after
// 21 columns, and continued lines are indented as far. The escaped bytes in the --headings entry
// are UTF-8 for U+25A0, a black square; a hex escape takes in every hex digit that follows it, so
// a letter from a to f or a digit must not come directly after the last one. "The first 1000"
// under --report speaks of the limit that addInput() takes from maxUnmappableListed, so text and
// constant have to be changed together.
const char usageText[] = "\n"
                         "Joins the INPUT files into OUTPUT, in the order given.\n"
                         "\n"
                         "  --mode plain       (default) copy every file's bytes unchanged; only the\n"
                         "                     joint is converted, into the encoding detected in the\n"
                         "                     first file\n"
                         "  --mode auto        detect each file's encoding (Shift_JIS, ISO-2022-JP,\n"
                         "                     EUC-JP, UTF-16, UTF-8, UTF-7), decode it, and write the\n"
                         "                     joined text in one charset. --charset, --no-bom,\n"
                         "                     --newline, --toc, --toc-style, --toc-path, --headings,\n"
                         "                     --report, --strict and --detect choose it when --mode\n"
                         "                     is not given; with --mode plain they are a usage\n"
                         "                     error. --from and --list choose it too, and with\n"
                         "                     --mode plain give the joint's encoding\n"
                         "  --charset NAME     output charset of the auto mode: UTF-16 (default, with\n"
                         "                     FF FE), UTF-8 (with EF BB BF), UTF-7, Shift_JIS,\n"
                         "                     EUC-JP, ISO-2022-JP or UTF-16BE (with FE FF); case does\n"
                         "                     not matter, and so do '-' and '_'; aliases: UNICODE,\n"
                         "                     UTF-16LE, UTF8, UTF7, SJIS, CP932, Windows-31J, MS932,\n"
                         "                     EUC, JIS, UTF16BE\n"
                         "  --no-bom           with --charset UTF-8 or UTF-16: write no mark\n"
                         "  --newline FORM     auto mode: write every line break of the output (texts,\n"
                         "                     joint, headings, table) as crlf, lf or cr; keep\n"
                         "                     (default) leaves each as it is\n"
                         "  --final-newline    end each file's text with a line break when it has none,\n"
                         "                     in that file's own style (CR LF when it has no break, or\n"
                         "                     the --newline form); in plain mode in the file's own\n"
                         "                     encoding\n"
                         "  --toc              auto mode: begin with a table of contents, one tag-jump\n"
                         "                     line \"OUTPUTNAME(LINE): INPUTNAME\" per file, then an\n"
                         "                     empty line\n"
                         "  --toc-style STYLE  tag (default): \"OUTPUT(LINE): INPUT\"; grep:\n"
                         "                     \"OUTPUT:LINE: INPUT\", which vim and Emacs both read\n"
                         "  --toc-path PATH    name (default): the table names OUTPUT by its file name;\n"
                         "                     full: by its full path, so it works from any folder\n"
                         "  --headings         auto mode: put \"\xE2\x96\xA0\" and the file's name without\n"
                         "                     extension, then an empty line, before each file\n"
                         "  --sort natural     join in natural name order (after folders are expanded):\n"
                         "                     numbers by value (ASCII, full-width and kanji numerals),\n"
                         "                     the rest as the Japanese collator orders it\n"
                         "  --joint TEXT       put TEXT (UTF-8) between consecutive files, nowhere else\n"
                         "  --joint-file FILE  the same with the exact content of the UTF-8 file FILE\n"
                         "  -o, --output FILE  the output file; it is replaced only when the whole join\n"
                         "                     has succeeded, and it may be one of the inputs. A\n"
                         "                     replaced file keeps its mode, owner and group; a hard\n"
                         "                     link to it keeps the old data. A FIFO or a device is\n"
                         "                     written into as it is, like cat > FILE.\n"
                         "                     /dev/stdout and /dev/stderr are those streams.\n"
                         "                     \"-\" writes to standard output as the join goes: there\n"
                         "                     is nothing to replace atomically, so a join that fails\n"
                         "                     leaves there what it had written\n"
                         "  --files-from LIST  join the files named in LIST too, one a line, after the\n"
                         "                     INPUT arguments and in the list's order (\"-\": read the\n"
                         "                     list from standard input); may be given more than once\n"
                         "  -0, --null         names in LIST (and entries of a --list FILE) end with a\n"
                         "                     NUL byte, not a line break, as find -print0 and\n"
                         "                     detect -z write them\n"
                         "  --from NAME        decode every input as NAME (a --charset name, or any\n"
                         "                     charset ICU reads: GB18030, Big5, EUC-KR, windows-1252,\n"
                         "                     ...) instead of detecting it; in plain mode the joint\n"
                         "                     is written in the first file's NAME\n"
                         "  --list FILE        join the files named in FILE's lines NAME<TAB>PATH, in\n"
                         "                     order, each decoded as its NAME: the lines detect\n"
                         "                     prints, a name corrected where needed. NAME auto\n"
                         "                     detects (or takes --from). \"-\" reads standard input.\n"
                         "                     A malformed line is a usage error; nothing is written\n"
                         "                     A list the window saved starts with a #wyndle-list\n"
                         "                     line: its mode, charset, options and joint apply\n"
                         "                     where the command line gives none, and its relative\n"
                         "                     paths are read from the list's folder\n"
                         "  --detect HOW       auto mode: rules (default) reads each input as the\n"
                         "                     detector names it; best reads an input whose verdict\n"
                         "                     is doubtful (see detect --json) with the suggestion,\n"
                         "                     and says so. A given encoding (--from, --list) wins\n"
                         "                     over both\n"
                         "  --report           after the join, write to standard error each input's\n"
                         "                     encoding (given or detected, doubtful with a\n"
                         "                     suggestion) and each character written as \"?\" as\n"
                         "                     INPUT:LINE:COLUMN: U+XXXX cannot be written in CHARSET\n"
                         "                     (the first 1000, then the total)\n"
                         "  --json             the same report as one JSON object on standard output\n"
                         "                     (not with -o -)\n"
                         "  --sync             bring a new OUTPUT to the disk before finishing (a\n"
                         "                     replaced one always is, and its folder after it)\n"
                         "  --skip-missing     skip an INPUT that does not exist, with a warning, and\n"
                         "                     join the others (a join that reads no file still fails)\n"
                         "  -q, --quiet        no warnings and no progress; errors are still shown\n"
                         "  -h, --help         show this help\n"
                         "\n"
                         "An INPUT that is a folder adds the *.txt files directly inside it (any case),\n"
                         "in name order without regard to case; so does a folder named in LIST. An\n"
                         "INPUT that does not exist fails the join before anything is written, each\n"
                         "one named (--skip-missing skips it and its joint); a join that would read\n"
                         "no file fails and leaves OUTPUT as it was; a folder that cannot be read\n"
                         "fails the join. An INPUT \"-\" is\n"
                         "standard input, read once, in its place. Standard input serves one \"-\"\n"
                         "or one \"--files-from -\" or \"--list -\", only one of them. The inputs\n"
                         "come in this order: INPUT arguments, --files-from lists, --list files.\n"
                         "In LIST every name is a file name\n"
                         "(\"-\" too); in a list of lines a CR before the line break is dropped,\n"
                         "empty names are skipped, and any bytes are taken as they are.\n"
                         "A character device (/dev/zero) is refused as an INPUT; a FIFO is read to its\n"
                         "end. \"--\" ends the options. On a terminal, a long join shows its progress.\n"
                         "\n"
                         "Exit status: 0 done; 1 the join failed or was interrupted (OUTPUT is left as\n"
                         "it was; standard output may hold part of the join); 2 usage error.\n";

// "A, B or C".
QString orList(QStringList names) {
  // names must hold at least one entry, since takeLast() may not be called on an empty list.
  // unknownCharset() tests the near names for this before it passes them; the full lists of
  // charset names are passed as they come. The parameter is a copy, so taking an entry off does
  // not change the caller's list.
  const QString last = names.takeLast();
  // The last name is already off the list here. "A" alone leaves nothing and is returned bare;
  // "A", "B" gives "A or B"; "A", "B", "C" leaves two names to join with a comma and gives "A, B
  // or C". The whole sum belongs to the second branch of the condition, so a single name gets no "
  // or " before it.
  return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The names --charset takes.
QString outputCharsetChoices() { return orList(wyndle::outputCharsetNames()); }

} // namespace

// Call this only once the name has been found not to serve: it does not test for that, and returns
// a message whatever the name is. use tells which option the name was meant for, Output for
// --charset and Input for the reading side, and decides which names are offered. The text has no
// program name before it and no line break after it, so adding them is left to the caller.
QString unknownCharset(const QString &name, wyndle::CharsetUse use) {
  using wyndle::CharsetUse;
  // A name that is good for reading but was given for writing is not unknown, so this case has to
  // come before the search for near names, which would call it so. GB18030, which the help names
  // for --from but not for --charset, is such a case: the answer says that it can be read, not
  // written, and then lists what --charset takes. There is no such test the other way round: a
  // name given for reading goes straight to the near names.
  if (use == CharsetUse::Output && wyndle::charsetForUse(name, CharsetUse::Input))
    return QStringLiteral("charset '%1' can be read (--from), not written; --charset takes %2")
        .arg(name, outputCharsetChoices());
  // The use is passed along with the name, so that the search can keep to names that would serve
  // the same option. An empty result is an ordinary answer, meaning that nothing is near enough to
  // suggest, and leads to the full list below.
  const QStringList nearest = wyndle::nearestCharsetNames(name, use);
  // Two near names, UTF-8 and UTF-7, would end the message in "did you mean UTF-8 or UTF-7?". The
  // test for an empty list also keeps orList() within its rule of at least one name. Name and
  // choices go in with a single arg() call: the name is whatever the user typed, and with two
  // calls one after the other a "%2" in it would be filled with the choices.
  if (!nearest.isEmpty())
    return QStringLiteral("unknown charset '%1'; did you mean %2?").arg(name, orList(nearest));
  // Nothing was near, so the user gets the names to choose from. For output, the list is given as
  // the whole choice. For input, it is followed by a hint at the names ICU reads, because --from
  // takes more than the names listed here; without the hint a user could think that a charset such
  // as Big5 is not supported.
  return use == CharsetUse::Output
             ? QStringLiteral("unknown charset '%1' (%2)").arg(name, outputCharsetChoices())
             : QStringLiteral("unknown charset '%1' (%2, or a name ICU reads, such as GB18030 or Big5)")
                   .arg(name, orList(wyndle::decodableCharsetNames()));
}

// The synopsis is made a QByteArray first because two char arrays cannot be joined with "+". The
// result is UTF-8 and already ends in a line break, so it can be written out as it is. Each call
// builds a new array, and the caller owns it.
QByteArray helpText() { return QByteArray(joinSynopsis) + usageText; }

} // namespace wyndle::joinusage
