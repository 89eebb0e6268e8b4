/*
 * Keeps results that the keeper's class folder could not take in tables under the account's own
 * data folder, and replays them later. AppendOrKeepResult tries the folder first and falls back to
 * KeepPendingResult only when the folder is reached through the keeper and the error is not a
 * refusal. AppendPendingResults runs after a login: for each range's pending table it appends that
 * nick's rows through the folder and writes back the rows that remain.
 */
#include "keeper/pending_results.h"

#include "keeper/class_folder_access.h"
#include "platform/atomic_file.h"
#include "records/number_range.h"
#include "util/files.h"

#include <QDir>
#include <QStandardPaths>

QString PendingResultsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zelvo/pending/");
}

bool KeepPendingResult(const QString& rangeText, const ResultRecord& record)
{
    try {
        const QString folder = PendingResultsFolder();
        QDir().mkpath(folder);
        AppendResultRecord(folder, rangeText, record);
        return true;
    } catch (const ZelvoError&) {
        return false;
    }
}

void AppendOrKeepResult(ClassFolderAccess& folder, const QString& rangeText,
                        const ResultRecord& record)
{
    try {
        folder.appendResult(rangeText, record);
    } catch (const AccessRefused&) {
        throw;
    } catch (const ZelvoError& error) {
        // A folder reached directly, or a failed attempt to keep the row, passes on the original
        // error unchanged.
        if (!folder.throughKeeper() || !KeepPendingResult(rangeText, record))
            throw;
        throw ZelvoError(error.text() +
                         QStringLiteral("\nРезультат сохранён на этом компьютере и будет добавлен "
                                        "в таблицу рекордов при следующем входе под этим именем."));
    }
}

int AppendPendingResults(ClassFolderAccess& folder, const QString& nick)
{
    const QString pending = PendingResultsFolder();
    int appended = 0;
    for (const QString& rangeText : RangeTexts()) {
        const QString table = RecordsTableFileName(pending, rangeText);
        if (!QFile::exists(table))
            continue;
        std::vector<ResultRecord> records;
        try {
            records = ReadResultRecords(table);
        } catch (const ZelvoError&) {
            continue; // left as it is for the account's owner to see
        }
        std::vector<ResultRecord> kept;
        bool changed = false;
        for (const ResultRecord& record : records) {
            // Rows of other nicks, and rows whose append fails, are carried over into `kept` in
            // their original order.
            if (record.nick == nick) {
                // A step that fails keeps this one and the rest for the next login.
                try {
                    folder.appendResult(rangeText, record);
                    ++appended;
                    changed = true;
                    continue;
                } catch (const ZelvoError&) {
                }
            }
            kept.push_back(record);
        }
        // A table where nothing was appended is left untouched on disk.
        if (!changed)
            continue;
        if (kept.empty()) {
            QFile::remove(table);
            continue;
        }
        QByteArray bytes;
        for (const ResultRecord& record : kept)
            bytes += EncodeResultRecord(record);
        // The remaining rows are written back with mode 0600, readable and writable only by the
        // account's owner.
        ReplaceFileWhole(table, bytes, 0600);
    }
    return appended;
}
