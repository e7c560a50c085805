#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tobs/COSValue.hpp>
#include <tobs/InternedName.hpp>

// The descriptions through which a binding tells the host about its packages,
// classes, methods, properties and enumeration literals. The host owns every
// description handed to it. The host runs on one thread at a time; only name
// interning may be used from any thread.

namespace tobs {

class COSClass;
class COSInterface;
class COSPackage;

// The party on whose behalf the host calls a binding.
class COSClient {
public:
    COSClient() = default;
    COSClient(COSClient const&) = delete;
    COSClient& operator=(COSClient const&) = delete;

    // The client of the host itself; lives as long as the process.
    static COSClient const& getHostClient() noexcept;
};

// Storage from the host allocator: zero-filled, released with utFree. A failed
// allocation raises foundation::core::except::bad_alloc().
class HostAllocated {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* storage) noexcept;
};

// Input and output types of a method, its argument names and how many trailing
// inputs may be left out.
class COSMethodSignature {
public:
    static std::unique_ptr<COSMethodSignature> createMethodSignature();

    void addInput(InternedName type);
    void addOutput(InternedName type);
    // Names separated by blanks, such as "model opt_init opt_uuid".
    void setArgumentNames(std::string_view names);
    void setOptionalInputs(int count) noexcept { m_optional = count; }

    std::span<InternedName const> getInputs() const noexcept { return m_inputs; }
    std::span<InternedName const> getOutputs() const noexcept { return m_outputs; }
    std::span<std::string const> getArgumentNames() const noexcept { return m_names; }
    int getOptionalInputs() const noexcept { return m_optional; }
    // Inputs that a call must give.
    int getRequiredInputs() const noexcept;

private:
    std::vector<InternedName> m_inputs;
    std::vector<InternedName> m_outputs;
    std::vector<std::string> m_names;
    int m_optional = 0;
};

// A method. The host calls invoke with the inputs in prhs (for an instance
// method prhs[0] is the object), at least one output slot in plhs (for a
// constructor plhs[0] holds the object under construction) and nlhs set to
// the outputs wanted; invoke sets nlhs to the outputs it produced. The host
// owns the arrays of produced outputs; the inputs stay the caller's.
class COSMethodInfo : public HostAllocated {
public:
    virtual ~COSMethodInfo();

    virtual char const* getName() const = 0;
    virtual char const* getDescription() const { return nullptr; }
    virtual COSMethodSignature const& getMethodSignature() const = 0;
    virtual void invoke(COSClient const& client, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) = 0;
    // A static method receives no object.
    virtual bool isStatic() const = 0;
    // A hidden method is callable but not listed.
    virtual bool isVisible() const = 0;
};

// A property of the objects of a class.
class COSPropInfo {
public:
    virtual ~COSPropInfo();

    virtual char const* getName() const = 0;
    virtual char const* getDescription() const { return nullptr; }
    // The declared host type of the value.
    virtual char const* getTypeName() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual bool isVisible() const = 0;
    // The value of the property of an object; the host disposes of it with
    // disposeValue once it has taken its copy.
    virtual COSValue get(COSInterface& object) = 0;
    virtual void disposeValue(COSValue value) = 0;
    // Assigns a value; the value stays the host's.
    virtual void set(COSInterface& object, COSValue value) = 0;
};

// A literal of an enumeration class.
class COSEnumInfo : public HostAllocated {
public:
    virtual ~COSEnumInfo();

    virtual char const* getName() const = 0;
    virtual char const* getDescription() const { return nullptr; }
    // The object standing for the literal; it stays owned by the literal.
    virtual vxArray const* getLiteralObject() = 0;
};

// A class: the host asks it for its definition when it first needs the
// class, and for native storage when it creates an object of the class.
class COSClassInfo : public HostAllocated {
public:
    virtual ~COSClassInfo();

    // The name within its package, such as "Counter".
    virtual char const* getName() const = 0;
    // The qualified name, such as "demo.counter.Counter".
    virtual char const* getFullName() const = 0;
    virtual char const* getQualifiedName() const = 0;
    // Adds superclasses, methods, properties and literals to cls.
    virtual void defineClass(COSClass& cls, COSClient const& client) = 0;
    // Native storage bound to a new object of the class, or null.
    virtual void* createInstance() = 0;
    // Called when an object bound to a native object goes away.
    virtual void releaseInstance(COSClient const& client, void* instance) = 0;
    // A hidden class is usable but not listed.
    virtual bool isHidden() const = 0;
    virtual bool isHandleClass() const = 0;
    virtual bool isEnumeration() const = 0;
    // An abstract class has no objects of its own.
    virtual bool isAbstract() const = 0;
};

// A package: it registers its classes when the host first needs them.
class COSPackageInfo : public HostAllocated {
public:
    virtual ~COSPackageInfo();

    // The name within its parent, without '.'.
    virtual char const* getName() const = 0;
    virtual char const* getDescription() const { return nullptr; }
    virtual void initializePackage(COSPackage& package) = 0;
};

}  // namespace tobs
