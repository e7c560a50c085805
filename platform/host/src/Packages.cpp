/*
 * Maintains the tree of packages and the classes in it. Both are registered in the session by
 * their qualified name, which qualify() builds and checks against everything registered so far.
 * The session owns the packages, while a parent only points to its subpackages. The content of a
 * package is set up by initialize(), which getClassNames() runs before it lists anything.
 */
#include <tobs/COSPackage.hpp>

#include <cstring>

#include <host/Error.hpp>

#include "Core.hpp"

namespace tobs {

using host::detail::raise;

namespace {

InternedName qualify(COSPackage const* parent, char const* ownName) {
    // An own name must be a single part: the dot is the separator, so "C" in package "a.b" becomes
    // "a.b.C".
    if (ownName == nullptr || *ownName == '\0' || std::strchr(ownName, '.') != nullptr) {
        raise("Vestra:package:InvalidName", std::string("invalid name '") + (ownName ? ownName : "") + "'");
    }
    InternedName name = internal::makeInterned(parent == nullptr ? std::string(ownName)
                                                                 : std::string(parent->getName().view()) + "." + ownName);
    auto const& session = host::detail::state();
    // Packages and classes share one set of names, so a class cannot take the name of a package or
    // the reverse.
    if (session.packagesByName.count(name) != 0 || session.classes.count(name) != 0) {
        raise("Vestra:package:DuplicateName", std::string(name.view()) + " is defined already");
    }
    return name;
}

}  // namespace

COSPackage::COSPackage(InternedName name, COSPackage* parent, std::unique_ptr<COSPackageInfo> info) noexcept
    : m_name(name), m_parent(parent), m_info(std::move(info)) {}

COSPackage::~COSPackage() = default;

COSPackage& COSPackage::addPackage(std::unique_ptr<COSPackageInfo> info) {
    return host::detail::Core::addPackage(std::move(info), nullptr);
}

COSPackage* COSPackage::getPackage(InternedName name) noexcept {
    auto const& packages = host::detail::state().packagesByName;
    auto found = packages.find(name);
    return found == packages.end() ? nullptr : found->second;
}

COSPackage& COSPackage::addSubPackage(std::unique_ptr<COSPackageInfo> info) {
    return host::detail::Core::addPackage(std::move(info), this);
}

COSClass& COSPackage::addClass(std::unique_ptr<COSClassInfo> info, int options) {
    if (!info) {
        raise("Vestra:package:InvalidName", "no class description");
    }
    InternedName const name = qualify(this, info->getName());
    char const* fullName = info->getFullName();
    // The description has to state the same full name that its place in the tree gives it; a null
    // full name fails as well.
    if (fullName == nullptr || name.view() != fullName) {
        raise("Vestra:package:ClassNameMismatch", std::string(name.view()) + " calls itself " + (fullName ? fullName : ""));
    }
    // Has to be read before info is moved into makeClass() below.
    InternedName const shortName = internal::makeInterned(info->getName());
    auto cls = host::detail::Core::makeClass(name, shortName, std::move(info), this, options, vxUNKNOWN_CLASS);
    // The session and the package share ownership of the class.
    host::detail::state().classes.emplace(name, cls);
    m_classes.push_back(std::move(cls));
    return *m_classes.back();
}

void COSPackage::initialize() {
    if (m_initialized) {
        return;
    }
    // Set before the call so that a nested request, such as getClassNames() from within
    // initializePackage(), returns at once instead of recursing. It also stays set if the call
    // throws, so there is no second attempt.
    m_initialized = true;
    host::CallScope scope;
    m_info->initializePackage(*this);
}

std::vector<InternedName> COSPackage::getClassNames() {
    initialize();
    std::vector<InternedName> names;
    for (auto const& cls : m_classes) {
        // Classes without a description and hidden ones are left out of the list.
        if (cls->getInfo() != nullptr && !cls->getInfo()->isHidden()) {
            names.push_back(cls->getName());
        }
    }
    return names;
}

std::vector<InternedName> COSPackage::getSubPackageNames() const {
    std::vector<InternedName> names;
    // Unlike getClassNames() this does not initialize the package, so it lists only the
    // subpackages added so far.
    for (COSPackage const* package : m_subPackages) {
        names.push_back(package->getName());
    }
    return names;
}

}  // namespace tobs

namespace host::detail {

tobs::COSPackage& Core::addPackage(std::unique_ptr<tobs::COSPackageInfo> info, tobs::COSPackage* parent) {
    if (!info) {
        raise("Vestra:package:InvalidName", "no package description");
    }
    tobs::InternedName const name = tobs::qualify(parent, info->getName());
    State& session = state();
    session.packages.emplace_back(new tobs::COSPackage(name, parent, std::move(info)));
    // The package is allocated on its own, so this reference and the pointers stored below stay
    // valid when the session's list grows.
    tobs::COSPackage& package = *session.packages.back();
    session.packagesByName.emplace(name, &package);
    if (parent != nullptr) {
        parent->m_subPackages.push_back(&package);
    }
    return package;
}

}  // namespace host::detail
