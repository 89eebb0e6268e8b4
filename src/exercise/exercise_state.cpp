/*
 * Draws arithmetic examples with a linear congruential generator and evaluates them.
 */
#include "exercise/exercise_state.h"

void SeedRandom(RandomSeed& random, quint32 seed) { random.value = seed; }

qint32 Random(RandomSeed& seed, qint32 n)
{
    seed.value = seed.value * 134775813u + 1u;
    // The top 32 bits of the 64-bit product scale the seed into 0..n-1; a new seed of 2147483648
    // with n = 10 gives 5.
    return static_cast<qint32>((quint64(seed.value) * quint32(n)) >> 32);
}

void MakeTask(ExerciseState& state, qint32 rangeBound, RandomSeed& seed)
{
    state.operandA = Random(seed, rangeBound);
    state.isAddition = Random(seed, 2) == 0;
    state.operandB = Random(seed, rangeBound);
    if (!state.isAddition) {
        // Each redraw advances the generator, so a subtraction can take several draws before
        // operandB fits.
        while (state.operandB > state.operandA)
            state.operandB = Random(seed, rangeBound);
    }
}

qint32 ExpectedValue(const ExerciseState& state)
{
    return state.isAddition ? state.operandA + state.operandB : state.operandA - state.operandB;
}

QString ExampleText(const ExerciseState& state)
{
    return QString::number(state.operandA) + (state.isAddition ? "+" : "-") +
           QString::number(state.operandB);
}
