#pragma once
// The programs' command lines, on CLI11. Every option is declared once with
// what it allows (a range of whole numbers, a table of choices), and the
// help text and the error text both come from that declaration. Parse ends a
// bad command line the same way in every program: one line on standard
// error naming the option, the value given and what the option allows, a
// hint to --help, exit code 2, nothing started.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Apps {

// A decimal whole number of [min, max] ("-" only before a negative range).
template <class T>
CLI::Validator WholeNumber(T min, T max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        const std::string range = std::to_string(min) + " to " + std::to_string(max);
        bool digits = !text.empty() && text.size() <= 20;
        for (std::size_t i = 0; digits && i < text.size(); ++i)
          digits = (text[i] >= '0' && text[i] <= '9') || (i == 0 && text[i] == '-' && text.size() > 1);
        if (digits) {
          try {
            const long long value = std::stoll(text);
            if (value >= static_cast<long long>(min) && value <= static_cast<long long>(max)) return {};
          } catch (const std::out_of_range&) {
          }
        }
        return "'" + text + "' is not a whole number from " + range;
      },
      "");
}

// A whole-number option: the help says its range and its default (the
// value the variable holds now).
template <class T>
CLI::Option* AddNumber(CLI::App& app, const std::string& name, T& value, T min, T max, const std::string& help,
                       const std::string& typeName = "N") {
  return app
      .add_option(name, value,
                  help + " (" + std::to_string(min) + " to " + std::to_string(max) + "; default " +
                      std::to_string(value) + ")")
      ->type_name(typeName)
      ->check(WholeNumber(min, max));
}

// A whole-number option the command line must give (no default).
template <class T>
CLI::Option* AddRequiredNumber(CLI::App& app, const std::string& name, T& value, T min, T max,
                               const std::string& help, const std::string& typeName = "N") {
  return app.add_option(name, value, help + " (" + std::to_string(min) + " to " + std::to_string(max) + ")")
      ->type_name(typeName)
      ->check(WholeNumber(min, max))
      ->required();
}

// One choice of a choice option: its word on the command line and its value.
template <class T>
struct Choice {
  std::string word;
  T value;
};

template <class T>
std::string ChoiceWords(const std::vector<Choice<T>>& choices, const std::string& between) {
  std::string words;
  for (const auto& choice : choices) words += (words.empty() ? "" : between) + choice.word;
  return words;
}

// An option whose value is one of the table's words; the help lists them
// and names the default (the word of the value the variable holds now).
template <class T>
CLI::Option* AddChoice(CLI::App& app, const std::string& name, T& value, std::vector<Choice<T>> choices,
                       const std::string& help) {
  std::string current;
  for (const auto& choice : choices)
    if (choice.value == value) current = choice.word;
  const std::string words = ChoiceWords(choices, ", ");
  CLI::Validator oneOf(
      [choices, words](std::string& text) -> std::string {
        for (const auto& choice : choices)
          if (choice.word == text) return {};
        return "'" + text + "' is not one of " + words;
      },
      "");
  return app
      .add_option_function<std::string>(
          name,
          [&value, choices](const std::string& text) {
            for (const auto& choice : choices)
              if (choice.word == text) value = choice.value;
          },
          help + (current.empty() ? "" : " (default " + current + ")"))
      ->type_name(ChoiceWords(choices, "|"))
      ->check(oneOf);
}

// The text cut at spaces into lines of at most `width` characters (a word
// longer than that keeps a line of its own); line feeds already there stay.
inline std::string Wrap(const std::string& text, std::size_t width) {
  std::string out, line, word;
  auto flushWord = [&] {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (const char c : text) {
    if (c == ' ') {
      flushWord();
    } else if (c == '\n') {
      flushWord();
      out += line + "\n";
      line.clear();
    } else {
      word += c;
    }
  }
  flushWord();
  return out + line;
}

// The help's layout: option names in a column of 30, their descriptions
// wrapped beside it to 80 characters in all.
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(30); }
  std::string make_option_desc(const CLI::Option* option) const override {
    return Wrap(CLI::Formatter::make_option_desc(option), 50);
  }
};

// A program's command line: its name, what it does and the help's closing
// text (both wrapped to 80 characters), the help's layout.
inline void Describe(CLI::App& app, const std::string& what, const std::string& footer = {}) {
  app.description(Wrap(what, 80));
  if (!footer.empty()) app.footer(Wrap(footer, 80));
  app.formatter(std::make_shared<HelpFormatter>());
}

// Parses the command line: nothing to go on, or the exit code the program
// ends with at once (0 after --help printed the help, 2 after a bad command
// line was named on standard error).
inline std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    std::cerr << app.get_name() << ": " << e.what() << "\n"
              << "(" << app.get_name() << " --help lists the options and what each allows)\n";
    return 2;
  }
}

// A bad command line found after parsing (a value the option's table could
// not know, e.g. a card the catalogue does not have): named as Parse names
// one; the exit code.
inline int Refuse(const CLI::App& app, std::string why) {
  while (!why.empty() && why.back() == '\n') why.pop_back();
  std::cerr << app.get_name() << ": " << why << "\n";
  return 2;
}

}  // namespace Apps
