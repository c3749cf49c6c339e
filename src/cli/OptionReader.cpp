#include "OptionReader.h"

#include <algorithm>

namespace cli {

std::string OptionReader::Fill(std::string format, const std::string& option, const std::string& value) {
    for (const auto& [mark, with] : {std::pair<std::string, const std::string&>{"{option}", option},
                                     std::pair<std::string, const std::string&>{"{value}", value}})
        for (std::size_t at = format.find(mark); at != std::string::npos; at = format.find(mark, at + with.size()))
            format.replace(at, mark.size(), with);
    return format;
}

OptionReader& OptionReader::Flag(std::vector<std::string> names, bool& target, bool ends) {
    options_.push_back({std::move(names), &target, ends, nullptr});
    return *this;
}

OptionReader& OptionReader::Text(std::string name, std::string& target) {
    return Value(std::move(name), [&target](const std::string& value, std::string&) {
        target = value;
        return true;
    });
}

OptionReader& OptionReader::Name(std::string name, std::string& target) {
    const std::string message = Fill(wording_.emptyName, name, "");
    return Value(std::move(name), [&target, message](const std::string& value, std::string& error) {
        if (value.empty()) {
            error = message;
            return false;
        }
        target = value;
        return true;
    });
}

OptionReader& OptionReader::Value(std::string name, Parse parse) {
    options_.push_back({{std::move(name)}, nullptr, false, std::move(parse)});
    return *this;
}

const OptionReader::Option* OptionReader::Find(const std::string& name) const {
    for (const Option& o : options_)
        if (std::find(o.names.begin(), o.names.end(), name) != o.names.end()) return &o;
    return nullptr;
}

bool OptionReader::Read(const std::vector<std::string>& args, std::string& error) const {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Option* option = Find(a);
        if (!option) {
            error = Fill(wording_.unknown, a, "");
            return false;
        }
        if (option->flag) {
            *option->flag = true;
            if (option->ends) return true;
            continue;
        }
        const bool missing = i + 1 >= args.size();
        if (missing || (wording_.valuesAreNeverOptions && args[i + 1].starts_with("--"))) {
            error = Fill(wording_.noValue, a, "");
            if (!missing) error += Fill(wording_.optionAsValue, a, args[i + 1]);
            return false;
        }
        if (!option->parse(args[++i], error)) return false;
    }
    return true;
}

}  // namespace cli
