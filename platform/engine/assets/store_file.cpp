/*
 * Reads a store's file whole, up to a size limit, and words the errors a store logs when its text
 * does not parse. The file is opened first and then examined through the open descriptor, so the
 * type and size that are checked belong to the very file that is read. The outcome comes back as a
 * kind, which the caller must look at before using the text or the error.
 */
#include "platform/engine/assets/store_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/engine/device/engine_log.h"

namespace Eng {

namespace {

// Closes the file on every way out of the reader, early returns included. A failed open leaves a
// negative number, which is not closed.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

StoreFileRead Failed(std::string why) {
  StoreFileRead r;
  r.kind = StoreFileRead::Kind::Failed;
  r.error = std::move(why);
  return r;
}

}  // namespace

StoreFileRead ReadStoreFile(const std::string& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a pipe planted in the file's place must not wait
  // for a writer; a regular file reads as it always does.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) {
    // Copied at once, because later calls, even those that build the message, may change errno.
    const int error = errno;
    StoreFileRead r;
    if (error == ENOENT) return r;
    // With O_NOFOLLOW, a symbolic link as the last part of the path makes open fail with ELOOP.
    if (error == ELOOP) {
      r.kind = StoreFileRead::Kind::Link;
      return r;
    }
    return Failed(std::string("the file cannot be opened: ") + std::strerror(error));
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return Failed(std::string("the file cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return Failed("it is not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
    return Failed("the file is larger than " + std::to_string(maxBytes) + " bytes");
  StoreFileRead r;
  r.kind = StoreFileRead::Kind::Read;
  char buffer[64 * 1024];
  while (true) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal arrived before any data was read; the read is simply repeated.
      if (errno == EINTR) continue;
      return Failed(std::string("the file cannot be read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    // The size checked earlier may be out of date by now. With a limit of 100 and 90 bytes held, a
    // read of 11 fails before it is appended, so the text stays within the limit.
    if (r.text.size() + static_cast<std::size_t>(n) > maxBytes)  // grew while read
      return Failed("the file is larger than " + std::to_string(maxBytes) + " bytes");
    r.text.append(buffer, static_cast<std::size_t>(n));
  }
  return r;
}

std::string StoreReadFailure(const std::exception& e) {
  // parse_error derives from json::exception, so it must be tested first or its byte position
  // would be lost.
  if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e))
    return "System.FormatException: The text is not JSON (at byte " + std::to_string(parse->byte) + ").";
  if (const auto* json = dynamic_cast<const nlohmann::json::exception*>(&e))
    return "System.FormatException: The JSON does not read (JSON error " + std::to_string(json->id) + ").";
  return ExceptionEntryText(e);
}

}  // namespace Eng
