/*
 * Gives each test its own temporary directory with program and user folders and a machine store
 * path passed through the environment, plus a new TestProgramState that becomes the newest one the
 * shortcuts use. TearDown drops that state so an older one serves again.
 */
#include "test_env.h"

#include "config/app_config.h"
#include "platform/program_quit.h"
#include "session/program_state.h"
#include "util/files.h"

#include <QDir>
#include <QFile>

ZelvoTest::ZelvoTest() = default;
ZelvoTest::~ZelvoTest() = default;

void ZelvoTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath("program");
    QDir(dir_.path()).mkpath("users");
    qputenv("ZELVO_MACHINE_STORE", storePath().toLocal8Bit());
    SetProgramFolder(programFolder());
    // Made before the appConfig() calls below, which reach the newest TestProgramState alive.
    state_ = std::make_unique<TestProgramState>();
    appConfig().PathUser = userFolder();
    appConfig().soundOff = false;
    ResetQuitRequest();
}

void ZelvoTest::TearDown()
{
    // Moves the working directory out of the temporary directory, which dir_ removes when the
    // fixture is destroyed.
    QDir::setCurrent(QDir::tempPath());
    // TestState() then falls back to the next newest state alive, such as main's.
    state_.reset();
}

QString ZelvoTest::programFolder() const { return dir_.path() + "/program/"; }
QString ZelvoTest::userFolder() const { return dir_.path() + "/users/"; }
QString ZelvoTest::storePath() const { return dir_.path() + "/machine.reg"; }
QString ZelvoTest::tempPath(const QString& name) const { return dir_.path() + "/" + name; }

void ZelvoTest::writeStore(const QString& values) const
{
    writeFile(
        storePath(),
        (QStringLiteral("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Brenk\\Dorvo]\n") + values)
            .toUtf8());
}

QString ZelvoTest::pathUserLine() const
{
    return QStringLiteral("\"PathUser\"=\"%1\"\n").arg(StripTrailingSeparators(userFolder()));
}

void ZelvoTest::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // On failure this returns from writeFile and fails the test, naming the path.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray ZelvoTest::readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array rather than a failure.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}
