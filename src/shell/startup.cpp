#include "shell/startup.hpp"

#include "platform/halt.hpp"

namespace kv {

int Main() { return kExitOk; }

}  // namespace kv
