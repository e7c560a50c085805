#pragma once

// The bases of native objects that the host may share; no other part of the
// host's object system.

#include <memory>
#include <string>

namespace tobs::factory {

namespace full {

// A native object that host objects may stand for; its destruction retracts
// it (its Wrappable address) from the binding registry.
class Wrappable {
public:
    virtual ~Wrappable();

protected:
    Wrappable() = default;
    Wrappable(Wrappable const&) = default;
    Wrappable& operator=(Wrappable const&) = default;
};

// A shared native object offered to the host under a host type name.
class StdShareable : public std::enable_shared_from_this<StdShareable>, public Wrappable {
public:
    virtual int getSharingType() const = 0;
    virtual std::string getFullyQualifiedTobsTypeName() const = 0;
};

}  // namespace full
}  // namespace tobs::factory
