#pragma once
// Shared set-up of the shell tests: the engine test of the foundation with
// a live event bus, and a recorder of bus events.

#include "foundation/EventManager.h"
#include "testing/EngineFixture.h"

#include <any>
#include <string>
#include <vector>

namespace Sudoku::Testing
{

// Records every send of the names it listens to, in order.
class EventRecorder
{
  public:
    struct Sent
    {
        std::string name;
        std::any arg;
    };

    void Listen(std::string_view name)
    {
        std::string n(name);
        auto l = Zel::Core::EventListener::Plain(this, "record:" + n,
                                                 [this, n](const std::any& a) {
                                                     m_Sent.push_back({n, a});
                                                 });
        Zel::Core::EventManager::Instance().RegisterListener(name, l);
    }
    const std::vector<Sent>& sent() const { return m_Sent; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (auto& s : m_Sent)
            out.push_back(s.name);
        return out;
    }
    size_t Count(std::string_view name) const
    {
        size_t n = 0;
        for (auto& s : m_Sent)
            n += s.name == name;
        return n;
    }
    void Clear() { m_Sent.clear(); }

  private:
    std::vector<Sent> m_Sent;
};

template <class... Singletons> class ShellTest : public Platform::Testing::EngineTest<Singletons...>
{
  protected:
    void SetUp() override
    {
        Platform::Testing::EngineTest<Singletons...>::SetUp();
        Platform::GameObject* bus = Platform::GameObject::Create("EventManager");
        m_Bus = bus->AddComponent<Zel::Core::EventManager>();
        m_Bus->Init();
    }

    Zel::Core::EventManager* m_Bus = nullptr;
};

} // namespace Sudoku::Testing
