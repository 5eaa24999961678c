#pragma once
// Copies the stored fields of one record into another instance of the same
// record, without writing anything. The local store uses it when it is
// asked to write an object that is not its cached instance: the cached
// instance takes the written values, so the cache and the file agree.
// References held in memory (a game's match and puzzle) stay the target's.
// Each record copies through its own table of stored fields
// (CopyStoredFieldsFrom, see RecordFields.h).

namespace Sudoku::StoredFields
{

template <class Record> void Copy(Record& to, const Record& from)
{
    if (&to != &from)
        to.CopyStoredFieldsFrom(from);
}

} // namespace Sudoku::StoredFields
