#pragma once
// One tile of the board strip and its faces.
//
// LandoraTile parses its tile configuration (id, type, name, HTML colour,
// fixed outcomes), shows the one face (a LandoraTileView) of its type, shows
// its fixed outcomes through the outcome views under its outcome parent, and
// plays its outcome notifications one after the other through the views
// under its notification parent (a notification tile; the board's tiles have
// none). A tile's building picture is "UI/Buildings/FgBuilding_" + its id.
//
// LandoraOutcomeView is the base of the outcome views: a view takes the
// outcomes of one type. Show answers whether the view took the outcome and
// will call onComplete; a notification that no view took completes after
// kFallbackSeconds.
//
// Object paths of the "LandoraTile" template: "Background",
// "LargeBackground", "Building", "Faces/<face>" (GoTileView, PropertyTileView
// with "Colour" and "Name", ... each named after its class), "Outcomes",
// and, for "LandoraNotificationTile", "Notifications".

#include "board/LandoraBoardConfig.h"
#include "board/Outcome.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Sudoku
{

class LandoraTile;

// ---- outcome views ----

class LandoraOutcomeView : public Platform::Component
{
  public:
    EOutcomeType GetOutcomeType() const { return m_Type; }
    void SetOutcomeType(EOutcomeType type) { m_Type = type; }
    // Fills the view's texts and pictures from the outcome.
    virtual void Show(const Outcome& /*outcome*/) {}
    // Shows the outcome for the tile; true when the view takes it and will
    // call onComplete (which may be empty) once it is done.
    virtual bool Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
                      std::function<void()> onComplete) = 0;
    // Shows the reward a chance card revealed; true as for Show.
    virtual bool ShowFromChance(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
                                std::function<void()> onComplete)
    {
        return Show(outcome, tileConfig, std::move(onComplete));
    }
    virtual void Hide() { gameObject()->SetActive(false); }

  protected:
    EOutcomeType m_Type = EOutcomeType::None;
};

// ---- faces ----

class LandoraTileView : public Platform::Component
{
  public:
    ETileType GetTileType() const { return m_Type; }
    void SetTileType(ETileType type) { m_Type = type; }
    // Activates the background and the face after setting what the face shows.
    virtual void Show(const LandoraTile& tile);
    // Deactivates the face.
    virtual void Hide();

    Platform::Image* Background() const { return m_Background.get(); }
    void SetBackground(Platform::Image* background) { m_Background = background; }

  protected:
    ETileType m_Type = ETileType::Go;
    Platform::Ref<Platform::Image> m_Background;
};

// A face that prints the tile's name.
class NamedTileView : public LandoraTileView
{
  public:
    void Show(const LandoraTile& tile) override;
    void SetNameLabel(Platform::Text* label) { m_PropertyName = label; }
    Platform::Text* NameLabel() const { return m_PropertyName.get(); }

  protected:
    Platform::Ref<Platform::Text> m_PropertyName;
};

class GoTileView final : public LandoraTileView
{
};
class FreeParkView final : public LandoraTileView
{
};
class GoToJailView final : public LandoraTileView
{
};
// The visiting-jail face: the bars.
class JailView final : public LandoraTileView
{
};
class CommunityTileView final : public NamedTileView
{
};
class IncomeTaxTileView final : public NamedTileView
{
};
class StationsTileView final : public NamedTileView
{
};
class ChanceTileView final : public NamedTileView
{
};
class SuperTaxTileView final : public NamedTileView
{
};

class PropertyTileView final : public LandoraTileView
{
  public:
    void Show(const LandoraTile& tile) override;
    void SetParts(Platform::Image* colour, Platform::Text* houseName)
    {
        m_Color = colour;
        m_HouseName = houseName;
    }
    Platform::Image* ColourBar() const { return m_Color.get(); }

  private:
    Platform::Ref<Platform::Image> m_Color;
    Platform::Ref<Platform::Text> m_HouseName;
};

class UtilitiesTileView final : public NamedTileView
{
  public:
    // The electrical company's tile.
    static constexpr const char* kElectricalId = "13";
    void Show(const LandoraTile& tile) override;
    void SetArt(Platform::GameObject* electrical, Platform::GameObject* water)
    {
        m_Electrical = electrical;
        m_Water = water;
    }

  private:
    Platform::Ref<Platform::GameObject> m_Electrical;
    Platform::Ref<Platform::GameObject> m_Water;
};

// The popup tile: its labels and its good and bad art keep their content.
class PopupTileView final : public LandoraTileView
{
};

// The board's background (no behaviour).
class LandoraBackground final : public Platform::Component
{
};

// ---- the tile ----

class LandoraTile : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "LandoraTile";
    static constexpr const char* kBuildingPath = "UI/Buildings/FgBuilding_";
    static constexpr float kFallbackSeconds = 1.0f;
    static constexpr Platform::Color INVALID_COLOR = Platform::Color(0, 0, 0, 0);

    struct Parts
    {
        Platform::Image* tileBackground = nullptr;
        Platform::Image* tileLargeBackground = nullptr;
        Platform::Image* buildingBackground = nullptr; // may be absent
        Platform::GameObject* outcomeParent = nullptr;
        Platform::GameObject* notificationParent = nullptr; // may be absent
    };
    void SetParts(const Parts& parts);

    // Parses the configuration (unless absent), then sets up the faces.
    void Init(const LandoraBoardConfig::TileConfig* config);
    // The tile's width in its parent: the wide background for Go,
    // FreeParking, VisitingJail and GoToJail, the normal one otherwise,
    // times the tile's local x scale.
    float GetWidth() const;
    static bool IsWide(ETileType type);
    // Hides the face and the outcome views of the tile's outcomes, and
    // destroys the tile.
    void Hide();
    // Plays the notifications of the tile's outcomes in order, then
    // onComplete; after kFallbackSeconds when no view takes an outcome.
    void ShowNotifications(std::function<void()> onComplete);

    const std::string& Id() const { return m_Id; }
    ETileType Type() const { return m_Type; }
    const std::string& PropertyCard() const { return m_PropertyCard; }
    Platform::Color Color() const { return m_Color; }
    const std::vector<std::unique_ptr<Outcome>>& Outcomes() const { return m_Outcomes; }
    void SetOutcomes(std::vector<std::unique_ptr<Outcome>> outcomes) { m_Outcomes = std::move(outcomes); }
    const LandoraBoardConfig::TileConfig& TileConfig() const { return m_TileConfig; }
    Platform::Image* BuildingBackground() const { return m_Parts.buildingBackground; }
    Platform::GameObject* OutcomeParent() const { return m_Parts.outcomeParent; }
    Platform::GameObject* NotificationParent() const { return m_Parts.notificationParent; }
    // The face shown (nullptr before Init or without a face of the type).
    LandoraTileView* ShownFace() const;

    // An empty text is no colour; a text the HTML parser refuses is logged
    // and is no colour too.
    static Platform::Color ParseColor(const std::string& text);

  private:
    void ParseConfig(const LandoraBoardConfig::TileConfig& config);
    void SetupUI(const LandoraBoardConfig::TileConfig& config);
    void ShowNotification(std::size_t index);
    void CompleteLater();

    Parts m_Parts;
    std::string m_Id;
    ETileType m_Type = ETileType::Go;
    std::string m_PropertyCard;
    Platform::Color m_Color = INVALID_COLOR;
    std::vector<std::unique_ptr<Outcome>> m_Outcomes;
    std::function<void()> m_OnComplete;
    LandoraBoardConfig::TileConfig m_TileConfig;
    std::vector<Platform::Ref<LandoraOutcomeView>> m_NotificationViews;
};

} // namespace Sudoku
