// The program's start-up steps: the configuration from the store (or the
// defaults), the range 0-20, the conversion of older tables, and errors that
// are reported while start-up goes on.

#include "config/app_config.h"
#include "session/program_state.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"
#include "util/files.h"

#include <tuple>

namespace {

// Start-up reports problems through these scripted dialogs. The tests check what was shown or
// reported there.
class StartUpTest : public ZelvoTest {
  protected:
    ScriptedDialogs dialogs;
};

TEST_F(StartUpTest, MissingStoreGivesDefaultsAndTheProgramFolder)
{
    // Points the machine store at a file that does not exist, so start-up has no stored values to
    // read.
    qputenv("ZELVO_MACHINE_STORE", tempPath("absent/machine.reg").toLocal8Bit());
    StartUp();
    const ScoringSettings& s = appConfig().Scoring;
    EXPECT_EQ(
        std::make_tuple(s.rightStreakLength, s.wrongStreakLength, s.bonusPoints, s.penaltyPoints),
        std::make_tuple(5, 2, 2, 2));
    // Without a stored user folder, the program's own folder is used.
    EXPECT_EQ(appConfig().PathUser, ProgramFolder());
    EXPECT_FALSE(appConfig().NoSound);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(StartUpTest, StoredValuesAreApplied)
{
    // In "7|x|3", 7 becomes rightStreakLength and 3 becomes bonusPoints. The non-numeric "x" and
    // the missing fourth field leave their defaults of 2. A NoSound dword of 1 sets both NoSound
    // and soundOff.
    writeStore(QStringLiteral("\"AdmConf\"=\"7|x|3\"\n\"NoSound\"=dword:00000001\n") +
               pathUserLine());
    StartUp();
    const ScoringSettings& s = appConfig().Scoring;
    EXPECT_EQ(
        std::make_tuple(s.rightStreakLength, s.wrongStreakLength, s.bonusPoints, s.penaltyPoints),
        std::make_tuple(7, 2, 3, 2));
    EXPECT_EQ(appConfig().PathUser, userFolder());
    EXPECT_TRUE(appConfig().NoSound);
    EXPECT_TRUE(appConfig().soundOff);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(StartUpTest, WrongTypedValueIsReportedAndStartUpGoesOn)
{
    // NoSound is stored as a string instead of a number. That value alone is reported and ignored,
    // while AdmConf, the user folder and the 0-20 range are still applied.
    writeStore(QStringLiteral("\"AdmConf\"=\"9|1|4|3\"\n") + pathUserLine() +
               QStringLiteral("\"NoSound\"=\"1\"\n"));
    StartUp();
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid data type for 'NoSound'"});
    EXPECT_EQ(appConfig().Scoring.rightStreakLength, 9);
    EXPECT_EQ(appConfig().PathUser, userFolder());
    EXPECT_FALSE(appConfig().NoSound);
    EXPECT_EQ(currentRange().rangeText, "20");
}

TEST_F(StartUpTest, LegacyTablesAreConvertedAtStartUp)
{
    writeStore(pathUserLine());
    // The 776-byte legacy table becomes a 780-byte ".config" table, and the empty one becomes an
    // empty table that exists. Both ".conf" files are removed.
    writeFile(userFolder() + "20record.conf", QByteArray(776, '\0'));
    writeFile(userFolder() + "9record.conf", QByteArray());
    StartUp();
    EXPECT_EQ(readFile(userFolder() + "20record.config").size(), 780);
    EXPECT_TRUE(FileExists(userFolder() + "9record.config"));
    EXPECT_FALSE(FileExists(userFolder() + "20record.conf"));
    EXPECT_FALSE(FileExists(userFolder() + "9record.conf"));
}

} // namespace

// Each state's steps act on its own parts, whichever state was made last: its
// class folder reaches its own configuration's user folder and follows its
// own logged-in user, whose saved totals land in that folder alone.
TEST_F(StartUpTest, EachStateActsOnItsOwnParts)
{
    ProgramState older;
    older.config.PathUser = tempPath("older/");
    ProgramState newer;
    newer.config.PathUser = userFolder();
    // Creating a user through the older state's class folder writes into the older state's user
    // folder only. The newer state sees no nicks.
    ASSERT_EQ(older.classFolder.access->createUser("anna", "a1", "Анна"), NewUserOutcome::Done);
    EXPECT_TRUE(FileExists(ProfilePath(older.config.PathUser, "anna")));
    EXPECT_TRUE(newer.classFolder.access->nicks().isEmpty());

    older.user.nick = "anna";
    ASSERT_TRUE(ReadProfile(older.config.PathUser, "anna", older.user.profile));
    // Adds 60 seconds and 5 points. Saving writes them into the older folder's profile and resets
    // the unsaved counters to zero, and the newer folder still has no anna.
    AddToCurrentTotals(older.user, 60, 5);
    EXPECT_EQ(SaveCurrentTotals(older.user, *older.classFolder.access), SaveOutcome::Saved);
    UserProfile stored;
    ASSERT_TRUE(ReadProfile(older.config.PathUser, "anna", stored));
    EXPECT_EQ(std::make_tuple(stored.totalTime, stored.totalPoints), std::make_tuple(60, 5));
    EXPECT_EQ(std::make_tuple(older.user.unsavedTime, older.user.unsavedPoints),
              std::make_tuple(0, 0));
    EXPECT_FALSE(newer.classFolder.access->profileExists("anna"));
}
