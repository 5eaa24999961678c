/*
 * Turns one tile's configuration into what the board draws, and later presents the tile's outcomes
 * one after another. Init parses the configuration before it sets up the UI, because the faces,
 * the backgrounds and the building picture read the parsed id, colour, type and outcomes. Faces
 * and outcome views are child components matched by type. ShowNotifications walks the outcomes by
 * index, each accepting view carrying the chain on, and the caller's completion callback is handed
 * to the last view or to a delayed fallback.
 */
#include "board/ui/LandoraTile.h"

#include "foundation/M.h"
#include "platform/motion/Tween.h"
#include "platform/ui/HtmlColour.h"
#include "platform/ui/RectTransform.h"

#include <utility>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

// ---- faces ----

void LandoraTileView::Show(const LandoraTile&)
{
    if (Image* background = m_Background.get())
        background->gameObject()->SetActive(true);
    gameObject()->SetActive(true);
}

void LandoraTileView::Hide()
{
    gameObject()->SetActive(false);
}

void NamedTileView::Show(const LandoraTile& tile)
{
    if (Text* label = m_PropertyName.get())
        label->SetText(tile.PropertyCard());
    LandoraTileView::Show(tile);
}

// INVALID_COLOR marks a missing or unreadable colour, so the bar turns white instead of being
// tinted with the marker value.
void PropertyTileView::Show(const LandoraTile& tile)
{
    if (Image* bar = m_Color.get())
        bar->SetColor(tile.Color() == LandoraTile::INVALID_COLOR ? Color::white() : tile.Color());
    if (Text* label = m_HouseName.get())
        label->SetText(tile.PropertyCard());
    LandoraTileView::Show(tile);
}

// One face serves both utilities: kElectricalId selects the electrical art, and any other id shows
// the water art.
void UtilitiesTileView::Show(const LandoraTile& tile)
{
    const bool electrical = tile.Id() == kElectricalId;
    if (GameObject* art = m_Electrical.get())
        art->SetActive(electrical);
    if (GameObject* art = m_Water.get())
        art->SetActive(!electrical);
    NamedTileView::Show(tile);
}

// ---- the tile ----

void LandoraTile::SetParts(const Parts& parts)
{
    m_Parts = parts;
}

// SetupUI and GetWidth both choose the background through this test, so the measured width belongs
// to the background that is shown.
bool LandoraTile::IsWide(ETileType type)
{
    return type == ETileType::Go || type == ETileType::FreeParking || type == ETileType::VisitingJail ||
           type == ETileType::GoToJail;
}

// Empty text means no colour and is not logged; only text that fails to parse gives a warning.
// Both return INVALID_COLOR.
Color LandoraTile::ParseColor(const std::string& text)
{
    if (text.empty())
        return INVALID_COLOR;
    if (auto colour = ParseHtmlColour(text))
        return *colour;
    M::LogWarning(kLogChannel, "Could not parse tile color: " + text);
    return INVALID_COLOR;
}

// With a null config nothing is parsed: the tile redraws from the id, type, outcomes and
// configuration it already holds.
void LandoraTile::Init(const LandoraBoardConfig::TileConfig* config)
{
    if (config)
        ParseConfig(*config);
    SetupUI(config ? *config : m_TileConfig);
}

void LandoraTile::ParseConfig(const LandoraBoardConfig::TileConfig& config)
{
    m_Id = config.Id;
    m_PropertyCard = config.PropertyCard;
    m_Color = ParseColor(config.Color);
    if (auto type = config.TileType())
        m_Type = *type;
    else
    {
        M::LogWarning(kLogChannel,
                      "Unknown tile type " + config.Type + " of tile " + config.Id + ": shown as Go");
        m_Type = ETileType::Go;
    }
    // Clearing first keeps a second Init from adding the outcomes twice. Entries that do not parse
    // are dropped, so m_Outcomes can be shorter than the configured list.
    m_Outcomes.clear();
    for (const OutcomeConfig& outcome : config.Outcomes)
        if (auto parsed = ParseOutcomeFromConfig(outcome))
            m_Outcomes.push_back(std::move(parsed));
}

void LandoraTile::SetupUI(const LandoraBoardConfig::TileConfig& config)
{
    // Init passes m_TileConfig itself when it had no config, and the address test skips that
    // self-assignment.
    if (&config != &m_TileConfig)
        m_TileConfig = config;
    const bool wide = IsWide(m_Type);
    Image* active = wide ? m_Parts.tileLargeBackground : m_Parts.tileBackground;
    Image* other = wide ? m_Parts.tileBackground : m_Parts.tileLargeBackground;
    if (other)
        other->gameObject()->SetActive(false);
    if (active)
        active->gameObject()->SetActive(true);
    for (LandoraTileView* face : gameObject()->GetComponentsInChildren<LandoraTileView>(true))
        if (face->GetTileType() == m_Type)
            face->Show(*this);
        else
            face->Hide();
    if (GameObject* parent = m_Parts.outcomeParent)
        for (LandoraOutcomeView* view : parent->GetComponentsInChildren<LandoraOutcomeView>(true))
            for (const auto& outcome : m_Outcomes)
                if (outcome->Type == view->GetOutcomeType())
                    view->Show(*outcome, m_TileConfig, {});
    if (Image* building = m_Parts.buildingBackground)
    {
        building->SetSpriteByPath(kBuildingPath + m_Id);
        // A tile without a picture of its own (logged by the loader) shows
        // none rather than an empty rectangle.
        building->gameObject()->SetActive(building->sprite() != nullptr);
        if (building->sprite())
            building->SetNativeSize();
    }
}

float LandoraTile::GetWidth() const
{
    const Image* background = IsWide(m_Type) ? m_Parts.tileLargeBackground : m_Parts.tileBackground;
    const auto* rt = background ? background->GetComponent<RectTransform>() : nullptr;
    const float width = rt ? rt->rect().width : 0;
    return width * transform()->localScale().x;
}

LandoraTileView* LandoraTile::ShownFace() const
{
    for (LandoraTileView* face : gameObject()->GetComponentsInChildren<LandoraTileView>(true))
        if (face->GetTileType() == m_Type && face->gameObject()->activeSelf())
            return face;
    return nullptr;
}

// Ends the tile for good: its game object is destroyed after the views are hidden, so callers must
// not keep using it.
void LandoraTile::Hide()
{
    for (LandoraTileView* face : gameObject()->GetComponentsInChildren<LandoraTileView>(true))
        if (face->GetTileType() == m_Type)
            face->Hide();
    for (LandoraOutcomeView* view : gameObject()->GetComponentsInChildren<LandoraOutcomeView>(true))
        for (const auto& outcome : m_Outcomes)
            if (outcome->Type == view->GetOutcomeType())
            {
                view->Hide();
                // Two outcomes of the same type share a view, which needs hiding only once.
                break;
            }
    Destroy(gameObject());
}

// Moves the callback out of the member before waiting, so a later ShowNotifications can store its
// own without changing the one already scheduled. An empty callback is allowed.
void LandoraTile::CompleteLater()
{
    std::function<void()> done = std::exchange(m_OnComplete, {});
    Tween::DelayedCall(gameObject(), kFallbackSeconds,
                       [done]
                       {
                           if (done)
                               done();
                       });
}

void LandoraTile::ShowNotifications(std::function<void()> onComplete)
{
    m_OnComplete = std::move(onComplete);
    // Without a notification parent no outcome is shown, but the caller still gets its completion
    // after kFallbackSeconds.
    if (!m_Parts.notificationParent)
    {
        CompleteLater();
        return;
    }
    m_NotificationViews.clear();
    for (LandoraOutcomeView* view :
         m_Parts.notificationParent->GetComponentsInChildren<LandoraOutcomeView>(true))
        m_NotificationViews.emplace_back(view);
    ShowNotification(0);
}

void LandoraTile::ShowNotification(std::size_t index)
{
    // A tile without outcomes arrives here at index 0 and completes through the delay.
    if (index >= m_Outcomes.size())
    {
        CompleteLater();
        return;
    }
    const Outcome& outcome = *m_Outcomes[index];
    // With two outcomes, index 0 gives 1 >= 2, so its view gets a step leading to index 1; there 2
    // >= 2 holds and the view gets the caller's callback itself. The chain therefore does not hide
    // the last view.
    const bool last = index + 1 >= m_Outcomes.size();
    bool taken = false;
    for (const Ref<LandoraOutcomeView>& ref : m_NotificationViews)
    {
        LandoraOutcomeView* view = ref.get();
        if (!view || view->GetOutcomeType() != outcome.Type)
            continue;
        // Only the view that takes the outcome first carries the chain on, so
        // the chain ends once.
        std::function<void()> next;
        if (!taken)
        {
            if (last)
                next = m_OnComplete;
            else
            {
                // The view may run this step after it or the tile has been destroyed, so both are
                // held as Refs and tested before use.
                Ref<LandoraTile> self(this);
                Ref<LandoraOutcomeView> shown(view);
                next = [self, shown, index]
                {
                    if (LandoraOutcomeView* v = shown.get())
                        v->Hide();
                    if (LandoraTile* tile = self.get())
                        tile->ShowNotification(index + 1);
                };
            }
        }
        // A view that returns false leaves the chain free for the next match. Once one has
        // accepted, further matching views still show the outcome, but with an empty callback.
        if (view->Show(outcome, m_TileConfig, taken ? std::function<void()>() : next))
            taken = true;
    }
    // When no view accepts, the chain stops at this index and completes through the delay. When
    // the last outcome was accepted, its view holds a copy of the callback, so the member is
    // cleared.
    if (!taken)
        CompleteLater();
    else if (last)
        m_OnComplete = {};
}

} // namespace Sudoku
