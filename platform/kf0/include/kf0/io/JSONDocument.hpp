#pragma once

#include <nlohmann/json.hpp>

namespace kf::zero::io {

// Frees what the document holds without allocating, leaving it null. The
// JSON library's own destructor allocates for an array or object that is not
// empty, and ends the process when memory has run out; a document freed this
// way first destroys nothing that allocates.
void release(nlohmann::json& document) noexcept;

// Releases the document when it ends.
class ReleasedAtEnd {
public:
    explicit ReleasedAtEnd(nlohmann::json& document) noexcept : m_document(document) {}
    ReleasedAtEnd(ReleasedAtEnd const&) = delete;
    ReleasedAtEnd& operator=(ReleasedAtEnd const&) = delete;
    ~ReleasedAtEnd() { release(m_document); }

private:
    nlohmann::json& m_document;
};

}  // namespace kf::zero::io
