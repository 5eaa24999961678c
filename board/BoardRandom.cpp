/*
 * Holds the source in a function-local static that is filled on the first request and again after
 * a reset to null. Replacing it may destroy the old object, so callers should fetch the reference
 * anew instead of storing it.
 */
#include "board/BoardRandom.h"

#include "platform/services/Settings.h"

namespace Sudoku
{

namespace
{
std::shared_ptr<Platform::Random>& Current()
{
    static std::shared_ptr<Platform::Random> s_Source;
    return s_Source;
}
} // namespace

Platform::Random& BoardRandom()
{
    auto& source = Current();
    if (!source)
    {
        const std::int64_t seed = Platform::Settings::GetInt("board.seed", 0);
        source = seed != 0 ? std::make_shared<Platform::Random>(seed) : std::make_shared<Platform::Random>();
    }
    return *source;
}

void SetBoardRandom(std::shared_ptr<Platform::Random> source)
{
    Current() = std::move(source);
}

} // namespace Sudoku
