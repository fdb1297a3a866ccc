#pragma once
// Reads CSV tables (the CsvReader dialect) into records: rows become objects
// named by a name column, and their cells set the objects' parameters by the
// names of a header row (the file's, or in the system's tables each object's
// own row with the values on the row below).
//
// The central mechanism is a tree of read schemes sharing one reader: a
// row-leveled scheme cuts the rows into items by a name column and hands the
// rows of each item to its child schemes, down to a scheme that turns rows
// into objects and their cells into named parameters. Results arrive through
// OnReadFinished: a child's at the end of each of its reads (once per item of
// its parent, and once more for rows before the first named item, with the
// parent's CurrentItem already set and reachable through Parent), the top
// scheme's once at the end.
//
// Errors raised by parameter readers and callbacks end the whole read and
// reach the caller of ReadCsv; nothing is caught or logged here. A missing
// DataConstructor, SetParam or OnReadFinished that a read reaches is a
// NullReferenceException.
#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/serialization/csv_reader.h"
#include "core/serialization/named_string_value_serializer.h"
#include "core/util.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Serialization::Fon {

class CsvSerializer;

using StopPredicate = std::function<bool(CsvReader&)>;
using Cell = std::optional<std::string>;

// The base of all read schemes.
class ReadScheme {
 public:
  virtual ~ReadScheme() = default;
  // The scheme that called this one; null at the top.
  ReadScheme* Parent = nullptr;
  // The serializer of the current read; set before Read is called.
  std::shared_ptr<CsvSerializer> Serializer;
  // A counter the scheme advances (the leveled scheme: once per inner pass).
  std::int32_t CurrentRow = 0;

  // Reads from the shared reader; `stopPredicate` (may be empty) tells the
  // scheme to stop before the row it holds for.
  virtual void Read(CsvReader& reader, ReadScheme* parentScheme,
                    const StopPredicate& stopPredicate) = 0;
};

class CsvSerializer : public NamedStringValueSerializer {
  SYSTEM_CLASS(CsvSerializer, "Quarn.Serialization.Fon.CsvSerializer", NamedStringValueSerializer)

 public:
  using ReadScheme = Fon::ReadScheme;
  using ColumnReadCallback = std::function<void(std::int32_t rowIndex,
                                                const std::vector<std::string>& headers,
                                                const std::vector<std::string>& values)>;
  using NameTypeCreate = CallbackNamedTypeCreator::Function;

  explicit CsvSerializer(std::vector<ReadCallbackPtr> readFieldCallbacks = {})
      : _readFieldCallbacks(std::move(readFieldCallbacks)) {}
  CsvSerializer(std::shared_ptr<INameTypeCreator> nameTypeCreator,
                std::vector<ReadCallbackPtr> readFieldCallbacks)
      : _readFieldCallbacks(std::move(readFieldCallbacks)) {
    SetNameTypeCreator(std::move(nameTypeCreator));
  }

  const std::vector<ReadCallbackPtr>& ReadFieldCallbacks() const { return _readFieldCallbacks; }

  // Gives the scheme a new serializer (no callbacks, no type creator) and
  // reads the whole text through it.
  static void ReadCsv(ReadScheme& scheme, std::string_view text);
  static CsvReader CreateReader(std::string_view text) { return CsvReader(text); }

  // The parameter store: the read callbacks first (the first that handles
  // the pair ends the store), else the value becomes the current string and
  // the object sets the parameter by name.
  void SetParam(INamedSerializable& data, std::string_view name, const Cell& value);
  // An empty or absent value copies the member from the template (when one
  // is given) instead.
  void SetParam(INamedSerializable& data, const INamedSerializable* templateData,
                std::string_view name, const Cell& value);
  // The value becomes the current object value, then the object sets the
  // parameter by name.
  void SetParameterWithObjectValue(INamedSerializable& serializable, std::string_view fieldName,
                                   std::any value);

  // ---- the row engine ----

  // Rows become objects: create(reader) on every row (none for rows holding
  // no object); with header row index 0 and no shift every object row is read
  // against the file's header row; with the shift each object row supplies
  // its own parameter names and the row after it the values (a new object on
  // that next row takes over, and the earlier object gets no parameters);
  // with an index k > 0 the names come from row k of this call. Stops before
  // a row the predicate holds for, or at the end of the text.
  template <class T>
  static std::vector<std::shared_ptr<T>> ReadObjectsFromRows(
      CsvReader& reader, const std::function<std::shared_ptr<T>(CsvReader&)>& createData,
      const std::function<void(CsvReader&, const std::vector<std::string>&,
                               const std::shared_ptr<T>&)>& readData,
      std::int32_t headerRowIndex, bool headerRowAsItemShift,
      const StopPredicate& stopRowPredicate);

  // For each column from start to end (default: the last header column):
  // setParam(header name, cell; absent when the row has none), unless the
  // name is omitted. A column beyond the header names is an
  // IndexOutOfRangeException.
  static void ReadColumnsToObject(
      CsvReader& reader, const std::vector<std::string>& headers,
      const std::function<void(const std::string&, const Cell&)>& setParam,
      const std::vector<std::string>& omitColumns, std::int32_t parameterColumnStart,
      std::optional<std::int32_t> parameterColumnEnd);

  template <class T>
  static std::vector<std::shared_ptr<T>> ReadObjectsFromRowsWithParamsInColumns(
      CsvReader& reader, const std::function<std::shared_ptr<T>(CsvReader&)>& createData,
      const std::function<void(const std::shared_ptr<T>&, const std::string&, const Cell&)>&
          setParam,
      const std::vector<std::string>& omitColumns, std::int32_t headerRowIndex,
      bool headerRowAsItemShift, std::int32_t parameterColumnStart,
      std::optional<std::int32_t> parameterColumnEnd, const StopPredicate& stopRowPredicate);
  // The same with this serializer's SetParam.
  template <class T>
  std::vector<std::shared_ptr<T>> ReadObjectsFromRowsWithParamsInColumns(
      CsvReader& reader, const std::function<std::shared_ptr<T>(CsvReader&)>& createData,
      const std::vector<std::string>& omitColumns, std::int32_t headerRowIndex,
      bool headerRowAsItemShift, std::int32_t parameterColumnStart,
      std::optional<std::int32_t> parameterColumnEnd, const StopPredicate& stopRowPredicate);

  // Rows of (name, value) cells: reads `startRow` rows, then from that row on
  // calls paramsReader(name cell, value cell) for every non-empty value, up
  // to `endRow` inclusive, while rows can be read and (when given) the
  // predicate holds for the next row. No current row (startRow 0 on a fresh
  // reader) is an InvalidOperationException.
  static void ReadObject(CsvReader& reader,
                         const std::function<void(const std::string&, const std::string&)>&
                             paramsReader,
                         std::int32_t paramColumn, std::int32_t valueColumn,
                         std::int32_t startRow, std::int32_t endRow,
                         const StopPredicate& stopPredicate);
  // The same over a text into one object, to the end of the text (endRow is
  // not used).
  template <class T>
  void ReadObject(const std::shared_ptr<T>& obj, std::string_view text, std::int32_t startRow,
                  std::int32_t endRow);

  // Objects named by `objectColumn` through NameTypeCreator, their
  // parameters from the columns by the file's header row.
  template <class T>
  std::vector<std::shared_ptr<T>> ReadObjectsFromRows(
      std::string_view text, std::int32_t objectColumn, std::int32_t parameterColumnStart,
      std::optional<std::int32_t> parameterColumnEnd,
      const std::vector<std::string>& omitColumns);
  template <class T>
  static std::vector<std::shared_ptr<T>> ReadObjectsFromRows(
      std::string_view text, NameTypeCreate namedTypeCreate, std::int32_t objectColumn,
      const std::vector<std::string>& omitColumns, std::int32_t parameterColumnStart,
      std::optional<std::int32_t> parameterColumnEnd,
      std::vector<ReadCallbackPtr> readFieldCallbacks);

  // For each row read next: an empty name cell calls levelReader; otherwise
  // an object from the name, its parameters read by paramsReader.
  template <class T>
  static std::vector<std::shared_ptr<T>> ReadRowObjects(
      CsvReader& reader, std::int32_t objectColumn,
      const std::function<std::shared_ptr<T>(const std::string&)>& dataConstructor,
      const std::function<void(CsvReader&, const std::shared_ptr<T>&)>& paramsReader,
      const std::function<void(CsvReader&)>& levelReader);

  // Objects with sub-rows: rows with an empty name cell go to subRowReader
  // with the context; before each new object (and after the last one)
  // setContextFunc(previous object or none, context).
  template <class T, class SR>
  static std::vector<std::shared_ptr<T>> ReadMultipleRowObjects(
      CsvReader& reader, SR& subRowContext, std::int32_t objectColumn,
      const std::function<std::shared_ptr<T>(const std::string&)>& dataConstructor,
      const std::function<void(CsvReader&, const std::shared_ptr<T>&)>& paramsReader,
      const std::function<void(const std::shared_ptr<T>&, SR&)>& setContextFunc,
      const std::function<void(CsvReader&, SR&)>& subRowReader);

  // Objects whose sub-rows are levels: each sub-row makes a level from its
  // `levelColumn` cell; an object's levels go to setLevelsFunc.
  template <class T, class TL>
  static std::vector<std::shared_ptr<T>> ReadRowLeveledObjects(
      CsvReader& reader, std::int32_t objectColumn, std::int32_t levelColumn,
      const std::function<void(const std::shared_ptr<T>&,
                               const std::vector<std::shared_ptr<TL>>&)>& setLevelsFunc,
      const std::function<std::shared_ptr<T>(const std::string&)>& objectConstruct,
      const std::function<void(CsvReader&, const std::shared_ptr<T>&)>& readParamsFromColumns,
      const std::function<std::shared_ptr<TL>(const std::string&)>& levelConstruct,
      const std::function<void(CsvReader&, const std::shared_ptr<TL>&)>&
          readLevelParamsFromColumns);
  // The same over a text, through read schemes: items by NameTypeCreator
  // from `objectColumn`, each item's levels by NameTypeCreator from
  // `levelColumn` with their parameters from the given columns (by the
  // file's header row). setLevelsFunc gets each named item with its levels;
  // with `propagate` an empty cell copies the parameter from the previous
  // level of the same item. Returns the items.
  template <class T, class TL>
  std::vector<std::shared_ptr<T>> ReadRowLeveledObjects(
      std::string_view text,
      const std::function<void(const std::shared_ptr<T>&,
                               const std::vector<std::shared_ptr<TL>>&)>& setLevelsFunc,
      std::int32_t objectColumn, std::int32_t levelColumn, std::int32_t parameterColumnStart,
      std::optional<std::int32_t> parameterColumnEnd, const std::vector<std::string>& omitColumns,
      bool propagate);

  // For each data row: callback(cell 0, cell 1) when cell 1 is not empty.
  static void ReadKeyValueLines(
      std::string_view text,
      const std::function<void(const std::string&, const std::string&)>& callback);

  // Rows as (row index from 1, header names, values): the header names are
  // the file's header row for headerRowIndex 0, else row headerRowIndex;
  // rows up to it are not reported; reporting stops at endRowIndex
  // (exclusive). The values are the cells from columnStartIndex to
  // columnEndIndex (default: the last header column) without the omitted
  // columns; the header names are passed whole.
  void ReadColumns(std::string_view text, const ColumnReadCallback& callback,
                   std::int32_t headerRowIndex, std::optional<std::int32_t> endRowIndex,
                   std::int32_t columnStartIndex, std::optional<std::int32_t> columnEndIndex,
                   const std::vector<std::string>& omitColumns);
  static void ReadColumnsWithCallback(std::string_view text, const ColumnReadCallback& callback,
                                      std::int32_t headerRowIndex,
                                      std::optional<std::int32_t> endRowIndex,
                                      std::int32_t columnStartIndex,
                                      std::optional<std::int32_t> columnEndIndex,
                                      const std::vector<std::string>& omitColumns);

  // 0: the file's header row; 1: the first data row; otherwise none.
  static std::optional<std::vector<std::string>> GetColumnNames(std::string_view text,
                                                                std::int32_t headerRowIndex);

  // Objects laid out in columns: one per column after column 0 of row
  // `rowStart` (at least 1); rows rowStart to rowEnd name a parameter in cell
  // 0 and give each object's value in its column; an empty cell copies the
  // parameter from the object to its left.
  template <class TL>
  std::vector<std::shared_ptr<TL>> ReadColumnLeveledObjects(
      std::string_view text, const std::function<std::shared_ptr<TL>()>& createData,
      std::int32_t rowStart, std::int32_t rowEnd);

  // Sets the member `propertyName` of createdObjects[r - startRowIndex], as
  // the current object value, to an array of T built from row r: a new
  // element (NameTypeCreator, no name) every `columnSpan` columns from
  // columnStartIndex, each non-empty cell setting the parameter named by its
  // header on the latest element.
  template <class T>
  void ReadColumnSetsToPropertyOfObjects(
      std::string_view text, const std::vector<std::shared_ptr<INamedSerializable>>& createdObjects,
      std::string_view propertyName, std::int32_t startRowIndex,
      std::optional<std::int32_t> headerRowIndex, std::optional<std::int32_t> endRowIndex,
      std::int32_t columnStartIndex, std::int32_t columnSpan,
      const std::vector<std::string>& omitColumns);
  template <class T>
  static void ReadColumnSetsToPropertyOfObjects(
      std::string_view text, const std::vector<std::shared_ptr<INamedSerializable>>& createdObjects,
      std::string_view propertyName, NameTypeCreate namedTypeCreate, std::int32_t startRowIndex,
      std::optional<std::int32_t> headerRowIndex, std::optional<std::int32_t> endRowIndex,
      std::int32_t columnStartIndex, std::int32_t columnSpan,
      const std::vector<std::string>& omitColumns,
      std::vector<ReadCallbackPtr> readFieldCallbacks);

 private:
  INameTypeCreator& RequireNameTypeCreator() const;
  static bool Omitted(const std::vector<std::string>& omitColumns, const std::string& name);

  std::vector<ReadCallbackPtr> _readFieldCallbacks;
};

[[noreturn]] void ThrowMissingDelegate();

// Cuts the rows into items by a name column: a row with a new name in
// `ObjectColumn` starts an item; rows with an empty name cell, or repeating
// the current item's name, stay with it; rows before the first named row form
// a nameless group (CurrentItem still none). Each item's rows are handed to
// the child schemes in order, which stop at the next item's row (StopRead).
// Without children each row is visited once. Reads to the end of the text
// (the stop predicate it is given is not used); a text without a data row is
// an InvalidOperationException.
template <class T>
class ReadRowLeveledScheme : public ReadScheme {
 public:
  using Item = std::shared_ptr<T>;

  std::int32_t ObjectColumn = 0;
  std::function<Item(const std::string&)> DataConstructor;
  std::function<void(ReadRowLeveledScheme&, const std::vector<Item>&)> OnReadFinished;
  std::vector<std::shared_ptr<ReadScheme>> Schemes;
  // The item whose rows are being read (none before the first item).
  Item CurrentItem;
  // The items read, in order (an item the constructor gave none for too).
  std::vector<Item> Items;

  void Read(CsvReader& reader, ReadScheme* parentScheme, const StopPredicate&) override {
    Parent = parentScheme;
    Items.clear();
    CurrentItem = nullptr;
    if (!reader.HasReadAny()) reader.Read();
    while (true) {
      auto latestName = std::make_shared<std::string>();
      while (true) {
        if (!reader.HasRow()) throw System::InvalidOperationException("No data row to read.");
        const std::string name = reader.TryGetField(ObjectColumn).value_or(std::string());
        *latestName = name;
        if (!name.empty()) {
          if (!DataConstructor) ThrowMissingDelegate();
          CurrentItem = DataConstructor(name);
          Items.push_back(CurrentItem);
        }
        const StopPredicate stop = [this, latestName](CsvReader& r) {
          return StopRead(r, *latestName);
        };
        for (auto& child : Schemes) {
          child->Serializer = Serializer;
          child->Read(reader, this, stop);
        }
        ++CurrentRow;
        if (!StopRead(reader, *latestName)) break;
      }
      if (reader.HasRow() && reader.Read()) continue;
      break;
    }
    if (!OnReadFinished) ThrowMissingDelegate();
    OnReadFinished(*this, Items);
  }

  // The row exists, its name cell is not empty and differs (exactly) from
  // the name taken by the latest inner pass.
  bool StopRead(CsvReader& reader, const std::string& latestName) const {
    if (!reader.HasRow()) return false;
    const std::string cell = reader.TryGetField(ObjectColumn).value_or(std::string());
    return !cell.empty() && cell != latestName;
  }
};

// Turns rows into objects (DataConstructor gets every row's name cell, maybe
// empty or absent, and gives none for rows without an object) and their cells
// into named parameters (SetParam). HeaderRow counts from the parent's
// CurrentRow (a parent is required then); HeaderRowAsItemShift makes each
// object's own row hold the parameter names and the next row the values.
template <class T>
class ReadObjectsFromRowsScheme : public ReadScheme {
 public:
  using Item = std::shared_ptr<T>;

  std::int32_t ObjectColumn = 0;
  std::optional<std::int32_t> HeaderRow;
  bool HeaderRowAsItemShift = false;
  std::vector<std::string> OmitColumns;
  std::int32_t ParameterColumnStart = 1;
  std::optional<std::int32_t> ParameterColumnEnd;
  std::function<Item(const Cell&)> DataConstructor;
  std::function<void(ReadObjectsFromRowsScheme&, const Item&, const std::string&, const Cell&)>
      SetParam;
  std::function<void(ReadObjectsFromRowsScheme&, const std::vector<Item>&)> OnReadFinished;
  // The objects of the latest Read.
  std::vector<Item> Objects;

  void Read(CsvReader& reader, ReadScheme* parentScheme,
            const StopPredicate& stopPredicate) override {
    Objects.clear();
    Parent = parentScheme;
    std::int32_t headerRowIndex = 0;
    if (HeaderRow) {
      if (!parentScheme)
        throw System::InvalidOperationException("A header row needs a parent scheme.");
      headerRowIndex = parentScheme->CurrentRow + *HeaderRow;
    }
    CsvSerializer::ReadObjectsFromRowsWithParamsInColumns<T>(
        reader,
        [this](CsvReader& r) -> Item {
          if (!DataConstructor) ThrowMissingDelegate();
          Item object = DataConstructor(r.TryGetField(ObjectColumn));
          if (object) Objects.push_back(object);
          return object;
        },
        [this](const Item& object, const std::string& name, const Cell& value) {
          if (!SetParam) ThrowMissingDelegate();
          SetParam(*this, object, name, value);
        },
        OmitColumns, headerRowIndex, HeaderRowAsItemShift, ParameterColumnStart,
        ParameterColumnEnd, stopPredicate);
    if (!OnReadFinished) ThrowMissingDelegate();
    OnReadFinished(*this, Objects);
  }
};

// (name, value) rows into one target object.
template <class T>
class ReadObjectParameterFromRows : public ReadScheme {
 public:
  std::int32_t StartRow = 0;
  std::int32_t ParamColumn = 0;
  std::int32_t ValueColumn = 1;
  std::shared_ptr<T> Target;
  std::function<void(ReadObjectParameterFromRows&, const std::shared_ptr<T>&, const std::string&,
                     const std::string&)>
      SetParam;

  void Read(CsvReader& reader, ReadScheme* parentScheme, const StopPredicate&) override {
    Parent = parentScheme;
    CsvSerializer::ReadObject(
        reader,
        [this](const std::string& name, const std::string& value) {
          if (!SetParam) ThrowMissingDelegate();
          SetParam(*this, Target, name, value);
        },
        ParamColumn, ValueColumn, StartRow, std::numeric_limits<std::int32_t>::max(), {});
  }
};

// ---------------------------------------------------------------------------

template <class T>
std::vector<std::shared_ptr<T>> CsvSerializer::ReadObjectsFromRows(
    CsvReader& reader, const std::function<std::shared_ptr<T>(CsvReader&)>& createData,
    const std::function<void(CsvReader&, const std::vector<std::string>&,
                             const std::shared_ptr<T>&)>& readData,
    std::int32_t headerRowIndex, bool headerRowAsItemShift,
    const StopPredicate& stopRowPredicate) {
  if (!reader.HasReadAny()) reader.Read();
  std::optional<std::vector<std::string>> headers;
  if (headerRowIndex == 0 && !headerRowAsItemShift) headers = reader.HeaderRecord();
  std::int64_t i = 1;
  std::int64_t h = headerRowIndex;
  std::shared_ptr<T> pending;
  std::vector<std::shared_ptr<T>> result;
  while (reader.HasRow()) {
    if (stopRowPredicate && stopRowPredicate(reader)) break;
    std::shared_ptr<T> candidate = createData(reader);
    if (candidate) {
      result.push_back(candidate);
      if (headerRowAsItemShift) h = headerRowIndex + i;
    } else {
      candidate = pending;
    }
    if (i == h) headers = reader.Record();
    if (i > h && candidate && headers) {
      readData(reader, *headers, candidate);
      pending = nullptr;
    } else {
      pending = candidate;
    }
    ++i;
    if (!reader.Read()) break;
  }
  return result;
}

template <class T>
std::vector<std::shared_ptr<T>> CsvSerializer::ReadObjectsFromRowsWithParamsInColumns(
    CsvReader& reader, const std::function<std::shared_ptr<T>(CsvReader&)>& createData,
    const std::function<void(const std::shared_ptr<T>&, const std::string&, const Cell&)>&
        setParam,
    const std::vector<std::string>& omitColumns, std::int32_t headerRowIndex,
    bool headerRowAsItemShift, std::int32_t parameterColumnStart,
    std::optional<std::int32_t> parameterColumnEnd, const StopPredicate& stopRowPredicate) {
  return ReadObjectsFromRows<T>(
      reader, createData,
      [&](CsvReader& r, const std::vector<std::string>& headers, const std::shared_ptr<T>& object) {
        ReadColumnsToObject(
            r, headers,
            [&](const std::string& name, const Cell& value) { setParam(object, name, value); },
            omitColumns, parameterColumnStart, parameterColumnEnd);
      },
      headerRowIndex, headerRowAsItemShift, stopRowPredicate);
}

template <class T>
std::vector<std::shared_ptr<T>> CsvSerializer::ReadObjectsFromRowsWithParamsInColumns(
    CsvReader& reader, const std::function<std::shared_ptr<T>(CsvReader&)>& createData,
    const std::vector<std::string>& omitColumns, std::int32_t headerRowIndex,
    bool headerRowAsItemShift, std::int32_t parameterColumnStart,
    std::optional<std::int32_t> parameterColumnEnd, const StopPredicate& stopRowPredicate) {
  return ReadObjectsFromRowsWithParamsInColumns<T>(
      reader, createData,
      [this](const std::shared_ptr<T>& object, const std::string& name, const Cell& value) {
        SetParam(*object, name, value);
      },
      omitColumns, headerRowIndex, headerRowAsItemShift, parameterColumnStart,
      parameterColumnEnd, stopRowPredicate);
}

template <class T>
void CsvSerializer::ReadObject(const std::shared_ptr<T>& obj, std::string_view text,
                               std::int32_t startRow, std::int32_t) {
  ReadObjectParameterFromRows<T> scheme;
  scheme.Target = obj;
  scheme.StartRow = startRow;
  scheme.SetParam = [this](ReadObjectParameterFromRows<T>&, const std::shared_ptr<T>& target,
                           const std::string& name, const std::string& value) {
    SetParam(*target, name, value);
  };
  ReadCsv(scheme, text);
}

template <class T>
std::vector<std::shared_ptr<T>> CsvSerializer::ReadObjectsFromRows(
    std::string_view text, std::int32_t objectColumn, std::int32_t parameterColumnStart,
    std::optional<std::int32_t> parameterColumnEnd, const std::vector<std::string>& omitColumns) {
  ReadObjectsFromRowsScheme<T> scheme;
  scheme.ObjectColumn = objectColumn;
  scheme.ParameterColumnStart = parameterColumnStart;
  scheme.ParameterColumnEnd = parameterColumnEnd;
  scheme.OmitColumns = omitColumns;
  scheme.DataConstructor = [this](const Cell& name) {
    return RequireNameTypeCreator().template Create<T>(name.value_or(std::string()));
  };
  scheme.SetParam = [this](ReadObjectsFromRowsScheme<T>&, const std::shared_ptr<T>& object,
                           const std::string& name, const Cell& value) {
    SetParam(*object, name, value);
  };
  std::vector<std::shared_ptr<T>> out;
  scheme.OnReadFinished = [&out](ReadObjectsFromRowsScheme<T>&,
                                 const std::vector<std::shared_ptr<T>>& objects) { out = objects; };
  ReadCsv(scheme, text);
  return out;
}

template <class T>
std::vector<std::shared_ptr<T>> CsvSerializer::ReadObjectsFromRows(
    std::string_view text, NameTypeCreate namedTypeCreate, std::int32_t objectColumn,
    const std::vector<std::string>& omitColumns, std::int32_t parameterColumnStart,
    std::optional<std::int32_t> parameterColumnEnd,
    std::vector<ReadCallbackPtr> readFieldCallbacks) {
  auto serializer = std::make_shared<CsvSerializer>(
      std::make_shared<CallbackNamedTypeCreator>(std::move(namedTypeCreate)),
      std::move(readFieldCallbacks));
  return serializer->template ReadObjectsFromRows<T>(text, objectColumn, parameterColumnStart,
                                                     parameterColumnEnd, omitColumns);
}

template <class T>
std::vector<std::shared_ptr<T>> CsvSerializer::ReadRowObjects(
    CsvReader& reader, std::int32_t objectColumn,
    const std::function<std::shared_ptr<T>(const std::string&)>& dataConstructor,
    const std::function<void(CsvReader&, const std::shared_ptr<T>&)>& paramsReader,
    const std::function<void(CsvReader&)>& levelReader) {
  std::vector<std::shared_ptr<T>> out;
  while (reader.Read()) {
    const std::string name = reader.TryGetField(objectColumn).value_or(std::string());
    if (name.empty()) {
      levelReader(reader);
      continue;
    }
    if (auto object = dataConstructor(name)) {
      paramsReader(reader, object);
      out.push_back(std::move(object));
    }
  }
  return out;
}

template <class T, class SR>
std::vector<std::shared_ptr<T>> CsvSerializer::ReadMultipleRowObjects(
    CsvReader& reader, SR& subRowContext, std::int32_t objectColumn,
    const std::function<std::shared_ptr<T>(const std::string&)>& dataConstructor,
    const std::function<void(CsvReader&, const std::shared_ptr<T>&)>& paramsReader,
    const std::function<void(const std::shared_ptr<T>&, SR&)>& setContextFunc,
    const std::function<void(CsvReader&, SR&)>& subRowReader) {
  std::vector<std::shared_ptr<T>> out;
  std::shared_ptr<T> current;
  while (reader.Read()) {
    const std::string name = reader.TryGetField(objectColumn).value_or(std::string());
    if (name.empty()) {
      subRowReader(reader, subRowContext);
      continue;
    }
    setContextFunc(current, subRowContext);
    current = dataConstructor(name);
    if (current) {
      paramsReader(reader, current);
      out.push_back(current);
    }
  }
  setContextFunc(current, subRowContext);
  return out;
}

template <class T, class TL>
std::vector<std::shared_ptr<T>> CsvSerializer::ReadRowLeveledObjects(
    CsvReader& reader, std::int32_t objectColumn, std::int32_t levelColumn,
    const std::function<void(const std::shared_ptr<T>&, const std::vector<std::shared_ptr<TL>>&)>&
        setLevelsFunc,
    const std::function<std::shared_ptr<T>(const std::string&)>& objectConstruct,
    const std::function<void(CsvReader&, const std::shared_ptr<T>&)>& readParamsFromColumns,
    const std::function<std::shared_ptr<TL>(const std::string&)>& levelConstruct,
    const std::function<void(CsvReader&, const std::shared_ptr<TL>&)>&
        readLevelParamsFromColumns) {
  std::vector<std::shared_ptr<TL>> levels;
  return ReadMultipleRowObjects<T, std::vector<std::shared_ptr<TL>>>(
      reader, levels, objectColumn, objectConstruct, readParamsFromColumns,
      [&](const std::shared_ptr<T>& object, std::vector<std::shared_ptr<TL>>& list) {
        setLevelsFunc(object, list);
        list.clear();
      },
      [&](CsvReader& r, std::vector<std::shared_ptr<TL>>& list) {
        auto level = levelConstruct(r.TryGetField(levelColumn).value_or(std::string()));
        if (level) {
          readLevelParamsFromColumns(r, level);
          list.push_back(std::move(level));
        }
      });
}

template <class T, class TL>
std::vector<std::shared_ptr<T>> CsvSerializer::ReadRowLeveledObjects(
    std::string_view text,
    const std::function<void(const std::shared_ptr<T>&, const std::vector<std::shared_ptr<TL>>&)>&
        setLevelsFunc,
    std::int32_t objectColumn, std::int32_t levelColumn, std::int32_t parameterColumnStart,
    std::optional<std::int32_t> parameterColumnEnd, const std::vector<std::string>& omitColumns,
    bool propagate) {
  auto levels = std::make_shared<ReadObjectsFromRowsScheme<TL>>();
  levels->ObjectColumn = levelColumn;
  levels->ParameterColumnStart = parameterColumnStart;
  levels->ParameterColumnEnd = parameterColumnEnd;
  levels->OmitColumns = omitColumns;
  levels->DataConstructor = [this](const Cell& name) {
    return RequireNameTypeCreator().template Create<TL>(name.value_or(std::string()));
  };
  levels->SetParam = [this, propagate](ReadObjectsFromRowsScheme<TL>& scheme,
                                       const std::shared_ptr<TL>& level, const std::string& name,
                                       const Cell& value) {
    const INamedSerializable* previous = nullptr;
    if (propagate) {
      for (std::size_t k = 1; k < scheme.Objects.size(); ++k)
        if (scheme.Objects[k] == level) previous = scheme.Objects[k - 1].get();
    }
    if (propagate) {
      SetParam(*level, previous, name, value);
    } else {
      SetParam(*level, name, value);
    }
  };
  levels->OnReadFinished = [setLevelsFunc](ReadObjectsFromRowsScheme<TL>& scheme,
                                           const std::vector<std::shared_ptr<TL>>& list) {
    auto* parent = static_cast<ReadRowLeveledScheme<T>*>(scheme.Parent);
    if (parent && parent->CurrentItem && setLevelsFunc) setLevelsFunc(parent->CurrentItem, list);
  };
  ReadRowLeveledScheme<T> items;
  items.ObjectColumn = objectColumn;
  items.DataConstructor = [this](const std::string& name) {
    return RequireNameTypeCreator().template Create<T>(name);
  };
  items.Schemes.push_back(levels);
  std::vector<std::shared_ptr<T>> out;
  items.OnReadFinished = [&out](ReadRowLeveledScheme<T>&,
                                const std::vector<std::shared_ptr<T>>& list) {
    for (auto& item : list)
      if (item) out.push_back(item);
  };
  // The schemes run on this serializer, so its type creator and read
  // callbacks serve the read.
  CsvReader reader = CreateReader(text);
  items.Serializer = std::shared_ptr<CsvSerializer>(std::shared_ptr<CsvSerializer>(), this);
  items.Read(reader, nullptr, {});
  return out;
}

template <class TL>
std::vector<std::shared_ptr<TL>> CsvSerializer::ReadColumnLeveledObjects(
    std::string_view text, const std::function<std::shared_ptr<TL>()>& createData,
    std::int32_t rowStart, std::int32_t rowEnd) {
  if (rowStart < 1) throw System::ArgumentOutOfRangeException("rowStart");
  CsvReader reader = CreateReader(text);
  for (std::int32_t n = 0; n < rowStart; ++n) reader.Read();
  std::vector<std::shared_ptr<TL>> objects;
  if (!reader.HasRow()) return objects;
  for (std::size_t column = 1; column < reader.ColumnCount(); ++column)
    objects.push_back(createData());
  std::int64_t row = rowStart;
  do {
    const std::string name = reader.GetField(0);
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (!objects[i]) continue;
      const std::string cell =
          reader.TryGetField(static_cast<std::int32_t>(i + 1)).value_or(std::string());
      if (cell.empty()) {
        if (i > 0 && objects[i - 1]) Util::CopyFieldOrProperty(*objects[i], *objects[i - 1], name);
        continue;
      }
      SetParam(*objects[i], name, cell);
    }
    ++row;
  } while (row <= rowEnd && reader.Read());
  return objects;
}

template <class T>
void CsvSerializer::ReadColumnSetsToPropertyOfObjects(
    std::string_view text, const std::vector<std::shared_ptr<INamedSerializable>>& createdObjects,
    std::string_view propertyName, std::int32_t startRowIndex,
    std::optional<std::int32_t> headerRowIndex, std::optional<std::int32_t> endRowIndex,
    std::int32_t columnStartIndex, std::int32_t columnSpan,
    const std::vector<std::string>& omitColumns) {
  if (columnSpan < 1) throw System::ArgumentOutOfRangeException("columnSpan");
  const std::int32_t h = headerRowIndex ? *headerRowIndex : startRowIndex - 1;
  CsvReader reader = CreateReader(text);
  std::vector<std::string> headers;
  for (std::int32_t r = 1; reader.Read(); ++r) {
    if (h == 0 && r == 1) headers = reader.HeaderRecord();
    if (r == h) headers = reader.Record();
    if (r < startRowIndex) continue;
    if (endRowIndex && r >= *endRowIndex) break;
    const std::size_t index = static_cast<std::size_t>(r - startRowIndex);
    if (index >= createdObjects.size() || !createdObjects[index]) continue;
    std::vector<std::shared_ptr<T>> elements;
    std::shared_ptr<T> latest;
    for (std::int32_t c = std::max(columnStartIndex, 0);
         static_cast<std::size_t>(c) < headers.size(); ++c) {
      const std::string& name = headers[static_cast<std::size_t>(c)];
      if (Omitted(omitColumns, name)) continue;
      if ((c - columnStartIndex) % columnSpan == 0) {
        latest = RequireNameTypeCreator().template Create<T>("");
        if (latest) elements.push_back(latest);
      }
      const std::string cell = reader.TryGetField(c).value_or(std::string());
      if (!cell.empty() && latest) SetParam(*latest, name, cell);
    }
    SetParameterWithObjectValue(*createdObjects[index], propertyName, std::any(elements));
  }
}

template <class T>
void CsvSerializer::ReadColumnSetsToPropertyOfObjects(
    std::string_view text, const std::vector<std::shared_ptr<INamedSerializable>>& createdObjects,
    std::string_view propertyName, NameTypeCreate namedTypeCreate, std::int32_t startRowIndex,
    std::optional<std::int32_t> headerRowIndex, std::optional<std::int32_t> endRowIndex,
    std::int32_t columnStartIndex, std::int32_t columnSpan,
    const std::vector<std::string>& omitColumns, std::vector<ReadCallbackPtr> readFieldCallbacks) {
  auto serializer = std::make_shared<CsvSerializer>(
      std::make_shared<CallbackNamedTypeCreator>(std::move(namedTypeCreate)),
      std::move(readFieldCallbacks));
  serializer->template ReadColumnSetsToPropertyOfObjects<T>(
      text, createdObjects, propertyName, startRowIndex, headerRowIndex, endRowIndex,
      columnStartIndex, columnSpan, omitColumns);
}

}  // namespace Quarn::Serialization::Fon
