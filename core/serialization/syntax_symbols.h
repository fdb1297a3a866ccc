#pragma once
// The characters of a bracket notation: nine symbols fixed at construction,
// with the special characters and bracket pairs the tokenizer is given.
#include <vector>

#include "core/numeric/pair.h"

namespace Quarn::Serialization {

class SyntaxSymbols {
 public:
  SyntaxSymbols(char16_t assign, char16_t instructionSplitter, char16_t objectSplitter,
                char16_t enterObject, char16_t exitObject, char16_t arrayStart, char16_t arrayEnd,
                char16_t objectStart, char16_t objectEnd)
      : Assign(assign),
        InstructionSplitter(instructionSplitter),
        ObjectSplitter(objectSplitter),
        EnterObject(enterObject),
        ExitObject(exitObject),
        ArrayStart(arrayStart),
        ArrayEnd(arrayEnd),
        ObjectStart(objectStart),
        ObjectEnd(objectEnd),
        SpecialSymbols{assign, objectSplitter, instructionSplitter, enterObject, exitObject},
        Brackets{Pair<char16_t>(arrayStart, arrayEnd), Pair<char16_t>(objectStart, objectEnd)} {}

  const char16_t Assign;
  const char16_t InstructionSplitter;
  const char16_t ObjectSplitter;
  const char16_t EnterObject;
  const char16_t ExitObject;
  const char16_t ArrayStart;
  const char16_t ArrayEnd;
  const char16_t ObjectStart;
  const char16_t ObjectEnd;
  // Assign, ObjectSplitter, InstructionSplitter, EnterObject, ExitObject.
  const std::vector<char16_t> SpecialSymbols;
  // (ArrayStart, ArrayEnd), (ObjectStart, ObjectEnd).
  const std::vector<Pair<char16_t>> Brackets;
};

}  // namespace Quarn::Serialization
