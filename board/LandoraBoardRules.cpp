/*
 * Plays a turn on the tile ring: roll, move, landing, outcomes, jail and saving. DiceRolled moves
 * the token and prepares the landing's outcomes, PerformOutcomes applies them to working copies of
 * the player's values, and SyncUserProgress carries the changes into the player record and reads
 * it back. LoadPlayerData fills those copies and has to run before a turn. PlayTurn shows the
 * required order of the steps from the roll to the jail.
 */
#include "board/LandoraBoardRules.h"

#include "board/BoardRandom.h"
#include "board/ILandoraBoardManager.h"
#include "board/IProgressionSystem.h"
#include "board/IRewardSystem.h"
#include "data/Database.h"
#include "data/User.h"
#include "foundation/M.h"
#include "platform/services/Clock.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{

using Board = User::LandoraBoardData;

std::shared_ptr<User> LocalPlayer()
{
    // The result can be null, for instance when there is no store, so callers test it before use.
    Database* store = Database::Instance();
    return store ? store->GetUser() : nullptr;
}

bool IsFiltered(const std::vector<EOutcomeType>& filter, EOutcomeType type)
{
    return std::find(filter.begin(), filter.end(), type) != filter.end();
}

std::vector<std::int32_t> SlotsOrZeros(const std::vector<std::int32_t>& stored, int count)
{
    // A stored list of the wrong length is dropped whole, not padded or cut: with count 4, {1, 2,
    // 3} becomes four zeros. The slot lists thus keep the length that RaiseSlot takes as its upper
    // limit.
    return stored.size() == static_cast<std::size_t>(count) ? stored : std::vector<std::int32_t>(count, 0);
}

// "1" to count as that number; 0 for anything else.
int SlotNumber(const std::string& text, int count)
{
    // Zero can mark a bad text because slots count from 1. With count 8, "8" gives 8 and "9" gives
    // 0.
    if (text.size() != 1 || text[0] < '1' || text[0] > static_cast<char>('0' + count))
        return 0;
    return text[0] - '0';
}

std::string TypeName(EOutcomeType type)
{
    return std::string(ToString(type));
}

} // namespace

// The services are held by reference and must outlive this object. The slot lists get their full
// length here, so they can be indexed even before a player is loaded.
LandoraBoardRules::LandoraBoardRules(IProgressionSystem& progression, IRewardSystem& rewards,
                                     ILandoraBoardManager& board)
    : m_DailyMultipliers(Board::kNumDailyMultipliers, 0),
      m_ChampionshipMultipliers(Board::kNumChampionshipMultipliers, 0), m_Progression(progression),
      m_Rewards(rewards), m_Board(board)
{
}

int LandoraBoardRules::TileCount() const
{
    const LandoraBoardConfig* config = m_Board.BoardConfig();
    // Without tiles the answer is the standard 40, never 0, because callers divide by it when they
    // wrap an index.
    return config && !config->Tiles.empty() ? static_cast<int>(config->Tiles.size())
                                            : static_cast<int>(LandoraBoardConfig::kNumTiles);
}

int LandoraBoardRules::LevelOf(std::int64_t total) const
{
    std::int64_t rest = 0;
    return m_Progression.GetPlayerLevelFromTotalExperience(total, rest);
}

std::int64_t LandoraBoardRules::LevelProgress() const
{
    return m_Progression.GetPlayerProgressionFromExperience(BoardTotal()).CurrentLevelProgress;
}

// ---- show ----

void LandoraBoardRules::LoadPlayerData()
{
    // These fields are cleared before the player is looked up, so without a player they hold
    // defaults and not the values of an earlier load.
    m_AvailableDiceRolls = 0;
    m_PlayerCurrentIdx = 0;
    m_PlayerPreviousIdx = 0;
    m_InJail = false;
    m_DoublesCounter = 0;
    m_DailyMultipliers.assign(Board::kNumDailyMultipliers, 0);
    m_ChampionshipMultipliers.assign(Board::kNumChampionshipMultipliers, 0);
    m_LocalExperience = 0;
    m_GlobalExperience = 0;
    m_LastDailyRollClaimedTime = 0;
    m_SavedLocalExperience = 0;
    m_SavedDiceRolls = 0;
    std::shared_ptr<User> player = LocalPlayer();
    m_HasPlayer = player != nullptr;
    if (!player)
        return;
    // The progression first: a level it finds grants rolls on the record,
    // which the copy below then holds.
    m_Progression.UpdateAvailableExperience(true);
    if (const Board* board = player->landoraBoardData())
    {
        m_PlayerCurrentIdx = board->currentTileIndex();
        // On a board of 40 tiles a stored 40 or -1 is refused; the index is later used to compute
        // hops and to pick a tile.
        if (m_PlayerCurrentIdx < 0 || m_PlayerCurrentIdx >= TileCount())
        {
            M::LogWarningF(kLogChannel, "Stored tile {0} is not on the board; the token starts on Go",
                           m_PlayerCurrentIdx);
            m_PlayerCurrentIdx = 0;
        }
        m_PlayerPreviousIdx = m_PlayerCurrentIdx;
        m_InJail = board->inJail();
        m_DoublesCounter = board->doublesCounter();
        m_DailyMultipliers = SlotsOrZeros(board->dailyMultipliers(), Board::kNumDailyMultipliers);
        m_ChampionshipMultipliers =
            SlotsOrZeros(board->championshipMultipliers(), Board::kNumChampionshipMultipliers);
        m_LastDailyRollClaimedTime = board->lastDailyRollClaimedTime();
    }
    // Runs even when the player has no board data: rolls are then 0, but the experience is still
    // copied.
    ReadBack(*player);
}

void LandoraBoardRules::ReadBack(const User& player)
{
    const Board* board = player.landoraBoardData();
    m_AvailableDiceRolls = board ? board->diceRolls() : 0;
    // The saved values are the baseline for SavePlayerData. Making them equal to the working
    // values means that the next save adds nothing until something changes.
    m_SavedDiceRolls = m_AvailableDiceRolls;
    m_LocalExperience = player.localExperience();
    m_SavedLocalExperience = m_LocalExperience;
    m_GlobalExperience = m_Progression.PlayerProgression().ExperienceTotal;
}

bool LandoraBoardRules::UpdatePlayerLevel()
{
    const int level = LevelOf(BoardTotal());
    // A level of -1 means none has been seen yet. The first call only records the level, so a
    // player who starts at level 12 is not told of a rise.
    if (m_PrevLevel == -1)
    {
        m_PrevLevel = level;
        return false;
    }
    // A falling level is followed down, so a drop from 5 to 4 and a return to 5 counts as a rise
    // again.
    if (level <= m_PrevLevel)
    {
        m_LevelUpRolls = 1;
        m_PrevLevel = level;
        return false;
    }
    if (m_LocalExperience >= 0)
    {
        // A jump from level 3 to 5 gives 2. This number is for the report; the rolls themselves
        // are granted by the progression service during the sync, so adding them here would count
        // them twice.
        m_LevelUpRolls = std::max(level - m_PrevLevel, 1);
        m_PrevLevel = level;
        return true;
    }
    // Below zero the new level waits; the experience itself is left alone.
    m_LevelUpRolls = 1;
    // m_PrevLevel is deliberately not updated on this path, so a later call still finds the rise
    // once the local experience is back at 0 or more.
    return false;
}

// ---- the roll ----

LandoraBoardRules::RollResult LandoraBoardRules::DiceRolled(int roll1, int roll2)
{
    // The refusals come before any change, so an Ignored roll costs nothing and leaves the turn as
    // it was.
    if (m_AlreadyRolled)
        return RollResult::Ignored;
    if (m_AvailableDiceRolls <= 0)
    {
        M::LogWarning(kLogChannel, "Dice rolled without a roll left; ignored");
        return RollResult::Ignored;
    }
    if (roll1 < 1 || roll1 > 6 || roll2 < 1 || roll2 > 6)
    {
        M::LogWarningF(kLogChannel, "Dice faces {0} and {1} are not faces of a die; ignored", roll1, roll2);
        return RollResult::Ignored;
    }
    --m_AvailableDiceRolls;
    m_AlreadyRolled = true;
    m_TokenIsMoving = true;
    m_Roll1 = roll1;
    m_Roll2 = roll2;
    const int tiles = TileCount();
    int destination = m_PlayerCurrentIdx + roll1 + roll2;
    // The ring wraps here: from tile 38 a roll of 3 and 4 gives 45, which becomes tile 5.
    if (destination >= tiles)
        destination %= tiles;
    if (roll1 == roll2)
    {
        // The counter holds the doubles rolled before this one. At 2 this is the third: the method
        // returns before the token moves, and the spent roll is not given back. The counter itself
        // is raised later, by PresentDoubles.
        if (m_DoublesCounter + 1 > 2)
            return RollResult::ThirdDouble;
        // Gives back the roll spent above, so a double is free: 5 rolls go to 4 and back to 5. The
        // accumulator remembers it until PresentDoubles reports it.
        ++m_AvailableDiceRolls;
        ++m_DiceRollsAccum;
    }
    else
        m_DoublesCounter = 0;
    m_PlayerPreviousIdx = m_PlayerCurrentIdx;
    m_PlayerCurrentIdx = destination;
    // Cleared before landing, because a random draw during the landing fills it anew.
    m_TileOutcomesTemp.reset();
    // The outcomes are settled now but applied only by PerformOutcomes, which leaves time to show
    // the move first.
    HandlePlayerLandedOnTileIndex(destination, {});
    return RollResult::Move;
}

LandoraBoardRules::DoublesShown LandoraBoardRules::PresentDoubles()
{
    DoublesShown shown;
    // Call once for each double, after DiceRolled: a call raises the counter by one and empties
    // the roll accumulator, so a second call would count a double that was not rolled.
    shown.previousCounter = m_DoublesCounter;
    shown.counter = ++m_DoublesCounter;
    shown.rollsAccum = std::exchange(m_DiceRollsAccum, 0);
    return shown;
}

std::vector<int> LandoraBoardRules::HopTiles() const
{
    std::vector<int> hops;
    const int tiles = TileCount();
    // Walks from the tile left behind, so it must run before the previous index changes again, as
    // on going to jail. From 38 with a total of 4 the hops are 39, 0, 1 and 2.
    int idx = m_PlayerPreviousIdx;
    for (int h = 0; h < m_Roll1 + m_Roll2; ++h)
    {
        idx = (idx + 1) % tiles;
        hops.push_back(idx);
    }
    return hops;
}

// ---- landing ----

void LandoraBoardRules::HandlePlayerLandedOnTileIndex(int tileIndex, std::vector<EOutcomeType> filterTypes)
{
    // Emptied first, so an early return cannot leave the outcomes of an earlier tile to be
    // performed again.
    m_TileOutcomes.clear();
    const LandoraBoardConfig* config = m_Board.BoardConfig();
    if (!config || tileIndex < 0 || static_cast<std::size_t>(tileIndex) >= config->Tiles.size())
    {
        M::LogWarningF(kLogChannel, "No configured tile {0}; nothing happens", tileIndex);
        return;
    }
    // Another pass happens only after a draw that could not be given. Its type joins filterTypes,
    // a local copy, so each pass has fewer types to draw from and the loop ends at the latest when
    // none is open.
    for (;;)
    {
        const LandoraBoardConfig::TileConfig& tile = config->Tiles[static_cast<std::size_t>(tileIndex)];
        const auto type = tile.TileType();
        M::Log(kLogChannel, "Landed on tile type " + tile.Type);
        m_TileOutcomes.clear();
        for (const OutcomeConfig& o : tile.Outcomes)
            if (auto outcome = ParseOutcomeFromConfig(o))
                m_TileOutcomes.push_back(std::move(outcome));
        // Fixed outcomes win: a Chance or CommunityChest tile draws from the table only when it
        // has none that parse.
        if (!m_TileOutcomes.empty())
            return;
        if (type != ETileType::Chance && type != ETileType::CommunityChest)
        {
            M::Log(kLogChannel, "No outcome for tile " + tile.Id + " (" + tile.Type + ")");
            return;
        }
        M::Log(kLogChannel, "Drawing random outcome for tile " + tile.Id + " (" + tile.Type + ")");
        std::unique_ptr<Outcome> drawn = GetWeightedRandomOutcome(filterTypes);
        if (!drawn)
        {
            M::Log(kLogChannel, "Nothing left to draw for tile " + tile.Id);
            return;
        }
        bool redraw = false;
        switch (drawn->Type)
        {
        case EOutcomeType::DailyMultiplier:
        case EOutcomeType::ChampionshipMultiplier:
        {
            // The configured slot is replaced by one that can still rise. When all slots of that
            // kind are full the answer is -1, and the type is drawn anew.
            const int slot = GetMultiplierForType(drawn->Type);
            if (slot < 1)
                redraw = true;
            else if (auto* daily = dynamic_cast<DailyMultiplierOutcome*>(drawn.get()))
                daily->ChallengeId = std::to_string(slot);
            else if (auto* champ = dynamic_cast<ChampionshipMultiplierOutcome*>(drawn.get()))
                champ->ChampionshipId = std::to_string(slot);
            break;
        }
        case EOutcomeType::Avatar:
        case EOutcomeType::Token:
        {
            // The unlock happens here, during landing, and not in PerformOutcome. Landing twice
            // for one move would therefore give two rewards. An empty id means that nothing is
            // left to unlock.
            const std::string id = drawn->Type == EOutcomeType::Avatar ? m_Rewards.UnlockRandomAvatar()
                                                                       : m_Rewards.UnlockRandomToken();
            if (id.empty())
                redraw = true;
            else
            {
                drawn->Id = id;
                Database::AddToNewItems(id);
            }
            break;
        }
        case EOutcomeType::Jail:
            m_SendToJail = true;
            break;
        default:
            break;
        }
        if (redraw)
        {
            filterTypes.push_back(drawn->Type);
            continue;
        }
        // The views get a copy that shows a chance card and names the real type beside it: a drawn
        // Houses outcome has Type "Chance" and BackupType "Houses". The copy is made before the
        // outcome is moved into the list.
        std::optional<OutcomeConfig> wrapped = ParseConfigFromOutcome(drawn.get());
        wrapped->BackupType = TypeName(drawn->Type);
        wrapped->Type = TypeName(EOutcomeType::Chance);
        m_TileOutcomesTemp = std::vector<OutcomeConfig>{*wrapped};
        m_TileOutcomes.push_back(std::move(drawn));
        return;
    }
}

const LandoraBoardConfig::RandomOutcome*
LandoraBoardRules::PickWeighted(const std::vector<LandoraBoardConfig::RandomOutcome>& table,
                                const std::vector<EOutcomeType>& filterTypes, float r, float& total)
{
    total = 0;
    // Catches an r above the sum of the open shares, which happens when the table adds up to less
    // than 1 or through rounding. It stays nullptr only if no entry is open.
    const LandoraBoardConfig::RandomOutcome* lastOpen = nullptr;
    for (const auto& entry : table)
    {
        const auto type = entry.Outcome.OutcomeType();
        if (!type || IsFiltered(filterTypes, *type))
            continue;
        lastOpen = &entry;
        // Shares are added up until they reach r. With Houses 0.25, Token 0.25 filtered out and
        // DiceRoll 0.5, an r of 0.6 passes 0.25, skips Token and stops at 0.75 with DiceRoll.
        total += entry.Chance;
        if (r <= total)
            return &entry;
    }
    return lastOpen;
}

std::unique_ptr<Outcome>
LandoraBoardRules::GetWeightedRandomOutcome(const std::vector<EOutcomeType>& filterTypes) const
{
    const LandoraBoardConfig* config = m_Board.BoardConfig();
    if (!config || config->RandomOutcomes.empty())
        return nullptr;
    // The range of r shrinks by the filtered shares, so the open entries keep their relation to
    // each other: with 0.2 filtered, r runs up to 0.8. A type must be listed once, or its share is
    // subtracted twice.
    float filtered = 0;
    for (EOutcomeType type : filterTypes)
        for (const auto& entry : config->RandomOutcomes)
            if (entry.Outcome.OutcomeType() == type)
                filtered += entry.Chance;
    // Rounding, or a table that adds up to slightly over 1, can push the difference below 0; the
    // lower limit keeps the range from being reversed.
    const float r = BoardRandom().Range(0.0f, std::max(0.0f, 1.0f - filtered));
    float total = 0;
    const auto* entry = PickWeighted(config->RandomOutcomes, filterTypes, r, total);
    if (!entry)
        return nullptr;
    M::LogF(kBoardLogChannel, "Drew outcome type {0}({1}%) with % sum {2}", entry->Outcome.Type,
            entry->Chance * 100.0f, total);
    return ParseOutcomeFromConfig(entry->Outcome);
}

int LandoraBoardRules::GetMultiplierForType(EOutcomeType type) const
{
    const std::vector<std::int32_t>* slots = type == EOutcomeType::DailyMultiplier ? &m_DailyMultipliers
                                             : type == EOutcomeType::ChampionshipMultiplier
                                                 ? &m_ChampionshipMultipliers
                                                 : nullptr;
    if (!slots)
        return -1;
    std::vector<int> candidates;
    // A slot at the maximum cannot rise, so it is no candidate. The others are equally likely,
    // whatever their value.
    for (std::size_t i = 0; i < slots->size(); ++i)
        if ((*slots)[i] <= MAX_MULTIPLIER_VALUE - 1)
            candidates.push_back(static_cast<int>(i));
    if (candidates.empty())
    {
        M::Log(kLogChannel, "No valid multiplier found for type: " + TypeName(type));
        return -1;
    }
    // Turns the list index into a slot number. With candidates {0, 2} a draw of 1 picks index 2,
    // which is slot 3.
    return candidates[static_cast<std::size_t>(BoardRandom().Next(static_cast<int>(candidates.size())))] + 1;
}

// ---- outcomes ----

void LandoraBoardRules::PerformOutcomes()
{
    // The list is not emptied afterwards, so a second call would apply the same outcomes again.
    for (const auto& outcome : m_TileOutcomes)
        if (outcome)
            PerformOutcome(*outcome);
    // The level is compared once, after the whole list, so a gain and a loss on one tile are
    // netted first. The new level is kept until TakePendingLevelUp collects it.
    if (UpdatePlayerLevel())
        m_PendingLevelUp = m_PrevLevel;
    SyncUserProgress();
}

void LandoraBoardRules::RaiseSlot(std::vector<std::int32_t>& slots, const std::string& slotText, int amount,
                                  bool daily)
{
    // The size of the list sets the highest slot, so the same code serves 4 daily and 8
    // championship slots. Slot "3" changes index 2, and the log shows that index.
    const int slot = SlotNumber(slotText, static_cast<int>(slots.size()));
    if (slot == 0)
    {
        M::LogWarning(kLogChannel, std::string("Multiplier outcome with the slot \"") + slotText +
                                       "\" ignored: not a " + (daily ? "daily" : "championship") + " slot");
        return;
    }
    std::int32_t& value = slots[static_cast<std::size_t>(slot - 1)];
    if (value < MAX_MULTIPLIER_VALUE)
    {
        ++value;
        M::LogF(kLogChannel,
                daily ? "Player won {0} multiplier(s) for daily challenge {1}."
                      : "Player won {0} multiplier(s) for championship id {1}.",
                amount, slot - 1);
    }
    else if (daily)
        M::LogF(kLogChannel, "Maximum amount of multipliers reached for daily challenge {0}.", slot - 1);
    else
        M::Log(kLogChannel,
               "Maximum amount of multipliers reached for championship id " + std::to_string(slot - 1) + ".");
}

void LandoraBoardRules::PerformOutcome(const Outcome& outcome)
{
    M::Log(kLogChannel, "_PerformOutcome: " + outcome.Print());
    switch (outcome.Type)
    {
    case EOutcomeType::Houses:
    {
        const std::int64_t amount = static_cast<const HousesOutcome&>(outcome).Amount;
        if (amount >= 0)
        {
            m_LocalExperience += amount;
            M::LogF(kLogChannel, "Player won {0} houses.", amount);
            break;
        }
        // A loss never takes the player below the start of the level.
        const std::int64_t lost = std::min(LevelProgress(), -amount);
        // With 30 experience gained in the level, a loss of 50 takes 30 and a loss of 10 takes 10.
        if (lost != 0)
            m_LocalExperience -= lost;
        M::LogF(kLogChannel, "Player lost {0} houses.", lost);
        if (lost == 0)
            M::Log(kLogChannel, "Technically, no houses were lost that day.");
        break;
    }
    case EOutcomeType::DiceRoll:
    {
        const int amount = static_cast<const DiceOutcome&>(outcome).Amount;
        // The first sum is what the player owns and is saved; the second only collects what is
        // still to be reported.
        m_AvailableDiceRolls += amount;
        m_DiceRollsAccum += amount;
        M::LogF(kLogChannel, "Player won {0} dice rolls.", amount);
        break;
    }
    case EOutcomeType::DailyMultiplier:
    {
        const auto& daily = static_cast<const DailyMultiplierOutcome&>(outcome);
        RaiseSlot(m_DailyMultipliers, daily.ChallengeId, daily.Amount, true);
        break;
    }
    case EOutcomeType::ChampionshipMultiplier:
    {
        const auto& champ = static_cast<const ChampionshipMultiplierOutcome&>(outcome);
        RaiseSlot(m_ChampionshipMultipliers, champ.ChampionshipId, champ.Amount, false);
        break;
    }
    case EOutcomeType::Avatar:
        // A drawn avatar or token was already unlocked when the player landed, so nothing is left
        // to apply.
        M::Log(kLogChannel, "Player unlocked " + outcome.Id + " avatar.");
        break;
    case EOutcomeType::Token:
        M::Log(kLogChannel, "Player unlocked " + outcome.Id + " token.");
        break;
    case EOutcomeType::Jail:
        m_SendToJail = true;
        M::Log(kLogChannel, "Player going to jail.");
        break;
    case EOutcomeType::Chance:
    case EOutcomeType::None:
        break;
    }
}

void LandoraBoardRules::PassGo()
{
    // Landing on Go overwrites m_TileOutcomes, which already holds what the destination gives. It
    // is set aside and put back, or the destination's outcomes would be lost whenever the token
    // passes Go.
    auto landing = std::move(m_TileOutcomes);
    HandlePlayerLandedOnTileIndex(0, {});
    PerformOutcomes();
    m_TileOutcomes = std::move(landing);
}

std::optional<LandoraBoardRules::LevelUp> LandoraBoardRules::TakePendingLevelUp()
{
    // The rise is handed out once: the fields are cleared after copying, so a second call returns
    // none.
    if (m_PendingLevelUp == -1)
        return std::nullopt;
    LevelUp up{m_PendingLevelUp, m_LevelUpRolls};
    m_LevelUpRolls = 0;
    m_PendingLevelUp = -1;
    return up;
}

// ---- jail ----

bool LandoraBoardRules::SendPlayerToJail()
{
    M::Log(kLogChannel, "_SendPlayerToJail");
    // A second sending changes and saves nothing, and false tells the caller that no move to jail
    // took place.
    if (m_InJail)
    {
        M::Log(kLogChannel, "Already in jail.");
        return false;
    }
    m_InJail = true;
    m_SendToJail = false;
    // The turn ends here. After a third double PlayTurn returns straight away without its own
    // reset, so a turn flag left set would make DiceRolled ignore the next roll.
    m_AlreadyRolled = false;
    m_TokenIsMoving = false;
    m_DoublesCounter = 0;
    // The order matters: the previous index must take the current tile before that is overwritten
    // with the jail's.
    m_PlayerPreviousIdx = m_PlayerCurrentIdx;
    m_PlayerCurrentIdx = kJailIndex;
    SyncUserProgress();
    return true;
}

bool LandoraBoardRules::CanBailWithHouses() const
{
    // Measured against the progress within the level and not the total, so the payment cannot cost
    // the player a level.
    return LevelProgress() >= HOUSE_BAIL_COST;
}

bool LandoraBoardRules::CanBailWithDiceRoll() const
{
    std::shared_ptr<User> player = LocalPlayer();
    const Board* board = player ? player->landoraBoardData() : nullptr;
    // Asks the player record and not the working copy, so changes that have not been synced do not
    // count. Without a player or board data the answer is no.
    return board && board->diceRolls() > 0;
}

void LandoraBoardRules::BailWithHouses()
{
    // Affordability is not tested here; call CanBailWithHouses first.
    m_DoublesCounter = 0;
    m_InJail = false;
    m_LocalExperience -= HOUSE_BAIL_COST;
    SyncUserProgress();
}

void LandoraBoardRules::BailWithDiceRoll()
{
    // As with houses, the caller asks first, here with CanBailWithDiceRoll; otherwise the number
    // of rolls can fall below 0.
    m_DoublesCounter = 0;
    m_InJail = false;
    m_AvailableDiceRolls -= DICE_ROLL_BAIL_COST;
    SyncUserProgress();
}

// ---- save ----

void LandoraBoardRules::SavePlayerData()
{
    std::shared_ptr<User> player = LocalPlayer();
    if (!player)
        return;
    // Adds the change since the last sync instead of writing the working value, so what others
    // added to the record in the meantime survives. The rolls below work alike: baseline 3,
    // working 2 and record 5 give 5 + (2 - 3) = 4.
    player->SetLocalExperience(player->localExperience() + (m_LocalExperience - m_SavedLocalExperience));
    // A player without board data gets an empty one, so the reference below has something to bind
    // to.
    if (!player->landoraBoardData())
        player->SetLandoraBoardData(Board{});
    Board& board = *player->landoraBoardData();
    board.SetDiceRolls(board.diceRolls() + (m_AvailableDiceRolls - m_SavedDiceRolls));
    board.SetInJail(m_InJail);
    board.SetCurrentTileIndex(m_PlayerCurrentIdx);
    board.SetDoublesCounter(m_DoublesCounter);
    board.SetDailyMultipliers(m_DailyMultipliers);
    board.SetChampionshipMultipliers(m_ChampionshipMultipliers);
    player->SetLastLocalDataUpdate(Platform::Clock::UtcNow());
    Database::Instance()->UpdateUser(player);
    // The baseline moves up to what was just written; without this the next save would add the
    // same difference again.
    m_SavedLocalExperience = m_LocalExperience;
    m_SavedDiceRolls = m_AvailableDiceRolls;
}

void LandoraBoardRules::SyncUserProgress()
{
    std::shared_ptr<User> player = LocalPlayer();
    if (!player)
        return;
    // The order is fixed. Saving first lets the progression service see the new experience, and
    // reading back last picks up rolls it granted. Reading back before saving would discard the
    // working changes.
    SavePlayerData();
    m_Progression.UpdateAvailableExperience(true);
    ReadBack(*player);
}

LandoraBoardRules::TurnResult LandoraBoardRules::PlayTurn(int roll1, int roll2)
{
    TurnResult result;
    // The jail paths save through SendPlayerToJail, and a normal move saves through
    // PerformOutcomes, so no separate save is needed at the end.
    result.roll = DiceRolled(roll1, roll2);
    if (result.roll == RollResult::Ignored)
        return result;
    // Runs for a third double as well; going to jail then sets the counter back to 0.
    if (roll1 == roll2)
        PresentDoubles();
    if (result.roll == RollResult::ThirdDouble || ThirdDoubleReached())
    {
        result.jailed = SendPlayerToJail();
        return result;
    }
    const std::vector<int> hops = HopTiles();
    // The last hop is left out because it is the landing itself, whose outcomes follow below. From
    // 36 a total of 4 ends on Go and gives its outcomes once; a total of 6 passes it and ends on
    // 2.
    for (std::size_t h = 0; h + 1 < hops.size(); ++h)
        if (hops[h] == 0)
            PassGo();
    PerformOutcomes();
    m_TileOutcomesTemp.reset();
    // With a local experience of 0 or less the rise is not collected and stays pending for a later
    // turn.
    if (m_LocalExperience > 0)
        result.levelUp = TakePendingLevelUp();
    // Comes after the outcomes, since a jail outcome among them sets the flag and the rest of the
    // tile's outcomes should still count.
    if (m_SendToJail)
        result.jailed = SendPlayerToJail();
    m_AlreadyRolled = false;
    m_TokenIsMoving = false;
    return result;
}

void LandoraBoardRules::DebugDraw() const
{
    std::map<std::string, int> counts;
    int total = 0;
    // Draws directly from the table without landing, so nothing is given to the player. It still
    // uses the shared random source, so with a fixed seed the draws that follow in the game
    // change.
    for (int i = 0; i < kDebugDraws; ++i)
        if (auto outcome = GetWeightedRandomOutcome({EOutcomeType::Avatar, EOutcomeType::Token}))
        {
            ++counts[TypeName(outcome->Type)];
            ++total;
        }
    M::LogF(kBoardLogChannel, "Draw count per outcome type for {0} draws", kDebugDraws);
    for (const auto& [type, count] : counts)
        M::Log(kBoardLogChannel, "[" + type + "]: " + std::to_string(count) + " draws");
    M::Log(kBoardLogChannel, "Total: " + std::to_string(total));
}

} // namespace Sudoku
