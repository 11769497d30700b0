// SPDX-License-Identifier: MIT
#include "settings/iniFile.h"

#include "testFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

using namespace wyndle::ini;

namespace {

// Tests an INI store on real files in a temporary folder: a case writes a file, changes it through
// WriteIniString, then compares the bytes left on disk or reads values back. Other cases check the
// masked hex form of text values, how loosely numbers and names are read, and where the settings
// file is placed. The tests share one folder, which cleanup empties after each of them, so a case
// has to create the files it needs. The inode, 0 if the file cannot be examined, tells a replaced
// file from an untouched one.
ino_t inode(const QString &path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A settings file as the Windows program leaves it after a user has added
// notes and another tool's section.
const QByteArray WindowsFile = "; notes kept by the user\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "Code=7\r\n"
                               "\r\n"
                               "[Wyndle]\r\n"
                               "WinState=0\r\n"
                               "X=1200\r\n"
                               "Y=-300\r\n"
                               "H=6000\r\n"
                               "W=8000\r\n"
                               "; the mode\r\n"
                               "Code=1\r\n"
                               "Tag=0\r\n"
                               "Name=1\r\n"
                               "\r\n"
                               "[Last]\r\n"
                               "Z=1\r\n";

} // namespace

class TestModIni : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString path(const QString &name = QStringLiteral("setting.ini")) const { return dir.filePath(name); }

private slots:
  void initTestCase() { QVERIFY(dir.isValid()); }
  // QtTest calls this after each data row as well as after each plain test, so no row sees what
  // another wrote. The entry list is a copy taken before the first deletion, and Hidden brings in
  // dot files that a write may have left behind.
  void cleanup() {
    QDir d(dir.path());
    for (const QString &entry : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
      QFileInfo info(d.filePath(entry));
      if (info.isDir())
        QDir(info.filePath()).removeRecursively();
      else
        QFile::remove(info.filePath());
    }
  }

  // --- the joint-string encoding

  void maskNeverChanges() {
    // Files already written must read back.
    QCOMPARE(IniTextMask, quint8(0xA5));
    // The low byte comes first, each byte XORed with the mask: U+0041 gives 0x41 ^ 0xA5 = 0xE4,
    // then 0x00 ^ 0xA5 = 0xA5. A change of mask or byte order would turn stored text into other
    // characters.
    QCOMPARE(EncodeHexText(u"A", IniTextMask), QStringLiteral("&E4&A5"));
    // U+00A5: its low byte XOR the mask is 0, written without a leading zero.
    QCOMPARE(EncodeHexText(u"\u00A5", IniTextMask), QStringLiteral("&0&A5"));
    QCOMPARE(EncodeHexText(u"A", 0x00), QStringLiteral("&41&0"));
    QCOMPARE(EncodeHexText(u"", IniTextMask), QString());
  }

  void hexRoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mask");
    QString long5461;
    // The values lie between U+3000 and U+3FFF, clear of the surrogates, and 37 is odd, so 4096
    // steps pass before one repeats. 5461 code units at up to 6 characters each come to at most
    // 32,766, the length at which getIniStringLimit sees GetIniString cut a value.
    for (int i = 0; i < 5461; ++i)
      long5461 += QChar(0x3000 + (i * 37) % 0x1000);
    const QList<int> masks{IniTextMask, 0x00, 0xFF};
    for (int mask : masks) {
      const QByteArray m = QByteArray::number(mask, 16);
      QTest::newRow("crlf " + m) << QStringLiteral("line 1\r\nline 2\r\n") << mask;
      QTest::newRow("tab " + m) << QStringLiteral("a\tb\t") << mask;
      QTest::newRow("full-width " + m) << QStringLiteral("全角　ＡＢＣ「結合」") << mask;
      QTest::newRow("surrogate pair " + m) << QStringLiteral("𠮷野家😀") << mask;
      QTest::newRow("lone surrogate " + m) << QString(QChar(0xD800)) << mask;
      // Multiplying by 0x101 puts the mask in both bytes: 0xA5 gives U+A5A5, which encodes as
      // &0&0, the shortest form. Mask 0 makes this U+0000, so a NUL inside the text is covered
      // too.
      QTest::newRow("bytes equal to the mask " + m) << QString(QChar(mask * 0x101)) << mask;
      QTest::newRow("5461 code units " + m) << long5461 << mask;
    }
  }
  void hexRoundTrip() {
    QFETCH(QString, text);
    QFETCH(int, mask);
    const QString encoded = EncodeHexText(text, quint8(mask));
    QVERIFY(encoded.startsWith(u'&'));
    // Two parts per UTF-16 code unit, each a mark and one or two digits, hence at most 6
    // characters per unit. A surrogate pair is two units and so gives four parts.
    QCOMPARE(encoded.count(u'&'), text.size() * 2);
    QVERIFY(encoded.size() <= text.size() * 6);
    QCOMPARE(DecodeHexText(encoded, quint8(mask)), std::optional<QString>(text));
  }

  void singleCharacterForm_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("A");
    QTest::newRow("full-width") << QStringLiteral("全");
    QTest::newRow("nul") << QString(QChar(0));
    QTest::newRow("mask byte") << QStringLiteral("\u00A5");
    QTest::newRow("mask in both bytes") << QStringLiteral("\uA5A5");
  }
  void singleCharacterForm() {
    QFETCH(QString, text);
    const QString encoded = EncodeHexText(text, IniTextMask);
    static const QRegularExpression form(QStringLiteral("^&(0|[1-9A-F][0-9A-F]?)&(0|[1-9A-F][0-9A-F]?)$"));
    QVERIFY2(form.match(encoded).hasMatch(), qPrintable(encoded));
    QVERIFY(encoded.size() >= 4 && encoded.size() <= 6);
    QCOMPARE(DecodeHexText(encoded, IniTextMask), std::optional<QString>(text));
  }

  void decodeRefusesMalformed_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("empty part inside") << QStringLiteral("&E4&&A5");
    QTest::newRow("empty last part") << QStringLiteral("&E4&A5&");
    QTest::newRow("not hexadecimal") << QStringLiteral("&E4&G5");
    QTest::newRow("sign") << QStringLiteral("&+E4&A5");
    QTest::newRow("prefix") << QStringLiteral("&0xE4&A5");
    QTest::newRow("space") << QStringLiteral("&E4& A5");
    // The full-width 4 is a digit to QChar::isDigit, so a test by Unicode class would accept it;
    // only ASCII characters count here.
    QTest::newRow("full-width digit") << QStringLiteral("&E４&A5");
    QTest::newRow("above FF") << QStringLiteral("&100&A5");
    // Twenty digits make 80 bits, more than a 64-bit integer holds; the part must be refused and
    // not wrap round to a small value.
    QTest::newRow("far above FF") << QStringLiteral("&FFFFFFFFFFFFFFFFFFFF&A5");
    QTest::newRow("odd byte count") << QStringLiteral("&E4&A5&E4");
    QTest::newRow("no leading mark") << QStringLiteral("E4&A5");
    // Cut inside the second byte's part: one byte is left.
    QTest::newRow("cut") << EncodeHexText(u"AB", IniTextMask).chopped(4);
  }
  // A refusal is nullopt, which a caller can tell from the empty text that an empty value decodes
  // to. In the cut row "&E4&A5&E7&A5" loses four characters and leaves "&E4&A5&E", three parts
  // where a code unit takes two.
  void decodeRefusesMalformed() {
    QFETCH(QString, value);
    QCOMPARE(DecodeHexText(value, IniTextMask), std::nullopt);
  }

  void decodeReadsAnyHexadecimalPart() {
    QCOMPARE(DecodeHexText(u"&e4&a5", IniTextMask), std::optional<QString>(QStringLiteral("A")));
    QCOMPARE(DecodeHexText(u"&0E4&00A5", IniTextMask), std::optional<QString>(QStringLiteral("A")));
    QCOMPARE(DecodeHexText(u"", IniTextMask), std::optional<QString>(QString()));
  }

  // --- reading

  void getIniInt_data() {
    // The default of -99 comes back only for a missing key or an empty value. Text that does not
    // start with a number gives 0, so abc and a lone sign are not the same as nothing at all.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << QByteArray("N=42") << 42;
    QTest::newRow("negative") << QByteArray("N=-1200") << -1200;
    QTest::newRow("plus") << QByteArray("N=+7") << 7;
    QTest::newRow("fraction") << QByteArray("N=12.7") << 12;
    QTest::newRow("trailing text") << QByteArray("N=3px") << 3;
    QTest::newRow("spaces") << QByteArray("N =  15  ") << 15;
    QTest::newRow("quoted") << QByteArray("N=\"5\"") << 5;
    QTest::newRow("no digits") << QByteArray("N=abc") << 0;
    QTest::newRow("hex form") << QByteArray("N=0x10") << 0;
    QTest::newRow("lone sign") << QByteArray("N=-") << 0;
    QTest::newRow("empty value") << QByteArray("N=") << -99;
    QTest::newRow("missing key") << QByteArray("M=5") << -99;
    // Values out of range stick at the nearest limit of int and do not wrap. The int min row sits
    // exactly on the limit: its magnitude 2147483648 does not fit an int, so it cannot be built as
    // a positive int and negated.
    QTest::newRow("too big") << QByteArray("N=99999999999999999999") << INT_MAX;
    QTest::newRow("too small") << QByteArray("N=-99999999999999999999") << INT_MIN;
    QTest::newRow("int min") << QByteArray("N=-2147483648") << INT_MIN;
  }
  void getIniInt() {
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    QVERIFY(testfiles::writeFile(path(), "[Wyndle]\r\n" + line + "\r\n"));
    QCOMPARE(GetIniInt(AppTitle, QStringLiteral("N"), -99, path()), expected);
  }

  // Reading must neither fail nor create the file. ReadIniValue tells a missing value by nullopt,
  // where the other two hand back the caller's default.
  void missingFileGivesDefaults() {
    QCOMPARE(GetIniInt(AppTitle, QStringLiteral("X"), 17, path()), 17);
    QCOMPARE(GetIniString(AppTitle, QStringLiteral("Text"), path(), QStringLiteral("d")),
             QStringLiteral("d"));
    QCOMPARE(ReadIniValue(AppTitle, QStringLiteral("Text"), path()), std::nullopt);
    QVERIFY(!QFileInfo::exists(path()));
  }

  void namesMatchWithoutCase_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("as written") << QStringLiteral("wYNDLE") << QStringLiteral("cODE");
    QTest::newRow("title") << QStringLiteral("Wyndle") << QStringLiteral("Code");
    QTest::newRow("upper") << QStringLiteral("WYNDLE") << QStringLiteral("CODE");
  }
  // The header also has spaces inside its brackets, which do not count as part of the name. If
  // writing matched names exactly, it would add a second section or key, and the first one, still
  // holding 1, would go on being read.
  void namesMatchWithoutCase() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QVERIFY(testfiles::writeFile(path(), "[ wYNDLE ]\r\ncODE=1\r\n"));
    QCOMPARE(GetIniInt(section, key, 5, path()), 1);
    QVERIFY(WriteIniString(section, key, QStringLiteral("0"), path()).ok);
    // The key's line keeps its spelling; no second key or section appears.
    QCOMPARE(testfiles::readBytes(path()), QByteArray("[ wYNDLE ]\r\ncODE=0\r\n"));
  }

  // K=0 stands before any section and belongs to none. The second [Wyndle] is not merged into the
  // first: L exists only there and so reads as missing, which gives -1.
  void firstSectionAndKeyWin() {
    QVERIFY(testfiles::writeFile(path(), "K=0\n[Wyndle]\nK=1\nK=2\n[Wyndle]\nK=3\nL=4\n"));
    QCOMPARE(GetIniInt(AppTitle, QStringLiteral("K"), -1, path()), 1);
    QCOMPARE(GetIniInt(AppTitle, QStringLiteral("L"), -1, path()), -1);
  }

  void getIniStringLimit_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("expected");
    QTest::newRow("below") << 100 << 100;
    QTest::newRow("at the limit") << 32766 << 32766;
    QTest::newRow("one over") << 32767 << 32766;
    QTest::newRow("far over") << 100000 << 32766;
  }
  void getIniStringLimit() {
    QFETCH(int, length);
    QFETCH(int, expected);
    QByteArray value;
    // The letters repeat every 26, so a value cut at the wrong end would have the right length but
    // differ in content. They are ASCII, so bytes and characters count alike.
    for (int i = 0; i < length; ++i)
      value += char('a' + i % 26);
    QVERIFY(testfiles::writeFile(path(), "[Wyndle]\r\nV=" + value + "\r\n"));
    const QString got = GetIniString(AppTitle, QStringLiteral("V"), path(), QString());
    QCOMPARE(got.size(), expected);
    QCOMPARE(got, QString::fromLatin1(value.left(expected)));
    // ReadIniValue has no such limit: the far over row gives back 100,000 characters here against
    // 32,766 above. Code that decodes a long value needs this one, as a cut value can still look
    // well formed.
    QCOMPARE(ReadIniValue(AppTitle, QStringLiteral("V"), path())->size(), length);
  }

  // --- writing

  void firstWriteCreatesFileAndSection() {
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("WinState"), QStringLiteral("0"), path()).ok);
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("X"), QStringLiteral("-15"), path()).ok);
    QCOMPARE(testfiles::readBytes(path()), QByteArray("[Wyndle]\r\nWinState=0\r\nX=-15\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"setting.ini"});
  }

  void writeCreatesMissingFolder() {
    const QString nested = dir.filePath(QStringLiteral("config/Wyndle/setting.ini"));
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Code"), QStringLiteral("1"), nested).ok);
    QCOMPARE(GetIniInt(AppTitle, QStringLiteral("Code"), 0, nested), 1);
  }

  void windowsFileKeepsItsLines_data() {
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
  }
  // Five writes in turn replace, remove, add, repeat a value and open a new section; the bytes at
  // the end must differ from the original in just those lines. Each search text below occurs once
  // in WindowsFile, so replace() touches one place, and [Other] keeps its own Code=7.
  void windowsFileKeepsItsLines() {
    QFETCH(QByteArray, lineEnd);
    QByteArray original = WindowsFile;
    original.replace("\r\n", lineEnd);
    QVERIFY(testfiles::writeFile(path(), original));

    QCOMPARE(GetIniInt(QStringLiteral("other"), QStringLiteral("code"), 0, path()), 7);
    QCOMPARE(GetIniInt(AppTitle, QStringLiteral("Y"), 0, path()), -300);
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("X"), QStringLiteral("1500"), path()).ok);
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Tag"), QString(), path()).ok);
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("ExtIndex"), QStringLiteral("2"), path()).ok);
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Code"), QStringLiteral("1"), path()).ok); // unchanged
    QVERIFY(WriteIniString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v"), path()).ok);

    QByteArray expected = original;
    expected.replace("X=1200", "X=1500");
    expected.replace("Tag=0" + lineEnd, "");
    // A new key goes after the section's last key, before its blank line.
    expected.replace("Name=1" + lineEnd, "Name=1" + lineEnd + "ExtIndex=2" + lineEnd);
    expected += "[New]" + lineEnd + "K=v" + lineEnd;
    QCOMPARE(testfiles::readBytes(path()), expected);
  }

  void unchangedWriteLeavesFileAlone() {
    QVERIFY(testfiles::writeFile(path(), WindowsFile));
    // A write that changes something puts a new file in place of the old one, which the inode
    // shows even if the bytes were equal. The last check proves that the inode does move, without
    // which the equal inodes before would show nothing.
    const ino_t before = inode(path());
    // The same value, and the removal of a key that is not there: nothing to write.
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Code"), QStringLiteral("1"), path()).ok);
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Text"), QString(), path()).ok);
    QCOMPARE(inode(path()), before);
    QCOMPARE(testfiles::readBytes(path()), WindowsFile);
    // A real change replaces the file.
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Code"), QStringLiteral("0"), path()).ok);
    QVERIFY(inode(path()) != before);
  }

  void readOnlyFileKeepsItsSettings() {
    QVERIFY(testfiles::writeFile(path(), WindowsFile));
    // The folder stays writable, and swapping in a new file needs rights on the folder only. The
    // write therefore has to respect the file's own mode by itself, or the swap would go through.
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner));
    if (::access(QFile::encodeName(path()).constData(), W_OK) == 0)
      QSKIP("this user can write to any file");
    const IniWriteResult result =
        WriteIniString(AppTitle, QStringLiteral("Code"), QStringLiteral("0"), path());
    QVERIFY(!result.ok);
    QCOMPARE(result.error.path, path());
    QCOMPARE(testfiles::readBytes(path()), WindowsFile);
  }

  // A null value means removal. With no file there is nothing to remove, which counts as success,
  // and no empty file or section is made for it.
  void removingFromMissingFileCreatesNothing() {
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Text"), QString(), path()).ok);
    QVERIFY(!QFileInfo::exists(path()));
  }

  // QStringLiteral("") is empty but not null and writes "A="; QString() is null and removes.
  // Callers must keep the two apart: an empty value later reads as an empty string, a removed one
  // as nullopt.
  void nullRemovesEmptyWrites() {
    QVERIFY(testfiles::writeFile(path(), "[Wyndle]\r\nText=&E4&A5\r\nA=1\r\ntext=&E4&A5\r\n"));
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("A"), QStringLiteral(""), path()).ok);
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Text"), QString(), path()).ok);
    // Every line of the removed key goes, so no older copy shows through.
    QCOMPARE(testfiles::readBytes(path()), QByteArray("[Wyndle]\r\nA=\r\n"));
    QCOMPARE(ReadIniValue(AppTitle, QStringLiteral("A"), path()), std::optional<QString>(QString()));
  }

  // The line end added to the last line follows the lines already there, LF for [x] and CR LF
  // after [Wyndle] in the first row; a file with no line end at all gets CR LF. Without that end a
  // new line would run on into the old one, as A=1B=2.
  void lastLineWithoutLineEnd_data() {
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("key added") << QByteArray("[Wyndle]\r\nA=1") << AppTitle
                               << QByteArray("[Wyndle]\r\nA=1\r\nB=2\r\n");
    QTest::newRow("section added") << QByteArray("[x]\nA=1") << QStringLiteral("Wyndle")
                                   << QByteArray("[x]\nA=1\n[Wyndle]\nB=2\n");
    QTest::newRow("no line end at all")
        << QByteArray("; note") << AppTitle << QByteArray("; note\r\n[Wyndle]\r\nB=2\r\n");
    // The written key's line ends too, so that it does not read as cut.
    QTest::newRow("last key replaced")
        << QByteArray("[Wyndle]\r\nB=1") << AppTitle << QByteArray("[Wyndle]\r\nB=2\r\n");
    // The stored "2" in quotes reads as 2, so the value is the same and its spelling stays. The
    // line still gets its end, so an equal value alone does not mean that the file is left as it
    // is.
    QTest::newRow("last key written unchanged")
        << QByteArray("[Wyndle]\nB= \"2\"") << AppTitle << QByteArray("[Wyndle]\nB= \"2\"\n");
  }
  void lastLineWithoutLineEnd() {
    QFETCH(QByteArray, original);
    QFETCH(QString, section);
    QFETCH(QByteArray, expected);
    QVERIFY(testfiles::writeFile(path(), original));
    QVERIFY(WriteIniString(section, QStringLiteral("B"), QStringLiteral("2"), path()).ok);
    QCOMPARE(testfiles::readBytes(path()), expected);
  }

  void keyValueSaysWhetherItsLineEnded_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("lineEnded");
    // Builds little-endian UTF-16 by hand: the mark FF FE, then the low byte and the high byte of
    // each code unit, so [ becomes 5B 00.
    const auto utf16 = [](const QString &text) {
      QByteArray bytes = "\xFF\xFE";
      for (QChar c : text)
        bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
      return bytes;
    };
    QTest::newRow("CR LF") << QByteArray("[Wyndle]\r\nText=&E4&A5\r\n") << true;
    QTest::newRow("LF") << QByteArray("[Wyndle]\nText=&E4&A5\n") << true;
    QTest::newRow("a line follows without its end") << QByteArray("[Wyndle]\r\nText=&E4&A5\r\nA=1") << true;
    QTest::newRow("last line, no end") << QByteArray("[Wyndle]\r\nText=&E4&A5") << false;
    // A lone CR does not end the line: it may be the first half of a CR LF that was cut. It is not
    // handed back as part of the value either.
    QTest::newRow("last line, a CR only") << QByteArray("[Wyndle]\r\nText=&E4&A5\r") << false;
    QTest::newRow("UTF-16, CR LF") << utf16(QStringLiteral("[Wyndle]\r\nText=&E4&A5\r\n")) << true;
    QTest::newRow("UTF-16, no end") << utf16(QStringLiteral("[Wyndle]\r\nText=&E4&A5")) << false;
  }
  void keyValueSaysWhetherItsLineEnded() {
    QFETCH(QByteArray, file);
    QFETCH(bool, lineEnded);
    const wyndle::IniDocument doc = wyndle::IniDocument::fromBytes(file);
    const std::optional<wyndle::IniDocument::KeyValue> found = doc.keyValue(AppTitle, QStringLiteral("text"));
    QVERIFY(found);
    QCOMPARE(found->value, QStringLiteral("&E4&A5"));
    QCOMPARE(found->lineEnded, lineEnded);
    QCOMPARE(doc.value(AppTitle, QStringLiteral("Text")), std::optional<QString>(found->value));
    QVERIFY(!doc.keyValue(AppTitle, QStringLiteral("Missing")));
  }

  void ansiFileKeepsCodePage932() {
    // "; 設定" and a value "結合" in code page 932; the section "[評]" has a
    // "]" (0x5D) as its character's second byte.
    const QByteArray original =
        "; \x90\xdd\x92\xe8\r\n[\x95\x5d]\r\nV=\x8c\x8b\x8d\x87\r\n[Wyndle]\r\nCode=0\r\n";
    QVERIFY(testfiles::writeFile(path(), original));
    // A search for the bracket byte by byte would stop at 0x5D inside the character and leave 0x95
    // as the name, so the lookup works only when the header is taken character by character.
    QCOMPARE(GetIniString(QStringLiteral("評"), QStringLiteral("V"), path(), QString()),
             QStringLiteral("結合"));
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Code"), QStringLiteral("1"), path()).ok);
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Note"), QStringLiteral("結合©"), path()).ok);
    QByteArray expected = original;
    expected.replace("Code=0", "Code=1");
    expected += "Note=\x8c\x8b\x8d\x87?\r\n"; // no © in the code page: "?", as Windows writes
    QCOMPARE(testfiles::readBytes(path()), expected);
  }

  void utf8FileStaysUtf8() {
    const QByteArray original = "; メモ\n[Wyndle]\nV=結合\n";
    QVERIFY(testfiles::writeFile(path(), original));
    QCOMPARE(GetIniString(AppTitle, QStringLiteral("V"), path(), QString()), QStringLiteral("結合"));
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("W"), QStringLiteral("全角"), path()).ok);
    QCOMPARE(testfiles::readBytes(path()), original + "W=全角\n");
  }

  void utf16FileStaysUtf16() {
    const QString text = QStringLiteral("; メモ\r\n[Wyndle]\r\nCode=0\r\n[Other]\r\nZ=1\r\n");
    QByteArray original = "\xFF\xFE";
    for (QChar c : text)
      original += char(c.unicode() & 0xFF), original += char(c.unicode() >> 8);
    QVERIFY(testfiles::writeFile(path(), original));
    QCOMPARE(GetIniInt(QStringLiteral("other"), QStringLiteral("z"), 0, path()), 1);
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Code"), QStringLiteral("1"), path()).ok);
    // Tag lands between Code and [Other], in the middle of the file, so each inserted character
    // must take two bytes and the line end four; a single-byte insert could shift the rest out of
    // step.
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Tag"), QStringLiteral("1"), path()).ok);
    const QString changed = QStringLiteral("; メモ\r\n[Wyndle]\r\nCode=1\r\nTag=1\r\n[Other]\r\nZ=1\r\n");
    QByteArray expected = "\xFF\xFE";
    for (QChar c : changed)
      expected += char(c.unicode() & 0xFF), expected += char(c.unicode() >> 8);
    QCOMPARE(testfiles::readBytes(path()), expected);
  }

  // Without a mark each line reads on its own, so removing the one line that
  // is not UTF-8 leaves the others reading as before.
  void linesWithoutMarkReadOnTheirOwn() {
    // V holds 結合 in UTF-8 and W holds 結 in code page 932. In Text, D3 opens a two-byte UTF-8
    // sequence that C2 cannot continue, so that line is not UTF-8. One choice of encoding for the
    // whole file would misread V or W.
    const QByteArray original = "[Wyndle]\nText=&\xD3\xC2\n[Other]\nV=\xE7\xB5\x90\xE5\x90\x88\nW=\x8C\x8B\n";
    QVERIFY(testfiles::writeFile(path(), original));
    const QString utf8 = QStringLiteral("結合"), ansi = QStringLiteral("結");
    QCOMPARE(GetIniString(QStringLiteral("Other"), QStringLiteral("V"), path(), QString()), utf8);
    QCOMPARE(GetIniString(QStringLiteral("Other"), QStringLiteral("W"), path(), QString()), ansi);
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Text"), QString(), path()).ok);
    QCOMPARE(testfiles::readBytes(path()),
             QByteArray("[Wyndle]\n[Other]\nV=\xE7\xB5\x90\xE5\x90\x88\nW=\x8C\x8B\n"));
    QCOMPARE(GetIniString(QStringLiteral("Other"), QStringLiteral("V"), path(), QString()), utf8);
    QCOMPARE(GetIniString(QStringLiteral("Other"), QStringLiteral("W"), path(), QString()), ansi);
  }

  // A wide file cut inside its last code unit: the section it spells is the
  // one a write uses, so no second section appears.
  void utf16CutInsideLastUnit() {
    QByteArray original = "\xFF\xFE";
    for (QChar c : QStringLiteral("[Wyndle"))
      original += char(c.unicode() & 0xFF), original += char(c.unicode() >> 8);
    // Only the low byte of the closing bracket is there: 2 bytes of mark, 14 for the seven
    // characters and this one make 17, an odd length. The write must supply the missing 00 before
    // it adds the line end, or what follows would be one byte out of step.
    original += ']';
    QVERIFY(testfiles::writeFile(path(), original));
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Code"), QStringLiteral("1"), path()).ok);
    const QByteArray once = testfiles::readBytes(path());
    QCOMPARE(wyndle::IniDocument::fromBytes(once).toBytes(), once);
    QCOMPARE(GetIniInt(AppTitle, QStringLiteral("Code"), 0, path()), 1);
    QByteArray expected = "\xFF\xFE";
    for (QChar c : QStringLiteral("[Wyndle]\r\nCode=1\r\n"))
      expected += char(c.unicode() & 0xFF), expected += char(c.unicode() >> 8);
    QCOMPARE(once, expected);
  }

  // These names and values would break the line format: a break in the value would spill into a
  // second line, A=B would give A=B=1, where key and value cannot be told apart, and [K would look
  // like a section header.
  void refusesWhatOneLineCannotHold_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("line break in value") << AppTitle << QStringLiteral("Text") << QStringLiteral("a\r\nb");
    QTest::newRow("equals in key") << AppTitle << QStringLiteral("A=B") << QStringLiteral("1");
    QTest::newRow("empty key") << AppTitle << QString() << QStringLiteral("1");
    QTest::newRow("bracket in section")
        << QStringLiteral("a]b") << QStringLiteral("K") << QStringLiteral("1");
    QTest::newRow("key like a section") << AppTitle << QStringLiteral("[K") << QStringLiteral("1");
  }
  void refusesWhatOneLineCannotHold() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QVERIFY(testfiles::writeFile(path(), WindowsFile));
    const IniWriteResult result = WriteIniString(section, key, value, path());
    QVERIFY(!result.ok);
    QCOMPARE(result.error.path, path());
    QCOMPARE(result.error.errnum, EINVAL);
    QCOMPARE(testfiles::readBytes(path()), WindowsFile);
  }

  void failedWriteSaysWhat_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("errnum");
    // The target itself is a directory, so no file can take its place. In the next row the parent
    // is a plain file, so the folder cannot be made, and the error is EEXIST, which mkdir gives
    // for a name already taken.
    QTest::newRow("file is a folder") << QStringLiteral("folder") << EISDIR;
    QTest::newRow("folder is a file") << QStringLiteral("plain/setting.ini") << EEXIST;
  }
  void failedWriteSaysWhat() {
    QFETCH(QString, target);
    QFETCH(int, errnum);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(testfiles::writeFile(path(QStringLiteral("plain")), "keep"));
    const IniWriteResult result =
        WriteIniString(AppTitle, QStringLiteral("X"), QStringLiteral("1"), path(target));
    QVERIFY(!result.ok);
    QVERIFY(result.error.isSet());
    QCOMPARE(result.error.errnum, errnum);
    QVERIFY(QFileInfo(path(QStringLiteral("folder"))).isDir());
    QCOMPARE(testfiles::readBytes(path(QStringLiteral("plain"))), QByteArray("keep"));
  }

  void randomBytesAndLongLinesDoNotBreak_data() {
    QTest::addColumn<QByteArray>("bytes");
    // A fixed seed gives the same noise on each run, so a failure can be repeated. fillRange
    // counts in 32-bit values, hence the size divided by 4, which leaves no remainder for 1 << 20
    // bytes.
    QRandomGenerator random(20241222);
    QByteArray noise(1 << 20, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QTest::newRow("random bytes") << noise;
    QTest::newRow("random bytes, wide mark") << QByteArray("\xFF\xFE") + noise + "\x41";
    QTest::newRow("long line") << "[Wyndle]\r\nText=" + QByteArray(8 << 20, '&') + "\r\n";
    QTest::newRow("long section name") << "[" + QByteArray(4 << 20, 'W') + "\n";
    QTest::newRow("many empty lines") << QByteArray(1 << 18, '\n');
    QTest::newRow("nul bytes") << QByteArray(4096, '\0');
  }
  void randomBytesAndLongLinesDoNotBreak() {
    QFETCH(QByteArray, bytes);
    QVERIFY(testfiles::writeFile(path(), bytes));
    QCOMPARE(GetIniInt(AppTitle, QStringLiteral("Probe"), -5, path()), -5);
    (void)GetIniString(AppTitle, QStringLiteral("Text"), path(), QString());
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Probe"), QStringLiteral("3"), path()).ok);
    QCOMPARE(GetIniInt(AppTitle, QStringLiteral("Probe"), -5, path()), 3);
    // What was there stays, byte for byte.
    QVERIFY(testfiles::readBytes(path()).startsWith(bytes.left(bytes.size() - 1)));
  }

  // --- where the file lives

  void iniFilePathFor_data() {
    // The program's own folder is used if it is known, not an installation's, and either a build
    // folder or one with the file already in it. Otherwise the path comes from XDG_CONFIG_HOME, or
    // from .config under HOME if that is unset or relative.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("build");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build folder") << "/src/build/bin" << false << true << false << "/x"
                                  << "/src/build/bin/setting.ini";
    QTest::newRow("portable copy: the file is there") << "/opt/w" << true << false << false << "/x"
                                                      << "/opt/w/setting.ini";
    QTest::newRow("any other folder") << "/opt/w" << false << false << false << "/x/cfg"
                                      << "/x/cfg/Wyndle/setting.ini";
    QTest::newRow("installed, a stray file there") << "/usr/bin" << true << false << true << "/x/cfg"
                                                   << "/x/cfg/Wyndle/setting.ini";
    QTest::newRow("XDG unset") << "/opt/w" << false << false << false << ""
                               << "/home/u/.config/Wyndle/setting.ini";
    QTest::newRow("XDG relative") << "/opt/w" << false << false << false << "cfg"
                                  << "/home/u/.config/Wyndle/setting.ini";
    // An empty folder wins over exists and build both being true; joined as it is, it would give
    // /setting.ini at the root.
    QTest::newRow("no program folder") << "" << true << true << false << "/x"
                                       << "/x/Wyndle/setting.ini";
  }
  void iniFilePathFor() {
    QFETCH(QString, folder);
    QFETCH(bool, exists);
    QFETCH(bool, build);
    QFETCH(bool, installed);
    QFETCH(QString, xdg);
    QFETCH(QString, expected);
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
    if (!xdg.isEmpty())
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), xdg);
    QCOMPARE(IniFilePathFor(folder, exists, build, installed, env), expected);
  }

  void iniFilePathLooksAtTheFolder() {
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("cfg")));
    // A build folder holds its own copy; a writable folder alone does not,
    // nor does an installation's even with a file there.
    const QString build = dir.filePath(QStringLiteral("build/bin"));
    const QString plain = dir.filePath(QStringLiteral("plain/bin"));
    const QString usr = dir.filePath(QStringLiteral("usr/bin"));
    for (const QString &folder : {build, plain, usr, dir.filePath(QStringLiteral("usr/share/doc/wyndle"))})
      QVERIFY(QDir().mkpath(folder));
    // CMakeCache.txt lies one level above bin, where it marks a build folder. What sets usr apart
    // is its share/doc/wyndle tree: its setting.ini is passed over, while the same file in plain
    // is taken further down.
    testfiles::touch(dir.filePath(QStringLiteral("build/CMakeCache.txt")));
    testfiles::touch(dir.filePath(QStringLiteral("usr/share/doc/wyndle/ReadMe.txt")));
    testfiles::touch(usr + QStringLiteral("/setting.ini"));
    QCOMPARE(IniFilePath(build, env), build + QStringLiteral("/setting.ini"));
    QCOMPARE(IniFilePath(plain, env), dir.filePath(QStringLiteral("cfg/Wyndle/setting.ini")));
    QCOMPARE(IniFilePath(usr, env), dir.filePath(QStringLiteral("cfg/Wyndle/setting.ini")));
    // The file appears between two calls with the same arguments, and the answer changes with it:
    // the path follows the folder's state at the time of each call.
    testfiles::touch(plain + QStringLiteral("/setting.ini"));
    QCOMPARE(IniFilePath(plain, env), plain + QStringLiteral("/setting.ini"));
    // A folder that cannot be written to (here: one that is not there).
    const QString gone = dir.filePath(QStringLiteral("gone"));
    const QString fallback = dir.filePath(QStringLiteral("cfg/Wyndle/setting.ini"));
    QCOMPARE(IniFilePath(gone, env), fallback);
    QVERIFY(WriteIniString(AppTitle, QStringLiteral("Code"), QStringLiteral("1"), IniFilePath(gone, env)).ok);
    QCOMPARE(GetIniInt(AppTitle, QStringLiteral("Code"), 0, fallback), 1);
  }

  void iniFilePathReadOnlyFolder() {
    const QString folder = dir.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool rootCanWrite = ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    if (rootCanWrite) {
      // QSKIP returns from the function, so the mode is put back here first; the line at the end
      // would not be reached.
      QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      QSKIP("this user can write to any folder");
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("cfg")));
    QCOMPARE(IniFilePath(folder, env), dir.filePath(QStringLiteral("cfg/Wyndle/setting.ini")));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
};

QTEST_APPLESS_MAIN(TestModIni)
#include "tst_modIni.moc"
