#pragma once
// Reading the file of a store (preferences, the file storage, the secure
// store, a value shared between applications): the file is opened without
// following a symbolic link, so a link planted in its place is never read
// as the store's own content, and what a store logs about a file that does
// not read names where it failed, never what the file holds.
#include <cstddef>
#include <exception>
#include <limits>
#include <string>

namespace Eng {

struct StoreFileRead {
  enum class Kind {
    Missing,  // nothing at the path
    Read,     // a regular file, read whole into `text`
    Link,     // a symbolic link in the file's place: not read
    Failed,   // something else went wrong: `error` says what (no content)
  };
  Kind kind = Kind::Missing;
  std::string text;
  std::string error;
};

// Opens the path with O_NOFOLLOW and reads it whole. Anything that is not a
// regular file (a folder, a device, a pipe) is Failed, and so is a file
// larger than `maxBytes`.
StoreFileRead ReadStoreFile(const std::string& path,
                            std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Why a store's text did not read, for a log line, as "<type>: <reason>":
// a JSON syntax error gives only its position ("System.FormatException: The
// text is not JSON (at byte 7)."), any other error of the JSON reader only
// its number (its messages may quote the text); other exceptions, which
// the stores throw with their own texts, are given as they are.
std::string StoreReadFailure(const std::exception& e);

}  // namespace Eng
