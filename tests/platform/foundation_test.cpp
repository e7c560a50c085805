/*
 * Checks how a message id becomes an exception and what its catchers see. Several tests build
 * Raised, which joins the id in Key with std::exception, and expect texts put together from Key's
 * catalog, key and arguments. The out-of-memory test looks inside the thrown object, and the host
 * test makes one call twice, outside and inside a call scope.
 */
#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>

#include <foundation/core/except.hpp>
#include <host/Error.hpp>
#include <matrix/error.hpp>
#include <resource_core/BaseMsgID.hpp>

namespace fce = foundation::core::except;

namespace {

struct Key : resource_core::BaseMsgID {
    // Sets slot 1 alone, so slot 0 keeps its integer zero and the texts below end in "(0, x)".
    Key() : BaseMsgID("cat:alog", "SomeKey", 2) { setArgument(1, std::u16string(u"x")); }
};

using Raised = fce::Exception<Key, std::exception>;

TEST(BaseMsgID, SlotsStartAsIntegerZero) {
    resource_core::BaseMsgID id("a:b", "K", 3);
    EXPECT_EQ(id.getCatalog(), "a:b");
    EXPECT_EQ(id.getKey(), "K");
    ASSERT_EQ(id.getArguments().size(), 3u);
    for (auto const& slot : id.getArguments()) {
        // An ASSERT, since std::get<long> throws on a slot that holds another alternative.
        ASSERT_EQ(slot.index(), 0u);
        EXPECT_EQ(std::get<long>(slot), 0);
    }
    EXPECT_TRUE(resource_core::BaseMsgID("a:b", "K", 0).getArguments().empty());
}

TEST(FoundationException, ErrorIdIsCatalogAndKey) {
    Raised e{Key()};
    EXPECT_EQ(e.GetID(), "cat:alog:SomeKey");
    EXPECT_EQ(e.get_error_id(e.GetBaseMsgIDObj()), "cat:alog:SomeKey");
}

TEST(FoundationException, TextNamesIdAndArguments) {
    Raised e{Key()};
    EXPECT_STREQ(e.what(), "cat:alog:SomeKey (0, x)");
    std::exception const& asStd = e;
    fce::IException const& asRoot = e;
    EXPECT_STREQ(asStd.what(), e.what());
    EXPECT_STREQ(asRoot.what(), e.what());
    EXPECT_EQ(e.GetUnicodeMessageTxt(), u"cat:alog:SomeKey (0, x)");
}

TEST(FoundationException, BoostInformationStartsEmpty) {
    Raised e{Key()};
    EXPECT_EQ(boost::get_error_info<boost::throw_line>(e), nullptr);
    EXPECT_EQ(boost::get_error_info<boost::throw_file>(e), nullptr);
}

TEST(OutOfMemory, IsCaughtAsBadAllocAndAsFoundationException) {
    try {
        throw fce::bad_alloc();
    } catch (std::bad_alloc const& e) {
        EXPECT_STREQ(e.what(), std::bad_alloc().what());
        // The foundation exception is a member of the wrapper, so it is reached through the
        // wrapper's type and not by catching it.
        auto const* impl = dynamic_cast<fce::detail::bad_alloc_impl const*>(&e);
        ASSERT_NE(impl, nullptr);
        fce::Exception<fce::IInternalException, std::bad_alloc> const& inner = impl->inner;
        EXPECT_EQ(inner.ToUstringImpl(), inner.convert_str(std::string(std::bad_alloc().what())));
        // The unique_ptr takes over the clone; the cast shows that the copy is still an
        // IException.
        std::unique_ptr<fce::IException const> copy(dynamic_cast<fce::IException const*>(impl->inner.clone()));
        ASSERT_TRUE(copy);
        EXPECT_STREQ(copy->what(), e.what());
    }
}

TEST(HostError, ReturnsOutsideAHostCallAndThrowsInside) {
    Raised e{Key()};
    EXPECT_NO_THROW(matrix::detail::do_legacy_vx_error(e));
    // While the scope lives, the call that has just returned throws a host::Error instead.
    host::CallScope scope;
    try {
        matrix::detail::do_legacy_vx_error(e);
        FAIL() << "the host error did not propagate";
    } catch (host::Error const& error) {
        EXPECT_EQ(error.identifier(), "cat:alog:SomeKey");
        EXPECT_STREQ(error.what(), e.what());
    }
}

}  // namespace
