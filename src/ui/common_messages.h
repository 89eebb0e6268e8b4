#pragma once
// Messages that several windows show.

#include <QString>

// Where a step needs a logged-in user and nobody is.
inline const QString kLoginNeededMessage =
    QStringLiteral("Необходимо зайти с каким-нибудь именем (создайте пользователя)");
