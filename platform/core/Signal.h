#pragma once
// A typed signal between two scene objects: a view raises it (a tap, a
// change), the one that listens connects a member call to it. A connection
// names its receiver and drops by itself when either side is destroyed: the
// receiver's destruction silences it (it is skipped, then forgotten), the
// signal's destruction takes every connection with it. A connection removed
// while the signal runs is not called afterwards; one added while it runs is
// called from the next emission on.
//
//   cell->Clicked().Connect(controller, &GameController::OnGridCellClicked);
//   grid->DataChanged().Connect(item, [item](GridView* g) { item->Count(*g); });

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace Platform
{

// What Connect returns: Disconnect() ends the connection (nothing once the
// signal is gone). Copies share the connection; letting it go keeps it.
class Connection
{
  public:
    Connection() = default;
    Connection(std::weak_ptr<void> signal, std::function<void()> disconnect)
        : m_Signal(std::move(signal)), m_Disconnect(std::move(disconnect))
    {
    }
    // True while the signal exists and the connection has not been ended.
    bool Connected() const { return !m_Signal.expired() && m_Disconnect && !*m_Ended; }
    void Disconnect()
    {
        if (!Connected())
            return;
        *m_Ended = true;
        m_Disconnect();
    }

  private:
    std::weak_ptr<void> m_Signal;
    std::function<void()> m_Disconnect;
    std::shared_ptr<bool> m_Ended = std::make_shared<bool>(false);
};

template <class... Args> class Signal
{
  public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    // A copied object does not take its original's listeners.
    Signal(const Signal&) : Signal() {}
    Signal& operator=(const Signal&) { return *this; }

    // fn runs on every emission while receiver exists.
    Connection Connect(const Object& receiver, Slot fn)
    {
        const int id = ++m_State->nextId;
        m_State->slots.push_back({id, receiver.LifeToken(), std::make_shared<Slot>(std::move(fn))});
        std::weak_ptr<State> state = m_State;
        return Connection(m_State,
                          [state, id]
                          {
                              if (auto s = state.lock())
                                  s->Remove(id);
                          });
    }
    // A member of the receiver, called with the signal's arguments.
    template <class R, class Base> Connection Connect(R& receiver, void (Base::*method)(Args...))
    {
        R* r = &receiver;
        return Connect(static_cast<const Object&>(receiver),
                       [r, method](Args... args) { (r->*method)(args...); });
    }

    // The live connections (those whose receiver still exists).
    std::size_t connectionCount() const
    {
        return static_cast<std::size_t>(std::count_if(m_State->slots.begin(), m_State->slots.end(),
                                                      [](const Entry& e) { return !e.receiver.expired(); }));
    }
    // True when receiver holds a live connection to this signal.
    bool IsConnected(const Object& receiver) const
    {
        const std::shared_ptr<int>& life = receiver.LifeToken();
        return std::any_of(m_State->slots.begin(), m_State->slots.end(),
                           [&](const Entry& e)
                           { return !e.receiver.expired() && e.receiver.lock() == life; });
    }

    void Emit(Args... args)
    {
        // The state lives on while the emission runs, even if a slot
        // destroys the signal's owner.
        std::shared_ptr<State> state = m_State;
        state->Prune();
        const std::vector<Entry> snapshot = state->slots;
        for (const Entry& e : snapshot)
        {
            if (e.receiver.expired() || !state->Has(e.id))
                continue;
            if (*e.fn)
                (*e.fn)(args...);
        }
    }

  private:
    struct Entry
    {
        int id = 0;
        std::weak_ptr<int> receiver;
        std::shared_ptr<Slot> fn;
    };
    struct State
    {
        int nextId = 0;
        std::vector<Entry> slots;
        bool Has(int id) const
        {
            return std::any_of(slots.begin(), slots.end(), [id](const Entry& e) { return e.id == id; });
        }
        void Remove(int id)
        {
            slots.erase(
                std::remove_if(slots.begin(), slots.end(), [id](const Entry& e) { return e.id == id; }),
                slots.end());
        }
        void Prune()
        {
            slots.erase(std::remove_if(slots.begin(), slots.end(),
                                       [](const Entry& e) { return e.receiver.expired(); }),
                        slots.end());
        }
    };
    std::shared_ptr<State> m_State = std::make_shared<State>();
};

} // namespace Platform
