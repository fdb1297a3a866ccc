#pragma once
// Replacing a file so that a reader (or the next run) sees either the old
// content or the new one, never a part: the bytes go to "<path>.tmp" beside
// the target, are flushed to the disk, and the temporary file is then renamed
// over the target (and the folder entry flushed).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Eng {

// Throws System::IOException (the target is then unchanged). The folder must
// exist (System::DirectoryNotFoundException otherwise). `mode` is the new
// file's permission bits (0644 unless asked; 0600 for owner-only files), set
// on the temporary file whatever mode an older temporary file had.
void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644);

// Fault injection for tests, per device: the next atomic write of the
// current device stops after `bytes` bytes as a process killed in the middle
// would (the partial temporary file stays behind) and throws IOException.
struct AtomicWriteFaults {
  static void InterruptNextWriteAfter(std::size_t bytes);
  static void Clear();
};

}  // namespace Eng
