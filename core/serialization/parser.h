#pragma once
// The bracket-aware tokenizer under the Fon notation. A text becomes a list
// of tokens: plain runs of text (surrounding white space kept), single
// special characters, and bracket groups holding the tokens between their
// brackets. There is no escape character: special characters and brackets
// cannot be part of a plain token, and a closing bracket without an opening
// one is an ordinary character.
//
// Positions and lengths count UTF-16 code units of the text (as the rest of
// the system counts string lengths); GetText converts back to UTF-8.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric/pair.h"
#include "platform/runtime/disposable.h"

namespace Quarn::Parsing {

struct Token {
  // 0 for a plain token; the character for a special token; the opening
  // bracket for a bracket group.
  char16_t Special = 0;
  std::int32_t Start = 0;
  std::int32_t Length = 0;
  // The tokens inside a bracket group; absent (null) for an empty group and
  // for the other kinds.
  std::shared_ptr<std::vector<Token>> Tokens;

  std::int32_t End() const { return Start + Length; }
  bool IsPlain() const { return Special == 0; }
  bool HasTokens() const { return Tokens != nullptr; }
  // The token's extent of the text.
  std::string GetText(std::string_view text) const;
};

class Parser;

// A pooled result: its top-level token list is reused. Dispose clears the
// list and gives the result back to its parser's pool.
class ParsingResult : public System::IDisposable,
                      public std::enable_shared_from_this<ParsingResult> {
 public:
  std::vector<Token> Tokens;
  // Clears Tokens and returns the result to the pool (once; a second call
  // does nothing, so one result is never handed out twice).
  void Dispose() override;

 private:
  friend class Parser;
  struct Pool;
  std::weak_ptr<Pool> _pool;
  bool _taken = false;
};

class Parser {
 public:
  static constexpr int PoolSize = 32;

  // The current device's parser, made on first use.
  static Parser& Instance();

  Parser();

  // The tokens of the whole text, in a pooled result the caller disposes.
  std::shared_ptr<ParsingResult> Parse(std::string_view text,
                                       const std::vector<char16_t>& specialChars,
                                       const std::vector<Pair<char16_t>>& bracketPairs);

  // The number of results waiting in the pool.
  std::size_t PooledCount() const;

 private:
  std::shared_ptr<ParsingResult::Pool> _pool;
};

}  // namespace Quarn::Parsing
