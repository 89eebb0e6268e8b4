/*
 * Loads and saves the scoring numbers, the user folder and the sound switch under one store key.
 * Loading starts from defaults, overlays whatever values the store read successfully, then derives
 * soundOff from the device check. A read error is carried as text and rethrown only once the
 * config is complete. Saving writes all three values through a key opened with full access.
 */
#include "config/app_config.h"

#include "platform/config_store.h"
#include "platform/errors.h"
#include "platform/sound_player.h"
#include "util/files.h"
#include "util/number.h"
#include "util/text.h"

const char* const kConfigKey = "Software\\Brenk\\Dorvo";

void SetDefaultSettings(AppConfig& config)
{
    config.Scoring = ScoringSettings();
    config.NoSound = false;
    // Without a sound device, soundOff keeps its previous value here; LoadConfigFrom then forces
    // it to true.
    if (HasSoundDevice())
        config.soundOff = false;
}

void InitFolders(AppConfig& config)
{
    // The program folder is set once; a test may have placed it already.
    if (ProgramFolder().isEmpty())
        InitProgramFolder();
    config.PathUser = ProgramFolder();
}

namespace {

// "AdmConf": four "|"-separated numbers; an unparsable or missing field keeps its default.
void ApplyAdmConf(const QString& text, ScoringSettings& scoring)
{
    if (text.isEmpty())
        return;
    qint32* fields[] = {&scoring.rightStreakLength, &scoring.wrongStreakLength,
                        &scoring.bonusPoints, &scoring.penaltyPoints};
    // BarField is called with 1-based field numbers, matched to fields[n - 1]. For "5|x|3", the
    // right streak becomes 5, the wrong streak stays 2, the bonus becomes 3 and the penalty keeps
    // 2.
    for (int n = 1; n <= 4; ++n) {
        if (std::optional<qint32> value = ParseNumber(BarField(n, text)))
            *fields[n - 1] = *value;
    }
}

std::optional<QString> ReadUserFolder(const StoreKey& key)
{
    if (std::optional<QString> pathUser = key.readString(QStringLiteral("PathUser")))
        return WithTrailingSeparator(*pathUser);
    return std::nullopt;
}

} // namespace

StoredSettings ReadStoredSettings()
{
    StoredSettings stored;
    try {
        // A StoreError stops the remaining reads: if "PathUser" fails, admConf is kept while
        // pathUser and noSound stay empty.
        StoreKey key = StoreKey::openRead(QString::fromLatin1(kConfigKey), true);
        stored.admConf = key.readString(QStringLiteral("AdmConf"));
        stored.pathUser = ReadUserFolder(key);
        stored.noSound = key.readNumber(QStringLiteral("NoSound"));
    } catch (const StoreError& error) {
        stored.error = error.text();
    }
    return stored;
}

std::optional<QString> StoredUserFolder()
{
    return ReadUserFolder(StoreKey::openRead(QString::fromLatin1(kConfigKey)));
}

void LoadConfig(AppConfig& config) { LoadConfigFrom(config, ReadStoredSettings()); }

void LoadConfigFrom(AppConfig& config, const StoredSettings& stored)
{
    SetDefaultSettings(config);
    if (stored.admConf)
        ApplyAdmConf(*stored.admConf, config.Scoring);
    if (stored.pathUser)
        config.PathUser = *stored.pathUser;
    if (stored.noSound)
        config.NoSound = *stored.noSound != 0;
    // With no sound device, soundOff is true whatever NoSound says.
    config.soundOff = HasSoundDevice() ? config.NoSound : true;
    // Thrown last, so a caller that catches it still has a fully settled config.
    if (!stored.error.isEmpty())
        throw StoreError(stored.error);
}

void SaveSettings(const ScoringSettings& scoring, const QString& folder, bool noSound)
{
    std::optional<StoreKey> key = StoreKey::openFull(QString::fromLatin1(kConfigKey), true);
    if (!key) // the store went out of reach after the rights check
        throw StoreError(QStringLiteral("Failed to set data for 'AdmConf'"));

    QStringList admConf;
    // Written in the order ApplyAdmConf reads them back; the defaults are saved as "5|2|2|2".
    for (qint32 value : {scoring.rightStreakLength, scoring.wrongStreakLength, scoring.bonusPoints,
                         scoring.penaltyPoints})
        admConf << QString::number(value);
    key->writeString(QStringLiteral("AdmConf"), admConf.join(QLatin1Char('|')));

    // The root folder keeps its one "/": stripped to nothing it would read
    // back as an empty user folder, that is the current folder.
    QString storedFolder = StripTrailingSeparators(folder);
    if (storedFolder.isEmpty())
        storedFolder = QStringLiteral("/");
    // Compared case-insensitively, with trailing separators stripped on both sides, so
    // "/opt/zelvo/" against a program folder of "/OPT/ZELVO" deletes PathUser.
    if (UpperText(storedFolder) != UpperText(StripTrailingSeparators(ProgramFolder())))
        key->writeString(QStringLiteral("PathUser"), storedFolder);
    else
        key->deleteValue(QStringLiteral("PathUser"));

    key->writeNumber(QStringLiteral("NoSound"), noSound ? 1 : 0);
}
