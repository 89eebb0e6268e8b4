#include "support/state_shortcuts.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace {

// The test states alive, the newest last.
std::vector<TestProgramState*>& LiveStates()
{
    static std::vector<TestProgramState*> states;
    return states;
}

} // namespace

TestProgramState::TestProgramState() { LiveStates().push_back(this); }

// A state that goes while a newer one lives (a test starting the program
// again) leaves the newest one in use.
TestProgramState::~TestProgramState()
{
    std::vector<TestProgramState*>& states = LiveStates();
    states.erase(std::find(states.begin(), states.end(), this));
}

ProgramState& TestState()
{
    if (LiveStates().empty())
        qFatal("The test's program state was used before it was made");
    return *LiveStates().back();
}
