#pragma once

namespace dqx {

// The status object of one service call, handed to the connector with the
// call. Calls run at once on the caller's thread, so it carries nothing yet.
class OperationStatus {};

}  // namespace dqx
