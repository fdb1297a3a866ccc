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

std::optional<std::size_t> TakeFault() {
  Device* device = Device::CurrentOrNull();
  if (!device) return std::nullopt;
  auto* slot = device->FindSlot<FaultSlot>();
  if (!slot) return std::nullopt;
  auto fault = slot->interruptAfter;
  slot->interruptAfter.reset();
  return fault;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw System::IOException(what + " '" + path + "': " + std::strerror(error));
}

bool WriteAll(int fd, const char* data, std::size_t size) {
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
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
  const fs::path target(path);
  const fs::path folder = target.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw System::DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
  const std::string temp = path + ".tmp";
  const auto fault = TakeFault();

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) Fail("Cannot create the file", temp, errno);
  // A temporary file left by an interrupted write keeps its mode through
  // O_CREAT: set the asked one.
  ::fchmod(fd, static_cast<mode_t>(mode));
  if (fault) {
    WriteAll(fd, bytes.data(), std::min(*fault, bytes.size()));
    ::close(fd);
    throw System::IOException("The write of '" + path + "' was interrupted.");
  }
  if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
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
  SyncFolder(folder);
}

void AtomicWriteFaults::InterruptNextWriteAfter(std::size_t bytes) {
  Device::Current().Slot<FaultSlot>().interruptAfter = bytes;
}

void AtomicWriteFaults::Clear() { Device::Current().Slot<FaultSlot>().interruptAfter.reset(); }

}  // namespace Eng
