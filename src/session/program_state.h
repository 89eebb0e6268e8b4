#pragma once
// The program's state in one place: the configuration, the logged-in user
// and the nicks the login window offers, the administrator's scratch record,
// the number range, the exercise, the random generator and the way into the
// user folder. The program makes one for its whole run and hands each window
// and each step the parts it acts on; each test makes its own, so every run
// starts from the same state.

#include "accounts/current_user.h"
#include "accounts/login_nicks.h"
#include "accounts/user_profile.h"
#include "config/app_config.h"
#include "exercise/exercise.h"
#include "keeper/class_folder_access.h"
#include "records/number_range.h"

class ProgramState {
  public:
    ProgramState() = default;
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    AppConfig config;
    CurrentUser user;
    LoginNicks loginNicks;
    AdminScratch adminRecord;
    NumberRange range;
    RandomSeed randomSeed;
    // Reads the scoring, the range and the generator above.
    Exercise exercise{config.Scoring, range, randomSeed};
    // Acts in the configuration's user folder, following the logged-in user.
    ClassFolderLink classFolder{config.PathUser, user};
};

// The program's start-up steps on `state`, in their order: the program folder
// and the user folder, the random seed from the clock, the configuration, the
// range 0-20, the conversion of older records tables, and the nicks for the
// login window. An error that travels is reported and the start-up goes on.
void StartUp(ProgramState& state);
// The start-up's step of the configuration: the keeper reads the store for
// the program (it may be closed to the account) and, where it finds a class
// folder, `link` takes every step of the run there; otherwise the store is
// read into `config` and the folder reached with the account's own rights.
void LoadConfigAndReachUserFolder(AppConfig& config, ClassFolderLink& link);
