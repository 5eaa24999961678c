#pragma once
// RecordEdit: changes to one record written once. A record's setters write
// it at once while its instant save is on; an edit turns that off while it
// is open, and when it ends (Commit, or the end of its scope) turns it back
// on and writes the record once through its writer (none: the record is
// written by an edit around it, as a match's player entry is by the
// match's edit).
//
//   {
//       RecordEdit<Game> edit = EditGame(game);
//       edit->SetScore(score);
//       edit->SetGameTime(millis);
//   } // one write

#include <functional>
#include <memory>
#include <utility>

#include "data/Challenge.h"
#include "data/Game.h"

namespace Sudoku
{

template <class Record> class RecordEdit
{
  public:
    using Writer = std::function<void(Record&)>;

    RecordEdit(std::shared_ptr<Record> record, Writer writer)
        : m_Record(std::move(record)), m_Writer(std::move(writer))
    {
        if (m_Record)
            m_Record->SetInstantSave(false);
    }
    ~RecordEdit() { Commit(); }
    RecordEdit(RecordEdit&& other) noexcept
        : m_Record(std::move(other.m_Record)), m_Writer(std::move(other.m_Writer))
    {
        other.m_Record = nullptr;
    }
    RecordEdit(const RecordEdit&) = delete;
    RecordEdit& operator=(const RecordEdit&) = delete;
    RecordEdit& operator=(RecordEdit&&) = delete;

    Record* operator->() const { return m_Record.get(); }
    Record& operator*() const { return *m_Record; }
    explicit operator bool() const { return m_Record != nullptr; }

    // Ends the edit: instant save on again and the record written once. A
    // second call does nothing.
    void Commit()
    {
        if (!m_Record)
            return;
        std::shared_ptr<Record> record = std::move(m_Record);
        m_Record = nullptr;
        record->SetInstantSave(true);
        if (m_Writer)
            m_Writer(*record);
    }

  private:
    std::shared_ptr<Record> m_Record;
    Writer m_Writer;
};

// A game edited and written once through the store.
inline RecordEdit<Game> EditGame(std::shared_ptr<Game> game)
{
    return RecordEdit<Game>(std::move(game), [](Game& g) { g.Save(SyncType::DATA); });
}

// A match edited and written once; requestSync asks the sync service for an
// upload.
inline RecordEdit<Challenge> EditMatch(std::shared_ptr<Challenge> match, bool requestSync)
{
    return RecordEdit<Challenge>(std::move(match),
                                 [requestSync](Challenge& m) { m.Save(SyncType::DATA, requestSync); });
}

} // namespace Sudoku
