// The JSON model loader on arbitrary text: every input either fills a model
// that is consistent and reads back as the same JSON (load, write, load,
// write), or fails with a message-keyed error and leaves the model empty.
// Anything else (another exception, a crash, a leak) is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include <foundation/core/except.hpp>
#include <kf0/io/JSONParser.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "Consistency.hpp"
#include "Owner.hpp"

namespace {

void parse(kf::zero::Model const& model, std::string_view text) {
    kf::zero::io::JSONParser parser;
    parser.setTargetModel(model);
    parser.parseText(text);
}

[[noreturn]] void finding(char const* what) {
    std::fprintf(stderr, "json_model_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const registered = (testmodel::registerTestClasses(), true);
    static_cast<void>(registered);
    kf::zero::Model const model = kf::zero::Model::create();
    try {
        parse(model, std::string_view(reinterpret_cast<char const*>(data), size));
    } catch (foundation::core::except::IMsgIDException const&) {
        if (model.getImpl()->size() != 0) {
            finding("a failed parse left elements in the model");
        }
        return 0;
    }
    if (!testsupport::consistencyFaults(model).empty()) {
        finding("a parse left an inconsistent model");
    }
    std::string const written = kf::zero::io::serializeModel(model).dump();
    kf::zero::Model const again = kf::zero::Model::create();
    parse(again, written);
    if (kf::zero::io::serializeModel(again).dump() != written) {
        finding("a written model reads back as other JSON");
    }
    return 0;
}
