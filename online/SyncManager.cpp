/*
 * Passes local progress on to the backend through the handler that Init finds behind the service
 * facade. A challenge carries two marks, one for its game data and one for its visual status, and
 * each decides whether its part is sent unless the caller forces it. Callers push single
 * challenges through SyncChallenge, while Update sweeps the championship games at a fixed
 * interval. Init must come first, as without a handler no upload is made. A user's offline
 * progress takes a separate path that answers through a callback.
 */
#include "online/SyncManager.h"

#include "data/Challenge.h"
#include "data/Database.h"
#include "data/ServerTime.h"
#include "data/User.h"
#include "foundation/M.h"
#include "online/IServiceProvider.h"
#include "platform/services/Clock.h"
#include "platform/services/Json.h"

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;

// ---- the game-state upload --------------------------------------------------

SyncManager::ChallengeUpdateGameStateParams
SyncManager::ChallengeUpdateGameStateParams::From(Challenge& challenge)
{
    ChallengeUpdateGameStateParams p;
    // Player, game and puzzle may each be absent; their fields then keep the defaults of the
    // structure, and the upload still has every key.
    if (auto player = challenge.currentPlayerData())
    {
        p.timeStamp = player->time();
        p.gameStatus = player->gameStatus();
        p.cellsFilled = player->cellsFilled();
        p.score = player->score();
        p.helpUsed = player->helpUsed();
        p.resetUsed = player->resetUsed();
        p.startDate = player->startDateRaw();
        p.endDate = player->endDateRaw();
    }
    if (auto game = challenge.game())
    {
        p.grid = game->grid();
        p.notes = game->notes();
        p.lastValidGrid = game->lastValidGrid();
        p.lastValidNotes = game->lastValidGridNotes();
        if (game->gameHints())
            p.gameHints = *game->gameHints();
        p.undoCount = game->undoCount();
    }
    if (auto puzzle = challenge.puzzle())
        p.puzzleHash = puzzle->hash();
    p.issuedByUser = challenge.issuedByUser();
    return p;
}

std::string SyncManager::ChallengeUpdateGameStateParams::ToJsonText() const
{
    // One writer for lists of different element types: each value goes out as an unsigned 32-bit
    // number, so a negative would wrap (-1 to 4294967295). Starting from an array makes an empty
    // list [] and not null.
    auto list = [](const auto& values)
    {
        Json out = Json::array();
        for (auto v : values)
            out.push_back(static_cast<std::uint32_t>(v));
        return out;
    };
    Json hints = Json::array();
    for (const auto& hint : gameHints)
        hints.push_back(hint.ToJson());
    // The writer keeps insertion order: the fields go out as declared.
    Json j = Json::object();
    j["timeStamp"] = timeStamp;
    j["gameStatus"] = gameStatus;
    j["cellsFilled"] = cellsFilled;
    j["grid"] = list(grid);
    j["notes"] = list(notes);
    j["lastValidGrid"] = list(lastValidGrid);
    j["lastValidNotes"] = list(lastValidNotes);
    j["gameHints"] = std::move(hints);
    j["score"] = score;
    j["helpUsed"] = helpUsed;
    j["resetUsed"] = resetUsed;
    j["puzzleHash"] = puzzleHash;
    j["issuedByUser"] = issuedByUser;
    j["startDate"] = startDate;
    j["endDate"] = endDate;
    j["undoCount"] = undoCount;
    return Platform::ToJsonText(j);
}

// ---- the service --------------------------------------------------------------

SyncManager::~SyncManager()
{
    // Each registration is cleared only if it still points here, so destroying an old service does
    // not unregister one that has taken its place.
    if (ISyncManager::Instance() == this)
        ISyncManager::SetInstance(nullptr);
    if (IChallengeSync::Instance() == this)
        IChallengeSync::SetInstance(nullptr);
}

void SyncManager::Init(IMatchStore* store, IServiceProvider* handler)
{
    // A store of another type gives null, and Update then finds no games to sweep.
    m_Database = dynamic_cast<Database*>(store);
    m_Service = handler;
    // Replaced only when the facade can sync. Otherwise a handler set earlier stays in use, even
    // though m_Service has changed.
    if (auto* sync = dynamic_cast<ISyncHandler*>(handler))
        m_SyncHandler = sync;
    ISyncManager::SetInstance(this);
    IChallengeSync::SetInstance(this);
}

void SyncManager::StartInit()
{
    // Fetches the database anew and keeps the facade, so a database created after the first Init
    // is picked up. A null facade is harmless to the cast, which gives null.
    Init(Database::Instance(), m_Service);
}

void SyncManager::SyncChallenge(const std::shared_ptr<Challenge>& challenge, bool force)
{
    // The two parts test their own marks, so one call may send both, one or neither; force sends
    // both.
    SyncChallengeData(challenge, force);
    SyncChallengeMeta(challenge, force);
}

void SyncManager::SyncChallengeData(const std::shared_ptr<Challenge>& challenge, bool force)
{
    // Force overrides the mark but not the null test.
    if (!challenge || (!force && !challenge->serverUpdateDataRequired()))
        return;
    if (!m_SyncHandler)
        return;
    // No callback is passed and the mark is not cleared here. While it stays set, a later unforced
    // call sends the challenge again.
    m_SyncHandler->ChallengeUpdateGameState(challenge, ChallengeUpdateGameStateParams::From(*challenge),
                                            nullptr);
}

void SyncManager::SyncChallengeMeta(const std::shared_ptr<Challenge>& challenge, bool force)
{
    if (!challenge || (!force && !challenge->serverUpdateMetaRequired()))
        return;
    if (m_SyncHandler)
        m_SyncHandler->ChallengeUpdateVisualStatus(challenge, nullptr);
}

void SyncManager::Update()
{
    // A steady clock, so changing the device's time neither stalls nor hurries the sweep.
    const double now = Platform::Clock::SteadySeconds();
    if (now < m_ChampionshipNextUpdate)
        return;
    // Counted from now and not from the missed deadline, so a long pause leads to one sweep and
    // not a burst. It is set before the database test, so a missing database is also looked for
    // just once per interval.
    m_ChampionshipNextUpdate = now + kChampionshipUpdateIntervalSeconds;
    if (!m_Database)
        return;
    for (const auto& game : m_Database->menus().GetChampionshipGames())
    {
        auto challenge = game ? game->challenge() : nullptr;
        // Finished and expired challenges are left out of the sweep even if marked; SyncChallenge
        // can still send them.
        if (!challenge || challenge->isCompleted() || challenge->expired())
            continue;
        SyncChallengeData(challenge, false);
        SyncChallengeMeta(challenge, false);
    }
}

void SyncManager::SyncUserOfflineProgress(const std::shared_ptr<User>& user, UserSyncCallback callback)
{
    if (!user)
        return;
    // With a handler, the answer is left to it. The two cases below have no request to wait for
    // and answer by themselves.
    if (user->needsOfflineProgressReconcile() && m_SyncHandler)
    {
        m_SyncHandler->UserReconcileOfflineProgress(user, std::move(callback));
        return;
    }
    if (!user->needsOfflineProgressReconcile())
    {
        if (callback)
            m_Answers.Post([callback, user] { callback(kNothingToReconcile, user); });
        return;
    }
    // Reached only when there is progress to send but no handler. The user's mark is left as it
    // is, so a later call can try again; the caller gets -1.
    M::LogWarning(kChannel, "No backend: the offline progress stays to be sent");
    if (callback)
        m_Answers.Post([callback, user] { callback(-1, user); });
}

} // namespace Sudoku
