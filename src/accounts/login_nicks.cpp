/*
 * Fills the login list with the administrator's nick first, then the given profiles in their
 * order.
 */
#include "accounts/login_nicks.h"

#include "accounts/current_user.h"

void ListLoginNicks(QStringList& nicks, const QStringList& profiles)
{
    nicks = QStringList{kAdminNick};
    nicks += profiles;
}
