/*
 * Tests ClassFolderSession against a real user folder. Before each test the folder holds only anna
 * and bob, and no store exists. Sessions are driven through logIn or logInAdmin and then the
 * pupil's and ADM's steps. Each test checks the outcomes, the AccessRefused throws and the bytes
 * on disk. A refused step is checked against a snapshot of every file taken before it, so a
 * refusal counts only if it throws before writing anything. Several sessions on one folder keep
 * separate logins.
 */
#include "keeper/class_folder_session.h"

#include "accounts/password_digest.h"
#include "support/bad_files.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <type_traits>

namespace {

// The session keeps the folder it is handed: a folder text made for the call
// would be gone before its first step, and so cannot be handed.
static_assert(!std::is_constructible_v<ClassFolderSession, QString>);
static_assert(std::is_constructible_v<ClassFolderSession, const QString&>);

class ClassFolderSessionTest : public ZelvoTest {
  protected:
    void SetUp() override
    {
        ZelvoTest::SetUp();
        makePupils();
    }

    // anna and bob in an otherwise empty folder, and no store.
    void makePupils()
    {
        // Wiping the folder and removing the store means no ADM digest exists yet, so ADM's empty
        // password passes until a test writes one.
        QDir(userFolder()).removeRecursively();
        QDir().mkpath(userFolder());
        QFile::remove(storePath());
        // A session with nobody logged in may create pupils, and creating them does not log it in,
        // as the check below confirms.
        ClassFolderSession maker(appConfig().PathUser);
        ASSERT_EQ(maker.createUser("anna", "a1", "Анна"), NewUserOutcome::Done);
        ASSERT_EQ(maker.createUser("bob", "b1", "Борис"), NewUserOutcome::Done);
        ASSERT_EQ(maker.loggedInNick(), "");
    }

    // The row names bob on purpose: tests that append it while someone else is logged in show that
    // the session puts in its own pupil's nick and name.
    ResultRecord row(qint32 points = 10) const
    {
        ResultRecord r;
        r.nick = "bob";
        r.fullName = "Борис";
        r.points = points;
        r.timePerExample = 150;
        r.finishedAt = "11-12-2026 10:00:00";
        return r;
    }

    // Every file of the user folder with its bytes, to show a refused step changed nothing.
    QMap<QString, QByteArray> folderBytes() const
    {
        QMap<QString, QByteArray> files;
        // QDir::Hidden is included so that files whose names start with a dot also count in the
        // comparison.
        for (const QString& name : QDir(userFolder()).entryList(QDir::Files | QDir::Hidden))
            files[name] = readFile(userFolder() + name);
        return files;
    }

    UserProfile profile(const QString& nick) const
    {
        UserProfile p;
        // EXPECT rather than ASSERT, because gtest's ASSERT needs a void function; a missing
        // profile records a failure and returns an empty profile.
        EXPECT_TRUE(ReadProfile(nick, p));
        return p;
    }
};

// What a session may not do until the right login, tried in each state.
TEST_F(ClassFolderSessionTest, StepsNeedTheirLogin)
{
    ProfileView view;
    // Each step carries which role may run it: a pupil, ADM, or both.
    const struct {
        const char* name;
        std::function<void(ClassFolderSession&)> step;
        bool pupil; // a logged-in pupil may
        bool admin; // ADM may
    } steps[] = {
        {"totals", [&](ClassFolderSession& s) { s.addTotals(60, 5, view); }, true, false},
        {"password", [&](ClassFolderSession& s) { s.changePassword("a1", "new"); }, true, true},
        {"append", [&](ClassFolderSession& s) { s.appendResult("20", row()); }, true, false},
        {"own profile", [&](ClassFolderSession& s) { s.readProfile("anna", view); }, true, true},
        {"other profile", [&](ClassFolderSession& s) { s.readProfile("bob", view); }, false, true},
        {"reset", [&](ClassFolderSession& s) { s.resetPassword("bob", view); }, false, true},
        {"delete", [&](ClassFolderSession& s) { s.deleteUser("bob"); }, false, true},
        {"reset table", [&](ClassFolderSession& s) { s.resetTable("20"); }, false, true},
    };
    const struct {
        const char* name;
        std::function<void(ClassFolderSession&)> logIn;
        bool pupil;
        bool admin;
    } states[] = {
        {"nobody", [](ClassFolderSession&) {}, false, false},
        {"wrong password",
         [&](ClassFolderSession& s) {
             EXPECT_EQ(s.logIn("anna", "b1", view), LogInOutcome::WrongPassword);
         },
         false, false},
        {"failed login after a good one",
         [&](ClassFolderSession& s) {
             EXPECT_EQ(s.logIn("anna", "a1", view), LogInOutcome::Done);
             // This case checks that a failed login also drops the rights of the pupil logged in
             // before it.
             EXPECT_EQ(s.logIn("bob", "a1", view), LogInOutcome::WrongPassword);
         },
         false, false},
        {"ADM's wrong password",
         [](ClassFolderSession& s) {
             ASSERT_TRUE(WriteAdminDigest(PasswordDigestText("adm")));
             // Once a digest for "adm" is stored, the empty password no longer passes.
             EXPECT_EQ(s.logInAdmin(""), AdminLogInOutcome::WrongPassword);
         },
         false, false},
        {"anna",
         [&](ClassFolderSession& s) { EXPECT_EQ(s.logIn("anna", "a1", view), LogInOutcome::Done); },
         true, false},
        {"ADM",
         [](ClassFolderSession& s) {
             ASSERT_TRUE(WriteAdminDigest(PasswordDigestText("adm")));
             // "ADM" passes against the digest of "adm", so letter case does not count here.
             EXPECT_EQ(s.logInAdmin("ADM"), AdminLogInOutcome::Done);
         },
         false, true},
    };
    // There are 6 states and 8 steps, so 48 cases. For example, anna trying "other profile" has
    // pupil=true but step.pupil=false and admin=false, so the step must throw. ADM trying
    // "password" is allowed.
    for (const auto& state : states) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(state.name) + ": " + step.name);
            // A fresh folder is made for each case, because allowed steps such as delete or reset
            // change it.
            makePupils();
            ClassFolderSession session(appConfig().PathUser);
            state.logIn(session);
            // The snapshot is taken after the login, so only the step's own writes are compared.
            const auto before = folderBytes();
            const bool allowed = (state.pupil && step.pupil) || (state.admin && step.admin);
            bool refused = false;
            try {
                step.step(session);
            } catch (const AccessRefused&) {
                refused = true;
            }
            EXPECT_EQ(refused, !allowed);
            if (refused) {
                EXPECT_EQ(folderBytes(), before);
            }
        }
    }
}

TEST_F(ClassFolderSessionTest, ARowAndTotalsAreTheLoggedInPupilsOwn)
{
    ClassFolderSession session(appConfig().PathUser);
    ProfileView view;
    ASSERT_EQ(session.logIn("anna", "a1", view), LogInOutcome::Done);
    EXPECT_EQ(view.fullName, "Анна");
    // The appended row said bob, but the table shows anna: the session replaces the nick and full
    // name with the logged-in pupil's.
    session.appendResult("20", row(12)); // names bob
    const std::vector<ResultRecord> table = session.readTable("20");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].nick, "anna");
    EXPECT_EQ(table[0].fullName, "Анна");
    EXPECT_EQ(table[0].points, 12);

    // The totals land only in anna's profile; bob's stays at zero.
    EXPECT_EQ(session.addTotals(90, 12, view), SaveOutcome::Saved);
    EXPECT_EQ(view.totalTime, 90);
    EXPECT_EQ(profile("anna").totalPoints, 12);
    EXPECT_EQ(profile("bob").totalPoints, 0);
}

TEST_F(ClassFolderSessionTest, ValuesBeyondTheirBoundsAreRefused)
{
    ClassFolderSession session(appConfig().PathUser);
    ProfileView view;
    ASSERT_EQ(session.logIn("anna", "a1", view), LogInOutcome::Done);
    const auto before = folderBytes();
    // Each step must throw AccessRefused before writing. The range texts "7" and "../20" are
    // refused for appending and "2" for reading, while "9" and "20" work in other tests.
    const std::function<void()> steps[] = {
        [&] { session.addTotals(-1, 5, view); },
        [&] { session.addTotals(kMaxSavedSeconds + 1, 5, view); },
        [&] { session.addTotals(60, kMaxSavedPoints + 1, view); },
        [&] { session.appendResult("7", row()); },
        [&] { session.appendResult("../20", row()); },
        [&] {
            ResultRecord r = row();
            r.errors = -1;
            session.appendResult("20", r);
        },
        [&] {
            ResultRecord r = row();
            r.timePerExample = kMaxTimePerExample + 1;
            session.appendResult("20", r);
        },
        [&] { session.readTable("2"); },
    };
    for (const auto& step : steps)
        EXPECT_THROW(step(), AccessRefused);
    EXPECT_EQ(folderBytes(), before);
}

TEST_F(ClassFolderSessionTest, NewUsersNeverReplaceAProfile)
{
    ClassFolderSession session(appConfig().PathUser);
    const QByteArray anna = readFile(ProfilePath("anna"));
    // Nicks are compared without letter case, and ADM is taken as an existing nick.
    EXPECT_EQ(session.createUser("anna", "x", "Другая"), NewUserOutcome::Exists);
    EXPECT_EQ(session.createUser("ANNA", "x", "Другая"), NewUserOutcome::Exists);
    EXPECT_EQ(session.createUser("ADM", "x", "Админ"), NewUserOutcome::Exists);
    EXPECT_EQ(readFile(ProfilePath("anna")), anna);
    for (const char* nick : {"a/b", "", "a.b", "a|b"})
        EXPECT_THROW(session.createUser(nick, "x", "Имя"), AccessRefused) << nick;
    // A full name in that script is refused, while the Cyrillic names above are taken.
    EXPECT_THROW(session.createUser("carl", "x", "中文"), AccessRefused);
    EXPECT_EQ(session.createUser("carl", "c1", "Карл"), NewUserOutcome::Done);
    EXPECT_EQ(session.loggedInNick(), "");
    EXPECT_EQ(profile("carl").digestText, PasswordDigestText("c1"));
}

TEST_F(ClassFolderSessionTest, PasswordsChangeOnlyWithTheCurrentOne)
{
    ClassFolderSession session(appConfig().PathUser);
    ProfileView view;
    ASSERT_EQ(session.logIn("anna", "a1", view), LogInOutcome::Done);
    // A wrong current password leaves the stored digest unchanged.
    EXPECT_EQ(session.changePassword("b1", "stolen"), PasswordOutcome::WrongPassword);
    EXPECT_EQ(profile("anna").digestText, PasswordDigestText("a1"));
    EXPECT_EQ(session.changePassword("a1", "a2"), PasswordOutcome::Done);
    EXPECT_EQ(profile("anna").digestText, PasswordDigestText("a2"));
    EXPECT_EQ(profile("bob").digestText, PasswordDigestText("b1"));

    ClassFolderSession adm(appConfig().PathUser);
    // A new session starts logged out and needs its own login.
    ASSERT_EQ(adm.logInAdmin(""), AdminLogInOutcome::Done); // no password yet
    EXPECT_EQ(adm.changePassword("", "adm"), PasswordOutcome::Done);
    EXPECT_EQ(ReadAdminDigest(), PasswordDigestText("adm"));
    // Once "adm" is stored, the empty old password no longer matches.
    EXPECT_EQ(adm.changePassword("", "again"), PasswordOutcome::WrongPassword);
}

TEST_F(ClassFolderSessionTest, TwoPupilsOfOneAccountKeepTheirOwnSessions)
{
    ClassFolderSession first(appConfig().PathUser);
    ClassFolderSession second(appConfig().PathUser);
    ProfileView view;
    ASSERT_EQ(first.logIn("anna", "a1", view), LogInOutcome::Done);
    ASSERT_EQ(second.logIn("bob", "b1", view), LogInOutcome::Done);
    // Each session appends under its own nick, and the rows keep the order of the appends.
    first.appendResult("9", row(3));
    second.appendResult("9", row(4));
    // The second session belongs to bob, so anna's profile is refused to it.
    EXPECT_THROW(second.readProfile("anna", view), AccessRefused);
    const std::vector<ResultRecord> table = first.readTable("9");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].nick, "anna");
    EXPECT_EQ(table[1].nick, "bob");
}

TEST_F(ClassFolderSessionTest, AdministratorStaysOutWhileTheStoreCannotBeRead)
{
    // The store path is made a folder, so the store cannot be read; even the empty password must
    // not let ADM in, and bob's profile must survive the refused delete.
    MakeBadFile(storePath(), BadFile::Folder, 100);
    ClassFolderSession session(appConfig().PathUser);
    EXPECT_EQ(session.logInAdmin(""), AdminLogInOutcome::StoreNotRead);
    EXPECT_EQ(session.loggedInNick(), "");
    EXPECT_THROW(session.deleteUser("bob"), AccessRefused);
    EXPECT_TRUE(ProfileExists("bob"));
}

} // namespace
