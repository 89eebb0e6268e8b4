#pragma once
// The program's key in the configuration store, as the store's tests name it.

#include <QString>

inline const QString kDorvo = QStringLiteral("Software\\Brenk\\Dorvo");
