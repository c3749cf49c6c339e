#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cli {

// Reads a command line against a table of options: "--name" flags and "--name VALUE" options, each written once
// with what it sets. Shared by the game and the leaderboard service, each of which words its own errors.
class OptionReader {
public:
    // A program's wording; "{option}" and "{value}" stand for the option and the value concerned.
    struct Wording {
        std::string unknown = "unknown option '{option}'";
        std::string noValue = "option {option} needs a value";
        // Appended to noValue when the word after the option is another option (see valuesAreNeverOptions).
        std::string optionAsValue = ", not the option '{value}'";
        std::string emptyName = "option {option} needs a name, not an empty text";
        // A value that starts with "--" is taken for a left-out value ("--log --headless"), not read as the value.
        bool valuesAreNeverOptions = true;
    };
    // Converts and checks a value; false with `error` set to the one line that says why.
    using Parse = std::function<bool(const std::string& value, std::string& error)>;

    OptionReader() = default;
    explicit OptionReader(Wording wording) : wording_(std::move(wording)) {}

    // A flag. With `ends`, reading stops at it and succeeds (a help flag that wants nothing else checked).
    OptionReader& Flag(std::vector<std::string> names, bool& target, bool ends = false);
    // Any text, even an empty one.
    OptionReader& Text(std::string name, std::string& target);
    // A file, folder or other name: never empty, which would quietly mean the default.
    OptionReader& Name(std::string name, std::string& target);
    // A value for `parse` to take, once or each time the option is given.
    OptionReader& Value(std::string name, Parse parse);

    // False with `error` set to one line naming the bad option.
    bool Read(const std::vector<std::string>& args, std::string& error) const;

    // `format` with {option} and {value} filled in.
    static std::string Fill(std::string format, const std::string& option, const std::string& value);

private:
    struct Option {
        std::vector<std::string> names;
        bool* flag = nullptr;
        bool ends = false;
        Parse parse;  // options with a value
    };
    const Option* Find(const std::string& name) const;

    Wording wording_;
    std::vector<Option> options_;
};

}  // namespace cli
