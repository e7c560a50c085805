/*
 * Binds AlgorithmDynamicProperties to the host, with four hand-written methods beside the members
 * that the Definition pattern supplies. Each of the four is a free function that takes the model
 * object as self and the host's raw inputs in prhs, converts the text it needs and forwards to the
 * model. The two lookups return their result through answer; the two adding methods return
 * nothing. The method table in defineClass ties each function to its host name, output type and
 * input types, so a function and its entry must change together.
 */
#include <string>

#include <kf0/hq/Wrappers.hpp>
#include <tobs/factory/Methods.hpp>
#include <tobs/factory/Properties.hpp>
#include <tobs/factory/Support.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"

namespace metric::data::hq {

namespace {

using tobs::COSValue;

// A locale name travels as a character array; any other value is no text.
std::string localeOf(COSValue input) {
    return tobs::factory::HostConversion<std::string>::fromHost(input);
}

// The one output of a lookup: the meta information found, or an empty one.
void answer(AlgorithmMetaInfo const& found, int& nlhs, COSValue* plhs) {
    // The output count is set even when there is no output array to fill, so nlhs is 1 after a
    // lookup either way.
    nlhs = 1;
    if (plhs != nullptr) {
        plhs[0] = detail::announceElement(found);
    }
}

void getMetaInfoForCurrentLocale(AlgorithmDynamicProperties const& self, int& nlhs, COSValue* plhs, int,
                                 COSValue const*) {
    answer(self->getMetaInfoForCurrentLocale(), nlhs, plhs);
}

void getMetaInfoForLocale(AlgorithmDynamicProperties const& self, int& nlhs, COSValue* plhs, int,
                          COSValue const* prhs) {
    // The signature lists one input, yet it is read at index 1, because the object itself comes
    // first in the call. The same holds for the two adding methods.
    answer(self->getMetaInfoForLocale(localeOf(prhs[1])), nlhs, plhs);
}

void addLocale(AlgorithmDynamicProperties const& self, int& nlhs, COSValue*, int, COSValue const* prhs) {
    self->addLocale(localeOf(prhs[1]));
    // Zero outputs agrees with the "void" in the method table.
    nlhs = 0;
}

void addAlgorithmDependency(AlgorithmDynamicProperties const& self, int& nlhs, COSValue*, int, COSValue const* prhs) {
    // The input is declared as a string scalar, not as "char", hence extractString here instead of
    // localeOf.
    self->addAlgorithmDependency(tobs::factory::extractString(prhs[1]));
    nlhs = 0;
}

}  // namespace

// "metric.data.AlgorithmDynamicProperties": the locale lookup and the
// creating methods of the model come after the pattern's members.
class AlgorithmDynamicPropertiesWrapper final : public kf::zero::hq::KF0WrapperInfo<AlgorithmDynamicProperties> {
public:
    AlgorithmDynamicPropertiesWrapper()
        : KF0WrapperInfo("AlgorithmDynamicProperties", "metric.data.AlgorithmDynamicProperties") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        using D = AlgorithmDynamicProperties;
        // Output type of both lookups; it must stay equal to the name that
        // AlgorithmMetaInfoWrapper registers.
        char const* const info = "metric.data.AlgorithmMetaInfo";
        detail::Definition<D>(cls)
            .property<D::ID>()
            .property<D::AlgorithmID>()
            .property<D::MapKey>()
            .property<D::AnchorID>()
            .property<D::MetaInformation>()
            .property<D::AlgorithmDependencies>()
            .property<D::ParameterValues>()
            .createInto<D::MetaInformation>()
            .createInto<D::AlgorithmDependencies>()
            .createInto<D::ParameterValues>()
            .staticMetaClass()
            .copy()
            .method("getMetaInfoForCurrentLocale", info, {}, 0, &getMetaInfoForCurrentLocale)
            .method("getMetaInfoForLocale", info, {"char"}, 0, &getMetaInfoForLocale)
            .method("addLocale", "void", {"char"}, 0, &addLocale)
            .method("addAlgorithmDependency", "void", {"TobsFactoryString scalar"}, 0, &addAlgorithmDependency)
            .createEmptyInstance();
    }
};

void registerAlgorithmDynamicPropertiesWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<AlgorithmDynamicPropertiesWrapper>(package);
}

}  // namespace metric::data::hq
