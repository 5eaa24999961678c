/*
 * Shows one championship's part of a player's profile and runs its see-more toggle. Showing a
 * player first clears the section to its placeholders, then copies the best season and the history
 * out of the player's stats, and fills the texts only if that season earned a badge. The trophy
 * reel belongs to the profile screen: a click asks the screen to open or close it, while the
 * section holds a reference to the reel and the two looks of the button. The factory makes
 * sections from the registered template, whose builder has already handed over the parts.
 */
#include "championships/ChampionshipProfileEntry.h"

#include "data/MatchKinds.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "platform/core/Engine.h"
#include "platform/services/Format.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/kit/Art.h"
#include "shell/profile/ProfileScreen.h"

namespace Sudoku
{

using namespace Platform;

void Trophy::SetParts(GameObject* frame, Text* seasonText)
{
    m_Frame = frame;
    m_SeasonText = seasonText;
}

void Trophy::ToggleFrame(bool on)
{
    if (m_Frame)
        m_Frame->SetActive(on);
}

void Trophy::SetTrophyProperties(const std::string& season)
{
    if (m_SeasonText)
        m_SeasonText->SetText(season);
}

void ChampionshipProfileEntry::SetParts(Parts parts)
{
    m_Parts = parts;
    if (Button* b = m_Parts.seeMoreBtn)
    {
        // The looks are found by position, not by name: child 0 is see-more and child 1 is
        // see-less. The template has to add them in that order, or the toggle shows the wrong
        // caption.
        m_SeeMoreState = b->gameObject()->GetChild(0);
        m_SeeLessState = b->gameObject()->GetChild(1);
        // The listener holds a Ref and checks it on each click, so a click that comes when the
        // section is gone does nothing.
        Ref<ChampionshipProfileEntry> self(this);
        b->onClick().AddListener(
            [self]
            {
                if (ChampionshipProfileEntry* e = self.get())
                    e->OnClickSeeMoreBtn();
            });
    }
    Reset();
}

ProfileScreen* ChampionshipProfileEntry::Screen() const
{
    // A screen set by hand wins. Otherwise the parents are searched on each call and the result
    // isn't kept, so a section moved to another parent finds its new screen.
    return m_ProfileScreen ? m_ProfileScreen : gameObject()->GetComponentInParent<ProfileScreen>();
}

void ChampionshipProfileEntry::SetChampionshipName(const std::string& name)
{
    if (m_Parts.champTitle)
        m_Parts.champTitle->SetText(name);
}

void ChampionshipProfileEntry::SetHallOfFamePlace(const std::string& place)
{
    if (m_Parts.hallOfFameText)
        m_Parts.hallOfFameText->SetText(place);
}

void ChampionshipProfileEntry::SetTrophy(const std::string& templateName, const std::string& season)
{
    if (Image* image = m_Parts.bestTrophyImage)
    {
        // An empty name keeps the picture that is there, while the season text below is still
        // replaced.
        if (!templateName.empty())
            image->SetSpriteByPath(Art::IconPath(templateName));
        if (auto* trophy = image->gameObject()->GetComponent<Trophy>())
            trophy->SetTrophyProperties(season);
    }
}

void ChampionshipProfileEntry::Reset()
{
    for (Text* t : {m_Parts.bestSeasonNameText, m_Parts.bestSeasonAwardText, m_Parts.bestScoreText})
        if (t)
            t->SetText(kNone);
    SetHallOfFamePlace("");
    ProfileScreen* screen = Screen();
    SetTrophy(screen ? screen->GetTrophyObject(ProfileScreen::ETrophyType::DEFAULT) : "TrophyDefault", kNone);
    // With a screen, the reel is left for it to take down. Without one the section does this
    // alone: it resets the toggle, destroys the reel and drops the reference.
    if (screen)
        screen->HideTrophyReel(this);
    else
    {
        ResetSeeMoreButton();
        if (GameObject* reel = m_TrophyReel.get())
            Platform::Destroy(reel);
        m_TrophyReel = nullptr;
    }
    m_Championship.reset();
}

void ChampionshipProfileEntry::Show(const std::shared_ptr<User>& player, ChampionshipType type)
{
    Reset();
    m_BestEntry.reset();
    const std::string name = ToString(type);
    const User::ChampionshipStats* stats = player ? player->championshipStats() : nullptr;
    if (stats)
    {
        m_BestEntry = stats->GetBestEntry(name);
        // Copied, as the best entry is, so History() still works after the player's stats have
        // changed or gone.
        if (const auto* history = stats->GetChampionshipHistory(name))
            m_Championship = *history;
    }
    // A badge of -1 leaves the placeholders from Reset on show. The best entry stays set all the
    // same, so BestSeason() still gives its season.
    if (!m_BestEntry || m_BestEntry->Badge == -1)
        return;
    if (m_Parts.bestScoreText)
        m_Parts.bestScoreText->SetText(std::to_string(m_BestEntry->Points));
    const std::string seasonLabel = "S" + std::to_string(m_BestEntry->Season);
    const std::string seasonTitle =
        Strings::Format(SudokuUtils::GetLocalization("Profile/Text/Season"), m_BestEntry->Season);
    const std::string place = PlaceText(m_BestEntry->Rank);
    SetHallOfFamePlace(place);
    ProfileScreen* screen = Screen();
    const auto kind = ProfileScreen::GetTrophyTypeByPlace(m_BestEntry->Rank);
    // The trophy kind is the index here, so the names must stay in the order of the ETrophyType
    // values.
    static const char* const kTrophies[] = {"TrophyPlatinum", "TrophyGold", "TrophySilver", "TrophyBronze",
                                            "TrophyDefault"};
    SetTrophy(screen ? screen->GetTrophyObject(m_BestEntry->Rank) : kTrophies[static_cast<int>(kind)],
              seasonLabel);
    if (m_Parts.bestSeasonNameText)
        m_Parts.bestSeasonNameText->SetText(seasonTitle);
    if (m_Parts.bestSeasonAwardText)
        m_Parts.bestSeasonAwardText->SetText(place);
}

std::string ChampionshipProfileEntry::PlaceText(int rank)
{
    return SudokuUtils::GetOrdinalPrefix(rank) + " " + SudokuUtils::GetOrdinal(rank) +
           SudokuUtils::GetLocalization("Profile/Text/Place");
}

std::vector<IChampionshipProfileEntry::HistoryEntry> ChampionshipProfileEntry::History() const
{
    return m_Championship ? m_Championship->History : std::vector<HistoryEntry>{};
}

std::optional<int> ChampionshipProfileEntry::BestSeason() const
{
    if (!m_BestEntry)
        return std::nullopt;
    return m_BestEntry->Season;
}

void ChampionshipProfileEntry::ResetSeeMoreButton()
{
    if (m_SeeMoreState)
        m_SeeMoreState->SetActive(true);
    if (m_SeeLessState)
        m_SeeLessState->SetActive(false);
}

bool ChampionshipProfileEntry::seeLessShown() const
{
    return m_SeeLessState && m_SeeLessState->activeSelf();
}

void ChampionshipProfileEntry::OnClickSeeMoreBtn()
{
    // Flipping both swaps them, since one starts on and the other off. The code below reads the
    // new state: see-less now on means that this click opened the reel.
    for (GameObject* look : {m_SeeMoreState, m_SeeLessState})
        if (look)
            look->SetActive(!look->activeInHierarchy());
    ProfileScreen* screen = Screen();
    if (!screen)
    {
        Zel::Debugging::M::LogWarning("ChampionshipProfileEntry", "No profile screen for the trophy reel");
        return;
    }
    if (seeLessShown())
    {
        // Making the reel first removes an open one, which puts the toggle
        // back to see-more: the see-less look is set again after it.
        screen->ShowTrophyReel(this);
        if (m_SeeMoreState)
            m_SeeMoreState->SetActive(false);
        if (m_SeeLessState)
            m_SeeLessState->SetActive(true);
    }
    else
        screen->HideTrophyReel(this);
}

IChampionshipProfileEntry* ChampionshipProfileEntryFactory::CreateEntry(int index, GameObject* parent)
{
    if (!parent)
        return nullptr;
    GameObject* object = Engine::Current().Instantiate(ChampionshipProfileEntry::kTemplate, parent);
    auto* entry = object ? object->GetComponent<ChampionshipProfileEntry>() : nullptr;
    // The index goes on the end of the object's name, so index 2 gives
    // "ChampionshipProfileEntry2". The caller gets null if the parent, the object or its component
    // is absent.
    if (entry)
        object->SetName(std::string(ChampionshipProfileEntry::kTemplate) + std::to_string(index));
    return entry;
}

} // namespace Sudoku
