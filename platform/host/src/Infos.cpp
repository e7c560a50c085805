/*
 * Implements the basic parts of class descriptions: the shared host client, storage for
 * host-allocated types, and the signature lists that say how many inputs a method takes and of
 * which types.
 */
#include <tobs/Infos.hpp>

#include <algorithm>
#include <cstdlib>

#include <foundation/core/except.hpp>
#include <ut/utFree.hpp>

namespace tobs {

COSClient const& COSClient::getHostClient() noexcept {
    static COSClient const host;
    return host;
}

void* HostAllocated::operator new(std::size_t size) {
    // calloc() hands out zeroed storage. The matching operator delete returns it through utFree(),
    // so the two must be changed together.
    void* storage = std::calloc(1, size);
    if (storage == nullptr) {
        throw foundation::core::except::bad_alloc();
    }
    return storage;
}

void HostAllocated::operator delete(void* storage) noexcept {
    utFree(storage);
}

std::unique_ptr<COSMethodSignature> COSMethodSignature::createMethodSignature() {
    return std::make_unique<COSMethodSignature>();
}

void COSMethodSignature::addInput(InternedName type) {
    m_inputs.push_back(type);
}

void COSMethodSignature::addOutput(InternedName type) {
    m_outputs.push_back(type);
}

void COSMethodSignature::setArgumentNames(std::string_view names) {
    m_names.clear();
    while (!names.empty()) {
        std::size_t const end = std::min(names.find(' '), names.size());
        // Skips the empty pieces that repeated spaces leave: "a  b" gives "a" and "b".
        if (end > 0) {
            m_names.emplace_back(names.substr(0, end));
        }
        names.remove_prefix(std::min(end + 1, names.size()));
    }
}

int COSMethodSignature::getRequiredInputs() const noexcept {
    // One declared input with one optional gives 0; the lower bound covers an optional count
    // larger than the list.
    return std::max(0, static_cast<int>(m_inputs.size()) - m_optional);
}

COSMethodInfo::~COSMethodInfo() = default;
COSPropInfo::~COSPropInfo() = default;
COSEnumInfo::~COSEnumInfo() = default;
COSClassInfo::~COSClassInfo() = default;
COSPackageInfo::~COSPackageInfo() = default;

}  // namespace tobs
