/*
 * Creates the direct session behind a class folder link and stores a user's unsaved time and
 * points through any ClassFolderAccess. The unsaved values are added to the profile's stored
 * totals, and the user's copy of the profile is refreshed from the result. SaveFailedMessage gives
 * the text to show for an outcome.
 */
#include "keeper/class_folder_access.h"

#include "accounts/current_user.h"
#include "keeper/class_folder_session.h"

AccessRefused::AccessRefused()
    : ZelvoError(QStringLiteral("Отказано: этот шаг не разрешён без входа под нужным именем"))
{
}

ClassFolderLink::ClassFolderLink(const QString& folder, const CurrentUser& user)
    : access(std::make_unique<ClassFolderSession>(folder, &user))
{
}

ClassFolderLink::~ClassFolderLink() = default;

void CopyView(const ProfileView& view, UserProfile& profile)
{
    profile.fullName = view.fullName;
    profile.totalTime = view.totalTime;
    profile.totalPoints = view.totalPoints;
}

SaveOutcome SaveCurrentTotals(CurrentUser& user, ClassFolderAccess& folder)
{
    ProfileView view;
    const SaveOutcome outcome = folder.addTotals(user.unsavedTime, user.unsavedPoints, view);
    if (outcome == SaveOutcome::Saved) {
        CopyView(view, user.profile);
        // The unsaved values are cleared only after a Saved outcome. On NotCreated or WriteFailed
        // they stay for the next try.
        user.unsavedTime = 0;
        user.unsavedPoints = 0;
    }
    return outcome;
}

QString SaveFailedMessage(SaveOutcome outcome)
{
    switch (outcome) {
    case SaveOutcome::NotCreated:
        return QStringLiteral("Ошибка записи 2   :-(");
    case SaveOutcome::WriteFailed:
        return QStringLiteral("Ошибка записи 1   :-(");
    case SaveOutcome::Saved:
        break;
    }
    return QString();
}
