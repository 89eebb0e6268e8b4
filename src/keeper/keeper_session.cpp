/*
 * Answers the keeper's decoded requests for one session. HandleKeeperRequest answers Hello and
 * ReadSettings for any folder and turns away every other request with NotAClassFolder unless the
 * session's folder passed IsClassFolder. Otherwise it hands the request to Handle, which calls the
 * matching ClassFolderSession step and packs its result into a KeeperAnswer; exceptions from those
 * steps become Refused or Failed answers. ReadTable pages share the session's cached table: a page
 * from 0, or one for another range, reads the table anew, and later pages slice that copy.
 */
#include "keeper/keeper_session.h"

#include "accounts/user_profile.h"
#include "platform/paths.h"
#include "util/files.h"

#include <QFile>

#include <algorithm>

#include <unistd.h>

bool IsClassFolder(const struct stat& st, gid_t group)
{
    // The 0007 mask allows no read, write or search bit for others. For example, a root-owned
    // folder of the keeper's group with mode 0770 passes, and the same folder with 0775 fails.
    return S_ISDIR(st.st_mode) && st.st_uid == 0 && st.st_gid == group && (st.st_mode & 0007) == 0;
}

bool IsClassFolderAt(const QString& folder)
{
    if (!folder.startsWith(QLatin1Char('/')))
        return false;
    // With a trailing "/", lstat would resolve a link to a folder, so the separators are stripped
    // first and a link there fails S_ISDIR.
    const QByteArray path = QFile::encodeName(StripTrailingSeparators(folder));
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && IsClassFolder(st, getegid());
}

namespace {

// The nicks of the folder's profiles that a request may name, page `from`.
KeeperAnswer NicksPage(KeeperSession& session, qint32 from)
{
    QStringList nicks;
    // Only nicks that IsRequestNick accepts are listed, so the page, the count and `more` all
    // refer to that filtered list.
    for (const QString& nick : session.rules.nicks()) {
        if (IsRequestNick(nick))
            nicks << nick;
    }
    KeeperAnswer answer;
    // mid clips at the end of the list, so a `from` past the last nick gives an empty page.
    answer.texts = nicks.mid(from, kMaxTextsPerAnswer);
    answer.a = qint32(nicks.size());
    // The sum is taken in 64 bits. For example, with 10 nicks, a page from 0 that returns all 10
    // gives `more` false.
    answer.more = qint64(from) + answer.texts.size() < nicks.size();
    return answer;
}

KeeperAnswer Outcome(int outcome)
{
    KeeperAnswer answer;
    answer.a = outcome;
    return answer;
}

KeeperAnswer WithView(KeeperAnswer answer, const ProfileView& view)
{
    answer.text = view.fullName;
    answer.texts = QStringList{QString::number(view.totalTime), QString::number(view.totalPoints)};
    return answer;
}

KeeperAnswer No()
{
    KeeperAnswer answer;
    answer.status = KeeperStatus::No;
    return answer;
}

KeeperAnswer TablePage(KeeperSession& session, const KeeperRequest& request)
{
    // The table is read again for a page from 0 or when the range changed; any other page slices
    // the copy read earlier, so rows appended meanwhile show only after a new read from 0.
    if (request.from == 0 || session.tableRange != request.rangeText) {
        session.table = session.rules.readTable(request.rangeText);
        session.tableRange = request.rangeText;
    }
    KeeperAnswer answer;
    const size_t size = session.table.size();
    // Both ends are clamped to the table. For example, with 120 records, from 100 and count 50
    // give records 100 to 119 and `more` false.
    const size_t from = std::min(size, size_t(request.from));
    const size_t to = std::min(size, from + size_t(request.count));
    answer.records.assign(session.table.begin() + qsizetype(from),
                          session.table.begin() + qsizetype(to));
    answer.a = qint32(size);
    answer.more = to < size;
    return answer;
}

KeeperAnswer Handle(KeeperSession& session, const KeeperRequest& r)
{
    ClassFolderSession& rules = session.rules;
    ProfileView view;
    switch (r.op) {
    case KeeperOp::ListNicks:
        return NicksPage(session, r.from);
    case KeeperOp::ProfileExists:
        return rules.profileExists(r.nick) ? KeeperAnswer() : No();
    case KeeperOp::LogIn: {
        const LogInOutcome outcome = rules.logIn(r.nick, r.password, view);
        // The profile view goes out only when the login is Done; any other outcome carries just
        // the code in `a`.
        return outcome == LogInOutcome::Done ? WithView(Outcome(int(outcome)), view)
                                             : Outcome(int(outcome));
    }
    case KeeperOp::LogInAdmin:
        return Outcome(int(rules.logInAdmin(r.password)));
    case KeeperOp::CreateUser:
        return Outcome(int(rules.createUser(r.nick, r.password, r.fullName)));
    case KeeperOp::SaveTotals: {
        const SaveOutcome outcome = rules.addTotals(r.seconds, r.points, view);
        return outcome == SaveOutcome::Saved ? WithView(Outcome(int(outcome)), view)
                                             : Outcome(int(outcome));
    }
    case KeeperOp::ChangePassword:
        return Outcome(int(rules.changePassword(r.password, r.newPassword)));
    case KeeperOp::Append: {
        ResultRecord row;
        row.timePerExample = r.timePerExample;
        row.points = r.points;
        row.errors = r.errors;
        row.finishedAt = r.finishedAt;
        rules.appendResult(r.rangeText, row);
        return KeeperAnswer();
    }
    case KeeperOp::ReadTable:
        return TablePage(session, r);
    case KeeperOp::ConvertLegacy:
        rules.convertLegacyTables();
        return KeeperAnswer();
    case KeeperOp::ReadProfile:
        return rules.readProfile(r.nick, view) ? WithView(KeeperAnswer(), view) : No();
    case KeeperOp::ResetPassword:
        // The view is sent with any reset outcome, not only a successful one.
        return WithView(Outcome(int(rules.resetPassword(r.nick, view))), view);
    case KeeperOp::DeleteUser:
        rules.deleteUser(r.nick);
        return KeeperAnswer();
    case KeeperOp::ResetTable:
        rules.resetTable(r.rangeText);
        return KeeperAnswer();
    case KeeperOp::LogOut:
        rules.logOut();
        return KeeperAnswer();
    case KeeperOp::SaveSettings: {
        const std::optional<SettingsChange> change = DecodeSettings(r.settings);
        // Settings that cannot be decoded break out of the switch and end in the refusal below.
        if (!change)
            break;
        rules.saveSettings(change->scoring, change->folder, change->noSound);
        return KeeperAnswer();
    }
    case KeeperOp::Hello:
    case KeeperOp::ReadSettings:
        break; // answered before
    }
    // Every op that breaks out of the switch, including an undecodable SaveSettings, ends here and
    // answers Refused.
    throw AccessRefused();
}

} // namespace

KeeperAnswer HandleKeeperRequest(KeeperSession& session, const KeeperRequest& request)
{
    KeeperAnswer answer;
    if (request.op == KeeperOp::Hello) {
        // Hello carries the protocol version even for a folder that is no class folder, so the
        // program learns both from one answer.
        answer.status = session.classFolder ? KeeperStatus::Ok : KeeperStatus::NotAClassFolder;
        answer.a = kKeeperProtocolVersion;
        return answer;
    }
    // The settings are read for any folder: the program takes them from here
    // when the store is closed to its account.
    if (request.op == KeeperOp::ReadSettings)
        return SettingsAnswer(ReadStoredSettings());
    if (!session.classFolder) {
        answer.status = KeeperStatus::NotAClassFolder;
        return answer;
    }
    // An IoError carries its code in `a`, and `b` names the kind of failure, Io or Store. Any
    // other ZelvoError carries only its text.
    try {
        return Handle(session, request);
    } catch (const AccessRefused&) {
        answer.status = KeeperStatus::Refused;
    } catch (const IoError& error) {
        answer.status = KeeperStatus::Failed;
        answer.text = error.text();
        answer.a = error.code();
        answer.b = qint32(KeeperFailure::Io);
    } catch (const StoreError& error) {
        answer.status = KeeperStatus::Failed;
        answer.text = error.text();
        answer.b = qint32(KeeperFailure::Store);
    } catch (const ZelvoError& error) {
        answer.status = KeeperStatus::Failed;
        answer.text = error.text();
    }
    return answer;
}
