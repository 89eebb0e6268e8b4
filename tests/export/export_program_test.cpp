// The zelvo-export program itself, run as a separate process: exit codes,
// standard output and standard error.

#include "csv_headers.h"
#include "export_fixture.h"

#include "accounts/password_digest.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// exitCode stays -1 when the program did not finish normally, so the checks that follow fail
// instead of passing on defaults.
struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// This fixture adds to ExportTest a way to run the built program as a child process and to write
// its store.
class ExportProgramTest : public ExportTest {
  protected:
    // Runs the program with `arguments`, without a display, with the store
    // of the fixture unless `environment` says otherwise.
    Outcome run(const QStringList& arguments,
                const QString& program = QStringLiteral(ZELVO_EXPORT_PATH))
    {
        // The program starts from this process's environment without the display variables.
        // ZELVO_KEEPER is removed too, which the unreadable-store test relies on for its no-keeper
        // case.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ZELVO_KEEPER"})
            environment.remove(QString::fromLatin1(name));
        // This points the program at the fixture's store file, so each test controls the store by
        // writing or removing that file.
        environment.insert("ZELVO_MACHINE_STORE", storePath());
        QProcess process;
        process.setProcessEnvironment(environment);
        // Relative paths on the command line, such as an output file name, resolve inside the
        // temporary folder.
        process.setWorkingDirectory(tempPath(""));
        process.start(program, arguments);
        Outcome result;
        // The program gets one minute at most, and a crash counts as not finishing. In either case
        // the Outcome keeps exitCode -1 and empty outputs.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "did not finish: " << program.toStdString();
            return result;
        }
        result.exitCode = process.exitCode();
        // Both output channels are read only after the process has ended.
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    void writeStore(const QString& pathUser)
    {
        // PathUser is written quoted in the REGEDIT4 text form and encoded as UTF-8. An empty
        // pathUser gives an empty PathUser.
        writeFile(storePath(),
                  ("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Brenk\\Dorvo]\n\"PathUser\"=\"" +
                   pathUser + "\"\n")
                      .toUtf8());
    }
};

// The package's configure step writes ADM's digest as the program's own
// password change does: the digest of the first line of standard input.
TEST_F(ExportProgramTest, PasswordDigestOfTheLineOnStandardInput)
{
    // Only the first line counts, without its line end. Input with no line end is taken whole, and
    // a lone line break gives the digest of an empty password. Empty input exits with 1 and prints
    // nothing.
    const struct {
        QByteArray input;
        int exitCode;
        QString password; // whose digest is printed
    } cases[] = {
        {"Секрет 1\nsecond line\n", 0, "Секрет 1"},
        {"no line end", 0, "no line end"},
        {"\n", 0, ""},
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        QProcess process;
        // QProcess is used directly because standard input has to be written. The process
        // therefore keeps this test's environment and working folder.
        process.start(QStringLiteral(ZELVO_EXPORT_PATH), {"--password-digest"});
        ASSERT_TRUE(process.waitForStarted());
        process.write(c.input);
        // Closing standard input gives the program its end of input, so the case with no line end
        // finishes.
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_EQ(process.readAllStandardOutput(),
                  c.exitCode == 0 ? (PasswordDigestText(c.password) + "\n").toUtf8()
                                  : QByteArray());
    }
    // An argument after --password-digest makes a wrong command line, with exit code 2.
    EXPECT_EQ(run({"--password-digest", "summary"}).exitCode, 2);
}

TEST_F(ExportProgramTest, HelpInRussianAndEnglish)
{
    for (const char* option : {"--help", "-h"}) {
        const Outcome r = run({option});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.err.isEmpty());
        // The help starts with the Russian text, and the English text follows.
        EXPECT_TRUE(r.out.startsWith("Использование:\n")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("\nUsage:\n"));
        EXPECT_TRUE(r.out.contains("--separator"));
        // --raw appears once in each language.
        EXPECT_EQ(r.out.count("--raw"), 2) << "in both languages";
        EXPECT_EQ(r.out.count("(zelvo-keeper) "), 2) << "both ways to the class folder";
    }
}

TEST_F(ExportProgramTest, WrongCommandLinesExitWithTwo)
{
    // The cases cover: no command at all, "record" spelled without its s, a missing range, a range
    // that is not one of the known ones, an extra argument, and summary given a range. They also
    // cover a tab as separator, --separator without a value, an empty --output and an unknown
    // option.
    const QStringList cases[] = {{},
                                 {"record", "20"},
                                 {"records"},
                                 {"records", "21"},
                                 {"records", "20", "99"},
                                 {"summary", "20"},
                                 {"summary", "--separator", "\t"},
                                 {"summary", "--separator"},
                                 {"summary", "--output", ""},
                                 {"summary", "--colour"}};
    for (const QStringList& arguments : cases) {
        const Outcome r = run(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments.join(' ').toStdString();
        // A wrong command line writes nothing to standard output.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(
            r.err.startsWith("zelvo-export: неверная командная строка / wrong command line: "))
            << r.err.toStdString();
        // Every such message ends with a line pointing to the help.
        EXPECT_TRUE(r.err.endsWith("zelvo-export: справка / help: zelvo-export --help\n"));
    }
}

TEST_F(ExportProgramTest, WritesTheCsvToStandardOutputOrAFile)
{
    WriteUser("anna", "Анна", 600, 150);
    WriteTable("9", {Result("anna", "Анна", 475, 20, "06-12-2026 09:05:07", 1)});
    const QByteArray summary = kSummaryHeader + R"("anna";"Анна";150;0:10:00; 15.0)"
                                                "\r\n";

    // With no --output, the CSV goes to standard output, and a clean run writes nothing to
    // standard error.
    Outcome r = run({"summary", "--folder", userFolder()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, summary);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    // The separator changes the header line too.
    r = run({"records", "9", "--separator", ",", "--folder", userFolder()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, R"("NikName","ФИО","Time","кол-во","Дата","Ошибок")"
                     "\r\n"
                     R"("anna","Анна",475,20,"06-12-2026 09:05:07",1)"
                     "\r\n");

    // A relative output file is taken in the current folder.
    r = run({"--output", "class.csv", "summary", "--folder=" + userFolder()});
    // Options may come before the command, and --folder=value works like --folder value. The
    // relative output file lands in the working folder that run() sets, so nothing is printed.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(readFile(tempPath("class.csv")), summary);
}

TEST_F(ExportProgramTest, RawWritesFormulaLikeNicksAsStored)
{
    WriteUser("=anna", "Анна", 600, 150);
    // By default, the leading '=' of the nick gets an apostrophe.
    EXPECT_EQ(run({"summary", "--folder", userFolder()}).out,
              kSummaryHeader + R"("'=anna";"Анна";150;0:10:00; 15.0)"
                               "\r\n");
    // With --raw, the nick is written exactly as stored.
    EXPECT_EQ(run({"summary", "--raw", "--folder", userFolder()}).out,
              kSummaryHeader + R"("=anna";"Анна";150;0:10:00; 15.0)"
                               "\r\n");
}

TEST_F(ExportProgramTest, FolderFromTheStoreElseBesideTheProgram)
{
    WriteUser("anna", "Анна", 600, 150);
    // The store names the class folder, so no --folder is needed.
    writeStore(userFolder());
    Outcome r = run({"summary"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kSummaryHeader + R"("anna";"Анна";150;0:10:00; 15.0)"
                                      "\r\n");

    // No store: the folder of the program, here a copy in the program folder.
    QFile::remove(storePath());
    // With no store, the program looks in its own executable's folder. The binary is therefore
    // copied into programFolder(), and a range 20 table is placed beside it.
    const QString copy = programFolder() + "zelvo-export";
    ASSERT_TRUE(QFile::copy(ZELVO_EXPORT_PATH, copy));
    // EncodeResultRecord gives the bytes of one record, which make up the whole table here.
    writeFile(programFolder() + "20record.config",
              EncodeResultRecord(Result("zoe", "Зоя", 100, 5, "01-01-2027 08:00:00", 0)));
    r = run({"records", "20"}, copy);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, kRecordsHeader + R"("zoe";"Зоя";100;5;"01-01-2027 08:00:00";0)"
                                      "\r\n");

    // An empty PathUser is an error with exit code 1, not a fallback to the program's folder.
    writeStore("");
    r = run({"summary"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err, "zelvo-export: в хранилище настроек пустой \"PathUser\", укажите --folder / "
                     "the store's \"PathUser\" is empty, name the folder with --folder\n");
}

// A store that cannot be read, with no keeper to read it: its folder is
// unknown, and the program folder is not taken for it.
TEST_F(ExportProgramTest, UnreadableStoreWithoutAKeeperExitsWithOne)
{
    writeFile(programFolder() + "20record.config",
              EncodeResultRecord(Result("zoe", "Зоя", 100, 5, "01-01-2027 08:00:00", 0)));
    const QString copy = programFolder() + "zelvo-export";
    ASSERT_TRUE(QFile::copy(ZELVO_EXPORT_PATH, copy));
    // A folder at the store path is read as a store with no values.
    ASSERT_TRUE(QDir().mkdir(storePath())); // read as no values, like a closed store
    // The copy's folder holds a table for range 20, yet the program must not use it and has to
    // fail with exit code 1.
    const Outcome r = run({"records", "20"}, copy);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    // The message ends with the store's path.
    EXPECT_EQ(r.err, ("zelvo-export: хранилище настроек не читается этой учётной записью, "
                      "укажите --folder / this account cannot read the configuration store, "
                      "name the folder with --folder: " +
                      storePath() + "\n")
                         .toUtf8());
}

TEST_F(ExportProgramTest, MissingFolderOrTableExitsWithOne)
{
    // A missing folder gives exit code 1, an empty standard output and the folder message with the
    // program's prefix.
    Outcome r = run({"summary", "--folder", tempPath("gone")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err, ("zelvo-export: папка класса не найдена / class folder not found: " +
                      tempPath("gone") + "\n")
                         .toUtf8());

    // There is no table for 999. The path in the message is the folder, then the range, then
    // record.config.
    r = run({"records", "999", "--folder", userFolder(), "--output", tempPath("out.csv")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, ("zelvo-export: нет таблицы рекордов / records table not found: " +
                      userFolder() + "999record.config\n")
                         .toUtf8());
    // A failed export leaves no output file behind.
    EXPECT_FALSE(QFileInfo::exists(tempPath("out.csv")));
}

TEST_F(ExportProgramTest, BadProfileIsNamedAndTheOthersWritten)
{
    WriteUser("anna", "Анна", 600, 150);
    WriteUser("zoe", "Зоя", 60, 1);
    writeFile(userFolder() + "broken.zamrik", QByteArray(100, 'x'));
    const Outcome r = run({"summary", "--folder", userFolder()});
    // One unreadable profile makes the exit code 1, even though the CSV with the two good rows is
    // complete on standard output.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, kSummaryHeader + R"("anna";"Анна";150;0:10:00; 15.0)"
                                      "\r\n"
                                      R"("zoe";"Зоя";1;0:01:00;  1.0)"
                                      "\r\n");
    EXPECT_EQ(r.err, ("zelvo-export: не удалось прочитать / cannot read " + userFolder() +
                      "broken.zamrik: Read beyond end of file\n")
                         .toUtf8());
}

TEST_F(ExportProgramTest, NeverWritesIntoTheClassFolder)
{
    WriteUser("anna", "Анна", 600, 150);
    WriteTable("20", {Result("anna", "Анна", 475, 20, "06-12-2026 09:05:07", 1)});
    // The table's bytes are kept to show afterwards that no run changed them.
    const QByteArray table = readFile(tablePath("20"));
    // This link outside the class folder points at the table.
    ASSERT_TRUE(QFile::link(tablePath("20"), tempPath("link.csv")));
    // The three outputs are the table itself, a new name inside the folder, and the outside link
    // that resolves into the folder. Each is refused with exit code 2.
    for (const QString& output :
         {tablePath("20"), userFolder() + "new.csv", tempPath("link.csv")}) {
        const Outcome r = run({"records", "20", "--folder", userFolder(), "--output", output});
        EXPECT_EQ(r.exitCode, 2) << output.toStdString();
        EXPECT_TRUE(r.err.startsWith("zelvo-export: в папку класса ничего не записывается / "
                                     "nothing is written into the class folder: "));
    }
    EXPECT_EQ(readFile(tablePath("20")), table);
    // The refused new name inside the folder was never created.
    EXPECT_FALSE(QFileInfo::exists(userFolder() + "new.csv"));
}

TEST_F(ExportProgramTest, UnwritableOutputExitsWithOne)
{
    WriteUser("anna", "Анна", 600, 150);
    writeFile(tempPath("plain"), "x");
    // The output path runs through a plain file as if it were a folder, so it cannot be created.
    const Outcome r =
        run({"summary", "--folder", userFolder(), "--output", tempPath("plain/out.csv")});
    EXPECT_EQ(r.exitCode, 1);
    // The message ends with the system's reason, so only its start is compared.
    EXPECT_TRUE(r.err.startsWith(
        ("zelvo-export: не удалось записать / cannot write " + tempPath("plain/out.csv") + ": ")
            .toUtf8()))
        << r.err.toStdString();
}

// The output is a new file of the teacher's own under the name given: a link
// there is replaced as a name, never followed; the mode comes from the umask,
// never from an old file.
TEST_F(ExportProgramTest, OutputIsANewFileNeverWrittenThroughALink)
{
    WriteUser("anna", "Анна", 600, 150);
    const QByteArray summary = kSummaryHeader + R"("anna";"Анна";150;0:10:00; 15.0)"
                                                "\r\n";
    // The link's target holds known text that must survive every run.
    writeFile(tempPath("ld.so.preload"), "root's own\n");
    ASSERT_TRUE(QFile::link(tempPath("ld.so.preload"), tempPath("link.csv")));
    // This link's target does not exist, and writing through the link would create it.
    ASSERT_TRUE(QFile::link(tempPath("created"), tempPath("dangling.csv")));
    writeFile(tempPath("old.csv"), "old");
    // An existing world-writable file, whose mode must not carry over to the output.
    ASSERT_EQ(::chmod(QFile::encodeName(tempPath("old.csv")).constData(), 0666), 0);
    // The umask is changed in this process, and the program started by run() inherits it. The old
    // mask is kept so it can be restored after the loop.
    const mode_t umask = ::umask(077);
    for (const char* name : {"link.csv", "dangling.csv", "old.csv", "new.csv"}) {
        SCOPED_TRACE(name);
        const Outcome r = run({"summary", "--folder", userFolder(), "--output", tempPath(name)});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        const QFileInfo file(tempPath(name));
        // Each output ends up a regular file under the given name. The two links are replaced, not
        // written through.
        EXPECT_FALSE(file.isSymLink());
        EXPECT_EQ(readFile(tempPath(name)), summary);
        struct stat st = {};
        // lstat is used so that a link left at the name would show as a link, not as its target.
        EXPECT_EQ(::lstat(QFile::encodeName(tempPath(name)).constData(), &st), 0);
        // 0600 is what the umask 077 leaves. It must hold for the old 0666 file as much as for the
        // new one.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    ::umask(umask);
    EXPECT_EQ(readFile(tempPath("ld.so.preload")), "root's own\n");
    // The dangling link's target was never created.
    EXPECT_FALSE(QFileInfo::exists(tempPath("created")));
}

TEST_F(ExportProgramTest, OutputThatIsNoFileOrAnotherAccountsExitsWithTwo)
{
    WriteUser("anna", "Анна", 600, 150);
    // A named pipe at the output path is one of the cases that must be refused as not a regular
    // file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tempPath("pipe")).constData(), 0666), 0);
    ASSERT_TRUE(QDir(tempPath("")).mkdir("folder"));
    writeFile(tempPath("theirs.csv"), "theirs");
    // Only root can hand the file to another account, so the last case runs only as root.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(tempPath("theirs.csv")).constData(), 4321, 4321), 0);
    }
    const QString notAFile =
        "zelvo-export: файл вывода - не обычный файл / the output is not a regular file: ";
    const QString theirs =
        "zelvo-export: файл вывода принадлежит другой учётной записи, выберите другое имя / "
        "the output file belongs to another account, choose another name: ";
    const struct {
        QString output;
        QString message;
    } cases[] = {
        {tempPath("pipe"), notAFile},
        {tempPath("folder"), notAFile},
        {tempPath("folder/"), notAFile},
        {tempPath("theirs.csv"), theirs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        if (c.message == theirs && !root)
            continue; // only root can give a file to another account
        const Outcome r = run({"summary", "--folder", userFolder(), "--output", c.output});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        // The message names the output's absolute path, even when a relative or slash-ended path
        // was given.
        EXPECT_EQ(r.err, (c.message + QFileInfo(c.output).absoluteFilePath() + "\n").toUtf8());
    }
    // The other account's file keeps its content.
    EXPECT_EQ(readFile(tempPath("theirs.csv")), "theirs");
    // Nothing was created inside the folder, hidden entries included.
    EXPECT_EQ(
        QDir(tempPath("folder")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

// Run by an account that is not the files' owner: what it may read is
// exported (write access is never asked for), what it may not is named.
TEST_F(ExportProgramTest, AnotherAccountExportsWhatItMayRead)
{
    const QString runuser = QStringLiteral("/usr/sbin/runuser");
    // Changing account with runuser needs root, so without root the test is skipped.
    if (geteuid() != 0 || !QFileInfo::exists(runuser))
        GTEST_SKIP() << "needs root and runuser";
    const QStringList asNobody = {"-u", "nobody", "--", ZELVO_EXPORT_PATH};
    // A probe with --help skips the test when the nobody account cannot start the binary at all.
    if (run(asNobody + QStringList{"--help"}, runuser).exitCode != 0)
        GTEST_SKIP() << "the account nobody cannot run the program here";

    WriteUser("anna", "Анна", 600, 150);
    WriteUser("zoe", "Зоя", 60, 1);
    WriteTable("20", {Result("anna", "Анна", 475, 20, "06-12-2026 09:05:07", 1)});
    WriteTable("99", {Result("anna", "Анна", 475, 20, "06-12-2026 09:05:07", 1)});
    const auto readable = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    const auto enterable =
        readable | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    // Anyone may list and enter the temporary folder and the class folder, but only the owner may
    // write there. The nobody account therefore has no write access in either.
    ASSERT_TRUE(QFile::setPermissions(tempPath(""), enterable | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(userFolder(), enterable | QFile::WriteOwner));
    // This profile may be read by everyone.
    ASSERT_TRUE(QFile::setPermissions(userFolder() + "anna.zamrik", readable));
    // This profile may be read by no one.
    ASSERT_TRUE(QFile::setPermissions(userFolder() + "zoe.zamrik", QFile::WriteOwner));
    // The range 20 table is readable by everyone, while the range 99 table below is readable by no
    // one.
    ASSERT_TRUE(QFile::setPermissions(tablePath("20"), readable));
    ASSERT_TRUE(QFile::setPermissions(tablePath("99"), QFile::WriteOwner));

    Outcome r = run(asNobody + QStringList{"summary", "--folder", userFolder()}, runuser);
    // The exit code is 1 because one profile could not be read, yet the readable profile is still
    // exported.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, kSummaryHeader + R"("anna";"Анна";150;0:10:00; 15.0)"
                                      "\r\n");
    // The unreadable profile is named together with the reader's reason.
    EXPECT_EQ(r.err, ("zelvo-export: не удалось прочитать / cannot read " + userFolder() +
                      "zoe.zamrik: cannot be opened\n")
                         .toUtf8());

    r = run(asNobody + QStringList{"records", "20", "--folder", userFolder()}, runuser);
    // The readable table exports fully, with exit code 0, although nobody may write nowhere in the
    // folder.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, kRecordsHeader + R"("anna";"Анна";475;20;"06-12-2026 09:05:07";1)"
                                      "\r\n");

    r = run(asNobody + QStringList{"records", "99", "--folder", userFolder()}, runuser);
    // An unreadable table is an error with exit code 1, and nothing goes to standard output.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err, ("zelvo-export: не удалось прочитать / cannot read " + tablePath("99") +
                      ": File access denied\n")
                         .toUtf8());
}

} // namespace
