#pragma once
// RecordCache<Id, Record>: the store's cache of one record kind (players,
// games, matches), shared so that each kind finds, loads, updates, inserts,
// caches and cleans up its records the same way.
//
// The cache holds one shared instance per id for the app's life, a list of
// the cached records kept in the menus' order, and the ids found damaged
// (absent until their clean-up has run). The store gives it:
// - load(id): reads the record's file; nullptr when it is missing, or when it
//   is damaged (the loader then calls DeferCleanup);
// - save(record): writes the record's file, false when that failed;
// - compare(x, y): the three-way order of the sorted list; none for a kind
//   the menus never list (players), which then keeps no sorted list;
// - enterWalk()/leaveWalk(): the store's walk depth. Loading and sorting run
//   inside a walk, so that a clean-up found meanwhile waits until the
//   outermost walk has ended and never changes a list being walked; none
//   for a kind that defers no clean-ups;
// - markOriginal: whether a cached record is marked as the store's own
//   instance (games and matches; a player is never marked, so its setters
//   never write it by themselves);
// - the store's Updated and Inserted events of that kind.
//
// Order of events: Update of a cached record copies its stored fields into
// the cached instance when it is another object, writes the file, then
// raises Updated; Update of an unknown record (Insert) writes the file,
// caches it (raising Inserted once) and raises Updated.
//
// Main thread only, as the store.

#include "data/RecordEvent.h"
#include "data/SortedList.h"
#include "data/StoredFields.h"

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Sudoku
{

template <class Id, class Record> class RecordCache
{
  public:
    using Ptr = std::shared_ptr<Record>;

    struct Hooks
    {
        std::function<Ptr(const Id&)> load;
        std::function<bool(const Record&)> save;
        std::function<int(Record*, Record*)> compare;
        std::function<void()> enterWalk;
        std::function<void()> leaveWalk;
        RecordEvent<const Ptr&>* updated = nullptr;
        RecordEvent<const Ptr&>* inserted = nullptr;
        bool markOriginal = true;
    };

    explicit RecordCache(Hooks hooks) : m_Hooks(std::move(hooks)) {}

    // The cached instance, else the one read from its file and cached;
    // nullptr for a missing or damaged record.
    Ptr Find(const Id& id)
    {
        if (auto it = m_Records.find(id); it != m_Records.end())
            return it->second;
        if (m_Damaged.count(id) != 0)
            return nullptr;
        Walk walk(m_Hooks);
        Ptr record = m_Hooks.load(id);
        if (!record)
            return nullptr;
        Cache(record);
        auto it = m_Records.find(id);
        return it != m_Records.end() ? it->second : record;
    }

    // The cached instance only (no file read).
    Ptr Cached(const Id& id) const
    {
        auto it = m_Records.find(id);
        return it != m_Records.end() ? it->second : nullptr;
    }

    // Writes the record (inserting an unknown one) and raises Updated with
    // the given object. False when the file could not be written.
    bool Update(const Ptr& record)
    {
        if (!record)
            return false;
        if (Ptr cached = Find(record->id()))
        {
            if (cached != record)
                StoredFields::Copy(*cached, *record);
            const bool written = m_Hooks.save(*record);
            m_Hooks.updated->Invoke(record);
            return written;
        }
        return Insert(record);
    }

    bool Insert(const Ptr& record)
    {
        const bool written = m_Hooks.save(*record);
        Cache(record);
        m_Hooks.updated->Invoke(record);
        return written;
    }

    // Marks the record original (when the kind does) and caches it (once
    // per id: Inserted then).
    void Cache(const Ptr& record)
    {
        if (m_Hooks.markOriginal)
            record->SetOriginal(true);
        if (!m_Records.emplace(record->id(), record).second)
            return;
        AddToSorted(record);
        m_Hooks.inserted->Invoke(record);
    }

    // Files the record into the sorted list (inside a walk), when the kind
    // keeps one.
    void AddToSorted(const Ptr& record)
    {
        if (!m_Hooks.compare)
            return;
        Walk walk(m_Hooks);
        SortedList::Insert(m_Sorted, record,
                           [this](const Ptr& x, const Ptr& y) { return m_Hooks.compare(x.get(), y.get()); });
    }

    // The record leaves the cache and the sorted list; returns the instance
    // that was cached (nullptr when none was).
    Ptr Forget(const Id& id)
    {
        Ptr record;
        if (auto it = m_Records.find(id); it != m_Records.end())
        {
            record = it->second;
            SortedList::RemoveFirst(m_Sorted, record);
        }
        m_Records.erase(id);
        return record;
    }

    // The record leaves the cache only (it stays in the sorted list).
    void Uncache(const Id& id) { m_Records.erase(id); }

    // Runs action on a snapshot of the cached records, inside a walk.
    void ForEach(const std::function<void(const Ptr&)>& action)
    {
        Walk walk(m_Hooks);
        std::vector<Ptr> records;
        records.reserve(m_Records.size());
        for (const auto& [id, record] : m_Records)
            records.push_back(record);
        for (const auto& record : records)
            action(record);
    }

    // A damaged record: absent until its clean-up has run.
    void DeferCleanup(const Id& id)
    {
        m_Damaged.insert(id);
        m_PendingCleanups.push_back(id);
    }
    bool HasPendingCleanups() const { return !m_PendingCleanups.empty(); }
    std::vector<Id> TakePendingCleanups() { return std::exchange(m_PendingCleanups, {}); }
    void CleanedUp(const Id& id) { m_Damaged.erase(id); }

    // Empties the cache, the sorted list and the clean-up bookkeeping.
    void Clear()
    {
        m_Records.clear();
        m_Sorted.clear();
        m_PendingCleanups.clear();
        m_Damaged.clear();
    }

    bool Contains(const Id& id) const { return m_Records.count(id) != 0; }
    std::size_t size() const { return m_Records.size(); }
    const std::unordered_map<Id, Ptr>& records() const { return m_Records; }
    const std::vector<Ptr>& sorted() const { return m_Sorted; }
    std::vector<Ptr>& sorted() { return m_Sorted; }

  private:
    struct Walk
    {
        explicit Walk(const Hooks& hooks) : m_Hooks(hooks)
        {
            if (m_Hooks.enterWalk)
                m_Hooks.enterWalk();
        }
        ~Walk()
        {
            if (m_Hooks.leaveWalk)
                m_Hooks.leaveWalk();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        const Hooks& m_Hooks;
    };

    Hooks m_Hooks;
    std::unordered_map<Id, Ptr> m_Records;
    std::vector<Ptr> m_Sorted;
    std::vector<Id> m_PendingCleanups;
    std::set<Id> m_Damaged;
};

} // namespace Sudoku
