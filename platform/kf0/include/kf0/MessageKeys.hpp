/*
 * Keeps the catalog keys in one macro table and expands it twice, so that the constants used for
 * raising and the list of all keys can't drift apart. Each row hands its group, catalog, key name
 * and argument count to whichever macro is passed in as `_`. The first expansion declares a
 * constant per row, the second fills the array `all`. The table is undefined at the end, so code
 * that includes this header reaches the keys only through those two results. A new key needs just
 * a new row, with a backslash on every row but the last.
 */
#pragma once

#include <resource_core/KeyTable.hpp>

// The keys of the framework's catalogs, each with the number of its
// arguments: a key of "kf0:messages", "kf0:query" or "kf0:io" is raised only
// as one of these constants (kf::zero::keys::messages::CannotModifyProxy),
// and each has its text in every shipped locale.
#define KF0_MESSAGE_KEYS(_)                                                \
    _(messages, "kf0:messages", CannotModifyProxy, 0)                     \
    _(messages, "kf0:messages", UniquenessConstraint, 0)                  \
    _(messages, "kf0:messages", CannotCreateCrossModelAssociation, 0)     \
    _(messages, "kf0:messages", CannotAddNonExistentObject, 0)            \
    _(messages, "kf0:messages", CannotAddSecondObject, 0)                 \
    _(messages, "kf0:messages", InvalidValue, 0)                          \
    _(messages, "kf0:messages", CannotCreateWithoutModel, 0)              \
    _(messages, "kf0:messages", CannotCastIncompatibleTypes, 1)           \
    _(messages, "kf0:messages", CannotAddIncompatibleTypes, 2)            \
    _(messages, "kf0:messages", CannotSetReadOnlyProperty, 1)             \
    _(messages, "kf0:messages", NoSuchProperty, 2)                        \
    _(messages, "kf0:messages", NoSuchType, 1)                            \
    _(messages, "kf0:messages", CannotCallOnEmptyHandle, 2)               \
    _(messages, "kf0:messages", NoSuchOperation, 0)                       \
    _(messages, "kf0:messages", DuplicateElementId, 0)                    \
    _(messages, "kf0:messages", ModelIsFrozen, 0)                         \
    _(query, "kf0:query", NoModel, 0)                                     \
    _(query, "kf0:query", NoDataSourceForQuery, 0)                        \
    _(io, "kf0:io", CannotReadFile, 1)                                    \
    _(io, "kf0:io", FileTooLarge, 1)                                      \
    _(io, "kf0:io", InvalidJSON, 1)                                       \
    _(io, "kf0:io", NestingTooDeep, 1)                                    \
    _(io, "kf0:io", UnknownClass, 1)                                      \
    _(io, "kf0:io", NotCreatable, 1)                                      \
    _(io, "kf0:io", IncompatibleClass, 1)                                 \
    _(io, "kf0:io", UnknownProperty, 1)                                   \
    _(io, "kf0:io", ReadOnlyProperty, 1)                                  \
    _(io, "kf0:io", WrongValueKind, 1)                                    \
    _(io, "kf0:io", UnknownLiteral, 1)                                    \
    _(io, "kf0:io", UnsupportedType, 1)                                   \
    _(io, "kf0:io", InvalidUUID, 1)                                       \
    _(io, "kf0:io", DuplicateMember, 1)                                   \
    _(io, "kf0:io", DuplicateUUID, 1)                                     \
    _(io, "kf0:io", DuplicateKey, 1)                                      \
    _(io, "kf0:io", DuplicateReference, 1)                                \
    _(io, "kf0:io", UnresolvedReference, 1)                               \
    _(io, "kf0:io", CannotWriteValue, 1)

namespace kf::zero::keys {

// The argument count becomes part of the constant's type, which `detail::raise` checks against the
// number of texts when it is compiled: `messages::NoSuchProperty` has 2 in its row, so raising it
// with one text matches no overload. The table puts nothing between its rows, so the macro passed
// in must yield a complete declaration for each of them. Changing a count here therefore breaks
// the build at each such call that still passes the old number of texts.
KF0_MESSAGE_KEYS(RESOURCE_CORE_KEY_CONSTANT)

// Every key of the framework's catalogs, in the table's order.
inline constexpr resource_core::CatalogKeyEntry all[] = {KF0_MESSAGE_KEYS(RESOURCE_CORE_KEY_ENTRY)};

}  // namespace kf::zero::keys

#undef KF0_MESSAGE_KEYS
