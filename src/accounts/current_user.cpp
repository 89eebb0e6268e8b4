/*
 * Helpers for the logged-in user: testing for the administrator's nick, resetting to nobody, and
 * adding an exercise's seconds and points both to the profile totals and to the counters not yet
 * saved.
 */
#include "accounts/current_user.h"

#include "util/number.h"

bool IsAdminNick(const QString& nick) { return nick == kAdminNick; }

void ClearCurrentUser(CurrentUser& user) { user = CurrentUser(); }

void AddToCurrentTotals(CurrentUser& user, qint32 seconds, qint32 points)
{
    user.profile.totalTime = AddWrapping(user.profile.totalTime, seconds);
    user.profile.totalPoints = AddWrapping(user.profile.totalPoints, points);
    // The unsaved counters grow by the same amounts as the totals, so a later save knows what was
    // added since the last one.
    user.unsavedTime = AddWrapping(user.unsavedTime, seconds);
    user.unsavedPoints = AddWrapping(user.unsavedPoints, points);
}
