// The built zelvo-keeper, started as the program starts it: a socket pair on
// descriptor 3, and whatever environment and descriptors its caller left.

#include "keeper/keeper_protocol.h"

#include "accounts/user_profile.h"
#include "op_request.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the test's keeper is handed on descriptor 3.
enum class Descriptor3 { Socket, Pipe };

// Fixture that runs the keeper as a child process and talks frames to it over a socket pair. Each
// test gets a temporary class folder and a machine store that points at it. TearDown kills and
// reaps any child that finish did not already reap.
class KeeperProcessTest : public ::testing::Test {
  protected:
    // The store's key holds PathUser set to the class folder, and start hands the keeper the store
    // path through ZELVO_MACHINE_STORE. The single profile file of kUserProfileSize zero bytes
    // gives ListNicks exactly one nick to report.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        classFolder_ = dir_.path() + QStringLiteral("/class");
        store_ = dir_.path() + QStringLiteral("/machine.reg");
        // 0700 is only the starting mode; tests that need a root-owned folder call makeFolder,
        // which sets the owner and mode again.
        ASSERT_EQ(mkdir(QFile::encodeName(classFolder_).constData(), 0700), 0);
        writeFile(store_,
                  "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Brenk\\Dorvo]\n\"PathUser\"=\"" +
                      QFile::encodeName(classFolder_) + "\"\n");
        writeFile(ProfilePath(classFolder_ + QLatin1Char('/'), QStringLiteral("anna")),
                  QByteArray(kUserProfileSize, '\0'));
    }
    void TearDown() override
    {
        // finish sets fd_ and pid_ to -1, so a test that finished has nothing left here. A test
        // that failed midway still has its child killed and reaped, so no zombie outlives it.
        if (fd_ >= 0)
            close(fd_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The class folder owned by root, of this process's group, with `mode`.
    // False (the test skips) where this process may not give it to root.
    bool makeFolder(mode_t mode) const
    {
        const QByteArray path = QFile::encodeName(classFolder_);
        // Giving the folder to uid 0 needs privilege. If chown fails, && stops before chmod and
        // the caller skips the test.
        return chown(path.constData(), 0, getegid()) == 0 && chmod(path.constData(), mode) == 0;
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // An ASSERT in a void helper returns only from the helper; the calling SetUp goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Starts the keeper with a hostile environment, standard input closed and
    // two more descriptors open.
    void start(Descriptor3 kind = Descriptor3::Socket)
    {
        // ends[0] stays with the test and ends[1] is for the child. Both carry close-on-exec, so
        // only the copy the child places on 3 survives execve.
        int ends[2];
        if (kind == Descriptor3::Socket)
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        else
            ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        // Only this variable is one the keeper needs. LD_PRELOAD, QT_PLUGIN_PATH and the unrelated
        // variable are the caller's leftovers that the first test expects to be gone from the
        // keeper's environment.
        const QByteArray storeVariable = "ZELVO_MACHINE_STORE=" + QFile::encodeName(store_);
        const char* path = ZELVO_KEEPER_PATH;
        char* const argv[] = {const_cast<char*>(path), const_cast<char*>("--extra"), nullptr};
        char* const envp[] = {const_cast<char*>("LD_PRELOAD=/nonexistent"),
                              const_cast<char*>("ZELVO_X=1"),
                              const_cast<char*>("QT_PLUGIN_PATH=/tmp"),
                              const_cast<char*>(storeVariable.constData()), nullptr};
        // In the child this is duplicated onto 9 as a stray descriptor the keeper must not keep.
        // The parent's copy has close-on-exec and is closed right after fork.
        const int extra = open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(extra, 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            // Above 3 first, so that dup2 onto 3 makes a descriptor without close-on-exec.
            const int keeperEnd = fcntl(ends[1], F_DUPFD, 10);
            // Exit codes 120 and 121 mark a child that failed before or at execve. They stay apart
            // from the keeper's own 0, 1 and 2 that the tests check.
            if (keeperEnd < 0 || dup2(keeperEnd, 3) != 3 || dup2(extra, 9) != 9)
                _exit(120);
            // Standard input is left closed and the umask is 022. The first test expects
            // descriptor 0 to be open on the null device and the umask to read 0007, so the keeper
            // must set up both itself.
            close(0);
            umask(022);
            execve(path, argv, envp);
            _exit(121);
        }
        close(extra);
        // If the parent kept ends[1], the test would never see end-of-stream when the keeper
        // exits, and read would wait for the timeout instead.
        close(ends[1]);
        fd_ = ends[0];
        // The pipe case only ever calls finish, so only a socket needs a receive timeout.
        if (kind == Descriptor3::Socket) {
            // A keeper that never answers fails the test instead of hanging it.
            const timeval timeout{10, 0};
            setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        }
    }

    // Returns nullopt when the frame cannot be written or no valid answer frame comes back,
    // including when the keeper has closed its end.
    std::optional<KeeperAnswer> ask(const KeeperRequest& request) const
    {
        if (!WriteFrame(fd_, EncodeRequest(request)))
            return std::nullopt;
        return read();
    }
    std::optional<KeeperAnswer> read() const
    {
        QByteArray payload;
        if (!ReadFrame(fd_, payload, kMaxAnswerBytes))
            return std::nullopt;
        return DecodeAnswer(payload);
    }
    // The keeper's exit status (-1 when a signal ended it).
    int finish()
    {
        // Closing our end first lets a keeper that waits for its next request see end-of-stream
        // and exit; otherwise waitpid would block. Setting both fields to -1 keeps TearDown from
        // closing or killing a second time.
        close(fd_);
        fd_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Reads a /proc file of the keeper in full; if it cannot be opened, the result is empty bytes.
    QByteArray procFile(const char* name) const
    {
        const QByteArray path = "/proc/" + QByteArray::number(pid_) + "/" + name;
        const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
        QByteArray bytes;
        char buffer[4096];
        ssize_t got = 0;
        while (fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, int(got));
        if (fd >= 0)
            close(fd);
        return bytes;
    }
    // Descriptor numbers come from the names in /proc/<pid>/fd, skipping the dot entries. An
    // unreadable directory gives an empty set.
    std::set<int> openDescriptors() const
    {
        std::set<int> fds;
        const QByteArray path = "/proc/" + QByteArray::number(pid_) + "/fd";
        DIR* dir = opendir(path.constData());
        if (!dir)
            return fds;
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                fds.insert(atoi(entry->d_name));
        }
        closedir(dir);
        return fds;
    }

    QTemporaryDir dir_;
    QString classFolder_;
    QString store_;
    pid_t pid_ = -1;
    int fd_ = -1;
};

} // namespace

TEST_F(KeeperProcessTest, AnswersWithNothingOfItsCallerLeft)
{
    // 02770 gives the group full access with setgid and shuts out others. The keeper accepts this
    // folder, unlike the 0775 folder of the next test.
    if (!makeFolder(02770))
        GTEST_SKIP() << "the class folder cannot be given to root here";
    start();
    const std::optional<KeeperAnswer> hello = ask(OpRequest(KeeperOp::Hello));
    ASSERT_TRUE(hello.has_value());
    EXPECT_EQ(hello->status, KeeperStatus::Ok);
    EXPECT_EQ(hello->a, kKeeperProtocolVersion);
    const std::optional<KeeperAnswer> nicks = ask(OpRequest(KeeperOp::ListNicks));
    ASSERT_TRUE(nicks.has_value());
    EXPECT_EQ(nicks->status, KeeperStatus::Ok);
    EXPECT_EQ(nicks->texts, QStringList{QStringLiteral("anna")});
    EXPECT_FALSE(nicks->more);

    // The keeper now waits for the next request.
    const QByteArray environment = procFile("environ");
    // Every byte of environ being NUL means no variable text is left; an empty environ also
    // passes.
    EXPECT_EQ(environment.count('\0'), environment.size()) << environment.constData();
    EXPECT_FALSE(environment.contains("LD_PRELOAD"));
    // Only the standard three and the socket: the descriptor placed on 9 in start is gone.
    EXPECT_EQ(openDescriptors(), (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(procFile("status").contains("\nUmask:\t0007\n"));
    struct stat null;
    struct stat in;
    ASSERT_EQ(stat("/dev/null", &null), 0);
    const QByteArray stdinPath = "/proc/" + QByteArray::number(pid_) + "/fd/0";
    ASSERT_EQ(stat(stdinPath.constData(), &in), 0);
    // Comparing device numbers shows that descriptor 0, closed before execve, is now the null
    // device.
    EXPECT_EQ(in.st_rdev, null.st_rdev);

    EXPECT_EQ(finish(), 0);
}

TEST_F(KeeperProcessTest, AFolderOpenToOthersIsNoClassFolder)
{
    if (!makeFolder(0775))
        GTEST_SKIP() << "the class folder cannot be given to root here";
    start();
    const std::optional<KeeperAnswer> hello = ask(OpRequest(KeeperOp::Hello));
    ASSERT_TRUE(hello.has_value());
    // 0775 lets others read and enter the folder, so each request is answered with
    // NotAClassFolder. The session still goes on: the second request gets an answer and the exit
    // status is 0.
    EXPECT_EQ(hello->status, KeeperStatus::NotAClassFolder);
    const std::optional<KeeperAnswer> nicks = ask(OpRequest(KeeperOp::ListNicks));
    ASSERT_TRUE(nicks.has_value());
    EXPECT_EQ(nicks->status, KeeperStatus::NotAClassFolder);
    EXPECT_TRUE(nicks->texts.isEmpty());
    EXPECT_EQ(finish(), 0);
}

TEST_F(KeeperProcessTest, ABadRequestIsAnsweredAndEndsTheSession)
{
    if (!makeFolder(02770))
        GTEST_SKIP() << "the class folder cannot be given to root here";
    start();
    KeeperRequest request = OpRequest(KeeperOp::ProfileExists);
    // A nick with a slash fails decoding. The keeper answers BadRequest, then ends the session
    // with exit status 1.
    request.nick = QStringLiteral("../class/anna");
    const std::optional<KeeperAnswer> answer = ask(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, KeeperStatus::BadRequest);
    EXPECT_FALSE(read().has_value()); // the keeper has closed its end
    EXPECT_EQ(finish(), 1);
}

TEST_F(KeeperProcessTest, AFrameOutOfBoundsEndsTheSessionUnanswered)
{
    if (!makeFolder(02770))
        GTEST_SKIP() << "the class folder cannot be given to root here";
    const QByteArray frames[] = {QByteArray(4, '\0'), QByteArray("\x01\x10\x00\x00", 4),
                                 QByteArray("\xFF\xFF\xFF\xFF", 4)};
    // Each frame ends its session, so each one gets a fresh keeper; finish has reset pid_ and fd_
    // before start sets them again.
    for (const QByteArray& frame : frames) {
        start();
        ASSERT_EQ(write(fd_, frame.constData(), size_t(frame.size())), frame.size());
        // The keeper sends no answer, yet exits with 0, unlike the BadRequest case above.
        EXPECT_FALSE(read().has_value());
        EXPECT_EQ(finish(), 0);
    }
}

TEST_F(KeeperProcessTest, WithoutASocketOnDescriptor3ItEndsAtOnce)
{
    // No makeFolder is needed: with a pipe on 3 the keeper exits with status 2 before anything
    // depends on the folder.
    start(Descriptor3::Pipe);
    EXPECT_EQ(finish(), 2);
}
