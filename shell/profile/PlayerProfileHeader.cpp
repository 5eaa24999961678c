#include "shell/profile/PlayerProfileHeader.h"

#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "platform/services/Format.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

#include <algorithm>

namespace Sudoku
{

using namespace Platform;

void PlayerProfileHeader::Start()
{
    if (Database* db = Database::Instance())
    {
        Ref<PlayerProfileHeader> self(this);
        m_Subscribed = db;
        m_Subscription = db->UserUpdated.Add(
            [self](const Database::UserPtr& user)
            {
                if (PlayerProfileHeader* h = self.get())
                    h->OnUserUpdated(user);
            });
    }
}

void PlayerProfileHeader::OnDestroy()
{
    if (m_Subscribed && Database::Instance() == m_Subscribed)
        m_Subscribed->UserUpdated.Remove(m_Subscription);
    m_Subscribed = nullptr;
}

void PlayerProfileHeader::SetParts(Text* name, Text* level, Text* experience, RectTransform* fill,
                                   Button* edit)
{
    m_Name = name;
    m_Level = level;
    m_Experience = experience;
    m_Fill = fill;
    if (edit)
    {
        Ref<PlayerProfileHeader> self(this);
        edit->onClick().AddListener(
            [self]
            {
                if (PlayerProfileHeader* h = self.get(); h && h->m_OnEdit)
                    h->m_OnEdit();
            });
    }
}

void PlayerProfileHeader::OnUserUpdated(const Database::UserPtr& user)
{
    Database* db = Database::Instance();
    if (!user || !db || user->id() != db->GetLocalUserId())
        return;
    if (Text* t = m_Name.get())
        t->SetText(user->displayName());
}

void PlayerProfileHeader::OnPlayerProgressionUpdated(int level, std::int64_t experience, std::int64_t span)
{
    if (Text* t = m_Level.get())
        t->SetText(std::to_string(level));
    if (Text* t = m_Experience.get())
        t->SetText(Strings::Format("{0}/{1}", experience, span));
    if (RectTransform* fill = m_Fill.get())
    {
        const float x =
            span > 0 ? std::clamp(static_cast<float>(experience) / static_cast<float>(span), 0.0f, 1.0f)
                     : 0.0f;
        Vec3 s = fill->localScale();
        fill->SetLocalScale({x, s.y, s.z});
    }
}

namespace
{
void BuildPlayerProfileHeader(GameObject& root)
{
    Kit::Node header = Kit::Node::Of(root);
    header.Size({1080, 300}).Card();
    header.Child("Avatar")
        .Place(Kit::Place::Left, {Theme::Size::Avatar, Theme::Size::Avatar}, {Theme::Space::ScreenMargin, 0})
        .Sprite(std::string(Art::DefaultAvatar))
        .PreserveAspect();
    Kit::Node name = header.Child("Name");
    name.Place(Kit::Place::TopLeft, {560, 90}, {300, -50})
        .Literal(GamePlayerProfile::kFallbackUserName, Theme::Type::Heading, TextAnchor::MiddleLeft)
        .BestFit();
    Kit::Node badge = header.Child("Level");
    badge.Place(Kit::Place::TopRight, {120, 120}, {-Theme::Space::ScreenMargin - 140, -40})
        .Sprite("UI/Game/Badge")
        .With([](Kit::Node& b) { b.Child("Value").Fill().Literal("1", Theme::Type::Heading).BestFit(); });
    Kit::Node bar = header.Child("Bar");
    bar.Place(Kit::Place::BottomLeft, {560, 40}, {300, 70}).Block(Theme::Palette::SurfaceAlt);
    Kit::Node fill = bar.Child("Fill");
    fill.Fill().Pivot({0, 0.5f}).Block(Theme::Palette::Positive);
    fill.rect()->SetLocalScale({0, 1, 1});
    Kit::Node xp = header.Child("Experience");
    xp.Place(Kit::Place::BottomLeft, {560, 50}, {300, 115})
        .Literal("0/40", Theme::Type::Caption, TextAnchor::MiddleLeft);
    Kit::Node edit = header.Child("EditButton");
    edit.Place(Kit::Place::TopRight, Theme::Size::IconButton, {-Theme::Space::M, -Theme::Space::M})
        .Icon("Pencil")
        .OnTap({});
    edit.image()->SetRaycastTarget(true);
    auto* h = root.AddComponent<PlayerProfileHeader>();
    h->SetParts(name.label(), badge.Find("Value").label(), xp.label(), fill.rect(), edit.Get<Button>());
}
} // namespace

void RegisterProfileTemplates(Engine& engine)
{
    Kit::RegisterTemplate(engine, {"PlayerProfileHeader", Kit::TemplateKind::Widget, {1080, 300}},
                          BuildPlayerProfileHeader);
}

} // namespace Sudoku
