#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <kf0/Meta.hpp>
#include <tobs/COSPackage.hpp>

namespace kf::zero::hq {

class ValueMarshaler;

// A host package named by a dotted name that registers no classes itself;
// subclasses register theirs in initializePackage.
class EmptyParentPackage : public tobs::COSPackageInfo {
public:
    class Registrar;

    // "metric.data" gives the own name "data" and the parent name "metric";
    // a name without '.' is its own name and has no parent.
    explicit EmptyParentPackage(std::string_view dottedName);
    ~EmptyParentPackage() override;

    char const* getName() const override { return m_ownName.c_str(); }
    void initializePackage(tobs::COSPackage&) override {}

    std::string const& getOwnName() const noexcept { return m_ownName; }
    std::string const& getParentName() const noexcept { return m_parentName; }
    // The dotted name.
    std::string getQualifiedName() const;

    // Hands the package to the host under its parent, registering missing
    // parents first as empty packages. A package of that name that the host
    // holds already is kept, and the new one is dropped, so that a
    // registration that failed part way can run again.
    static tobs::COSPackage& registerPackage(std::unique_ptr<EmptyParentPackage> package);

private:
    std::string m_ownName;
    std::string m_parentName;
};

// The value marshalers of the process, one per meta type; the framework's
// primitive types have theirs from the start.
class EmptyParentPackage::Registrar {
public:
    // Takes the marshaler, replacing (and deleting) the type's earlier one.
    static void registerTypeMarshaler(meta::Type const& type, std::unique_ptr<ValueMarshaler> marshaler);
    // Removes (and deletes) the type's marshaler when it is `registered`, or
    // whatever it is when `registered` is null.
    static void unregisterTypeMarshaler(meta::Type const& type, ValueMarshaler const* registered = nullptr);
    // The type's marshaler, or null.
    static ValueMarshaler* getTypeMarshaler(meta::Type const& type);
};

}  // namespace kf::zero::hq
