/*
 * Drives the shell's buttons and their helper widgets through flags and queued pointer input, and
 * checks what they draw and which events come out. The button tests share one builder that gives
 * every style entry its own tint and sprite name, so the drawn look tells which entry was chosen.
 * Queued input takes effect only when a frame runs, so each press, move or release is followed by
 * one. The later tests cover the coloured button variants, a layer that passes input to the
 * elements beneath it, and a sprite that builds its own quad.
 */
#include "shell/widgets/Button.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "shell/tests/WidgetTestSupport.h"
#include "shell/widgets/CustomSprite.h"
#include "shell/widgets/InputClickForwarder.h"
#include "shell/widgets/TaveloBtn.h"

using namespace Sudoku;
using namespace Platform;
using Flag = Sudoku::Button::StateFlag;

namespace
{

// Sprites are told apart by name in these tests; the texture size does not matter.
std::shared_ptr<Sprite> MakeSprite(const std::string& name)
{
    auto s = Sprite::Create(std::make_shared<Texture>(name, 64, 64));
    s->SetName(name);
    return s;
}

// A ButtonWithIcon whose refreshes are recorded with the flags they saw.
class RecordingButton : public ButtonWithIcon
{
  public:
    std::vector<int> refreshes;
    void Refresh(int oldState) override
    {
        // The flags already hold their new value when Refresh runs, so the list shows each
        // intermediate state in order, not just the final one.
        refreshes.push_back(stateFlags());
        ButtonWithIcon::Refresh(oldState);
    }
};

class Buttons : public Sudoku::Testing::WidgetTest
{
  protected:
    // A button with a background, "On" and "Off" icons, a label, and a
    // style whose entries each have their own tint and sprite.
    template <class B = ButtonWithIcon> B* MakeButton(bool withIconColours = true)
    {
        GameObject* g = Place("Button", {540, 960}, {300, 120});
        // Kept inactive while it is put together, so the button first wakes up with its icons,
        // label and style in place.
        g->SetActive(false);
        g->AddComponent<Image>();
        Place("On", {0, 0}, {60, 60}, g)->AddComponent<Image>();
        Place("Off", {0, 0}, {60, 60}, g)->AddComponent<Image>();
        Place("Label", {0, 0}, {200, 80}, g)->AddComponent<Text>();
        B* b = g->AddComponent<B>();
        Sudoku::Button::ButtonStyle style;
        for (Flag f : {Flag::NORMAL, Flag::DISABLED, Flag::HIGHLIGHTED, Flag::HIGHLIGHTED1, Flag::SELECTED,
                       Flag::OVER, Flag::PRESSED})
        {
            // The flag's number picks both the sprite and the tint, from 0.1 red for NORMAL (0) to
            // 0.7 for PRESSED (6), so no two entries look alike.
            const int i = static_cast<int>(f);
            style[f].Tint = Color(0.1f * static_cast<float>(i + 1), 0, 0, 1);
            style[f].Sprite = m_Sprites[static_cast<size_t>(i)];
        }
        // Only these three entries get icon colours. The others stay without, which covers the
        // case where an entry leaves the icons alone.
        if (withIconColours)
        {
            style[Flag::NORMAL].Additional = {Color(0, 0, 1, 1)};
            style[Flag::PRESSED].Additional = {Color(1, 1, 0, 1)};
            style[Flag::SELECTED].Additional = {Color(0, 1, 0, 1)};
        }
        b->SetButtonStyle(style);
        g->SetActive(true);
        return b;
    }

    // The order must follow the numbers of the state flags, since MakeButton indexes this list
    // with them.
    std::vector<std::shared_ptr<Sprite>> m_Sprites = {
        MakeSprite("normal"),   MakeSprite("disabled"), MakeSprite("highlighted"), MakeSprite("highlighted1"),
        MakeSprite("selected"), MakeSprite("over"),     MakeSprite("pressed")};
};

} // namespace

TEST_F(Buttons, FlagSetsDecideTheDominantStateModifierAndLook)
{
    struct Row
    {
        std::vector<Flag> flags;
        Flag state;
        Flag modifier;
        const char* sprite; // drawn background
        bool onShown;       // "On" icon (the icons' entry has colours)
    };
    // Flags split into states and modifiers. Among states HIGHLIGHTED1 beats HIGHLIGHTED, and both
    // HIGHLIGHTED and SELECTED beat DISABLED; among modifiers PRESSED beats OVER. One of each kind
    // can hold at the same time, as in the sixth row.
    const std::vector<Row> rows = {
        {{}, Flag::NORMAL, Flag::NORMAL, "normal", false},
        {{Flag::DISABLED}, Flag::DISABLED, Flag::NORMAL, "disabled", false},
        {{Flag::HIGHLIGHTED, Flag::DISABLED}, Flag::HIGHLIGHTED, Flag::NORMAL, "highlighted", false},
        {{Flag::HIGHLIGHTED1, Flag::HIGHLIGHTED}, Flag::HIGHLIGHTED1, Flag::NORMAL, "highlighted1", false},
        {{Flag::SELECTED, Flag::DISABLED}, Flag::SELECTED, Flag::NORMAL, "selected", false},
        {{Flag::SELECTED, Flag::DISABLED, Flag::PRESSED}, Flag::SELECTED, Flag::PRESSED, "pressed", true},
        {{Flag::OVER}, Flag::NORMAL, Flag::OVER, "over", false},
        {{Flag::OVER, Flag::PRESSED}, Flag::NORMAL, Flag::PRESSED, "pressed", true},
        {{Flag::PRESSED}, Flag::NORMAL, Flag::PRESSED, "pressed", true},
    };
    ButtonWithIcon* b = MakeButton();
    for (const Row& row : rows)
    {
        b->ClearFlags();
        int set = 0;
        for (Flag f : row.flags)
        {
            b->AddFlag(f);
            // Flag f occupies bit f - 1, and NORMAL has no bit. SELECTED, DISABLED and PRESSED
            // together give 8 + 1 + 32 = 41.
            set |= 1 << (static_cast<int>(f) - 1);
        }
        SCOPED_TRACE("flags " + std::to_string(set));
        EXPECT_EQ(b->stateFlags(), set);
        EXPECT_EQ(Sudoku::Button::GetDominantState(set), row.state);
        EXPECT_EQ(Sudoku::Button::GetDominantModifier(set), row.modifier);
        EXPECT_EQ(b->GetDominantState(), row.state);
        ASSERT_NE(b->background()->sprite(), nullptr);
        EXPECT_EQ(b->background()->sprite()->name(), row.sprite);
        // For the background a modifier hides the state: a selected button that is pressed draws
        // the pressed sprite and tint.
        const Flag drawn = row.modifier != Flag::NORMAL ? row.modifier : row.state;
        EXPECT_EQ(b->background()->color(), b->buttonStyle()[drawn].Tint);
        // Icons: SELECTED's colour when selected, else NORMAL's (the entries
        // without additional colours leave the icons alone).
        const Flag iconEntry = row.state != Flag::NORMAL ? row.state : row.modifier;
        // The icons choose the other way round, state before modifier. In the sixth row the icon
        // takes SELECTED's green while the background shows PRESSED, and whether "On" or "Off" is
        // visible still follows the press.
        if (!b->buttonStyle()[iconEntry].Additional.empty())
        {
            EXPECT_EQ(b->onIcon()->enabled(), row.onShown);
            EXPECT_EQ(b->offIcon()->enabled(), !row.onShown);
            EXPECT_EQ(b->onIcon()->color(), b->buttonStyle()[iconEntry].Additional[0]);
        }
    }
}

TEST_F(Buttons, FlagsOutsideTheRangeAreIgnored)
{
    ButtonWithIcon* b = MakeButton();
    // With the bit at f - 1, 0 and the negative numbers would shift by a negative amount and 100
    // by more than an int has bits, both undefined in C++, while 7 and 31 would set bits that
    // belong to no flag. Adding, asking and removing must all ignore them.
    for (int f : {0, 7, 31, 32, -1, -4, 100})
    {
        b->AddFlag(static_cast<Flag>(f));
        EXPECT_EQ(b->stateFlags(), 0) << f;
        EXPECT_FALSE(b->HasFlag(static_cast<Flag>(f))) << f;
        b->RemoveFlag(static_cast<Flag>(f));
    }
    b->AddFlag(Flag::PRESSED);
    EXPECT_TRUE(b->HasFlag(Flag::PRESSED));
    EXPECT_EQ(b->stateFlags(), 32);
}

TEST_F(Buttons, MakingAPressedButtonInertClearsOverAndPressedBeforeDisabled)
{
    auto* b = MakeButton<RecordingButton>();
    b->AddFlag(Flag::OVER);
    b->AddFlag(Flag::PRESSED);
    // Drops the refreshes caused by the two AddFlag calls, so that only those of SetInteractable
    // are compared.
    b->refreshes.clear();
    b->SetInteractable(false);
    const int over = 1 << 4, pressed = 1 << 5, disabled = 1;
    // OVER goes first and leaves PRESSED (32), then PRESSED goes and leaves 0, then DISABLED (1)
    // is set, and a last refresh follows with unchanged flags. If PRESSED stayed, it would hide
    // the disabled look, because modifiers win the background.
    EXPECT_EQ(b->refreshes, (std::vector<int>{pressed, 0, disabled, disabled}));
    (void)over;
    EXPECT_EQ(b->background()->sprite()->name(), "disabled");
    // Faded whatever the style's colours (a disabled Redo looked enabled).
    auto* group = b->gameObject()->GetComponent<Platform::CanvasGroup>();
    // MakeButton adds no CanvasGroup, so the button has to supply its own for the fade.
    ASSERT_NE(group, nullptr);
    EXPECT_LT(group->alpha(), 0.5f);
    b->refreshes.clear();
    b->SetInteractable(true);
    // Enabling removes DISABLED and refreshes once more, so both entries see no flags.
    EXPECT_EQ(b->refreshes, (std::vector<int>{0, 0}));
    EXPECT_EQ(group->alpha(), 1.0f);
}

TEST_F(Buttons, PointerPressesShowTheOnIconAndAClickPlaysTheButtonSound)
{
    ButtonWithIcon* b = MakeButton();
    int clicks = 0;
    b->onClick().AddListener([&] { ++clicks; });
    EXPECT_FALSE(b->onIcon()->enabled());
    EXPECT_TRUE(b->offIcon()->enabled());
    // The point is the centre of the button that MakeButton places.
    Input::queue().PointerDown({540, 960});
    Frame();
    EXPECT_TRUE(b->HasFlag(Flag::PRESSED));
    EXPECT_TRUE(b->onIcon()->enabled());
    EXPECT_FALSE(b->offIcon()->enabled());
    Input::queue().PointerUp({540, 960});
    Frame();
    EXPECT_FALSE(b->HasFlag(Flag::PRESSED));
    EXPECT_FALSE(b->onIcon()->enabled());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(m_Sounds, (std::vector<EAudioFile>{EAudioFile::SoundButtonPress}));

    // An inert button must swallow the tap entirely: no click, no pressed flag and no second
    // sound.
    b->SetInteractable(false);
    Input::queue().Tap({540, 960});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->HasFlag(Flag::PRESSED));
    EXPECT_EQ(m_Sounds.size(), 1u);

    // The label's font is two thirds of the given size as a whole number: 45 gives 30, and 50
    // gives 33.
    b->AdjustToSize(45);
    EXPECT_EQ(b->label()->fontSize(), 30);
    b->AdjustToSize(50);
    EXPECT_EQ(b->label()->fontSize(), 33);
}

TEST_F(Buttons, TaveloBtnVariantsSwapArtAndLabelColour)
{
    GameObject* g = Place("TaveloBtn", {540, 960}, {400, 150});
    g->SetActive(false);
    auto* image = g->AddComponent<Image>();
    auto* inner = g->AddComponent<Platform::Button>();
    inner->SetTargetGraphic(image);
    inner->SetTransition(Selectable::Transition::SpriteSwap);
    // Selected and disabled sprites belong to the inner button, not to a colour variant. They are
    // set beforehand to show that changing the type replaces only the highlighted and pressed
    // ones.
    SpriteState keep;
    keep.selectedSprite = MakeSprite("selected");
    keep.disabledSprite = MakeSprite("disabled");
    inner->SetSpriteState(keep);
    auto* label = Place("Label", {0, 0}, {300, 100}, g)->AddComponent<Text>();
    GameObject* disabled = Place("Disabled", {0, 0}, {400, 150}, g);
    disabled->SetActive(false);
    auto* btn = g->AddComponent<TaveloBtn>();
    // The names must be in the order of ETaveloBtn, because the loops below cast the index to that
    // type.
    const char* names[] = {"Black", "Red", "Yellow", "Blue"};
    for (int i = 0; i < 4; ++i)
        btn->SetConfig(
            static_cast<TaveloBtn::ETaveloBtn>(i),
            {MakeSprite(std::string(names[i]) + "Off"), MakeSprite(std::string(names[i]) + "Pressed")});
    g->SetActive(true);
    EXPECT_EQ(btn->chosenColor(), TaveloBtn::ETaveloBtn::RED) << "red by default";
    EXPECT_EQ(image->sprite()->name(), "RedOff");

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(names[i]);
        // One config feeds three places: its first sprite becomes the image, and its second serves
        // as both the pressed and the highlighted sprite.
        btn->SetType(static_cast<TaveloBtn::ETaveloBtn>(i));
        EXPECT_EQ(image->sprite()->name(), std::string(names[i]) + "Off");
        EXPECT_EQ(inner->spriteState().pressedSprite->name(), std::string(names[i]) + "Pressed");
        EXPECT_EQ(inner->spriteState().highlightedSprite->name(), std::string(names[i]) + "Pressed");
        EXPECT_EQ(inner->spriteState().selectedSprite->name(), "selected");
        EXPECT_EQ(inner->spriteState().disabledSprite->name(), "disabled");
        // Index 2 is Yellow, the one variant with a dark label; the others use white.
        EXPECT_EQ(label->color(), i == 2 ? Color(0.17f, 0.17f, 0.17f, 1) : Color::white());
    }

    int clicks = 0;
    btn->button()->onClick().AddListener([&] { ++clicks; });
    btn->SetText("Go");
    EXPECT_EQ(label->text(), "Go");
    // Turning the button off also shows its "Disabled" child, which was placed inactive above, and
    // turning it on hides the child again.
    btn->SetInteractable(false);
    EXPECT_TRUE(disabled->activeSelf());
    Input::queue().Tap({540, 960});
    Frame();
    EXPECT_EQ(clicks, 0);
    btn->SetInteractable(true);
    EXPECT_FALSE(disabled->activeSelf());
    Input::queue().Tap({540, 960});
    Frame();
    EXPECT_EQ(clicks, 1);
}

namespace
{
// Records the pointer events it receives.
class Receiver : public UIBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler
{
  public:
    // Not owned, and not checked before use: it must be set before the first event arrives and
    // must outlive the component.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back(name() + " down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back(name() + " up"); }
    void OnPointerClick(PointerEventData&) override { log->push_back(name() + " click"); }
};
} // namespace

TEST_F(Buttons, ForwarderPassesPressesAndClicksToWhatLiesBeneath)
{
    std::vector<std::string> log;
    auto receiver = [&](const std::string& name, Vec2 at)
    {
        GameObject* g = Place(name, at, {200, 200});
        g->AddComponent<Image>();
        g->AddComponent<Receiver>()->log = &log;
    };
    receiver("Low", {540, 960});
    // Lies between the forwarder and Low. Having no handlers, it must be passed over and not end
    // the search.
    Place("Plain", {540, 960}, {200, 200})->AddComponent<Image>(); // handles nothing, in front of Low
    receiver("Other", {540, 1400});
    // Placed last and as large as the screen, so it is in front and gets the input first, although
    // its image is fully transparent.
    GameObject* layer = Place("Forwarder", {540, 960}, {1080, 1920});
    layer->AddComponent<Image>()->SetColor(Color::clear());
    auto* forwarder = layer->AddComponent<InputClickForwarder>();

    struct Case
    {
        const char* name;
        std::vector<Vec2> path; // down at the first point, moves, up at the last
        std::vector<std::string> expected;
    };
    // A tap gives down and click, with no up. Once the pointer has been dragged the release gives
    // an up instead, even back over the starting point, and it goes to whatever lies under the
    // release point: Other, in the third case, though Low took the press.
    const std::vector<Case> cases = {
        {"tap", {{540, 960}}, {"Low down", "Low click"}},
        {"drag back", {{540, 960}, {540, 1060}, {540, 960}}, {"Low down", "Low up"}},
        {"release elsewhere", {{540, 960}, {540, 1400}}, {"Low down", "Other up"}},
        {"press on nothing", {{100, 100}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.clear();
        Input::queue().PointerDown(c.path.front());
        Frame();
        for (size_t i = 1; i < c.path.size(); ++i)
        {
            Input::queue().PointerMove(c.path[i]);
            // One frame for each move, so the forwarder sees every point of the path and not just
            // the last.
            Frame();
        }
        Input::queue().PointerUp(c.path.back());
        Frame();
        EXPECT_EQ(log, c.expected);
    }
    // Refers to the last case above, where the press hit no receiver.
    EXPECT_EQ(forwarder->downObject(), nullptr) << "a press nothing took leaves no pressed element";
}

TEST_F(Buttons, CustomSpriteDrawsOneQuadOverItsRect)
{
    GameObject* g = Place("Quad", {540, 960}, {100, 50});
    auto* quad = g->AddComponent<CustomSprite>();
    quad->SetColor(Color(1, 0, 0, 1));
    auto positions = [&]
    {
        std::vector<Vec3> out;
        for (auto& v : quad->GetMesh().vertices)
            out.push_back(v.position);
        return out;
    };
    m_Log.Clear();
    // Corners run bottom left, top left, top right, bottom right. With the pivot in the middle, a
    // 100 x 50 rect reaches from -50 to 50 and from -25 to 25.
    EXPECT_EQ(positions(), (std::vector<Vec3>{{-50, -25, 0}, {-50, 25, 0}, {50, 25, 0}, {50, -25, 0}}));
    // Two triangles that share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(quad->GetMesh().indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(quad->GetMesh().vertices[0].color, Color(1, 0, 0, 1));
    // Three GetMesh calls so far but one build: the mesh is kept until something about the quad
    // changes.
    EXPECT_EQ(m_Log.Count("OnPopulateMesh"), 1u);
    for (auto& v : quad->GetMesh().vertices)
        EXPECT_EQ(v.uv, Vec2(0, 0)) << "neither sprite nor texture";

    // Moving the pivot to the bottom left corner shifts the vertices to 0..100 and 0..50 and
    // forces one rebuild, which the two reads below share.
    static_cast<RectTransform*>(g->transform())->SetPivot({0, 0});
    EXPECT_EQ(positions()[0], Vec3(0, 0, 0));
    EXPECT_EQ(positions()[2], Vec3(100, 50, 0));
    EXPECT_EQ(m_Log.Count("OnPopulateMesh"), 2u) << "logged on every build";

    // A sprite over the right half of its texture: its corners.
    auto sheet = std::make_shared<Texture>("sheet", 200, 100);
    quad->SetSprite(Sprite::Create(sheet, Rect{100, 0, 100, 100}));
    const auto uv = quad->sprite()->uv();
    const auto& v = quad->GetMesh().vertices;
    // The sprite lists its corners in another order than the quad, so vertices 0 to 3 take entries
    // 2, 0, 1 and 3. The sprite covers x from 100 to 200 of a 200 wide sheet, so u runs from 0.5
    // to 1.
    EXPECT_EQ(v[0].uv, uv[2]);
    EXPECT_EQ(v[1].uv, uv[0]);
    EXPECT_EQ(v[2].uv, uv[1]);
    EXPECT_EQ(v[3].uv, uv[3]);
    EXPECT_EQ(v[0].uv, Vec2(0.5f, 0));
    EXPECT_EQ(v[2].uv, Vec2(1, 1));

    // A texture wins over the sprite, and goes into a material of its own.
    auto whole = std::make_shared<Texture>("whole", 16, 16);
    quad->SetTexture(whole);
    const auto& t = quad->GetMesh().vertices;
    // The texture is drawn whole, so the coordinates are the full 0 to 1 square and the sprite's
    // half no longer counts.
    EXPECT_EQ(t[0].uv, Vec2(0, 0));
    EXPECT_EQ(t[1].uv, Vec2(0, 1));
    EXPECT_EQ(t[2].uv, Vec2(1, 1));
    EXPECT_EQ(t[3].uv, Vec2(1, 0));
    ASSERT_EQ(quad->rendererMaterials().size(), 1u);
    EXPECT_EQ(quad->rendererMaterials()[0]->mainTexture(), whole);
    EXPECT_NE(quad->material(), Material::defaultGraphicMaterial());

    // An ordinary image still uses the shared default material. Had the quad put its texture
    // there, this image would now show it too.
    auto* plain = Place("Plain", {100, 100}, {10, 10})->AddComponent<Image>();
    plain->GetMesh();
    EXPECT_EQ(Material::defaultGraphicMaterial()->mainTexture(), nullptr);
    EXPECT_EQ(plain->mainTexture(), nullptr) << "the shared default material was changed";
}
