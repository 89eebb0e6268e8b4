// The exports of a class folder: known files in, CSV bytes and messages out.

#include "csv_headers.h"
#include "export/class_export.h"
#include "export/csv.h"
#include "export_fixture.h"
#include "platform/config_store.h"
#include "platform/errors.h"
#include "platform/folder_lock.h"
#include "support/child_process.h"
#include "util/files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <optional>

namespace {

// Each of the 255 characters is the same Cyrillic letter. In the records test, a name written with
// extra letters after it comes back as exactly this string, so it marks the longest name a stored
// record keeps.
const QString kLong = QString(255, QChar(0x042F)); // 255 times "Я"
// These are the record ranges that each have their own table. The command-line test shows that 21
// is refused.
const QStringList kRanges = {"9", "20", "99", "999"};

// Each case lists the input, the output CsvText must give, and the output CsvNumber must give with
// ';'. Text is always quoted, with inner quotes doubled. A number is quoted only when it holds the
// separator, a quote or a line break. Leading spaces and a minus sign stay bare.
TEST(CsvTest, TextsAreAlwaysQuotedNumbersOnlyWhenTheyMustBe)
{
    const struct {
        QString text;
        QByteArray text_;
        QByteArray number;
    } cases[] = {
        {"anna", R"("anna")", "anna"},
        {"", R"("")", ""},
        {"Иванов Иван", R"("Иванов Иван")", "Иванов Иван"},
        {"  0.0", R"("  0.0")", "  0.0"},
        {"-5", R"("-5")", "-5"},
        {"a;b", R"("a;b")", R"("a;b")"},
        {"a,b", R"("a,b")", "a,b"},
        {"say \"hi\"", R"("say ""hi""")", R"("say ""hi""")"},
        {"\"", R"("""")", R"("""")"},
        {"two\nlines", "\"two\nlines\"", "\"two\nlines\""},
    };
    for (const auto& c : cases) {
        // The input is streamed into the failure message so that a failing case names itself.
        EXPECT_EQ(CsvText(c.text), c.text_) << c.text.toStdString();
        EXPECT_EQ(CsvNumber(c.text, ';'), c.number) << c.text.toStdString();
    }
    // This is the one case where the choice of separator changes CsvNumber: "a,b" stays bare with
    // ';' but must be quoted with ','.
    EXPECT_EQ(CsvNumber("a,b", ','), R"("a,b")");
}

TEST(CsvTest, RowsJoinFieldsAndEndWithCrLf)
{
    // With no numeric positions, every field is quoted, the empty one too. Fields are joined by
    // the separator and the row ends with CR LF.
    EXPECT_EQ(CsvRow({"a", "b;c", ""}, ';'), QByteArray(R"("a";"b;c";"")"
                                                        "\r\n"));
    // The third argument lists the positions, counted from zero, that are written as numbers. Here
    // fields 1 and 3 stay bare and the others are quoted.
    EXPECT_EQ(CsvRow({"a", "1", "b", "-2.5"}, ',', {1, 3}), QByteArray(R"("a",1,"b",-2.5)"
                                                                       "\r\n"));
    // An empty row is still a line: it consists of just the CR LF.
    EXPECT_EQ(CsvRow({}, ';'), QByteArray("\r\n"));
}

// What a spreadsheet could take for a formula, however it is dressed: by the
// first character that is not blank once compatibility characters are folded.
// Characters that act rather than show become U+FFFD; the tab stays.
TEST(CsvTest, FormulaLikeTextGetsAnApostropheAndControlsAreReplaced)
{
    // Every character that is replaced below becomes this U+FFFD.
    const QString ffdf(QChar(0xfffd));
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+7", "'+7"},
        {"-5", "'-5"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tanna", "'\tanna"},
        {"\ranna", "'" + ffdf + "anna"},
        {" =1", "' =1"},
        {"   \t +1", "'   \t +1"},
        {QString(QChar(0x00a0)) + "=1", "'" + QString(QChar(0x00a0)) + "=1"},   // no-break space
        {QString(QChar(0x3000)) + "@x", "'" + QString(QChar(0x3000)) + "@x"},   // ideographic space
        {QString(QChar(0x200b)) + "=1", "'" + QString(QChar(0x200b)) + "=1"},   // zero-width space
        {QString(QChar(0xff1d)) + "1+1", "'" + QString(QChar(0xff1d)) + "1+1"}, // full-width =
        {QString(QChar(0xfe62)) + "1", "'" + QString(QChar(0xfe62)) + "1"},     // small +
        {QString(QChar(0xff0d)) + "1", "'" + QString(QChar(0xff0d)) + "1"},     // full-width -
        {QString(QChar(0xff20)) + "cmd", "'" + QString(QChar(0xff20)) + "cmd"}, // full-width @
        {"", ""},
        {"anna", "anna"},
        {"a=b", "a=b"},
        {" anna", " anna"},
        {"'quoted", "'quoted"},
        {"06-12-2026 09:05:07", "06-12-2026 09:05:07"},
        {QString(QChar(0x2212)) + "1",
         QString(QChar(0x2212)) + "1"}, // the minus sign is no formula
        // Control characters and the bidirectional controls, anywhere.
        {"an\nna", "an" + ffdf + "na"},
        {"a\tb", "a\tb"},
        {QString("a") + QChar(0) + "b" + QChar(0x1b) + "[31m", "a" + ffdf + "b" + ffdf + "[31m"},
        {QString("x") + QChar(0x7f) + QChar(0x85) + QChar(0x9f), "x" + ffdf + ffdf + ffdf},
        {QString("x") + QChar(0xa0) + "y", QString("x") + QChar(0xa0) + "y"},
        {QString(QChar(0x202e)) + "txt.exe", ffdf + "txt.exe"},
        {QString("a") + QChar(0x202a) + QChar(0x202b) + QChar(0x202c) + QChar(0x202d) + "b",
         "a" + ffdf + ffdf + ffdf + ffdf + "b"},
        {QString("a") + QChar(0x2066) + QChar(0x2067) + QChar(0x2068) + QChar(0x2069) + "b",
         "a" + ffdf + ffdf + ffdf + ffdf + "b"},
        {QString("a") + QChar(0x200e) + QChar(0x2065) + QChar(0x206a) + "b",
         QString("a") + QChar(0x200e) + QChar(0x2065) + QChar(0x206a) + "b"},
        // A control character in front hides nothing: the cell begins with U+FFFD.
        {QString(QChar(0x01)) + "=1", ffdf + "=1"},
        {QString(QChar(0x202e)) + "=1", ffdf + "=1"},
    };
    // A leading tab draws an apostrophe on its own. A leading space draws one only when a formula
    // character follows it. A text that already starts with an apostrophe is left alone. U+202A to
    // U+202E and U+2066 to U+2069 are replaced, while U+200E, U+2065 and U+206A are kept.
    for (const auto& c : cases)
        EXPECT_EQ(SpreadsheetText(c.text), c.expected) << c.text.toStdString();
}

// Every stored text is neutralised, the date text of a record too; the
// numbers stay as they are (a negative time per point is a number). Tables and
// profiles hold their texts in Windows-1251: a full-width "＝" or a
// bidirectional control can only come as a nick, the name of a profile file.
TEST_F(ExportTest, FormulaLikeTextsAreWrittenAsTextUnlessRaw)
{
    const QString nbsp(QChar(0x00a0));
    const QString fullWidth(QChar(0xff1d));
    const QString override(QChar(0x202e));
    // The six arguments follow the records header: nick, name, time, count, date text and error
    // count. The first record starts nick, name and date text with formula characters and has a
    // negative time. The second hides '=' behind a space or a no-break space and puts a HYPERLINK
    // call in the date text.
    WriteTable("9", {Result("=1+1", "@cmd", -5, 3, "06-12-2026 09:05:07", 0),
                     Result(" =2", nbsp + "=3", 1, 1, "=HYPERLINK(\"http://x\";\"y\")", -1)});
    // The nick starts with '+' and the name with '-'. Both come out with an apostrophe, as texts
    // rather than numbers.
    WriteUser("+anna", "-Анна", 600, 150);
    // The nick starts with a full-width '=' and ends with a right-to-left override, and the name
    // holds an escape byte. Each control becomes U+FFFD, while the rest of the escape sequence
    // stays.
    WriteUser(fullWidth + "b" + override, "Бо\x1b[2Jрис", 60, 1);
    // The apostrophe goes in front of the text before CSV quoting, so the quotes inside the
    // HYPERLINK call are still doubled. The negative time and the -1 stay bare numbers.
    EXPECT_EQ(ExportRecords(userFolder(), "9", ';').csv,
              kRecordsHeader + Lines({R"("'=1+1";"'@cmd";-5;3;"06-12-2026 09:05:07";0)",
                                      R"("' =2";"')" + nbsp +
                                          R"x(=3";1;1;"'=HYPERLINK(""http://x"";""y"")";-1)x"}));
    // TextFields::Raw skips only the spreadsheet neutralising. Quoting, doubled quotes and
    // separators are unchanged.
    EXPECT_EQ(ExportRecords(userFolder(), "9", ';', TextFields::Raw).csv,
              kRecordsHeader + Lines({R"("=1+1";"@cmd";-5;3;"06-12-2026 09:05:07";0)",
                                      R"(" =2";")" + nbsp +
                                          R"x(=3";1;1;"=HYPERLINK(""http://x"";""y"")";-1)x"}));
    EXPECT_EQ(ExportSummary(userFolder(), ';').csv,
              kSummaryHeader +
                  Lines({R"("'+anna";"'-Анна";150;0:10:00; 15.0)",
                         "\"'" + fullWidth + "b\uFFFD\";\"Бо\uFFFD[2Jрис\";1;0:01:00;  1.0"}));
    // With Raw, the override and the escape byte are written out as stored.
    EXPECT_EQ(ExportSummary(userFolder(), ';', TextFields::Raw).csv,
              kSummaryHeader + Lines({R"("+anna";"-Анна";150;0:10:00; 15.0)",
                                      "\"" + fullWidth + "b" + override +
                                          "\";\"Бо\x1b[2Jрис\";1;0:01:00;  1.0"}));
}

// Records are not sorted: they come out in the order they were written to the table, unlike the
// rows of the summary.
TEST_F(ExportTest, RecordsComeInFileOrderWithTheirStoredValues)
{
    // The second record puts a separator in the nick and quotes in the name. The third has a
    // negative time and an empty date text. The fourth has a name longer than kLong and a large
    // time.
    WriteTable("20", {Result("zoe", "Зоя Кац", 475, 20, "06-12-2026 09:05:07", 0),
                      Result("o;brien", "Иван \"Ваня\" Петров", 333, 30, "07-12-2026 10:00:00", 2),
                      Result("anna", kLong, -5, 1, "", 17),
                      Result("Пётр", kLong + "cut", 100000, 0, "08-12-2026 23:59:59", 0)});
    // The fourth record's longer name comes back cut to kLong, the same as the third's.
    const QString longField = kLong;
    const QByteArray semicolons =
        kRecordsHeader +
        Lines({R"("zoe";"Зоя Кац";475;20;"06-12-2026 09:05:07";0)",
               R"("o;brien";"Иван ""Ваня"" Петров";333;30;"07-12-2026 10:00:00";2)",
               R"("anna";")" + longField + R"(";-5;1;"";17)",
               R"("Пётр";")" + longField + R"(";100000;0;"08-12-2026 23:59:59";0)"});
    // The header line changes with the separator, so kRecordsHeader, which is fixed to ';', cannot
    // be used here.
    const QByteArray commas =
        R"("NikName","ФИО","Time","кол-во","Дата","Ошибок")"
        "\r\n" +
        Lines({R"("zoe","Зоя Кац",475,20,"06-12-2026 09:05:07",0)",
               R"("o;brien","Иван ""Ваня"" Петров",333,30,"07-12-2026 10:00:00",2)",
               R"("anna",")" + longField + R"(",-5,1,"",17)",
               R"("Пётр",")" + longField + R"(",100000,0,"08-12-2026 23:59:59",0)"});
    // Both separators are run against the same table. A fully successful export has neither errors
    // nor warnings.
    for (const auto& [separator, expected] : {std::pair{';', semicolons}, {',', commas}}) {
        const ExportResult result = ExportRecords(userFolder(), "20", separator);
        EXPECT_EQ(result.csv, expected) << separator;
        EXPECT_TRUE(result.errors.isEmpty());
        EXPECT_TRUE(result.warnings.isEmpty());
    }
}

TEST_F(ExportTest, EachRangeReadsItsOwnTable)
{
    // Each table's only record carries its range both in the nick and as the time. A table read
    // for the wrong range would therefore show the wrong number.
    for (const QString& range : kRanges)
        WriteTable(range,
                   {Result("nick" + range, "Name", range.toInt(), 1, "01-01-2027 00:00:00", 0)});
    for (const QString& range : kRanges) {
        EXPECT_EQ(ExportRecords(userFolder(), range, ';').csv,
                  kRecordsHeader + Lines({R"("nick)" + range + R"(";"Name";)" + range +
                                          R"(;1;"01-01-2027 00:00:00";0)"}));
    }
}

TEST_F(ExportTest, TablesThatAreEmptyCutShortOrMissing)
{
    const ResultRecord one = Result("anna", "Анна", 475, 20, "06-12-2026 09:05:07", 1);
    const QByteArray oneRow =
        kRecordsHeader + Lines({R"("anna";"Анна";475;20;"06-12-2026 09:05:07";1)"});
    // This is the path the export names in its messages, so the expected texts are built from it.
    const QString table = tablePath("20");
    const struct {
        const char* name;
        std::vector<ResultRecord> records;
        // These raw bytes are appended after the whole records and do not make up a full record by
        // themselves.
        QByteArray tail;
        QByteArray csv;
        // This is the single warning expected, or empty for none.
        QString warning;
    } cases[] = {
        {"no records", {}, {}, kRecordsHeader, {}},
        {"shorter than a record",
         {},
         QByteArray(779, 'x'),
         kRecordsHeader,
         "неполная запись в конце пропущена / incomplete record at the end skipped (779 "
         "bytes): " +
             table},
        {"a partial record after a whole one",
         {one},
         QByteArray(10, '\0'),
         oneRow,
         "неполная запись в конце пропущена / incomplete record at the end skipped (10 "
         "bytes): " +
             table},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the table from scratch. The third case expects only its own row, so
        // no tail from an earlier case may remain.
        WriteTable("20", c.records, c.tail);
        const ExportResult result = ExportRecords(userFolder(), "20", ';');
        // A trailing part is dropped with a warning, not an error. The whole records before it
        // still come out, and the warning gives the leftover byte count (779 and 10 here) and the
        // table path.
        EXPECT_EQ(result.csv, c.csv);
        EXPECT_TRUE(result.errors.isEmpty());
        EXPECT_EQ(result.warnings, c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
    }

    QFile::remove(table);
    // A missing table gives an error and no CSV at all, not even the header. An empty table, by
    // contrast, gives the header alone.
    ExportResult missing = ExportRecords(userFolder(), "20", ';');
    EXPECT_TRUE(missing.csv.isEmpty());
    EXPECT_EQ(missing.errors,
              QStringList{"нет таблицы рекордов / records table not found: " + table});

    // A folder in the table's place exists but is not a file. It is reported as unreadable rather
    // than as missing.
    ASSERT_TRUE(QDir().mkdir(table));
    ExportResult folder = ExportRecords(userFolder(), "20", ';');
    EXPECT_TRUE(folder.csv.isEmpty());
    EXPECT_EQ(folder.errors,
              QStringList{"не удалось прочитать / cannot read " + table + ": not a file"});
}

TEST_F(ExportTest, SummaryHasOneSortedRowPerProfile)
{
    // WriteUser takes a nick, a name, a total in seconds and points. This row comes out as 150
    // points, 0:10:00, and 15.0. In every row here, the last column equals points per minute with
    // one decimal, padded to five characters.
    WriteUser("zoe", "Зоя Кац", 600, 150);
    // With no time and no points, the row must still show 0:00:00 and 0.0 rather than fail on the
    // zero time.
    WriteUser("o;brien", "Иван \"Ваня\" Петров", 0, 0);
    // 360000 seconds is 100 hours, shown as 100:00:00, so hours are not wrapped at 24.
    WriteUser("Anna", kLong, 360000, 6000);
    // 3725 seconds shows as 1:02:05. One point in about 62 minutes rounds to 0.0.
    WriteUser("boris", "Борис", 3725, 1);
    // An empty name comes out as an empty quoted field.
    WriteUser("anna", "", 3000, 600);
    const QString longField = kLong;
    // Rows are sorted by nick, not by the order of writing. The nick with a capital first letter
    // comes before the same letters in lower case.
    EXPECT_EQ(ExportSummary(userFolder(), ';').csv,
              kSummaryHeader +
                  Lines({R"("Anna";")" + longField + R"(";6000;100:00:00;  1.0)",
                         R"("anna";"";600;0:50:00; 12.0)", R"("boris";"Борис";1;1:02:05;  0.0)",
                         R"("o;brien";"Иван ""Ваня"" Петров";0;0:00:00;  0.0)",
                         R"("zoe";"Зоя Кац";150;0:10:00; 15.0)"}));
    // The summary header is rebuilt with ',' as well, and the numbers keep their padding spaces
    // with either separator.
    EXPECT_EQ(ExportSummary(userFolder(), ',').csv,
              R"("НИК","ФИО","Всего очков","Всего времени","Время")"
              "\r\n" +
                  Lines({R"("Anna",")" + longField + R"(",6000,100:00:00,  1.0)",
                         R"("anna","",600,0:50:00, 12.0)", R"("boris","Борис",1,1:02:05,  0.0)",
                         R"("o;brien","Иван ""Ваня"" Петров",0,0:00:00,  0.0)",
                         R"("zoe","Зоя Кац",150,0:10:00, 15.0)"}));
}

TEST_F(ExportTest, CyrillicNicksAndNamesComeOutAsUtf8)
{
    WriteUser("Петя", "Петров Пётр", 60, 10);
    const ExportResult result = ExportSummary(userFolder(), ';');
    // The expected bytes are spelled out one by one, so the check holds however this source file
    // is stored, and it pins the output to UTF-8.
    EXPECT_EQ(result.csv,
              kSummaryHeader +
                  QByteArray("\"\xd0\x9f\xd0\xb5\xd1\x82\xd1\x8f\";"
                             "\"\xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2 "
                             "\xd0\x9f\xd1\x91\xd1\x82\xd1\x80\";10;0:01:00; 10.0\r\n"));
    EXPECT_TRUE(result.errors.isEmpty());
}

TEST_F(ExportTest, BadProfilesAreNamedAndTheOthersStillExported)
{
    WriteUser("anna", "Анна", 600, 150);
    WriteUser("zoe", "Зоя", 60, 1);
    // This profile file is too short to read. It must be reported by its path while the two good
    // profiles are still exported.
    writeFile(userFolder() + "short.zamrik", QByteArray(467, '\0'));
    writeFile(userFolder() + ".zamrik", QByteArray(468, '\0'));              // no nick: not listed
    // The link points at a special file whose bytes are no profile. The single expected error
    // shows that the link is neither read nor reported.
    ASSERT_TRUE(QFile::link("/proc/self/mem", userFolder() + "mem.zamrik")); // a link: not listed
    ASSERT_TRUE(QDir().mkdir(userFolder() + "folder.zamrik")); // not a profile: not listed

    const ExportResult result = ExportSummary(userFolder(), ';');
    EXPECT_EQ(result.csv, kSummaryHeader + Lines({R"("anna";"Анна";150;0:10:00; 15.0)",
                                                  R"("zoe";"Зоя";1;0:01:00;  1.0)"}));
    const QString prefix = "не удалось прочитать / cannot read " + userFolder();
    // Exactly one error is allowed, so the link, the folder and the file with no name before the
    // suffix must give no message. On failure, all the errors are printed.
    ASSERT_EQ(result.errors.size(), 1) << result.errors.join('\n').toStdString();
    // The message is the fixed prefix, then the full path, then the reader's own reason.
    EXPECT_EQ(result.errors[0], prefix + "short.zamrik: Read beyond end of file");
}

TEST_F(ExportTest, EmptyAndMissingFolders)
{
    // The fixture's class folder starts out empty, and an empty folder gives the header alone with
    // no errors.
    const ExportResult empty = ExportSummary(userFolder(), ';');
    EXPECT_EQ(empty.csv, kSummaryHeader);
    EXPECT_TRUE(empty.errors.isEmpty());

    // With a trailing separator, without one, or as the empty string, the message repeats the
    // folder exactly as it was given.
    for (const QString& folder : {tempPath("nowhere"), tempPath("nowhere/"), QString()}) {
        const QString message = "папка класса не найдена / class folder not found: " + folder;
        for (const ExportResult& result :
             {ExportSummary(folder, ';'), ExportRecords(folder, "20", ';')}) {
            EXPECT_TRUE(result.csv.isEmpty());
            EXPECT_EQ(result.errors, QStringList{message});
        }
    }
    // A plain file where the folder should be also counts as not found.
    writeFile(tempPath("plain"), "x");
    EXPECT_EQ(
        ExportSummary(tempPath("plain"), ';').errors,
        QStringList{"папка класса не найдена / class folder not found: " + tempPath("plain")});
}

TEST_F(ExportTest, RelativeFolderWithoutTrailingSeparator)
{
    WriteUser("anna", "Анна", 600, 150);
    WriteTable("9", {Result("anna", "Анна", 475, 20, "06-12-2026 09:05:07", 0)});
    // The temporary folder becomes current, so the bare name "users" without a trailing separator
    // resolves to the class folder, and both exports must still find its files.
    ASSERT_TRUE(QDir::setCurrent(tempPath("")));
    EXPECT_EQ(ExportSummary("users", ';').csv,
              kSummaryHeader + Lines({R"("anna";"Анна";150;0:10:00; 15.0)"}));
    EXPECT_EQ(ExportRecords("users", "9", ';').csv,
              kRecordsHeader + Lines({R"("anna";"Анна";475;20;"06-12-2026 09:05:07";0)"}));
}

// Every entry of the folder with its bytes, size and modification time.
std::map<QString, QString> Snapshot(const QString& folder)
{
    std::map<QString, QString> entries;
    // Hidden and System entries are included so that dot files and special files are compared too.
    // Subfolders are not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QFile file(info.filePath());
        // An entry that cannot be opened, such as a subfolder, records empty bytes and is compared
        // by its time alone.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // Each entry's value is the time in milliseconds plus the hex of its content. A change to
        // either makes the maps differ, and an added or removed entry changes the keys.
        entries[info.fileName()] = QString::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
                                   QString::fromLatin1(bytes.toHex());
    }
    return entries;
}

TEST_F(ExportTest, NothingInTheFolderChanges)
{
    WriteUser("anna", "Анна", 600, 150);
    // A short profile and a table with a tail are included, so that the error and warning paths
    // are checked for writes as well.
    writeFile(userFolder() + "short.zamrik", QByteArray(10, 'x'));
    WriteTable("20", {Result("anna", "Анна", 475, 20, "06-12-2026 09:05:07", 0)}, "tail");
    // The table the export reads ends in record.config, while this file ends in record.conf.
    writeFile(userFolder() + "20record.conf", QByteArray(776, 'x')); // an old table stays old
    const auto before = Snapshot(userFolder());
    ExportSummary(userFolder(), ';');
    // Every range is exported, including ranges with no table, so the missing-table path runs as
    // well.
    for (const QString& range : kRanges)
        ExportRecords(userFolder(), range, ';');
    EXPECT_EQ(Snapshot(userFolder()), before);
}

TEST_F(ExportTest, DefaultFolderComesFromTheStoreElseTheProgramFolder)
{
    // With no store file, the default is the program's folder.
    EXPECT_EQ(DefaultClassFolder(), programFolder());
    const struct {
        const char* value;
        QString folder;
    } cases[] = {
        {"\"/srv/class\"", "/srv/class/"}, {"\"/srv/class//\"", "/srv/class/"}, {"\"\"", ""}};
    for (const auto& c : cases) {
        // Each case rewrites the store as a REGEDIT4 text file holding only PathUser.
        writeFile(
            storePath(),
            QByteArray("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Brenk\\Dorvo]\n\"PathUser\"=") +
                c.value + "\n");
        EXPECT_EQ(DefaultClassFolder(), c.folder) << c.value;
    }
    // A dword value is the wrong type for PathUser.
    writeFile(storePath(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Brenk\\Dorvo]"
                           "\n\"PathUser\"=dword:00000001\n");
    // DefaultClassFolder must throw StoreError here. Reaching ADD_FAILURE means it returned a
    // folder instead.
    try {
        DefaultClassFolder();
        ADD_FAILURE() << "no StoreError";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.text(), "Invalid data type for 'PathUser'");
    }
}

TEST_F(ExportTest, ReadingTheStoreCreatesNothing)
{
    // The fixture starts with no store file, and reading the store must not create one.
    ASSERT_FALSE(QFileInfo::exists(storePath()));
    DefaultClassFolder();
    EXPECT_FALSE(QFileInfo::exists(storePath()));
}

} // namespace

// The export reads while no copy of the program is in the middle of a save:
// it waits for the folder's lock, and takes it shared.
TEST_F(ExportTest, WaitsForASaveUnderWayInAnotherCopy)
{
    WriteUser("anna", "Анна", 600, 150);
    // LinePipe carries report lines from the child process back to this test.
    LinePipe reports;
    // The lock is held in an optional so it can be released with reset while the child is blocked.
    std::optional<FolderLock> save;
    // This is the exclusive mode a save holds. The export asks for its shared lock on the same
    // folder and has to wait.
    save.emplace(userFolder(), FolderLock::Mode::Exclusive);
    const QString folder = userFolder();
    // The child runs the export while this process holds the lock, and returns true after
    // reporting.
    const pid_t child = StartChild([&reports, folder] {
        const ExportResult result = ExportSummary(folder, ';');
        // Any error in the child's export is reported as "failed" instead.
        reports.send(result.errors.isEmpty() ? "exported" : "failed");
        return true;
    });
    // Nothing may arrive within 300: a report while the exclusive lock is held would mean the
    // export read during a save.
    EXPECT_EQ(reports.receiveOne(300), QByteArray()) << "the export did not wait";
    // Releasing the save's lock lets the waiting export go on.
    save.reset();
    EXPECT_EQ(reports.receiveOne(), "exported");
    // The child's exit status must be 0.
    EXPECT_EQ(WaitChild(child), 0);
}
