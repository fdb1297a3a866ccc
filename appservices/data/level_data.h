#pragma once
// The child-profile progress records: the data that the level data
// controllers keep in a file. Their registered fields (names, order and
// kinds) are the file's content, so rename nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Data {

// Empty base of data records.
class DataBase {
  SYSTEM_CLASS(DataBase, "Halcyra.Gamelib.Data.DataBase", System::Object)

 public:
  virtual ~DataBase() = default;
};

}  // namespace Halcyra::Gamelib::Data

namespace Halcyra::Gamelib::ChildProfile {

// One level's progress.
class LevelDataBase {
  SYSTEM_CLASS(LevelDataBase, "Halcyra.Gamelib.ChildProfile.LevelDataBase", System::Object)

 public:
  static void Describe(auto& t) {
    t.Field("Complited", &LevelDataBase::Complited)
        .Field("LevelStartCount", &LevelDataBase::LevelStartCount)
        .Field("LevelSeen", &LevelDataBase::LevelSeen);
  }

  virtual ~LevelDataBase() = default;
  bool Complited = false;
  std::uint32_t LevelStartCount = 0;
  bool LevelSeen = false;
};

// A level's record under its id.
template <class T>
class LevelDataRecord {
 public:
  virtual ~LevelDataRecord() = default;
  std::int32_t LevelId = 0;
  std::shared_ptr<T> Data;
};

// The rows of a level data controller, in order of first access.
template <class T>
class LevelDataContainer : public Data::DataBase {
 public:
  std::vector<std::shared_ptr<LevelDataRecord<T>>> Rows;
};

// A level's record under an index of any kind (the partner course uses
// level names).
template <class D, class I>
class LevelIndexedData {
 public:
  virtual ~LevelIndexedData() = default;
  std::shared_ptr<D> Data;
  I Index{};
};

template <class D, class I>
class ILevelsDataContainer {
 public:
  virtual ~ILevelsDataContainer() = default;
  virtual std::vector<std::shared_ptr<LevelIndexedData<D, I>>>& LevelsData() = 0;
};

template <class D, class I>
class LevelListDataContainer : public Data::DataBase, public virtual ILevelsDataContainer<D, I> {
 public:
  std::vector<std::shared_ptr<LevelIndexedData<D, I>>>& LevelsData() override { return _levelsData; }
  std::vector<std::shared_ptr<LevelIndexedData<D, I>>> _levelsData;
};

// Closed types of the record templates are registered on first use; their
// element records first, so that a file naming them can be read.
template <class T>
System::TypeDescription DescribeType(System::TypeTag<LevelDataRecord<T>>) {
  return System::DescribeGenericClass<LevelDataRecord<T>, System::Object>(
      "Halcyra.Gamelib.ChildProfile.LevelDataRecord`1", System::TypeArgs<T>(), [](auto& t) {
        t.Field("LevelId", &LevelDataRecord<T>::LevelId).Field("Data", &LevelDataRecord<T>::Data);
      });
}
template <class T>
System::TypeDescription DescribeType(System::TypeTag<LevelDataContainer<T>>) {
  (void)System::TypeOf<LevelDataRecord<T>>();
  return System::DescribeGenericClass<LevelDataContainer<T>, Data::DataBase>(
      "Halcyra.Gamelib.ChildProfile.LevelDataContainer`1", System::TypeArgs<T>(),
      [](auto& t) { t.Field("Rows", &LevelDataContainer<T>::Rows); });
}
template <class D, class I>
System::TypeDescription DescribeType(System::TypeTag<LevelIndexedData<D, I>>) {
  return System::DescribeGenericClass<LevelIndexedData<D, I>, System::Object>(
      "Halcyra.Gamelib.ChildProfile.LevelIndexedData`2", System::TypeArgs<D, I>(), [](auto& t) {
        t.Field("Data", &LevelIndexedData<D, I>::Data).Field("Index", &LevelIndexedData<D, I>::Index);
      });
}
template <class D, class I>
System::TypeDescription DescribeType(System::TypeTag<LevelListDataContainer<D, I>>) {
  (void)System::TypeOf<LevelIndexedData<D, I>>();
  return System::DescribeGenericClass<LevelListDataContainer<D, I>, Data::DataBase>(
      "Halcyra.Gamelib.ChildProfile.LevelListDataContainer`2", System::TypeArgs<D, I>(),
      [](auto& t) { t.Field("_levelsData", &LevelListDataContainer<D, I>::_levelsData); });
}

}  // namespace Halcyra::Gamelib::ChildProfile
