/*
 * Checks the secure store against real files in a fresh device folder, through its two delicate
 * paths: moving a secret out of the general storage when the first write fails, and replacing a
 * damaged file. Both tests finish by opening a second store on the same folder, which shows that
 * the value comes from the disk and not from the first store's memory.
 */
#include "appservices/account/secure_storage_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "engine/storage/storage_service.h"
#include "platform/engine/assets/atomic_file.h"
#include "platform/engine/device/device.h"

namespace Halcyra::Gamelib::Account {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A device of its own (a fresh persistent folder) with the general storage
// an older build left a secret in.
struct SecretDevice {
  SecretDevice() : scope(device) {
    Eng::AtomicWriteFaults::Clear();
    clear->Set("Account.RefreshToken", "old-secret");
    clear->Save();
  }
  // The order of these members matters: the device is built first, the scope then takes it, and
  // the general storage is created last, inside that scope.
  Eng::Device device;
  Eng::Device::Scope scope;
  std::shared_ptr<Quarn::Storage::StorageService> clear =
      std::make_shared<Quarn::Storage::StorageService>();
};

TEST(SecureStorageServiceTest, TheClearCopyGoesOnlyOnceTheSecureFileHoldsTheSecret) {
  SecretDevice d;
  SecureStorageService secure(d.clear);
  // Armed after the fixture's own save, so that the interrupted write is the one Get starts
  // through the take-over.
  Eng::AtomicWriteFaults::InterruptNextWriteAfter(3);  // the secure file's write fails
  // The value is served from memory although the write failed.
  EXPECT_EQ(secure.Get("Account.RefreshToken"), "old-secret");
  EXPECT_TRUE(d.clear->Exists("Account.RefreshToken")) << "kept: nothing else holds it";
  auto errors = d.device.Log().Messages(Eng::LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("[SecureStorage] Cannot write 'secure_settings.json': "))
      << errors[0];
  EXPECT_FALSE(std::filesystem::exists(secure.FilePath()));

  // The next access writes it, and only then is the clear copy removed.
  EXPECT_TRUE(secure.Exists("Account.RefreshToken"));
  EXPECT_FALSE(d.clear->Exists("Account.RefreshToken"));
  EXPECT_EQ(ReadFile(secure.FilePath()), R"({"Account.RefreshToken":"old-secret"})");
  // The clear copy is gone by now, so only the file can supply this value.
  EXPECT_EQ(SecureStorageService(d.clear).Get("Account.RefreshToken"), "old-secret");
  // Still the one error from the first attempt: the retry and the second store logged none.
  EXPECT_EQ(d.device.Log().Messages(Eng::LogType::Error).size(), 1u);
}

TEST(SecureStorageServiceTest, AFileThatDoesNotReadIsKeptAsideOwnerOnlyBeforeTheNextWrite) {
  SecretDevice d;
  const auto path = d.device.PersistentDataPath() / SecureStorageService::kDefaultFileName;
  {
    // The inner block closes the stream, so the text is on disk before the store's constructor
    // reads it.
    std::ofstream out(path, std::ios::binary);
    out << "{\"Account.Session\": torn";
  }
  ::chmod(path.c_str(), 0600);
  SecureStorageService secure(nullptr);
  EXPECT_FALSE(secure.Exists("Account.Session"));
  secure.Set("Account.Session", "s-2");
  // Set changes memory only; this call moves the torn file aside and then writes the new one.
  secure.Save();
  const std::string aside = path.string() + ".corrupt";
  EXPECT_EQ(ReadFile(aside), "{\"Account.Session\": torn");
  struct stat info {};
  ASSERT_EQ(::stat(aside.c_str(), &info), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(SecureStorageService(nullptr).Get("Account.Session"), "s-2");
}

}  // namespace
}  // namespace Halcyra::Gamelib::Account
