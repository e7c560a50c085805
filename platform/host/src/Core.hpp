#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <matrix/Array.hpp>
#include <tobs/COSClass.hpp>
#include <tobs/COSPackage.hpp>
#include <tobs/COSTypeRepository.hpp>

using ObjectRef = boost::intrusive_ptr<tobs::COSInterface>;

// A host array; only the members of its class are used.
struct vxArray {
    vxClassID classId = vxDOUBLE_CLASS;
    std::vector<std::size_t> dims{0, 0};
    std::vector<double> doubles;
    std::vector<std::int32_t> int32s;
    std::unique_ptr<bool[]> logicals;
    std::u16string chars;
    // Cells: one per element; structs: one per element and field, element-major.
    std::vector<matrix::unique_array> children;
    std::vector<std::string> fields;
    std::shared_ptr<tobs::COSClass> objectClass;
    std::vector<ObjectRef> objects;
};

namespace host::detail {

[[noreturn]] void raise(std::string identifier, std::string const& message);

std::size_t elementCount(std::vector<std::size_t> const& dims) noexcept;
// An array of a class and dimensions, its elements zero or empty.
matrix::unique_array newArray(vxClassID classId, std::vector<std::size_t> dims);

// A binding registry entry: the host object of a native object under a name.
struct Entry {
    tobs::InternedName name;
    tobs::COSInterface* object;
};

struct Conversion {
    tobs::InternedName from;
    tobs::InternedName to;
    std::unique_ptr<tobs::COSTypeConversion> conversion;
};

// What a host session holds.
struct State {
    std::vector<std::unique_ptr<tobs::COSPackage>> packages;
    std::unordered_map<tobs::InternedName, tobs::COSPackage*> packagesByName;
    std::unordered_map<tobs::InternedName, std::shared_ptr<tobs::COSClass>> classes;
    std::unordered_multimap<void const*, Entry> registry;
    // The host object whose native object is being released.
    tobs::COSInterface const* releasing = nullptr;
    std::vector<Conversion> conversions;
    bool usingUSM = false;
};

// The current session; never destroyed.
State& state();
// Drops everything the session holds and starts a new one.
void restartSession() noexcept;

// The host's own operations on its classes and objects.
struct Core {
    static std::shared_ptr<tobs::COSClass> makeClass(tobs::InternedName name, tobs::InternedName shortName,
                                                     std::unique_ptr<tobs::COSClassInfo> info,
                                                     tobs::COSPackage* package, int options, vxClassID builtin);
    // A class by name, defined; "Vestra:class:UndefinedClass" when there is none.
    static tobs::COSClass& definedClass(tobs::InternedName name);
    // A new object of a class (which must be defined) bound to a native object.
    static ObjectRef makeObject(tobs::COSClass& cls, void* bound);
    static void setUnderlying(tobs::COSInterface& object, matrix::unique_array underlying) noexcept;
    static void bind(tobs::COSInterface& object, void* bound) noexcept { object.m_bound = bound; }
    static void* bound(tobs::COSInterface const& object) noexcept { return object.m_bound; }
    static vxClassID builtinBase(tobs::COSClass const& cls) noexcept;
    static bool derivesFrom(tobs::COSClass const& cls, std::string_view name) noexcept { return cls.derivesFrom(name); }
    // An object array of a class.
    static matrix::unique_array objectArray(tobs::COSClass& cls, std::vector<std::size_t> dims,
                                            std::vector<ObjectRef> objects);
    // Releases the native object of an object that goes away.
    static void release(tobs::COSInterface& object) noexcept;
    // Tears a class down for the end of its session: first its members, then
    // (second pass) its description.
    static void dropMembers(tobs::COSClass& cls) noexcept;
    static void dropInfo(tobs::COSClass& cls) noexcept;
    static tobs::COSPackage& addPackage(std::unique_ptr<tobs::COSPackageInfo> info, tobs::COSPackage* parent);
    static bool isInitialized(tobs::COSPackage const& package) noexcept { return package.m_initialized; }
    static void initialize(tobs::COSPackage& package) { package.initialize(); }
};

// The built-in class "int32" for a new session.
std::shared_ptr<tobs::COSClass> makeInt32Class();

}  // namespace host::detail
