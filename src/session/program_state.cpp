#include "session/program_state.h"

#include "keeper/keeper_client.h"
#include "platform/handler_guard.h"
#include "util/files.h"

#include <chrono>

void LoadConfigAndReachUserFolder(AppConfig& config, ClassFolderLink& link)
{
    // The keeper reads the store for the program (closed to pupils' accounts);
    // where it finds a class folder, every step there goes through it.
    std::unique_ptr<KeeperClient> keeper;
    const QString program = KeeperProgram(ProgramFolder());
    if (!program.isEmpty())
        keeper = KeeperClient::start(program);
    std::optional<StoredSettings> stored;
    try {
        if (keeper)
            stored = keeper->readSettings();
    } catch (const ZelvoError&) {
        keeper.reset();
    }
    RunHandler([&] { stored ? LoadConfigFrom(config, *stored) : LoadConfig(config); });
    if (keeper && keeper->classFolder())
        link.access = std::move(keeper);
}

void StartUp(ProgramState& state)
{
    state.exercise.state().errorCount = 0;
    InitFolders(state.config);
    SeedRandom(state.randomSeed,
               static_cast<quint32>(std::chrono::steady_clock::now().time_since_epoch().count()));
    LoadConfigAndReachUserFolder(state.config, state.classFolder);
    state.range = NumberRange();
    // The keeper may have taken the link's place above: it is reached anew.
    RunHandler([&] { state.classFolder.access->convertLegacyTables(); });
    RunHandler([&] { ListLoginNicks(state.loginNicks.nicks, state.classFolder.access->nicks()); });
}
