/*
 * Keeps two process-wide registries: host packages arranged by dotted name, and value marshalers
 * keyed by meta type. Registering a package first creates the parents it lacks, as empty packages.
 * The marshaler table starts with the primitive types and is guarded by one mutex; it owns its
 * marshalers and hands out plain pointers to them.
 */
#include <kf0/hq/Packages.hpp>

#include <mutex>
#include <unordered_map>
#include <utility>

#include <kf0/hq/ValueMarshaler.hpp>

#include "PrimitiveMarshalers.hpp"

namespace kf::zero::hq {

EmptyParentPackage::EmptyParentPackage(std::string_view dottedName) {
    // "kf.zero.meta" splits into own name "meta" and parent "kf.zero"; "kf" has no dot and keeps
    // an empty parent, which marks a top-level package.
    std::size_t const dot = dottedName.rfind('.');
    if (dot == std::string_view::npos) {
        m_ownName = dottedName;
    } else {
        m_ownName = dottedName.substr(dot + 1);
        m_parentName = dottedName.substr(0, dot);
    }
}

EmptyParentPackage::~EmptyParentPackage() = default;

std::string EmptyParentPackage::getQualifiedName() const {
    return m_parentName.empty() ? m_ownName : m_parentName + '.' + m_ownName;
}

tobs::COSPackage& EmptyParentPackage::registerPackage(std::unique_ptr<EmptyParentPackage> package) {
    // A name already taken wins: the package passed in is destroyed and the held one returned.
    if (tobs::COSPackage* held = tobs::COSPackage::getPackage(tobs::internal::makeInterned(package->getQualifiedName()))) {
        return *held;
    }
    if (package->m_parentName.empty()) {
        return tobs::COSPackage::addPackage(std::move(package));
    }
    tobs::COSPackage* parent = tobs::COSPackage::getPackage(tobs::internal::makeInterned(package->m_parentName));
    // Recursion ends at a name without a dot. For "kf.zero" in an empty host, "kf" is made and
    // added at the top, then "zero" is added beneath it.
    if (parent == nullptr) {
        parent = &registerPackage(std::make_unique<EmptyParentPackage>(package->m_parentName));
    }
    return parent->addSubPackage(std::move(package));
}

namespace {

struct Marshalers {
    std::mutex mutex;
    std::unordered_map<meta::Type::Impl const*, std::pair<meta::Type, std::unique_ptr<ValueMarshaler>>> byType;
};

// Made on first use with the primitive types' marshalers; never destroyed,
// so that libraries may unregister theirs while the process ends.
Marshalers& marshalers() {
    static Marshalers* const instance = [] {
        auto* made = new Marshalers;
        for (auto& marshaler : detail::primitiveMarshalers()) {
            meta::Type type = marshaler->getType();
            // The key is read before the handle is moved into the pair, since a moved-from handle
            // may no longer hold the pointer. The pair keeps the type referenced for as long as
            // its address serves as key.
            meta::Type::Impl const* key = type.getImpl();
            made->byType.insert_or_assign(key, std::make_pair(std::move(type), std::move(marshaler)));
        }
        return made;
    }();
    return *instance;
}

}  // namespace

void EmptyParentPackage::Registrar::registerTypeMarshaler(meta::Type const& type,
                                                          std::unique_ptr<ValueMarshaler> marshaler) {
    Marshalers& all = marshalers();
    // Declared before the lock so that it is destroyed after the mutex is released. The old
    // marshaler's destructor then runs unlocked and may use this registry itself.
    std::unique_ptr<ValueMarshaler> replaced;
    std::lock_guard lock(all.mutex);
    auto& entry = all.byType[type.getImpl()];
    entry.first = type;
    replaced = std::exchange(entry.second, std::move(marshaler));
}

// With a null second argument whatever is held for the type goes. Otherwise the entry goes just if
// it still holds that marshaler, so a library that was replaced cannot remove its successor.
void EmptyParentPackage::Registrar::unregisterTypeMarshaler(meta::Type const& type,
                                                            ValueMarshaler const* registered) {
    Marshalers& all = marshalers();
    std::pair<meta::Type, std::unique_ptr<ValueMarshaler>> removed;
    std::lock_guard lock(all.mutex);
    auto found = all.byType.find(type.getImpl());
    if (found != all.byType.end() && (registered == nullptr || found->second.second.get() == registered)) {
        removed = std::move(found->second);
        all.byType.erase(found);
    }
}

// The registry keeps ownership. The pointer is good until the type's marshaler is replaced or
// unregistered, as the lock covers the lookup and not the later use.
ValueMarshaler* EmptyParentPackage::Registrar::getTypeMarshaler(meta::Type const& type) {
    Marshalers& all = marshalers();
    std::lock_guard lock(all.mutex);
    auto found = all.byType.find(type.getImpl());
    return found == all.byType.end() ? nullptr : found->second.second.get();
}

}  // namespace kf::zero::hq
