#pragma once
// The command line of lesson-demo and lesson-client.
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "lessons/games/demo/lesson_demo.h"

namespace Demo {

struct Options {
  std::int32_t lessons = 1;
  std::string activity;  // empty: the first classroom card; "all": every choice
  std::int32_t seed = 1;
  Lessons::Games::Demo::AnswerMode answers = Lessons::Games::Demo::AnswerMode::Mixed;
  bool processes = false;
  // lesson-client only
  std::string address;
  std::string name;
  std::uint16_t port = 0;
  std::string data;  // the device's data folder, kept across runs (empty: a fresh one)
};

inline const char* AnswerModeName(Lessons::Games::Demo::AnswerMode mode) {
  switch (mode) {
    case Lessons::Games::Demo::AnswerMode::Right: return "right";
    case Lessons::Games::Demo::AnswerMode::Wrong: return "wrong";
    case Lessons::Games::Demo::AnswerMode::Mixed: return "mixed";
  }
  return "mixed";
}

inline std::optional<Lessons::Games::Demo::AnswerMode> ParseAnswerMode(const std::string& text) {
  if (text == "right") return Lessons::Games::Demo::AnswerMode::Right;
  if (text == "wrong") return Lessons::Games::Demo::AnswerMode::Wrong;
  if (text == "mixed") return Lessons::Games::Demo::AnswerMode::Mixed;
  return std::nullopt;
}

inline bool ParseInt(const std::string& text, long min, long max, long& out) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || !end || *end || value < min || value > max) return false;
  out = value;
  return true;
}

// Parses argv into options; false (with a message) on a bad command line.
inline bool Parse(int argc, char** argv, Options& options, bool client) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    long number = 0;
    if (arg == "--lessons" && !client && value(text) && ParseInt(text, 1, 1000, number)) {
      options.lessons = static_cast<std::int32_t>(number);
    } else if (arg == "--activity" && value(text)) {
      options.activity = text;
    } else if (arg == "--seed" && value(text) && ParseInt(text, 0, 2147483647, number)) {
      options.seed = static_cast<std::int32_t>(number);
    } else if (arg == "--answers" && value(text) && ParseAnswerMode(text)) {
      options.answers = *ParseAnswerMode(text);
    } else if (arg == "--processes" && !client) {
      options.processes = true;
    } else if (arg == "--address" && client && value(text)) {
      options.address = text;
    } else if (arg == "--name" && client && value(text)) {
      options.name = text;
    } else if (arg == "--data" && client && value(text) && !text.empty()) {
      options.data = text;
    } else if (arg == "--port" && client && value(text) && ParseInt(text, 1, 65535, number)) {
      options.port = static_cast<std::uint16_t>(number);
    } else {
      std::cerr << "bad argument: " << arg << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace Demo
