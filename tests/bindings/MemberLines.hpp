/*
 * Walks the members of a bound class in the order its iterator yields them and renders each one as
 * a line of text, collected in a vector that can be compared as a whole. Methods and other members
 * take separate branches; both write to a stream made afresh for the member, which is pushed to
 * the result at the end of the pass. Both branches cast to the factory's own types to reach the
 * attribute and flag words.
 */
#pragma once

// The members of a bound class described as text, one line each.

#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <tobs/COSClass.hpp>
#include <tobs/factory/Methods.hpp>
#include <tobs/factory/Properties.hpp>

namespace bindingtest {

// One line per member as the host sees it: a property's type, access, flags
// and visibility, a method's signature (optional inputs in brackets),
// argument names, attribute word, and whether it is static or hidden.
inline std::vector<std::string> memberLines(tobs::COSClass& cls) {
    std::vector<std::string> lines;
    tobs::COSIterator members = cls.getMembers();
    while (tobs::COSMember const* member = members.nextElement()) {
        std::ostringstream line;
        if (tobs::COSMethodInfo const* method = tobs::cosiToMethod(member)) {
            tobs::COSMethodSignature const& signature = method->getMethodSignature();
            auto const inputs = signature.getInputs();
            line << method->getName() << '(';
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                // The optional inputs are the last ones: with three inputs, two of them optional,
                // indexes 1 and 2 get brackets, as in "a, [b], [c]". The optional count must not
                // exceed the size, because the unsigned subtraction would wrap and no input would
                // be bracketed.
                bool const optional = i >= inputs.size() - static_cast<std::size_t>(signature.getOptionalInputs());
                line << (i > 0 ? ", " : "") << (optional ? "[" : "") << inputs[i].view() << (optional ? "]" : "");
            }
            line << ") ->";
            for (tobs::InternedName const& output : signature.getOutputs()) {
                line << ' ' << output.view();
            }
            if (signature.getOutputs().empty()) {
                line << " void";
            }
            for (std::string const& argument : signature.getArgumentNames()) {
                line << " '" << argument << "'";
            }
            auto const* made = dynamic_cast<tobs::factory::TobsMethod const*>(method);
            // A method that is no TobsMethod prints 0xffffffff in place of its attributes.
            line << std::hex << " attributes 0x" << (made ? made->getAttributes() : 0xffffffffu)
                 << (method->isStatic() ? ", static" : "") << (method->isVisible() ? "" : ", hidden");
        } else {
            std::visit(
                [&](auto* info) {
                    using Info = std::remove_cvref_t<decltype(*info)>;
                    // The test must be made at compile time, since the visitor is instantiated for
                    // each alternative of the variant, including one that may lack the property
                    // calls.
                    if constexpr (std::is_base_of_v<tobs::COSPropInfo, Info>) {
                        auto const* made = dynamic_cast<tobs::factory::impl::PropertyImplBase const*>(info);
                        line << info->getName() << ": " << info->getTypeName()
                             << (info->isReadOnly() ? ", read-only" : "") << std::hex << ", flags 0x"
                             << (made ? made->getFlags() : 0xffffffffu) << (info->isVisible() ? "" : ", hidden");
                    } else {
                        line << info->getName() << ": ?";
                    }
                },
                *member);
        }
        lines.push_back(line.str());
    }
    return lines;
}

}  // namespace bindingtest
