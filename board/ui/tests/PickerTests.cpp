// The profile editor's avatar and token pickers over the real store: the
// order of the cells, the new badge shown once, equipping by a tap, the
// locked cell's shake, and the guards.

#include "BoardUiTestSupport.h"

#include "board/tests/BoardTestSupport.h"
#include "board/ui/UnlockablePickers.h"
#include "data/Database.h"
#include "online/FacebookController.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace Sudoku;
using namespace Sudoku::Testing;
using namespace Platform;

namespace
{

// A fixed reward list: ids 1 to 4 are avatars, 26 to 29 tokens. Lookups give null and unlocking
// does nothing, so the pickers have Unlockables() alone to work from.
class Catalogue final : public IRewardSystem
{
  public:
    Catalogue()
    {
        const char* avatars[][2] = {{"1", "1"}, {"2", "Fox"}, {"3", "Owl"}, {"4", "Cat"}};
        for (auto& [id, name] : avatars)
            items.push_back({id, name, Unlockable::EType::Avatar});
        const char* tokens[][2] = {{"26", "26"}, {"27", "Balloon"}, {"28", "Bicycle"}, {"29", "Crown"}};
        for (auto& [id, name] : tokens)
            items.push_back({id, name, Unlockable::EType::Token});
    }
    void Init() override {}
    const Unlockable* GetUnlockable(const std::string&) const override { return nullptr; }
    void Unlock(const std::shared_ptr<User>&, const std::string&) override {}
    const std::vector<Unlockable>& Unlockables() const override { return items; }
    std::string UnlockRandomAvatar() override { return ""; }
    std::string UnlockRandomToken() override { return ""; }
    bool SyncPending() const override { return false; }
    std::vector<Unlockable> items;
};

// Each test starts from a stored player who owns avatars 1 to 3 and tokens 26 to 28, with avatar 2
// and token 27 equipped. That leaves one locked entry of each kind, avatar 4 and token 29.
class Pickers : public BoardStoreTest, public BoardUi
{
  protected:
    void SetUp() override
    {
        BoardStoreTest::SetUp();
        auto me = Me();
        // Avatar and token ids share this one list. The changed user is written back with
        // UpdateUser so that the pickers find it in the store.
        me->SetUnlockedTokens({"1", "2", "3", "26", "27", "28"});
        me->SetEquippedAvatar("2");
        me->SetEquippedToken("27");
        Db().UpdateUser(me);
    }
    // The template is chosen at compile time: AvatarSelectionView gets its own, every other type
    // gets the token one. The rewards go in before the view is returned, so a test can call Load
    // at once.
    template <class View> View* Make(IRewardSystem* rewards)
    {
        GameObject* object = engine.Instantiate(
            std::is_same_v<View, AvatarSelectionView> ? "AvatarSelectionView" : "TokenSelectionView", canvas);
        auto* view = object->GetComponent<View>();
        view->SetRewards(rewards);
        return view;
    }
    // Writes each shown cell as its id plus marks, in display order: L for locked, * for
    // highlighted, + for new. A locked and highlighted 29 reads "29L*", so one comparison checks
    // order and state together.
    static std::vector<std::string> Ids(const UnlockableSelectionView& view)
    {
        std::vector<std::string> ids;
        for (AvatarElement* cell : view.Shown())
            ids.push_back(cell->Id() + (cell->IsLocked() ? "L" : "") + (cell->IsHighlighted() ? "*" : "") +
                          (cell->IsNew() ? "+" : ""));
        return ids;
    }
    AvatarElement* Cell(const UnlockableSelectionView& view, const std::string& id)
    {
        for (AvatarElement* cell : view.Shown())
            if (cell->Id() == id)
                return cell;
        return nullptr;
    }

    Catalogue catalogue;
    LogCapture log;
};

} // namespace

// Token 28 is marked new before the first Load, so the order is equipped, new, other owned,
// locked. The first Load uses the mark up: on the second the plus is gone, yet 28 still comes
// before 26.
TEST_F(Pickers, ANewTokenIsBadgedRightAfterTheEquippedOneOnlyTheFirstTime)
{
    Database::AddToNewItems("28");
    auto* tokens = Make<TokenSelectionView>(&catalogue);
    tokens->Load();
    EXPECT_EQ(Ids(*tokens), (std::vector<std::string>{"27*", "28+", "26", "29L"}));
    ASSERT_NE(tokens->Current(), nullptr);
    EXPECT_EQ(tokens->Current()->Id(), "27");
    tokens->Unload();
    Step(0.1);
    EXPECT_TRUE(tokens->Shown().empty());
    tokens->Load();
    EXPECT_EQ(Ids(*tokens), (std::vector<std::string>{"27*", "28", "26", "29L"}));
}

// The bounce is over within 0.3 s and the equipping waits for it, while the lock of a locked cell
// is gone by 1.0 s (0.3 + 0.7).
TEST_F(Pickers, TappingEquipsAnUnlockedCellAfterItsBounceAndShakesALockedOne)
{
    auto* avatars = Make<AvatarSelectionView>(&catalogue);
    avatars->Load();
    EXPECT_EQ(Ids(*avatars), (std::vector<std::string>{"2*", "3", "1", "4L"}));

    // A locked cell: the lock shakes, the cell bounces, nothing changes.
    AvatarElement* locked = Cell(*avatars, "4");
    avatars->OnClicked("4");
    EXPECT_TRUE(locked->animating());
    EXPECT_TRUE(locked->parts().lock->gameObject()->activeSelf());
    Step(0.3);
    EXPECT_FALSE(locked->animating());
    EXPECT_EQ(Me()->equippedAvatar(), "2");
    EXPECT_TRUE(Cell(*avatars, "2")->IsHighlighted());
    Step(0.7);
    EXPECT_FALSE(locked->parts().lock->gameObject()->activeSelf());

    // An unlocked cell; a second tap while it bounces is ignored.
    avatars->OnClicked("3");
    // The old highlight goes at the tap, but the store changes after the bounce. The tap on 1
    // falls inside that gap, so 3 is still what gets equipped.
    EXPECT_FALSE(Cell(*avatars, "2")->IsHighlighted());
    avatars->OnClicked("1");
    Step(0.3);
    EXPECT_EQ(Me()->equippedAvatar(), "3");
    EXPECT_TRUE(Cell(*avatars, "3")->IsHighlighted());
    EXPECT_FALSE(Cell(*avatars, "1")->IsHighlighted());
    EXPECT_EQ(avatars->Current()->Id(), "3");

    // The equipped cell again: its highlight goes and comes back.
    avatars->OnClicked("3");
    EXPECT_FALSE(Cell(*avatars, "3")->IsHighlighted());
    Step(0.3);
    EXPECT_TRUE(Cell(*avatars, "3")->IsHighlighted());
    EXPECT_EQ(Me()->equippedAvatar(), "3");
}

// Token 29 lies outside the owned list from SetUp. Being equipped still puts its cell first and
// highlights it, but Current() stays null for an item the player does not own.
TEST_F(Pickers, AnEquippedItemNotOwnedShowsLockedHighlightedAndShakesWithoutBecomingCurrent)
{
    auto me = Me();
    me->SetEquippedToken("29");
    Db().UpdateUser(me);
    auto* tokens = Make<TokenSelectionView>(&catalogue);
    tokens->Load();
    AvatarElement* cell = Cell(*tokens, "29");
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->IsHighlighted());
    EXPECT_TRUE(cell->IsLocked());
    EXPECT_TRUE(cell->parts().lock->gameObject()->activeSelf());
    EXPECT_EQ(tokens->Current(), nullptr);
    EXPECT_EQ(Ids(*tokens).front(), "29L*");
}

TEST_F(Pickers, WithoutACatalogueNothingIsShown)
{
    auto* avatars = Make<AvatarSelectionView>(nullptr);
    avatars->Load();
    EXPECT_TRUE(avatars->Shown().empty());
    EXPECT_TRUE(log.Contains("Got null unlockables list!"));
}

namespace
{
// A logged-in social player with a picture.
class LoggedIn final : public FacebookController
{
  public:
    bool IsLoggedIn() const override { return true; }
    std::string UserId() const override { return "1234"; }
    AvatarPicturePtr FacebookPictureSprite() const override
    {
        // Two by two pixels at four bytes each make the 16 bytes filled here.
        Platform::Bitmap b;
        b.width = b.height = 2;
        b.rgba.assign(16, 200);
        return AvatarPictures::FromImage(b);
    }
};
} // namespace

// The picture entry's id is FB_ plus the user id. It is not in the player's unlocked list, yet it
// is expected unlocked, right after the equipped avatar, or in front once it is the equipped one.
TEST_F(Pickers, TheSocialPictureIsListedAndEquippedWhenNoCatalogueAvatarIs)
{
    auto* social = GameObject::Create("Social")->AddComponent<LoggedIn>();
    // A catalogue avatar equipped: the picture entry unlocked, not highlighted.
    auto* avatars = Make<AvatarSelectionView>(&catalogue);
    avatars->SetSocial(social);
    avatars->Load();
    EXPECT_EQ(Ids(*avatars), (std::vector<std::string>{"2*", "FB_1234", "3", "1", "4L"}));
    EXPECT_TRUE(log.Contains("Instantiating FB avatar entry"));
    avatars->Unload();

    // The picture equipped: its entry first, highlighted, equipped again.
    auto me = Me();
    me->SetEquippedAvatar("FB_1234");
    Db().UpdateUser(me);
    avatars->Load();
    EXPECT_EQ(Ids(*avatars).front(), "FB_1234*");
    EXPECT_EQ(avatars->Current()->Id(), "FB_1234");
    EXPECT_EQ(Me()->equippedAvatar(), "FB_1234");
}
