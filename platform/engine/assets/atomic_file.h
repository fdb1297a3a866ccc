#pragma once
// Replacing a file so that a reader (or the next run) sees either the old
// content or the new one, never a part: the bytes go to a temporary file of
// a new name beside the target ("<path>.tmp-XXXXXX", created exclusively, so
// nothing planted under such a name is followed or reused), are flushed to
// the disk, and the temporary file is then renamed over the target (and the
// folder entry flushed). In the current device's own temporary persistent
// folder (a device whose options name none), which goes with the device,
// nothing waits for the disk: the files and the renaming are the same. After
// a replacement, temporary files that killed
// writes of the same target left behind are removed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Eng {

// Throws System::IOException (the target is then unchanged). The folder must
// exist (System::DirectoryNotFoundException otherwise). `mode` is the new
// file's permission bits (0644 unless asked; 0600 for owner-only files), set
// on the temporary file whatever mode an older temporary file had.
void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644);

// The temporary files of `path` that are there now (killed writes' leftovers).
std::vector<std::string> AtomicWriteLeftovers(const std::string& path);

// A settings file that did not read is kept: before anything new is written
// over it, it is renamed to "<path>.corrupt" (replacing an older one). False
// when there was nothing to move or the rename failed.
bool SetAsideCorruptFile(const std::string& path);

// Fault injection for tests, per device: the next atomic write of the
// current device stops after `bytes` bytes as a process killed in the middle
// would (the partial temporary file stays behind) and throws IOException.
struct AtomicWriteFaults {
  static void InterruptNextWriteAfter(std::size_t bytes);
  static void Clear();
};

}  // namespace Eng
