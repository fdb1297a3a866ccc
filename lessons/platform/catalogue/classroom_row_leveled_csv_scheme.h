#pragma once
// A CSV read scheme that turns indented columns into a tree: a non-empty
// cell in ObjectColumn opens a new item of this level, and the rows of each
// item go to the child schemes. Levels nest: a level below the top reads one
// block per Read and hands control back to its parent when a later row opens
// a new block at its own column; the parent then takes that same row again
// and calls the child afresh. The top level (no parent) reads to the end.
//
// The levels never advance the reader themselves: the rows scheme at the
// bottom of the tree does, asking the stop rule of the level above it before
// each row.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/serialization/csv_serializer.h"

namespace Halcyra::App::Classroom::Data {

template <class T>
class ClassroomRowLeveledCsvScheme : public Quarn::Serialization::Fon::ReadScheme {
 public:
  using CsvReader = Quarn::Serialization::Fon::CsvReader;
  using StopPredicate = Quarn::Serialization::Fon::StopPredicate;

  std::int32_t ObjectColumn = 0;
  std::function<T(const std::string&)> DataConstructor;
  std::function<void(ClassroomRowLeveledCsvScheme&, const std::vector<T>&)> OnReadFinished;
  // The item of the block being read; none at the start of every Read.
  std::optional<T> CurrentItem;
  // The items made during the current Read.
  std::vector<T> Items;
  std::vector<std::shared_ptr<Quarn::Serialization::Fon::ReadScheme>> Schemes;

  // The stop predicate given is not consulted: each level stops by its own
  // rule (StopRule).
  void Read(CsvReader& reader, ReadScheme* parentScheme, const StopPredicate&) override {
    Parent = parentScheme;
    Items.clear();
    CurrentItem.reset();
    if (!reader.HasReadAny()) reader.Read();
    while (true) {
      const std::int32_t startRow = reader.Row();
      const std::string cell = Cell(reader);
      if (!cell.empty()) {
        if (!DataConstructor) Quarn::Serialization::Fon::ThrowMissingDelegate();
        CurrentItem = DataConstructor(cell);
        Items.push_back(*CurrentItem);
      }
      const StopPredicate stop = [this, startRow](CsvReader& r) { return StopRule(r, startRow); };
      for (auto& child : Schemes) {
        child->Serializer = Serializer;
        child->Read(reader, this, stop);
      }
      ++CurrentRow;
      if (StopRule(reader, startRow)) break;
      if (!reader.HasRow()) break;
      // A tree without a rows scheme below would never leave this row.
      if (reader.Row() == startRow && !reader.Read()) break;
    }
    if (!OnReadFinished) Quarn::Serialization::Fon::ThrowMissingDelegate();
    OnReadFinished(*this, Items);
  }

  // The reader has a row past the block's first one whose cell in
  // ObjectColumn is filled, and this level has a parent to return to.
  bool StopRule(const CsvReader& reader, std::int32_t startRow) const {
    return reader.HasRow() && !Cell(reader).empty() && reader.Row() > startRow &&
           Parent != nullptr;
  }

 private:
  std::string Cell(const CsvReader& reader) const {
    return reader.TryGetField(ObjectColumn).value_or(std::string());
  }
};

}  // namespace Halcyra::App::Classroom::Data
