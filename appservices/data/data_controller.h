#pragma once
// Controllers of the child-profile progress store: DataControllerBase<TData>
// keeps one record in a file (loaded lazily into a cache, written on
// request, and turned into text for a server), LevelDataController<TLevelData>
// keeps one progress entry per level id on top of it.
//
// The progress file is outside input. Reading it goes through the serializer,
// which only builds the declared classes and rejects malformed bytes with a
// FormatException; a level table whose rows or records are missing is
// rejected the same way (CheckLoadedData), so a damaged file is an error the
// caller sees, never a crash later.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/data/level_data.h"
#include "core/serialization/binary_serializer.h"
#include "platform/engine/assets/file_system.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Gamelib::ChildProfile {

using Quarn::Serialization::ISerializer;

class IDataController {
 public:
  virtual ~IDataController() = default;
  virtual bool HasSavedData() = 0;
  virtual void Initialize(const std::string& fileName, std::shared_ptr<ISerializer> dataSerializer) = 0;
  virtual void Clear() = 0;
  virtual void LoadDataToCache() = 0;
  virtual void FlushBuffers() = 0;
};

class IServerSerializableData {
 public:
  virtual ~IServerSerializableData() = default;
  virtual void Serialize(std::optional<std::string>& stringData) = 0;
  virtual void Deserialize(const std::optional<std::string>& dataText) = 0;
};

class ILevelDataBaseController {
 public:
  virtual ~ILevelDataBaseController() = default;
  virtual bool HasStartedLevels() = 0;
  virtual std::shared_ptr<LevelDataBase> GetLevelDataBase(int levelId) = 0;
};

template <class TData>
class DataControllerBase : public virtual IDataController, public virtual IServerSerializableData {
 public:
  std::string FileName;
  std::shared_ptr<TData> Cache;  // none until loaded
  std::shared_ptr<ISerializer> Serializer;

  // Whether a file exists at FileName.
  bool HasSavedData() override { return Eng::File::Exists(FileName); }
  // Stores the file name; the serializer is the one given, else a new binary
  // serializer.
  void Initialize(const std::string& fileName, std::shared_ptr<ISerializer> dataSerializer) override {
    FileName = fileName;
    Serializer = dataSerializer ? std::move(dataSerializer) : std::make_shared<Quarn::Serialization::BinarySerializer>();
  }
  // Deletes the file when present; the cache becomes a new record.
  void Clear() override {
    Serializer->Clear(FileName);
    Cache = std::make_shared<TData>();
  }
  // The record read from the file, or a new one when the file is missing or
  // holds nothing. A read failure passes to the caller and leaves the cache
  // as it was.
  void LoadDataToCache() override {
    auto loaded = Serializer->template CreateFromFile<TData>(FileName);
    if (loaded) CheckLoadedData(*loaded);
    Cache = loaded ? std::move(loaded) : std::make_shared<TData>();
  }
  // Saves the cache to the file (replacing it).
  void FlushBuffers() override { Serializer->Save(FileName, Cache); }
  // With saved data: the cache (loaded first when there is none) as the
  // serializer's text form, its byte form discarded; without, none. The
  // binary serializer gives no text.
  void Serialize(std::optional<std::string>& stringData) override {
    stringData.reset();
    if (!HasSavedData()) return;
    if (!Cache) LoadDataToCache();
    std::optional<Eng::Bytes> bytes;
    Serializer->Serialize(System::ObjectPtr::From(Cache), stringData, bytes);
  }
  // The cache becomes the record read from the text, which is then saved.
  void Deserialize(const std::optional<std::string>& dataText) override {
    auto read = Serializer->template Deserialize<TData>(dataText, std::nullopt);
    if (read) CheckLoadedData(*read);
    Cache = std::move(read);
    FlushBuffers();
  }

 protected:
  DataControllerBase() = default;
  // Rejects (FormatException) a record read from outside that breaks what
  // the controller relies on. Nothing by default.
  virtual void CheckLoadedData(const TData& data) const { (void)data; }
  void EnsureCache() {
    if (!Cache) LoadDataToCache();
  }
};

template <class TLevelData>
class LevelDataController : public DataControllerBase<LevelDataContainer<TLevelData>>,
                            public virtual ILevelDataBaseController {
  static_assert(std::is_base_of_v<LevelDataBase, TLevelData>);

 public:
  using Record = LevelDataRecord<TLevelData>;

  LevelDataController() = default;

  bool HasStartedLevels() override {
    this->EnsureCache();
    for (const auto& row : this->Cache->Rows)
      if (DataOf(*row).LevelStartCount != 0) return true;
    return false;
  }
  std::shared_ptr<LevelDataBase> GetLevelDataBase(int levelId) override { return Get(levelId); }

  // The indexer. Get: the level's record, a new one (not completed, started
  // 0 times) appended as a row when the level has none. Set: replaces the
  // row's record (creating the row when missing). Neither saves.
  std::shared_ptr<TLevelData> Get(int levelId) { return Row(levelId).Data; }
  void Set(int levelId, std::shared_ptr<TLevelData> value) { Row(levelId).Data = std::move(value); }
  std::shared_ptr<TLevelData> operator[](int levelId) { return Get(levelId); }

  // Calls the action with the level's record (created when missing), then
  // saves.
  void GetLevelDataAndSave(int levelId, const std::function<void(TLevelData&)>& action) {
    auto data = Get(levelId);
    action(*data);
    this->FlushBuffers();
  }
  // The rows whose record is completed, in row order.
  std::vector<std::shared_ptr<Record>> GetCompetedLevels() {
    this->EnsureCache();
    std::vector<std::shared_ptr<Record>> completed;
    for (const auto& row : this->Cache->Rows)
      if (DataOf(*row).Complited) completed.push_back(row);
    return completed;
  }

 protected:
  // Every row and every row's record must be present.
  void CheckLoadedData(const LevelDataContainer<TLevelData>& data) const override {
    for (const auto& row : data.Rows)
      if (!row || !row->Data) throw System::FormatException("Malformed level data: a row without its record");
  }

 private:
  // A record set to none through the indexer is the caller's fault.
  static const TLevelData& DataOf(const Record& row) {
    if (!row.Data) throw System::NullReferenceException();
    return *row.Data;
  }
  Record& Row(int levelId) {
    this->EnsureCache();
    for (const auto& row : this->Cache->Rows)
      if (row->LevelId == levelId) return *row;
    auto row = std::make_shared<Record>();
    row->LevelId = levelId;
    row->Data = std::make_shared<TLevelData>();
    row->Data->Complited = false;
    row->Data->LevelStartCount = 0;
    this->Cache->Rows.push_back(row);
    return *row;
  }
};

}  // namespace Halcyra::Gamelib::ChildProfile
