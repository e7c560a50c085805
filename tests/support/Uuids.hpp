#pragma once

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid.hpp>

namespace testsupport {

// The UUID written in the text; throws when the text is none.
inline boost::uuids::uuid uuidOf(char const* text) {
    return boost::uuids::string_generator()(text);
}

}  // namespace testsupport
