/*
 * Expands a composite pattern in one left-to-right pass, copying literal text and replacing each
 * item with its argument's text. An item is parsed completely before its index is checked, then a
 * custom formatter may supply the text, otherwise the argument renders itself, and padding comes
 * last. A syntax error throws, so partial output is never returned.
 */
#include "platform/runtime/format.h"

#include "platform/runtime/exceptions.h"
#include "platform/runtime/utf16.h"

namespace System {

std::string FormatArg::Text(std::string_view format) const {
  switch (_kind) {
    case Kind::Bool: return _i ? "True" : "False";
    // Signed values of up to four bytes were widened into _i, so narrowing back loses nothing.
    case Kind::Int32: return FormatInt32(static_cast<std::int32_t>(_i), format);
    case Kind::Int64: return FormatInt64(_i, format);
    case Kind::UInt32: return FormatUInt32(static_cast<std::uint32_t>(_u), format);
    case Kind::UInt64: return FormatUInt64(_u, format);
    case Kind::Single: return FormatSingle(_f, format);
    case Kind::Double: return FormatDouble(_d, format);
    case Kind::Char: return std::string(1, static_cast<char>(_i));
    case Kind::String: return std::string(_s);
    // _obj points at the caller's object, which must still be alive here; _fn knows its real type.
    case Kind::Object: return _fn(_obj, format);
  }
  return {};
}

namespace {
[[noreturn]] void Bad() { throw FormatException("Input string was not in a correct format."); }
}  // namespace

std::string FormatList(std::string_view p, const FormatArg* args, std::size_t count) {
  return FormatList(p, args, count, nullptr);
}

std::string FormatList(std::string_view p, const FormatArg* args, std::size_t count,
                       const ICustomFormatter* formatter) {
  std::string out;
  // Only an estimate; the string still grows if the arguments need more.
  out.reserve(p.size() + 16 * count);
  std::size_t i = 0;
  while (i < p.size()) {
    char c = p[i];
    if (c == '}') {
      if (i + 1 < p.size() && p[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      Bad();
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < p.size() && p[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    ++i;
    // index
    std::size_t index = 0;
    bool any = false;
    while (i < p.size() && p[i] >= '0' && p[i] <= '9') {
      index = index * 10 + static_cast<std::size_t>(p[i] - '0');
      // Checked after each digit, so the next multiplication cannot overflow however long the
      // digit run is.
      if (index > 1'000'000) Bad();
      any = true;
      ++i;
    }
    // Refuses "{}" and also "{ 0}", since spaces are skipped only after the index.
    if (!any) Bad();
    while (i < p.size() && p[i] == ' ') ++i;
    // alignment
    long width = 0;
    bool left = false;
    if (i < p.size() && p[i] == ',') {
      ++i;
      while (i < p.size() && p[i] == ' ') ++i;
      if (i < p.size() && p[i] == '-') {
        left = true;
        ++i;
      }
      bool digits = false;
      while (i < p.size() && p[i] >= '0' && p[i] <= '9') {
        width = width * 10 + (p[i] - '0');
        if (width > 1'000'000) Bad();
        digits = true;
        ++i;
      }
      if (!digits) Bad();
      while (i < p.size() && p[i] == ' ') ++i;
    }
    // format string
    std::string format;
    bool hasFormat = false;
    if (i < p.size() && p[i] == ':') {
      hasFormat = true;
      ++i;
      for (;;) {
        if (i >= p.size()) Bad();
        if (p[i] == '}') {
          // A doubled brace is taken as a pair before a single one can close the item, so
          // "{0:x}}}" yields the format "x}".
          if (i + 1 < p.size() && p[i + 1] == '}') {
            format.push_back('}');
            i += 2;
            continue;
          }
          break;
        }
        if (p[i] == '{') {
          if (i + 1 < p.size() && p[i + 1] == '{') {
            format.push_back('{');
            i += 2;
            continue;
          }
          Bad();
        }
        format.push_back(p[i++]);
      }
    }
    if (i >= p.size() || p[i] != '}') Bad();
    ++i;
    // Also keeps a null args from being read when count is 0.
    if (index >= count)
      throw FormatException(
          "Index (zero based) must be greater than or equal to zero and less than the size of "
          "the argument list.");
    std::optional<std::string> custom;
    // "{0:}" passes an empty format and "{0}" passes none. A returned empty string still counts as
    // the item's text; only nullopt falls back.
    if (formatter) {
      custom = formatter->Format(
          hasFormat ? std::optional<std::string_view>(format) : std::nullopt, args[index]);
    }
    std::string text = custom ? std::move(*custom) : args[index].Text(format);
    // Text wider than the field gives a negative pad and is kept whole. Width 6 with a length of 2
    // gives 4 spaces, placed after the text if the alignment was negative.
    long pad = width - static_cast<long>(Utf16Length(text));
    if (pad > 0 && !left) out.append(static_cast<std::size_t>(pad), ' ');
    out += text;
    if (pad > 0 && left) out.append(static_cast<std::size_t>(pad), ' ');
  }
  return out;
}

}  // namespace System
