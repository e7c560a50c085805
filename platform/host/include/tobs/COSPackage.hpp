#pragma once

#include <memory>
#include <vector>

#include <tobs/COSClass.hpp>

namespace tobs {

// A host package. Names are qualified ("demo.counter"); a package's classes
// are registered by its description's initializePackage when the host first
// needs them. Names are unique: a second package or class of a taken name
// raises "Vestra:package:DuplicateName" (the refused description is
// destroyed); an own name that is empty or holds '.' raises
// "Vestra:package:InvalidName".
class COSPackage {
public:
    // Registers a top-level package.
    static COSPackage& addPackage(std::unique_ptr<COSPackageInfo> info);
    // The package of a qualified name, or null.
    static COSPackage* getPackage(InternedName name) noexcept;

    ~COSPackage();
    COSPackage(COSPackage const&) = delete;
    COSPackage& operator=(COSPackage const&) = delete;

    COSPackage& addSubPackage(std::unique_ptr<COSPackageInfo> info);
    // Registers a class binding; the class's qualified name is the package's
    // name and the class's short name, and its info's getFullName must say
    // the same ("Vestra:package:ClassNameMismatch").
    COSClass& addClass(std::unique_ptr<COSClassInfo> info, int options);

    InternedName getName() const noexcept { return m_name; }
    COSPackageInfo& getInfo() const noexcept { return *m_info; }
    COSPackage* getParent() const noexcept { return m_parent; }
    // Qualified names of the classes that are not hidden, in registration
    // order; initializes the package.
    std::vector<InternedName> getClassNames();
    std::vector<InternedName> getSubPackageNames() const;

private:
    friend struct host::detail::Core;

    COSPackage(InternedName name, COSPackage* parent, std::unique_ptr<COSPackageInfo> info) noexcept;
    void initialize();

    InternedName m_name;
    COSPackage* m_parent;
    std::unique_ptr<COSPackageInfo> m_info;
    std::vector<std::shared_ptr<COSClass>> m_classes;
    std::vector<COSPackage*> m_subPackages;
    bool m_initialized = false;
};

}  // namespace tobs
