// The configuration record loader: any text is either refused with one line, or loaded into a record that the
// writer puts back in a form the loader reads as the same record.
#include <string>

#include "core/DataLoader.h"
#include "fuzz/FuzzTarget.h"

using namespace quobble;
using quobble::fuzz::FuzzCheck;

QUOBBLE_FUZZ_TARGET(data_record) {
    Data data;
    std::string error;
    if (!ParseData(input, "Data.json", data, error)) {
        FuzzCheck(error.starts_with("Data.json: "), "a refusal names the file");
        FuzzCheck(error.find('\n') == std::string::npos, "a refusal is one line");
        return;
    }
    const nlohmann::json written = ToJson(data);
    Data again;
    FuzzCheck(LoadData(written, again, error), "what is written back loads again");
    FuzzCheck(ToJson(again) == written, "what is written back loads as the same record");
    std::string parsedError;
    Data parsed;
    FuzzCheck(ParseData(written.dump(2), "Data.json", parsed, parsedError), "the written text parses again");
}
