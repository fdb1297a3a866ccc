/*
 * Wraps std::filesystem and file streams behind static file, folder and path calls that report
 * failures as System exceptions. Whole-file reads go through ReadRaw and writes and appends
 * through WriteRaw, so the text and byte forms differ only in what they do to the bytes before or
 * after. Folder listings share List, which filters names with Matches. The Path functions, except
 * GetFullPath, work on the string alone and know only '/' as separator. Nothing is cached here:
 * each call asks the disk or the current device again.
 */
#include "platform/engine/assets/file_system.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <system_error>

#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace fs = std::filesystem;

namespace {

// Chooses between the two "missing" errors: a parent that is not a folder gives
// DirectoryNotFoundException, otherwise FileNotFoundException. A bare name such as "a.txt" has an
// empty parent and so counts as a missing file.
[[noreturn]] void ThrowMissing(const std::string& path) {
  std::error_code ec;
  auto parent = fs::path(path).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec))
    throw System::DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
  throw System::FileNotFoundException("Could not find file '" + path + "'.");
}

std::string ReadRaw(const std::string& path) {
  std::error_code ec;
  // A folder also fails this test, so reading one reports a missing file instead of a stream
  // error.
  if (!fs::is_regular_file(path, ec)) ThrowMissing(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw System::IOException("Cannot read the file '" + path + "'.");
  std::stringstream buffer;
  // Copying an empty file sets the fail bit on buffer, not on in; the state is deliberately not
  // tested, and the result is an empty string.
  buffer << in.rdbuf();
  return buffer.str();
}

void WriteRaw(const std::string& path, const char* data, std::size_t size, bool append) {
  std::error_code ec;
  auto parent = fs::path(path).parent_path();
  // Tested before opening, because a stream failure alone would not tell a missing folder from an
  // unwritable file.
  if (!parent.empty() && !fs::is_directory(parent, ec))
    throw System::DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
  // Binary mode keeps line endings and encoded text byte for byte. Both modes create a missing
  // file; trunc drops old content, while app puts the data behind it.
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out) throw System::IOException("Cannot write the file '" + path + "'.");
  out.write(data, static_cast<std::streamsize>(size));
  if (!out) throw System::IOException("Cannot write the file '" + path + "'.");
}

// Compares name from index n with pattern from index p, case-sensitively and byte by byte, so '?'
// takes one byte, not one UTF-8 character. Both must be used up together for a match.
bool Matches(const std::string& name, const std::string& pattern, std::size_t n = 0,
             std::size_t p = 0) {
  while (p < pattern.size()) {
    if (pattern[p] == '*') {
      // Tries each possible length for '*', from nothing up to the whole rest of the name, hence
      // the <=. For "a.json" against "*.json", k = 0 fails on 'a' against '.', and k = 1 matches
      // the rest.
      for (std::size_t k = n; k <= name.size(); ++k)
        if (Matches(name, pattern, k, p + 1)) return true;
      return false;
    }
    if (n >= name.size() || (pattern[p] != '?' && pattern[p] != name[n])) return false;
    ++n;
    ++p;
  }
  return n == name.size();
}

std::vector<std::string> List(const std::string& path, bool files, const std::string& pattern) {
  std::error_code ec;
  if (!fs::is_directory(path, ec))
    throw System::DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
  std::vector<std::string> out;
  for (auto& entry : fs::directory_iterator(path, ec)) {
    // Entries that are neither regular files nor folders fall out of both kinds of listing.
    bool isFile = entry.is_regular_file(ec);
    bool isDir = entry.is_directory(ec);
    if ((files && isFile) || (!files && isDir))
      if (Matches(entry.path().filename().string(), pattern)) out.push_back(entry.path().string());
  }
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

bool File::Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::string File::ReadAllText(const std::string& path) {
  std::string text = ReadRaw(path);
  // The casts matter where char is signed: there the byte 0xEF is negative and would never equal
  // the int 0xEF.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.erase(0, 3);
  return text;
}

std::string File::ReadAllText(const std::string& path, const System::Text::Encoding& encoding) {
  // Kept in a named local because the span below only views its bytes.
  const std::string raw = ReadRaw(path);
  return System::Text::Encoding::DecodeDetectingByteOrderMark(
      std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()), encoding);
}

Bytes File::ReadAllBytes(const std::string& path) {
  std::string raw = ReadRaw(path);
  return Bytes(raw.begin(), raw.end());
}

void File::WriteAllText(const std::string& path, const std::string& text, bool withBom) {
  std::string data = withBom ? std::string("\xEF\xBB\xBF") + text : text;
  WriteRaw(path, data.data(), data.size(), false);
}

void File::WriteAllText(const std::string& path, const std::string& text,
                        const System::Text::Encoding& encoding) {
  // The output starts as the preamble and the body is appended, so an encoding with an empty
  // preamble writes just the text.
  Bytes data = encoding.GetPreamble();
  const Bytes body = encoding.GetBytes(text);
  data.insert(data.end(), body.begin(), body.end());
  WriteRaw(path, reinterpret_cast<const char*>(data.data()), data.size(), false);
}

void File::WriteAllBytes(const std::string& path, const Bytes& bytes) {
  WriteRaw(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), false);
}

void File::AppendAllText(const std::string& path, const std::string& text) {
  WriteRaw(path, text.data(), text.size(), true);
}

void File::AppendAllBytes(const std::string& path, const Bytes& bytes) {
  WriteRaw(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), true);
}

void File::Delete(const std::string& path) {
  std::error_code ec;
  auto parent = fs::path(path).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec))
    throw System::DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
  // fs::remove would also delete an empty folder, so folders are refused first.
  if (fs::is_directory(path, ec))
    throw System::IOException("Access to the path '" + path + "' is denied.");
  // Removing a missing file is not an error to fs::remove: it returns false with ec clear, and the
  // call ends quietly.
  fs::remove(path, ec);
  if (ec) throw System::IOException("Cannot delete the file '" + path + "': " + ec.message());
}

void File::Move(const std::string& from, const std::string& to) {
  if (!Exists(from)) ThrowMissing(from);
  std::error_code ec;
  // Needed because a POSIX rename silently replaces an existing target file.
  if (fs::exists(to, ec)) throw System::IOException("Cannot create a file when that file already exists.");
  fs::rename(from, to, ec);
  if (ec) throw System::IOException("Cannot move '" + from + "' to '" + to + "': " + ec.message());
}

void File::Copy(const std::string& from, const std::string& to, bool overwrite) {
  if (!Exists(from)) ThrowMissing(from);
  std::error_code ec;
  if (!overwrite && fs::exists(to, ec))
    throw System::IOException("The file '" + to + "' already exists.");
  // Overwriting can always be allowed here, since the check above has already thrown when the
  // caller forbade it.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) throw System::IOException("Cannot copy '" + from + "' to '" + to + "': " + ec.message());
}

std::int64_t File::Length(const std::string& path) {
  if (!Exists(path)) ThrowMissing(path);
  std::error_code ec;
  return static_cast<std::int64_t>(fs::file_size(path, ec));
}

bool Directory::Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

void Directory::CreateDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // An error counts only if the folder is still not there afterwards.
  if (ec && !fs::is_directory(path))
    throw System::IOException("Cannot create the folder '" + path + "': " + ec.message());
}

void Directory::Delete(const std::string& path, bool recursive) {
  std::error_code ec;
  if (!fs::is_directory(path, ec))
    throw System::DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
  if (recursive) {
    fs::remove_all(path, ec);
  } else {
    // Tested separately so that a folder with content gets its own message instead of the general
    // one below.
    if (!fs::is_empty(path, ec)) throw System::IOException("The directory is not empty. : '" + path + "'");
    fs::remove(path, ec);
  }
  if (ec) throw System::IOException("Cannot delete the folder '" + path + "': " + ec.message());
}

std::vector<std::string> Directory::GetFiles(const std::string& path, const std::string& pattern) {
  return List(path, true, pattern);
}

std::vector<std::string> Directory::GetDirectories(const std::string& path) {
  return List(path, false, "*");
}

// Joins with exactly one '/' between: "a" and "b", or "a/" and "b", both give "a/b". A b that
// starts with '/' is absolute and replaces a.
std::string Path::Combine(const std::string& a, const std::string& b) {
  if (b.empty()) return a;
  if (a.empty() || b.front() == '/') return b;
  return a.back() == '/' ? a + b : a + "/" + b;
}

std::string Path::Combine(const std::string& a, const std::string& b, const std::string& c) {
  // Joins from the left, so an absolute part discards everything before it: "a", "/b", "c" gives
  // "/b/c".
  return Combine(Combine(a, b), c);
}

std::string Path::GetFileName(const std::string& path) {
  auto slash = path.find_last_of('/');
  // A path ending in '/' gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Path::GetFileNameWithoutExtension(const std::string& path) {
  std::string name = GetFileName(path);
  // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty string.
  auto dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Path::GetExtension(const std::string& path) {
  std::string name = GetFileName(path);
  auto dot = name.find_last_of('.');
  // A trailing dot, as in "name.", counts as no extension.
  if (dot == std::string::npos || dot + 1 == name.size()) return {};
  return name.substr(dot);
}

std::string Path::ChangeExtension(const std::string& path, const std::string& extension) {
  // The dot is searched in the name only, so one in a folder such as "v1.2/data" is left alone.
  std::string name = GetFileName(path);
  auto dot = name.find_last_of('.');
  // Cuts the dot and what follows off the full path: "dir/a.txt" has 9 characters, its name 5 with
  // the dot at 1, so 9 - (5 - 1) = 5 leaves "dir/a".
  std::string base = dot == std::string::npos ? path : path.substr(0, path.size() - (name.size() - dot));
  if (extension.empty()) return base;
  return base + (extension.front() == '.' ? extension : "." + extension);
}

std::string Path::GetDirectoryName(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  // For "/a" the cut below would give an empty string and lose the root.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Path::GetFullPath(const std::string& path) {
  std::error_code ec;
  // Relative paths start at the process's working folder. "." and ".." are resolved by text alone,
  // without following symbolic links: "/a/b/../c" becomes "/a/c".
  return fs::absolute(path, ec).lexically_normal().string();
}

std::string Application::PersistentDataPath() {
  return Device::Current().PersistentDataPath().string();
}

std::string Application::StreamingAssetsPath() {
  return (Device::Current().ContentPath() / "streaming").string();
}

std::string Application::DataPath() { return Device::Current().ContentPath().string(); }

std::string Application::TemporaryCachePath() {
  // The suffix is added to the string, not joined as a path, so the cache lies beside the
  // persistent folder and not inside it.
  std::string path = Device::Current().PersistentDataPath().string() + "-cache";
  Directory::CreateDirectory(path);
  return path;
}

}  // namespace Eng
