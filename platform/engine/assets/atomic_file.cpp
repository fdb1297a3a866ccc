/*
 * Replaces files through a temporary sibling and a rename, which is the one step that changes what
 * a reader of the target sees. A write checks the folder, takes any fault armed for the current
 * device, then creates, fills and closes the temporary file before renaming it. A real failure up
 * to the rename removes the temporary file and throws, while an injected fault leaves it behind.
 * Cleaning up older leftovers comes last, after the new content is in place.
 */
#include "platform/engine/assets/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {

namespace fs = std::filesystem;

struct FaultSlot {
  std::optional<std::size_t> interruptAfter;
};

// Reads and disarms the fault in one step, so it hits a single write. Without a current device or
// a slot there is no fault.
std::optional<std::size_t> TakeFault() {
  Device* device = Device::CurrentOrNull();
  if (!device) return std::nullopt;
  auto* slot = device->FindSlot<FaultSlot>();
  if (!slot) return std::nullopt;
  auto fault = slot->interruptAfter;
  slot->interruptAfter.reset();
  return fault;
}

// Whether the file lies in the current device's own temporary folders,
// which go with the device: waiting for the disk there keeps nothing.
bool InTemporaryFolder(const std::string& path) {
  Device* device = Device::CurrentOrNull();
  if (!device || !device->PersistentDataIsTemporary()) return false;
  const std::string folder = device->PersistentDataPath().string();
  // The trailing slash keeps a sibling such as "<folder>2/a" from matching. The search for "/.."
  // starts at that slash, so "<folder>/../a" is found to leave the folder.
  for (const std::string& own : {folder + "/", folder + "-cache/"})
    if (path.size() > own.size() && path.compare(0, own.size(), own) == 0 &&
        path.find("/..", own.size() - 1) == std::string::npos)
      return true;
  return false;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw System::IOException(what + " '" + path + "': " + std::strerror(error));
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. A signal
  // before any byte was written is simply tried again.
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the rename has already happened, so a folder that cannot be opened is no reason
  // to report a failed write.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

constexpr const char* kTempMark = ".tmp-";

}  // namespace

std::vector<std::string> AtomicWriteLeftovers(const std::string& path) {
  const fs::path target(path);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string prefix = target.filename().string() + kTempMark;
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The 6 is the length of mkostemp's random ending. For "save.json" the prefix has 14
    // characters, so only names of 20 can match.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
      found.push_back((target.parent_path() / name).string());
  }
  return found;
}

bool SetAsideCorruptFile(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // something to move.
  if (!fs::exists(fs::symlink_status(path, ec))) return false;
  fs::rename(path, path + ".corrupt", ec);
  return !ec;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
  const fs::path target(path);
  const fs::path folder = target.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw System::DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
  const auto fault = TakeFault();
  const bool durable = !InTemporaryFolder(path);

  // mkostemp creates the name exclusively (O_EXCL), owner-only.
  std::string temp = path + kTempMark + "XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail("Cannot create the file", path + kTempMark + "XXXXXX", errno);
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    // close and unlink may change errno, so it is saved before the clean-up.
    int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    Fail("Cannot create the file", temp, error);
  }
  if (fault) {
    WriteAll(fd, bytes.data(), std::min(*fault, bytes.size()));
    ::close(fd);
    throw System::IOException("The write of '" + path + "' was interrupted.");
  }
  if (!WriteAll(fd, bytes.data(), bytes.size()) || (durable && ::fsync(fd) != 0)) {
    int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    Fail("Cannot write the file", temp, error);
  }
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    Fail("Cannot write the file", temp, error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    Fail("Cannot replace the file", path, error);
  }
  if (durable) SyncFolder(folder);
  // This write's own temporary file now bears the target's name, so it is not in the list.
  for (const auto& leftover : AtomicWriteLeftovers(path)) ::unlink(leftover.c_str());
}

void AtomicWriteFaults::InterruptNextWriteAfter(std::size_t bytes) {
  Device::Current().Slot<FaultSlot>().interruptAfter = bytes;
}

void AtomicWriteFaults::Clear() { Device::Current().Slot<FaultSlot>().interruptAfter.reset(); }

}  // namespace Eng
