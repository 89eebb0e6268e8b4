#pragma once
// The header lines of the two CSV tables, as the export writes them.

#include <QByteArray>

inline const QByteArray kSummaryHeader = R"("НИК";"ФИО";"Всего очков";"Всего времени";"Время")"
                                         "\r\n";
inline const QByteArray kRecordsHeader = R"("NikName";"ФИО";"Time";"кол-во";"Дата";"Ошибок")"
                                         "\r\n";
