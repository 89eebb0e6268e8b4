#pragma once
// The logged-in user: a nick ("ADM" is the administrator, empty is nobody)
// and that user's profile.

#include "accounts/user_profile.h"

// The administrator's nick; it has no profile file.
inline const QString kAdminNick = QStringLiteral("ADM");
// True for the administrator's nick (letter case counts).
bool IsAdminNick(const QString& nick);

struct CurrentUser {
    QString nick;
    UserProfile profile;
    // What the profile file does not hold yet: the time and points added since
    // the last save.
    qint32 unsavedTime = 0;
    qint32 unsavedPoints = 0;
};

// Empty nick, digest and full name; totals 0. Menus are not touched.
void ClearCurrentUser(CurrentUser& user);

// Adds an exercise's seconds and points to the user's totals (wrapping at 32
// bits); the next save of the totals stores them.
void AddToCurrentTotals(CurrentUser& user, qint32 seconds, qint32 points);
