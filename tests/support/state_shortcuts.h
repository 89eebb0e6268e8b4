#pragma once
// Short test calls on the test's ProgramState: the newest TestProgramState
// alive (a fixture's, or the test program's own for tests without one). The
// program hands its parts to each step; a test that sets up a user, a
// folder or a range reaches them here, and the steps of the user folder act
// in the folder of that state's configuration.

#include "accounts/admin_actions.h"
#include "accounts/new_user.h"
#include "keeper/pending_results.h"
#include "records/legacy_tables.h"
#include "records/records_table.h"
#include "session/program_state.h"

// A ProgramState that the shortcuts act on while it is the newest alive.
class TestProgramState : public ProgramState {
  public:
    TestProgramState();
    ~TestProgramState();
};

// The newest TestProgramState alive; the test ends at once where there is none.
ProgramState& TestState();

// The parts of the test's state.
inline AppConfig& appConfig() { return TestState().config; }
inline CurrentUser& currentUser() { return TestState().user; }
inline NumberRange& currentRange() { return TestState().range; }
inline Exercise& programExercise() { return TestState().exercise; }
inline ExerciseState& exerciseState() { return TestState().exercise.state(); }
inline QStringList& loginNicks() { return TestState().loginNicks.nicks; }
inline UserProfile& AdminRecord() { return TestState().adminRecord.record; }
inline ClassFolderAccess& classFolder() { return *TestState().classFolder.access; }

// The steps of the user folder, in the test's configured folder.
inline QString ProfilePath(const QString& nick) { return ProfilePath(appConfig().PathUser, nick); }
inline QStringList ListProfiles() { return ListProfiles(appConfig().PathUser); }
inline bool ProfileExists(const QString& nick) { return ProfileExists(appConfig().PathUser, nick); }
inline bool ReadProfile(const QString& nick, UserProfile& profile)
{
    return ReadProfile(appConfig().PathUser, nick, profile);
}
inline bool WriteProfile(const QString& nick, const UserProfile& profile)
{
    return WriteProfile(appConfig().PathUser, nick, profile);
}
inline ProfileChange ChangeStoredProfile(const QString& nick, const UserProfile& fallback,
                                         const std::function<bool(UserProfile&, bool)>& change,
                                         UserProfile& written)
{
    return ChangeStoredProfile(appConfig().PathUser, nick, fallback, change, written);
}
inline void RemoveUserFolderFile(const QString& path)
{
    RemoveUserFolderFile(appConfig().PathUser, path);
}
inline ResetOutcome ResetPassword(const QString& nick, UserProfile& record)
{
    return ResetPassword(appConfig().PathUser, nick, record);
}
inline QString NewUserRefusal(const QString& nick, const QString& fullName, const QString& password,
                              const QString& repeat, const QStringList& existingNicks)
{
    return NewUserRefusal(appConfig().PathUser, nick, fullName, password, repeat, existingNicks);
}
inline void ConvertLegacyTables(qint64 budget = kLegacyConversionBudget)
{
    ConvertLegacyTables(appConfig().PathUser, budget);
}
// The table of the test's range in its user folder.
inline QString RecordsTableFileName()
{
    return RecordsTableFileName(appConfig().PathUser, currentRange().rangeText);
}
inline void AppendResultRecord(const ResultRecord& record)
{
    AppendResultRecord(appConfig().PathUser, currentRange().rangeText, record);
}

// The steps on the test's user, configuration, generator and class folder.
inline void ClearCurrentUser() { ClearCurrentUser(currentUser()); }
inline void AddToCurrentTotals(qint32 seconds, qint32 points)
{
    AddToCurrentTotals(currentUser(), seconds, points);
}
inline void ListLoginNicks(const QStringList& profiles) { ListLoginNicks(loginNicks(), profiles); }
inline void InitFolders() { InitFolders(appConfig()); }
inline void LoadConfig() { LoadConfig(appConfig()); }
inline void LoadConfigFrom(const StoredSettings& stored) { LoadConfigFrom(appConfig(), stored); }
inline void SeedRandom(quint32 seed) { SeedRandom(TestState().randomSeed, seed); }
inline SaveOutcome SaveCurrentTotals() { return SaveCurrentTotals(currentUser(), classFolder()); }
inline void AppendOrKeepResult(const QString& rangeText, const ResultRecord& record)
{
    AppendOrKeepResult(classFolder(), rangeText, record);
}
inline int AppendPendingResults(const QString& nick)
{
    return AppendPendingResults(classFolder(), nick);
}
inline void StartUp() { StartUp(TestState()); }
inline void LoadConfigAndReachUserFolder()
{
    LoadConfigAndReachUserFolder(appConfig(), TestState().classFolder);
}
