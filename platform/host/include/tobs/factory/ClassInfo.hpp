#pragma once

#include <string>

#include <tobs/Infos.hpp>

namespace tobs::factory {

// A class description with its two names and the default answers: no native
// storage, nothing to release, visible, not a handle class, not an
// enumeration, not abstract.
class TobsFactoryClassInfo : public COSClassInfo {
public:
    TobsFactoryClassInfo(std::string name, std::string fullName);
    ~TobsFactoryClassInfo() override;

    char const* getName() const override { return m_name.c_str(); }
    char const* getFullName() const override { return m_fullName.c_str(); }
    char const* getQualifiedName() const override { return getFullName(); }
    void* createInstance() override { return nullptr; }
    void releaseInstance(COSClient const&, void*) override {}
    bool isHidden() const override { return false; }
    bool isHandleClass() const override { return false; }
    bool isEnumeration() const override { return false; }
    bool isAbstract() const override { return false; }

private:
    std::string m_name;
    std::string m_fullName;
};

// A class whose objects are references to native objects of type T; the flag
// is the binding's own and the host does not read it.
template <class T, bool Flag>
class HandleClassInfo : public TobsFactoryClassInfo {
public:
    using TobsFactoryClassInfo::TobsFactoryClassInfo;

    bool isHandleClass() const override { return true; }
};

// A value class: every object holds its own value of type Storage, created as
// a default value with the object and deleted with it.
template <class T, class Storage>
class NonHandleClassInfo : public TobsFactoryClassInfo {
public:
    using TobsFactoryClassInfo::TobsFactoryClassInfo;

    void* createInstance() override { return new Storage(); }
    void releaseInstance(COSClient const&, void* instance) override { delete static_cast<Storage*>(instance); }
};

}  // namespace tobs::factory
