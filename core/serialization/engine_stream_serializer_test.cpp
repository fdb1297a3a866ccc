/*
 * Checks the value encodings byte for byte, deep copies of linked and unlinked objects, the
 * per-device service and the engine's type registry. In the fixture tests Written fills the
 * serializer's buffer and hands back the bytes, and ReadFrom loads them into the same serializer,
 * so single values can be tested without an object around them. The service tests create their own
 * devices and switch between them with Device::Scope, because Instance() depends on which device
 * is current.
 */
#include "core/serialization/engine_stream_serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/serialization/serialization_test_support.h"
#include "core/grid/grid_types.h"
#include "core/numeric/float_elapsed.h"
#include "core/numeric/integer2.h"
#include "core/numeric/scalar2.h"
#include "core/services/service_container.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/engine_types.h"

namespace Quarn::Serialization::Testing {
namespace {

class EngineStreamSerializerTest : public SerializerTest {
 protected:
  template <class F>
  Bytes Written(F&& write) {
    // Without the reset, bytes of an earlier write could precede the new ones. The result is a
    // copy, so it stays valid when ReadFrom reuses the serializer.
    serializer->Reset();
    write(static_cast<IStreamSerializer&>(*serializer));
    auto span = serializer->WrittenBytes();
    return Bytes(span.begin(), span.end());
  }
  IStreamSerializer& ReadFrom(const Bytes& bytes) {
    serializer->SetBytes(std::span<const std::uint8_t>(bytes));
    return *serializer;
  }
};

// Floats are compared by their bits because a NaN is unequal to itself and -0.0f equals 0.0f, so
// comparing values would fail for the one and miss a lost sign in the other.
std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

TEST_F(EngineStreamSerializerTest, FloatsKeepTheirBitPatterns) {
  float nan;
  // A quiet NaN with further mantissa bits set, so replacing it with a default NaN on the way
  // would show.
  const std::uint32_t nanBits = 0x7FC12345u;
  std::memcpy(&nan, &nanBits, 4);
  const float values[] = {-0.0f, std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), nan,
                          std::numeric_limits<float>::denorm_min(), 1.0f};
  for (float v : values) {
    SCOPED_TRACE(Bits(v));
    const Bytes bytes = Written([&](IStreamSerializer& s) { s.WriteFloat(v); });
    // The expected bytes come from shifts, lowest byte first, so the check does not depend on the
    // byte order of the host.
    EXPECT_EQ(bytes, (Bytes{static_cast<std::uint8_t>(Bits(v)), static_cast<std::uint8_t>(Bits(v) >> 8),
                            static_cast<std::uint8_t>(Bits(v) >> 16),
                            static_cast<std::uint8_t>(Bits(v) >> 24)}));
    EXPECT_EQ(Bits(ReadFrom(bytes).ReadFloat()), Bits(v));
  }
  // Only the sign bit of -0.0f is set, and it lands in the last byte.
  EXPECT_EQ(Written([](IStreamSerializer& s) { s.WriteFloat(-0.0f); }), (Bytes{0, 0, 0, 0x80}));
}

TEST_F(EngineStreamSerializerTest, VectorsCountersAndPairs) {
  FloatElapsed elapsedValue(2.0f);
  elapsedValue.Value = 0.5f;
  const Bytes elapsed = Written([&](IStreamSerializer& s) { s.WriteFloatElapsed(elapsedValue); });
  // 0.5f is 0x3F000000 and 2.0f is 0x40000000: the current value comes first, then the target.
  EXPECT_EQ(elapsed, (Bytes{0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x40}));
  const FloatElapsed e = ReadFrom(elapsed).ReadFloatElapsed();
  EXPECT_EQ(e.Value, 0.5f);
  EXPECT_EQ(e.Target, 2.0f);

  FloatRemaining remainingValue;
  remainingValue.Value = 0.5f;
  remainingValue.Initial = 2.0f;
  const Bytes remaining = Written([&](IStreamSerializer& s) { s.WriteRemaining(remainingValue); });
  // Both counters are written as two floats with nothing to tell them apart, so the reader must
  // know which kind to ask for.
  EXPECT_EQ(remaining, elapsed);
  EXPECT_EQ(ReadFrom(remaining).ReadFloatRemaining().Initial, 2.0f);

  const Bytes vectors = Written([](IStreamSerializer& s) {
    s.Write(Eng::Vector2(1.0f, -2.0f));
    s.Write(Eng::Vector3(0.5f, 0.25f, -1.0f));
  });
  EXPECT_EQ(vectors, (Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F,
                            0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x80, 0xBF}));
  // The reads follow the order of the writes, as each one continues where the last stopped: 8
  // bytes for the 2D vector, then 12 for the 3D one.
  IStreamSerializer& r = ReadFrom(vectors);
  EXPECT_EQ(r.ReadVector2().y, -2.0f);
  EXPECT_EQ(r.ReadVector3().z, -1.0f);

  const Bytes pairs = Written([](IStreamSerializer& s) {
    s.Write(Integer2(-1, 2));
    s.Write(Scalar2(FInt::FromRaw(3), FInt::FromRaw(-4)));
  });
  // Integer2 takes two 4-byte integers and Scalar2 two 8-byte raw values.
  EXPECT_EQ(pairs.size(), 8u + 16u);
  EXPECT_EQ(Bytes(pairs.begin(), pairs.begin() + 8), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}));
  IStreamSerializer& pr = ReadFrom(pairs);
  EXPECT_EQ(pr.ReadInteger2().X, -1);
  EXPECT_EQ(pr.ReadScalar2().Y.RawValue, -4);
}

TEST_F(EngineStreamSerializerTest, DeepCopies) {
  auto row = std::make_shared<Record>();
  row->Count = 1;
  // As the linker's first object, the row gets reference 3. The holder and its child stay
  // unlinked.
  linker->AddLink(row);
  auto holder = std::make_shared<Record>();
  holder->Count = 2;
  holder->Parent = row;
  holder->Children = std::vector<std::shared_ptr<Record>>{std::make_shared<Record>()};

  // Linked objects are shared by the copy, the others copied.
  auto copy = StreamSerializerExtensions::NewCopy(*serializer, holder);
  EXPECT_NE(copy, holder);
  EXPECT_EQ(copy->Count, 2);
  EXPECT_EQ(copy->Parent, row);
  EXPECT_NE((*copy->Children)[0], (*holder->Children)[0]);

  // A linked object itself is copied into a new, unlinked one.
  auto rowCopy = StreamSerializerExtensions::NewCopy(*serializer, row);
  // NewCopy forces the root to be written in full. Without that, the message would carry only
  // reference 3 and reading it would return the row itself.
  EXPECT_NE(rowCopy, row);
  EXPECT_EQ(rowCopy->Count, 1);
  EXPECT_EQ(rowCopy->BufferIndex(), 0);
  // Writing in full must not cost the row its link number, or later messages could no longer refer
  // to it.
  EXPECT_EQ(row->BufferIndex(), 3);

  // Arrays: linked elements shared, the others copied.
  auto list = StreamSerializerExtensions::NewCopy(
      *serializer, std::optional<std::vector<std::shared_ptr<Record>>>({row, holder}));
  EXPECT_EQ((*list)[0], row);
  EXPECT_NE((*list)[1], holder);
  // The holder is copied as an unlinked element, but its Parent still resolves to the linked row.
  EXPECT_EQ((*list)[1]->Parent, row);
}

TEST_F(EngineStreamSerializerTest, DeserializingAnotherRootClassFails) {
  const Bytes bytes = serializer->Serialize(std::make_shared<Mode>());
  // The message holds a Mode, and asking for a Record must throw rather than return null or a
  // wrongly typed object.
  EXPECT_THROW(StreamSerializerExtensions::Deserialize<Record>(*serializer, std::span<const std::uint8_t>(bytes)),
               System::InvalidCastException);
}

TEST_F(EngineStreamSerializerTest, AGridOfGeneratorsTravelsWithItsGenerators) {
  auto grid = std::make_shared<Grid::RandomGrid>(
      Integer2(2, 1), [](std::int32_t, std::int32_t) { return std::make_shared<FastRandom>(5); });
  grid->Set(1, 0, grid->Get(0, 0));  // one generator in both tiles
  // One draw moves the generator past its starting state, so a copy merely seeded with 5 again
  // would give a different next number below.
  grid->Get(0, 0)->Next();
  const Bytes bytes = serializer->Serialize(grid);
  // Root, the grid's sizes and tiles (count, two references to object 2),
  // the generator's state; ids 6 and 2.
  EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), (Bytes{2, 0, 0, 0, 6, 0, 2, 0}));
  auto back = Read<Grid::RandomGrid>(bytes);
  ASSERT_EQ(back->Tiles().size(), 2u);
  // Both tiles must share one generator after reading too. Two separate copies would each give the
  // same sequence instead of taking turns in one.
  EXPECT_EQ(back->Get(0, 0), back->Get(1, 0));
  EXPECT_EQ(back->Get(0, 0)->Next(), grid->Get(0, 0)->Next());
}

TEST_F(EngineStreamSerializerTest, AGridWithoutSizesTravels) {
  auto grid = std::make_shared<Grid::RandomGrid>();
  auto back = Read<Grid::RandomGrid>(serializer->Serialize(grid));
  ASSERT_NE(back, nullptr);
  // The grid object itself arrives, and having no sizes is part of its contents: IsNull is true
  // although the pointer is not null.
  EXPECT_TRUE(back->IsNull());
  EXPECT_EQ(back->Size(), Integer2(0, 0));
}

TEST(StreamSerializerService, InitialisedByThePermanentLayer) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto service = CreateStreamSerializerService(TestRegistry());
  Service::ServiceContainer::PermanentServices()->Add<EngineStreamSerializerService>(service);
  // Adding the service to the layer does not register it; that happens when the layer is
  // initialised.
  EXPECT_EQ(EngineStreamSerializerService::Instance(), nullptr);
  Service::ServiceContainer::InitializeLayer(Service::ServiceContainer::PermanentLayerId);
  EXPECT_EQ(EngineStreamSerializerService::Instance(), service);
  EXPECT_EQ(System::TypeOf<EngineStreamSerializerService>().FullName(),
            "Quarn.Serialization.StreamSerializerService`1[Quarn.Serialization.EngineStreamSerializer]");
}

TEST(StreamSerializerService, OneInstancePerDevice) {
  Eng::Device first;
  Eng::Device second;
  std::shared_ptr<EngineStreamSerializerService> firstService;
  {
    Eng::Device::Scope scope(first);
    EXPECT_EQ(EngineStreamSerializerService::Instance(), nullptr);
    // The current service is looked up before the argument is used, so the missing service is what
    // throws here.
    EXPECT_THROW(EngineStreamSerializerUtil::Serialize(nullptr), System::InvalidOperationException);
    firstService = CreateStreamSerializerService(TestRegistry());
    // The default size of 1024 doubles to 2048, which is already a power of two.
    EXPECT_EQ(firstService->Serializer().Buffer().size(), 2048u);
    EXPECT_NE(firstService->Serializer().Linker(), nullptr);
    firstService->Initialize();
    EXPECT_EQ(EngineStreamSerializerService::Instance(), firstService);
  }
  {
    Eng::Device::Scope scope(second);
    // The slot belongs to the device, so the first device's service is not visible here.
    EXPECT_EQ(EngineStreamSerializerService::Instance(), nullptr);
    auto secondService = CreateStreamSerializerService(TestRegistry());
    secondService->Initialize();
    EXPECT_EQ(EngineStreamSerializerService::Instance(), secondService);
    // A message from the first device reads on the second.
    auto packet = std::make_shared<Network::ValuePacket<std::int32_t>>(41);
    Bytes bytes;
    {
      // The inner scope makes the first device current just for the writing; when it ends, the
      // second is current again and does the reading.
      Eng::Device::Scope back(first);
      bytes = EngineStreamSerializerUtil::Serialize(packet);
    }
    EXPECT_EQ(EngineStreamSerializerUtil::Deserialize<Network::ValuePacket<std::int32_t>>(bytes)->Value, 41);
    auto copy = EngineStreamSerializerUtil::NewCopy(packet);
    EXPECT_EQ(copy->Value, 41);
  }
  Eng::Device::Scope scope(first);
  // Initialising the second device's service left the first device's instance in place.
  EXPECT_EQ(EngineStreamSerializerService::Instance(), firstService);
}

// ---- the engine registry ----

class SerializableAsset final : public Eng::DataAsset, public SerializableObject {
  SYSTEM_CLASS(SerializableAsset, "Tests.Serialization.SerializableAsset", Eng::DataAsset)

 public:
  bool awakened = false;
  QUARN_WIRE_TYPE_ID(1)
  QUARN_WIRE_DESCRIBED(SerializableAsset)

 protected:
  // The flag lets the test see that the engine's creation steps ran on the asset.
  void Awake() override { awakened = true; }
};

SYSTEM_TYPE_REGISTRATION(RegisterAssetTestTypes, "Tests.SerializationAssets", module,
                         Eng::RegisterEngineTypes) {
  module.Types<SerializableAsset>();
}

TEST(TypeCreatorStreamEngine, TheEngineMakesDataAssets) {
  RegisterSerializationTestTypes();
  RegisterAssetTestTypes();
  Eng::Device device;
  Eng::Device::Scope scope(device);
  // Declared before the registry because the factories added to it capture this counter by
  // reference.
  int given = 0;
  TypeCreatorStreamEngine registry;
  registry.AddType(1, System::TypeOf<SerializableAsset>(), [&] {
    ++given;
    return std::make_shared<SerializableAsset>();
  });
  registry.AddType(2, System::TypeOf<Mode>(), [&] {
    ++given;
    return std::make_shared<Mode>();
  });
  auto asset = std::dynamic_pointer_cast<SerializableAsset>(registry.Create(1));
  ASSERT_NE(asset, nullptr);
  // For a data asset the registry goes through the engine and leaves the given factory uncalled.
  // Mode is not a data asset, so its factory runs and the count below becomes 1.
  EXPECT_EQ(given, 0);
  EXPECT_TRUE(asset->awakened);  // adopted by the device's world
  EXPECT_TRUE(asset->IsAlive());
  EXPECT_NE(registry.Create(2), nullptr);
  EXPECT_EQ(given, 1);
}

}  // namespace
}  // namespace Quarn::Serialization::Testing
