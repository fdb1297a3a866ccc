/*
 * Cuts a text into plain, special and bracket-group tokens in one pass, recursing into each closed
 * group. Parse takes a result from the pool or makes one, converts the text to UTF-16 and runs the
 * tokenizer over it; the tokens store positions only. The caller reads the tokens and then calls
 * Dispose, which empties the result and puts it back for the next Parse.
 */
#include "core/serialization/parser.h"

#include <algorithm>

#include "platform/engine/device/device.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"

namespace Quarn::Parsing {

// Needs the same text that was parsed, since Start and Length are offsets into the whole of it,
// even for tokens inside groups.
std::string Token::GetText(std::string_view text) const {
  return System::Utf16Substring(text, static_cast<std::size_t>(Start),
                                static_cast<std::size_t>(Length));
}

// The free results, most recently returned last. It starts with room for
// PoolSize results and grows as results come back.
struct ParsingResult::Pool {
  std::vector<std::shared_ptr<ParsingResult>> free;
};

void ParsingResult::Dispose() {
  if (!_taken) return;
  _taken = false;
  Tokens.clear();
  // The pool owns its free results, so the link back is weak to avoid a cycle; once the pool is
  // gone, the result is not returned and ends with its last owner.
  if (auto pool = _pool.lock()) pool->free.push_back(shared_from_this());
}

namespace {

// Holds references only, so the text and both lists must outlive it.
struct Tokenizer {
  const std::u16string& text;
  const std::vector<char16_t>& specials;
  const std::vector<Pair<char16_t>>& brackets;

  bool IsSpecial(char16_t c) const {
    return std::find(specials.begin(), specials.end(), c) != specials.end();
  }
  const Pair<char16_t>* OpeningPair(char16_t c) const {
    for (auto& pair : brackets)
      if (pair.A == c) return &pair;
    return nullptr;
  }
  bool HoldsNonWhiteSpace(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i)
      if (!System::IsWhiteSpace(text[i])) return true;
    return false;
  }
  void EmitPlain(std::vector<Token>& out, std::size_t from, std::size_t to) const {
    // A run of white space alone, or an empty one, gives no token.
    if (!HoldsNonWhiteSpace(from, to)) return;
    Token t;
    t.Start = static_cast<std::int32_t>(from);
    t.Length = static_cast<std::int32_t>(to - from);
    out.push_back(std::move(t));
  }
  // The index of the bracket closing the one at `open`, counting only this
  // pair; npos when there is none.
  std::size_t MatchingClose(std::size_t open, std::size_t to, const Pair<char16_t>& pair) const {
    // In "(a(b)c)" with open at 0, depth goes to 1 at index 2 and back to 0 at 4, and index 6 is
    // returned. The two characters of a pair must differ, because the opening one is tested first.
    int depth = 0;
    for (std::size_t j = open + 1; j < to; ++j) {
      if (text[j] == pair.A) {
        ++depth;
      } else if (text[j] == pair.B) {
        if (depth == 0) return j;
        --depth;
      }
    }
    return std::u16string::npos;
  }

  void Run(std::vector<Token>& out, std::size_t from, std::size_t to) const {
    // Start of the plain text not yet emitted; each special character or closed group moves it
    // past itself.
    std::size_t pending = from;
    for (std::size_t i = from; i < to; ++i) {
      const char16_t c = text[i];
      if (IsSpecial(c)) {
        EmitPlain(out, pending, i);
        Token t;
        t.Special = c;
        t.Start = static_cast<std::int32_t>(i);
        t.Length = 1;
        out.push_back(std::move(t));
        pending = i + 1;
      }
      if (const Pair<char16_t>* pair = OpeningPair(c)) {
        if (i != from) EmitPlain(out, pending, i);
        const std::size_t close = MatchingClose(i, to, *pair);
        if (close == std::u16string::npos) {
          // The text before the bracket is already emitted, so nothing is lost or repeated: "a(b"
          // gives "a" and "(b".
          pending = i;  // the bracket and what follows are plain text
          continue;
        }
        Token group;
        group.Special = c;
        group.Start = static_cast<std::int32_t>(i);
        // Counts both brackets: in "a(b)" the group starts at 1 with length 3, and its inner token
        // starts at 2.
        group.Length = static_cast<std::int32_t>(close - i + 1);
        if (close > i + 1) {
          group.Tokens = std::make_shared<std::vector<Token>>();
          Run(*group.Tokens, i + 1, close);
        }
        out.push_back(std::move(group));
        // The loop's increment then steps past the closing bracket, whose contents the recursive
        // call has already handled.
        i = close;
        pending = close + 1;
      }
    }
    EmitPlain(out, pending, to);
  }
};

}  // namespace

Parser& Parser::Instance() { return Eng::Device::Current().Slot<Parser>(); }

Parser::Parser() : _pool(std::make_shared<ParsingResult::Pool>()) {
  // Only reserves room; results are made when Parse finds the pool empty.
  _pool->free.reserve(PoolSize);
}

std::shared_ptr<ParsingResult> Parser::Parse(std::string_view text,
                                             const std::vector<char16_t>& specialChars,
                                             const std::vector<Pair<char16_t>>& bracketPairs) {
  std::shared_ptr<ParsingResult> result;
  if (!_pool->free.empty()) {
    result = std::move(_pool->free.back());
    _pool->free.pop_back();
  } else {
    result = std::make_shared<ParsingResult>();
    result->_pool = _pool;
  }
  // Marks new and reused results alike, as Dispose ignores one that is not taken.
  result->_taken = true;
  result->Tokens.clear();
  const std::u16string units = System::ToUtf16(text);
  Tokenizer{units, specialChars, bracketPairs}.Run(result->Tokens, 0, units.size());
  return result;
}

std::size_t Parser::PooledCount() const { return _pool->free.size(); }

}  // namespace Quarn::Parsing
