/*
 * Reaches the user folder directly with the account's own rights and checks each step before
 * calling the profile, table and settings helpers. A refused step throws AccessRefused. The
 * session holds a nick, an admin flag and record_, the profile read at login. When a followed user
 * is given, follow() first moves these to that user's nick and profile wherever they differ, so
 * steps act for the program's current login. Profile changes go through ChangeStoredProfile, which
 * writes the changed record and hands it back, with record_ passed to it.
 */
#include "keeper/class_folder_session.h"

#include "accounts/current_user.h"
#include "accounts/new_user.h"
#include "accounts/password_digest.h"
#include "platform/folder_lock.h"
#include "records/legacy_tables.h"
#include "records/number_range.h"
#include "records/records_table.h"
#include "util/files.h"
#include "util/number.h"

#include <optional>

namespace {

ProfileView ViewOf(const UserProfile& profile)
{
    return ProfileView{profile.fullName, profile.totalTime, profile.totalPoints};
}

// Both ends are inclusive: Within(0, 0, 10) and Within(10, 0, 10) are both true.
bool Within(qint32 value, qint32 low, qint32 high) { return value >= low && value <= high; }

void RequireRange(const QString& rangeText)
{
    // Only a name in RangeTexts may select a table file, so no other path is read, appended to or
    // removed through these steps.
    if (!RangeTexts().contains(rangeText))
        throw AccessRefused();
}

// The profile's file name must stay inside the user folder.
void RequirePupilNick(const QString& nick)
{
    // Refusing '/' keeps the nick a single name in the folder. An empty nick names no profile
    // file.
    if (IsAdminNick(nick) || nick.isEmpty() || nick.contains(QLatin1Char('/')))
        throw AccessRefused();
}

} // namespace

ClassFolderSession::ClassFolderSession(const QString& folder, const CurrentUser* followed)
    : folder_(folder), followed_(followed)
{
}

QStringList ClassFolderSession::nicks() { return ListProfiles(folder_); }

bool ClassFolderSession::profileExists(const QString& nick)
{
    // The admin nick counts as no profile, so logIn answers NoProfile for it without touching a
    // file.
    return !IsAdminNick(nick) && ProfileExists(folder_, nick);
}

std::vector<ResultRecord> ClassFolderSession::readTable(const QString& rangeText)
{
    RequireRange(rangeText);
    const QString table = RecordsTableFileName(folder_, rangeText);
    // A link, pipe or device in the table's place is read, and so refused.
    if (!UserFileExists(table))
        return {};
    // Under the shared lock: no append is half-way through the last record.
    const FolderLock lock(folder_, FolderLock::Mode::SharedNoCreate);
    return ReadResultRecords(table);
}

void ClassFolderSession::convertLegacyTables() { ConvertLegacyTables(folder_); }

LogInOutcome ClassFolderSession::logIn(const QString& nick, const QString& password,
                                       ProfileView& view)
{
    // Logging out first means a failed login leaves nobody logged in, not the previous user.
    logOut();
    if (!profileExists(nick))
        return LogInOutcome::NoProfile;
    UserProfile profile;
    if (!ReadProfile(folder_, nick, profile))
        return LogInOutcome::NotRead;
    if (!CheckPassword(password, profile.digestText))
        return LogInOutcome::WrongPassword;
    // The session state changes only after the password has matched.
    nick_ = nick;
    record_ = profile;
    view = ViewOf(profile);
    return LogInOutcome::Done;
}

AdminLogInOutcome ClassFolderSession::logInAdmin(const QString& password)
{
    logOut();
    // The admin digest comes from the store, not the folder. An unreadable store stops the login
    // before any comparison.
    const std::optional<QString> digest = ReadAdminDigest();
    if (!digest)
        return AdminLogInOutcome::StoreNotRead;
    if (!CheckPassword(password, *digest))
        return AdminLogInOutcome::WrongPassword;
    nick_ = kAdminNick;
    admin_ = true;
    return AdminLogInOutcome::Done;
}

void ClassFolderSession::logOut()
{
    nick_.clear();
    admin_ = false;
    record_ = UserProfile();
}

QString ClassFolderSession::loggedInNick() const { return nick_; }

NewUserOutcome ClassFolderSession::createUser(const QString& nick, const QString& password,
                                              const QString& fullName)
{
    QStringList taken = nicks();
    // The admin nick is added to the taken names so that no pupil can be created under it.
    taken.prepend(kAdminNick);
    const QString refusal = NewUserRefusal(folder_, nick, fullName, password, password, taken);
    if (refusal == kNickTaken)
        return NewUserOutcome::Exists;
    // Any refusal other than a taken nick, and a full name longer than 255 characters, throws
    // rather than giving an outcome.
    if (!refusal.isEmpty() || fullName.size() > 255)
        throw AccessRefused();
    UserProfile profile;
    profile.digestText = PasswordDigestText(password);
    profile.fullName = fullName;
    CreateFolderPath(folder_);
    // Exists can still come back here when the profile file appeared after the check above.
    switch (CreateProfile(folder_, nick, profile)) {
    case CreateOutcome::Exists:
        return NewUserOutcome::Exists;
    case CreateOutcome::NotCreated:
        return NewUserOutcome::NotCreated;
    case CreateOutcome::Done:
        break;
    }
    return NewUserOutcome::Done;
}

SaveOutcome ClassFolderSession::addTotals(qint32 seconds, qint32 points, ProfileView& view)
{
    requirePupil();
    // Seconds run from 0 to kMaxSavedSeconds. Points may be negative, down to -kMaxSavedPoints.
    if (!Within(seconds, 0, kMaxSavedSeconds) || !Within(points, -kMaxSavedPoints, kMaxSavedPoints))
        throw AccessRefused();
    UserProfile record;
    const ProfileChange result = ChangeStoredProfile(
        folder_, nick_, record_,
        [&](UserProfile& r, bool) {
            // The increments go onto the totals of the record handed to the change, so they grow
            // whatever another save wrote meanwhile.
            r.totalTime = AddWrapping(r.totalTime, seconds);
            r.totalPoints = AddWrapping(r.totalPoints, points);
            return true;
        },
        record);
    switch (result) {
    case ProfileChange::Written:
        record_ = record;
        // record_ takes the written record and its encoding, so a later fallback starts from this
        // save.
        record_.storedBytes = EncodeUserProfile(record);
        view = ViewOf(record);
        return SaveOutcome::Saved;
    case ProfileChange::Declined: // never: the totals are always taken
    case ProfileChange::NotCreated:
        return SaveOutcome::NotCreated;
    case ProfileChange::WriteFailed:
        break;
    }
    return SaveOutcome::WriteFailed;
}

PasswordOutcome ClassFolderSession::changePassword(const QString& password,
                                                   const QString& newPassword)
{
    // follow() runs before admin_ is tested, so the test is about the followed user.
    follow();
    if (admin_) {
        const std::optional<QString> digest = ReadAdminDigest();
        // A store that cannot be read is answered as a wrong password.
        if (!digest || !CheckPassword(password, *digest))
            return PasswordOutcome::WrongPassword;
        return WriteAdminDigest(PasswordDigestText(newPassword)) ? PasswordOutcome::Done
                                                                 : PasswordOutcome::NoStoreAccess;
    }
    requirePupil();
    UserProfile record;
    switch (ChangeStoredProfile(
        folder_, nick_, record_,
        [&](UserProfile& r, bool) {
            // Returning false declines the change: nothing is written and the outcome is
            // WrongPassword.
            if (!CheckPassword(password, r.digestText))
                return false;
            r.digestText = PasswordDigestText(newPassword);
            return true;
        },
        record)) {
    case ProfileChange::Written:
        record_ = record;
        return PasswordOutcome::Done;
    case ProfileChange::Declined:
        return PasswordOutcome::WrongPassword;
    case ProfileChange::NotCreated:
        return PasswordOutcome::NotCreated;
    case ProfileChange::WriteFailed:
        break;
    }
    return PasswordOutcome::WriteFailed;
}

void ClassFolderSession::appendResult(const QString& rangeText, const ResultRecord& row)
{
    requirePupil();
    RequireRange(rangeText);
    if (!Within(row.timePerExample, 0, kMaxTimePerExample) ||
        !Within(row.points, 0, kMaxResultPoints) || !Within(row.errors, 0, kMaxResultErrors) ||
        row.finishedAt.size() > kMaxFieldBytes)
        throw AccessRefused();
    ResultRecord own = row;
    // The nick and full name come from the session, not the caller's row, so a row is always
    // stored under the logged-in pupil.
    own.nick = nick_;
    own.fullName = record_.fullName;
    AppendResultRecord(folder_, rangeText, own);
}

bool ClassFolderSession::readProfile(const QString& nick, ProfileView& view)
{
    follow();
    // Without a followed user, only the admin, or the pupil asking for their own nick, may read.
    // With one, any pupil nick may be read.
    if (!followed_ && !admin_ && (nick_.isEmpty() || nick != nick_))
        throw AccessRefused();
    RequirePupilNick(nick);
    UserProfile profile;
    if (!ReadProfile(folder_, nick, profile))
        return false;
    view = ViewOf(profile);
    return true;
}

ResetOutcome ClassFolderSession::resetPassword(const QString& nick, ProfileView& view)
{
    requireAdmin();
    RequirePupilNick(nick);
    UserProfile record;
    const ResetOutcome outcome = ResetPassword(folder_, nick, record);
    // The view is filled whatever the outcome, from the record ResetPassword left.
    view = ViewOf(record);
    return outcome;
}

void ClassFolderSession::deleteUser(const QString& nick)
{
    requireAdmin();
    RequirePupilNick(nick);
    RemoveUserFolderFile(folder_, ProfilePath(folder_, nick));
}

void ClassFolderSession::resetTable(const QString& rangeText)
{
    requireAdmin();
    RequireRange(rangeText);
    RemoveUserFolderFile(folder_, RecordsTableFileName(folder_, rangeText));
}

// The followed user, where it is another than the session's: its profile as
// the program holds it is what a save falls back on.
void ClassFolderSession::follow()
{
    // With no followed user, or one already matching, record_ keeps the profile read at login or
    // left by the last save.
    if (!followed_ || followed_->nick == nick_)
        return;
    nick_ = followed_->nick;
    admin_ = IsAdminNick(nick_);
    // The admin has no profile, so record_ is emptied for it.
    record_ = admin_ ? UserProfile() : followed_->profile;
}

void ClassFolderSession::requirePupil()
{
    follow();
    // An empty nick means nobody is logged in. The admin has no pupil profile to change.
    if (nick_.isEmpty() || admin_)
        throw AccessRefused();
}

void ClassFolderSession::requireAdmin()
{
    follow();
    if (!admin_ && !followed_)
        throw AccessRefused();
}

void ClassFolderSession::saveSettings(const ScoringSettings& scoring, const QString& folder,
                                      bool noSound)
{
    requireAdmin();
    // The settings are written with the account's own rights.
    SaveSettings(scoring, folder, noSound);
}
