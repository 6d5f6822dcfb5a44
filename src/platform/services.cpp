/*
 * Holds the program's one set of service pointers, null until installed.
 */
#include "platform/services.hpp"

namespace kv {

PlatformServices& Services() {
  static PlatformServices services;
  return services;
}

}  // namespace kv
