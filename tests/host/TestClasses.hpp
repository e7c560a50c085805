#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <host/Harness.hpp>
#include <tobs/COSPackage.hpp>
#include <tobs/factory/BindingRegistry.hpp>
#include <tobs/factory/ClassInfo.hpp>
#include <tobs/factory/Methods.hpp>

namespace hosttest {

inline tobs::InternedName name(std::string_view text) {
    return tobs::internal::makeInterned(text);
}

// A class whose definition and answers a test chooses; it records what the
// host asks of it.
class TestClass : public tobs::factory::TobsFactoryClassInfo {
public:
    TestClass(std::string shortName, std::string fullName,
              std::function<void(tobs::COSClass&)> define = {})
        : TobsFactoryClassInfo(std::move(shortName), std::move(fullName)), m_define(std::move(define)) {}
    ~TestClass() override { ++destroyed; }

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        ++definitions;
        if (m_define) {
            m_define(cls);
        }
    }
    void releaseInstance(tobs::COSClient const&, void* instance) override {
        released.push_back(instance);
        removedOnRelease.push_back(tobs::factory::basic::BindingRegistry::remove(instance));
    }
    bool isHandleClass() const override { return handle; }
    bool isHidden() const override { return hidden; }
    bool isAbstract() const override { return abstract; }

    bool handle = true;
    bool hidden = false;
    bool abstract = false;
    int definitions = 0;
    std::vector<void*> released;
    std::vector<bool> removedOnRelease;
    static inline int destroyed = 0;

private:
    std::function<void(tobs::COSClass&)> m_define;
};

// A package that registers what a test gives it when the host initializes it.
class TestPackage : public tobs::COSPackageInfo {
public:
    TestPackage(std::string ownName, std::function<void(tobs::COSPackage&)> initialize = {})
        : m_name(std::move(ownName)), m_initialize(std::move(initialize)) {}

    char const* getName() const override { return m_name.c_str(); }
    void initializePackage(tobs::COSPackage& package) override {
        ++initializations;
        if (m_initialize) {
            m_initialize(package);
        }
    }

    int initializations = 0;

private:
    std::string m_name;
    std::function<void(tobs::COSPackage&)> m_initialize;
};

// A method carried out by a test function.
class TestMethod : public tobs::factory::TobsMethod {
public:
    using Body = std::function<void(int& nlhs, tobs::COSValue* plhs, int nrhs, tobs::COSValue const* prhs)>;

    TestMethod(std::string methodName, std::unique_ptr<tobs::COSMethodSignature> signature, Body body,
               std::uint32_t attributes = 0)
        : TobsMethod(std::move(methodName), std::move(signature), {attributes}), m_body(std::move(body)) {}

    void invoke(tobs::COSClient const&, int& nlhs, tobs::COSValue* plhs, int nrhs,
                tobs::COSValue const* prhs) override {
        m_body(nlhs, plhs, nrhs, prhs);
    }

private:
    Body m_body;
};

// A fresh host session with a package "test" of test classes.
class HostTest : public ::testing::Test {
protected:
    // A class "test.<shortName>", registered with the package.
    TestClass& addClass(std::string const& shortName, std::function<void(tobs::COSClass&)> define = {}) {
        m_pending->push_back(std::make_unique<TestClass>(shortName, "test." + shortName, std::move(define)));
        return *m_pending->back();
    }

    // Registers the package "test"; the host adds the classes added so far
    // when it initializes the package.
    TestPackage& registerPackage() {
        auto& package = tobs::COSPackage::addPackage(std::make_unique<TestPackage>(
            "test", [pending = m_pending](tobs::COSPackage& into) {
                for (auto& cls : *pending) {
                    into.addClass(std::move(cls), 2);
                }
                pending->clear();
            }));
        return static_cast<TestPackage&>(package.getInfo());
    }

    host::Harness harness;

private:
    std::shared_ptr<std::vector<std::unique_ptr<TestClass>>> m_pending =
        std::make_shared<std::vector<std::unique_ptr<TestClass>>>();
};

}  // namespace hosttest
