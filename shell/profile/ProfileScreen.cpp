/*
 * Fills the player's own profile page: statistics, avatar, championship entries with their trophy
 * reels, and the buttons that lead to leaderboards, settings and the social login. SpecificShow
 * takes the local player into m_Player and starts two routines, one that fills the entries and
 * statistics once the screen is showing and one that waits for the championship rules the
 * leaderboards button needs. Start and OnDestroy bracket the event subscriptions through which
 * login, logout and a fetched picture arrive. The file also holds a table row filled from loosely
 * typed values and a form that limits what a user name may contain.
 */
#include "shell/profile/ProfileScreen.h"

#include "board/IRewardSystem.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/SudokuUtilsPlayer.h"
#include "foundation/Analytics.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/GameTime.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "online/IServiceProvider.h"
#include "platform/core/Engine.h"
#include "platform/services/Localisation.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/audio/EAudioFile.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/consent/SocialLogin.h"
#include "shell/kit/LocalisedText.h"
#include "shell/navigation/LeaderboardArgs.h"
#include "shell/navigation/MenuController.h"
#include "shell/profile/PlayerProfileHeader.h"
#include "shell/settings/SettingsScreen.h"

#include <numeric>

namespace Sudoku
{

using namespace Platform;
using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace
{

// Null without a backend or without its match system, so callers test the result at each use and
// do not keep it.
IMatchSystem* Matches()
{
    IServiceProvider* backend = AppController::CurrentBackend();
    return backend ? backend->MatchSystem() : nullptr;
}

void SetText(const Ref<Text>& label, const std::string& text)
{
    if (Text* t = label.get())
        t->SetText(text);
}

// The int64 start value sets the type of the running total. With a plain 0 it would be an int, and
// two entries of 2,000,000,000 would not fit.
std::int64_t Sum(const std::vector<std::int64_t>& values)
{
    return std::accumulate(values.begin(), values.end(), std::int64_t{0});
}

} // namespace

// ---- set-up ----

void ProfileScreen::Start()
{
    if (!m_Listening)
    {
        m_Listening = true;
        auto& bus = EventManager::Instance();
        SocialLogin::Listen(bus, this);
        bus.RegisterListener("FBPictureFetched", EventListener::Bind(this, &ProfileScreen::FBPictureFetched));
    }
    FindEntries();
}

void ProfileScreen::OnDestroy()
{
    // Only a screen that has registered takes its listeners off, and only while the bus exists.
    // The listener is bound again from the same object and method as in Start, so the two calls
    // must be changed together.
    if (m_Listening && EventManager::HasInstance())
    {
        auto& bus = EventManager::Instance();
        SocialLogin::Unlisten(bus, this);
        bus.UnregisterListener("FBPictureFetched",
                               EventListener::Bind(this, &ProfileScreen::FBPictureFetched));
    }
    m_Listening = false;
}

void ProfileScreen::FindEntries()
{
    // Called from Start and again from SetupRoutine, whichever comes first doing the work. The
    // flag goes up before the factory is looked up, so the factory and the container must be in
    // place by the first call; a later call does not look again.
    if (m_EntriesFound)
        return;
    m_EntriesFound = true;
    GameObject* container = m_Parts.championshipContainer.get();
    IChampionshipProfileEntryFactory* factory = IChampionshipProfileEntryFactory::Instance();
    if (factory && container)
        for (int i = 0; i < User::ChampionshipStats::kNumChampionships; ++i)
            if (IChampionshipProfileEntry* entry = factory->CreateEntry(i, container))
            {
                entry->SetChampionshipName(SudokuUtilsPlayer::GetChampionshipNameFromIndex(i));
                m_ChampEntries.push_back(entry);
            }
    // Without the championships' entries the section is hidden.
    if (container)
        container->SetActive(!m_ChampEntries.empty());
}

// ---- showing ----

void ProfileScreen::ScrollToTop()
{
    if (ScrollRect* s = m_Parts.scrollRect.get())
        s->SetVerticalNormalizedPosition(1);
}

void ProfileScreen::SpecificShow(const ScreenArgsPtr&)
{
    ScrollToTop();
    if (GDPRController::HasUserConsent())
        if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
        {
            Zel::Analytics::AnalyticsEvent e(Zel::Analytics::Events::MenuOpened);
            e.AddParameter("Menu", "Profile");
            analytics->LogEvent(e);
        }
    // Once the rules have been stored, later showings keep them and start no new wait. The running
    // test stops a second wait when the player comes back before they have arrived.
    if (m_ChampRules.empty() && !m_WaitForChampionshipRulesLoad.IsRunning())
        m_WaitForChampionshipRulesLoad = StartRoutine(WaitForChampionshipRulesLoad());

    if (GameObject* footer = m_Parts.footer.get())
        footer->SetActive(true);
    if (GameObject* p = panel())
        p->SetActive(true);
    Database* db = Database::Instance();
    m_Player = db ? db->GetUser() : nullptr;
    if (Button* b = m_Parts.leaderboardsBtn.get())
    {
        // This runs at every showing, so the old listener is removed first; otherwise the second
        // showing would make one click call OnClickLeaderboards twice. Listeners added to this
        // button elsewhere are lost here too.
        b->onClick().RemoveAllListeners();
        Ref<ProfileScreen> self(this);
        b->onClick().AddListener(
            [self]
            {
                if (ProfileScreen* s = self.get())
                    s->OnClickLeaderboards();
            });
    }
    Sudoku::FacebookController* social = AppController::CurrentSocial();
    SetFBLabel(social && social->IsLoggedIn());

    if (m_Player)
    {
        // The avatar is refreshed for a named player, or for an unnamed one while offline. Online
        // and unnamed, the picture is left alone and the ids are merely compared.
        if (!m_Player->userName().empty())
            ShowUser(0, m_Player);
        else if (ConnectionManager::IsConnected())
        {
            // The record was found by the profile's id; a cached record is
            // never renamed (its file and the index are keyed by the id).
            GamePlayerProfile* profile = GamePlayerProfile::Instance();
            if (profile && m_Player->id() != profile->userId())
                M::LogWarning(kLogChannel, "The local player's id " + m_Player->id() +
                                               " is not the profile's " + profile->userId() +
                                               ": left as it is");
        }
        else
            ShowUser(0, m_Player);
    }
    // A routine still waiting after a Hide is not started again: it goes on at this showing and
    // uses the player read above.
    if (!m_SetupRoutine.IsRunning())
        m_SetupRoutine = StartRoutine(SetupRoutine());
    m_IsShowing = true;
}

// The waits hold the filling back until SpecificShow has set m_Player and raised m_IsShowing. If
// the screen is hidden within that first frame, the routine stays parked until the next showing.
Routine ProfileScreen::SetupRoutine()
{
    co_await NextFrame();
    co_await WaitWhile([this] { return !m_IsShowing; });
    FindEntries();
    for (std::size_t i = 0; i < m_ChampEntries.size(); ++i)
        m_ChampEntries[i]->Show(m_Player, Challenge::GetChampionshipTypeForIndex(static_cast<int>(i)));
    FillStats();
}

// The condition fetches the match system anew each time it is tested, so a backend that appears
// later is picked up. A missing system, an empty rule list and expired rules all prolong the wait.
// The system is fetched once more afterwards, with its own null test, before the rules are stored.
Routine ProfileScreen::WaitForChampionshipRulesLoad()
{
    co_await WaitWhile(
        []
        {
            IMatchSystem* matches = Matches();
            return !matches || matches->ChampionshipRulesCount() == 0 || matches->ChampionshipRulesExpired();
        });
    if (IMatchSystem* matches = Matches())
        m_ChampRules = matches->ChampionshipRules();
}

// Without a local player an empty User stands in, so the labels are still written and not left
// with old text. Each figure of 0 shows kNone in place of a number. For example, a best score of 0
// with 12 finished games gives kNone and kNoDifficulty for the score, and "12" for the total.
void ProfileScreen::FillStats()
{
    std::shared_ptr<User> player = m_Player ? m_Player : std::make_shared<User>();
    int difficulty = 0;
    const User::H2HStats* h2h = player->h2hStats();
    const std::int64_t best = h2h ? h2h->GetBestScore(difficulty) : 0;
    const std::int64_t daily =
        player->dailyChallengeStats() ? Sum(player->dailyChallengeStats()->GamesFinished) : 0;
    const std::int64_t total = player->totalGamesFinished();
    const std::int64_t h2hTotal = h2h ? h2h->GamesFinishedCount() : 0;

    const std::string bestText = best > 0 ? std::to_string(best) : kNone;
    const std::string difficultyText = best > 0 ? Global::GetDifficultyName(difficulty, true) : kNoDifficulty;
    SetText(m_Parts.bestScore, bestText);
    SetText(m_Parts.bestScoreDifficulty, difficultyText);
    SetText(m_Parts.dailyChallenges, daily > 0 ? std::to_string(daily) : kNone);
    SetText(m_Parts.totalGames, total > 0 ? std::to_string(total) : kNone);
    SetText(m_Parts.bestScoreHead, best > 0 ? std::to_string(static_cast<std::int32_t>(best)) : kNone);
    SetText(m_Parts.bestScoreHeadDifficulty, difficultyText);
    SetText(m_Parts.totalGamesHead, h2hTotal > 0 ? std::to_string(h2hTotal) : kNone);
}

// A non-zero code or a null user changes nothing, and neither does art that fails to load: the
// earlier picture stays.
void ProfileScreen::ShowUser(int returnCode, const std::shared_ptr<User>& user)
{
    if (returnCode != 0 || !user)
        return;
    if (Image* avatar = m_Parts.avatar.get())
        if (auto sprite = Sprites::Load(AvatarArtOf(*user)))
            avatar->SetSprite(sprite);
}

void ProfileScreen::Hide()
{
    BaseScreen::Hide();
    // Lowering the flag parks a SetupRoutine that has not yet passed its wait. The open reels are
    // destroyed further down, so the next showing begins with them closed.
    m_IsShowing = false;
    if (GameObject* footer = m_Parts.footer.get())
        footer->SetActive(false);
    if (GameObject* p = panel())
        p->SetActive(false);
    for (IChampionshipProfileEntry* entry : m_ChampEntries)
        HideTrophyReel(entry);
}

void ProfileScreen::BackButtonCallback(const std::any&)
{
    M::Log(kLogChannel, "Back button pressed at " + gameObject()->name());
}

// ---- trophies ----

ProfileScreen::ETrophyType ProfileScreen::GetTrophyTypeByPlace(int place)
{
    // Place 1 gives platinum, and so does 0 or a negative place; from 5 on the result is DEFAULT.
    if (place < 2)
        return ETrophyType::PLATINUM;
    switch (place)
    {
    case 2:
        return ETrophyType::GOLD;
    case 3:
        return ETrophyType::SILVER;
    case 4:
        return ETrophyType::BRONZE;
    default:
        return ETrophyType::DEFAULT;
    }
}

// Badges 0 to 3 are cast straight to the enum, so its first four values must keep their order. A
// negative badge means no trophy, and 4 or more gives DEFAULT.
ProfileScreen::ETrophyType ProfileScreen::TrophyTypeOfBadge(int badge)
{
    if (badge < 0)
        return ETrophyType::NONE;
    return badge > 3 ? ETrophyType::DEFAULT : static_cast<ETrophyType>(badge);
}

// The enum value is the index into m_Trophies and is not range-checked. NONE must be sorted out by
// the caller, as ShowTrophyReel does.
const std::string& ProfileScreen::GetTrophyObject(ETrophyType type) const
{
    return m_Trophies[static_cast<std::size_t>(type)];
}

const std::string& ProfileScreen::GetTrophyObject(int place) const
{
    return GetTrophyObject(GetTrophyTypeByPlace(place));
}

void ProfileScreen::ShowTrophyReel(IChampionshipProfileEntry* entry)
{
    GameObject* container = m_Parts.championshipContainer.get();
    if (!entry || !container)
        return;
    // Removes this entry's earlier reel first, so repeated calls do not stack reels. It also means
    // that a missing template below leaves the entry with no reel.
    HideTrophyReel(entry);
    GameObject* reel = Engine::Current().Instantiate(m_Parts.trophyReel, container);
    if (!reel)
    {
        M::LogWarning(kLogChannel, "No trophy reel template \"" + m_Parts.trophyReel + "\"");
        return;
    }
    GameObject* own = entry->entryObject();
    // The reel goes directly below its entry: an entry at position 2 puts it at 3. When the
    // entry's object is missing or sits under another parent, the index is -1, an error is logged
    // and the reel lands at position 0.
    int index = own && own->parent() == container ? own->GetSiblingIndex() : -1;
    if (index < 0)
        M::LogError(kLogChannel, "_GetChampEntryIdx returned -1!");
    reel->SetSiblingIndex(index + 1);
    // Handed to the entry before the contents are looked up, so a reel without the expected
    // children can still be found and destroyed by HideTrophyReel.
    entry->SetTrophyReel(reel);
    reel->SetActive(true);
    GameObject* first = reel->GetChild(0);
    GameObject* content = first ? first->GetChild(0) : nullptr;
    if (!content)
        return;
    const std::optional<int> bestSeason = entry->BestSeason();
    for (const IChampionshipProfileEntry::HistoryEntry& season : entry->History())
    {
        const ETrophyType type = TrophyTypeOfBadge(season.Badge);
        if (type == ETrophyType::NONE)
            continue;
        GameObject* trophy = Engine::Current().Instantiate(GetTrophyObject(type), content);
        if (!trophy)
            continue;
        if (Transform* label = trophy->transform()->Find("Label"))
            if (auto* t = label->gameObject()->GetComponent<Text>())
                t->SetText("S" + std::to_string(season.Season));
        // The frame marks the best season alone. With no best season the test is false for every
        // trophy, which also switches off a frame the template has on.
        if (Transform* frame = trophy->transform()->Find("Frame"))
            frame->gameObject()->SetActive(bestSeason && *bestSeason == season.Season);
    }
    if (auto* scroll = reel->GetComponent<ScrollRect>())
        scroll->SetHorizontalNormalizedPosition(0);
}

void ProfileScreen::HideTrophyReel(IChampionshipProfileEntry* entry)
{
    if (!entry)
        return;
    entry->ResetSeeMoreButton();
    if (GameObject* reel = entry->trophyReel())
        Platform::Destroy(reel);
    entry->SetTrophyReel(nullptr);
}

// ---- social network ----

void ProfileScreen::SetFBLabel(bool loggedIn)
{
    if (Text* label = m_Parts.fbLoginLabel.get())
        Kit::ShowTerm(label, loggedIn ? SettingsScreen::kDisconnectTerm : SettingsScreen::kConnectTerm);
}

void ProfileScreen::ToggleFBButtons(bool isLoggedIn)
{
    SetFBLabel(isLoggedIn);
}

void ProfileScreen::OnFBConnected(const std::any& arg)
{
    // The pointer form of any_cast gives null for another type and does not throw. An event
    // without a bool counts as connected.
    const bool* result = std::any_cast<bool>(&arg);
    SetFBLabel(result ? *result : true);
    ScrollToTop();
    FillStats();
}

void ProfileScreen::OnFBLogout(const std::any&)
{
    SetFBLabel(false);
    Database* db = Database::Instance();
    std::shared_ptr<User> player = db ? db->GetUser() : nullptr;
    if (!player)
        return;
    // An equipped id containing "FB_" is swapped for the stored avatar, with "1" as the fallback,
    // and saved. This must precede the catalogue lookup below, which reads the id again to choose
    // the new picture.
    if (player->equippedAvatar().find("FB_") != std::string::npos)
    {
        GamePlayerProfile* profile = GamePlayerProfile::Instance();
        player->SetEquippedAvatar(profile ? profile->GetString(GamePlayerProfile::kStoredTaveloAvatar, "1")
                                          : "1");
        db->UpdateUser(player);
    }
    IRewardSystem* rewards = AppController::CurrentRewards();
    const Unlockable* unlockable = rewards ? rewards->GetUnlockable(player->equippedAvatar()) : nullptr;
    if (!unlockable)
    {
        M::LogWarning(kLogChannel, "Avatar " + player->equippedAvatar() +
                                       " is not in the reward catalogue: the picture stays as it was");
        return;
    }
    if (Image* avatar = m_Parts.avatar.get())
        if (auto sprite = Sprites::Load("UI/Avatars/" + unlockable->name))
            avatar->SetSprite(sprite);
}

void ProfileScreen::FBPictureFetched(const std::any& arg)
{
    M::Log(kLogChannel, "Got FB profile pic sprite event");
    // The payload must be exactly a shared_ptr to Sprite. Another type, or a null sprite, leaves
    // the avatar as it is.
    if (const auto* sprite = std::any_cast<std::shared_ptr<Sprite>>(&arg))
        if (Image* avatar = m_Parts.avatar.get(); avatar && *sprite)
            avatar->SetSprite(*sprite);
}

void ProfileScreen::OnClickFb()
{
    Sudoku::FacebookController* social = AppController::CurrentSocial();
    if (social && social->IsLoggedIn())
        FBLogout();
    else
        FBLogin();
}

void ProfileScreen::FBLogin()
{
    SocialLogin::Login(this);
}

void ProfileScreen::FBLogout()
{
    SocialLogin::Logout();
}

// ---- buttons ----

void ProfileScreen::OnClickLeaderboards()
{
    // Two gates stand before the navigation. Offline, a message box ends the click. Without
    // consent, the review is started with this same method as its callback, so the connection and
    // the consent are both tested again before going on; the Ref covers a screen destroyed in the
    // meantime.
    if (!ConnectionManager::IsConnected())
    {
        if (auto* boxes = Zel::UI::MessageBoxController::Instance())
            if (!boxes->ShowMessageBox("Generic", Localisation::Translate(ConnectionManager::kBodyTerm), ""))
                M::LogWarning(kLogChannel, "The \"Generic\" message box is missing");
        return;
    }
    if (!GDPRController::HasUserConsent())
    {
        if (auto* review = Zel::GDPR::GDPRPopupController::Instance())
        {
            Ref<ProfileScreen> self(this);
            review->StartReviewProcedure(true,
                                         [self]
                                         {
                                             if (ProfileScreen* s = self.get())
                                                 s->OnClickLeaderboards();
                                         },
                                         {});
        }
        return;
    }
    Audio::Play(EAudioFile::SoundButtonPress);
    // Until the rules have arrived the click plays its sound and goes no further. The test also
    // protects front() below, which must not be called on an empty list.
    if (m_ChampRules.empty())
        return;
    auto args = std::make_shared<LeaderboardArgs>();
    args->allRules = m_ChampRules;
    args->champIdx = 0;
    args->championshipRules = m_ChampRules.front();
    args->state = LeaderboardArgs::State::LEADERBOARD;
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::LEADERBOARD, args, true);
}

void ProfileScreen::OnClickSettings()
{
    auto args = std::make_shared<SettingsArgs>();
    args->fromMenu = true;
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::SETTINGS, args, true);
}

// ---- the table row ----

void ProfileTableEntry::SetLabels(Text* score, Text* time, Text* difficulty, Text* date)
{
    m_ScoreText = score;
    m_Time = time;
    m_DiffText = difficulty;
    m_DateText = date;
}

// Expects score (int), time (int64), difficulty and date (both std::string), in that order.
// any_cast needs the exact type, so a plain int as the time is refused. Each value stands alone: a
// list of just a score and a time fills two labels and logs two warnings, and the labels without a
// value keep their text.
void ProfileTableEntry::SetData(const std::vector<std::any>& values)
{
    auto at = [&](std::size_t i) -> const std::any* { return i < values.size() ? &values[i] : nullptr; };
    auto warn = [](const char* what)
    { M::LogWarning("ProfileTableEntry", std::string("No ") + what + " given"); };
    if (const auto* score = at(0) ? std::any_cast<int>(at(0)) : nullptr)
        SetText(m_ScoreText, std::to_string(*score));
    else
        warn("score");
    if (const auto* time = at(1) ? std::any_cast<std::int64_t>(at(1)) : nullptr)
        SetText(m_Time, GameTime::FormatPretty(*time));
    else
        warn("time");
    if (const auto* difficulty = at(2) ? std::any_cast<std::string>(at(2)) : nullptr)
        SetText(m_DiffText, *difficulty);
    else
        warn("difficulty");
    if (const auto* date = at(3) ? std::any_cast<std::string>(at(3)) : nullptr)
        SetText(m_DateText, *date);
    else
        warn("date");
}

// ---- the user-name form ----

void PopupUserInfo::SetParts(Text* placeholder, Text* text, InputField* field)
{
    m_InputPlayerHolder = placeholder;
    m_InputText = text;
    m_InputField = field;
}

// Accepts a to z and 0 to 9, and folds capitals: 'Q' is 81 - 65 + 97 = 113, which is 'q'. Anything
// else gives 0, as does any position from kMaxLength on, since charIndex counts from 0.
char32_t PopupUserInfo::ValidateCharacter(const std::string&, int charIndex, char32_t added)
{
    if (charIndex >= kMaxLength)
        return 0;
    if ((added >= U'a' && added <= U'z') || (added >= U'0' && added <= U'9'))
        return added;
    if (added >= U'A' && added <= U'Z')
        return added - U'A' + U'a';
    return 0;
}

void PopupUserInfo::SetPlaceHolderText(const std::string& placeHolderText, const std::string& userName)
{
    if (Text* t = m_InputPlayerHolder.get())
        t->SetText(placeHolderText);
    if (InputField* field = m_InputField.get())
    {
        field->SetCharacterLimit(kMaxLength);
        // The given name is lowered here because the validator is attached only after the text is
        // set. Only A to Z are touched, so the bytes of a multi-byte UTF-8 character stay whole.
        std::string lower = userName;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        field->SetText(lower);
        field->SetOnValidateInput(&PopupUserInfo::ValidateCharacter);
    }
}

void PopupUserInfo::OnCancelClicked()
{
    gameObject()->SetActive(false);
}

void PopupUserInfo::OnUserNameChanged(int code)
{
    // Code 0 closes the form; any other code leaves it open with the typed name still in the
    // field.
    if (code == 0)
        gameObject()->SetActive(false);
}

} // namespace Sudoku
